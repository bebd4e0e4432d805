// tests/grid/grid_screen.h — a headless main screen for the grid tests: display type 37
// (or another), the values start-up sets for it, the chart picture, the main window
// with its two scroll bars, the viewport and the centred grid window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"

struct GRID_SCREEN {
    std::string out_dir;  // the headless output folder of this test
};

// reset_program_state, the headless kit with script, the display dtype and everything
// start-up would set; the palette is the test's (fi.palette), symbols are the built-in ones.
void grid_screen_begin(GRID_SCREEN *s, const char *script = "", int dtype = 37);
void grid_screen_end(GRID_SCREEN *s);
// The built-in symbol of palette index i: 32 + i with its exceptions, 0xF4, then 1-31.
char builtin_symbol(int i);
// A chart of w x h stitches centred in the picture, cells[row * w + col] (row 0 on top).
void put_chart(int w, int h, const std::vector<uint8_t> &cells);
// Pixel (x, y) of the visible page, -1 outside.
int screen_pixel(int x, int y);
// Pixels of colour c strictly inside square (x, y) of the grid window, lines excluded;
// with left and right, the first and last column holding one (10000 and -1 for none).
int square_pixels(int x, int y, int c, int *left = nullptr, int *right = nullptr);
// The lit dots of character c's glyph in the text style default_text.
int glyph_dots(char c);
// A floss table file with these records (count written as given).
std::string write_floss_table(const std::string &path, int count,
                              const std::vector<DMC_RECORD> &records);
DMC_RECORD floss(uint8_t r, uint8_t g, uint8_t b, int16_t number, const char *name);
