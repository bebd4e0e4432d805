// tests/support/grid_screen.h — a headless main screen for the grid tests: display type 37
// (or another), the values start-up sets for it, the chart picture, the main window
// with its two scroll bars, the viewport and the centred grid window.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/grid_geometry.h"
#include "core/records.h"
#include "core/shared_state.h"
#include "core/symbol_table.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_text.h"
#include "kit/gx_virtual.h"
#include "support/program_fixture.h"
#include "support/test_out_dir.h"

struct GRID_SCREEN {
    std::string out_dir;  // the headless output folder of this test
};

// reset_program_state, the headless kit with script, the display dtype and everything
// start-up would set; the palette is the test's (fi.palette), symbols are the built-in ones.
inline void grid_screen_begin(GRID_SCREEN *s, const char *script = "", int dtype = 37);
inline void grid_screen_end(GRID_SCREEN *s);
// A chart of w x h stitches centred in the picture, cells[row * w + col] (row 0 on top).
inline void put_chart(int w, int h, const std::vector<uint8_t> &cells);
// Pixel (x, y) of the visible page, -1 outside.
inline int screen_pixel(int x, int y);
// Pixels of colour c strictly inside square (x, y) of the grid window, lines excluded;
// with left and right, the first and last column holding one (10000 and -1 for none).
inline int square_pixels(int x, int y, int c, int *left = nullptr, int *right = nullptr);
// The lit dots of character c's glyph in the text style default_text.
inline int glyph_dots(char c);
// A floss table file with these records (count written as given).
inline std::string write_floss_table(const std::string &path, int count,
                                     const std::vector<DMC_RECORD> &records);
inline DMC_RECORD floss(uint8_t r, uint8_t g, uint8_t b, int16_t number, const char *name);

// The chart picture's row buffer while a grid screen is up.
inline std::vector<uint8_t> grid_screen_row_buffer;

inline void grid_screen_begin(GRID_SCREEN *s, const char *script, int dtype)
{
    s->out_dir = testout::dir("grid").string();
    programtest::begin(script, s->out_dir.c_str());
    ASSERT_EQ(programtest::display(dtype), 0);
    for (int i = 0; i < 256; ++i) {
        symbol_table[i].symbol[0] = char(builtin_symbol_code(i));
        symbol_table[i].symbol[1] = builtin_symbol_mark(i);
        symbol_table[i].symbol_color = int16_t(i);
        color_table[i].fi_entry = uint8_t(i);
    }
    current_symbol = 1;
    ASSERT_EQ(programtest::main_screen(640, 480, &grid_screen_row_buffer), 0);
}

inline void grid_screen_end(GRID_SCREEN *)
{
    programtest::end();
}

inline void put_chart(int w, int h, const std::vector<uint8_t> &cells)
{
    Image_width = current_width = int16_t(w);
    Image_height = current_height = int16_t(h);
    centred_outline();
    NUM_OF_SYMBOLS = 0;
    for (int r = 0; r < h; ++r) {
        GXGETVIRTUALSCANLINE(&all_symbols, start_row + r, this_row);
        for (int c = 0; c < w; ++c) {
            this_row[start_col + c] = cells[size_t(r * w + c)];
            NUM_OF_SYMBOLS += cells[size_t(r * w + c)] != 0;
        }
        GXSETVIRTUALSCANLINE(&all_symbols, start_row + r, this_row);
    }
}

inline int screen_pixel(int x, int y)
{
    int w = 0, h = 0;
    const uint8_t *page = kit_page(GXGETPAGE(), &w, &h);
    if (!page || x < 0 || y < 0 || x >= w || y >= h)
        return -1;
    return page[size_t(y) * size_t(w) + size_t(x)];
}

inline int square_pixels(int x, int y, int c, int *left, int *right)
{
    int n = 0, first = 10000, last = -1;
    for (int py = GRWORLDLOCALY(y + 1) + viewport_top + 1; py < GRWORLDLOCALY(y) + viewport_top;
         ++py)
        for (int px = GRWORLDLOCALX(x) + viewport_left + 1;
             px < GRWORLDLOCALX(x + 1) + viewport_left; ++px)
            if (screen_pixel(px, py) == c) {
                ++n;
                first = std::min(first, px);
                last = std::max(last, px);
            }
    if (left)
        *left = first;
    if (right)
        *right = last;
    return n;
}

inline int glyph_dots(char c)
{
    const uint8_t *g = gx_glyph(default_text, uint8_t(c));
    int n = 0;
    for (int r = 0; r < gx_font_height(default_text); ++r)
        n += std::popcount(unsigned(g[r]));
    return n;
}

inline DMC_RECORD floss(uint8_t r, uint8_t g, uint8_t b, int16_t number, const char *name)
{
    DMC_RECORD d = {};
    d.RED = r;
    d.GREEN = g;
    d.BLUE = b;
    d.DMC_NUMBER = number;
    std::strncpy(d.DMC_NAME, name, sizeof d.DMC_NAME - 1);
    return d;
}

inline std::string write_floss_table(const std::string &path, int count,
                                     const std::vector<DMC_RECORD> &records)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    const uint8_t head[2] = {uint8_t(count & 0xFF), uint8_t((count >> 8) & 0xFF)};
    std::fwrite(head, 1, 2, f);
    for (const DMC_RECORD &d : records) {
        uint8_t raw[DMC_RECORD_BYTES] = {d.RED, d.GREEN, d.BLUE, uint8_t(d.DMC_NUMBER & 0xFF),
                                         uint8_t((d.DMC_NUMBER >> 8) & 0xFF)};
        std::memcpy(raw + 5, d.DMC_NAME, sizeof d.DMC_NAME);
        std::fwrite(raw, 1, sizeof raw, f);
    }
    std::fclose(f);
    return path;
}
