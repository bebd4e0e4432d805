// fuzz/gif_fuzz.cpp — the GIF and chart-file reader over every load type. The first
// byte picks the load type (and whether the information dialog is confirmed); the rest
// is the file. Runs on the headless backend, so no window opens.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/shared_state.h"
#include "features/files/gif_reader.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_virtual.h"
#include "shell/program_state.h"
#include "support/program_fixture.h"

namespace {

const uint8_t load_types[8] = {1, 2, 6, 7, 13, 14, 15, 18};
std::vector<uint8_t> row;
int16_t motif_col, motif_row;

void chart_outline()
{
    Image_width = current_width = 200;
    Image_height = current_height = 120;
    TOP = 60, BOTTOM = -59, RIGHT = 99, LEFT = -100;
    start_col = int16_t(max_width / 2 + LEFT);
    end_col = int16_t(max_width / 2 + RIGHT);
    start_row = int16_t(max_height / 2 - TOP);
    end_row = int16_t(max_height / 2 - BOTTOM);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    programtest::bare_display("/tmp");
    programtest::bare_screen_values();
    viewport_top = 19;
    viewport_right = 620;
    viewport_bottom = 460;
    fakeMouseDown = {-1, -1};
    max_width = 640;
    max_height = 480;
    GXCREATEVIRTUAL(0, &all_symbols, 37, max_width, max_height);
    row.assign(size_t(max_width), 0);
    this_row = row.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    uint8_t type = load_types[data[0] & 7];
    // Types 6 and 7 ask first: bit 3 answers OK or Cancel. No other key is queued, as
    // clearing the chart takes Esc as the end of the program.
    const bool asks = type == 6 || type == 7;
    kit_headless_begin(!asks ? "" : (data[0] & 8) ? "key Enter\n" : "key Esc\n", "/tmp");
    chart_outline();
    motif_col = int16_t(start_col + (data[0] >> 4));
    motif_row = start_row;
    if (type == 13) {
        start_loading_grid_col = &motif_col;
        start_loading_grid_row = &motif_row;
        corners[0][1] = 100, corners[0][2] = 10, corners[0][3] = 300;
        library_box_width_up = uint8_t(1 + (data[0] >> 6));
        library_box_height_up = uint8_t(1 + ((data[0] >> 4) & 3));
        library_box_width_down = library_box_height_down = 1;
    }
    image_number = 0;
    std::vector<uint8_t> bytes(data + 1, data + size);
    FILE *f = bytes.empty() ? fopen("/dev/null", "rb") : fmemopen(bytes.data(), bytes.size(), "rb");
    if (!f)
        return 0;
    volatile int8_t rc = unpackgif(f, &type);
    (void)rc;
    fclose(f);
    volatile uint32_t stitches = NUM_OF_SYMBOLS;
    (void)stitches;
    return 0;
}
