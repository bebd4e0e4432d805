// tests/support/program_fixture.h — the program's state as start-up leaves it, for the
// fixtures of in-process tests and for benchmarks (it needs no test framework): shared
// state at its start values, the headless kit, a display type with the values start-up
// derives from it, and the chart picture with its row buffer.
//   programtest::begin(script, out_dir);  ASSERT_EQ(programtest::display(37), 0);
//   ASSERT_EQ(programtest::chart_picture(640, 480, &row), 0);  ...  programtest::end();
// or, for the whole main screen, main_screen(640, 480, &row) after display; or, for a
// benchmark or fuzz target, bare_display(out_dir) and bare_screen_values().
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/grid_geometry.h"
#include "core/shared_state.h"
#include "gui/window.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_virtual.h"
#include "shell/program_state.h"
#include "shell/startup.h"

namespace programtest {

// reset_program_state and the headless kit on script, writing its output into out_dir;
// the kit's result (0, or the failure of a bad script line).
inline int begin(const char *script, const char *out_dir)
{
    reset_program_state();
    return kit_headless_begin(script, out_dir);
}

// The headless kit writing into out_dir on display type 37 straight from the kit, with
// none of start-up's derived values: what benchmarks and fuzz targets that draw start
// from. The kit's result (0, or its failure).
inline int bare_display(const char *out_dir)
{
    reset_program_state();
    const int rc = kit_headless_begin("", out_dir);
    GXSETDISPLAY(37);
    GXSETMODE(1);
    gx_draw_reset();
    return rc;
}

// The screen values a bare display leaves to its caller: 640 x 480, a 14-pixel font, the
// lightest colour slot 255, dialogs opening at (50, 60).
inline void bare_screen_values()
{
    max_x_screen = 639;
    max_y_screen = 479;
    FONTDEEP = 14;
    lightest_color = 255;
    left_window_corner = 50;
    top_window_corner = 60;
}

// Display type dtype set as start-up sets it: the mode, pages, colours, text styles,
// file-list length, font height, bar depths and screen size of Set_Video_Stuff; a fresh
// drawing state; bits_per_pixel the system's. 0 or the kit's error.
inline int display(int dtype)
{
    videomode = int16_t(dtype);
    const int rc = Set_Video_Stuff();
    gx_draw_reset();
    bits_per_pixel = system_bits_per_pixel;
    return rc;
}

// The chart picture of width x height blank cells in conventional memory (the only kind
// offered), max_width and max_height its size, this_row over row. 0 or the kit's error.
inline int chart_picture(int width, int height, std::vector<uint8_t> *row)
{
    GXDESTROYVIRTUAL(&all_symbols);
    max_width = int16_t(width);
    max_height = int16_t(height);
    memory_to_use[0] = gxCMM;
    max_memory_options = 0;
    row->assign(size_t(width), 0);
    this_row = row->data();
    return GXCREATEVIRTUAL(gxCMM, &all_symbols, 37, width, height);
}

// What the dialog tests share on the display set: chart memory conventional only,
// dialogs opening at (50, 60), the viewport the whole screen, no pending press.
inline void dialog_values()
{
    memory_to_use[0] = gxCMM;
    max_memory_options = 0;
    viewport_left = 0;
    viewport_top = 0;
    viewport_right = max_x_screen;
    viewport_bottom = max_y_screen;
    left_window_corner = 50;
    top_window_corner = 60;
    fakeMouseDown = {-1, -1};
}

// The main screen as start-up leaves it on the display set: the background the lightest
// slot, dialogs placed, an empty chart picture of width x height (rows cleared) as the
// whole-picture outline, the main window with its bars, and the grid window's viewport
// and world switched on. 0 or the kit's error.
inline int main_screen(int width, int height, std::vector<uint8_t> *row)
{
    lightest_color = Max_palette_colors;
    darkest_color = 0;
    set_window_corners();
    const int rc = chart_picture(width, height, row);
    if (rc != 0)
        return rc;
    for (int r = 0; r < max_height; ++r)
        GXSETVIRTUALSCANLINE(&all_symbols, r, this_row);
    whole_picture_outline();
    GRSETBKCOLOR(lightest_color);
    InitWindowManager();
    open_main_window();
    GRSETVIEWPORT(viewport_left, viewport_top, viewport_right, viewport_bottom);
    GRSETWORLD(1);
    GRSETVIEWWORLD(world_ll_x, world_ll_y, world_ur_x, world_ur_y);
    return 0;
}

// The chart picture of width x height on display type 37 as the feature fixtures start
// it: the program fresh (a chart picture of an earlier test released first), the
// headless kit on an empty script writing into out_dir, the colour slots from darkest 0
// to lightest 255, the dialog values, then the picture. 0 or the kit's error.
inline int chart_screen(const char *out_dir, int width, int height, std::vector<uint8_t> *row)
{
    GXDESTROYVIRTUAL(&all_symbols);
    begin("", out_dir);
    const int rc = display(37);
    if (rc != 0)
        return rc;
    lightest_color = 255;
    darkest_color = 0;
    dialog_values();
    return chart_picture(width, height, row);
}

// Releases the chart picture and closes a file left open.
inline void end()
{
    GXDESTROYVIRTUAL(&all_symbols);
    this_row = nullptr;
    if (in_file) {
        std::fclose(in_file);
        in_file = nullptr;
    }
}

}  // namespace programtest
