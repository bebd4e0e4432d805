// features/print/printer_setup.cpp — printer descriptions and set-up. A description is read
// whole and checked before anything reaches the printer, so a damaged file never sends
// half a job's codes; every field is read with a bound and every number checked against
// its range. Bytes go to the port one by one; once the port reports a failure the rest
// of the job fails at once instead of waiting on the printer again.
#include "features/print/printer_setup.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/input.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/dialog_loop.h"
#include "gui/editfield.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/keys.h"
#include "kit/printer_port.h"

namespace {

enum { LINE_BYTES = 256 };

// The values index the prompts array that Select_dpi fills from dpi.pmt, so a new prompt goes in
// before DPI_PROMPTS, which sizes the array.
enum {
    DPI_HEIGHT_LABEL,
    DPI_WIDTH_LABEL,
    DPI_HEADER_LABEL,
    DPI_HEIGHT_UNIT,
    DPI_CONTINUOUS,
    DPI_NO_DESC,
    DPI_GL,
    DPI_GI,
    DPI_DESC_SEP,
    DPI_LABEL_END,
    DPI_CHOICE_BEFORE,
    DPI_STRIPS_AFTER,
    DPI_PAGES_AFTER,
    DPI_STRIP_AFTER,  // after a single strip and a single page
    DPI_PAGE_AFTER,
    DPI_PROMPTS
};
enum { DPI_PROMPT_CHARS = 25, FIELD_CHARS = 11, LABEL_CHARS = 96, ESTIMATE_CHARS = 96 };

struct PRINTER_STATE {
    int failed = 0;  // a byte of this job did not reach the printer
};
PRINTER_STATE ps;

// --- reading the description ---------------------------------------------------------

// One line without its line end into buf (at most size - 1 bytes); its length, -1 at
// the end of the file, -2 when the line is longer than the buffer or holds a zero byte.
int read_line(FILE *f, char *buf, int size)
{
    // c is an int so that EOF stays distinct from a byte of 255.
    int n = 0, c;
    bool any = false;
    while ((c = std::getc(f)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        if (c == 0 || n >= size - 1) {
            // The rest of the refused line is read away, so the next call starts on the next line
            // and the caller's line numbers stay right.
            while (c != EOF && c != '\n')
                c = std::getc(f);
            return -2;
        }
        buf[n++] = char(c);
    }
    // Tells the end of the file from an empty line, which returns 0. A last line without a newline
    // is still returned as a line.
    if (!any)
        return -1;
    if (n > 0 && buf[n - 1] == '\r')
        n--;
    buf[n] = 0;
    return n;
}

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

const char *skip_blanks(const char *p)
{
    while (*p && blank(*p))
        p++;
    return p;
}

// An integer of at most 7 digits within [lo, hi]; p moves past it.
bool read_int(const char *&p, int lo, int hi, int *out)
{
    // Leading blanks stay skipped even when the number is refused; p moves past the number, and
    // out is written, only on success.
    p = skip_blanks(p);
    const char *q = p;
    bool negative = false;
    if (*q == '-' || *q == '+')
        negative = *q++ == '-';
    long v = 0;
    int digits = 0;
    // Up to eight digits are taken, one more than allowed, so that a number too long is noticed
    // below while v still fits a 32-bit long.
    while (std::isdigit(static_cast<unsigned char>(*q)) && digits < 8) {
        v = v * 10 + (*q++ - '0');
        digits++;
    }
    if (digits == 0 || digits > 7 || std::isdigit(static_cast<unsigned char>(*q)))
        return false;
    if (negative)
        v = -v;
    if (v < lo || v > hi)
        return false;
    *out = int(v);
    p = q;
    return true;
}

// A decimal number of at most 15 characters within [lo, hi].
bool read_float(const char *&p, float lo, float hi, float *out)
{
    p = skip_blanks(p);
    char num[16];
    int n = 0;
    // Only digits, points and signs are collected, so exponents and words such as "nan" are
    // refused. Reaching 15 characters counts as too long, so the longest number accepted has 14.
    while (n < 15 && (std::isdigit(static_cast<unsigned char>(p[n])) || p[n] == '.' ||
                      p[n] == '-' || p[n] == '+'))
        n++;
    if (n == 0 || n == 15)
        return false;
    std::memcpy(num, p, size_t(n));
    num[n] = 0;
    char *end = nullptr;
    const float v = std::strtof(num, &end);
    // strtof must use up the whole text: "1.2.3" stops at the second point and is refused.
    if (end != num + n || !(v >= lo && v <= hi))
        return false;
    *out = v;
    p += n;
    return true;
}

// Skips no blanks, so a comma must follow its number directly; blanks after the comma are skipped
// by the next read.
bool expect(const char *&p, char c)
{
    if (*p != c)
        return false;
    p++;
    return true;
}

// A word of at most max bytes (no blanks) into out; an empty word is refused.
bool read_word(const char *&p, char *out, int max, int *length)
{
    // out needs max + 1 bytes for the closing zero. A word longer than max is refused, not cut.
    p = skip_blanks(p);
    int n = 0;
    while (p[n] && !blank(p[n])) {
        if (n == max)
            return false;
        out[n] = p[n];
        n++;
    }
    if (n == 0)
        return false;
    out[n] = 0;
    *length = n;
    p += n;
    return true;
}

// "manufacturer?model?bits,width,height,pins,flags".
bool read_description_line(const char *line, PRINTER_DESCRIPTION *d)
{
    // The two names may hold 19 and 24 characters and are not trimmed. In
    // "Maker?Model?1,8.5,11,72,0" the numbers are 1 bit per dot, 8.5 by 11 inches, 72 pins and no
    // flags. On a refusal d may already be partly filled.
    const char *p = line;
    const char *q = std::strchr(p, '?');
    if (!q || q - p > 19)
        return false;
    std::memcpy(d->printer_manufacturer, p, size_t(q - p));
    d->printer_manufacturer[q - p] = 0;
    p = q + 1;
    q = std::strchr(p, '?');
    if (!q || q - p > 24)
        return false;
    std::memcpy(d->printer_model, p, size_t(q - p));
    d->printer_model[q - p] = 0;
    p = q + 1;
    // The range check alone would let through every number from 0 to 24; only 1, 8 and 24 are
    // accepted.
    if (!read_int(p, 0, 24, &d->Bits_per_dot) ||
        (d->Bits_per_dot != 1 && d->Bits_per_dot != 8 && d->Bits_per_dot != 24))
        return false;
    if (!expect(p, ',') || !read_float(p, 1.0f, 60.0f, &d->page_width) || !expect(p, ','))
        return false;
    if (!read_float(p, 0.0f, 1000.0f, &d->page_height) || !expect(p, ','))
        return false;
    if (!read_int(p, 1, 2400, &d->pins_per_inch) || !expect(p, ','))
        return false;
    if (!read_int(p, 0, 255, &d->Bit_flags))
        return false;
    // Blanks may follow the flags; anything else makes the line damaged.
    return *skip_blanks(p) == 0;
}

const char *const CODE_NAMES[] = {"II", "VL", "CX", "GI", "GE", "GL", "GW"};

bool known_name(const char *w)
{
    for (const char *n : CODE_NAMES)
        if (std::strcmp(w, n) == 0)
            return true;
    return false;
}

bool named(const PRINTER_RECORD &r, const char *n)
{
    return std::strcmp(r.name, n) == 0;
}

// 1 a record kept, 0 a line to skip, -1 damaged.
int read_record(const char *line, PRINTER_RECORD *r)
{
    const char *p = skip_blanks(line);
    if (*p == 0)
        return 0;
    char word[8];
    int n = 0;
    while (p[n] && !blank(p[n]) && n < 7) {
        word[n] = p[n];
        n++;
    }
    word[n] = 0;
    // A line whose first word is not a known name, or is longer than the buffer, is skipped and
    // not treated as damage, so remarks can stand between records.
    if ((p[n] && !blank(p[n])) || !known_name(word))
        return 0;
    *r = PRINTER_RECORD{};
    // Three bytes are the two letters and the closing zero; a longer name in CODE_NAMES would be
    // cut here without its zero.
    std::memcpy(r->name, word, 3);
    p += n;
    if (!read_int(p, 0, 2400, &r->size) || !expect(p, ','))
        return -1;
    if (!read_int(p, 0, PRINTER_CODE_BYTES, &r->code_1_length) || !expect(p, ','))
        return -1;
    if (!read_int(p, 0, PRINTER_CODE_BYTES, &r->code_2_length) || !expect(p, ','))
        return -1;
    // One byte more than the codes may have, because read_word adds a zero. The codes are read as
    // a word, so they cannot contain a blank, tab or other byte that blank() accepts.
    char codes[PRINTER_CODE_BYTES + 1];
    if (!read_word(p, codes, PRINTER_CODE_BYTES, &r->codes_length))
        return -1;
    std::memcpy(r->codes, codes, size_t(r->codes_length));
    // The description word and the last number may be left out.
    int desc_length = 0;
    // Only looks ahead: with nothing left, dpi_desc stays empty. Text after the description word
    // is not read.
    const char *rest = skip_blanks(p);
    if (*rest && !read_word(p, r->dpi_desc, PRINTER_DESC_CHARS, &desc_length))
        return -1;

    const int len = r->codes_length;
    // Set_up_printer copies and sends code_1_length bytes without checking again, so the length
    // must lie within the codes here.
    if (r->code_1_length > len)
        return -1;
    // In these records the second length counts the bytes between the first part and the trailer.
    // Lengths 3 and 2 with 7 code bytes put the trailer at offset 5, 2 bytes long; a sum past the
    // end would make its length negative.
    if ((named(*r, "GL") || named(*r, "GW")) && r->code_2_length > 0 &&
        r->code_1_length + r->code_2_length > len)
        return -1;
    // Set_up_printer writes a byte at offset code_1_length, so one must exist there, and size
    // becomes the vertical density, so it cannot be 0.
    if (named(*r, "VL") && (r->code_1_length >= len || r->size < 1))
        return -1;
    // The size becomes the horizontal density. A "GL" record may have size 0, which makes it a row
    // header for every resolution and not a choice.
    if (named(*r, "GI") && r->size < 1)
        return -1;
    return 1;
}

void send_codes(const uint8_t *s, int n)
{
    // The result is dropped because p_char records a failure in ps.failed, which Set_up_printer
    // tests once at its end.
    p_string(s, n);
}

uint8_t *keep(const uint8_t *s, int n)
{
    // The extra byte holds a closing zero and means that even n = 0 asks for a real block, so null
    // stands for failed memory. The slots own these copies until replace or release_printer_codes
    // frees them.
    auto *p = static_cast<uint8_t *>(std::malloc(size_t(n) + 1));
    if (p) {
        std::memcpy(p, s, size_t(n));
        p[n] = 0;
    }
    return p;
}

void replace(uint8_t *&slot, uint8_t *p)
{
    std::free(slot);
    slot = p;
}

// --- the resolution dialog -----------------------------------------------------------

int float_key(int c)
{
    return (c >= '0' && c <= '9') || c == '.' ? c : 0;
}

// The number shown in an edit field: six characters of "%f".
void show_number(char *out, float v)
{
    // 48 bytes hold the longest float in "%f" with its sign: 1 + 39 + 1 + 6 characters and the
    // zero. 8.5 becomes "8.500000" and is cut to "8.5000"; out needs 7 bytes.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%f", double(v));
    std::snprintf(out, 7, "%.6s", buf);
}

// Text that does not begin with a number gives 0, which is how a word in the height field comes to
// mean continuous paper.
float field_value(const char *s)
{
    return float(std::atof(s));
}

struct CHOICE {
    int size;
    bool per_line;  // a "GL" resolution: the whole width is printable
    char label[LABEL_CHARS];
    char estimate[ESTIMATE_CHARS];
};

// The strips and pages of one resolution, as the driver will print them.
void estimate(CHOICE &c, char **prompts, const PRINTER_DESCRIPTION *d, const PRINT_PAGE &job,
              float width, float height)
{
    // Works on a copy of the job with the paper and resolution replaced, then takes the same steps
    // as a real job: print_across, print_down, print_pages. A "-" stands for a layout that cannot
    // be printed.
    PRINT_PAGE page = job;
    page.page_width = width;
    page.page_height = height;
    page.horizontal_density = c.size;
    PRINT_LAYOUT l;
    if (!print_across(page, &l)) {
        std::snprintf(c.estimate, sizeof c.estimate, "-");
        return;
    }
    print_down(
        page,
        print_vertical_density(d->Bit_flags, line_spacing_density(d), d->pins_per_inch, c.size),
        &l);
    const int pages = print_pages(page, l);
    if (pages <= 0) {
        std::snprintf(c.estimate, sizeof c.estimate, "-");
        return;
    }
    // The first number counts strips, the key's own included, and the second counts sheets over
    // all strips. Each number picks its singular or plural prompt.
    std::snprintf(c.estimate, sizeof c.estimate, "%d%s%d%s", l.num_pages_wide,
                  prompts[l.num_pages_wide == 1 ? DPI_STRIP_AFTER : DPI_STRIPS_AFTER], pages,
                  prompts[pages == 1 ? DPI_PAGE_AFTER : DPI_PAGES_AFTER]);
}

}  // namespace

static struct {
    PRINT_PAGE page = {PRINT_WHOLE, 0, 0, 0, 1, 0, 0, 0};  // the job the estimates are for
    // The estimates of the dialog on the screen, for the state dump; null when none.
    const CHOICE *shown = nullptr;
    int shown_count = 0;
} layout_job = {};

void printer_setup_reset()
{
    // Clears the state only. The kept printer codes are freed by release_printer_codes.
    ps = PRINTER_STATE{};
    layout_job = {};
}

const char *shown_dpi_estimate(int k)
{
    // Answers with an empty string when no dialog is open or k is out of range, so a caller need
    // not check first.
    if (!layout_job.shown || k < 0 || k >= layout_job.shown_count)
        return "";
    return layout_job.shown[k].estimate;
}

void set_estimate_page(const PRINT_PAGE &page)
{
    layout_job.page = page;
}

int line_spacing_density(const PRINTER_DESCRIPTION *d)
{
    // The last "VL" record wins, as it does in Set_up_printer. -1 means there is none, and
    // print_vertical_density then falls back to the pins of the head.
    int density = -1;
    for (int k = 0; k < d->count; k++)
        if (named(d->records[k], "VL"))
            density = d->records[k].size;
    return density;
}

int is_dpi_choice(const PRINTER_RECORD *r)
{
    // Select_dpi and Set_up_printer number the resolutions by this same rule. If one of them
    // changes alone, the box chosen and the codes sent no longer belong together.
    return named(*r, "GI") || (named(*r, "GL") && r->size != 0);
}

int read_printer_description(FILE *f, PRINTER_DESCRIPTION *d, int *bad_line)
{
    *d = PRINTER_DESCRIPTION{};
    int line_number = 1;
    auto damaged = [&](int at) {
        if (bad_line)
            *bad_line = at;
        return -1;
    };
    char line[LINE_BYTES];
    if (!f || read_line(f, line, LINE_BYTES) < 0 || !read_description_line(line, d))
        return damaged(1);
    int choices = 0, inits = 0, headers = 0;
    for (;;) {
        const int n = read_line(f, line, LINE_BYTES);
        if (n == -1)
            break;
        ++line_number;
        if (n == -2)
            return damaged(line_number);
        PRINTER_RECORD r;
        const int rc = read_record(line, &r);
        if (rc < 0)
            return damaged(line_number);
        if (rc == 0)
            continue;
        // Tested before the record is stored, so d->records is never written past its end.
        if (d->count == MAX_PRINTER_RECORDS)
            return damaged(line_number);
        // A "GL" record with a size counts both as a choice and as a row header, so one "II" and
        // one such "GL" are enough for a description to be accepted.
        choices += is_dpi_choice(&r);
        inits += named(r, "II");
        headers += named(r, "GL");
        if (choices > MAX_DPI_CHOICES)
            return damaged(line_number);
        d->records[d->count++] = r;
    }
    if (choices < 1 || inits < 1 || headers < 1)
        return damaged(0);
    return 0;
}

// Returns the position of the chosen resolution, which Set_up_printer takes as this_dpi, or -1
// when cancelled, when no window opens or when no box is marked. width and height give the
// starting paper and, after OK, receive the paper typed.
int8_t Select_dpi(const PRINTER_DESCRIPTION *d, int *horizontal_density, float *width,
                  float *height, int Bit_flags, int pins_per_inch)
{
    char store[DPI_PROMPTS][DPI_PROMPT_CHARS] = {};
    char *prompts[DPI_PROMPTS];
    for (int k = 0; k < DPI_PROMPTS; k++)
        prompts[k] = store[k];
    Read_from_library(DPI_PROMPTS, "dpi.pmt", prompts, DPI_PROMPT_CHARS);

    RECT r;
    const int left = menuarray[0].frame.left;
    SetRect(&r, left, menubarRect.bottom + 1, left + 440, MENUBARDEEP + 21 * FONTDEEP,
            lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return -1;
    }
    const int x0 = r.left + 10, x1 = x0 + 160;
    int y = r.top + 10;

    // Both number fields hold six characters, whatever the start value shows.
    char pg_width[FIELD_CHARS], pg_height[FIELD_CHARS];
    show_number(pg_width, *width);
    if (*height > 0)
        show_number(pg_height, *height);
    else
        std::snprintf(pg_height, sizeof pg_height, "%.6s", prompts[DPI_CONTINUOUS]);
    // Taken from the field text and not from *width, since the text is cut to six characters:
    // 8.26772 shows as 8.2677. Comparing with the full value would look like a change on the first
    // pass.
    float save_width = field_value(pg_width), save_height = field_value(pg_height);

    TEXT width_label, height_label, height_unit, header_label;
    EDITFIELD width_field, height_field, header_field;
    addText(&w, &width_label, x0, y, prompts[DPI_WIDTH_LABEL], 1, 1, darkest_color);
    addEditField(&w, &width_field, x1, y, 7, pg_width, float_key, 1, 'W');
    y = width_field.frame.bottom + FONTDEEP;
    addText(&w, &height_label, x0, y, prompts[DPI_HEIGHT_LABEL], 1, 1, darkest_color);
    addEditField(&w, &height_field, x1, y, 7, pg_height, float_key, 1, 'H');
    addText(&w, &height_unit, height_field.frame.right + 5, y, prompts[DPI_HEIGHT_UNIT], 1, 1,
            darkest_color);
    y = height_field.frame.bottom + FONTDEEP;
    std::memset(copyright_info, 0, sizeof copyright_info);
    addText(&w, &header_label, r.left + 10, y, prompts[DPI_HEADER_LABEL], 1, 1, darkest_color);
    addEditField(&w, &header_field, r.left + 15 + 8 * int(std::strlen(prompts[DPI_HEADER_LABEL])),
                 y, int(sizeof copyright_info), copyright_info, istext, 1, 'T');
    y = header_field.frame.bottom + FONTDEEP;

    CHOICE choice[MAX_DPI_CHOICES] = {};
    CHECKBOX box[MAX_DPI_CHOICES];
    TEXT estimate_text[MAX_DPI_CHOICES];
    int n = 0;
    for (int k = 0; k < d->count && n < MAX_DPI_CHOICES; k++) {
        const PRINTER_RECORD &rec = d->records[k];
        // The order of the boxes is the order of the choices in the file, so n here equals
        // number_dpi_records in Set_up_printer for the same record.
        const bool gi = std::strcmp(rec.name, prompts[DPI_GI]) == 0;
        const bool gl = std::strcmp(rec.name, prompts[DPI_GL]) == 0 && rec.size != 0;
        if (!gi && !gl)
            continue;
        CHOICE &c = choice[n];
        c.size = rec.size;
        c.per_line = gl;
        if (rec.dpi_desc[0] && std::strcmp(rec.dpi_desc, prompts[DPI_NO_DESC]) != 0)
            std::snprintf(c.label, sizeof c.label, "%d%s%s%s%d%s", rec.size, prompts[DPI_DESC_SEP],
                          rec.dpi_desc, prompts[DPI_CHOICE_BEFORE], n + 1, prompts[DPI_LABEL_END]);
        else
            std::snprintf(c.label, sizeof c.label, "%d%s%d%s", rec.size, prompts[DPI_CHOICE_BEFORE],
                          n + 1, prompts[DPI_LABEL_END]);
        estimate(c, prompts, d, layout_job.page, *width, *height);
        // The shortcut is the number shown in the label, n + 1. It is a digit only for the first
        // nine choices.
        addCheckbox(&w, &box[n], x0, y, c.label, 0, 1, '1' + n, darkest_color);
        addText(&w, &estimate_text[n], box[n].frame.right + 8 * int(std::strlen(c.label)) + 16, y,
                c.estimate, 1, 1, darkest_color);
        y = box[n].frame.bottom + FONTDEEP;
        n++;
    }
    BUTTON ok, cancel;
    addOkCancel(&w, &ok, &cancel, x0, r.bottom - 10 - 2 * FONTDEEP, 10);
    // Points at this function's own array, so it has to be set back to null before the function
    // returns.
    layout_job.shown = choice;
    layout_job.shown_count = n;

    bool cancelled = false;
    for (;;) {
        const DIALOG_PRESS press = dialogPass(&w, STD_Keyboard);
        const uint16_t hit = press.hit;
        if (hit & HIT_BUTTON) {
            const DIALOG_END end = dialogEnd(press, &ok, &cancel);
            if (end != END_NONE) {
                cancelled = end == END_CANCEL;
                break;
            }
        } else if (hit & HIT_EDITFIELD) {
            editPressedField(&w, press);
        } else if (hit & HIT_CHECKBOX) {
            if (CHECKBOX *cb = pressedCheckbox(&w, press))
                selectAlone(box, n, cb);
        }
        // A size that changed is taken once its field is no longer being edited.
        const float wv = field_value(pg_width), hv = field_value(pg_height);
        // Both sizes are saved and every estimate is worked out again even if one field changed,
        // since strips and pages depend on width and height together.
        if ((wv != save_width && !width_field.select) ||
            (hv != save_height && !height_field.select)) {
            save_width = wv;
            save_height = hv;
            for (int k = 0; k < n; k++) {
                estimate(choice[k], prompts, d, layout_job.page, save_width, save_height);
                drawText(&estimate_text[k]);
            }
        }
    }
    CloseWindow(&w);
    layout_job.shown = nullptr;
    layout_job.shown_count = 0;
    // The pointer is cleared after the free, so that later code cannot use or free the old block.
    std::free(original_edit_field);
    original_edit_field = nullptr;
    // The estimates take the flags and pins from the description itself.
    (void)Bit_flags;
    (void)pins_per_inch;
    if (cancelled)
        return -1;
    *width = field_value(pg_width);
    *height = field_value(pg_height);
    const size_t typed = std::strlen(copyright_info);
    // Pads the header text with blanks to 25 characters: "ABC" gets 22 of them. The text must not
    // be longer than 25, because the unsigned subtraction would wrap to a huge length.
    std::memset(copyright_info + typed, ' ', 25 - typed);
    copyright_info[25] = 0;
    for (int k = 0; k < n; k++)
        if (box[k].select) {
            *horizontal_density = choice[k].size;
            return int8_t(k);
        }
    return -1;
}

// Goes through the records in file order, sending some codes at once and keeping those needed
// later in the global slots. Outputs are written only for records that are present, so the caller
// gives them their defaults first. On -1, codes may already be sent and kept;
// release_printer_codes frees the latter.
int8_t Set_up_printer(const PRINTER_DESCRIPTION *d, int this_dpi, int image_dots,
                      int *graphics_data_length, int *init_length, int *graphics_done_length,
                      int *color_length, uint8_t *FORM_FEED, uint8_t *COLOR, uint8_t *GRAPHICS_DONE,
                      uint8_t *GL_FORMAT, int *vertical_density)
{
    // Resolution choices are counted as the dialog counts them, so a row header that
    // serves every resolution can stand anywhere in the file.
    int number_dpi_records = 0;
    bool header = false;
    for (int k = 0; k < d->count; k++) {
        const PRINTER_RECORD &r = d->records[k];
        const int c1 = r.code_1_length, len = r.codes_length;
        uint8_t *kept = nullptr;
        if (named(r, "II")) {
            if (!(kept = keep(r.codes, c1)))
                return -1;
            replace(init_printer, kept);
            *init_length = c1;
            send_codes(r.codes, c1);
        } else if (named(r, "VL")) {
            *FORM_FEED = 1;
            uint8_t spacing[PRINTER_CODE_BYTES + 1] = {};
            std::memcpy(spacing, r.codes, size_t(c1));
            // The bytes after the first part are replaced by a 1 and then zeros. With a first part
            // of 2 bytes out of 4, the printer gets those 2, then 1 and 0.
            spacing[c1] = 1;
            send_codes(spacing, len);
            *vertical_density = r.size;
        } else if (named(r, "CX")) {
            if (!(kept = keep(r.codes, c1)))
                return -1;
            replace(color_command, kept);
            *COLOR = 1;
            *color_length = c1;
        } else if (named(r, "GI")) {
            // Only the chosen resolution is sent, but each one is counted, or the later ones would
            // get the wrong number.
            if (this_dpi == number_dpi_records)
                send_codes(r.codes, c1);
            number_dpi_records++;
        } else if (named(r, "GE")) {
            // Here the whole code is kept, whatever the first length says.
            if (!(kept = keep(r.codes, len)))
                return -1;
            replace(graphics_data_done, kept);
            *graphics_done_length = len;
            *GRAPHICS_DONE = 1;
        } else if (named(r, "GL")) {
            const bool choice = r.size != 0;
            // A header without a size serves any resolution. If several records match, the last
            // one replaces those before it.
            if (!choice || this_dpi == number_dpi_records) {
                *GL_FORMAT = c1 < len ? r.codes[c1] : 0;
                if (!(kept = keep(r.codes, c1)))
                    return -1;
                replace(graphics_data_next_1, kept);
                *graphics_data_length = c1;
                // Stays null without a second part, and replace then clears a trailer left by an
                // earlier header. No length is handed out for the trailer; its end is the zero
                // that keep adds.
                uint8_t *trailer = nullptr;
                if (r.code_2_length > 0) {
                    const int from = c1 + r.code_2_length;
                    if (!(trailer = keep(r.codes + from, len - from)))
                        return -1;
                }
                replace(graphics_data_next_2, trailer);
                header = true;
            }
            number_dpi_records += choice;
        } else if (named(r, "GW")) {
            char digits[16];
            // The dot count goes out as decimal text in place of the second part's bytes: 960 is
            // sent as the three characters 9, 6 and 0, between the first part and the rest of the
            // codes.
            const int nd = std::snprintf(digits, sizeof digits, "%d", image_dots);
            send_codes(r.codes, c1);
            send_codes(reinterpret_cast<const uint8_t *>(digits), nd);
            const int from = c1 + r.code_2_length;
            if (from < len)
                send_codes(r.codes + from, len - from);
        }
    }
    // Without a row header no picture row could be introduced. A failed byte at any point above
    // shows up here, as ps.failed stays set.
    if (!header || ps.failed)
        return -1;
    return 0;
}

void release_printer_codes()
{
    // Freeing null does nothing, so this may be called when only some slots, or none, are filled.
    // Clearing them lets the next job's replace start afresh.
    for (uint8_t **p : {&init_printer, &graphics_data_next_1, &graphics_data_next_2,
                        &graphics_data_done, &color_command}) {
        std::free(*p);
        *p = nullptr;
    }
}

void printer_job_start()
{
    // Must come before the first byte of a job: a failure left from the last job would make p_char
    // refuse everything. The port's answer is not looked at here, as p_char asks for the status
    // before each byte.
    ps.failed = 0;
    bios_printer(1, 0, PRINTERPORT);
}

int printer_failed()
{
    return ps.failed;
}

// Stops at the first byte that fails. A length of 0 sends nothing and succeeds.
int p_string(const uint8_t *s, int length)
{
    for (int k = 0; k < length; k++)
        if (p_char(s[k]) != 0)
            return -1;
    return 0;
}

int p_char(int c)
{
    if (ps.failed)
        return -1;
    // The port answers "not busy" or a failure; a failure stays until the next job.
    for (;;) {
        const int status = bios_printer(2, 0, PRINTERPORT);
        // Failure is tested before "not busy", so a status with both bits set ends the job. The
        // loop has no limit of its own and relies on the port to report one or the other in time.
        if (status & (PRN_TIMEOUT | PRN_IO_ERROR)) {
            ps.failed = 1;
            return -1;
        }
        if (status & PRN_NOT_BUSY)
            break;
    }
    // Sending can fail even after a good status, so its answer is checked too. The mask keeps the
    // value to a single byte.
    if (bios_printer(0, c & 0xFF, PRINTERPORT) & (PRN_TIMEOUT | PRN_IO_ERROR)) {
        ps.failed = 1;
        return -1;
    }
    return 0;
}

int istext(int c)
{
    // Accepts printable ASCII only, 32 to 126, and returns capitals, so 'a' becomes 'A'. Other
    // characters give 0, as in float_key.
    if (c < 32 || c > 126)
        return 0;
    return std::toupper(c);
}
