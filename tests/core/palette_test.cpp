// The display palette: EGA levels, the sort order, slots and symbol colours, the DAC
// and the 16-colour register hand-out.
#include <cstring>
#include <gtest/gtest.h>

#include "core/palette.h"
#include "core/shared_state.h"
#include "kit/gx_draw.h"
#include "kit/screen.h"
#include "support/grid_screen.h"

TEST(EgaLevels, EveryComponentValue)
{
    // Levels by the ranges 0-51, 52-119, 120-187, 188-255.
    for (int c = 0; c < 256; ++c) {
        // The low bit of the level goes to the first mask and the high bit to the second: level 1
        // is 0x20, level 2 is 0x04 and level 3 is 0x24.
        const int level = c <= 51 ? 0 : c <= 119 ? 1 : c <= 187 ? 2 : 3;
        const uint8_t expected = uint8_t((level & 1 ? 0x20 : 0) | (level & 2 ? 0x04 : 0));
        uint8_t code = 0;
        pbits(&code, uint8_t(c), 0x20, 0x04);
        EXPECT_EQ(code, expected) << "component " << c;
    }
    // The first colour has the lowest value of levels 1, 2 and 3, the second the highest of levels
    // 0, 1 and 2, so a limit that is off by one changes a code.
    const uint8_t rgb[6] = {52, 120, 188, 51, 119, 187};
    uint8_t codes[2] = {};
    rgb2ega(codes, rgb, 2);
    EXPECT_EQ(codes[0], 0x20 | 0x02 | 0x09) << "red level 1, green 2, blue 3";
    EXPECT_EQ(codes[1], 0x10 | 0x01) << "red level 0, green 1, blue 2";
}

TEST(SortPalette, RedThenGreenThenBlue)
{
    // The sort reorders the pointers in p. palette_entry carries the index each colour started
    // with, which is how its new position is recognised.
    SORT_PALETTE colours[256];
    SORT_PALETTE *p[256];
    for (int i = 0; i < 256; ++i) {
        colours[i] = {255, 255, 255, uint8_t(i)};
        p[i] = &colours[i];
    }
    colours[10] = {1, 0, 0, 10};
    colours[20] = {0, 255, 255, 20};
    colours[30] = {0, 255, 254, 30};
    colours[40] = {1, 0, 1, 40};
    Sort_palette_colors(p);
    const int order[] = {30, 20, 10, 40};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(p[k]->palette_entry, order[k]) << "position " << k;
    for (int k = 1; k < 256; ++k) {
        const auto key = [](const SORT_PALETTE *c) {
            return (c->RED << 16) | (c->GREEN << 8) | c->BLUE;
        };
        // Equal neighbours are allowed, since 252 of the colours are the same white. The key puts
        // red above green above blue, so (0, 255, 255) comes before (1, 0, 0).
        EXPECT_LE(key(p[k - 1]), key(p[k])) << k;
    }
}

// There is no SetUp because the tests need different display modes; each opens its own screen and
// TearDown closes it. Filling the palette with white first sends every entry a test does not set
// to the end of the sort.
class DisplayPalette : public ::testing::Test {
  protected:
    GRID_SCREEN screen;
    void TearDown() override { grid_screen_end(&screen); }
    static void white_palette() { std::memset(fi.palette, 255, sizeof fi.palette); }
    static void colour(int i, int r, int g, int b)
    {
        fi.palette[3 * i] = uint8_t(r);
        fi.palette[3 * i + 1] = uint8_t(g);
        fi.palette[3 * i + 2] = uint8_t(b);
    }
};

TEST_F(DisplayPalette, SlotsFollowTheSortAndTheDacShowsThem)
{
    grid_screen_begin(&screen);
    white_palette();
    colour(3, 0, 255, 255);
    colour(4, 1, 0, 0);
    colour(7, 0, 10, 0);
    // 0 asks for a full rebuild that gives every symbol the slot of its colour. Index 7 with red 0
    // and green 10 comes first, then index 3 with green 255, then index 4 with red 1.
    Find_darkest_lightest(0);
    const struct {
        int index, slot;
    } cases[] = {{7, 0}, {3, 1}, {4, 2}};
    for (const auto &c : cases) {
        EXPECT_EQ(symbol_table[c.index].symbol_color, c.slot) << "index " << c.index;
        EXPECT_EQ(color_table[c.slot].fi_entry, c.index) << "slot " << c.slot;
    }
    for (int s = 0; s < 256; ++s)
        EXPECT_EQ(symbol_table[color_table[s].fi_entry].symbol_color, s) << "inverse at " << s;
    EXPECT_EQ(kit_screen.dac[1][0], 0);
    // The DAC holds 6-bit values, a quarter of the 8-bit component rounded down: 255 / 4 = 63.
    EXPECT_EQ(kit_screen.dac[1][1], 63);
    EXPECT_EQ(kit_screen.dac[1][2], 63);
    EXPECT_EQ(kit_screen.dac[2][0], 0) << "red 1 / 4";
    EXPECT_EQ(darkest_color, 0);
    EXPECT_EQ(lightest_color, 255);
    EXPECT_EQ(GRGETBKCOLOR(), 255);
}

TEST_F(DisplayPalette, WithoutWhiteTheLastSlotIsTheLargestRed)
{
    grid_screen_begin(&screen);
    // 7 is odd, so the products run through every red value once and there is a single largest: 73
    // x 7 = 511, which is 255 modulo 256. Its green is 255 - 73 = 182, or 45 in the DAC.
    for (int i = 0; i < 256; ++i)
        colour(i, (i * 7) % 256, 255 - i, 9);  // (i * 7) mod 256 is 255 for i = 73
    Find_darkest_lightest(0);
    EXPECT_EQ(color_table[255].fi_entry, 73);
    EXPECT_EQ(kit_screen.dac[255][0], 63);
    EXPECT_EQ(kit_screen.dac[255][1], (255 - 73) / 4);
    EXPECT_EQ(color_table[0].fi_entry, 0) << "red 0 comes first";
}

TEST_F(DisplayPalette, ColoursChosenByTheUserSurviveACheckedRebuild)
{
    grid_screen_begin(&screen);
    for (int i = 0; i < 256; ++i)
        colour(i, i, i, i);
    Find_darkest_lightest(0);
    symbol_table[40].symbol_color = 7;  // the user's choice
    colour(41, 0, 0, 0);                // and a colour edit moves index 41 to the front
    // 1 asks for the checked rebuild. Index 40 no longer has the colour the sort gave it, so it is
    // kept, while index 41 still has its own and moves.
    Find_darkest_lightest(1);
    EXPECT_EQ(symbol_table[40].symbol_color, 7);
    // Black now sorts second: slot 1 takes it from (1, 1, 1) by the first swap.
    EXPECT_EQ(symbol_table[41].symbol_color, 1) << "own colours follow the sort";
    Find_darkest_lightest(0);
    // Every grey from 2 up moves one slot on behind the displaced (1, 1, 1).
    EXPECT_EQ(symbol_table[40].symbol_color, 41) << "an unchecked rebuild resets it";
}

TEST_F(DisplayPalette, SixteenColourRegistersAreHandedOutByCode)
{
    grid_screen_begin(&screen, "", 7);
    ASSERT_EQ(Max_palette_colors, 15);
    bits_per_pixel = 4;
    white_palette();
    colour(0, 0, 0, 0);        // EGA 0x00
    colour(1, 20, 20, 20);     // 0x00 as well
    colour(2, 0, 0, 255);      // 0x09
    colour(3, 0, 0, 250);      // 0x09
    colour(4, 0, 255, 0);      // 0x12
    colour(5, 255, 0, 0);      // 0x24
    Find_darkest_lightest(0);  // 6-15 stay white, 0x3F
    // The palette has five different codes, which take registers 0 to 4 in sorted order. Registers
    // 5 to 14 stay 0, and 15 holds white a second time as the lightest colour.
    const uint8_t registers[16] = {0x00, 0x09, 0x12, 0x24, 0x3F, 0, 0, 0,
                                   0,    0,    0,    0,    0,    0, 0, 0x3F};
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(kit_screen.ega[r], registers[r]) << "register " << r;
    // Entries whose codes are equal share a register, as 0 and 1 do. White symbols use register 4,
    // where their code was first handed out, not 15.
    const int colour_of[16] = {0, 0, 1, 1, 2, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(symbol_table[i].symbol_color, colour_of[i]) << "index " << i;
    EXPECT_EQ(lightest_color, 15);
}

TEST_F(DisplayPalette, SmallChartsOnSixteenColoursKeepTheSortedCodes)
{
    grid_screen_begin(&screen, "", 7);
    // 3 bits make 8 entries, few enough for each to keep its sorted place. Blue 60 is level 1,
    // code 0x08, and sorts before red 200 because its red is 0.
    bits_per_pixel = 3;
    white_palette();
    colour(0, 200, 0, 0);  // 0x24
    colour(1, 0, 0, 60);   // 0x08
    Find_darkest_lightest(0);
    EXPECT_EQ(kit_screen.ega[0], 0x08);
    EXPECT_EQ(kit_screen.ega[1], 0x24);
    EXPECT_EQ(kit_screen.ega[15], 0x3F);
    EXPECT_EQ(symbol_table[1].symbol_color, 0);
    EXPECT_EQ(symbol_table[0].symbol_color, 1);
}

TEST_F(DisplayPalette, OneSlotFollowsAnEdit)
{
    grid_screen_begin(&screen);
    const uint8_t rgb[3] = {40, 80, 123};
    set_one_palette(rgb, 9);
    EXPECT_EQ(kit_screen.dac[9][0], 10);
    EXPECT_EQ(kit_screen.dac[9][1], 20);
    EXPECT_EQ(kit_screen.dac[9][2], 30);
    // The first screen is closed before the 16-colour one opens; TearDown then closes the second.
    grid_screen_end(&screen);
    grid_screen_begin(&screen, "", 7);
    set_one_palette(rgb, 3);
    EXPECT_EQ(kit_screen.ega[3], 0x10 | 0x01) << "red level 0, green 1, blue 2";
}

TEST_F(DisplayPalette, SixteenColoursThatDoNotFitTakeTheNearestRegister)
{
    grid_screen_begin(&screen, "", 7);
    bits_per_pixel = 8;  // a 256-colour picture on a 16-colour display
    white_palette();
    // 16 different EGA colours, none white: the 16th finds register 15 kept for white.
    const int levels[4] = {0, 85, 170, 255};
    for (int i = 0; i < 16; ++i)
        colour(i, levels[i / 4], levels[i % 4], i == 15 ? 170 : 0);
    Find_darkest_lightest(0);
    EXPECT_EQ(kit_screen.ega[15], 0x3F);
    // With more codes than registers, each symbol must still end up on a register the display has.
    for (int i = 0; i < 256; ++i) {
        EXPECT_GE(symbol_table[i].symbol_color, 0) << i;
        EXPECT_LE(symbol_table[i].symbol_color, 15) << i;
    }
    EXPECT_EQ(symbol_table[200].symbol_color, 15) << "white shows in register 15";
    // (255, 255, 170) is nearest to white among the registers handed out
    EXPECT_EQ(symbol_table[15].symbol_color, 15);
}
