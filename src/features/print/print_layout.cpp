// features/print/print_layout.cpp — the strips and pages of a print job, worked out from
// the paper, the densities and the chart before a byte is printed. Half an inch of the
// paper each way is kept free.
#include "features/print/print_layout.h"

#include <cstdint>

// Fills the part of the layout that needs no vertical density. A page 8.5 inches wide at 120 dots
// per inch leaves 8.0 * 120 = 960 dots, so 960 / 12 = 80 squares a strip.
bool print_across(const PRINT_PAGE &page, PRINT_LAYOUT *l)
{
    *l = {};
    const float page_width = page.page_width - 0.5f;
    // A paper size typed into the dialog must leave room for two squares across.
    const float max_dots = page_width * float(page.horizontal_density);
    // 24 dots are two squares of 12. The tests are written so that a NaN fails them too, and the
    // upper limit keeps the conversion to int in range.
    if (!(max_dots >= 24.0f && max_dots <= 240000.0f) || !(page.page_height <= 1000.0f))
        return false;
    l->max_dots_wide = int(max_dots);
    l->max_squares_wide = l->max_dots_wide / 12;
    l->square_width = page.square_width;
    l->square_height = page.square_height;
    if (page.type == PRINT_KEY_ONLY) {
        l->square_width = l->max_squares_wide - 1;
        const int per_line = l->max_squares_wide / 35 > 0 ? l->max_squares_wide / 35 : 1;
        l->square_height = page.symbols / per_line;
    }
    l->num_pages_wide = 1;
    if (l->square_width <= l->max_squares_wide) {
        l->squares_this_page = l->square_width;
    } else {
        l->squares_this_page = l->max_squares_wide;
        // Rounds up: 200 squares at 80 a strip give (200 + 79) / 80 = 3 strips.
        l->num_pages_wide = (l->square_width + l->max_squares_wide - 1) / l->max_squares_wide;
    }
    l->num_symbols_per_line = l->squares_this_page / 35 > 0 ? l->squares_this_page / 35 : 1;
    l->bytes_per_line = page.bits_per_dot == 1 ? l->max_dots_wide / 8 + (l->max_dots_wide % 8 != 0)
                                               : l->max_dots_wide;
    return true;
}

void print_down(const PRINT_PAGE &page, int vertical_density, PRINT_LAYOUT *l)
{
    const float page_height = page.page_height - 0.5f;
    l->max_dots_high = 0;
    // Whole squares of 11 dot rows, less one: 11 inches at 72 dots give 756 rows, 68 squares, and
    // 67 * 11 = 737. A page height of 0 comes out negative (-44 at 72), which print_page_fits and
    // strip_pages take as paper without page breaks.
    if (page_height != 0.0f)
        l->max_dots_high = ((int(page_height * float(vertical_density))) / 11 - 1) * 11;
    const int chart_dots_high = l->square_height * 11;
    l->key_strip = page.type != PRINT_KEY_ONLY &&
                   (chart_dots_high > l->max_dots_high ||
                    (chart_dots_high == l->max_dots_high && l->num_pages_wide > 1));
    // print_strip knows the key's strip by this last number. A second print_down on the same
    // layout could count it twice, so print_across has to run before each one.
    if (l->key_strip)
        l->num_pages_wide++;
    l->lines_to_do = chart_dots_high;
    if (l->max_dots_high > 0)
        l->lines_to_do += chart_dots_high / l->max_dots_high;
}

int print_vertical_density(int bit_flags, int printer_density, int pins_per_inch,
                           int horizontal_density)
{
    if (bit_flags & 8)
        return horizontal_density;
    return printer_density < 0 ? pins_per_inch : printer_density;
}

PRINT_STRIP print_strip(const PRINT_PAGE &page, const PRINT_LAYOUT &l, int strip)
{
    PRINT_STRIP s = {};
    s.key = page.type == PRINT_KEY_ONLY || (l.key_strip && strip == l.num_pages_wide);
    s.encode_squares = l.max_squares_wide;
    if (l.key_strip && s.key) {
        s.end = l.squares_this_page;
        s.encode_squares = l.squares_this_page;
        return s;
    }
    s.start = (strip - 1) * l.squares_this_page;
    const int end = s.start + l.squares_this_page;
    // 200 squares at 80 a strip run 0 to 80, 80 to 160 and 160 to 200.
    s.end = strip == 1 || end < l.square_width ? end : l.square_width;
    return s;
}

// At exactly 22 rows the page break comes before strip_pages has counted the row of squares as
// done, so the same row would start again on every page.
bool print_page_fits(const PRINT_LAYOUT &l)
{
    // the header (10 dot rows), the line under it, a grid line and 10 rows of squares
    return l.max_dots_high <= 0 || l.max_dots_high > 22;
}

// Sheets one strip takes: the bands of the renderer (Print_chart, core/page_bands.cpp)
// followed band by band, a page break starting the header again.
static int strip_pages(bool key_only, bool no_key, int rows, int symbols, int symbols_per_line,
                       int max_dots_high)
{
    enum { HEADER, UNDER_HEADER, GRID, SQUARES, BLANK, KEY };
    static const int HIGH[] = {10, 1, 1, 10, 10, 10};
    int band = key_only ? KEY : HEADER, pixel = 0, rows_left = rows, key = 0, done = 0;
    bool eof = key_only || rows <= 0;
    const int step = symbols_per_line > 0 ? symbols_per_line : 1;
    int pages = 1;
    for (int64_t dots = 0; dots < (int64_t(1) << 26); dots++) {
        if (pixel >= HIGH[band]) {
            pixel = 0;
            if (!eof) {
                if (band == SQUARES && --rows_left <= 0)
                    eof = true;
                // While rows remain, a grid line goes before each row of squares. After the last
                // row one closing grid line follows, and from there the eof branches lead to BLANK
                // and KEY.
                band = band == GRID ? SQUARES : band == HEADER ? UNDER_HEADER : GRID;
            } else if (band == GRID) {
                band = BLANK;
            } else if (band == BLANK) {
                band = KEY;
                key = 0;
                if (no_key)
                    break;
            } else if (band == KEY) {
                key += step;
                if (key >= symbols)
                    break;
            } else {
                band = band == HEADER ? UNDER_HEADER : KEY;
            }
        }
        pixel++;
        // A break drops the band in progress but keeps rows_left and key, so the row or key line
        // it cut is counted again in full after the new header. done is at least 1 here, so a
        // max_dots_high of 0 or less never matches.
        if (++done == max_dots_high) {
            pages++;
            done = 0;
            pixel = 0;
            band = HEADER;
        }
    }
    return pages;
}

int print_pages(const PRINT_PAGE &page, const PRINT_LAYOUT &l)
{
    if (!print_page_fits(l))
        return 0;
    int pages = 0;
    for (int strip = 1; strip <= l.num_pages_wide; strip++) {
        const PRINT_STRIP s = print_strip(page, l, strip);
        pages += strip_pages(s.key, l.key_strip, l.square_height, page.symbols,
                             l.num_symbols_per_line, l.max_dots_high);
    }
    return pages;
}
