// tests/features/viewer/box_test.cpp — the viewer's box in process: how Draw_box outlines and
// clips, how the keys move the box and its edges within the limits, the placement
// factors, and the region operations on a small chart (cells, stitch count, screen).
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "features/viewer/chart_viewer.h"
#include "features/viewer/viewer_box.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/keys.h"
#include "support/program_fixture.h"
#include "support/test_out_dir.h"

namespace {

// Exercises the viewer's box from its outline on the screen to the cells it moves, copies or
// clears. A test starts a key script, places a chart and a box, then lets Scroll_box take the
// scripted keys or calls Draw_box, Save_edited_stuff or Do_headers_titles directly. Corner groups
// 0 and 1 hold the box on the screen, group 2 holds it in world units, group 3 the limits and
// group 4 the grid window. World rows count upwards and screen rows downwards. pixel() reads the
// screen and gives -1 outside the page, a value no colour has.
int pixel(int x, int y)
{
    int w = 0, h = 0;
    const uint8_t *page = kit_page(0, &w, &h);
    if (!page || x < 0 || y < 0 || x >= w || y >= h)
        return -1;
    return page[size_t(y) * size_t(w) + size_t(x)];
}

// The arguments run bottom, top, left, right, the same order as the expected lists in the case
// tables. All four are narrowed to int16_t without a range check.
void set(int g, int bottom, int top, int left, int right)
{
    int16_t *v = corner_group(g);
    v[BOX_BOTTOM] = int16_t(bottom);
    v[BOX_TOP] = int16_t(top);
    v[BOX_LEFT] = int16_t(left);
    v[BOX_RIGHT] = int16_t(right);
}

// Returns a copy, so a group taken before a call can be compared with the same group after it.
std::vector<int> group(int g)
{
    const int16_t *v = corner_group(g);
    return {v[0], v[1], v[2], v[3]};
}

// A chart of w x h stitches centred in a 64 x 48 picture; cells[row][col], row 0 on top.
// The view starts at the chart's top-left corner, so screen (x, y) is chart (x, y).
struct Box : ::testing::Test {
    std::vector<uint8_t> row;
    std::string out;
    void begin(const std::string &script)
    {
        out = testout::dir("viewer").string();
        ASSERT_EQ(programtest::begin(script.c_str(), out.c_str()), 0);
        ASSERT_EQ(programtest::display(37), 0);
        ASSERT_EQ(programtest::chart_picture(64, 48, &row), 0);
        darkest_color = 0;
        lightest_color = 255;
        // Stitch value v shows as colour 100 + v, which the screen checks count on. Entry 0 is 0
        // while empty cells are expected in the lightest colour, 255, so the two cannot be
        // mistaken for each other.
        for (int i = 0; i < 256; ++i)
            symbol_table[i].symbol_color = int16_t(i == 0 ? 0 : 100 + i);
        // The screen starts in colour 0, so an outline drawn in 255 stands out and an erased one
        // reads as 0 again.
        GRSETBKCOLOR(0);
        GRCLEARVIEWPORT();
    }
    void chart(const std::vector<std::vector<uint8_t>> &cells)
    {
        // The width is taken from the first row, so there must be at least one row and all rows
        // must be equally long.
        const int h = int(cells.size()), w = int(cells[0].size());
        Image_width = current_width = int16_t(w);
        Image_height = current_height = int16_t(h);
        // An odd size puts the extra row or column on a fixed side. For 40 x 30 this gives TOP 15,
        // BOTTOM -14, LEFT -20 and RIGHT 19, and in the 64 x 48 picture start_col 32 - 20 = 12 and
        // start_row 24 - 15 = 9.
        TOP = int16_t(h / 2);
        BOTTOM = int16_t(TOP - h + 1);
        LEFT = int16_t(-((w + 1) / 2));
        RIGHT = int16_t(LEFT + w - 1);
        start_col = int16_t(max_width / 2 + LEFT);
        end_col = int16_t(start_col + w - 1);
        start_row = int16_t(max_height / 2 - TOP);
        end_row = int16_t(start_row + h - 1);
        NUM_OF_SYMBOLS = 0;
        for (int r = 0; r < h; ++r) {
            // The row is read, changed and written back, so cells beside the chart keep their
            // values. this_row is shared with at(), which overwrites it.
            GXGETVIRTUALSCANLINE(&all_symbols, start_row + r, this_row);
            for (int c = 0; c < w; ++c) {
                this_row[start_col + c] = cells[size_t(r)][size_t(c)];
                NUM_OF_SYMBOLS += cells[size_t(r)][size_t(c)] != 0;
            }
            GXSETVIRTUALSCANLINE(&all_symbols, start_row + r, this_row);
        }
        // The limits in group 3 start as the chart's own outline. A test that wants wider limits
        // has to set them after this call.
        start_drawing_col = start_col;
        start_drawing_row = start_row;
        end_drawing_col = end_col;
        end_drawing_row = end_row;
        set(3, BOTTOM, TOP, LEFT, RIGHT);
        NO_BOX = 0;
    }
    // The box in world units from chart column c and row r, w + 1 by h + 1 cells.
    void box_at(int c, int r, int w, int h)
    {
        set(2, TOP - r - h, TOP - r, LEFT + c, LEFT + c + w);
        // Width and height are distances between the edges, so a box of width 6 covers 7 columns.
        // The region tests count cells by this rule.
        box_width = int16_t(w);
        box_height = int16_t(h);
        box_to_screen();
    }
    // Takes picture coordinates, not chart ones, so callers add start_col and start_row. Each call
    // loads a whole row into this_row.
    uint8_t at(int c, int r)
    {
        GXGETVIRTUALSCANLINE(&all_symbols, r, this_row);
        return this_row[c];
    }
    void TearDown() override { programtest::end(); }
};

TEST_F(Box, OutlineOnePixelOutsideClippedToTheScreenAndGoneWhenDrawnTwice)
{
    begin("");
    NO_BOX = 0;
    set(0, 40, 10, -5, 30);  // bottom, top, left, right on the screen
    Draw_box(1);
    // with the darkest colour in slot 0 the box is drawn in the lightest
    EXPECT_EQ(pixel(0, 9), 255) << "left edge raised to the screen's first column";
    EXPECT_EQ(pixel(31, 25), 255);
    EXPECT_EQ(pixel(15, 41), 255);
    EXPECT_EQ(pixel(15, 9), 255);
    EXPECT_EQ(pixel(15, 25), 0) << "inside stays";
    EXPECT_EQ(pixel(32, 25), 0);
    // Drawing the same corners a second time takes the outline away and brings back the colour
    // beneath. Every move of the box rests on this, so an unpaired call would leave a stray
    // outline.
    Draw_box(1);
    EXPECT_EQ(pixel(31, 25), 0);
    EXPECT_EQ(pixel(0, 9), 0);

    // Groups 0 and 1 together: the old box goes, the new one comes.
    set(0, 40, 10, 5, 30);
    Draw_box(1);
    set(1, 50, 20, 15, 40);
    // With 2, group 0 is drawn over the outline already there, which removes it, and group 1 is
    // drawn new. Column 4 is the old left edge and column 41 the new right edge.
    Draw_box(2);
    EXPECT_EQ(pixel(4, 25), 0);
    EXPECT_EQ(pixel(41, 30), 255);
    // past the screen's right and bottom edges the outline runs along them
    set(0, max_y_screen + 9, 100, 200, max_x_screen + 4);
    Draw_box(1);
    EXPECT_EQ(pixel(max_x_screen, 300), 255);
    EXPECT_EQ(pixel(300, max_y_screen), 255);

    NO_BOX = 1;
    set(0, 200, 150, 150, 200);
    Draw_box(1);
    // The corner of this box would fall on (149, 149), a pixel that none of the outlines drawn
    // before it touches.
    EXPECT_EQ(pixel(149, 149), 0) << "a mode without a box draws nothing";
}

// The colour choice depends on the palette slot of the darkest colour: slot 0 makes the box use
// the lightest, any other slot is used itself, here 7.
TEST_F(Box, DarkestNotInSlotZeroDrawsInTheDarkest)
{
    begin("");
    NO_BOX = 0;
    darkest_color = 7;
    set(0, 40, 10, 10, 30);
    Draw_box(1);
    EXPECT_EQ(pixel(9, 20), 7);
}

struct KEYS_CASE {
    const char *why;
    int move_what;
    int limit_left;  // the left limit's offset from LEFT
    int c, r;        // the box's chart column and row
    const char *keys;
    std::vector<int> world;  // group 2 afterwards, relative: bottom, top, left, right
    int width, height;       // box_width, box_height afterwards
};

// A 40 x 30 chart: LEFT -20, RIGHT 19, TOP 15, BOTTOM -14. Box 6 x 4 squares.
TEST_F(Box, KeysMoveTheBoxAndItsEdgesWithinTheLimits)
{
    // The box starts at left LEFT + c, top TOP - r. With c 10 and r 5 that is left -10, right -4,
    // top 10, bottom 6. PgUp would put the top at 20, past 15, and is refused whole, while
    // Ctrl-PgUp takes the 5 that remain. For the left edge, five Right keys reach -5 and the sixth
    // would meet the right edge at -4, so the width stays 1.
    const KEYS_CASE cases[] = {
        {"one square right per Left key from 15 beyond the left limit",
         202,
         -10,
         -25,
         10,
         "key Left\nkey Left\nkey Enter\n",
         {1, 5, -43, -37},
         6,
         4},
        {"one square beyond the left limit stays",
         202,
         0,
         -1,
         10,
         "key Left\nkey Enter\n",
         {1, 5, -21, -15},
         6,
         4},
        {"PgUp 5 below the top limit is refused, Ctrl-PgUp goes to it",
         202,
         0,
         10,
         5,
         "key PgUp\nkey Ctrl-PgUp\nkey Enter\n",
         {11, 15, -10, -4},
         6,
         4},
        {"Ctrl-End and Ctrl-PgDn to the right and bottom limits",
         202,
         0,
         10,
         5,
         "key Ctrl-End\nkey Ctrl-PgDn\nkey Enter\n",
         {-14, -10, 13, 19},
         6,
         4},
        {"a right step past the limit is refused, not shortened",
         202,
         0,
         30,
         5,
         "key Ctrl-R\nkey Right\nkey Enter\n",
         {6, 10, 11, 17},
         6,
         4},
        {"Esc puts the box back",
         202,
         0,
         10,
         5,
         "key Right\nkey Down\nkey Esc\n",
         {6, 10, -10, -4},
         6,
         4},
        {"the left edge moves right while it stays left of the right edge",
         222,
         0,
         10,
         5,
         "key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Enter\n",
         {6, 10, -5, -4},
         1,
         4},
        {"the right edge stops one short of the right limit",
         223,
         0,
         30,
         5,
         "key Right\nkey Right\nkey Right\nkey Enter\n",
         {6, 10, 10, 18},
         8,
         4},
        {"the top edge moves up and the height grows",
         220,
         0,
         10,
         5,
         "key Up\nkey Up\nkey Enter\n",
         {6, 12, -10, -4},
         6,
         6},
        {"the bottom edge stays at or below the top",
         221,
         0,
         10,
         5,
         "key PgUp\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Enter\n",
         {10, 10, -10, -4},
         6,
         0},
    };
    for (const auto &c : cases) {
        begin(c.keys);
        // Each case begins a new program with its own keys and ends it below. TearDown calls end()
        // once more after the last one.
        chart(std::vector<std::vector<uint8_t>>(30, std::vector<uint8_t>(40, 1)));
        set(3, BOTTOM - 10, TOP + 10, LEFT + c.limit_left, RIGHT + 10);
        // A non-zero limit_left stands for limits widened by 10 on the other three sides too. Zero
        // means the chart's own outline on all four.
        if (c.limit_left == 0)
            set(3, BOTTOM, TOP, LEFT, RIGHT);
        box_at(c.c, c.r, 6, 4);
        // Runs until the script's Enter or Esc. Both return 0, so the result does not tell them
        // apart and the corners have to be checked.
        EXPECT_EQ(Scroll_box(c.move_what), 0) << c.why;
        EXPECT_EQ(group(2), c.world) << c.why;
        EXPECT_EQ(box_width, c.width) << c.why;
        EXPECT_EQ(box_height, c.height) << c.why;
        // When the scrolling ends, the old and the new screen corners must agree, or the next
        // redraw would erase the outline in the wrong place.
        EXPECT_EQ(group(0), group(1)) << c.why;
        programtest::end();
    }
}

// An opposite key first undoes a factor before it builds one the other way. Two Right keys take
// the width up to 3 and one Left brings it back to 2, giving 5 * 2 = 10. Two Up keys make the box
// shorter, reduce 3, and 7 / 3 is rounded down to 2.
TEST_F(Box, PlacementFactorsStretchAndShrinkTheMotifBox)
{
    // wider twice (enlarge 3), narrower once (2), shorter twice (reduce 3)
    begin("key Right\nkey Right\nkey Left\nkey Up\nkey Up\nkey Enter\n");
    chart(std::vector<std::vector<uint8_t>>(30, std::vector<uint8_t>(40, 1)));
    Lib_width = 5;
    Lib_height = 7;
    box_at(2, 2, 5, 7);
    library_box_width_up = library_box_width_down = 1;
    library_box_height_up = library_box_height_down = 1;
    const std::vector<int> world = group(2);
    ASSERT_EQ(Scroll_box(216), 0);
    EXPECT_EQ(library_box_width_up, 2);
    EXPECT_EQ(library_box_width_down, 1);
    EXPECT_EQ(library_box_height_up, 1);
    EXPECT_EQ(library_box_height_down, 3);
    EXPECT_EQ(box_width, 10);
    EXPECT_EQ(box_height, 2);
    EXPECT_EQ(group(0)[BOX_RIGHT] - group(0)[BOX_LEFT], 10);
    // Screen rows grow downwards, so here the height is bottom minus top, the reverse of the world
    // groups.
    EXPECT_EQ(group(0)[BOX_BOTTOM] - group(0)[BOX_TOP], 2);
    EXPECT_EQ(group(2), world) << "the world box keeps its size";
    programtest::end();

    begin("key Right\nkey Esc\n");
    chart(std::vector<std::vector<uint8_t>>(30, std::vector<uint8_t>(40, 1)));
    box_at(2, 2, 5, 7);
    library_box_width_up = library_box_width_down = 1;
    ASSERT_EQ(Scroll_box(216), 0);
    EXPECT_EQ(library_box_width_up, 1) << "Esc keeps the factors the box shows";
    EXPECT_EQ(box_width, 5);
}

// About a quarter of the cells are empty, in a pattern that shifts from row to row, and every
// other cell has a value of its own, so a cell put in the wrong place shows up. In a 12 x 10
// chart, row 1 column 2 gives 1 + 12 + 2 = 15. The largest value is 120, and a chart of more than
// 255 cells would wrap around in uint8_t.
std::vector<std::vector<uint8_t>> numbered(int w, int h)
{
    std::vector<std::vector<uint8_t>> c(size_t(h), std::vector<uint8_t>(size_t(w), 0));
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            c[size_t(r)][size_t(x)] = uint8_t((r * 3 + x) % 4 == 0 ? 0 : 1 + r * w + x);
    return c;
}

// The region of (w + 1) x (h + 1) cells at (c, r) moved or copied by (dc, dr), worked
// plainly: every source cell is read before any is written.
std::vector<std::vector<uint8_t>> moved(std::vector<std::vector<uint8_t>> cells, int c, int r,
                                        int w, int h, int dc, int dr, bool keep)
{
    // The expected result is read from this untouched copy, so an overlap between source and
    // destination cannot feed moved cells back in.
    const auto old = cells;
    // A move empties the source before the writing starts. The other way round, it would wipe
    // moved cells that landed inside the source.
    if (!keep)
        for (int y = r; y <= r + h; ++y)
            for (int x = c; x <= c + w; ++x)
                cells[size_t(y)][size_t(x)] = 0;
    for (int y = r; y <= r + h; ++y)
        for (int x = c; x <= c + w; ++x) {
            const int ty = y + dr, tx = x + dc;
            // Cells that land outside the chart are dropped, yet a move has already emptied where
            // they came from. Empty source cells are written too and erase what lay under them.
            if (ty >= 0 && ty < int(cells.size()) && tx >= 0 && tx < int(cells[0].size()))
                cells[size_t(ty)][size_t(tx)] = old[size_t(y)][size_t(x)];
        }
    return cells;
}

struct REGION_CASE {
    const char *why;
    int move_what;
    int c, r, w, h;
    const char *keys;
    int dc, dr;
};

// The cases overlap on purpose. In the first, 4 x 5 cells in rows 1 to 5 go down by two to rows 3
// to 7, so rows 3 to 5 are both read and written. Working in the wrong row order would spread
// copies of the first rows.
TEST_F(Box, RegionsMovedAndCopiedKeepEveryCellAndTheCount)
{
    const REGION_CASE cases[] = {
        {"moved down by less than its height", 213, 2, 1, 3, 4, "key Down\nkey Down\nkey Enter\n",
         0, 2},
        {"moved up by less than its height", 213, 2, 4, 3, 4, "key Up\nkey Up\nkey Enter\n", 0, -2},
        {"copied one square right onto itself", 214, 1, 1, 4, 3, "key Right\nkey Enter\n", 1, 0},
        {"copied left and down", 214, 5, 1, 3, 2,
         "key Left\nkey Left\nkey Left\nkey Down\nkey Enter\n", -3, 1},
    };
    for (const auto &k : cases) {
        begin(k.keys);
        const auto cells = numbered(12, 10);
        chart(cells);
        box_at(k.c, k.r, k.w, k.h);
        ASSERT_EQ(Scroll_box(k.move_what), 0) << k.why;
        // 214 copies and keeps the source, 213 moves and clears it.
        const auto want = moved(cells, k.c, k.r, k.w, k.h, k.dc, k.dr, k.move_what == 214);
        uint32_t stitches = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                stitches += want[size_t(y)][size_t(x)] != 0;
                ASSERT_EQ(at(start_col + x, start_row + y), want[size_t(y)][size_t(x)])
                    << k.why << ": cell " << x << ", " << y;
                // the screen shows the cells it repainted in their stitch colours
                const int colour =
                    want[size_t(y)][size_t(x)] == 0 ? 255 : 100 + want[size_t(y)][size_t(x)];
                const bool in_source = x >= k.c && x <= k.c + k.w && y >= k.r && y <= k.r + k.h;
                const bool in_destination = x >= k.c + k.dc && x <= k.c + k.dc + k.w &&
                                            y >= k.r + k.dr && y <= k.r + k.dr + k.h;
                // A copy repaints just its destination, while a move must also repaint the cells
                // it left. Other cells are not checked on the screen, since the test never draws
                // the whole chart.
                if (in_destination || (k.move_what == 213 && in_source)) {
                    EXPECT_EQ(pixel(start_col - start_drawing_col + x, y), colour)
                        << k.why << ": screen " << x << ", " << y;
                }
            }
        // The count is compared with a fresh count of the expected cells, because a copy both adds
        // stitches and replaces others.
        EXPECT_EQ(NUM_OF_SYMBOLS, stitches) << k.why;
        // the next operation starts where this one ended
        EXPECT_EQ(edit_corners[1][0], start_row + k.r + k.dr) << k.why;
        // edit_corners[1] holds a row and then a column, both in picture coordinates, of the box's
        // top-left cell.
        EXPECT_EQ(edit_corners[1][1], start_col + k.c + k.dc) << k.why;
        programtest::end();
    }
}

// The box covers columns 8 to 11 and rows 6 to 9 and is copied 3 right and 2 down. Of its 16 cells
// just two land inside the chart: the values 81 and 93 from column 8 arrive in column 11, rows 8
// and 9.
TEST_F(Box, NothingIsWrittenOutsideTheChart)
{
    // limits 10 squares beyond the chart, as in the viewing mode
    begin("key Right\nkey Right\nkey Right\nkey Down\nkey Down\nkey Enter\n");
    const auto cells = numbered(12, 10);
    chart(cells);
    set(3, BOTTOM - 10, TOP + 10, LEFT - 10, RIGHT + 10);
    // cells beside the chart in the picture must stay as they are
    for (int r = 0; r < max_height; ++r) {
        GXGETVIRTUALSCANLINE(&all_symbols, r, this_row);
        // The value 77 goes into the two columns right of the chart in every picture row, so any
        // write past end_col, even of an empty cell, would change it.
        this_row[end_col + 1] = this_row[end_col + 2] = 77;
        GXSETVIRTUALSCANLINE(&all_symbols, r, this_row);
    }
    box_at(8, 6, 3, 3);
    ASSERT_EQ(Scroll_box(214), 0);
    const auto want = moved(cells, 8, 6, 3, 3, 3, 2, true);
    uint32_t stitches = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            stitches += want[size_t(y)][size_t(x)] != 0;
            EXPECT_EQ(at(start_col + x, start_row + y), want[size_t(y)][size_t(x)]);
        }
    EXPECT_EQ(NUM_OF_SYMBOLS, stitches);
    for (int r = 0; r < max_height; ++r) {
        EXPECT_EQ(at(end_col + 1, r), 77) << r;
        EXPECT_EQ(at(end_col + 2, r), 77) << r;
    }
    // The row below the chart was empty before, so a stitch copied past the last row would show
    // here.
    for (int c = 0; c <= end_col; ++c)
        EXPECT_EQ(at(c, end_row + 1), 0) << c;
}

TEST_F(Box, ClearingEmptiesTheRegionAndCountsIt)
{
    begin("");
    const auto cells = numbered(12, 10);
    chart(cells);
    box_at(3, 2, 4, 5);
    // Scroll_box is not run here, so the test fills both corner pairs itself: first the box's
    // top-left corner on the screen, then the same cell as picture row and column.
    edit_corners[0][0] = corner_group(0)[BOX_TOP];
    edit_corners[0][1] = corner_group(0)[BOX_LEFT];
    edit_corners[1][0] = int16_t(start_row + 2);
    edit_corners[1][1] = int16_t(start_col + 3);
    Save_edited_stuff(215);
    uint32_t stitches = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            // Width 4 and height 5 take in 5 x 6 cells, columns 3 to 7 and rows 2 to 7, with both
            // edges included.
            const bool inside = x >= 3 && x <= 7 && y >= 2 && y <= 7;
            const uint8_t want = inside ? 0 : cells[size_t(y)][size_t(x)];
            stitches += want != 0;
            EXPECT_EQ(at(start_col + x, start_row + y), want) << x << ", " << y;
            if (inside) {
                EXPECT_EQ(pixel(x, y), 255) << "bare fabric on the screen";
            }
        }
    EXPECT_EQ(NUM_OF_SYMBOLS, stitches);
}

// The library sizes matter to the motif mode, 50. The viewing and editing cases leave them at 0
// and take their box from the grid window.
struct MODE_CASE {
    const char *why;
    int mode;
    int lib_width, lib_height;
    std::vector<int> world, limits;  // groups 2 and 3: bottom, top, left, right
    int width, height;               // box_width, box_height
};

// A 40 x 30 chart (LEFT -20, RIGHT 19, TOP 15, BOTTOM -14) whose grid window is
// 20 x 24 squares from (-10, 10).
TEST_F(Box, EachModeSetsItsBoxAndLimits)
{
    // In mode 50 the box hangs from the window's top-left corner, (-10, 10), if it fits. A height
    // of 28 would reach -18, below -14, so the top goes up to 14. A width of 40 starts at -20 and
    // ends at 20, one past RIGHT, because a width counts the distance between edges.
    const MODE_CASE cases[] = {
        {"viewing: the grid window within the chart widened by 10",
         10,
         0,
         0,
         {-14, 10, -10, 10},
         {-24, 25, -30, 29},
         20,
         24},
        {"editing: the grid window within the chart",
         40,
         0,
         0,
         {-14, 10, -10, 10},
         {-14, 15, -20, 19},
         20,
         24},
        {"a motif taller than the room below the window's top moves up",
         50,
         6,
         28,
         {-14, 14, -10, -4},
         {-14, 15, -20, 19},
         6,
         28},
        {"a motif as wide as the chart starts on its first column",
         50,
         40,
         3,
         {7, 10, -20, 20},
         {-14, 15, -20, 19},
         40,
         3},
    };
    for (const auto &c : cases) {
        begin("");
        chart(std::vector<std::vector<uint8_t>>(30, std::vector<uint8_t>(40, 1)));
        set(4, -14, 10, -10, 10);
        Lib_width = int16_t(c.lib_width);
        Lib_height = int16_t(c.lib_height);
        // Set to 3 beforehand, so the check for 1 below can pass only if the call resets the
        // factor.
        library_box_width_up = 3;
        ASSERT_EQ(Do_headers_titles(c.mode, 1), 0) << c.why;
        EXPECT_EQ(NO_BOX, 0) << c.why;
        EXPECT_EQ(group(2), c.world) << c.why;
        EXPECT_EQ(group(3), c.limits) << c.why;
        EXPECT_EQ(box_width, c.width) << c.why;
        EXPECT_EQ(box_height, c.height) << c.why;
        EXPECT_EQ(library_box_width_up, 1) << c.why << ": the factors start at 1";
        // on the screen the box stands where its world corners show
        EXPECT_EQ(group(0)[BOX_TOP], view_screen_y(c.world[BOX_TOP])) << c.why;
        EXPECT_EQ(group(0)[BOX_LEFT], view_screen_x(c.world[BOX_LEFT])) << c.why;
        EXPECT_EQ(group(0)[BOX_RIGHT] - group(0)[BOX_LEFT], c.width) << c.why;
        EXPECT_EQ(group(1), group(0)) << c.why;
        programtest::end();
    }
    begin("");
    chart(std::vector<std::vector<uint8_t>>(30, std::vector<uint8_t>(40, 1)));
    // Mode 30 must set NO_BOX, the flag that makes Draw_box draw nothing.
    ASSERT_EQ(Do_headers_titles(30, 1), 0);
    EXPECT_EQ(NO_BOX, 1) << "the scale mode has no box";
}

// The step one key gives, worked from the rules by hand. The box is left 0 ... right 6,
// bottom 6 ... top 10 unless a case says otherwise; the limits are -20 ... 20 across and
// -15 ... 15 up and down.
TEST(BoxStep, EachKeyStepsWithinTheLimits)
{
    // box_step works on the numbers it is given, so these tests need neither a screen nor a chart.
    enum { WHOLE = 202, TOP_EDGE = 220, BOTTOM_EDGE = 221, LEFT_EDGE = 222, RIGHT_EDGE = 223 };
    const struct {
        int move_what, key;
        int left, right, top, bottom;
        BOX_STEP step;
        const char *why;
    } cases[] = {
        {WHOLE, KEY_LEFT, 0, 6, 10, 6, {GO_LEFT, -1, 0}, "one square left"},
        {WHOLE, KEY_CTRL_L, -15, -9, 10, 6, {GO_NONE, 0, 0}, "ten left would pass the limit"},
        {WHOLE, KEY_LEFT, -20, -14, 10, 6, {GO_NONE, 0, 0}, "at the left limit"},
        {WHOLE, KEY_LEFT, -21, -15, 10, 6, {GO_NONE, 0, 0}, "one beyond the left limit stays"},
        {WHOLE, KEY_LEFT, -25, -19, 10, 6, {GO_LEFT, 1, 0}, "far beyond it comes back one"},
        {WHOLE, KEY_CTRL_HOME, 0, 6, 10, 6, {GO_LEFT, -20, 0}, "Ctrl-Home to the left limit"},
        {WHOLE, KEY_CTRL_END, 0, 6, 10, 6, {GO_RIGHT, 14, 0}, "Ctrl-End to the right limit"},
        {WHOLE, KEY_CTRL_END, 14, 20, 10, 6, {GO_NONE, 0, 0}, "at the right limit"},
        {WHOLE, KEY_CTRL_R, 9, 15, 10, 6, {GO_NONE, 0, 0}, "past the right limit: not shortened"},
        {WHOLE, 903, 0, 6, 10, 6, {GO_RIGHT, 10, 0}, "the mouse's right is ten"},
        {WHOLE, KEY_UP, 0, 6, 10, 6, {GO_UP, 0, 1}, "one square up"},
        {WHOLE, KEY_UP, 0, 6, 15, 11, {GO_NONE, 0, 0}, "at the top limit"},
        {WHOLE, KEY_CTRL_PGUP, 0, 6, 10, 6, {GO_UP, 0, 5}, "Ctrl-PgUp to the top limit"},
        {WHOLE, KEY_PGDN, 0, 6, 10, 6, {GO_DOWN, 0, -10}, "PgDn is ten down"},
        {WHOLE, KEY_CTRL_PGDN, 0, 6, 10, 6, {GO_DOWN, 0, -21}, "Ctrl-PgDn to the bottom limit"},
        {WHOLE, 'x', 0, 6, 10, 6, {GO_NONE, 0, 0}, "a key that moves nothing"},
        {LEFT_EDGE, KEY_RIGHT, 4, 6, 10, 6, {GO_RIGHT, 1, 0}, "the left edge moves right"},
        {LEFT_EDGE, KEY_RIGHT, 5, 6, 10, 6, {GO_NONE, 0, 0}, "but stays left of the right edge"},
        {LEFT_EDGE, KEY_LEFT, -25, 6, 10, 6, {GO_NONE, 0, 0}, "only the box comes back"},
        {LEFT_EDGE, KEY_UP, 0, 6, 10, 6, {GO_NONE, 0, 0}, "the left edge never goes up"},
        {RIGHT_EDGE, KEY_LEFT, 5, 6, 10, 6, {GO_LEFT, -1, 0}, "the right edge onto the left"},
        {RIGHT_EDGE, KEY_LEFT, 6, 6, 10, 6, {GO_NONE, 0, 0}, "but not past it"},
        {RIGHT_EDGE, KEY_RIGHT, 0, 18, 10, 6, {GO_RIGHT, 1, 0}, "the right edge moves right"},
        {RIGHT_EDGE, KEY_RIGHT, 0, 19, 10, 6, {GO_NONE, 0, 0}, "one short of the right limit"},
        {TOP_EDGE, KEY_DOWN, 0, 6, 7, 6, {GO_DOWN, 0, -1}, "the top edge onto the bottom"},
        {TOP_EDGE, KEY_DOWN, 0, 6, 6, 6, {GO_NONE, 0, 0}, "but not below it"},
        {TOP_EDGE, KEY_UP, 0, 6, 10, 6, {GO_UP, 0, 1}, "the top edge moves up"},
        {BOTTOM_EDGE, KEY_UP, 0, 6, 10, 9, {GO_UP, 0, 1}, "the bottom edge onto the top"},
        {BOTTOM_EDGE, KEY_UP, 0, 6, 10, 10, {GO_NONE, 0, 0}, "but not above it"},
        {BOTTOM_EDGE, KEY_DOWN, 0, 6, 10, 6, {GO_DOWN, 0, -1}, "the bottom edge moves down"},
    };
    // The way names the key's direction and dx or dy the actual step, and the two can differ: a
    // box at -25, five beyond the left limit of -20, answers Left with GO_LEFT and dx 1. The right
    // edge may meet the left one, giving width 0, but the left edge stops one short of the right.
    for (const auto &c : cases) {
        // The members are positional: the box's left, right, top and bottom, then the limits in
        // the same order. This differs from set(), which starts with the bottom.
        const BOX_EDGES box = {c.left, c.right, c.top, c.bottom, -20, 20, 15, -15};
        const BOX_STEP st = box_step(c.move_what, c.key, box);
        EXPECT_EQ(st.way, c.step.way) << c.why;
        EXPECT_EQ(st.dx, c.step.dx) << c.why;
        EXPECT_EQ(st.dy, c.step.dy) << c.why;
    }
}

// The placement factors take the key's way even where the box stands at a limit.
TEST(BoxStep, PlacementFactorsFollowTheKeysWay)
{
    // The box fills the limits exactly, so a plain move would be refused in every direction. With
    // 216 the way alone decides which factor changes, and a refusal here would block the
    // stretching of a motif at the chart's edge.
    const BOX_EDGES at_limits = {-20, 20, 15, -15, -20, 20, 15, -15};
    const struct {
        int key, way;
    } cases[] = {{KEY_LEFT, GO_LEFT},
                 {KEY_CTRL_END, GO_RIGHT},
                 {KEY_PGUP, GO_UP},
                 {KEY_DOWN, GO_DOWN},
                 {KEY_ENTER, GO_NONE}};
    for (const auto &c : cases)
        EXPECT_EQ(box_step(216, c.key, at_limits).way, c.way) << c.key;
}

}  // namespace
