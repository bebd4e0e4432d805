// bench/undo_bench.cpp — what the undo history costs. One stitch recorded as a step (the
// row before and after) on a 640x480 chart, and a whole-chart change (a remap of every
// stitch to a 32-colour palette) with and without its step; the ratio of the step's own
// cost to the change's is printed at the end.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "best_of_runs.h"
#include "core/shared_state.h"
#include "core/undo.h"
#include "features/colour/reduce.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_virtual.h"
#include "shell/program_state.h"
#include "support/program_fixture.h"

namespace {

enum { W = 640, H = 480 };
// Shared state keeps bare pointers into these: this_row into row, reduce_state into line and
// palette. They are never resized, so the pointers stay good between benchmarks.
std::vector<uint8_t> row(W), line(W), palette(768), cells(size_t(W) * H);

void set_up_chart()
{
    // Each benchmark run calls this again, so the chart of the run before is released first.
    GXDESTROYVIRTUAL(&all_symbols);
    max_width = W;
    max_height = H;
    GXCREATEVIRTUAL(0, &all_symbols, 37, W, H);
    this_row = row.data();
    Image_width = W, Image_height = H;
    // The ends are inclusive: the last column is 639 and the last row 479.
    start_col = 0, end_col = W - 1, start_row = 0, end_row = H - 1;
    bits_per_pixel = 8;
    // A fixed seed gives the same chart on every run, so timings compare. The top byte modulo 255,
    // plus 1, lies in 1 to 255, so no cell is blank (0).
    uint32_t seed = 7;
    for (uint8_t &c : cells) {
        seed = seed * 1664525u + 1013904223u;
        c = uint8_t(1 + (seed >> 24) % 255);
    }
    // Red equals the index, so no two entries are the same colour; blue wraps, entry 37 getting
    // 259 - 256 = 3.
    for (int i = 0; i < 256; i++) {
        fi.palette[3 * i] = uint8_t(i);
        fi.palette[3 * i + 1] = uint8_t(255 - i);
        fi.palette[3 * i + 2] = uint8_t(i * 7);
    }
}

void load_cells()
{
    for (int y = 0; y < H; y++)
        GXSETVIRTUALSCANLINE(&all_symbols, y, &cells[size_t(y) * W]);
}

void one_stitch(benchmark::State &state)
{
    set_up_chart();
    load_cells();
    undo_reset();
    int k = 0;
    for (auto _ : state) {
        // Steps go along a row, then down: k = 640 is column 0 of row 1, and after the last cell
        // they start again at the top.
        const int x = k % W, y = (k / W) % H;
        // Has to come before the row is written, while the chart still holds the old stitch.
        undo_before_stitch(x, y);
        GXGETVIRTUALSCANLINE(&all_symbols, y, this_row);
        this_row[x] = uint8_t(1 + k % 200);
        GXSETVIRTUALSCANLINE(&all_symbols, y, this_row);
        undo_after();
        // Emptying the history every 1000 steps, off the clock, keeps it from growing with the
        // iteration count.
        if (++k % 1000 == 0) {
            state.PauseTiming();
            undo_reset();
            state.ResumeTiming();
        }
    }
}

void remap(benchmark::State &state)
{
    const bool recorded = state.range(0) != 0;
    set_up_chart();
    for (auto _ : state) {
        // The remap overwrites the chart, so each iteration starts from the same cells and an
        // empty history, restored off the clock.
        state.PauseTiming();
        load_cells();
        undo_reset();
        reset_reduce_state();
        for (int i = 0; i < 768; i++)
            palette[size_t(i)] = uint8_t(i * 37 % 256);
        reduce_state.palette = palette.data();
        reduce_state.image_line = line.data();
        // 5 bits stand for 1 << 5 = 32 colours, the first 96 bytes of palette.
        reduce_state.ditherbits = 5;
        state.ResumeTiming();
        if (recorded)
            undo_before("remap");
        Remap_only();
        if (recorded)
            undo_after();
    }
}

BENCHMARK(one_stitch)->Unit(benchmark::kMicrosecond);
// Arguments 0 and 1 yield the names remap/0 and remap/1 that main looks up.
BENCHMARK(remap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Apply(best_of_three);

}  // namespace

int main(int argc, char **argv)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pavlom-undo-bench";
    std::filesystem::create_directories(dir);
    programtest::bare_display(dir.c_str());
    memory_to_use[0] = 0;
    max_memory_options = 0;
    benchmark::Initialize(&argc, argv);
    Keeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    const double plain = keeper.ms["remap/0"], recorded = keeper.ms["remap/1"];
    std::printf("\nOne stitch as a step: %.1f us (goal well under 1000 us)\n",
                keeper.ms["one_stitch/"]);
    // The ratio divides by plain; 10 ms plain and 14 ms recorded would print 0.40.
    if (plain > 0)
        std::printf("Whole-chart remap %.2f ms, with its step %.2f ms: the step costs %.2f of the "
                    "change (goal below 1)\n",
                    plain, recorded, (recorded - plain) / plain);
    benchmark::Shutdown();
    GXDESTROYVIRTUAL(&all_symbols);
    return 0;
}
