// features/print/print_layout.cpp — the strips and pages of a print job, worked out from
// the paper, the densities and the chart before a byte is printed. Half an inch of the
// paper each way is kept free.
#include "features/print/print_layout.h"

bool print_across(const PRINT_PAGE &page, PRINT_LAYOUT *l)
{
    *l = {};
    const float page_width = page.page_width - 0.5f;
    // A paper size typed into the dialog must leave room for two squares across.
    const float max_dots = page_width * float(page.horizontal_density);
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
    if (page_height != 0.0f)
        l->max_dots_high = ((int(page_height * float(vertical_density))) / 11 - 1) * 11;
    const int chart_dots_high = l->square_height * 11;
    l->key_strip = page.type != PRINT_KEY_ONLY &&
                   (chart_dots_high > l->max_dots_high ||
                    (chart_dots_high == l->max_dots_high && l->num_pages_wide > 1));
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
    s.end = strip == 1 || end < l.square_width ? end : l.square_width;
    return s;
}
