// tests/features/colour/reduce_test.cpp — whole reductions through the dialog, driven by keys on
// the headless screen: the choice of way and colour count, the new palette and
// stitches, the stitch count, the blank cells around the chart, cancel and abort.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "colour_fixture.h"
#include "features/colour/reduce.h"
#include "kit/gx_library.h"

using colourtest::Chart;
using Rows = std::vector<std::string>;

namespace {

std::vector<uint8_t> screen_seen;

// A `state` line of the script keeps the screen as it is at that moment.
void keep_screen(FILE *)
{
    int w = 0, h = 0;
    const uint8_t *p = kit_page(0, &w, &h);
    screen_seen.assign(p, p + size_t(w) * size_t(h));
}

class Reduce : public Chart {
  protected:
    void run(const std::string &keys)
    {
        script(keys);
        Reduce_symbols();
    }

    static std::vector<int> chart_colour(int index)
    {
        return {fi.palette[3 * index], fi.palette[3 * index + 1], fi.palette[3 * index + 2]};
    }

    // Red, blue, green and a red of the same 12-bit cell as the first.
    void four_colours()
    {
        colour(1, 255, 0, 0);
        colour(2, 0, 0, 255);
        colour(3, 0, 255, 0);
        colour(4, 250, 10, 10);
        bits_per_pixel = 3;
        chart({"123", "412"});
    }
};

TEST_F(Reduce, RemapToEightColoursWorkedByHand)
{
    four_colours();
    const std::vector<int> fabric = chart_colour(0);
    run("key 1\nkey Enter\n");
    EXPECT_EQ(reduce_state.dithertype, DITHER_REMAP);
    EXPECT_EQ(reduce_state.ditherbits, 3);
    EXPECT_EQ(bits_per_pixel, 3);
    // Entry 0 keeps the fabric colour; then the blue cell, the red cell (the mean of its
    // three stitches), the green cell (see the quantizer's tests), then white.
    EXPECT_EQ(chart_colour(0), fabric);
    EXPECT_EQ(chart_colour(1), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(chart_colour(2), (std::vector<int>{253, 3, 3}));
    EXPECT_EQ(chart_colour(3), (std::vector<int>{0, 255, 0}));
    for (int i = 4; i < 256; i++)
        EXPECT_EQ(chart_colour(i), (std::vector<int>{255, 255, 255})) << "entry " << i;
    // Every stitch is still a stitch.
    EXPECT_EQ(cells(), (Rows{"213", "221"}));
    EXPECT_EQ(NUM_OF_SYMBOLS, 6u);
    EXPECT_EQ(REDRAW, 1);
}

TEST_F(Reduce, TheDialogShowsItsChoicesBelowTheMenuBar)
{
    std::string lib = std::string("C:") + PAVLOM_RUN_DIR + "/pavlom.gxl";
    for (char &c : lib)
        if (c == '/')
            c = '\\';
    ASSERT_EQ(GXOPENLIB(&pavlom_lib, lib.c_str()), 0);
    four_colours();
    GXSETPALETTERGB(0, 0, 0, 0);
    GXSETPALETTERGB(255, 63, 63, 63);
    GXSETPALETTERGB(7, 20, 30, 40);
    GRSETFILLSTYLE(gxSOLID_FILL, 7, 0);
    GRDRAWRECT(0, 0, 639, 479, gxFILL);
    kit_set_state_hook(keep_screen);
    run("shot reduce-dialog\nstate reduce-dialog\nkey Esc\n");
    kit_set_state_hook(nullptr);
    GXCLOSELIB(&pavlom_lib);
    ASSERT_TRUE(std::filesystem::exists(out_dir / "reduce-dialog.png"));
    // Boxes are 21 pixels apart from y 25 (menu bar 19, window top 20, first box +5);
    // the ways at x 8, the counts at the Stucki box's right edge (18) + 250. A ticked
    // box has dark pixels inside its frame.
    const struct {
        int left, top;
        bool ticked;
        const char *why;
    } boxes[] = {{7, 24, false, "Floyd-Steinberg"},
                 {7, 24 + 3 * 21, true, "remap only"},
                 {7, 24 + 6 * 21, false, "clustered dot"},
                 {267, 24, false, "8 colours"},
                 {267, 24 + 4 * 21, true, "128 colours"}};
    for (const auto &b : boxes) {
        int dark = 0;
        for (int y = b.top + 1; y < b.top + 17; y++)
            for (int x = b.left + 1; x < b.left + 11; x++)
                dark += screen_seen[size_t(y) * 640 + size_t(x)] == 0;
        EXPECT_EQ(dark > 4, b.ticked) << b.why << ": " << dark << " dark pixels";
    }
    EXPECT_EQ(REDRAW, 1);
}

TEST_F(Reduce, CancelLeavesEverythingButStillRedraws)
{
    four_colours();
    uint8_t before[768];
    std::memcpy(before, fi.palette, 768);
    run("key F\nkey Esc\n");
    EXPECT_EQ(cells(), (Rows{"123", "412"}));
    EXPECT_EQ(std::memcmp(before, fi.palette, 768), 0);
    EXPECT_EQ(NUM_OF_SYMBOLS, 6u);
    EXPECT_EQ(bits_per_pixel, 3);
    EXPECT_EQ(REDRAW, 1);
}

TEST_F(Reduce, EachGroupKeepsExactlyOneChoice)
{
    const struct {
        const char *keys;
        uint16_t type, bits;
    } cases[] = {
        {"key Enter\n", DITHER_REMAP, 7},                        // the defaults
        {"key M\nkey F\nkey Enter\n", DITHER_FLOYD, 7},          // a way clears the matrix
        {"key S\nkey C\nkey Enter\n", DITHER_ORDERED, 7},        // a matrix clears the way
        {"key B\nkey 2\nkey 4\nkey Enter\n", DITHER_BURKES, 6},  // the last count wins
        {"key S\nkey 3\nkey Enter\n", DITHER_STUCKI, 5},
        {"key D\nkey 2\nkey Enter\n", DITHER_ORDERED, 4},
    };
    for (const auto &c : cases) {
        four_colours();
        run(c.keys);
        EXPECT_EQ(reduce_state.dithertype, c.type) << c.keys;
        EXPECT_EQ(reduce_state.ditherbits, c.bits) << c.keys;
        EXPECT_EQ(bits_per_pixel, c.bits) << c.keys;
        EXPECT_EQ(NUM_OF_SYMBOLS, chart_stitches()) << c.keys;
    }
}

TEST_F(Reduce, OrderedDitherLeavesTheCellsAroundTheChartBlank)
{
    // Blank cells read as index 0, a red that the new palette holds: converted as they
    // are, they would all become stitches.
    for (const char *matrix : {"M", "D", "C"}) {
        begin(16, 12);
        colour(0, 200, 40, 40);
        colour(1, 40, 40, 200);
        colour(2, 200, 40, 40);
        colour(3, 90, 200, 90);
        bits_per_pixel = 2;
        chart({"1212", "2.21", "3113"});
        run(std::string("key ") + matrix + "\nkey 1\nkey Enter\n");
        EXPECT_EQ(reduce_state.dithertype, DITHER_ORDERED) << matrix;
        EXPECT_EQ(outside_stitches(), 0) << matrix;
        EXPECT_EQ(NUM_OF_SYMBOLS, chart_stitches()) << matrix;
        EXPECT_EQ(bits_per_pixel, 3) << matrix;
    }
}

TEST_F(Reduce, EveryWayKeepsEveryBlankBlankAndEveryStitchStitched)
{
    for (const char *way : {"R", "F", "B", "S", "M", "D", "C"}) {
        begin(16, 12);
        colour(0, 0, 0, 0);
        colour(1, 20, 20, 200);
        colour(2, 200, 30, 30);
        colour(3, 40, 180, 60);
        bits_per_pixel = 2;
        chart({"12.3", "2..1", "3321"});
        run(std::string("key ") + way + "\nkey 1\nkey Enter\n");
        EXPECT_EQ(NUM_OF_SYMBOLS, 9u) << way;
        EXPECT_EQ(NUM_OF_SYMBOLS, chart_stitches()) << way;
        EXPECT_EQ(outside_stitches(), 0) << way;
        const Rows after = cells(), before = {"12.3", "2..1", "3321"};
        for (size_t y = 0; y < after.size(); y++)
            for (size_t x = 0; x < after[y].size(); x++)
                EXPECT_EQ(after[y][x] == '.', before[y][x] == '.')
                    << way << " at " << x << "," << y;
    }
}

// A chart big enough that Esc, due a fixed number of polls after OK, arrives while
// the stitches are moving: the histogram polls once per stitch (10 000), the diffusion
// twice (20 000 more).
class Abort : public Reduce {
  protected:
    void SetUp() override
    {
        begin(120, 110);
        colour(1, 200, 40, 40);
        colour(2, 40, 40, 200);
        bits_per_pixel = 2;
        Rows rows;
        for (int y = 0; y < 100; y++) {
            std::string s;
            for (int x = 0; x < 100; x++)
                s += (x / 7 + y / 5) % 2 ? '1' : '2';
            rows.push_back(s);
        }
        original = rows;
        chart(rows);
        std::memcpy(palette_before, fi.palette, 768);
    }

    Rows original;
    uint8_t palette_before[768];
};

TEST_F(Abort, WithoutEscTheChartChanges)
{
    run("key F\nkey Enter\n");
    EXPECT_NE(cells(), original);
    EXPECT_NE(std::memcmp(palette_before, fi.palette, 768), 0);
}

TEST_F(Abort, EscWhileStitchesMoveRestoresTheChart)
{
    for (const char *way : {"F", "B", "S"}) {
        chart(original);
        run(std::string("key ") + way + "\nkey Enter\nwait 20000\nkey Esc\n");
        EXPECT_EQ(cells(), original) << way;
        EXPECT_EQ(std::memcmp(palette_before, fi.palette, 768), 0) << way;
        EXPECT_EQ(bits_per_pixel, 2) << way;
        EXPECT_EQ(NUM_OF_SYMBOLS, 10000u) << way;
        EXPECT_EQ(REDRAW, 1) << way;
    }
}

}  // namespace
