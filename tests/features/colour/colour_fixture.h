// tests/features/colour/colour_fixture.h — a chart picture of max_width x max_height cells on a
// headless 640x480 screen of 256 colours, a chart placed in it from rows of text (one
// character per cell: '.' is 0, '1'-'9' and 'a'-'z' are indices 1-35), a tiny floss
// table, and helpers that read the chart back in the same form.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "features/colour/reduce.h"
#include "kit/backend.h"
#include "kit/gx_convert.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_text.h"
#include "kit/gx_virtual.h"
#include "shell/program_state.h"
#include "support/chart_text.h"
#include "support/program_fixture.h"
#include "support/test_out_dir.h"

namespace colourtest {

using charttext::cell_char;
using charttext::cell_value;

class Chart : public ::testing::Test {
  protected:
    void SetUp() override { begin(16, 12); }

    void TearDown() override
    {
        GXDESTROYVIRTUAL(&all_symbols);
        reduce_state.palette = nullptr;
        reduce_state.image_line = nullptr;
        this_row = nullptr;
        rgb_file_here = nullptr;
    }

    // A fresh picture of width x height blank cells and the screen values dialogs use.
    void begin(int width, int height)
    {
        out_dir = testout::dir("colour");
        ASSERT_EQ(programtest::chart_screen(out_dir.c_str(), width, height, &row), 0);
        palette.assign(768, 0xFF);
        line.assign(size_t(width), 0);
        reduce_state.palette = palette.data();
        reduce_state.image_line = line.data();
        write_floss_table();
    }

    // Starts the input script of the test (resets the clock, queues and mouse).
    void script(const std::string &text) { kit_headless_begin(text.c_str(), out_dir.c_str()); }

    // Places the chart given as rows of cells with its top-left cell at (col, row) of the
    // picture, or centred when col is -1; sets the outline and NUM_OF_SYMBOLS.
    void chart(const std::vector<std::string> &rows, int col = -1, int top_row = -1)
    {
        Image_height = int16_t(rows.size());
        Image_width = int16_t(rows[0].size());
        start_col = int16_t(col >= 0 ? col : (max_width - Image_width) / 2);
        start_row = int16_t(top_row >= 0 ? top_row : (max_height - Image_height) / 2);
        end_col = int16_t(start_col + Image_width - 1);
        end_row = int16_t(start_row + Image_height - 1);
        LEFT = int16_t(start_col - max_width / 2);
        RIGHT = int16_t(LEFT + Image_width - 1);
        TOP = int16_t(max_height / 2 - start_row);
        BOTTOM = int16_t(TOP - Image_height + 1);
        current_width = Image_width;
        current_height = Image_height;
        charttext::fill_chart(rows);
    }

    // The chart's cells as text rows.
    static std::vector<std::string> cells() { return charttext::chart_rows(); }

    // The whole picture as text rows.
    static std::vector<std::string> picture() { return charttext::picture_rows(); }

    // Non-zero cells of the picture outside the chart.
    static int outside_stitches() { return charttext::stitches_outside(); }

    static uint32_t chart_stitches()
    {
        uint32_t n = 0;
        for (const std::string &s : cells())
            for (char c : s)
                n += c != '.';
        return n;
    }

    static void colour(int index, int r, int g, int b)
    {
        fi.palette[3 * index] = uint8_t(r);
        fi.palette[3 * index + 1] = uint8_t(g);
        fi.palette[3 * index + 2] = uint8_t(b);
    }

    void entry(int index, int r, int g, int b)
    {
        palette[size_t(3 * index)] = uint8_t(r);
        palette[size_t(3 * index) + 1] = uint8_t(g);
        palette[size_t(3 * index) + 2] = uint8_t(b);
    }

    std::vector<int> entry_of(int index) const
    {
        return {palette[size_t(3 * index)], palette[size_t(3 * index) + 1],
                palette[size_t(3 * index) + 2]};
    }

    // A floss table of two flosses, reachable through its DOS path.
    void write_floss_table()
    {
        const std::filesystem::path file = out_dir / "FLOSS.DMC";
        FILE *f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const uint8_t count[2] = {2, 0};
        std::fwrite(count, 1, 2, f);
        uint8_t rec[29] = {};
        rec[0] = 0, rec[1] = 0, rec[2] = 0, rec[3] = 0x36, rec[4] = 0x01;  // 310 black
        std::memcpy(rec + 5, "Black", 6);
        std::fwrite(rec, 1, 29, f);
        std::memset(rec, 0, sizeof rec);
        rec[0] = 255, rec[1] = 255, rec[2] = 255, rec[3] = 0x01, rec[4] = 0x00;  // 1 white
        std::memcpy(rec + 5, "White", 6);
        std::fwrite(rec, 1, 29, f);
        std::fclose(f);
        floss_path = "C:" + file.string();
        for (char &c : floss_path)
            if (c == '/')
                c = '\\';
        rgb_file_here = floss_path.data();
    }

    std::filesystem::path out_dir;
    std::vector<uint8_t> row, palette, line;
    std::string floss_path;
};

}  // namespace colourtest
