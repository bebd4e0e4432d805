// tests/support/chart_text.h — charts placed in the chart picture, centred as a load
// places them, from rows of cell values or of text, and the picture read back as text;
// one character a cell: '.' is 0, '1'-'9' and 'a'-'z' are the values 1-35 ('?' reads
// back a larger value).
//   charttext::place_chart(std::vector<std::string>{"1.", ".2"});
//   EXPECT_EQ(charttext::chart_rows(), (std::vector<std::string>{"1.", ".2"}));
//   EXPECT_EQ(charttext::stitches_outside(), 0);
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/grid_geometry.h"
#include "core/shared_state.h"
#include "kit/gx_virtual.h"

namespace charttext {

inline int cell_value(char c)
{
    if (c == '.')
        return 0;
    if (c >= '1' && c <= '9')
        return c - '0';
    return c - 'a' + 10;
}

inline char cell_char(int v)
{
    if (v == 0)
        return '.';
    if (v <= 9)
        return char('0' + v);
    if (v <= 35)
        return char('a' + v - 10);
    return '?';
}

// The outline of a w x h chart centred in the picture, as a load sets it, with the
// image and current sizes.
inline void outline(int w, int h)
{
    Image_width = current_width = int16_t(w);
    Image_height = current_height = int16_t(h);
    centred_outline();
}

// A chart from rows of cell values, centred as a load places it; NUM_OF_SYMBOLS its
// non-zero cells. The rest of the picture is left as it was.
inline void place_chart(const std::vector<std::vector<uint8_t>> &rows)
{
    outline(int(rows[0].size()), int(rows.size()));
    NUM_OF_SYMBOLS = 0;
    std::vector<uint8_t> buf(static_cast<size_t>(max_width));
    for (size_t y = 0; y < rows.size(); y++) {
        GXGETVIRTUALSCANLINE(&all_symbols, start_row + int(y), buf.data());
        for (size_t x = 0; x < rows[y].size(); x++) {
            buf[size_t(start_col) + x] = rows[y][x];
            NUM_OF_SYMBOLS += rows[y][x] != 0;
        }
        GXSETVIRTUALSCANLINE(&all_symbols, start_row + int(y), buf.data());
    }
}

// The same from rows of cell characters.
inline void place_chart(const std::vector<std::string> &rows)
{
    std::vector<std::vector<uint8_t>> values;
    for (const std::string &s : rows) {
        std::vector<uint8_t> r;
        for (char c : s)
            r.push_back(uint8_t(cell_value(c)));
        values.push_back(r);
    }
    place_chart(values);
}

// Rows of cell characters written into the picture from (start_col, start_row) through
// this_row, which keeps the last of them; NUM_OF_SYMBOLS their stitches.
inline void fill_chart(const std::vector<std::string> &rows)
{
    NUM_OF_SYMBOLS = 0;
    for (size_t y = 0; y < rows.size(); y++) {
        GXGETVIRTUALSCANLINE(&all_symbols, start_row + int(y), this_row);
        for (size_t x = 0; x < rows[y].size(); x++) {
            this_row[size_t(start_col) + x] = uint8_t(cell_value(rows[y][x]));
            NUM_OF_SYMBOLS += rows[y][x] != '.';
        }
        GXSETVIRTUALSCANLINE(&all_symbols, start_row + int(y), this_row);
    }
}

// Columns first_col to last_col of the picture rows first_row to last_row, as text.
inline std::vector<std::string> picture_part(int first_col, int first_row, int last_col,
                                             int last_row)
{
    std::vector<uint8_t> buf(static_cast<size_t>(max_width));
    std::vector<std::string> out;
    for (int y = first_row; y <= last_row; y++) {
        GXGETVIRTUALSCANLINE(&all_symbols, y, buf.data());
        std::string s;
        for (int x = first_col; x <= last_col; x++)
            s += cell_char(buf[size_t(x)]);
        out.push_back(s);
    }
    return out;
}

// The chart's cells (start_col..end_col of start_row..end_row) as text rows.
inline std::vector<std::string> chart_rows()
{
    return picture_part(start_col, start_row, end_col, end_row);
}

// The whole picture as text rows.
inline std::vector<std::string> picture_rows()
{
    return picture_part(0, 0, max_width - 1, max_height - 1);
}

// Non-zero cells of the picture outside the chart's outline.
inline int stitches_outside()
{
    std::vector<uint8_t> buf(static_cast<size_t>(max_width));
    int n = 0;
    for (int y = 0; y < max_height; y++) {
        GXGETVIRTUALSCANLINE(&all_symbols, y, buf.data());
        for (int x = 0; x < max_width; x++)
            if (y < start_row || y > end_row || x < start_col || x > end_col)
                n += buf[size_t(x)] != 0;
    }
    return n;
}

}  // namespace charttext
