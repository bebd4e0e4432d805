// tests/features/sizing/sizing_fixture.h — a headless 640x480 screen of 256 colours with the
// build's own resource library open, a chart picture of the test's size, a chart placed
// in it from rows of text (one character per cell: '.' is 0, '1'-'9' and 'a'-'z' are
// indices 1-35), an input script per test, and readers for the chart, the picture and
// the screen.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/shared_state.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_library.h"
#include "kit/gx_mouse.h"
#include "kit/gx_text.h"
#include "kit/gx_virtual.h"
#include "shell/program_state.h"
#include "support/chart_text.h"
#include "support/program_fixture.h"
#include "support/test_out_dir.h"

namespace sizingtest {

enum { DARK = 0, LIGHT = 255 };

using charttext::cell_char;
using charttext::cell_value;

// What a `state NAME` line of the script saw: the message box on the screen.
inline int &seen_message()
{
    static int m = -1;
    return m;
}

inline void note_message(FILE *)
{
    seen_message() = shown_message();
}

class Sizing : public ::testing::Test {
  protected:
    void SetUp() override { begin(16, 12); }

    void TearDown() override
    {
        GXDESTROYVIRTUAL(&all_symbols);
        this_row = nullptr;
        GXCLOSELIB(&pavlom_lib);
        std::free(original_edit_field);
        original_edit_field = nullptr;
    }

    // A fresh picture of width x height blank cells and the screen values dialogs use.
    void begin(int width, int height)
    {
        GXDESTROYVIRTUAL(&all_symbols);
        GXCLOSELIB(&pavlom_lib);
        reset_program_state();
        out_dir = testout::dir("sizing");
        ASSERT_EQ(programtest::display(37), 0);
        script("");
        lightest_color = LIGHT;
        darkest_color = DARK;
        programtest::dialog_values();
        Evenweave = 10;
        Strands = 3;
        scale_rows_up = scale_rows_down = scale_cols_up = scale_cols_down = 2;
        for (int v = 0; v < 256; ++v)
            symbol_table[v].symbol_color = int16_t(v == 0 ? 200 : 100 + v);
        ASSERT_EQ(programtest::chart_picture(width, height, &row), 0);
        std::string lib = "C:" + (std::filesystem::path(PAVLOM_RUN_DIR) / "pavlom.gxl").string();
        for (char &c : lib)
            if (c == '/')
                c = '\\';
        ASSERT_EQ(GXOPENLIB(&pavlom_lib, lib.c_str()), 0);
        GRSETFILLSTYLE(gxSOLID_FILL, 7, 0);
        GRDRAWRECT(0, 0, 639, 479, gxFILL);
    }

    // Starts the input script of the test (resets the clock, queues and mouse).
    void script(const std::string &text)
    {
        ASSERT_EQ(kit_headless_begin(text.c_str(), out_dir.c_str()), 0);
        seen_message() = -1;
        kit_set_state_hook(note_message);
        GRINITMOUSE();
        GRDISPLAYMOUSE(1);
    }

    // Places the chart given as rows of cells centred in the picture by the outline
    // rules; sets the outline, the sizes and NUM_OF_SYMBOLS.
    void chart(const std::vector<std::string> &rows)
    {
        Image_height = int16_t(rows.size());
        Image_width = int16_t(rows[0].size());
        centred_outline();
        current_width = Image_width;
        current_height = Image_height;
        charttext::fill_chart(rows);
        start_drawing_col = start_col;
        start_drawing_row = start_row;
    }

    // A blank chart of width x height stitches with one stitch in its first cell.
    void plain_chart(int width, int height)
    {
        std::vector<std::string> rows(size_t(height), std::string(size_t(width), '.'));
        rows[0][0] = '1';
        chart(rows);
    }

    // The chart's cells as text rows.
    static std::vector<std::string> cells() { return charttext::chart_rows(); }

    // The whole picture as text rows.
    static std::vector<std::string> picture() { return charttext::picture_rows(); }

    // Non-zero cells of the picture outside the chart.
    static int outside_stitches() { return charttext::stitches_outside(); }

  public:
    static int pixel_at(int x, int y)
    {
        int w = 0, h = 0;
        const uint8_t *p = kit_page(0, &w, &h);
        if (x < 0 || y < 0 || x >= w || y >= h)
            return -1;
        return p[size_t(y) * size_t(w) + size_t(x)];
    }

  protected:
    std::filesystem::path out_dir;
    std::vector<uint8_t> row;
};

}  // namespace sizingtest
