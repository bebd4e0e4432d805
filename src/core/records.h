// core/records.h — the application's shared records: the picture description that
// the GIF reader and writer fill, one symbol-table entry, one display-slot reference
// and one floss of the floss table.
#pragma once
#include <cstdint>

// The row callback of the reader: one row of fi.width palette indices, its row number
// (0 = top, interlace resolved) and 1 for the first row of an image. Result ignored.
using LOAD_ROW = int (*)(uint8_t *pixels, int line, int RESET_STUFF);

struct FILEINFO {
    int16_t width;  // pixels: first the logical screen's, then each image's
    int16_t depth;
    int16_t bits;        // bits per pixel of the colour table last read
    int16_t flags;       // the image descriptor's flag byte
    int16_t background;  // background colour index
    LOAD_ROW load_here;
    uint8_t palette[768];  // 256 RGB triples, 0-255 each
};

struct symbol_colors {
    int16_t symbol_color;      // display slot the symbol (or square) is drawn in
    char symbol[2];            // the symbol character (0: no symbol) and the mark drawn
                               // over it ('_'), 0 when it has none
    int16_t dmc_symbol_color;  // the matched floss number
    char dmc_color_name[20];   // its name, at most 19 characters
};

struct palette_x_ref {
    uint8_t fi_entry;  // the chart palette index that a display slot shows
};

// One floss of the floss table; on disk 29 bytes little-endian, packed:
// RED, GREEN, BLUE, DMC_NUMBER (2), DMC_NAME (20), num_records_next_RED (2),
// num_records_next_GREEN (2).
enum { DMC_RECORD_BYTES = 29 };
struct DMC_RECORD {
    uint8_t RED, GREEN, BLUE;
    int16_t DMC_NUMBER;
    char DMC_NAME[20];
    int16_t num_records_next_RED;
    int16_t num_records_next_GREEN;
};
