// Lines, rectangles, fills, drawing operations, viewports and clipping, pixel exact.
#include <string>

#include "gfx_fixture.h"

namespace gfxtest {
namespace {

using Draw = Screen;

// Each line is 20 pixels long, more than the 16 bits of the pattern, so steps 16 to 19 also show
// that it begins again. Drawing several lines in a row shows that no line picks up the pattern
// where the last one stopped.
TEST_F(Draw, DashPatternRunsFromEachLineStart)
{
    const struct {
        int x1, y1, x2, y2;
        const char *why;
    } cases[] = {
        {10, 50, 29, 50, "left to right"},
        {29, 60, 10, 60, "right to left: the pattern starts at x 29"},
        {100, 10, 100, 29, "downwards"},
        {110, 29, 110, 10, "upwards"},
    };
    GRSETCOLOR(4);
    GRSETLINESTYLE(0xF0F0, 1);
    for (const auto &c : cases) {
        GRDRAWLINE(c.x1, c.y1, c.x2, c.y2);
        const int n = c.x1 != c.x2 ? std::abs(c.x2 - c.x1) : std::abs(c.y2 - c.y1);
        // Each difference of comparisons gives -1, 0 or 1, the step per pixel along that axis. For
        // the line from x 29 to x 10, sx is -1 and sy is 0.
        const int sx = (c.x2 > c.x1) - (c.x2 < c.x1), sy = (c.y2 > c.y1) - (c.y2 < c.y1);
        for (int i = 0; i <= n; i++) {
            const bool on = (i / 4) % 2 == 0;  // 4 on, 4 off from the start point
            EXPECT_EQ(pix(c.x1 + sx * i, c.y1 + sy * i), on ? 4 : 0) << c.why << " step " << i;
        }
    }
}

// A point halfway between two pixels goes towards the end of the line. From (0,0) to (4,2), x 1
// lies at y 0.5 and takes y 1; drawn backwards, the same column takes y 0. Swapping the ends of a
// line can therefore change its pixels.
TEST_F(Draw, LinesDrawBothEndsWithTheDocumentedSteps)
{
    const struct {
        int x1, y1, x2, y2;
        Points want;
    } cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {5, 5, 5, 5, {{5, 5}}},
        {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
    };
    GRSETCOLOR(9);
    for (const auto &c : cases) {
        // where() searches for the colour, so the line before has to be gone first.
        GRCLEARVIEWPORT();
        GRDRAWLINE(c.x1 + 20, c.y1 + 20, c.x2 + 20, c.y2 + 20);
        Points want;
        for (auto [x, y] : c.want)
            want.insert({x + 20, y + 20});
        EXPECT_EQ(where(9), want) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(Draw, ThickLinesAddAPixelEachSideAcrossTheMajorAxis)
{
    GRSETCOLOR(2);
    GRSETLINESTYLE(0xFFFF, 3);
    // The ends are not lengthened: the thickness shows only in rows 19 to 21, and x still runs
    // from 10 to 30.
    GRDRAWLINE(10, 20, 30, 20);
    EXPECT_EQ(where(2), rect_points(10, 19, 30, 21)) << "horizontal";
    GRCLEARVIEWPORT();
    GRDRAWLINE(50, 10, 50, 40);
    EXPECT_EQ(where(2), rect_points(49, 10, 51, 40)) << "vertical";
    GRCLEARVIEWPORT();
    GRDRAWLINE(100, 100, 110, 105);  // x major: each column gets three rows
    const Points got = where(2);
    // Eleven columns of three pixels each. The loop below makes sure that they are spread evenly
    // and that the total is not right by chance.
    EXPECT_EQ(got.size(), 33u);
    for (int x = 100; x <= 110; x++) {
        int rows = 0;
        for (auto [px, py] : got)
            rows += px == x;
        EXPECT_EQ(rows, 3) << "column " << x;
    }
}

TEST_F(Draw, ExclusiveOrTwiceRestoresTheScreen)
{
    const struct {
        int kind;  // 0 line, 1 rectangle
        int thickness, mode;
        unsigned pattern;
        int x1, y1, x2, y2;
        const char *why;
    } cases[] = {
        {0, 1, 0, 0xFFFF, 5, 7, 300, 200, "thin diagonal"},
        {0, 3, 0, 0xFFFF, 300, 10, 20, 400, "thick steep diagonal"},
        {0, 3, 0, 0xF0F0, 10, 100, 400, 100, "thick dashed horizontal"},
        {0, 3, 0, 0xFFFF, 10, 100, 10, 100, "thick point"},
        {1, 1, gxOUTLINE, 0xFFFF, 20, 20, 120, 90, "thin outline"},
        {1, 3, gxOUTLINE, 0xFFFF, 20, 20, 120, 90, "thick outline"},
        {1, 3, gxOUTLINE, 0xFFFF, 20, 20, 22, 21, "thick outline of a tiny rectangle"},
        {1, 3, gxOUTFILL, 0xFFFF, 20, 20, 120, 90, "fill and thick outline"},
        {1, 1, gxFILL, 0xFFFF, -5, -5, 700, 500, "fill past the screen"},
        {1, 1, gxOUTLINE, 0xAAAA, 20, 20, 120, 90, "dotted outline"},
    };
    // Combining a pixel twice with the same value gives it back, so both passes must hit the same
    // pixels with the same colours. A dash pattern carried over from the first pass would leave
    // marks behind.
    GRSETOP(gxXOR);
    GRSETCOLOR(0x5A);
    GRSETFILLSTYLE(gxSOLID_FILL, 0x3C, gxOPAQUE);
    for (const auto &c : cases) {
        scribble();
        const std::vector<uint8_t> before = page0();
        GRSETLINESTYLE(c.pattern, c.thickness);
        for (int pass = 0; pass < 2; pass++) {
            if (c.kind == 0)
                GRDRAWLINE(c.x1, c.y1, c.x2, c.y2);
            else
                GRDRAWRECT(c.x1, c.y1, c.x2, c.y2, c.mode);
            if (pass == 0) {
                // Without this check, a call that draws nothing would pass the comparison below.
                EXPECT_NE(page0(), before) << c.why << ": the first pass draws";
            }
        }
        EXPECT_EQ(page0(), before) << c.why;
    }
}

TEST_F(Draw, RectangleModes)
{
    GRSETCOLOR(1);
    GRSETFILLSTYLE(gxSOLID_FILL, 2, gxOPAQUE);
    // The outline is the full rectangle without its inside: 11 by 7 pixels less 9 by 5 leaves 32.
    const Points outline = [&] {
        Points p = rect_points(10, 10, 20, 16);
        for (auto q : rect_points(11, 11, 19, 15))
            p.erase(q);
        return p;
    }();
    const struct {
        int mode;
        Points colour1, colour2;
    } cases[] = {
        {gxOUTLINE, outline, {}},
        {gxFILL, {}, rect_points(10, 10, 20, 16)},
        {gxOUTFILL, outline, rect_points(11, 11, 19, 15)},
    };
    for (const auto &c : cases) {
        GRCLEARVIEWPORT();
        // The lower right corner is given first, so the call has to sort the coordinates itself.
        EXPECT_EQ(GRDRAWRECT(20, 16, 10, 10, c.mode), gxSUCCESS) << "corners in any order";
        EXPECT_EQ(where(1), c.colour1) << "mode " << c.mode;
        EXPECT_EQ(where(2), c.colour2) << "mode " << c.mode;
    }
    EXPECT_EQ(GRDRAWRECT(0, 0, 5, 5, 0), gxERR_BADARG);
}

TEST_F(Draw, ThickOutlineIsCentredOnTheEdge)
{
    GRSETCOLOR(3);
    GRSETLINESTYLE(0xFFFF, 3);
    GRDRAWRECT(10, 10, 30, 20, gxOUTLINE);
    // Three pixels of thickness reach one to each side of the edge. The left side at x 10 covers 9
    // to 11, and the hollow part therefore starts at 12.
    Points want = rect_points(9, 9, 31, 21);
    for (auto q : rect_points(12, 12, 28, 18))
        want.erase(q);
    EXPECT_EQ(where(3), want);
}

TEST_F(Draw, FillStyles)
{
    GRSETBKCOLOR(5);
    // Returns the 16 by 16 square as text, one digit for each pixel, row by row. Painting the
    // ground first wipes the previous fill, so a gap left by a transparent style reads as 0 and
    // not as an old colour.
    auto fill = [&](int style, int transparency) {
        GRSETFILLSTYLE(0, 0, 0);
        GRDRAWRECT(0, 0, 15, 15, gxFILL);  // a known ground of colour 0
        GRSETFILLSTYLE(style, 7, transparency);
        GRDRAWRECT(0, 0, 15, 15, gxFILL);
        std::string s;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                s += char('0' + pix(x, y));
        return s;
    };
    const std::string solid = fill(0, gxOPAQUE);
    EXPECT_EQ(solid, std::string(256, '7'));
    std::set<std::string> seen = {solid};
    for (int style = 1; style <= 11; style++) {
        const std::string opaque = fill(style, gxOPAQUE), clear = fill(style, gxTRANSPARENT);
        // insert() reports false for a text already in the set, so two styles that draw the same
        // square are caught.
        EXPECT_TRUE(seen.insert(opaque).second) << "style " << style << " looks like another";
        for (size_t i = 0; i < opaque.size(); i++) {
            ASSERT_TRUE(opaque[i] == '7' || opaque[i] == '5') << "style " << style;
            // The same pixels must be set in both modes. Only the gaps differ: background 5 when
            // opaque, the ground 0 when transparent.
            EXPECT_EQ(clear[i], opaque[i] == '7' ? '7' : '0')
                << "style " << style << " gaps untouched";
        }
    }
    const std::string hatch = fill(gxHATCH_FILL, gxOPAQUE);
    const int set = int(std::count(hatch.begin(), hatch.end(), '7'));
    EXPECT_GT(set, 32) << "the hatch is visible";
    EXPECT_LT(set, 224);
    EXPECT_EQ(GRSETFILLSTYLE(12, 1, 0), gxERR_BADARG);
}

TEST_F(Draw, OperationsCombineWithThePixels)
{
    const struct {
        int op, want;
    } cases[] = {{gxSET, 0x0C}, {gxAND, 0x0A & 0x0C}, {gxOR, 0x0A | 0x0C}, {gxXOR, 0x0A ^ 0x0C}};
    for (const auto &c : cases) {
        // Goes back to plain writing, or the starting value would be combined with the result of
        // the case before.
        GRSETOP(gxSET);
        GRPUTPIXEL(3, 3, 0x0A);
        GRSETOP(c.op);
        GRPUTPIXEL(3, 3, 0x0C);
        // The two values share some bits and differ in others, so the four operations give four
        // different results: 12, 8, 14 and 6.
        EXPECT_EQ(pix(3, 3), c.want) << "op " << c.op;
    }
}

TEST_F(Draw, ViewportMovesTheOriginAndClippingKeepsToIt)
{
    GRSETVIEWPORT(100, 100, 199, 199);
    GRSETCOLOR(6);
    // The viewport moves x -50 to 150 onto the screen at 50 to 250, in row 150. Clipping then
    // leaves the viewport's own columns, 100 to 199.
    GRDRAWLINE(-50, 50, 150, 50);
    EXPECT_EQ(where(6), rect_points(100, 150, 199, 150)) << "clipping on";
    GRSETCLIPPING(0);
    wipe();
    GRDRAWLINE(-50, 50, 150, 50);
    EXPECT_EQ(where(6), rect_points(50, 150, 250, 150)) << "clipping off";
    wipe();
    GRDRAWLINE(-500, 60, 1500, 60);
    EXPECT_EQ(where(6), rect_points(0, 160, 639, 160))
        << "clipping off: the screen edge still clips";
    GRSETCLIPPING(1);
    // The region is given in screen coordinates, not from the viewport's corner: 120 to 140 comes
    // out as those very columns.
    GRSETCLIPREGION(120, 0, 140, 639);
    wipe();
    GRDRAWLINE(-50, 50, 150, 50);
    EXPECT_EQ(where(6), rect_points(120, 150, 140, 150)) << "clip region inside the viewport";
}

TEST_F(Draw, ClearViewportUsesTheBackground)
{
    GRSETVIEWPORT(10, 20, 29, 24);
    GRSETBKCOLOR(8);
    GRSETOP(gxXOR);
    GRCLEARVIEWPORT();
    // The corners of the viewport are inclusive, so 20 by 5 pixels take the background colour and
    // none beside them.
    EXPECT_EQ(where(8), rect_points(10, 20, 29, 24));
}

TEST_F(Draw, PixelsOutsideTheScreenAreIgnored)
{
    GRSETCLIPPING(0);
    const int xs[] = {-1, 640, 100000, -100000};
    for (int x : xs) {
        // A pixel off the screen is not an error when written, but reading one gives -1, which no
        // colour can be. 640 is the first column past the right edge.
        EXPECT_EQ(GRPUTPIXEL(x, 5, 9), gxSUCCESS);
        EXPECT_EQ(GRGETPIXEL(x, 5), -1);
    }
    // The ends lie 4000000000 apart, more than a 32-bit int can hold, so this tries the line
    // arithmetic as well as the clipping.
    GRDRAWLINE(-2000000000, -2000000000, 2000000000, 2000000000);
    GRSETLINESTYLE(0xFFFF, 3);
    GRDRAWRECT(-2000000000, -5, 2000000000, 2000000000, gxOUTFILL);
    EXPECT_EQ(where(9).size(), 0u);
}

TEST_F(Draw, EveryPrimitiveMarksTheScreenChanged)
{
    const uint32_t start = kit_screen.changes;
    GRDRAWLINE(0, 0, 5, 5);
    EXPECT_GT(kit_screen.changes, start);
    const uint32_t after_line = kit_screen.changes;
    // A palette change alters no pixel, yet it has to raise the counter too, because the picture
    // shown changes.
    GXSETPALETTERGB(3, 1, 2, 3);
    EXPECT_GT(kit_screen.changes, after_line);
}

}  // namespace
}  // namespace gfxtest
