// features/files/gif_reader.h — reads GIF pictures and chart files into the chart picture (or,
// for the glyph file and motifs, through another row callback). The caller opens the
// file in binary mode and closes it; the reader neither opens nor closes it.
// The load types are those of features/files/file_types.h: TYPE_GIF, TYPE_CHART and
// TYPE_MOTIF as the chart, TYPE_GIF_INFO and TYPE_CHART_INFO asking first,
// TYPE_PLACE_MOTIF, TYPE_MOTIF_SIZE, TYPE_PRINTER_GLYPHS (Load_Prt_table gets every image).
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/records.h"

// 0 success, -1 cancelled, or a message number (5, 25, 26, 27, 28, 46). May change *TYPE:
// TYPE_CHART_INFO becomes TYPE_CHART and TYPE_GIF_INFO TYPE_GIF when the user confirms
// the information dialog.
int8_t unpackgif(FILE *fp, uint8_t *TYPE);
// The row callbacks of load types 1, 2, 15 (Load_Grid) and 13 (Load_and_show). Rows of
// fi.width indices; neither writes outside the chart picture. Result 0.
int Load_Grid(uint8_t *pixels, int line, int RESET_STUFF);
int Load_and_show(uint8_t *pixels, int line, int RESET_STUFF);
// The information dialog of types 6 and 7: 1 OK, 0 Cancel (or no window).
int Show_info(FILEINFO *f);
// Back to the start state (the motif placement counters); for tests.
void gif_reader_reset();
