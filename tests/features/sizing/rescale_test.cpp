// Rescaling: the fine periods and bits from a target, whole factors entered one
// direction at a time, and commits of small charts whose new cells are worked out by
// hand from the stitch walk.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/grid_geometry.h"
#include "features/sizing/rescale.h"
#include "sizing_fixture.h"

namespace {

using sizingtest::Sizing;

// Checks how a target size or an entered factor becomes pending rescale state, and how a commit
// turns that state into new cells. A test places a chart, sets stitch_dimensions as height then
// width, and runs Size_calculations or Do_scale_calculations, which leave factors, fine periods,
// bits and current sizes in globals. The stitch walk follows those globals to say how often a
// stitch is output, and Save_new_size writes the result into the picture. SCALE copies the globals
// at one moment, so the state before a call can be held against the state after it.
struct SCALE {
    uint8_t scu, scd, sru, srd;
    int16_t change_size, change_cols, change_cols_2, change_rows, change_rows_2;
    int16_t current_width, current_height;
};

SCALE scale_now()
{
    // The values are matched to the members by position alone, here and in the case tables, so a
    // member added or moved in SCALE needs the same change in each list.
    return {scu,           scd,         sru,           srd,           change_size,   change_cols,
            change_cols_2, change_rows, change_rows_2, current_width, current_height};
}

// Output stitches of the column walk over the whole chart.
int walked_columns()
{
    STITCH_WALK w;
    stitch_walk_begin(&w, WALK_COLUMNS, start_col);
    int n = 0, m = 0, times = 0;
    // Summing times gives the output size: a stitch repeated three times counts as three, however
    // many calls the walk needs.
    while (stitch_walk_next(&w, &m, &times))
        n += times;
    return n;
}

// The same sum for the rows. Both walks depend on the factors, periods and outline set at the time
// of the call, so call them before a commit clears that state.
int walked_rows()
{
    STITCH_WALK w;
    stitch_walk_begin(&w, WALK_ROWS, start_row);
    int n = 0, m = 0, times = 0;
    while (stitch_walk_next(&w, &m, &times))
        n += times;
    return n;
}

}  // namespace

// Each case runs once for the rows (axis 0) and once for the columns (axis 1). A period counts
// chart stitches, not output stitches: 10 to 13 gives periods 4 and 10, so stitches 4, 8 and 10
// get one more. For 8 to 15 both periods are 2, so four stitches come once and four three times,
// 16 in all.
TEST_F(Sizing, FinePeriodsForEnlargingAndReducing)
{
    begin(320, 320);
    const struct {
        int image, target, up, down;
        int period, period_2, grow;  // grow 1, shrink -1, none 0
        int walked;
        const char *why;
    } cases[] = {
        {100, 80, 0, 0, 5, 0, -1, 80, "every fifth dropped"},
        {8, 15, 0, 0, 2, 2, 1, 16, "even positions three times: one too many"},
        {300, 200, 0, 0, 3, 0, -1, 200, "every third dropped, no factor"},
        {10, 13, 0, 0, 4, 10, 1, 13, "two periods of insertions"},
        {10, 7, 0, 0, 4, 10, -1, 7, "two periods of removals"},
        {100, 250, 2, 0, 2, 0, 1, 250, "doubled, then every second once more"},
        {100, 200, 2, 0, 0, 0, 0, 200, "the factor alone reaches the target"},
    };
    for (const auto &c : cases) {
        for (int axis = 0; axis < 2; ++axis) {
            // The direction not under test has 4 stitches and a target of 4, so it must add no bit
            // of its own.
            plain_chart(axis == 1 ? c.image : 4, axis == 0 ? c.image : 4);
            // Factors and periods live in globals and would carry over from the case before, so
            // they are cleared before the case sets its own factor.
            scu = scd = sru = srd = 0;
            change_size = change_cols = change_cols_2 = change_rows = change_rows_2 = 0;
            (axis == 1 ? scu : sru) = uint8_t(c.up);
            (axis == 1 ? scd : srd) = uint8_t(c.down);
            stitch_dimensions[0] = int16_t(axis == 0 ? c.target : 4);
            stitch_dimensions[1] = int16_t(axis == 1 ? c.target : 4);
            Size_calculations();
            // Columns use 0x40 to grow and 0x80 to shrink, rows 0x10 and 0x20. The second check
            // below masks out this direction's pair to show that the other pair stayed clear.
            const int grow_bit = axis == 1 ? 0x40 : 0x10, shrink_bit = axis == 1 ? 0x80 : 0x20;
            const int bits = change_size & (grow_bit | shrink_bit);
            EXPECT_EQ(bits, c.grow > 0 ? grow_bit : c.grow < 0 ? shrink_bit : 0) << c.why;
            EXPECT_EQ(change_size & ~(grow_bit | shrink_bit), 0) << c.why;
            EXPECT_EQ(axis == 1 ? change_cols : change_rows, c.period) << c.why;
            EXPECT_EQ(axis == 1 ? change_cols_2 : change_rows_2, c.period_2) << c.why;
            // The current size is the target itself, even where the walk gives more: for 8 to 15
            // it is 15 while the walk yields 16.
            EXPECT_EQ(axis == 1 ? current_width : current_height, c.target) << c.why;
            EXPECT_EQ(axis == 1 ? walked_columns() : walked_rows(), c.walked) << c.why;
        }
    }
}

TEST_F(Sizing, ANewTargetReplacesTheOtherBitOfItsDirection)
{
    begin(320, 320);
    plain_chart(100, 100);
    // A shrink pending, then a target above the chart: only the grow bit is left.
    stitch_dimensions[0] = 100;
    stitch_dimensions[1] = 80;
    Size_calculations();
    EXPECT_EQ(change_size, 0x80);
    // 125 is 25 above the 100 chart columns, so every fourth column comes twice. The step is
    // worked out from the chart's 100, not from the pending 80.
    stitch_dimensions[1] = 125;
    Size_calculations();
    EXPECT_EQ(change_size, 0x40);
    EXPECT_EQ(change_cols, 4);
    EXPECT_EQ(walked_columns(), 125);
    // Back to a size the chart has: no bit, no periods.
    stitch_dimensions[1] = 100;
    Size_calculations();
    EXPECT_EQ(change_size, 0);
    EXPECT_EQ(change_cols, 0);
    EXPECT_EQ(change_cols_2, 0);
}

// Enters a factor on top of a pending one. Opposite factors cancel first: up 2 on down 4 leaves
// down 2. Halving a pending 350 gives 175 and uses up the factor 2, so the 75 extra rows on a
// chart of 100 must come from periods: every second adds 50 and every fourth adds 25.
TEST_F(Sizing, EnteredFactorsOneDirectionAtATime)
{
    begin(320, 320);
    const struct {
        int pending_up, pending_down, current;  // the rows' state before the factor
        int factor, up;
        SCALE after;  // rows only; columns stay untouched
        const char *why;
    } cases[] = {
        {0, 0, 100, 2, 1, {0, 0, 2, 0, 0, 0, 0, 0, 0, 100, 200}, "rows up 2"},
        {0, 0, 100, 2, 0, {0, 0, 0, 2, 0, 0, 0, 0, 0, 100, 50}, "rows down 2"},
        {0, 0, 100, 3, 0, {0, 0, 0, 3, 0, 0, 0, 0, 0, 100, 34}, "rows down 3 rounds up"},
        {2, 0, 200, 2, 1, {0, 0, 4, 0, 0, 0, 0, 0, 0, 100, 400}, "up 2 on up 2"},
        {0, 2, 50, 2, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 100}, "up 2 undoes down 2"},
        {0, 4, 25, 2, 1, {0, 0, 0, 2, 0, 0, 0, 0, 0, 100, 50}, "up 2 halves down 4"},
        {2,
         0,
         350,
         2,
         0,
         {0, 0, 0, 0, 0x10, 0, 0, 2, 4, 100, 175},
         "down 2 on a fine 350: the periods grow the chart to 175"},
    };
    for (const auto &c : cases) {
        plain_chart(100, 100);
        scu = scd = srd = 0;
        change_size = change_cols = change_cols_2 = change_rows = change_rows_2 = 0;
        sru = uint8_t(c.pending_up);
        srd = uint8_t(c.pending_down);
        // The pending size is set by hand to go with the pending factor, and stitch_dimensions
        // follows it, so the call starts from one consistent state.
        current_height = int16_t(c.current);
        stitch_dimensions[0] = current_height;
        stitch_dimensions[1] = current_width;
        uint8_t factor = uint8_t(c.factor);
        // The first pointer is the opposite factor and the second the one being entered, so up and
        // down swap them along with the direction flag.
        if (c.up)
            Do_scale_calculations(&srd, &sru, &factor, &current_height, &Image_height, 1, 0);
        else
            Do_scale_calculations(&sru, &srd, &factor, &current_height, &Image_height, 0, 0);
        const SCALE s = scale_now();
        EXPECT_EQ(s.sru, c.after.sru) << c.why;
        EXPECT_EQ(s.srd, c.after.srd) << c.why;
        EXPECT_EQ(s.change_size, c.after.change_size) << c.why;
        EXPECT_EQ(s.change_rows, c.after.change_rows) << c.why;
        EXPECT_EQ(s.change_rows_2, c.after.change_rows_2) << c.why;
        EXPECT_EQ(s.current_height, c.after.current_height) << c.why;
        EXPECT_EQ(stitch_dimensions[0], c.after.current_height) << c.why;
        EXPECT_EQ(s.scu, 0) << c.why;
        EXPECT_EQ(s.current_width, 100) << c.why;
        // The walk must agree with the stored size, rounding included: 100 rows down 3 are 33 full
        // groups and one row left over, which makes 34.
        EXPECT_EQ(walked_rows(), c.after.current_height) << c.why;
    }
}

TEST_F(Sizing, AWholeFactorKeepsTheOtherDirectionsFinePeriods)
{
    begin(320, 320);
    plain_chart(100, 100);
    stitch_dimensions[0] = 100;
    stitch_dimensions[1] = 80;
    Size_calculations();
    ASSERT_EQ(change_size, 0x80);
    uint8_t factor = 2;
    // Only row variables are passed in, yet change_size is shared by both directions, so the
    // column bit 0x80 and period 5 have to survive the call.
    Do_scale_calculations(&srd, &sru, &factor, &current_height, &Image_height, 1, 0);
    EXPECT_EQ(sru, 2);
    EXPECT_EQ(current_height, 200);
    EXPECT_EQ(change_size, 0x80);
    EXPECT_EQ(change_cols, 5);
    EXPECT_EQ(current_width, 80);
    EXPECT_EQ(walked_columns(), 80);
}

// The start cells follow from centring. In the 16 x 12 picture a width of 5 gives LEFT -3 and
// start_col 8 - 3 = 5, and a height of 3 gives TOP 1 and start_row 6 - 1 = 5.
TEST_F(Sizing, CommittedRescaleOfASmallChart)
{
    const struct {
        int width, height, up_cols, up_rows, down_cols, down_rows;
        std::vector<std::string> cells;
        int start_col, start_row;
        const char *why;
    } cases[] = {
        {5, 3, 0, 0, 0, 0, {"12233", "45566", "45566"}, 5, 5, "fine growth both ways"},
        {6, 4, 2, 2, 0, 0, {"112233", "112233", "445566", "445566"}, 5, 4, "whole factors 2"},
        {2, 1, 0, 0, 0, 0, {"12"}, 7, 6, "fine shrinking both ways"},
    };
    for (const auto &c : cases) {
        begin(16, 12);
        chart({"123", "456"});
        scu = uint8_t(c.up_cols);
        sru = uint8_t(c.up_rows);
        stitch_dimensions[0] = int16_t(c.height);
        stitch_dimensions[1] = int16_t(c.width);
        Size_calculations();
        ASSERT_EQ(current_width, c.width) << c.why;
        ASSERT_EQ(current_height, c.height) << c.why;
        // Height comes first, then width, the same order as stitch_dimensions.
        ASSERT_EQ(Save_new_size(current_height, current_width), 0) << c.why;
        EXPECT_EQ(cells(), c.cells) << c.why;
        EXPECT_EQ(Image_width, c.width) << c.why;
        EXPECT_EQ(Image_height, c.height) << c.why;
        EXPECT_EQ(start_col, c.start_col) << c.why;
        EXPECT_EQ(start_row, c.start_row) << c.why;
        EXPECT_EQ(end_col - start_col + 1, c.width) << c.why;
        EXPECT_EQ(end_row - start_row + 1, c.height) << c.why;
        EXPECT_EQ(RIGHT - LEFT + 1, c.width) << c.why;
        EXPECT_EQ(TOP - BOTTOM + 1, c.height) << c.why;
        EXPECT_EQ(start_col, max_width / 2 + LEFT) << c.why;
        EXPECT_EQ(start_row, max_height / 2 - TOP) << c.why;
        // The source chart has no empty cell, so the new count is simply the area.
        EXPECT_EQ(NUM_OF_SYMBOLS, uint32_t(c.width * c.height)) << c.why;
        // The shrunk 2 x 1 chart covers less than the old 3 x 2 one, whose column 6 and row 5 now
        // lie outside and must have been emptied.
        EXPECT_EQ(outside_stitches(), 0) << c.why;
        EXPECT_EQ(start_drawing_col, start_col) << c.why;
        EXPECT_EQ(start_drawing_row, start_row) << c.why;
        // A commit uses up the pending state. A factor left behind would be applied again to the
        // chart that already has the new size.
        const SCALE s = scale_now();
        EXPECT_EQ(s.scu | s.scd | s.sru | s.srd, 0) << c.why;
        EXPECT_EQ(s.change_size | s.change_cols | s.change_cols_2 | s.change_rows | s.change_rows_2,
                  0)
            << c.why;
        EXPECT_EQ(Check_size(), 2) << c.why;
    }
}

// The walk offers 16 rows for a target of 15. The commit stops at the target, so the last row
// comes twice where rows 2, 4 and 6 come three times.
TEST_F(Sizing, CommitKeepsExactlyTheTargetRows)
{
    begin(16, 20);
    chart({"1", "2", "3", "4", "5", "6", "7", "8"});
    stitch_dimensions[0] = 15;
    stitch_dimensions[1] = 1;
    Size_calculations();
    ASSERT_EQ(walked_rows(), 16);
    ASSERT_EQ(Save_new_size(current_height, current_width), 0);
    const std::vector<std::string> want = {"1", "2", "2", "2", "3", "4", "4", "4",
                                           "5", "6", "6", "6", "7", "8", "8"};
    EXPECT_EQ(cells(), want);
    EXPECT_EQ(NUM_OF_SYMBOLS, 15u);
    EXPECT_EQ(outside_stitches(), 0);
}

// Covers a commit the user breaks off: it returns -1, and picture, count, outline and image sizes
// stay those of the 3 x 2 chart. The pending size stays 5 x 3 with its bits and periods, which is
// why the second call can commit without calculating again.
TEST_F(Sizing, EscInTheFirstWaitBoxLeavesEverythingAsItWas)
{
    chart({"123", "45."});
    stitch_dimensions[0] = 3;
    stitch_dimensions[1] = 5;
    Size_calculations();
    const auto before = picture();
    const SCALE scale = scale_now();
    const int16_t outline[8] = {LEFT, RIGHT, TOP, BOTTOM, start_col, end_col, start_row, end_row};
    script("wait 1\nkey Esc\n");
    EXPECT_EQ(Save_new_size(current_height, current_width), -1);
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(NUM_OF_SYMBOLS, 5u);
    const int16_t now[8] = {LEFT, RIGHT, TOP, BOTTOM, start_col, end_col, start_row, end_row};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(now[i], outline[i]) << i;
    EXPECT_EQ(Image_width, 3);
    EXPECT_EQ(Image_height, 2);
    const SCALE after = scale_now();
    EXPECT_EQ(after.change_size, scale.change_size);
    EXPECT_EQ(after.change_cols, scale.change_cols);
    EXPECT_EQ(after.change_cols_2, scale.change_cols_2);
    EXPECT_EQ(after.change_rows, scale.change_rows);
    EXPECT_EQ(after.current_width, 5);
    EXPECT_EQ(after.current_height, 3);
    // Left alone, the same commit goes through.
    script("");
    EXPECT_EQ(Save_new_size(current_height, current_width), 0);
    // The empty cell is stretched like a stitch: "45." becomes "455..", with the third column
    // doubled as well.
    EXPECT_EQ(cells(), (std::vector<std::string>{"12233", "455..", "455.."}));
}

TEST_F(Sizing, TheViewKeepsItsPlaceInTheRescaledChart)
{
    begin(64, 12);
    chart({"123456789a"});
    // Every column doubled; the view starts at the chart's fourth column.
    scu = 2;
    stitch_dimensions[0] = 1;
    stitch_dimensions[1] = 20;
    Size_calculations();
    // The view starts 3 columns into the old chart. Doubling the columns turns that offset into 6,
    // measured from the new start_col, which itself moves from 27 to 22.
    start_drawing_col = int16_t(start_col + 3);
    ASSERT_EQ(Save_new_size(current_height, current_width), 0);
    EXPECT_EQ(start_col, 22);
    EXPECT_EQ(start_drawing_col, start_col + 6);
    EXPECT_EQ(end_drawing_col, end_col);
    EXPECT_EQ(cells(), std::vector<std::string>{"112233445566778899aa"});
}

// A failed commit returns -1 and leaves both the old chart and the pending factors, so scu is
// still 2 and current_width still 6 while Image_width is 3.
TEST_F(Sizing, ACommitWithoutMemoryForTheNewChartChangesNothing)
{
    chart({"123", "456"});
    stitch_dimensions[0] = 4;
    stitch_dimensions[1] = 6;
    scu = sru = 2;
    Size_calculations();
    const auto before = picture();
    // The one kind offered is absent (so the message has no window either).
    memory_to_use[0] = gxEMM;
    EXPECT_EQ(Save_new_size(current_height, current_width), -1);
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(NUM_OF_SYMBOLS, 6u);
    EXPECT_EQ(Image_width, 3);
    EXPECT_EQ(start_col, 6);
    EXPECT_EQ(scu, 2);
    EXPECT_EQ(current_width, 6);
}
