// bench/grid_draw_bench.cpp — one full redraw of the main screen's chart with symbols,
// display type 37 (640 x 480), every visible square stitched: what a scroll costs.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <vector>

#include "core/grid_geometry.h"
#include "core/palette.h"
#include "core/shared_state.h"
#include "features/display/grid_draw.h"
#include "gui/window.h"
#include "kit/gx_virtual.h"
#include "shell/startup.h"
#include "support/program_fixture.h"

// Builds a fully stitched chart on the main screen and times Draw_grid over it. main_screen fills
// the palette, symbols and cells before it opens the window, and only the redraw itself is inside
// the timed loop. This buffer is handed to chart_picture and holds each row while it is stored.
static std::vector<uint8_t> row;

static void main_screen()
{
    const std::string out = std::filesystem::temp_directory_path() / "pavlom-grid-bench";
    std::filesystem::create_directories(out);
    programtest::begin("", out.c_str());
    programtest::display(37);
    Dash_line_across = Dash_line_up_down = 10;
    for (int i = 0; i < 256; ++i) {
        fi.palette[3 * i] = uint8_t(i);
        fi.palette[3 * i + 1] = uint8_t(255 - i);
        fi.palette[3 * i + 2] = uint8_t(i * 37);
        // Index 0 gets no symbol, 1 to 223 give codes 33 to 255, and 224 to 255 wrap to 24 to 55.
        symbol_table[i].symbol[0] = char(i == 0 ? 0 : i <= 223 ? 32 + i : i - 200);
    }
    Find_darkest_lightest(0);
    programtest::chart_picture(640, 480, &row);
    for (int r = 0; r < max_height; ++r) {
        // Values stay within 1 to 254, so no cell is 0: row 1, column 100 gives 1 + 307 % 254 =
        // 54.
        for (int c = 0; c < max_width; ++c)
            row[size_t(c)] = uint8_t(1 + (r * 7 + c * 3) % 254);
        GXSETVIRTUALSCANLINE(&all_symbols, r, this_row);
    }
    NUM_OF_SYMBOLS = uint32_t(max_width) * uint32_t(max_height);
    whole_picture_outline();
    InitWindowManager();
    open_main_window();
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
