// files/gif_reader.h — reads GIF pictures and chart files into the chart picture (or,
// for the glyph file and motifs, through another row callback). The caller opens the
// file in binary mode and closes it; the reader neither opens nor closes it.
// Load types: 1 GIF as the chart, 2 chart file, 6 chart-file information then 2,
// 7 GIF information then 1, 13 and 14 motifs, 15 motif as the picture, 18 printer glyphs.
#pragma once
#include <cstdint>
#include <cstdio>

#include "shell/records.h"

// 0 success, -1 cancelled, or a message number (5, 25, 26, 27, 28, 46). May change *TYPE.
int8_t unpackgif(FILE *fp, uint8_t *TYPE);
int Load_Grid(uint8_t *pixels, int line, int RESET_STUFF);
int Load_and_show(uint8_t *pixels, int line, int RESET_STUFF);
