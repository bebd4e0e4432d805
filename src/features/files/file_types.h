// features/files/file_types.h — the file types, which are also the load and save types:
// what a file is and what opening or saving it does. Show_file_name, unpackgif and
// Save_now take them; current_file_type holds the type the chart was loaded as.
#pragma once
#include <cstdint>

enum : uint8_t {
    TYPE_GIF = 1,             // a GIF picture opened as the chart
    TYPE_CHART = 2,           // a chart file opened as the chart
    TYPE_SAVE_CHART = 3,      // the chart saved as a chart file
    TYPE_SAVE_GIF = 4,        // the chart saved as a GIF picture
    TYPE_FLOSS_TABLE = 5,     // a floss table opened and matched
    TYPE_CHART_INFO = 6,      // a chart file's information first, then TYPE_CHART
    TYPE_GIF_INFO = 7,        // a GIF picture's information first, then TYPE_GIF
    TYPE_PRINTED_CHART = 12,  // the printed chart saved as a picture
    TYPE_PLACE_MOTIF = 13,    // a motif read into the chart at the placing corner
    TYPE_MOTIF_SIZE = 14,     // a motif chosen for placing: its size only
    TYPE_MOTIF = 15,          // a motif opened as the chart, or the chart saved as one
    TYPE_PRINTED_KEY = 17,    // the printed colour key saved as a picture
    TYPE_PRINTER_GLYPHS = 18  // the printer glyph file: every image to Load_Prt_table
};

// Show_file_name's which_way: 1 opens, any other value saves.
enum : uint8_t { WAY_OPEN = 1, WAY_SAVE = 2 };
