// One input poll with nothing pending (a key test and a button read), the call that
// long operations make once per pixel or row: headless, and in a real window when one
// can be opened.
#include <benchmark/benchmark.h>

#include "kit/backend.h"
#include "kit/bios.h"
#include "kit/gx_display.h"
#include "kit/gx_mouse.h"

static void BM_PollHeadless(benchmark::State &state)
{
    kit_headless_begin("", "/tmp");
    GRINITMOUSE();
    for (auto _ : state)
        benchmark::DoNotOptimize(bios_key_waiting() + GRGETMOUSEBUTTONS());
}
BENCHMARK(BM_PollHeadless);

static void BM_PollWindow(benchmark::State &state)
{
    char a0[] = "bench_input_poll";
    char *argv[] = {a0, nullptr};
    if (kit_start(1, argv) != 0 || GXSETDISPLAY(37) != 0 || GXSETMODE(1) != 0) {
        state.SkipWithError("no window can be opened here");
        kit_headless_begin("", "/tmp");
        return;
    }
    GRINITMOUSE();
    GRDISPLAYMOUSE(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(bios_key_waiting() + GRGETMOUSEBUTTONS());
    GXSETMODE(0);
    kit_headless_begin("", "/tmp");
}
BENCHMARK(BM_PollWindow);

BENCHMARK_MAIN();
