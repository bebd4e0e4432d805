// Drawing speed of the kit: a 640x480 screen full of 8x14 text (opaque and
// transparent), a full-screen fill, and a grid of thin and dashed lines.
#include <benchmark/benchmark.h>

#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_text.h"

namespace {

// Measures text, fills and lines on a headless 640 x 480 screen. Each benchmark calls
// start_screen, which sets the mode and then resets the drawing and text state, so settings from
// the one before do not carry over; each leaves the mode again at its end.
void start_screen()
{
    kit_headless_begin("", "/tmp");
    GXSETDISPLAY(37);
    GXSETMODE(1);
    gx_draw_reset();
    gx_text_reset();
}

void fill_with_text(benchmark::State &state, int variant)
{
    start_screen();
    GRSETTEXTSTYLE(gxFONT_8X14, variant);
    GRSETCOLOR(4);
    GRSETBKCOLOR(15);
    char line[81];
    // Codes 33 to 112, with no space among them: 80 glyphs 8 pixels wide fill the 640-pixel line
    // exactly.
    for (int i = 0; i < 80; i++)
        line[i] = char(33 + i);
    line[80] = 0;
    // 34 whole rows, 476 pixels; the last 4 scan lines stay empty.
    const int rows = 480 / 14;
    for (auto _ : state) {
        for (int r = 0; r < rows; r++) {
            GRMOVETO(0, r * 14);
            GROUTTEXT(line);
        }
        benchmark::ClobberMemory();
    }
    // kIsRate divides the total number of glyphs by the elapsed time.
    state.counters["glyphs/s"] =
        benchmark::Counter(double(state.iterations()) * rows * 80, benchmark::Counter::kIsRate);
    GXSETMODE(0);
}

void BM_ScreenOfOpaqueText(benchmark::State &state)
{
    fill_with_text(state, gxTEXT_OPAQUE);
}
BENCHMARK(BM_ScreenOfOpaqueText);

void BM_ScreenOfTransparentText(benchmark::State &state)
{
    fill_with_text(state, gxTEXT_TRANSPARENT);
}
BENCHMARK(BM_ScreenOfTransparentText);

void BM_FullScreenFill(benchmark::State &state)
{
    start_screen();
    int colour = 0;
    for (auto _ : state) {
        // The colour changes on each pass and wraps after 255.
        GRSETFILLSTYLE(gxSOLID_FILL, colour++ & 0xFF, gxOPAQUE);
        GRDRAWRECT(0, 0, 639, 479, gxFILL);
        benchmark::ClobberMemory();
    }
    GXSETMODE(0);
}
BENCHMARK(BM_FullScreenFill);

void BM_FullScreenHatch(benchmark::State &state)
{
    start_screen();
    GRSETFILLSTYLE(gxHATCH_FILL, 3, gxTRANSPARENT);
    for (auto _ : state) {
        GRDRAWRECT(0, 0, 639, 479, gxFILL);
        benchmark::ClobberMemory();
    }
    GXSETMODE(0);
}
BENCHMARK(BM_FullScreenHatch);

// A chart grid in world coordinates: a line every 10 by 16 pixels, every tenth dashed.
void BM_WorldGridLines(benchmark::State &state)
{
    start_screen();
    // 623 pixels for 63 columns and 443 for 27 rows give the spacing of about 10 by 16.
    GRSETVIEWPORT(0, 19, 622, 461);
    GRSETVIEWWORLD(-31, -13, 31, 13);
    GRSETWORLD(1);
    GRSETCOLOR(0);
    for (auto _ : state) {
        for (int x = -31; x <= 31; x++) {
            // The remainder is also 0 for negative multiples, so -30, -20 and -10 are dashed like
            // 0 and 10.
            GRSETLINESTYLE(x % 10 == 0 ? 0xF0F0 : 0xFFFF, 1);
            GRDRAWLINE(x, 14, x, -13);
        }
        for (int y = -13; y <= 13; y++) {
            GRSETLINESTYLE(y % 10 == 0 ? 0xF0F0 : 0xFFFF, 1);
            GRDRAWLINE(32, y, -32, y);
        }
        benchmark::ClobberMemory();
    }
    GXSETMODE(0);
}
BENCHMARK(BM_WorldGridLines);

}  // namespace

BENCHMARK_MAIN();
