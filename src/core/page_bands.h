// core/page_bands.h — the row sources of printing and saving: the chart's rows as
// they will look after the pending rescale (the stitch walk over the print area
// start_printing_i..end_printing_i x start_printing_j..end_printing_j), and the band
// renderer that turns them into dot rows of a printed page: page header, grid lines,
// rows of squares and the colour key. The caller sets up encode_prt_stuff (and its
// beginning), load_this_row, page_info, the four separator bytes, start_this_square,
// end_this_square, max_squares_wide, Square_width and num_symbols_per_line.
#pragma once
#include <cstdint>

// Prepares the next dot row: a pattern per square position in beginning_encode_prt_stuff
// (max_squares_wide of them) and the separator bytes. 1 a row is ready, -3 a colour-key
// row is ready, -1 the strip has no more rows, -2 the user stopped or no chart row came.
// re_init 1 starts a chart strip, 2 the next page of a strip, 3 a strip of only the
// colour key, 0 goes on. PAGE_TOO: every page begins with the header; NO_SYMBOL_TABLE:
// the strip ends after the blank band under the chart.
int Print_chart(int re_init, unsigned char NO_SYMBOL_TABLE, unsigned char PAGE_TOO);
// The dots of the row Print_chart prepared, one value 0 or 1 each: the left border dot,
// then for each of the first K square positions its 10 dots and a separator; N squares
// belong to the strip (the separators beyond them are space3). 1 + 11 K values.
void print_dot_row(uint8_t *dots, int K, int N);

// The next output row of the print area into save_row, at most row_bytes entries
// (current_width when row_bytes is negative): how many times it repeats, or -1 when the
// area's rows are used up. re_init 1 restarts at the area's first row.
int Next_row(int re_init, uint8_t *save_row, int row_bytes = -1);
// 0 when encode_gif_stuff holds the next row of the rescaled chart (at most
// end_encode_gif_stuff - beginning_encode_gif_stuff entries), -1 at the end, -2 when
// the user stopped (Esc, Del or the cancel button). re_init 1 restarts at the chart's
// first row and makes the whole chart the print area.
int NextEntry(int re_init);
// Back to the start state; for tests.
void page_bands_reset();
