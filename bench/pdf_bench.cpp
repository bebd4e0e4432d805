// bench/pdf_bench.cpp — the PDF of a 300 x 300 chart of 50 colours (patches of colour
// with single stitches scattered through them, as a reduced photograph has), in black
// and white and with symbols on colour; the file's size is reported with each. The goal
// is under 0.5 s and under 2 MB.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

#include "core/shared_state.h"
#include "features/print/pdf_chart.h"
#include "kit/gx_library.h"
#include "support/program_fixture.h"

static PDF_CHART chart;
static std::string out_dos, out_host;

static void make_chart()
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "pavlom-pdf-bench";
    std::filesystem::create_directories(dir);
    programtest::begin("", dir.c_str());
    GXOPENLIB(&pavlom_lib, PAVLOM_RUN_DIR "/pavlom.gxl");
    out_host = (dir / "chart.pdf").string();
    out_dos = "C:" + out_host;
    for (char &c : out_dos)
        if (c == '/')
            c = '\\';
    chart.width = chart.height = 300;
    chart.cells.resize(300 * 300);
    uint32_t seed = 12345;
    for (int y = 0; y < 300; y++)
        for (int x = 0; x < 300; x++) {
            seed = seed * 1103515245u + 12345u;
            const int patch = ((x / 23) * 7 + (y / 17) * 3) % 50;
            const bool stray = (seed >> 16) % 8 == 0;
            chart.cells[size_t(y) * 300 + size_t(x)] =
                uint8_t(1 + (stray ? int((seed >> 8) % 50) : patch));
        }
    for (int v = 0; v < 256; v++) {
        chart.rgb[v][0] = uint8_t(v * 37);
        chart.rgb[v][1] = uint8_t(v * 91);
        chart.rgb[v][2] = uint8_t(v * 53);
        chart.symbol[v] = uint8_t(v == 0 ? 0 : 1 + (v * 5) % 254);
        chart.floss[v] = int16_t(100 + v);
        std::snprintf(chart.floss_name[v], 20, "Floss %d", v);
    }
    pdf_count_key(&chart);
}

static void BM_Pdf300x300(benchmark::State &state)
{
    if (chart.width == 0)
        make_chart();
    const PDF_OPTIONS o = {PDF_PAPER_A4, 2, int(state.range(0))};
    for (auto _ : state)
        if (pdf_write(&chart, &o, out_dos.c_str()) != 0)
            state.SkipWithError("the PDF could not be written");
    state.counters["bytes"] = double(std::filesystem::file_size(out_host));
}
BENCHMARK(BM_Pdf300x300)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
