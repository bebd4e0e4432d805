// print/page_bands.h — the row sources of printing and saving: the chart's rows as
// they will look after the pending rescale (the stitch walk), page bands and key lines.
#pragma once
#include <cstdint>

// The next output row of the print area into save_row; how many times it repeats, or
// -1 when the area's rows are used up. re_init 1 restarts at the area's first row.
int8_t Next_row(int re_init, uint8_t *save_row);
// 0 when encode_gif_stuff holds the next row of the rescaled chart, -1 at the end,
// -2 when the user stopped. re_init 1 restarts at the chart's first row.
int NextEntry(int re_init);
