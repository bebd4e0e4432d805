// features/print/pdf_dialog.cpp — the options dialog of the PDF destinations and the job that
// follows it. The paper starts as the locale's and every other choice as the last one
// of the run; the job writes the PDF through the save helper (into a temporary file for
// a queue, removed once CUPS has taken it).
#include "features/print/pdf_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/input.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "features/print/pdf_chart.h"
#include "features/print/system_printer.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/editfield.h"
#include "gui/file_chooser.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/dos_files.h"
#include "kit/keys.h"

namespace {

// The records of pdf.but.
enum {
    // The values index TEXTS::p, so their order has to be the order of the records; a new text
    // goes in before T_TEXTS, which doubles as the count handed to the reader.
    T_A4,
    T_LETTER,
    T_COLOUR,
    T_PAGE_PNGS,
    T_CHART_PNG,
    T_OVERLAP,
    T_QUEUE,
    T_NO_QUEUE,
    T_SENT,
    T_REFUSED,
    T_NOT_WRITTEN,
    T_WRITTEN,
    T_WAIT,
    T_SQUARE_PX,
    T_TEXTS
};
enum { TEXT_CHARS = 60 };

// The pointers in p lead into store of the same object, so a copied TEXTS would still point at the
// original's texts; pass it by reference.
struct TEXTS {
    char store[T_TEXTS][TEXT_CHARS] = {};
    char *p[T_TEXTS] = {};
};

void read_texts(TEXTS *t)
{
    for (int k = 0; k < T_TEXTS; k++)
        t->p[k] = t->store[k];
    Read_from_library(T_TEXTS, "pdf.but", t->p, TEXT_CHARS);
}

// The choices of the run so far; the paper is the locale's until the user picks one.
struct CHOICES {
    bool set = false;
    PDF_OPTIONS o = {};
    int page_pngs = 0, chart_png = 0;
    int square_px = PDF_SQUARE_PX;  // of the chart's PNG
};
// Lives as long as the program and is shared by the file and queue jobs. The dialog starts from it
// and writes the user's choices back only after OK.
CHOICES last;

// Key filter for the number fields: a digit passes, anything else becomes 0. No minus sign can get
// in, so the numbers read back later are never negative.
int digits_only(int c)
{
    return c >= '0' && c <= '9' ? c : 0;
}

// 1 when the user chose OK; the queue index in *queue for a queue.
int options_dialog(const TEXTS &t, const PRINT_QUEUES *queues, int *queue)
{
    // The defaults are fetched at the first opening only; after that the paper and overlap of the
    // last accepted dialog stand.
    if (!last.set) {
        pdf_default_options(&last.o);
        last.set = true;
    }
    // The window's height follows the number of queues: three queues give 6 + 3 + 1 = 10 rows, a
    // file job has a fixed 9.
    const int rows = (queues ? 6 + queues->count + 1 : 9);
    RECT r;
    SetRect(&r, left_window_corner, top_window_corner, left_window_corner + 440,
            top_window_corner + (rows + 3) * (FONTDEEP + 6), lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return 0;
    }
    const int x0 = r.left + 10, step = FONTDEEP + 6;
    int y = r.top + 10;
    // Only the first n entries of queue_box are ever set up, and none for a file job, so every
    // later loop over them stops at n.
    CHECKBOX paper[2], colour, page_pngs, chart_png, queue_box[MAX_PRINT_QUEUES];
    addCheckbox(&w, &paper[0], x0, y, t.p[T_A4], last.o.paper == PDF_PAPER_A4, 1, 'A',
                darkest_color);
    addCheckbox(&w, &paper[1], x0 + 200, y, t.p[T_LETTER], last.o.paper == PDF_PAPER_LETTER, 1, 'L',
                darkest_color);
    y += step;
    addCheckbox(&w, &colour, x0, y, t.p[T_COLOUR], last.o.colour, 1, 'C', darkest_color);
    y += step;
    // The pictures go beside a PDF file; a queue takes the PDF alone.
    const int pictures = queues ? 0 : 1;
    TEXT square_label;
    EDITFIELD square_field;
    // Room for three digits and the end mark; the stored size is held to 64 at most, so it always
    // fits.
    char square_text[4];
    std::snprintf(square_text, sizeof square_text, "%d", last.square_px);
    addCheckbox(&w, &page_pngs, x0, y, t.p[T_PAGE_PNGS], last.page_pngs && pictures, pictures, 'N',
                darkest_color);
    if (pictures) {
        y += step;
        addCheckbox(&w, &chart_png, x0, y, t.p[T_CHART_PNG], last.chart_png, 1, 'O', darkest_color);
        y += step;
        addText(&w, &square_label, x0 + 24, y, t.p[T_SQUARE_PX], 1, 1, darkest_color);
        // The field starts behind its label at 8 pixels a character: a label of 10 characters puts
        // it at x0 + 24 + 80 + 8.
        addEditField(&w, &square_field, x0 + 24 + 8 * int(std::strlen(t.p[T_SQUARE_PX])) + 8, y,
                     int(sizeof square_text), square_text, digits_only, 1, 'X');
        y += step;
    } else {
        addCheckbox(&w, &chart_png, x0, y, t.p[T_CHART_PNG], 0, 0, 'O', darkest_color);
    }
    TEXT overlap_label;
    EDITFIELD overlap_field;
    char overlap_text[4];
    std::snprintf(overlap_text, sizeof overlap_text, "%d", last.o.overlap);
    addText(&w, &overlap_label, x0, y, t.p[T_OVERLAP], 1, 1, darkest_color);
    addEditField(&w, &overlap_field, x0 + 8 * int(std::strlen(t.p[T_OVERLAP])) + 8, y,
                 int(sizeof overlap_text), overlap_text, digits_only, 1, 'R');
    y += step + 4;
    TEXT queue_label;
    int n = queues ? queues->count : 0;
    if (queues) {
        addText(&w, &queue_label, x0, y, t.p[T_QUEUE], 1, 1, darkest_color);
        y += step;
        for (int k = 0; k < n; k++) {
            addCheckbox(&w, &queue_box[k], x0 + 10, y, queues->name[k], k == queues->default_index,
                        1, '1' + k, darkest_color);
            y += step;
        }
    }
    BUTTON ok, cancel;
    addOkCancel(&w, &ok, &cancel, x0, r.bottom - 10 - 2 * FONTDEEP, 10);

    bool accepted = false;
    for (;;) {
        const DIALOG_PRESS press = dialogPass(&w, STD_Keyboard);
        const uint16_t hit = press.hit;
        if (hit & HIT_BUTTON) {
            const DIALOG_END end = dialogEnd(press, &ok, &cancel);
            if (end != END_NONE) {
                accepted = end == END_OK;
                break;
            }
        } else if (hit & HIT_EDITFIELD) {
            editPressedField(&w, press);
        } else if (hit & HIT_CHECKBOX) {
            CHECKBOX *cb = pressedCheckbox(&w, press);
            if (!cb)
                continue;
            // The papers and the queues are groups in which one box is selected at a time. A box
            // in neither group is a plain switch and is flipped and redrawn here.
            if (!selectAlone(paper, 2, cb) && !selectAlone(queue_box, n, cb)) {
                cb->select = !cb->select;
                drawCheckbox(cb);
            }
        }
    }
    // This clean-up runs for OK and Cancel alike, so it must stay ahead of the test of accepted.
    // Clearing the shared pointer after the free keeps it from dangling.
    CloseWindow(&w);
    std::free(original_edit_field);
    original_edit_field = nullptr;
    if (!accepted)
        return 0;
    last.o.paper = paper[1].select ? PDF_PAPER_LETTER : PDF_PAPER_A4;
    last.o.colour = colour.select;
    // A queue job shows the picture boxes switched off and has no size field, so reading them back
    // would wipe the choices made for files.
    if (pictures) {
        last.page_pngs = page_pngs.select;
        last.chart_png = chart_png.select;
        const int px = std::atoi(square_text);
        // Held to 4 ... 64: typing 2 gives 4, 200 gives 64, and an empty field reads as 0 and also
        // gives 4.
        last.square_px = px < PDF_MIN_SQUARE_PX   ? PDF_MIN_SQUARE_PX
                         : px > PDF_MAX_SQUARE_PX ? PDF_MAX_SQUARE_PX
                                                  : px;
    }
    const int overlap = std::atoi(overlap_text);
    // Only the upper end needs a limit: 25 becomes 10, and an empty field means no overlap.
    last.o.overlap = overlap > PDF_MAX_OVERLAP ? PDF_MAX_OVERLAP : overlap;
    *queue = -1;
    for (int k = 0; k < n; k++)
        if (queue_box[k].select)
            *queue = k;
    // OK with no queue selected counts as a cancel, so a queue job that goes on always has a valid
    // index. A file job leaves it at -1.
    return queues && *queue < 0 ? 0 : 1;
}

// The PDF's path from the file chooser, in the print directory at first; "" cancelled.
std::string choose_pdf_name()
{
    char spec[CHOOSER_SPEC_CHARS];
    std::snprintf(spec, sizeof spec, "%s*.PDF", print_files_here ? print_files_here : "");
    char name[CHOOSER_NAME_CHARS] = "";
    std::snprintf(name, sizeof name, "%s", file_name);
    char *dot = std::strchr(name, '.');
    if (dot)
        *dot = 0;
    // The chart's name is offered only if it fits the 8 characters of a DOS name: ROSE.X gives
    // ROSE.PDF, while a longer or empty name gives CHART.PDF.
    if (std::strlen(name) > 8 || !name[0])
        std::snprintf(name, sizeof name, "CHART");
    std::strncat(name, ".PDF", sizeof name - std::strlen(name) - 1);
    if (chooseFile(spec, name, left_window_corner, top_window_corner, available_drives) == 0)
        return "";
    char drive[DOS_MAXDRIVE] = "", dir[DOS_MAXDIR] = "", file[DOS_MAXFILE] = "",
         ext[DOS_MAXEXT] = "";
    // The chooser may have moved to another folder, so the folder is taken from spec as it stands
    // after the call, and kept as the start for the next time.
    dos_fnsplit(spec, drive, dir, file, ext);
    std::string folder = std::string(drive) + dir;
    if (print_files_here)
        std::snprintf(print_files_here, PATH_CHARS, "%s", folder.c_str());
    std::string chosen = name;
    const size_t d = chosen.find('.');
    // Only a name without any dot gets the extension; one typed with its own keeps it.
    if (d == std::string::npos)
        chosen += ".PDF";
    return folder + chosen;
}

// path without its extension: where the PNG pictures go beside the PDF.
std::string stem_of(const std::string &path)
{
    // A dot counts only behind the last backslash, so a folder such as A.B does not get cut when
    // the file itself has no extension.
    const size_t slash = path.find_last_of('\\');
    const size_t dot = path.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash)
               ? path.substr(0, dot)
               : path;
}

}  // namespace

void pdf_dialog_reset()
{
    // Clears the set flag too, so the next dialog asks for the locale's paper and the defaults
    // again.
    last = CHOICES{};
}

void Print_pdf(int destination)
{
    TEXTS t;
    read_texts(&t);
    PRINT_QUEUES queues;
    // The queues are listed only for a queue job, and before the dialog, which needs their names
    // and count.
    if (destination == PDF_TO_QUEUE && list_print_queues(&queues) == 0) {
        message(t.p[T_NO_QUEUE]);
        return;
    }
    int queue = -1;
    if (!options_dialog(t, destination == PDF_TO_QUEUE ? &queues : nullptr, &queue))
        return;
    std::string path;
    // Stays empty for a file job, which is how the failure path below knows whether there is a
    // temporary file to remove.
    char host_tmp[64] = "";
    if (destination == PDF_TO_FILE) {
        path = choose_pdf_name();
        if (path.empty())
            return;
    } else {
        std::snprintf(host_tmp, sizeof host_tmp, "/tmp/pavlom-XXXXXX.pdf");
        // The 4 is the length of ".pdf", the part behind the X's that mkstemps must leave alone.
        // It creates the file as well, which reserves the name.
        const int fd = mkstemps(host_tmp, 4);
        if (fd < 0) {
            message(t.p[T_NOT_WRITTEN]);
            return;
        }
        // Only the name is needed from here on, as pdf_write takes a path.
        close(fd);
        // The one file goes by two names: the DOS form with backslashes for pdf_write, and
        // host_tmp for the queue and for unlink.
        path = std::string("C:") + host_tmp;
        for (char &ch : path)
            if (ch == '/')
                ch = '\\';
    }

    WINDOW *wait = openWait(t.p[T_WAIT], 0);
    PDF_CHART c;
    // Each step runs only if those before it returned 0, so the first failure skips the rest and
    // ends in the one message below.
    int rc = pdf_take_chart(&c, Square_width, Square_height);
    if (rc == 0)
        rc = pdf_write(&c, &last.o, path.c_str());
    const bool pictures = destination == PDF_TO_FILE;
    // ROSE.PDF gets its pages as ROSE-01.png and onwards, and the whole chart as ROSE.PNG.
    if (rc == 0 && pictures && last.page_pngs)
        rc = pdf_write_page_pngs(&c, &last.o, stem_of(path).c_str());
    if (rc == 0 && pictures && last.chart_png)
        rc = pdf_write_chart_png(&c, &last.o, last.square_px, (stem_of(path) + ".PNG").c_str());
    closeWait(wait);
    if (rc != 0) {
        if (host_tmp[0])
            unlink(host_tmp);
        message(t.p[T_NOT_WRITTEN]);
        return;
    }
    if (destination == PDF_TO_FILE) {
        message(t.p[T_WRITTEN]);
        return;
    }
    int job = 0;
    char reason[128];
    // The job is titled with the chart's file name, or Pavlom when it has none. The temporary file
    // goes afterwards whether the queue took the job or not.
    const int sent =
        print_on_queue(queues.name[queue], host_tmp, file_name[0] ? file_name : "Pavlom", &job,
                       reason, int(sizeof reason));
    unlink(host_tmp);
    char text[TEXT_CHARS + 80];
    if (sent == 0)
        std::snprintf(text, sizeof text, "%s%d", t.p[T_SENT], job);
    else
        std::snprintf(text, sizeof text, "%s", t.p[T_REFUSED]);
    message(text);
}
