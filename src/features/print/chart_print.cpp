// features/print/chart_print.cpp — the print dialog and the print driver. A square is 10 x 10
// dots and one dot of grid line, so it takes 11 dots each way; a dot row is one border
// dot and 11 dots per square position. Every buffer of a job lives in the job record
// and is released on every way out; the printer always gets its closing codes and the
// port is flushed and closed when the job ends.
#include "features/print/chart_print.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/page_bands.h"
#include "core/shared_state.h"
#include "core/start_files.h"
#include "features/files/file_commands.h"
#include "features/files/file_types.h"
#include "features/print/census.h"
#include "features/print/pdf_dialog.h"
#include "features/print/print_layout.h"
#include "features/print/printer_setup.h"
#include "features/print/system_printer.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/dos_files.h"
#include "kit/keys.h"
#include "kit/printer_port.h"

namespace {

// The values index JOB.prompts and follow the records of print.pmt, so a new prompt goes into both
// at the same place. PRINT_PROMPTS stays last because it counts them.
enum { PMT_WAIT, PMT_STRIP, PMT_PAGE, PMT_OF, PMT_AFTER_PAGE, PMT_KEY_WAIT, PRINT_PROMPTS };
enum { PRINT_PROMPT_CHARS = 25, BUTTON_CHARS = 40 };

// True when there is a printer description, the user's own or the shipped one.
bool description_exists()
{
    char path[PATH_CHARS];
    user_or_data_file_path("pavlompt.cfg", path);
    FILE *f = dos_fopen(path, "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// The job's buffers; the shared pointers point into them while the job runs.
struct JOB {
    uint8_t separators[4] = {};  // space_maker, space2, space3, dash_maker
    std::vector<uint16_t> patterns;
    std::vector<uint8_t> row_symbols;
    std::vector<char> header;
    std::vector<uint8_t> dots;
    std::vector<uint8_t> line;
    // prompts points into prompts_store of the same object, so a copied or moved JOB would still
    // point at the old one's text. Keep the job where it was built.
    char prompts_store[PRINT_PROMPTS][PRINT_PROMPT_CHARS] = {};
    char *prompts[PRINT_PROMPTS] = {};
};

// From here on the globals point into a local of Print_Chart, so each return after this call must
// first go through release_job_pointers.
void point_separators(JOB &job)
{
    space_maker = &job.separators[0];
    space2 = &job.separators[1];
    space3 = &job.separators[2];
    dash_maker = &job.separators[3];
}

// Frees nothing, as the vectors go with the JOB. Clearing the globals keeps later code from
// reaching buffers that are gone once Print_Chart has returned.
void release_job_pointers()
{
    space_maker = space2 = space3 = dash_maker = nullptr;
    encode_prt_stuff = beginning_encode_prt_stuff = end_encode_prt_stuff = nullptr;
    load_this_row = nullptr;
    page_info = nullptr;
    print_line = nullptr;
}

// The page header: "Strip f, page p" and the user's line, blanks up to the width.
void make_header(JOB &job, int f, int page)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s%d%s%d%s%s", job.prompts[PMT_STRIP], f,
                  job.prompts[PMT_PAGE], page, job.prompts[PMT_AFTER_PAGE], copyright_info);
    const size_t n = std::strlen(text);
    // page_info needs max_squares_wide + 1 bytes, the last for the closing zero. With 60 squares a
    // text of 50 characters gets 10 blanks; with 40 squares its last 10 characters are dropped.
    for (int k = 0; k < max_squares_wide; k++)
        page_info[k] = size_t(k) < n ? text[k] : ' ';
    page_info[max_squares_wide] = 0;
}

// Bits_per_dot 1: eight dots a byte, the first dot in bit 7; else one byte per dot.
void pack_row(const uint8_t *dots, int count, int Bits_per_dot, uint8_t *line)
{
    // Bits are only set here, so the caller must clear line beforehand. With one bit per dot, dot
    // 10 lands in byte 10 / 8 = 1 under the mask 0x80 >> 2 = 0x20.
    for (int k = 0; k < count; k++) {
        if (!dots[k])
            continue;
        if (Bits_per_dot == 1)
            line[k / 8] |= uint8_t(0x80 >> (k % 8));
        else
            line[k] = 1;
    }
}

// Set_up_printer fills these in. The lengths are kept because p_string is told how many bytes to
// send. COLOR, GRAPHICS_DONE or FORM_FEED left at zero leaves its code out of the job.
struct CODES {
    int graphics_data_length = 0, init_length = 0, graphics_done_length = 0, color_length = 0;
    uint8_t FORM_FEED = 0, COLOR = 0, GRAPHICS_DONE = 0, GL_FORMAT = 0;
    int vertical_density = -1;
};

// The printer is told the row's size as decimal digits ("a") or as two bytes, low first ("i").
void send_count(const CODES &c, int bytes_per_line, int max_dots_wide)
{
    // The two forms carry different figures. For a row of 683 dots in 86 bytes, "a" sends the
    // characters 8 and 6, while "i" sends the dot count 0x2AB as AB, then 02. Any other format
    // sends no count.
    if (c.GL_FORMAT == 'a') {
        char digits[16];
        const int n = std::snprintf(digits, sizeof digits, "%d", bytes_per_line);
        p_string(reinterpret_cast<const uint8_t *>(digits), n);
    } else if (c.GL_FORMAT == 'i') {
        p_char(max_dots_wide & 0xFF);
        p_char((max_dots_wide >> 8) & 0xFF);
    }
}

// One dot row of print_line with the codes around it.
void send_row(const CODES &c, int bytes_per_line, int max_dots_wide)
{
    // The order matters to the printer: colour, start of graphics, size, the optional rest of the
    // start code, then the data. The size has to fall between the two parts of the start code.
    if (c.COLOR)
        p_string(color_command, c.color_length);
    p_string(graphics_data_next_1, c.graphics_data_length);
    send_count(c, bytes_per_line, max_dots_wide);
    if (graphics_data_next_2)
        p_string(graphics_data_next_2,
                 int(std::strlen(reinterpret_cast<char *>(graphics_data_next_2))));
    p_string(print_line, bytes_per_line);
    // This flag adds a carriage return and line feed after the row; it does not eject the page.
    // Print_Chart does that itself with p_char(12).
    if (c.FORM_FEED) {
        p_char(13);
        p_char(10);
    }
}

}  // namespace

// The layout is print_layout's; this sends the codes and the dot rows of each strip.
void Print_Chart(unsigned char TYPE)
{
    char path[PATH_CHARS];
    // Up to the layout across the page a plain return is enough. From point_separators on, the
    // global pointers have to be cleared too, and after printer_job_start the port has to be
    // closed.
    user_or_data_file_path("pavlompt.cfg", path);
    FILE *f = dos_fopen(path, "rb");
    if (!f) {
        Error_message(MSG_NO_PRINTER_FILE, MSG_ORDINARY);
        return;
    }
    std::unique_ptr<PRINTER_DESCRIPTION> d(new (std::nothrow) PRINTER_DESCRIPTION);
    int bad_line = 0;
    const int read = d ? read_printer_description(f, d.get(), &bad_line) : -1;
    std::fclose(f);
    if (!d) {
        Error_message(MSG_NO_MEMORY, MSG_ORDINARY);
        return;
    }
    if (read != 0) {
        // A positive bad_line names the line at fault. Without one the reading failed as a whole,
        // which is reported as an incomplete description.
        Error_message_about(bad_line > 0 ? MSG_PRINTER_DAMAGED : MSG_PRINTER_INCOMPLETE,
                            MSG_ORDINARY, path, bad_line);
        return;
    }
    JOB job;
    for (int k = 0; k < PRINT_PROMPTS; k++)
        job.prompts[k] = job.prompts_store[k];
    Read_from_library(PRINT_PROMPTS, "print.pmt", job.prompts, PRINT_PROMPT_CHARS);

    int horizontal_density = 0;
    float new_page_width = d->page_width, new_page_height = d->page_height;
    set_estimate_page(
        {TYPE, 0, 0, 0, d->Bits_per_dot, Square_width, Square_height, total_num_symbols});
    const int chosen = Select_dpi(d.get(), &horizontal_density, &new_page_width, &new_page_height,
                                  d->Bit_flags, d->pins_per_inch);
    if (chosen < 0)
        return;

    // Taken before Square_width and Square_height are overwritten from the layout below, so
    // print_down and print_strip still work from the size that was asked for.
    const PRINT_PAGE page = {
        TYPE,         new_page_width, new_page_height,  horizontal_density, d->Bits_per_dot,
        Square_width, Square_height,  total_num_symbols};
    PRINT_LAYOUT l;
    // The width is settled first because Set_up_printer needs max_dots_wide. The height has to
    // wait for the vertical density that Set_up_printer returns.
    if (!print_across(page, &l)) {
        Error_message(MSG_PRINTER, MSG_ORDINARY);
        return;
    }
    const int max_dots_wide = l.max_dots_wide;
    max_squares_wide = int16_t(l.max_squares_wide);
    point_separators(job);
    Square_width = int16_t(l.square_width);
    Square_height = int16_t(l.square_height);
    start_this_square = 0;
    end_this_square = int16_t(l.squares_this_page);
    num_symbols_per_line = int16_t(l.num_symbols_per_line);

    printer_job_start();
    CODES c;
    if (Set_up_printer(d.get(), chosen, max_dots_wide, &c.graphics_data_length, &c.init_length,
                       &c.graphics_done_length, &c.color_length, &c.FORM_FEED, &c.COLOR,
                       &c.GRAPHICS_DONE, &c.GL_FORMAT, &c.vertical_density) != 0) {
        release_printer_codes();
        release_job_pointers();
        printer_close_all();
        Error_message(MSG_PRINTER, MSG_ORDINARY);
        return;
    }
    total_num_symbol_lines = 0;
    print_down(page,
               print_vertical_density(d->Bit_flags, c.vertical_density, d->pins_per_inch,
                                      horizontal_density),
               &l);
    // The printer already has its set-up codes by now, so it gets the closing ones before the port
    // closes. They have to go out before release_printer_codes gives up the strings.
    if (!print_page_fits(l)) {
        if (c.GRAPHICS_DONE)
            p_string(graphics_data_done, c.graphics_done_length);
        p_string(init_printer, c.init_length);
        printer_close_all();
        release_printer_codes();
        release_job_pointers();
        Error_message(MSG_PRINTER, MSG_ORDINARY);
        return;
    }
    const int max_dots_high = l.max_dots_high;
    const bool SEPERATE_PAGE_FOR_SYMBOLS = l.key_strip;

    const int row_entries = max_squares_wide > Square_width ? max_squares_wide : Square_width;
    job.patterns.assign(size_t(max_squares_wide), 0);
    job.row_symbols.assign(size_t(row_entries > 0 ? row_entries : 1), 0);
    job.header.assign(size_t(max_squares_wide) + 1, ' ');
    // Eleven dots per square and one border dot: 62 squares need 62 * 11 + 1 = 683 bytes.
    job.dots.assign(size_t(max_squares_wide) * 11 + 1, 0);
    // These are raw pointers into the vectors, so none of the vectors may be resized until
    // release_job_pointers has run.
    encode_prt_stuff = beginning_encode_prt_stuff = job.patterns.data();
    end_encode_prt_stuff = beginning_encode_prt_stuff + max_squares_wide;
    load_this_row = job.row_symbols.data();
    page_info = job.header.data();

    int lines_done = 0;
    const int bytes_per_line = l.bytes_per_line;
    job.line.assign(size_t(bytes_per_line), 0);
    print_line = job.line.data();

    bool stopped = false;
    int sheets = 0;  // form feeds sent: the pages the job took
    for (int strip = 1; strip <= l.num_pages_wide && !stopped; strip++) {
        const PRINT_STRIP span = print_strip(page, l, strip);
        const bool key_strip = span.key;
        start_this_square = int16_t(span.start);
        end_this_square = int16_t(span.end);
        // A strip may use fewer squares than the paper holds. K below is taken from this pointer
        // and limits the dots that are drawn and packed.
        end_encode_prt_stuff = beginning_encode_prt_stuff + span.encode_squares;
        int break_number = 1;
        make_header(job, strip, break_number);
        char title[160];
        std::snprintf(title, sizeof title, "%s%d%s%d",
                      job.prompts[key_strip ? PMT_KEY_WAIT : PMT_WAIT], strip, job.prompts[PMT_OF],
                      l.num_pages_wide);
        WINDOW *wait = openWait(title, 1);
        encode_prt_stuff = beginning_encode_prt_stuff;
        const int K = int(end_encode_prt_stuff - beginning_encode_prt_stuff);
        // Every strip begins on a fresh sheet.
        int dots_high_done = 0;
        // The first argument tells Print_chart where it stands: 3 starts the key strip, 1 a chart
        // strip, 2 a new page, and 0 goes on with the next dot row. Results 1 and -3 mean there is
        // a row to print; any other ends the strip.
        int rc = Print_chart(key_strip ? 3 : 1, SEPERATE_PAGE_FOR_SYMBOLS, 1);
        while (rc == 1 || rc == -3) {
            std::fill(job.dots.begin(), job.dots.end(), 0);
            std::fill(job.line.begin(), job.line.end(), 0);
            print_dot_row(job.dots.data(), K, end_this_square - start_this_square);
            pack_row(job.dots.data(), 1 + 11 * K, d->Bits_per_dot, print_line);

            updateWait(wait, ++lines_done, l.lines_to_do);
            send_row(c, bytes_per_line, max_dots_wide);
            // Leaves the loop with rc still at 1 or -3, which is why printer_failed is asked again
            // after the loop to stop the remaining strips.
            if (printer_failed())
                break;
            int next = 0;
            // The header is rebuilt with the new page number before Print_chart is called with 2,
            // so that page_info is right when the new page starts.
            if (++dots_high_done == max_dots_high) {
                p_char(12);
                sheets++;
                dots_high_done = 0;
                make_header(job, strip, ++break_number);
                next = 2;
            }
            rc = Print_chart(next, SEPERATE_PAGE_FOR_SYMBOLS, 1);
        }
        p_char(12);
        sheets++;
        closeWait(wait);
        if (rc == -2 || printer_failed())
            stopped = true;
    }

    if (c.GRAPHICS_DONE)
        p_string(graphics_data_done, c.graphics_done_length);
    p_string(init_printer, c.init_length);
    // The result is read before the port is closed, and the message waits until the codes and
    // pointers of the job have been released.
    const bool failed = printer_failed();
    printer_close_all();
    release_printer_codes();
    release_job_pointers();
    if (failed) {
        Error_message(MSG_PRINTER, MSG_ORDINARY);
        return;
    }
    // Where the pages went: a printer device, or the spool file beside the pictures.
    std::string where = printer_destination(PRINTERPORT);
    // Room in characters of 8 dots, less 24 for the rest of the message. With 632 dots to the
    // right edge that is 79 - 24 = 55, so a path of 70 characters keeps its last 52 behind the
    // three dots.
    const int room = (max_x_screen - left_window_corner) / 8 - 24;
    if (room > 8 && int(where.size()) > room)
        where = "..." + where.substr(where.size() - size_t(room - 3));
    message(
        fill_in(library_prompt("printed.pmt", sheets == 1 ? 1 : 0), {std::to_string(sheets), where})
            .c_str());
}

void Print_it(int option)
{
    // The destinations: the printer of pavlompt.cfg, GIF pictures, a PDF file and a
    // system printer; the last is offered only when CUPS lists a queue.
    enum { TO_PRINTER, TO_GIF, TO_PDF, TO_QUEUE, NO_QUEUE, CAPTIONS };
    char store[CAPTIONS][BUTTON_CHARS + 20] = {};
    char *buttons[CAPTIONS];
    for (int k = 0; k < CAPTIONS; k++)
        buttons[k] = store[k];
    Read_from_library(CAPTIONS, "print.but", buttons, BUTTON_CHARS + 20);
    PRINT_QUEUES queues;
    const bool have_queue = list_print_queues(&queues) > 0;
    int widest = 0;
    // The line that gives the reason for a missing queue counts too, even when it is not shown. A
    // widest caption of 40 characters makes the window 8 * 40 + 40 = 360 dots wide.
    for (int k = 0; k < CAPTIONS; k++)
        widest = std::max(widest, int(std::strlen(buttons[k])));

    RECT r;
    SetRect(&r, left_window_corner, top_window_corner, left_window_corner + 8 * widest + 40,
            top_window_corner + 16 * FONTDEEP, lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return;
    }
    // The printer box starts ticked when the description opens, otherwise the GIF box does, so one
    // box is ticked from the start.
    const bool printer = description_exists();
    CHECKBOX to_printer, to_gif, to_pdf, to_queue;
    addCheckbox(&w, &to_printer, r.left + 10, r.top + 10, buttons[TO_PRINTER], printer, 1, 'P',
                darkest_color);
    addCheckbox(&w, &to_gif, r.left + 10, to_printer.frame.bottom + FONTDEEP, buttons[TO_GIF],
                !printer, 1, 'G', darkest_color);
    addCheckbox(&w, &to_pdf, r.left + 10, to_gif.frame.bottom + FONTDEEP, buttons[TO_PDF], 0, 1,
                'F', darkest_color);
    addCheckbox(&w, &to_queue, r.left + 10, to_pdf.frame.bottom + FONTDEEP, buttons[TO_QUEUE], 0,
                have_queue, 'S', darkest_color);
    // Without a queue the choice is shown as a plain line with the reason under it.
    TEXT queue_caption, queue_note;
    if (!have_queue) {
        addText(&w, &queue_caption, to_queue.frame.left + 24, to_queue.frame.top, buttons[TO_QUEUE],
                1, 1, darkest_color);
        addText(&w, &queue_note, to_queue.frame.left + 24, to_queue.frame.bottom + 4,
                buttons[NO_QUEUE], 1, 1, darkest_color);
    }
    BUTTON ok, cancel;
    addOkCancel(&w, &ok, &cancel, r.left + 10, r.bottom - 10 - 2 * FONTDEEP, 10);
    CHECKBOX *boxes[] = {&to_printer, &to_gif, &to_pdf, &to_queue};
    for (CHECKBOX *b : boxes)
        if (b != &to_queue || have_queue)
            drawCheckbox(b);

    bool cancelled = false;
    for (;;) {
        const DIALOG_PRESS press = dialogPass(&w, STD_Keyboard);
        if (press.hit & HIT_BUTTON) {
            const DIALOG_END end = dialogEnd(press, &ok, &cancel);
            if (end != END_NONE) {
                cancelled = end == END_CANCEL;
                break;
            }
        } else if (press.hit & HIT_CHECKBOX) {
            CHECKBOX *cb = pressedCheckbox(&w, press);
            if (!cb)
                continue;
            // The boxes act as a single choice: the pressed one is set and the others are cleared.
            // Pressing the ticked box therefore leaves it ticked, and OK finds one destination
            // chosen.
            for (CHECKBOX *b : boxes) {
                b->select = b == cb;
                if (b != &to_queue || have_queue)
                    drawCheckbox(b);
            }
        }
    }
    CloseWindow(&w);
    if (cancelled)
        return;

    if (option != PRINT_KEY_ONLY) {
        // The PRINT_ values count from the chart's middle with up positive, the printing range
        // from its top-left corner. With max_height 200, PRINT_TOP 40 and PRINT_BOTTOM -40 give
        // rows 60 to 140, which PRINT_BOX turns into 140 - 60 + 1 = 81 rows.
        start_printing_j = int16_t(max_height / 2 - PRINT_TOP);
        start_printing_i = int16_t(max_width / 2 + PRINT_LEFT);
        end_printing_j = int16_t(max_height / 2 - PRINT_BOTTOM);
        end_printing_i = int16_t(max_width / 2 + PRINT_RIGHT);
        Find_all_symbols(start_printing_i, end_printing_i, start_printing_j, end_printing_j);
    }
    if (option == PRINT_WHOLE) {
        Square_width = current_width;
        Square_height = current_height;
    } else if (option == PRINT_BOX) {
        Square_height = int16_t(end_printing_j - start_printing_j + 1);
        Square_width = int16_t(end_printing_i - start_printing_i + 1);
    }
    if (to_pdf.select || to_queue.select)
        Print_pdf(to_queue.select ? PDF_TO_QUEUE : PDF_TO_FILE);
    else if (to_gif.select)
        Show_file_name(uint8_t(option), WAY_SAVE);
    else if (to_printer.select)
        Print_Chart(uint8_t(option));
}
