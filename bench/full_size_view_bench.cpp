// bench/full_size_view_bench.cpp — the full-size view of a 640 x 480 chart on display
// type 37: a plain redraw, one with every stitch doubled, one through the fine periods
// of a reduction, and committing a reduction to 400 x 300. Rows and columns are polled
// for Esc as they are walked, so this is also what the poll costs.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <vector>

#include "core/shared_state.h"
#include "features/display/full_size_view.h"
#include "features/sizing/rescale.h"
#include "support/program_fixture.h"

static std::vector<uint8_t> row;

// Every cell stitched, the view at the chart's corner, nothing pending.
static void full_chart()
{
    const std::string out = std::filesystem::temp_directory_path() / "pavlom-size-bench";
    std::filesystem::create_directories(out);
    programtest::begin("", out.c_str());
    programtest::display(37);
    left_window_corner = 50;
    top_window_corner = 60;
    programtest::chart_picture(640, 480, &row);
    for (int r = 0; r < max_height; ++r) {
        for (int c = 0; c < max_width; ++c)
            row[size_t(c)] = uint8_t(1 + (r * 7 + c * 3) % 254);
        GXSETVIRTUALSCANLINE(&all_symbols, r, this_row);
    }
    for (int i = 0; i < 256; ++i)
        symbol_table[i].symbol_color = int16_t(i);
    NUM_OF_SYMBOLS = uint32_t(max_width) * uint32_t(max_height);
    Image_width = current_width = max_width;
    Image_height = current_height = max_height;
    LEFT = -320;
    RIGHT = 319;
    TOP = 240;
    BOTTOM = -239;
    start_col = start_row = 0;
    end_col = 639;
    end_row = 479;
    start_drawing_col = start_drawing_row = 0;
}

static void target(int height, int width)
{
    stitch_dimensions[0] = int16_t(height);
    stitch_dimensions[1] = int16_t(width);
    Size_calculations();
}

static void BM_ShowNewSize(benchmark::State &state)
{
    full_chart();
    if (state.range(0) == 1) {
        scu = sru = 2;
        target(960, 1280);
    } else if (state.range(0) == 2) {
        target(300, 400);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Show_new_size());
        benchmark::ClobberMemory();
    }
    programtest::end();
}
BENCHMARK(BM_ShowNewSize)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

static void BM_SaveNewSize(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        full_chart();
        target(300, 400);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Save_new_size(current_height, current_width));
        state.PauseTiming();
        programtest::end();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveNewSize)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
