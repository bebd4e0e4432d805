// bench/row_source_bench.cpp — the row source of printing and saving: every row of a
// 1000 x 1000 chart through Next_row, as it is, with every stitch doubled, and through
// the fine periods of a growth and of a reduction.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/page_bands.h"
#include "core/shared_state.h"
#include "support/program_fixture.h"

static std::vector<uint8_t> row;

static void chart_1000()
{
    const std::string out = std::filesystem::temp_directory_path() / "pavlom-rows-bench";
    std::filesystem::create_directories(out);
    programtest::begin("", out.c_str());
    programtest::display(37);
    programtest::chart_picture(1000, 1000, &row);
    for (int r = 0; r < max_height; ++r) {
        for (int c = 0; c < max_width; ++c)
            row[size_t(c)] = uint8_t(1 + (r * 7 + c * 3) % 254);
        GXSETVIRTUALSCANLINE(&all_symbols, r, this_row);
    }
    start_printing_i = start_printing_j = 0;
    end_printing_i = end_printing_j = 999;
}

static void BM_NextRow(benchmark::State &state)
{
    chart_1000();
    switch (state.range(0)) {
    case 1:  // doubled
        scu = sru = 2;
        break;
    case 2:  // one stitch in three added
        change_size = 0x40 | 0x10;
        change_cols = change_rows = 3;
        break;
    case 3:  // one stitch in three dropped, and one in seven more
        change_size = 0x80 | 0x20;
        change_cols = change_rows = 3;
        change_cols_2 = change_rows_2 = 7;
        break;
    default:
        break;
    }
    std::vector<uint8_t> out(4096);
    for (auto _ : state) {
        int rows = 0;
        for (int init = 1; Next_row(init, out.data(), int(out.size())) >= 0; init = 0)
            ++rows;
        benchmark::DoNotOptimize(rows);
        benchmark::DoNotOptimize(out.data());
    }
    programtest::end();
}
BENCHMARK(BM_NextRow)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
