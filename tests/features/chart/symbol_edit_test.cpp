// Placing and erasing one stitch: the cell, NUM_OF_SYMBOLS and what the square shows.
#include <bit>
#include <cstring>
#include <gtest/gtest.h>

#include "core/palette.h"
#include "core/shared_state.h"
#include "features/chart/symbol_edit.h"
#include "features/display/grid_draw.h"
#include "kit/gx_draw.h"
#include "kit/gx_text.h"
#include "kit/gx_virtual.h"
#include "support/grid_screen.h"

class EditSymbols : public ::testing::Test {
  protected:
    GRID_SCREEN screen;
    void SetUp() override
    {
        grid_screen_begin(&screen);
        for (int i = 0; i < 256; ++i) {
            fi.palette[3 * i] = uint8_t(i);
            fi.palette[3 * i + 1] = uint8_t(255 - i);
            fi.palette[3 * i + 2] = 90;
        }
        Find_darkest_lightest(0);
        // 4 x 3 (LEFT -2 ... RIGHT 1, TOP 1 ... BOTTOM -1), two blank cells
        put_chart(4, 3, {5, 0, 7, 8, 9, 10, 0, 12, 13, 14, 15, 16});
        Draw_grid();
    }
    void TearDown() override { grid_screen_end(&screen); }
    static int cell(int x, int y)
    {
        GXGETVIRTUALSCANLINE(&all_symbols, max_height / 2 - y, this_row);
        return this_row[max_width / 2 + x];
    }
};

TEST_F(EditSymbols, CountsStitchesUpAndDown)
{
    current_symbol = 40;
    const struct {
        int x, y, key, cell_after, change;
        const char *why;
    } cases[] = {
        {-1, 1, 13, 40, +1, "a symbol on a blank cell"},
        {-2, 1, 13, 40, 0, "a symbol on a stitched cell"},
        {0, 1, 339, 0, -1, "erasing a stitch"},
        {0, 0, 339, 0, 0, "erasing a blank cell"},
        {0, 0, 13, 40, +1, "the same cell again"},
        {1, -1, 339, 0, -1, "the last corner"},
    };
    for (const auto &c : cases) {
        world_mouse_x = int16_t(c.x);
        world_mouse_y = int16_t(c.y);
        const uint32_t before = NUM_OF_SYMBOLS;
        DOSYMBOLS = 0;
        Edit_symbols(c.key);
        EXPECT_EQ(DOSYMBOLS, 1) << c.why;
        EXPECT_EQ(cell(c.x, c.y), c.cell_after) << c.why;
        EXPECT_EQ(int64_t(NUM_OF_SYMBOLS) - int64_t(before), c.change) << c.why;
    }
}

TEST_F(EditSymbols, OutsideTheChartOnlySwitchesToSymbols)
{
    const uint32_t before = NUM_OF_SYMBOLS;
    for (const auto &p : {std::pair{2, 0}, {-3, 0}, {0, 2}, {0, -2}}) {
        world_mouse_x = int16_t(p.first);
        world_mouse_y = int16_t(p.second);
        DOSYMBOLS = 0;
        Edit_symbols(13);
        EXPECT_EQ(DOSYMBOLS, 1);
        EXPECT_EQ(NUM_OF_SYMBOLS, before);
    }
    EXPECT_EQ(cell(2, 0), 0) << "beyond the right edge nothing is written";
}

TEST_F(EditSymbols, TheSquareShowsWhatWasWritten)
{
    current_symbol = 33;  // 'A'
    world_mouse_x = -1;
    world_mouse_y = 0;
    Edit_symbols(13);
    EXPECT_EQ(square_pixels(-1, 0, symbol_table[33].symbol_color), glyph_dots('A'));
    Edit_symbols(339);  // the old symbol is drawn over in the background colour
    EXPECT_EQ(square_pixels(-1, 0, symbol_table[33].symbol_color), 0);

    BACKGROUND_STITCH = 1;
    symbol_table[0].symbol[0] = BACKGROUND_SYMBOL;
    symbol_table[0].symbol[1] = BACKGROUND_MARK;
    symbol_table[0].symbol_color = lightest_color;
    world_mouse_x = 0;
    Edit_symbols(339);  // the background's apostrophe, dark, with its underscore
    const int n = square_pixels(0, 0, darkest_color);
    EXPECT_GT(n, glyph_dots('\''));
    EXPECT_LE(n, glyph_dots('\'') + glyph_dots('_'));

    BACKGROUND_STITCH = 0;
    current_symbol = 0xDF;  // a look-alike gets the underscore
    world_mouse_x = -2;
    Edit_symbols(13);
    // (its red is too close to the background's red to read: it is drawn dark)
    EXPECT_GT(square_pixels(-2, 0, symbol_ink(symbol_table[0xDF].symbol_color, lightest_color)),
              glyph_dots(symbol_table[0xDF].symbol[0]));
}

// A stitch placed by the editor looks as the grid draws it later: the same symbol and
// the same mark, so two colours that the grid tells apart are told apart while editing.
TEST_F(EditSymbols, ThePlacedStitchLooksAsTheRedrawnGridShowsIt)
{
    for (int v : {94, 223, 62, 222, 224, 255, 33}) {
        // a colour that reads on the background, so that no square is drawn dark
        fi.palette[3 * v] = 0;
        fi.palette[3 * v + 1] = 0;
        fi.palette[3 * v + 2] = 0;
    }
    Find_darkest_lightest(0);
    for (int v : {94, 223, 62, 222, 224, 255, 33}) {
        current_symbol = uint8_t(v);
        world_mouse_x = -1;
        world_mouse_y = 0;
        Edit_symbols(13);
        const int ink = symbol_ink(symbol_table[v].symbol_color, lightest_color);
        const int placed = square_pixels(-1, 0, ink);
        Draw_grid();
        EXPECT_EQ(square_pixels(-1, 0, ink), placed) << v;
        const bool marked = symbol_table[v].symbol[1] != 0;
        EXPECT_EQ(marked, v == 222 || v == 223 || v == 255) << v;
        EXPECT_EQ(placed > glyph_dots(symbol_table[v].symbol[0]), marked) << v;
    }
}
