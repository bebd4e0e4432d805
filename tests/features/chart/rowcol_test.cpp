// Adding, inserting, deleting and clipping rows and columns on a 3 x 2 chart of six
// colours (world columns -2 ... 0, rows 1 and 0), with the cells worked out by hand;
// pointing at the place with keys and clicks; the checks of the dialog's OK.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/shared_state.h"
#include "features/chart/row_column_edit.h"
#include "kit/gx_draw.h"
#include "rowcol_fixture.h"

namespace {

using Rows = std::vector<std::string>;

// Charts are written as text with the top row first, one character per column and '.' for a blank
// cell, so "123" is world row 1 and "456" row 0.
const Rows SIX = {"123", "456"};

// A test starts on the chart of SIX with an empty script. The script is handed over when a run
// begins, so a test that needs keys or clicks ends the first run and calls Begin again with its
// own; TearDown then ends whichever run is the last.
struct RowColumn : ::testing::Test {
    void SetUp() override { Begin(""); }
    void Begin(const char *script)
    {
        rowcol::begin(script);
        rowcol::put_chart(SIX);
    }
    void TearDown() override { rowcol::end(); }
};

// One operation on SIX and the state it must leave. place is a world column for the left and right
// sides and a world row for the top and bottom. The four edges are the expected ones afterwards,
// and cells is the chart between them. n is 0 for clips, which take no count.
struct CASE {
    const char *what;
    int op, side, place, n;
    int left, right, top, bottom;
    Rows cells;
};

// Edges and cells are compared separately, so an edge that moves without its cells fails here, and
// so do cells that move without their edge.
void expect_case(const CASE &c, int result)
{
    SCOPED_TRACE(c.what);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(LEFT, c.left);
    EXPECT_EQ(RIGHT, c.right);
    EXPECT_EQ(TOP, c.top);
    EXPECT_EQ(BOTTOM, c.bottom);
    EXPECT_EQ(rowcol::chart(), c.cells);
    EXPECT_EQ(rowcol::broken_invariants(), "");
}

}  // namespace

// Inserting n columns at p blanks p ... p + n - 1 on the right and p - n + 1 ... p on the left.
// Rows go the other way round: the top blanks p - n + 1 ... p, the bottom p ... p + n - 1. So
// insert right 2 at column -1 blanks -1 and 0 and moves 2 and 3 to columns 1 and 2, while insert
// top 2 at row 1 blanks rows 1 and 0 and moves both old rows up, to 3 and 2.
TEST_F(RowColumn, OneSideAtAPlace)
{
    // A place outside the chart counts as the nearest line inside it: delete right at -9 works at
    // -2. A span that would run past the edge is moved back, so delete right 2 at column 0 takes
    // -1 and 0 and leaves RIGHT at -2. The edge opposite the chosen side stays where it was.
    const CASE cases[] = {
        // insert: the place's own line moves outwards
        {"insert right 1 at the first column",
         OP_INSERT,
         SIDE_RIGHT,
         -2,
         1,
         -2,
         1,
         1,
         0,
         {".123", ".456"}},
        {"insert right 2 at the middle column",
         OP_INSERT,
         SIDE_RIGHT,
         -1,
         2,
         -2,
         2,
         1,
         0,
         {"1..23", "4..56"}},
        {"insert left 1 at the last column",
         OP_INSERT,
         SIDE_LEFT,
         0,
         1,
         -3,
         0,
         1,
         0,
         {"123.", "456."}},
        {"insert left 2 at the middle column",
         OP_INSERT,
         SIDE_LEFT,
         -1,
         2,
         -4,
         0,
         1,
         0,
         {"12..3", "45..6"}},
        {"insert top 1 at the bottom row",
         OP_INSERT,
         SIDE_TOP,
         0,
         1,
         -2,
         0,
         2,
         0,
         {"123", "456", "..."}},
        {"insert top 2 at the top row: it and the row below go blank",
         OP_INSERT,
         SIDE_TOP,
         1,
         2,
         -2,
         0,
         3,
         0,
         {"123", "456", "...", "..."}},
        {"insert top 3 at the bottom row reaches below the chart",
         OP_INSERT,
         SIDE_TOP,
         0,
         3,
         -2,
         0,
         4,
         0,
         {"123", "456", "...", "...", "..."}},
        {"insert bottom 1 at the top row",
         OP_INSERT,
         SIDE_BOTTOM,
         1,
         1,
         -2,
         0,
         1,
         -1,
         {"...", "123", "456"}},
        {"insert bottom 2 at the bottom row: it and the row above go blank",
         OP_INSERT,
         SIDE_BOTTOM,
         0,
         2,
         -2,
         0,
         1,
         -2,
         {"...", "...", "123", "456"}},
        // delete: the lines beyond (right, top) or inside (left, bottom) close up
        {"delete right 1 at the first column",
         OP_DELETE,
         SIDE_RIGHT,
         -2,
         1,
         -2,
         -1,
         1,
         0,
         {"23", "56"}},
        {"delete right 2 at the last column takes the last two",
         OP_DELETE,
         SIDE_RIGHT,
         0,
         2,
         -2,
         -2,
         1,
         0,
         {"1", "4"}},
        {"delete right 1 with the pointer left of the chart",
         OP_DELETE,
         SIDE_RIGHT,
         -9,
         1,
         -2,
         -1,
         1,
         0,
         {"23", "56"}},
        {"delete left 1 at the last column", OP_DELETE, SIDE_LEFT, 0, 1, -1, 0, 1, 0, {"12", "45"}},
        {"delete left 2 at the middle column", OP_DELETE, SIDE_LEFT, -1, 2, 0, 0, 1, 0, {"3", "6"}},
        {"delete top 1 at the top row", OP_DELETE, SIDE_TOP, 1, 1, -2, 0, 0, 0, {"456"}},
        {"delete top 1 at the bottom row", OP_DELETE, SIDE_TOP, 0, 1, -2, 0, 0, 0, {"123"}},
        {"delete bottom 1 at the top row", OP_DELETE, SIDE_BOTTOM, 1, 1, -2, 0, 1, 1, {"456"}},
        {"delete bottom 1 at the bottom row", OP_DELETE, SIDE_BOTTOM, 0, 1, -2, 0, 1, 1, {"123"}},
        // clip: the place's own line stays
        {"clip top at the top row changes nothing", OP_CLIP, SIDE_TOP, 1, 0, -2, 0, 1, 0, SIX},
        {"clip top at the bottom row", OP_CLIP, SIDE_TOP, 0, 0, -2, 0, 0, 0, {"456"}},
        {"clip bottom at the top row", OP_CLIP, SIDE_BOTTOM, 1, 0, -2, 0, 1, 1, {"123"}},
        {"clip right at the first column leaves one column",
         OP_CLIP,
         SIDE_RIGHT,
         -2,
         0,
         -2,
         -2,
         1,
         0,
         {"1", "4"}},
        {"clip left at the middle column", OP_CLIP, SIDE_LEFT, -1, 0, -1, 0, 1, 0, {"23", "56"}},
        {"clip right with the pointer beyond the chart changes nothing", OP_CLIP, SIDE_RIGHT, 40, 0,
         -2, 0, 1, 0, SIX},
    };
    for (const CASE &c : cases) {
        // The case before has changed the chart, and the expected edges and cells are counted from
        // SIX.
        rowcol::put_chart(SIX);
        const int rc = c.op == OP_INSERT   ? Insert_at(c.side, c.place, c.n)
                       : c.op == OP_DELETE ? Delete_at(c.side, c.place, c.n)
                                           : Clip_at(c.side, c.place);
        expect_case(c, rc);
    }
}

// Column 0 holds 6 and is not at an edge. Deleting two on the right takes columns 0 and 1, which
// hold 6 and 7; on the left it takes 0 and -1, which hold 6 and 5.
TEST_F(RowColumn, TenColumnsDeleteTwoAtTheMiddle)
{
    // world columns -5 ... 4 hold 1 ... 10
    const struct {
        int side;
        // gone is the lower of the two world columns vacated at the edge that moved in; the other
        // one is gone + 1.
        int left, right, gone;
        const char *cells;
        const char *what;
    } cases[] = {
        {SIDE_RIGHT, -5, 2, 3, "1234589A", "right: 2 ... 4 move to 0 ... 2, 3 and 4 go blank"},
        {SIDE_LEFT, -3, 4, -5, "1234789A", "left: -5 ... -2 move to -3 ... 0, -5 and -4 go blank"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        rowcol::put_chart({"123456789A"});
        // The expected columns are counted from these edges, so the case stops here if the chart
        // lies elsewhere.
        ASSERT_EQ(LEFT, -5);
        ASSERT_EQ(RIGHT, 4);
        EXPECT_EQ(Delete_at(c.side, 0, 2), 0);
        EXPECT_EQ(LEFT, c.left);
        EXPECT_EQ(RIGHT, c.right);
        EXPECT_EQ(Image_width, 8);
        EXPECT_EQ(rowcol::chart(), Rows{c.cells});
        EXPECT_EQ(NUM_OF_SYMBOLS, 8u);
        // The vacated columns are outside the chart but still in the picture. Their old contents
        // must be cleared, or they would still be there when the edge moves out again.
        EXPECT_EQ(rowcol::cell(c.gone, 0), 0);
        EXPECT_EQ(rowcol::cell(c.gone + 1, 0), 0);
        EXPECT_EQ(rowcol::broken_invariants(), "");
    }
}

// Inserting 3 at the top of row BOTTOM moves the rows from BOTTOM - 2 upwards. With the chart on
// the last picture row, the two rows below BOTTOM do not exist, so they must come in as blanks and
// not be read from the picture.
TEST_F(RowColumn, InsertOnAChartThatReachesThePictureBottom)
{
    CHECKBOX sides[SIDES] = {};
    sides[SIDE_BOTTOM].select = 1;
    // The count is exactly the number of free rows under the chart, so the addition is accepted
    // and the last chart row becomes the last picture row.
    Add_to_edges(sides, max_height - 1 - end_row);
    ASSERT_EQ(end_row, max_height - 1);
    // the rows that move up from below the place lie beyond the picture: they are blank
    EXPECT_EQ(Insert_at(SIDE_TOP, BOTTOM, 3), 0);
    EXPECT_EQ(TOP, 4);
    const Rows cells = rowcol::chart();
    // The size is asserted because the lines below index the first two rows and start an iterator
    // behind them.
    ASSERT_EQ(cells.size(), size_t(Image_height));
    EXPECT_EQ(cells[0], "123");
    EXPECT_EQ(cells[1], "456");
    EXPECT_EQ(std::count(cells.begin() + 2, cells.end(), "..."), Image_height - 2);
    EXPECT_EQ(rowcol::broken_invariants(), "");
}

// The count applies to each selected side by itself: LEFT goes from -2 to -4 and TOP from 1 to 3,
// while RIGHT and BOTTOM stay at 0.
TEST_F(RowColumn, AddingTakesInBlankCells)
{
    CHECKBOX sides[SIDES] = {};
    sides[SIDE_LEFT].select = 1;
    sides[SIDE_TOP].select = 1;
    Add_to_edges(sides, 2);
    EXPECT_EQ(LEFT, -4);
    EXPECT_EQ(RIGHT, 0);
    EXPECT_EQ(TOP, 3);
    EXPECT_EQ(BOTTOM, 0);
    EXPECT_EQ(rowcol::chart(), (Rows{".....", ".....", "..123", "..456"}));
    EXPECT_EQ(rowcol::broken_invariants(), "");
    // A change that goes through asks for a redraw, and the lower limits of both scroll bars
    // follow the new first row and column.
    EXPECT_EQ(REDRAW, 1);
    EXPECT_EQ(up_and_down.min, start_row + 20);
    EXPECT_EQ(left_and_right.min, start_col - 10);

    // more than the picture holds on the right: nothing changes
    sides[SIDE_LEFT].select = sides[SIDE_TOP].select = 0;
    sides[SIDE_RIGHT].select = 1;
    // The last picture column is max_width - 1, so this is one column more than is free. The
    // addition is refused as a whole and not cut down to what fits.
    Add_to_edges(sides, max_width - end_col);
    EXPECT_EQ(RIGHT, 0);
    // One column fewer ends exactly on the last picture column and is accepted.
    Add_to_edges(sides, max_width - 1 - end_col);
    EXPECT_EQ(end_col, max_width - 1);
    EXPECT_EQ(rowcol::broken_invariants(), "");
}

// With no stitch in the chart there is nothing to fit the edges to, so they come from the place
// alone: clipping the left at column 0 of -2 ... 0 leaves a single column.
TEST_F(RowColumn, ClipWithoutStitchesMovesTheEdgesOnly)
{
    rowcol::put_chart({"...", "..."});
    EXPECT_EQ(Clip_at(SIDE_LEFT, 0, "no box"), 0);
    EXPECT_EQ(LEFT, 0);
    EXPECT_EQ(Image_width, 1);
    EXPECT_EQ(NUM_OF_SYMBOLS, 0u);
    EXPECT_EQ(rowcol::broken_invariants(), "");
}

// Row_column_check gives 0 to go ahead, a message number to refuse and -1 when there is nothing to
// do. It reads the chosen sides as four bytes in the order left, right, top, bottom, which the
// lambda keeps.
TEST_F(RowColumn, WhatOkAccepts)
{
    const auto sides = [](bool l, bool r, bool t, bool b) {
        return std::vector<uint8_t>{uint8_t(l), uint8_t(r), uint8_t(t), uint8_t(b)};
    };
    // a chart 10 narrower than the picture: columns 5 ... 634; rows 239 and 240
    rowcol::put_chart({std::string(630, '1'), std::string(630, '2')});
    // n counts for each chosen side. Five columns are free on either side, so adding 5 to both
    // fits and 6 does not. Deleting 315 on both sides takes 2 x 315 = 630, the whole width, and 1
    // at the top and bottom takes both rows. A clip ignores n, so 999 passes.
    const struct {
        int op;
        std::vector<uint8_t> chosen;
        int n, want;
        const char *what;
    } cases[] = {
        {OP_ADD, sides(1, 1, 0, 0), 5, 0, "5 on both sides fits"},
        {OP_ADD, sides(1, 1, 0, 0), 6, 17, "6 on both sides does not"},
        {OP_INSERT, sides(0, 1, 0, 0), 6, 17, "insert 6 on the right"},
        {OP_ADD, sides(0, 0, 1, 0), 239, 0, "up to the picture's top row"},
        {OP_ADD, sides(0, 0, 1, 0), 240, 19, "beyond the top"},
        {OP_INSERT, sides(0, 0, 0, 1), 240, 19, "beyond the bottom"},
        {OP_ADD, sides(1, 0, 0, 1), 6, 17, "columns are tested first"},
        {OP_DELETE, sides(0, 1, 0, 0), 629, 0, "one column left"},
        {OP_DELETE, sides(0, 1, 0, 0), 630, MSG_NO_COLUMNS_LEFT,
         "as many columns as the chart has"},
        {OP_DELETE, sides(1, 1, 0, 0), 315, MSG_NO_COLUMNS_LEFT, "both sides take all"},
        {OP_DELETE, sides(0, 0, 1, 0), 1, 0, "one row left"},
        {OP_DELETE, sides(0, 0, 1, 1), 1, 14, "no row left"},
        {OP_CLIP, sides(0, 0, 0, 1), 999, 0, "clip with a side"},
        {OP_CLIP, sides(0, 0, 0, 0), 1, -1, "clip without a side does nothing"},
        {OP_ADD, sides(0, 0, 0, 0), 1, -1, "no side"},
        {-1, sides(1, 0, 0, 0), 1, -1, "no operation"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Row_column_check(c.op, c.chosen.data(), c.n), c.want) << c.what;
}

// Each call asks for more than the chart or the picture can give. The chart is not put back
// between them, so the comparison at the end covers all four refusals.
TEST_F(RowColumn, RefusedSideChangesNothing)
{
    EXPECT_EQ(Delete_at(SIDE_LEFT, 0, 3), MSG_NO_COLUMNS_LEFT);
    EXPECT_EQ(Delete_at(SIDE_BOTTOM, 0, 2), 14);
    EXPECT_EQ(Insert_at(SIDE_TOP, 0, 240), 19);
    EXPECT_EQ(Insert_at(SIDE_LEFT, 0, 319), 17);
    EXPECT_EQ(rowcol::chart(), SIX);
    EXPECT_EQ(rowcol::broken_invariants(), "");
}

// --- pointing --------------------------------------------------------------------------

TEST_F(RowColumn, CursorKeysStayInsideTheChart)
{
    // The pointer starts at the lower left cell, (-2, 0). Four presses of Right need only two
    // steps to reach column 0, and the rest are stopped there. In the third case Right goes to -1,
    // L to -2, and l is stopped at the edge. The first letters of the directions work like the
    // arrows.
    const struct {
        const char *keys;
        int x, y;
    } cases[] = {
        {"key Right\nkey Right\nkey Right\nkey Right\nkey Enter\n", 0, 0},
        {"key Up\nkey Up\nkey u\nkey Enter\n", -2, 1},
        {"key Right\nkey L\nkey l\nkey Enter\n", -2, 0},
        {"key End\nkey Enter\n", 0, 0},
        {"key r\nkey Home\nkey Up\nkey Down\nkey d\nkey Enter\n", -2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        // A script belongs to one run, so each case ends the run before and begins its own on a
        // fresh chart.
        rowcol::end();
        Begin(c.keys);
        rowcol::point_at(-2, 0);
        EXPECT_EQ(Pause_and_wait("cell"), 0);
        EXPECT_EQ(world_mouse_x, c.x);
        EXPECT_EQ(world_mouse_y, c.y);
    }
}

// The click's screen position depends on the viewport, which exists only during a run. A first run
// is begun just to work it out, then ended, and the script with the finished numbers starts the
// second.
TEST_F(RowColumn, ClickConfirmsEscSkips)
{
    rowcol::end();
    // square (-1, 1): x from GRWORLDLOCALX(-1), y above GRWORLDLOCALY(1)
    Begin("");
    // The 4 pixels keep the click inside the square and off its border lines.
    const int x = viewport_left + GRWORLDLOCALX(-1) + 4;
    const int y = viewport_top + GRWORLDLOCALY(1) - 4;
    rowcol::end();
    const std::string script =
        "click " + std::to_string(x) + " " + std::to_string(y) + "\nkey Esc\n";
    Begin(script.c_str());
    EXPECT_EQ(Pause_and_wait("cell"), 0);
    EXPECT_EQ(world_mouse_x, -1);
    EXPECT_EQ(world_mouse_y, 1);
    EXPECT_EQ(GRGETMOUSEBUTTONS() & my_left_button, 0) << "the press is over";
    // The second wait gets the Esc and reports the skip as -1, where the click gave 0. Clipping
    // and world coordinates must be on again after either way out.
    EXPECT_EQ(Pause_and_wait("cell"), -1);
    EXPECT_EQ(GRGETCLIPPING(), 1);
    EXPECT_EQ(GRGETWORLD(), 1);
}

TEST_F(RowColumn, FunctionKeyWhilePointingDoesNotHang)
{
    rowcol::end();
    Begin("key F3\nkey Enter\n");
    rowcol::point_at(0, 1);
    EXPECT_EQ(Pause_and_wait("cell"), 0);
    // -1 means that no press is queued; the function key must not leave one for whoever reads the
    // mouse next.
    EXPECT_EQ(fakeMouseDown.x, -1);
}

// Each selected side waits for its own confirmation. Skipping the right leaves all three columns,
// and the left deletion then takes column -1 and moves 1 and 4 from column -2 into it, so LEFT
// becomes -1.
TEST_F(RowColumn, EscapeSkipsOneSideOnly)
{
    rowcol::end();
    // sides run right, left, top, bottom: Esc skips the right, Enter deletes on the left
    Begin("key Esc\nkey Enter\n");
    rowcol::point_at(-1, 0);
    CHECKBOX sides[SIDES] = {};
    sides[SIDE_LEFT].select = sides[SIDE_RIGHT].select = 1;
    Delete_here(sides, 1);
    EXPECT_EQ(rowcol::chart(), (Rows{"13", "46"}));
    EXPECT_EQ(LEFT, -1);
    EXPECT_EQ(RIGHT, 0);
    EXPECT_EQ(rowcol::broken_invariants(), "");
    EXPECT_EQ(REDRAW, 1);
}

// The pointer has to stay on the chart when an edge moves in past it, because the next side takes
// its place from it. Deleting at column 0 brings RIGHT to -1 and the pointer with it; deleting at
// row 1 brings TOP and the pointer to 0.
TEST_F(RowColumn, PointerFollowsTheMovedEdge)
{
    rowcol::end();
    Begin("key Enter\n");
    rowcol::point_at(0, 1);
    CHECKBOX sides[SIDES] = {};
    sides[SIDE_RIGHT].select = 1;
    Clip_to_here(sides);  // at the last column: nothing changes
    EXPECT_EQ(rowcol::chart(), SIX);
    rowcol::end();

    Begin("key Enter\nkey Enter\n");
    rowcol::point_at(0, 1);
    sides[SIDE_RIGHT].select = 0;
    sides[SIDE_TOP].select = 1;
    sides[SIDE_RIGHT].select = 1;
    Delete_here(sides, 1);  // right at column 0, then top at row 1
    EXPECT_EQ(rowcol::chart(), (Rows{"45"}));
    EXPECT_EQ(world_mouse_x, RIGHT) << "the pointer was beyond the new right edge";
    EXPECT_EQ(world_mouse_y, TOP);
    EXPECT_EQ(rowcol::broken_invariants(), "");
}

// The sides are worked one after the other on the same chart, so the left insertion starts from
// what the right one left behind. Its place, column -1, is blank by then, and that blank moves out
// to -2.
TEST_F(RowColumn, InsertBothSidesAtTheirPlaces)
{
    rowcol::end();
    // right at column -1 (pointer there), then left at the same place
    Begin("key Enter\nkey Enter\n");
    rowcol::point_at(-1, 0);
    CHECKBOX sides[SIDES] = {};
    sides[SIDE_LEFT].select = sides[SIDE_RIGHT].select = 1;
    Insert_here(sides, 1);
    // right: 1 . 2 3 over -2 ... 1; left at -1 (now blank): -3 ... 1 = 1 . . 2 3
    EXPECT_EQ(rowcol::chart(), (Rows{"1..23", "4..56"}));
    EXPECT_EQ(LEFT, -3);
    EXPECT_EQ(RIGHT, 1);
    EXPECT_EQ(rowcol::broken_invariants(), "");
}

// Row_column_edit returns 0 after a cancel too, so the unchanged chart is what shows that nothing
// was done.
TEST_F(RowColumn, DialogRefusesThenCancelsWithTheChartViewBack)
{
    rowcol::end();
    // delete 9 of 3 columns on the right: message 20, OK on it, then CANCEL
    Begin("key D\nkey R\nkey #\nkey Del\ntype 9\nkey Enter\nkey Enter\nkey Enter\nkey Esc\n");
    EXPECT_EQ(Row_column_edit(), 0);
    EXPECT_EQ(rowcol::chart(), SIX);
    EXPECT_EQ(GRGETWORLD(), 1) << "the main screen works in world coordinates again";
    int l = 0, t = 0, r = 0, b = 0;
    GRGETVIEWPORT(&l, &t, &r, &b);
    EXPECT_EQ(t, viewport_top);
    EXPECT_EQ(r, viewport_right);
    // No saved field text may outlive the dialog, although its number field was edited.
    EXPECT_EQ(original_edit_field, nullptr);
}

// The three Enter keys do different things: the first ends the editing of the number, the second
// presses OK, and the third confirms the place on the chart.
TEST_F(RowColumn, DialogInsertsAtThePointer)
{
    rowcol::end();
    // insert 2 at the top, pointing at the bottom row: it and the row below it (outside
    // the chart) are the blank rows
    Begin("key I\nkey T\nkey #\nkey Del\ntype 2\nkey Enter\nkey Enter\nkey Enter\n");
    rowcol::point_at(-1, 0);
    EXPECT_EQ(Row_column_edit(), 0);
    EXPECT_EQ(rowcol::chart(), (Rows{"123", "456", "...", "..."}));
    // TOP goes from 1 to 1 + 2 = 3, with the old rows at 3 and 2 and the blank ones at 1 and 0.
    EXPECT_EQ(TOP, 3);
    EXPECT_EQ(BOTTOM, 0);
    EXPECT_EQ(rowcol::broken_invariants(), "");
}
