// bench/grid_draw_bench.cpp — one full redraw of the main screen's chart with symbols,
// display type 37 (640 x 480), every visible square stitched: what a scroll costs.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <vector>

#include "colour/palette.h"
#include "display/grid_draw.h"
#include "gui/scrollbar.h"
#include "gui/window.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_virtual.h"
#include "shell/shared_state.h"

static std::vector<uint8_t> row;

static void main_screen()
{
    reset_shared_state();
    const std::string out = std::filesystem::temp_directory_path() / "pavlom-grid-bench";
    std::filesystem::create_directories(out);
    kit_headless_begin("", out.c_str());
    videomode = 37;
    GXSETDISPLAY(37);
    GXSETMODE(1);
    Max_palette_colors = 255;
    system_bits_per_pixel = bits_per_pixel = 8;
    default_text = 2;
    FONTDEEP = 14;
    MENUBARDEEP = MENULINEDEEP = 19;
    max_x_screen = int16_t(GRMAXX());
    max_y_screen = int16_t(GRMAXY());
    max_width = 640;
    max_height = 480;
    Dash_line_across = Dash_line_up_down = 10;
    memory_to_use[0] = gxCMM;
    for (int i = 0; i < 256; ++i) {
        fi.palette[3 * i] = uint8_t(i);
        fi.palette[3 * i + 1] = uint8_t(255 - i);
        fi.palette[3 * i + 2] = uint8_t(i * 37);
        symbol_table[i].symbol[0] = char(i == 0 ? 0 : i <= 223 ? 32 + i : i - 200);
    }
    Find_darkest_lightest(0);
    GXCREATEVIRTUAL(gxCMM, &all_symbols, 37, max_width, max_height);
    row.assign(size_t(max_width), 0);
    this_row = row.data();
    for (int r = 0; r < max_height; ++r) {
        for (int c = 0; c < max_width; ++c)
            row[size_t(c)] = uint8_t(1 + (r * 7 + c * 3) % 254);
        GXSETVIRTUALSCANLINE(&all_symbols, r, this_row);
    }
    NUM_OF_SYMBOLS = uint32_t(max_width) * uint32_t(max_height);
    Image_width = current_width = max_width;
    Image_height = current_height = max_height;
    TOP = 240;
    BOTTOM = -239;
    RIGHT = 319;
    LEFT = -320;
    end_row = 479;
    end_col = 639;
    InitWindowManager();
    SetRect(&grid_window_rect, 0, 0, max_x_screen - 1, max_y_screen - 1, lightest_color);
    OpenWindow(&grid_window, &grid_window_rect, 0);
    addVertScroll(&grid_window, &up_and_down, max_x_screen - 16, MENUBARDEEP,
                  max_y_screen - MENUBARDEEP - 16, 0, max_height, 0, 1);
    addHorScroll(&grid_window, &left_and_right, 0, max_y_screen - 16, max_x_screen - 16, 0,
                 max_width, 0, 1);
    viewport_top = MENUBARDEEP;
    viewport_right = int16_t(up_and_down.frame.left - 2);
    viewport_bottom = int16_t(left_and_right.frame.top - 2);
    world_ll_x = int16_t(-(((viewport_right - viewport_left) / 2) / 10));
    world_ur_x = int16_t(-world_ll_x);
    world_ur_y = int16_t(((viewport_bottom - viewport_top) / 2) / (FONTDEEP + 2) - 1);
    world_ll_y = int16_t(1 - world_ur_y);
    DOSYMBOLS = 1;
}

static void BM_DrawGridWithSymbols(benchmark::State &state)
{
    main_screen();
    for (auto _ : state) {
        Draw_grid();
        benchmark::ClobberMemory();
    }
    state.counters["squares"] =
        double((world_ur_x - world_ll_x + 1) * (world_ur_y - world_ll_y + 1));
}
BENCHMARK(BM_DrawGridWithSymbols)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
