// The full-size view: one pixel per stitch from the view window's corner, the pending
// rescale applied, never more than the target size, the rest of the screen dark, and
// the view window moved by a given first or last column or row.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "features/display/full_size_view.h"
#include "features/sizing/rescale.h"
#include "features/sizing/sizing_fixture.h"

namespace {

using sizingtest::DARK;
using sizingtest::LIGHT;
using sizingtest::Sizing;

// The screen's top-left corner as text: symbol colour 100 + v shows as v's character,
// the bare-fabric colour as 'L', the dark screen as ' ', anything else as '?'.
std::vector<std::string> corner(int width, int height)
{
    std::vector<std::string> out;
    for (int y = 0; y < height; ++y) {
        std::string s;
        for (int x = 0; x < width; ++x) {
            const int p = Sizing::pixel_at(x, y);
            if (p == LIGHT)
                s += 'L';
            else if (p == DARK)
                s += ' ';
            else if (p > 100 && p < 136)
                s += sizingtest::cell_char(p - 100);
            else if (p == 200)
                s += 'B';
            else
                s += '?';
        }
        out.push_back(s);
    }
    return out;
}

}  // namespace

TEST_F(Sizing, EachPixelShowsOneStitch)
{
    chart({"123", "45."});
    ASSERT_EQ(Show_new_size(), 0);
    EXPECT_EQ(corner(5, 3), (std::vector<std::string>{"123  ", "45L  ", "     "}));
    EXPECT_EQ(end_drawing_col, end_col);
    EXPECT_EQ(end_drawing_row, end_row);
    // Background stitching shows the blank cell in its own colour.
    BACKGROUND_STITCH = 1;
    ASSERT_EQ(Show_new_size(), 0);
    EXPECT_EQ(corner(4, 2), (std::vector<std::string>{"123 ", "45B "}));
    // From the chart's second column on.
    BACKGROUND_STITCH = 0;
    start_drawing_col = int16_t(start_col + 1);
    ASSERT_EQ(Show_new_size(), 0);
    EXPECT_EQ(corner(4, 2), (std::vector<std::string>{"23  ", "5L  "}));
}

TEST_F(Sizing, DoubledRowsAndColumnsCoverTwoByTwoPixels)
{
    chart({"123", "45."});
    scu = sru = 2;
    stitch_dimensions[0] = 4;
    stitch_dimensions[1] = 6;
    Size_calculations();
    ASSERT_EQ(Show_new_size(), 0);
    EXPECT_EQ(corner(7, 5),
              (std::vector<std::string>{"112233 ", "112233 ", "4455LL ", "4455LL ", "       "}));
}

TEST_F(Sizing, AnOvershootingWalkShowsOnlyTheTargetSize)
{
    begin(16, 20);
    chart({"12345678", "12345678", "12345678", "12345678", "12345678", "12345678", "12345678",
           "12345678"});
    stitch_dimensions[0] = 15;
    stitch_dimensions[1] = 15;
    Size_calculations();
    ASSERT_EQ(Show_new_size(), 0);
    const auto shown = corner(17, 17);
    EXPECT_EQ(shown[0], "122234445666788  ");
    for (int y = 1; y < 15; ++y)
        EXPECT_EQ(shown[size_t(y)], shown[0]) << y;
    EXPECT_EQ(shown[15], std::string(17, ' '));
}

TEST_F(Sizing, WithoutAChartNothingIsDrawn)
{
    chart({"123", "456"});
    NUM_OF_SYMBOLS = 0;
    ASSERT_EQ(Show_new_size(), 0);
    EXPECT_EQ(pixel_at(0, 0), 7);
    EXPECT_EQ(end_drawing_col, start_drawing_col + 639);
    EXPECT_EQ(end_drawing_row, start_drawing_row + 479);
}

TEST_F(Sizing, EscStopsARedraw)
{
    begin(640, 480);
    plain_chart(640, 480);
    script("wait 1\nkey Esc\n");
    EXPECT_EQ(Show_new_size(), -1);
    EXPECT_EQ(pixel_at(639, 478), DARK);  // the last row was never drawn
}

TEST_F(Sizing, TheViewWindowMovesByAGivenColumnOrRow)
{
    begin(1000, 600);
    plain_chart(1000, 600);
    const struct {
        int which_way, start_here;
        int start_drawing_col, start_drawing_row, end_drawing_col, end_drawing_row;
        const char *why;
    } cases[] = {
        {0x10, 100, 98, 0, 98 + 639, 478, "first column: two columns earlier"},
        {0x10, -5, 0, 0, 639, 478, "first column before the chart"},
        {0x01, 900, 260, 0, 899, 478, "last column"},
        {0x100, 100, 0, 100, 639, 578, "first row"},
        {0x1100, 100, 0, 100, 639, 578, "first row, both bits"},
        {0x1000, 300, 0, 0, 639, 478, "last row near the top"},
        {0x1000, 590, 0, 111, 639, 589, "last row"},
        {0x10 | 0x1000, 400, 359, 0, 998, 478, "a column near the end and a row request"},
    };
    for (const auto &c : cases) {
        start_drawing_col = start_col;
        start_drawing_row = start_row;
        ASSERT_EQ(Calculate_new_drawing(c.which_way, c.start_here), 0) << c.why;
        EXPECT_EQ(start_drawing_col, c.start_drawing_col) << c.why;
        EXPECT_EQ(start_drawing_row, c.start_drawing_row) << c.why;
        EXPECT_EQ(end_drawing_col, c.end_drawing_col) << c.why;
        EXPECT_EQ(end_drawing_row, c.end_drawing_row) << c.why;
    }
}
