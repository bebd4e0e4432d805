// tests/grid/grid_screen.cpp — the headless main screen of the grid tests.
#include "grid_screen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

#include "gui/scrollbar.h"
#include "gui/window.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_virtual.h"
#include "shell/shared_state.h"

// Maps a slot to its character: 0 gives the terminator and so an empty string, 1 to 223 give codes
// 33 to 255, and 225 to 255 give codes 1 to 31. Codes 127 and 255 are replaced, so slot 95 gives
// 96 and slot 223 gives 126.
char builtin_symbol(int i)
{
    if (i == 0)
        return 0;
    if (i <= 223) {
        const int code = 32 + i;
        return char(code == 127 ? 96 : code == 255 ? 126 : code);
    }
    if (i == 224)
        return char(0xF4);
    return char(i - 224);
}

// Owns the memory this_row points to; it is static so that the row outlives grid_screen_begin.
static std::vector<uint8_t> row_buffer;

// Builds the state in dependency order: shared state is reset first, the display is set before its
// limits are read, and the scroll bars exist before the viewport is measured from them. It returns
// void because gtest's ASSERT macros need that.
void grid_screen_begin(GRID_SCREEN *s, const char *script, int dtype)
{
    reset_shared_state();
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Names of parameterized tests contain slashes, which would otherwise split the name into
    // nested directories.
    for (char &c : name)
        if (c == '/')
            c = '_';
    s->out_dir = std::string(PAVLOM_BINARY_DIR) + "/test-out/grid/" + name;
    std::filesystem::create_directories(s->out_dir);
    kit_headless_begin(script, s->out_dir.c_str());
    videomode = int16_t(dtype);
    ASSERT_EQ(GXSETDISPLAY(dtype), 0);
    ASSERT_EQ(GXSETMODE(1), 0);
    struct {
        int type, pages, colours, text, files, font, bits;
    } const table[] = {{2, 1, 15, 3, 4, 8, 4},     {5, 1, 15, 3, 14, 8, 4},
                       {7, 0, 15, 2, 8, 14, 4},    {37, 0, 255, 2, 14, 14, 8},
                       {36, 0, 255, 6, 14, 16, 8}, {39, 0, 255, 6, 14, 16, 8},
                       {40, 0, 255, 6, 14, 16, 8}};
    // A display type that is not in the table keeps the values left by the reset.
    for (const auto &t : table)
        if (t.type == dtype) {
            MAX_ACTIVE_PAGE = uint8_t(t.pages);
            Max_palette_colors = uint8_t(t.colours);
            default_text = int16_t(t.text);
            max_files = int16_t(t.files);
            FONTDEEP = int16_t(t.font);
            system_bits_per_pixel = uint8_t(t.bits);
        }
    bits_per_pixel = system_bits_per_pixel;
    MENUBARDEEP = MENULINEDEEP = int16_t(FONTDEEP + 5);
    max_x_screen = int16_t(GRMAXX());
    max_y_screen = int16_t(GRMAXY());
    max_width = 640;
    max_height = 480;
    Dash_line_across = Dash_line_up_down = 10;
    memory_to_use[0] = gxCMM;
    max_memory_options = 0;
    lightest_color = Max_palette_colors;
    darkest_color = 0;
    // On a low screen the centred corner would be negative: a last row of 199 gives 99 - 150 =
    // -51, so the window starts just below the menu bar instead.
    top_window_corner = int16_t(max_y_screen / 2 - 150);
    if (top_window_corner < 0)
        top_window_corner = MENUBARDEEP;
    left_window_corner = int16_t(max_x_screen / 2 - 150);
    for (int i = 0; i < 256; ++i) {
        symbol_table[i].symbol[0] = builtin_symbol(i);
        symbol_table[i].symbol[1] = 0;
        symbol_table[i].symbol_color = int16_t(i);
        color_table[i].fi_entry = uint8_t(i);
    }
    current_symbol = 1;
    ASSERT_EQ(GXCREATEVIRTUAL(gxCMM, &all_symbols, 37, max_width, max_height), 0);
    // One full bitmap row of zeros, written to each row below so that the chart starts empty.
    row_buffer.assign(size_t(max_width), 0);
    this_row = row_buffer.data();
    for (int r = 0; r < max_height; ++r)
        GXSETVIRTUALSCANLINE(&all_symbols, r, this_row);
    Image_height = current_height = max_height;
    Image_width = current_width = max_width;
    // World y grows upwards from the bitmap's middle, so a bitmap row is max_height / 2 - y: TOP
    // 240 is row 0 and BOTTOM -239 is row 479. Columns are max_width / 2 + x, from LEFT -320 to
    // RIGHT 319.
    TOP = int16_t(max_height / 2);
    BOTTOM = int16_t(-(max_height / 2 - 1));
    RIGHT = int16_t(max_width / 2 - 1);
    LEFT = int16_t(-(max_width / 2));
    start_col = start_row = 0;
    end_row = int16_t(max_height - 1);
    end_col = int16_t(max_width - 1);
    GRSETBKCOLOR(lightest_color);

    InitWindowManager();
    SetRect(&grid_window_rect, 0, 0, max_x_screen - 1, max_y_screen - 1, lightest_color);
    OpenWindow(&grid_window, &grid_window_rect, 0);
    addVertScroll(&grid_window, &up_and_down, max_x_screen - 16, MENUBARDEEP,
                  max_y_screen - MENUBARDEEP - 16, 0, max_height, 0, 1);
    addHorScroll(&grid_window, &left_and_right, 0, max_y_screen - 16, max_x_screen - 16, 0,
                 max_width, 0, 1);
    viewport_left = 0;
    viewport_top = MENUBARDEEP;
    viewport_right = int16_t(up_and_down.frame.left - 2);
    viewport_bottom = int16_t(left_and_right.frame.top - 2);
    // A cell is 10 pixels wide and FONTDEEP + 2 high. A viewport 620 wide shows columns -31 to 31;
    // one 420 high with a 14-row font gives 210 / 16 - 1 = 12, so rows 12 down to -11.
    world_ll_x = int16_t(-(((viewport_right - viewport_left) / 2) / 10));
    world_ur_x = int16_t(-world_ll_x);
    world_ur_y = int16_t(((viewport_bottom - viewport_top) / 2) / (FONTDEEP + 2) - 1);
    world_ll_y = int16_t(1 - world_ur_y);
    // These ranges come from the full-size empty chart; put_chart does not adjust them.
    up_and_down.min = start_row + 20;
    up_and_down.max = end_row + 10;
    left_and_right.min = start_col - 10;
    left_and_right.max = end_col - 20;
    GRSETVIEWPORT(viewport_left, viewport_top, viewport_right, viewport_bottom);
    GRSETWORLD(1);
    GRSETVIEWWORLD(world_ll_x, world_ll_y, world_ur_x, world_ur_y);
}

// Clears this_row, which grid_screen_begin sets anew, and closes a file the test left open, so
// that neither carries over into the next test.
void grid_screen_end(GRID_SCREEN *)
{
    GXDESTROYVIRTUAL(&all_symbols);
    this_row = nullptr;
    if (in_file) {
        fclose(in_file);
        in_file = nullptr;
    }
}

// Centres a chart in the bitmap; grid_screen_begin must have run, and cells holds w * h values row
// by row. A 10 x 4 chart gets TOP 2, BOTTOM -1, LEFT -5 and RIGHT 4, which are bitmap rows 238 to
// 241 and columns 315 to 324.
void put_chart(int w, int h, const std::vector<uint8_t> &cells)
{
    Image_width = current_width = int16_t(w);
    Image_height = current_height = int16_t(h);
    TOP = int16_t(h / 2);
    BOTTOM = int16_t(TOP - h + 1);
    RIGHT = int16_t(w / 2 - 1);
    LEFT = int16_t(RIGHT - w + 1);
    start_row = int16_t(max_height / 2 - TOP);
    start_col = int16_t(max_width / 2 + LEFT);
    end_row = int16_t(max_height / 2 - BOTTOM);
    end_col = int16_t(max_width / 2 + RIGHT);
    NUM_OF_SYMBOLS = 0;
    for (int r = 0; r < h; ++r) {
        // The row is read before it is changed, so cells beside the chart keep their values; an
        // earlier, larger chart is not erased.
        GXGETVIRTUALSCANLINE(&all_symbols, start_row + r, this_row);
        for (int c = 0; c < w; ++c) {
            this_row[start_col + c] = cells[size_t(r * w + c)];
            NUM_OF_SYMBOLS += cells[size_t(r * w + c)] != 0;
        }
        GXSETVIRTUALSCANLINE(&all_symbols, start_row + r, this_row);
    }
}

// Returns the byte stored for the pixel on the current page, or -1 when there is no page or the
// point lies outside it.
int screen_pixel(int x, int y)
{
    int w = 0, h = 0;
    const uint8_t *page = kit_page(GXGETPAGE(), &w, &h);
    if (!page || x < 0 || y < 0 || x >= w || y >= h)
        return -1;
    return page[size_t(y) * size_t(w) + size_t(x)];
}

DMC_RECORD floss(uint8_t r, uint8_t g, uint8_t b, int16_t number, const char *name)
{
    DMC_RECORD d = {};
    d.RED = r;
    d.GREEN = g;
    d.BLUE = b;
    d.DMC_NUMBER = number;
    // The record starts zeroed and the last byte is never written, so a name that is too long is
    // cut but still terminated.
    std::strncpy(d.DMC_NAME, name, sizeof d.DMC_NAME - 1);
    return d;
}

std::string write_floss_table(const std::string &path, int count,
                              const std::vector<DMC_RECORD> &records)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    // The count is stored low byte first and taken from the parameter, not from records.size(), so
    // a header may disagree with the records that follow.
    const uint8_t head[2] = {uint8_t(count & 0xFF), uint8_t((count >> 8) & 0xFF)};
    std::fwrite(head, 1, 2, f);
    for (const DMC_RECORD &d : records) {
        // Written byte by byte, so neither struct padding nor the machine's byte order reaches the
        // file: number 310 becomes 0x36, 0x01, and the name starts at byte 5.
        uint8_t raw[DMC_RECORD_BYTES] = {d.RED, d.GREEN, d.BLUE, uint8_t(d.DMC_NUMBER & 0xFF),
                                         uint8_t((d.DMC_NUMBER >> 8) & 0xFF)};
        std::memcpy(raw + 5, d.DMC_NAME, sizeof d.DMC_NAME);
        std::fwrite(raw, 1, sizeof raw, f);
    }
    std::fclose(f);
    return path;
}
