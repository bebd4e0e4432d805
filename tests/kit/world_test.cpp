// World coordinates: the floor mapping onto the viewport with y upwards, and its
// inverse that names the cell whose pixels hold a local pixel.
#include "gfx_fixture.h"

namespace gfxtest {
namespace {

using World = Screen;

TEST_F(World, MapsOntoTheViewportWithYUpwards)
{
    // viewport 101 x 101 pixels (vw = vh = 100), world 20 x 10 units: 5 px per x unit,
    // 10 px per y unit
    GRSETVIEWPORT(0, 20, 100, 120);
    ASSERT_EQ(GRSETVIEWWORLD(-10, -5, 10, 5), gxSUCCESS);
    const struct {
        int world, local;
    } xs[] = {{-10, 0}, {-9, 5}, {0, 50}, {10, 100}, {-11, -5}, {11, 105}, {-30, -100}},
      ys[] = {{5, 0}, {4, 10}, {0, 50}, {-5, 100}, {6, -10}, {-6, 110}, {-25, 300}};
    for (const auto &c : xs)
        EXPECT_EQ(GRWORLDLOCALX(c.world), c.local) << "x " << c.world;
    for (const auto &c : ys)
        EXPECT_EQ(GRWORLDLOCALY(c.world), c.local) << "y " << c.world;
}

TEST_F(World, RoundsDownAlsoBelowTheOrigin)
{
    // vw = 99: 4.95 px per unit, so the mapping is not exact and negative results
    // must round towards minus infinity
    GRSETVIEWPORT(0, 0, 99, 99);
    GRSETVIEWWORLD(-10, -10, 10, 10);
    const struct {
        int world, local_x, local_y;
    } cases[] = {{-10, 0, 99},    {-9, 4, 94}, {-11, -5, 103},
                 {-12, -10, 108}, {1, 54, 44}, {11, 103, -5}};
    for (const auto &c : cases) {
        EXPECT_EQ(GRWORLDLOCALX(c.world), c.local_x) << "x " << c.world;
        EXPECT_EQ(GRWORLDLOCALY(c.world), c.local_y) << "y " << c.world;
    }
}

TEST_F(World, InverseNamesTheCellHoldingThePixel)
{
    GRSETVIEWPORT(0, 20, 100, 120);
    GRSETVIEWWORLD(-10, -5, 10, 5);
    // cell x owns local columns [map(x), map(x + 1)); cell y owns rows (map(y + 1), map(y)]
    const struct {
        int local, world;
    } xs[] = {{0, -10},  {4, -10},  {5, -9},   {49, -1}, {50, 0},
              {100, 10}, {-1, -11}, {-5, -11}, {-6, -12}},
      ys[] = {{50, 0}, {41, 0}, {40, 1}, {51, -1}, {0, 5}, {-9, 5}, {-10, 6}, {100, -5}, {101, -6}};
    for (const auto &c : xs)
        EXPECT_EQ(GRLOCALWORLDX(c.local), c.world) << "local x " << c.local;
    for (const auto &c : ys)
        EXPECT_EQ(GRLOCALWORLDY(c.local), c.world) << "local y " << c.local;
}

TEST_F(World, InverseUndoesTheMappingForEveryCell)
{
    const struct {
        int left, top, right, bottom, llx, lly, urx, ury;
    } views[] = {
        {0, 19, 622, 461, -31, -13, 31, 13},  // a main screen: 10 px columns, uneven rows
        {0, 0, 639, 479, -320, -240, 319, 239},
        {5, 7, 300, 200, -3, -100, 50, -20},
    };
    for (const auto &v : views) {
        GRSETVIEWPORT(v.left, v.top, v.right, v.bottom);
        GRSETVIEWWORLD(v.llx, v.lly, v.urx, v.ury);
        for (int x = v.llx - 5; x <= v.urx + 5; x++) {
            ASSERT_EQ(GRLOCALWORLDX(GRWORLDLOCALX(x)), x) << "x " << x;
            ASSERT_EQ(GRLOCALWORLDX(GRWORLDLOCALX(x + 1) - 1), x) << "last column of x " << x;
        }
        for (int y = v.lly - 5; y <= v.ury + 5; y++) {
            ASSERT_EQ(GRLOCALWORLDY(GRWORLDLOCALY(y)), y) << "y " << y;
            ASSERT_EQ(GRLOCALWORLDY(GRWORLDLOCALY(y + 1) + 1), y) << "top row of y " << y;
        }
    }
}

TEST_F(World, DrawingCallsTakeWorldUnits)
{
    GRSETVIEWPORT(0, 20, 100, 120);
    GRSETVIEWWORLD(-10, -5, 10, 5);
    GRSETWORLD(1);
    EXPECT_EQ(GRGETWORLD(), 1);
    GRPUTPIXEL(0, 0, 3);
    EXPECT_EQ(where(3), Points({{50, 70}}));
    GRSETCOLOR(4);
    GRDRAWLINE(-10, 5, -10, 4);  // local (0, 0) to (0, 10)
    EXPECT_EQ(where(4), rect_points(0, 20, 0, 30));
    GRSETFILLSTYLE(gxSOLID_FILL, 5, gxOPAQUE);
    GRDRAWRECT(1, 1, 2, 2, gxFILL);  // local x 55..60, y 30..40
    EXPECT_EQ(where(5), rect_points(55, 50, 60, 60));
    GRMOVETO(2, -1);
    EXPECT_EQ(GRGETX(), 2);
    EXPECT_EQ(GRGETY(), -1);
    GRSETWORLD(0);
    GRPUTPIXEL(0, 0, 6);
    EXPECT_EQ(where(6), Points({{0, 20}})) << "world off: local pixels again";
}

TEST_F(World, EmptyWorldIsRefused)
{
    EXPECT_EQ(GRSETVIEWWORLD(0, 0, 0, 5), gxERR_BADARG);
    EXPECT_EQ(GRSETVIEWWORLD(0, 5, 3, 5), gxERR_BADARG);
    EXPECT_EQ(GRSETVIEWWORLD(4, 0, 3, 5), gxERR_BADARG);
}

}  // namespace
}  // namespace gfxtest
