// Grid geometry: the parity rules, the empty chart, the gauges and the stitch walk.
#include <gtest/gtest.h>
#include <vector>

#include "core/grid_geometry.h"
#include "core/shared_state.h"
#include "shell/program_state.h"
#include "support/grid_screen.h"

// An odd width puts its extra column on the left: 5 columns run from -3 to 1. Rows count upwards,
// so 4 rows run from 2 down to -1. The picture position is the middle, 320 or 240, plus LEFT or
// minus TOP: 320 - 3 = 317 and 240 - 2 = 238.
TEST(Outline, EvenAndOddSizes)
{
    reset_program_state();
    max_width = 640;
    max_height = 480;
    const struct {
        int w, h, left, right, top, bottom, start_col, end_col, start_row, end_row;
    } cases[] = {
        {1, 1, -1, -1, 0, 0, 319, 319, 240, 240}, {2, 2, -1, 0, 1, 0, 319, 320, 239, 240},
        {5, 4, -3, 1, 2, -1, 317, 321, 238, 241}, {100, 100, -50, 49, 50, -49, 270, 369, 190, 289},
        {7, 9, -4, 2, 4, -4, 316, 322, 236, 244},
    };
    for (const auto &c : cases) {
        Image_width = int16_t(c.w);
        Image_height = int16_t(c.h);
        // Cleared for each case, so that the 1 checked at the end must come from this call.
        REDRAW = 0;
        New_size_no_symbols();
        const int got[] = {LEFT, RIGHT, TOP, BOTTOM, start_col, end_col, start_row, end_row};
        const int want[] = {c.left,      c.right,   c.top,       c.bottom,
                            c.start_col, c.end_col, c.start_row, c.end_row};
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(got[k], want[k]) << c.w << " x " << c.h << " value " << k;
        // Both edges belong to the chart, hence the + 1.
        EXPECT_EQ(RIGHT - LEFT + 1, c.w);
        EXPECT_EQ(TOP - BOTTOM + 1, c.h);
        EXPECT_EQ(REDRAW, 1);
    }
}

// The empty chart covers the whole picture for every picture size the configuration
// allows, odd ones included, with the outline's invariants intact.
TEST(Outline, WholePictureOfAnySize)
{
    const struct {
        int w, h;
    } sizes[] = {{640, 480}, {321, 241}, {1, 1}, {2, 3}, {999, 1000}};
    for (const auto &c : sizes) {
        // Resetting for every size keeps the outline of the previous picture from hiding a value
        // that was not set.
        reset_program_state();
        max_width = int16_t(c.w);
        max_height = int16_t(c.h);
        whole_picture_outline();
        EXPECT_EQ(Image_width, c.w);
        EXPECT_EQ(RIGHT - LEFT + 1, c.w) << c.w << " x " << c.h;
        EXPECT_EQ(TOP - BOTTOM + 1, c.h) << c.w << " x " << c.h;
        // For 321 columns LEFT has to be -160, so that 160 + LEFT is 0. The rule
        // New_size_no_symbols follows for odd widths would give -161 and a start column of -1,
        // outside the picture.
        EXPECT_EQ(start_col, max_width / 2 + LEFT);
        EXPECT_EQ(start_row, max_height / 2 - TOP);
        EXPECT_EQ(start_col, 0);
        EXPECT_EQ(start_row, 0);
        EXPECT_EQ(end_col, c.w - 1);
        EXPECT_EQ(end_row, c.h - 1);
        EXPECT_EQ(end_col - start_col + 1, c.w);
    }
}

// Opens a screen for each test and closes it afterwards. The tests then write the shared chart and
// scaling globals directly, so each must set the ones its calculation reads.
class Geometry : public ::testing::Test {
  protected:
    GRID_SCREEN screen;
    void SetUp() override { grid_screen_begin(&screen); }
    void TearDown() override { grid_screen_end(&screen); }
};

TEST_F(Geometry, InitializeGridMakesTheWholePictureAnEmptyChart)
{
    // A small chart, symbols switched on and a shifted view come first, so that values left over
    // from before would differ from the expected ones.
    put_chart(3, 2, {1, 2, 3, 0, 5, 6});
    DOSYMBOLS = 1;
    world_ll_x = 50;  // anywhere
    Initialize_grid();
    // The values are copied while the table is built, so it has to stand after Initialize_grid.
    // The names are only there to identify a failing entry.
    const struct {
        const char *name;
        int value, expected;
    } cases[] = {
        {"LEFT", LEFT, -320},
        {"RIGHT", RIGHT, 319},
        {"TOP", TOP, 240},
        {"BOTTOM", BOTTOM, -239},
        {"start_col", start_col, 0},
        {"end_col", end_col, 639},
        {"start_row", start_row, 0},
        {"end_row", end_row, 479},
        {"current_width", current_width, 640},
        {"current_height", current_height, 480},
        {"Image_width", Image_width, 640},
        {"Image_height", Image_height, 480},
        {"NUM_OF_SYMBOLS", int(NUM_OF_SYMBOLS), 0},
        {"DOSYMBOLS", DOSYMBOLS, 0},
        {"REDRAW", REDRAW, 1},
        // viewport 0..621 x 19..461: qx = 310 / 10, qy = 221 / 16
        {"world_ll_x", world_ll_x, -31},
        {"world_ur_x", world_ur_x, 31},
        {"world_ur_y", world_ur_y, 12},
        {"world_ll_y", world_ll_y, -12},
        {"world_mouse_x", world_mouse_x, 0},
        {"world_mouse_y", world_mouse_y, 0},
        {"up_and_down.min", up_and_down.min, 20},
        {"up_and_down.max", up_and_down.max, 489},
        {"left_and_right.min", left_and_right.min, -10},
        {"left_and_right.max", left_and_right.max, 619},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
    // Row 240, column 319 is in the middle of the 640 x 480 picture.
    GXGETVIRTUALSCANLINE(&all_symbols, 240, this_row);
    EXPECT_EQ(this_row[319], 0) << "the picture is cleared";
}

// A gauge is off only while both chart edges lie strictly inside the window. With the window at
// -10 to 10, LEFT = -9 leaves it off and LEFT = -10 turns it on. Each case after the first moves
// one edge, so a wrong comparison shows on its own.
TEST_F(Geometry, GaugesAreStrict)
{
    world_ll_x = -10;
    world_ur_x = 10;
    world_ll_y = -5;
    world_ur_y = 5;
    const struct {
        int left, right, top, bottom, h_active, v_active;
        const char *why;
    } cases[] = {
        {-9, 9, 4, -4, 0, 0, "inside the window"},
        {-10, 9, 4, -4, 1, 0, "as wide as the window on the left"},
        {-9, 10, 4, -4, 1, 0, "reaching the right edge"},
        {-9, 9, 5, -4, 0, 1, "reaching the top"},
        {-9, 9, 4, -5, 0, 1, "reaching the bottom"},
    };
    for (const auto &c : cases) {
        LEFT = int16_t(c.left);
        RIGHT = int16_t(c.right);
        TOP = int16_t(c.top);
        BOTTOM = int16_t(c.bottom);
        // The gauge ranges come from these positions, not from the edges above, so they are the
        // same in every case: rows 200 + 20 to 230 + 10, columns 300 - 10 to 340 - 20.
        start_row = 200;
        end_row = 230;
        start_col = 300;
        end_col = 340;
        Calculate_Gauge();
        EXPECT_EQ(left_and_right.active, unsigned(c.h_active)) << c.why;
        EXPECT_EQ(up_and_down.active, unsigned(c.v_active)) << c.why;
        EXPECT_EQ(up_and_down.min, 220);
        EXPECT_EQ(up_and_down.max, 240);
        EXPECT_EQ(left_and_right.min, 290);
        EXPECT_EQ(left_and_right.max, 320);
    }
}

// The outputs of a column walk from s: source column of every output stitch.
static std::vector<int> walk(int s)
{
    STITCH_WALK w;
    // Only the start is passed in; the walk takes its end and its scaling from the globals, which
    // must be set before this call.
    stitch_walk_begin(&w, WALK_COLUMNS, s);
    std::vector<int> out;
    int m = 0, times = 0;
    // Each step gives one source column and how often to repeat it. Writing the repeats out lets a
    // test compare the whole output line.
    while (stitch_walk_next(&w, &m, &times))
        for (int t = 0; t < times; ++t)
            out.push_back(m);
    return out;
}

// Sets all the column scaling at once, so nothing stays behind from an earlier call in the same
// test. In the walks below, up repeats every column, down keeps one in so many, and size picks
// dropping (0x80) or repeating (0x40) at the given periods; 0 turns a part off.
static void scale(int up, int down, int size, int period, int period_2)
{
    scu = uint8_t(up);
    scd = uint8_t(down);
    change_size = int16_t(size);
    change_cols = int16_t(period);
    change_cols_2 = int16_t(period_2);
}

TEST_F(Geometry, WalkDropsEveryFifthOfAHundred)
{
    start_col = 0;
    end_col = 99;
    scale(0, 0, 0x80, 5, 0);
    const std::vector<int> out = walk(0);
    // 100 / 5 = 20 columns are dropped, leaving 80. The size is asserted first because out[3] and
    // out[4] are read below.
    ASSERT_EQ(out.size(), 80u);
    for (int v : out)
        EXPECT_NE((v + 1) % 5, 0) << "position " << v + 1 << " is dropped";
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(out[4], 5) << "position 5 (column 4) is skipped";
}

TEST_F(Geometry, WalkGrowsEightToSixteen)
{
    start_col = 10;
    end_col = 17;
    // Both periods are 2, so every second position gets one extra stitch from each: 1 + 1 + 1 = 3.
    // That makes 8 + 4 + 4 = 16 stitches. Positions count from start_col, so column 11 is position
    // 2.
    scale(0, 0, 0x40, 2, 2);
    const std::vector<int> expected = {10, 11, 11, 11, 12, 13, 13, 13,
                                       14, 15, 15, 15, 16, 17, 17, 17};
    EXPECT_EQ(walk(10), expected);
}

TEST_F(Geometry, WalkWithWholeFactors)
{
    start_col = 0;
    end_col = 5;
    scale(2, 0, 0, 0, 0);
    EXPECT_EQ(walk(0), (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    // Of columns 0 to 5, one in three is kept, counted from the start: 0 and 3.
    scale(0, 3, 0, 0, 0);
    EXPECT_EQ(walk(0), (std::vector<int>{0, 3}));
    // Thinning by 2 keeps n odd at every drop test, so a period of 4 never drops.
    end_col = 11;
    scale(0, 2, 0x80, 4, 0);
    EXPECT_EQ(walk(0), (std::vector<int>{0, 2, 4, 6, 8, 10}));
}

// With a period of 1 every position is one to drop. The walk must still come to an end, and it
// gives column 0 once.
TEST_F(Geometry, ShrinkWithPeriodOneEnds)
{
    start_col = 0;
    end_col = 9;
    scale(0, 0, 0x80, 1, 1);
    EXPECT_EQ(walk(0), (std::vector<int>{0}));
}

TEST_F(Geometry, RowsUseTheirOwnState)
{
    start_row = 5;
    end_row = 8;
    // Rows 5 to 8 are 4 rows, and 4 x 3 = 12. Taking the column factor by mistake would give 8,
    // and obeying the column flag with change_rows = 1 would add rows.
    sru = 3;
    scu = 2;
    change_size = 0x40;  // columns only
    change_rows = 1;
    STITCH_WALK w;
    stitch_walk_begin(&w, WALK_ROWS, 5);
    int m = 0, times = 0, outputs = 0;
    while (stitch_walk_next(&w, &m, &times))
        outputs += times;
    EXPECT_EQ(outputs, 12);
}

TEST_F(Geometry, SnappingAndTranslatingTheViewStart)
{
    start_col = 100;
    end_col = 199;
    // Blocks of 2 begin at 100, 102, 104 and so on. 103 lies inside a block and moves forward to
    // 104, not back to 102.
    scale(0, 2, 0, 0, 0);
    start_drawing_col = 103;
    Calculate_true_start_col();
    EXPECT_EQ(start_drawing_col, 104);
    start_drawing_col = 104;
    Calculate_true_start_col();
    EXPECT_EQ(start_drawing_col, 104) << "already on a block start";
    start_drawing_col = 500;
    Calculate_true_start_col();
    EXPECT_EQ(start_drawing_col, 200) << "past the end: the first column beyond it";

    // Doubling: the view that began at source 103 begins at output 6 of the new chart.
    scale(2, 0, 0, 0, 0);
    // Set again before each call, because the function replaces the source position with the
    // output position. The argument is the first column of the new chart: 40 + 3 x 2 = 46.
    start_drawing_col = 103;
    Calculate_new_start_drawing_col(40);
    EXPECT_EQ(start_drawing_col, 46);
    // Growing every 2nd position once more: sources 100..102 give 1 + 2 + 1 outputs.
    scale(0, 0, 0x40, 2, 0);
    start_drawing_col = 103;
    Calculate_new_start_drawing_col(0);
    EXPECT_EQ(start_drawing_col, 4);

    start_row = 10;
    end_row = 40;
    // Rows snap in the same way: blocks of 3 from row 10 begin at 10, 13 and 16, so 14 moves to
    // 16.
    srd = 3;
    start_drawing_row = 14;
    Calculate_true_start_row();
    EXPECT_EQ(start_drawing_row, 16);
    // The thinning factor is cleared so that only the growth counts. Rows 10 and 11 come before
    // the view and give 2 x 3 outputs: 7 + 6 = 13.
    srd = 0;
    sru = 3;
    start_drawing_row = 12;
    Calculate_new_start_drawing_row(7);
    EXPECT_EQ(start_drawing_row, 13);
}
