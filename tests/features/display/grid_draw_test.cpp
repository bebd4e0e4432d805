// The chart on the main screen read back from the headless page: thin, patterned and
// heavy lines, where they stop, and every symbol inside its square.
#include <bit>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "core/palette.h"
#include "core/shared_state.h"
#include "features/display/grid_draw.h"
#include "kit/backend.h"
#include "kit/gx_draw.h"
#include "kit/gx_text.h"
#include "support/grid_screen.h"

// Draws charts with Draw_grid on a headless screen and reads single pixels back to check the lines
// and the symbols. A test sets up the cells and the drawing switches first, then calls Draw_grid,
// then counts pixels by colour, so a switch changed later needs another Draw_grid before it shows.
// World y grows upwards while screen y grows downwards, and a square is named by the lines on its
// left and bottom. The fixture gives the palette distinct colours because a symbol is recognised
// by its colour; the last test works without the fixture and opens a screen for each display type.
class GridDraw : public ::testing::Test {
  protected:
    GRID_SCREEN screen;
    void SetUp() override
    {
        grid_screen_begin(&screen);
        std::memset(fi.palette, 255, sizeof fi.palette);
        // Index 0 black takes slot 0, index 254 white the last slot (the background);
        // every other index has a colour of its own between them.
        fi.palette[0] = fi.palette[1] = fi.palette[2] = 0;
        // Red alone tells indices 1 to 253 apart. Index 255 shares red 250 with index 250, but the
        // other parts differ: 250 gives (250, 90, 100) and 255 gives (250, 95, 95).
        for (int i = 1; i < 256; ++i) {
            if (i == 254)
                continue;
            fi.palette[3 * i] = uint8_t(i == 255 ? 250 : i);
            fi.palette[3 * i + 1] = uint8_t(40 + i % 100);
            fi.palette[3 * i + 2] = uint8_t(200 - i % 150);
        }
        // This has to follow the palette set-up, since the darkest and lightest colours that the
        // tests compare pixels with are picked from it.
        Find_darkest_lightest(0);
    }
    void TearDown() override { grid_screen_end(&screen); }
    // Screen pixels of world x and y under the grid mapping.
    static int sx(int x) { return viewport_left + GRWORLDLOCALX(x); }
    static int sy(int y) { return viewport_top + GRWORLDLOCALY(y); }
    void shot(const char *name) const
    {
        kit_screenshot((screen.out_dir + "/" + name + ".png").c_str());
    }
};

// darkest pixels among n along a column (vertical) or a row
static int dark_along(int fixed, int from, int to, bool vertical)
{
    // Both ends are counted, so a solid run gives to - from + 1, which is what the callers compare
    // with.
    int dark = 0;
    for (int v = from; v <= to; ++v)
        dark += screen_pixel(vertical ? fixed : v, vertical ? v : fixed) == darkest_color;
    return dark;
}

// Samples each listed line away from its crossings, because a crossing line is dark too and would
// hide a gap or a wrong width.
TEST_F(GridDraw, ThinPatternedAndHeavyLines)
{
    // The outline runs along the outer edges of the chart's squares: on the left at LEFT = -3, on
    // the right at RIGHT + 1 = 3, at the bottom at -1 and at the top at TOP + 1 = 3. Lines at
    // multiples of ten, 0 included, are patterned even inside the chart.
    put_chart(6, 4, std::vector<uint8_t>(24, 1));  // LEFT -3, RIGHT 2, TOP 2, BOTTOM -1
    DOSYMBOLS = 0;
    Draw_grid();
    shot("lines");
    EXPECT_EQ(REDRAW, 0);
    EXPECT_EQ(SHOWING, 1);
    // Square (5, 5) lies outside the 6 x 4 chart, so neither its heavy outline nor a line at a
    // multiple of ten comes near the sampling points.
    const int mid_y = (sy(5) + sy(6)) / 2;  // inside square row 5, far from horizontals
    const int mid_x = (sx(5) + sx(6)) / 2;
    const struct {
        int at;
        bool vertical;
        const char *kind;
    } lines[] = {
        {-3, true, "heavy"},       {3, true, "heavy"},       {1, true, "thin"},
        {-2, true, "thin"},        {0, true, "patterned"},   {10, true, "patterned"},
        {-10, true, "patterned"},  {-30, true, "patterned"}, {-1, false, "heavy"},
        {3, false, "heavy"},       {0, false, "patterned"},  {10, false, "patterned"},
        {-10, false, "patterned"}, {1, false, "thin"},       {2, false, "thin"},
    };
    for (const auto &l : lines) {
        const std::string what =
            std::string(l.kind) + (l.vertical ? " x=" : " y=") + std::to_string(l.at);
        if (l.vertical) {
            const int x = sx(l.at);
            if (std::string(l.kind) == "heavy") {
                // Heavy means exactly three pixels, the line's own and one on either side; the
                // pixel at distance 2 must already be another colour.
                for (int d = -1; d <= 1; ++d)
                    EXPECT_EQ(screen_pixel(x + d, mid_y), darkest_color) << what << " d " << d;
                EXPECT_NE(screen_pixel(x + 2, mid_y), darkest_color) << what;
            } else if (std::string(l.kind) == "thin") {
                const int top = sy(4) + 1, bottom = sy(3) - 1;  // one square between lines
                EXPECT_EQ(dark_along(x, top, bottom, true), bottom - top + 1) << what;
                EXPECT_NE(screen_pixel(x + 1, mid_y), darkest_color) << what;
                EXPECT_NE(screen_pixel(x - 1, mid_y), darkest_color) << what;
            } else {
                // The run crosses the thin horizontals 5 to 8, whose dark pixels are counted as
                // well; the limits below leave room for them.
                const int top = sy(9) + 1, bottom = sy(4) - 1;  // five squares, 16 pixels or more
                const int dark = dark_along(x, top, bottom, true);
                // Both limits are strict and use integer division: for a run of 16 pixels they are
                // 5 and 10, so 6 to 9 dark pixels pass. A solid line or a missing one falls
                // outside.
                EXPECT_GT(dark, (bottom - top + 1) / 3) << what;
                EXPECT_LT(dark, 2 * (bottom - top + 1) / 3) << what;
            }
        } else {
            const int y = sy(l.at);
            if (std::string(l.kind) == "heavy") {
                for (int d = -1; d <= 1; ++d)
                    EXPECT_EQ(screen_pixel(mid_x, y + d), darkest_color) << what << " d " << d;
                EXPECT_NE(screen_pixel(mid_x, y + 2), darkest_color) << what;
            } else if (std::string(l.kind) == "thin") {
                const int left = sx(4) + 1, right = sx(5) - 1;
                EXPECT_EQ(dark_along(y, left, right, false), right - left + 1) << what;
                EXPECT_NE(screen_pixel(mid_x, y + 1), darkest_color) << what;
            } else {
                // Starts beyond the patterned vertical at 10 and covers three squares, crossing
                // only the thin verticals 12 and 13.
                const int left = sx(11) + 1, right = sx(14) - 1;
                const int dark = dark_along(y, left, right, false);
                EXPECT_GT(dark, (right - left + 1) / 3) << what;
                EXPECT_LT(dark, 2 * (right - left + 1) / 3) << what;
            }
        }
    }
    EXPECT_EQ(screen_pixel(mid_x, mid_y), lightest_color) << "the squares are background";
    // The scroll positions follow the window's lower-left corner. The vertical one counts down
    // from the top of the picture, hence the subtraction; the horizontal one counts from the left
    // edge.
    EXPECT_EQ(up_and_down.cur, max_height / 2 - world_ll_y);
    EXPECT_EQ(left_and_right.cur, max_width / 2 + world_ll_x);
}

TEST_F(GridDraw, NoSpacingMeansSolidLines)
{
    put_chart(6, 4, std::vector<uint8_t>(24, 1));
    // A zero here turns the patterned horizontals solid, so the same run that was about half dark
    // above must now be dark from end to end.
    Dash_line_up_down = 0;
    Draw_grid();
    for (int y : {0, 10, -10}) {
        const int left = sx(11) + 1, right = sx(14) - 1;
        EXPECT_EQ(dark_along(sy(y), left, right, false), right - left + 1) << "y=" << y;
    }
}

TEST_F(GridDraw, LinesStopAtThePictureAndTheOutline)
{
    // The whole picture is the chart; the window shows its top-left corner and beyond.
    world_ll_x = -340;
    // The window reaches 20 columns past the left edge at -320 and also above the picture's top,
    // so one drawing shows lines both inside and outside.
    world_ur_x = -278;
    world_ur_y = 250;
    world_ll_y = 226;
    Draw_grid();
    shot("corner");
    const int x = sx(-301);
    EXPECT_EQ(screen_pixel(x, (sy(240) + sy(239)) / 2), darkest_color) << "inside the picture";
    EXPECT_EQ(screen_pixel(x, (sy(244) + sy(243)) / 2), lightest_color) << "above its top";
    const int y = sy(231);
    EXPECT_EQ(screen_pixel((sx(-316) + sx(-315)) / 2, y), darkest_color) << "inside the outline";
    EXPECT_EQ(screen_pixel((sx(-330) + sx(-329)) / 2, y), lightest_color) << "left of LEFT";
    for (int d = -1; d <= 1; ++d)
        EXPECT_EQ(screen_pixel(sx(-320) + d, (sy(231) + sy(230)) / 2), darkest_color)
            << "heavy left outline";
}

TEST_F(GridDraw, EverySymbolSitsInsideItsSquareOnEveryRow)
{
    // The whole picture holds stitches, so every square of the window has a symbol.
    std::vector<uint8_t> cells(size_t(max_width) * size_t(max_height));
    // Codes run from 1 to 200, which keeps out the blank 0 and the codes 222, 223 and 255 that
    // carry an extra mark. Neighbours differ by 7 down and 3 across, so a symbol drawn one square
    // off has the wrong code.
    for (int r = 0; r < max_height; ++r)
        for (int c = 0; c < max_width; ++c)
            cells[size_t(r * max_width + c)] = uint8_t(1 + (r * 7 + c * 3) % 200);
    put_chart(max_width, max_height, cells);
    DOSYMBOLS = 1;
    Draw_grid();
    shot("symbols");
    int checked = 0;
    for (int y = world_ll_y; y < world_ur_y; ++y)
        for (int x = world_ll_x; x < world_ur_x; ++x) {
            // Turns a square back into its cell: the row is max_height / 2 - y and the column
            // max_width / 2 + x, the layout put_chart uses. In a 6 x 4 chart the square (-3, 2) is
            // row 0, column 0.
            const int v = 1 + ((max_height / 2 - y) * 7 + (max_width / 2 + x) * 3) % 200;
            int left = 0, right = 0;
            // An exact count means that no dot of the glyph was lost at an edge or overdrawn by a
            // line.
            const int n = square_pixels(x, y, symbol_table[v].symbol_color, &left, &right);
            EXPECT_EQ(n, glyph_dots(symbol_table[v].symbol[0]))
                << "square " << x << "," << y << " symbol " << int(symbol_table[v].symbol[0]);
            // the thin line on the square's left is whole beside the glyph
            if (x % 10 != 0) {
                // Columns at multiples of ten are left out because their pattern has light gaps by
                // design.
                for (int py = sy(y + 1); py <= sy(y); ++py)
                    EXPECT_EQ(screen_pixel(sx(x), py), darkest_color)
                        << "line at " << x << "," << y;
            }
            ++checked;
        }
    EXPECT_EQ(checked, (world_ur_y - world_ll_y) * (world_ur_x - world_ll_x));
}

// A 5 x 4 chart (LEFT -3, RIGHT 1, TOP 2, BOTTOM -1) whose inner squares (-2 ... 0,
// 0 ... 1) hold the given six values, away from the heavy outline; the rest holds 9
// but for the blank square (-3, 1).
static void inner_chart(const std::vector<uint8_t> &six)
{
    // The caller must give six values. They go to indices 6, 7, 8 and 11, 12, 13, the middle three
    // columns of rows 1 and 2; for k = 4 the index is 2 * 5 + 1 + 1 = 12, the square (-1, 0).
    std::vector<uint8_t> cells(20, 9);
    cells[5] = 0;  // one blank square beside the left outline
    for (int k = 0; k < 6; ++k)
        cells[size_t((1 + k / 3) * 5 + 1 + k % 3)] = six[size_t(k)];
    put_chart(5, 4, cells);
}

TEST_F(GridDraw, EmptySquaresAndLookAlikesShowTheUnderscore)
{
    // Row y = 1 gets 0, 255 and 223 from x = -2 on, and row y = 0 gets 222, 5 and 6.
    inner_chart({0, 255, 223, 222, 5, 6});
    DOSYMBOLS = 1;
    Draw_grid();
    shot("underscores");
    int l = 0, r = 0;
    EXPECT_EQ(square_pixels(-2, 1, symbol_table[0].symbol_color, &l, &r), glyph_dots('_'))
        << "a blank square shows the underscore alone";
    const struct {
        int x, y, v;
    } marked[] = {{-1, 1, 255}, {0, 1, 223}, {-2, 0, 222}};
    for (const auto &m : marked) {
        const int c = symbol_table[m.v].symbol_color;
        const int n = square_pixels(m.x, m.y, c, &l, &r);
        // The upper limit is not an exact sum, since dots shared by the glyph and the underscore
        // are counted once.
        EXPECT_GT(n, glyph_dots(symbol_table[m.v].symbol[0])) << "the mark adds dots to " << m.v;
        EXPECT_LE(n, glyph_dots(symbol_table[m.v].symbol[0]) + glyph_dots('_')) << m.v;
    }
    // The outline stays whole beside the symbols of the first column and row, also
    // beside blank squares whose mark is in the background colour.
    const int16_t blank_colour = symbol_table[0].symbol_color;
    // In the background colour a mark that ran over the outline would rub out dark pixels, which
    // the two loops below would find.
    symbol_table[0].symbol_color = lightest_color;
    Draw_grid();
    for (int y = -1; y <= 2; ++y)
        for (int py = sy(y + 1); py <= sy(y); ++py)
            for (int d = -1; d <= 1; ++d)
                EXPECT_EQ(screen_pixel(sx(-3) + d, py), darkest_color) << "LEFT at row " << y;
    for (int x = -3; x <= 1; ++x)
        for (int px = sx(x); px <= sx(x + 1); ++px)
            for (int d = -1; d <= 1; ++d)
                EXPECT_EQ(screen_pixel(px, sy(3) + d), darkest_color) << "TOP + 1 at " << x;
    // The blank's own colour must be back before the next drawing, because the last check counts
    // pixels of that colour.
    symbol_table[0].symbol_color = blank_colour;
    Draw_grid();
    EXPECT_EQ(square_pixels(0, 0, symbol_table[6].symbol_color, &l, &r),
              glyph_dots(symbol_table[6].symbol[0]))
        << "a plain symbol has no mark";

    BACKGROUND_STITCH = 1;
    symbol_table[0].symbol[0] = BACKGROUND_SYMBOL;
    symbol_table[0].symbol[1] = BACKGROUND_MARK;
    Draw_grid();
    // With the background stitched, the blank cell at (-2, 1) shows its own symbol plus a mark
    // instead of the underscore alone.
    const int n = square_pixels(-2, 1, symbol_table[0].symbol_color, &l, &r);
    EXPECT_GT(n, glyph_dots('\'')) << "the background stitch's apostrophe has its mark, 7's not";
    EXPECT_LE(n, glyph_dots('\'') + glyph_dots('_'));
}

TEST_F(GridDraw, BlackAndWhiteAndBackgroundColouredStitches)
{
    // Symbol 5 lands on (-2, 1) and symbol 6 on (-1, 1), the two squares read below.
    inner_chart({5, 6, 7, 8, 10, 11});
    symbol_table[6].symbol_color = lightest_color;
    DOSYMBOLS = 1;
    Draw_grid();
    int l = 0, r = 0;
    EXPECT_EQ(square_pixels(-1, 1, darkest_color, &l, &r), glyph_dots(symbol_table[6].symbol[0]))
        << "a stitch in the background colour is drawn dark";
    BACKGROUND_STITCH = 1;
    Draw_grid();
    EXPECT_EQ(square_pixels(-1, 1, darkest_color, &l, &r), glyph_dots(symbol_table[6].symbol[0]))
        << "and so while the background is stitched";
    BACKGROUND_STITCH = 0;
    BLACK_AND_WHITE = 1;
    Draw_grid();
    EXPECT_EQ(square_pixels(-2, 1, darkest_color, &l, &r), glyph_dots(symbol_table[5].symbol[0]));
    // The symbol's own colour must be gone, which shows that the dark dots replace the coloured
    // ones.
    EXPECT_EQ(square_pixels(-2, 1, symbol_table[5].symbol_color, &l, &r), 0);
}

TEST_F(GridDraw, WithoutSymbolsOnlyLines)
{
    inner_chart({5, 6, 7, 8, 10, 11});
    DOSYMBOLS = 0;
    Draw_grid();
    int l = 0, r = 0;
    EXPECT_EQ(square_pixels(-2, 1, symbol_table[5].symbol_color, &l, &r), 0);
}

TEST(GridDrawTypes, SymbolsInsideTheirSquaresOnEveryDisplayType)
{
    // Each pass opens and closes its own screen. The checks inside do not leave the loop on a
    // failure, so grid_screen_end is still reached.
    for (int dtype : {2, 5, 7, 36, 37, 39, 40}) {
        GRID_SCREEN screen;
        grid_screen_begin(&screen, "", dtype);
        std::memset(fi.palette, 255, sizeof fi.palette);
        fi.palette[0] = fi.palette[1] = fi.palette[2] = 0;
        Find_darkest_lightest(0);
        std::vector<uint8_t> cells(size_t(max_width) * size_t(max_height));
        // Codes run from 1 to 254, so nearly the whole symbol table is tried; 0 and 255 stay out
        // because of their underscore.
        for (int r = 0; r < max_height; ++r)
            for (int c = 0; c < max_width; ++c)
                cells[size_t(r * max_width + c)] = uint8_t(1 + (r * 5 + c * 11) % 254);
        put_chart(max_width, max_height, cells);
        DOSYMBOLS = 1;
        BLACK_AND_WHITE = 1;  // every symbol in the line colour: only glyph dots inside
        Draw_grid();
        kit_screenshot((screen.out_dir + "/type" + std::to_string(dtype) + ".png").c_str());
        int wrong = 0;
        for (int y = world_ll_y; y < world_ur_y; ++y)
            for (int x = world_ll_x; x < world_ur_x; ++x) {
                const int v = 1 + ((max_height / 2 - y) * 5 + (max_width / 2 + x) * 11) % 254;
                if (v == 222 || v == 223)
                    continue;  // these carry the underscore mark as well
                int l = 0, r = 0;
                const int n = square_pixels(x, y, darkest_color, &l, &r);
                if (n != glyph_dots(symbol_table[v].symbol[0])) {
                    ++wrong;
                    ADD_FAILURE() << "type " << dtype << " square " << x << "," << y << " code "
                                  << int(uint8_t(symbol_table[v].symbol[0])) << " dots " << n
                                  << " of " << glyph_dots(symbol_table[v].symbol[0]);
                }
            }
        EXPECT_EQ(wrong, 0) << "display type " << dtype << ", font " << default_text;
        grid_screen_end(&screen);
    }
}
