// features/files/gif_reader.h — reads GIF pictures and chart files into the chart picture (or,
// for the glyph file and motifs, through another row callback). The caller opens the
// file in binary mode and closes it; the reader neither opens nor closes it.
// Load types: 1 GIF as the chart, 2 chart file, 6 chart-file information then 2,
// 7 GIF information then 1, 13 place a motif, 14 a motif's size only, 15 motif as the
// chart, 18 printer glyphs (Load_Prt_table gets every image).
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/records.h"

// 0 success, -1 cancelled, or a message number (5, 25, 26, 27, 28, 46). May change *TYPE:
// 6 becomes 2 and 7 becomes 1 when the user confirms the information dialog.
int8_t unpackgif(FILE *fp, uint8_t *TYPE);
// The row callbacks of load types 1, 2, 15 (Load_Grid) and 13 (Load_and_show). Rows of
// fi.width indices; neither writes outside the chart picture. Result 0.
int Load_Grid(uint8_t *pixels, int line, int RESET_STUFF);
int Load_and_show(uint8_t *pixels, int line, int RESET_STUFF);
// The information dialog of types 6 and 7: 1 OK, 0 Cancel (or no window).
int Show_info(FILEINFO *f);
// Back to the start state (the motif placement counters); for tests.
void gif_reader_reset();
