// print/page_bands.h — the row sources of printing and saving: the chart's rows as
// they will look after the pending rescale (the stitch walk over the print area
// start_printing_i..end_printing_i x start_printing_j..end_printing_j).
#pragma once
#include <cstdint>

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
