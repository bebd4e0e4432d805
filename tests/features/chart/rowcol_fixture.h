// tests/features/chart/rowcol_fixture.h — the main screen as start-up leaves it (display type 37,
// the main window with its two bars, the centred grid window, a 640 x 480 chart
// picture, a mouse), a small chart centred in it, and the checks every row and column
// operation must pass: the outline, the picture edges and the sizes agree, the stitch
// count is right and every cell outside the chart is blank.
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/grid_geometry.h"
#include "core/shared_state.h"
#include "gui/window.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_virtual.h"
#include "shell/startup.h"
#include "support/program_fixture.h"
#include "support/test_out_dir.h"

namespace rowcol {

inline std::vector<uint8_t> &row_buffer()
{
    static std::vector<uint8_t> row;
    return row;
}

// The keys and clicks of `script` are what the operations under test read.
inline void begin(const char *script)
{
    const std::string out = testout::dir("rowcol").string();
    ASSERT_EQ(programtest::begin(script, out.c_str()), 0);
    ASSERT_EQ(programtest::display(37), 0);
    Dash_line_across = Dash_line_up_down = 10;
    for (int i = 0; i < 256; ++i) {
        symbol_table[i].symbol[0] = char(i == 0 ? 0 : 32 + (i % 90));
        symbol_table[i].symbol[1] = 0;
        symbol_table[i].symbol_color = int16_t(i);
        color_table[i].fi_entry = uint8_t(i);
    }
    ASSERT_EQ(programtest::main_screen(640, 480, &row_buffer()), 0);
    ASSERT_EQ(GRINITMOUSE(), 0);
    USING_MOUSE = 1;
    SHOWING = 1;
}

inline void end()
{
    programtest::end();
}

// A blank picture, then a chart centred in it as the reader puts it. The cells are the
// rows from the top, one character a cell: '.' no stitch, '1'-'9' and 'A'-'Z' the
// palette indices 1-9 and 10-35.
inline void put_chart(const std::vector<std::string> &rows)
{
    const int h = int(rows.size()), w = int(rows[0].size());
    std::fill(row_buffer().begin(), row_buffer().end(), uint8_t(0));
    for (int r = 0; r < max_height; ++r)
        GXSETVIRTUALSCANLINE(&all_symbols, r, this_row);
    Image_width = current_width = int16_t(w);
    Image_height = current_height = int16_t(h);
    centred_outline();
    NUM_OF_SYMBOLS = 0;
    for (int r = 0; r < h; ++r) {
        GXGETVIRTUALSCANLINE(&all_symbols, start_row + r, this_row);
        for (int c = 0; c < w; ++c) {
            const char ch = rows[size_t(r)][size_t(c)];
            const int v = ch == '.' ? 0 : ch <= '9' ? ch - '0' : ch - 'A' + 10;
            this_row[start_col + c] = uint8_t(v);
            NUM_OF_SYMBOLS += v != 0;
        }
        GXSETVIRTUALSCANLINE(&all_symbols, start_row + r, this_row);
    }
}

inline int cell(int x, int y)
{
    std::vector<uint8_t> row(static_cast<size_t>(max_width));
    GXGETVIRTUALSCANLINE(&all_symbols, max_height / 2 - y, row.data());
    return row[size_t(max_width / 2 + x)];
}

// The chart's cells, rows from TOP down to BOTTOM, in put_chart's characters.
inline std::vector<std::string> chart()
{
    std::vector<std::string> rows;
    for (int y = TOP; y >= BOTTOM; --y) {
        std::string s;
        for (int x = LEFT; x <= RIGHT; ++x) {
            const int v = cell(x, y);
            s += v == 0 ? '.' : v <= 9 ? char('0' + v) : char('A' + v - 10);
        }
        rows.push_back(s);
    }
    return rows;
}

// Empty when the shared state holds together, else what is wrong.
inline std::string broken_invariants()
{
    std::string why;
    if (Image_width != RIGHT - LEFT + 1 || Image_width != end_col - start_col + 1)
        why += "width; ";
    if (Image_height != TOP - BOTTOM + 1 || Image_height != end_row - start_row + 1)
        why += "height; ";
    if (start_col != max_width / 2 + LEFT || start_row != max_height / 2 - TOP)
        why += "picture edges; ";
    if (current_width != Image_width || current_height != Image_height)
        why += "current size; ";
    if (start_col < 0 || end_col >= max_width || start_row < 0 || end_row >= max_height)
        why += "outside the picture; ";
    uint32_t inside = 0;
    int outside = 0;
    std::vector<uint8_t> row(static_cast<size_t>(max_width));
    for (int r = 0; r < max_height; ++r) {
        GXGETVIRTUALSCANLINE(&all_symbols, r, row.data());
        for (int c = 0; c < max_width; ++c) {
            if (row[size_t(c)] == 0)
                continue;
            if (r >= start_row && r <= end_row && c >= start_col && c <= end_col)
                ++inside;
            else
                ++outside;
        }
    }
    if (inside != NUM_OF_SYMBOLS)
        why += "NUM_OF_SYMBOLS " + std::to_string(NUM_OF_SYMBOLS) + " for " +
               std::to_string(inside) + " stitches; ";
    if (outside != 0)
        why += std::to_string(outside) + " stitches outside the chart; ";
    return why;
}

// The pointer into square (x, y) of the grid, as the cursor keys put it.
inline void point_at(int x, int y)
{
    GRSETMOUSEPOS(viewport_left + GRWORLDLOCALX(x) + 5, viewport_top + GRWORLDLOCALY(y) - 5);
}

}  // namespace rowcol
