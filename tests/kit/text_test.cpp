// The three fonts, justification, opaque and transparent cells.
#include <cstring>
#include <string>

#include "gfx_fixture.h"

namespace gfxtest {
namespace {

using Text = Screen;

// Styles that the drawing test below goes through, so each font is checked with the same text and
// position.
const int styles[] = {gxFONT_8X8, gxFONT_8X14, gxFONT_8X16};

TEST(Fonts, EveryTableHoldsAllGlyphs)
{
    // letter_a holds one byte for each row, from the top, with the highest bit as the leftmost
    // pixel. In the 8 x 8 font the first row, 0x30, lights columns 2 and 3.
    const struct {
        int style, height;
        std::vector<uint8_t> letter_a;
    } fonts[] = {
        {gxFONT_8X8, 8, {0x30, 0x78, 0xcc, 0xcc, 0xfc, 0xcc, 0xcc, 0x00}},
        {gxFONT_8X14,
         14,
         {0x00, 0x00, 0x10, 0x38, 0x6c, 0xc6, 0xc6, 0xfe, 0xc6, 0xc6, 0xc6, 0x00, 0x00, 0x00}},
        {gxFONT_8X16,
         16,
         {0x00, 0x00, 0x10, 0x38, 0x6c, 0xc6, 0xc6, 0xfe, 0xc6, 0xc6, 0xc6, 0xc6, 0x00, 0x00, 0x00,
          0x00}},
    };
    for (const auto &f : fonts) {
        ASSERT_EQ(gx_font_height(f.style), f.height);
        // Collects each different bitmap once, so a glyph that repeats another makes the set
        // smaller.
        std::set<std::vector<uint8_t>> shapes;
        for (int c = 0; c < 256; c++) {
            const uint8_t *g = gx_glyph(f.style, uint8_t(c));
            // Stops the test here, as the next line reads through the pointer.
            ASSERT_NE(g, nullptr);
            std::vector<uint8_t> rows(g, g + f.height);
            const bool blank =
                std::all_of(rows.begin(), rows.end(), [](uint8_t r) { return r == 0; });
            // code page 437 leaves only 0, space and 255 blank; 255 is a symbol here
            EXPECT_EQ(blank, c == 0 || c == 0x20) << "style " << f.style << " glyph " << c;
            shapes.insert(rows);
        }
        // 256 codes give 255 shapes, because 0 and space share the blank one. Any other repeat
        // brings the number below that.
        EXPECT_EQ(shapes.size(), 255u) << "style " << f.style << ": glyphs repeat";
        // 0xDB is the full block of code page 437. It has to fill every row, top and bottom
        // included, so that neighbouring cells join without a gap.
        const uint8_t *block = gx_glyph(f.style, 0xDB);
        for (int r = 0; r < f.height; r++)
            EXPECT_EQ(block[r], 0xFF) << "style " << f.style << " full block row " << r;
        EXPECT_EQ(std::vector<uint8_t>(gx_glyph(f.style, 'A'), gx_glyph(f.style, 'A') + f.height),
                  f.letter_a)
            << "style " << f.style;
        // 0xDD is the left half block: 0xF0 sets the left four of the eight columns.
        const uint8_t *half = gx_glyph(f.style, 0xDD);
        for (int r = 0; r < f.height; r++)
            EXPECT_EQ(half[r], 0xF0) << "style " << f.style << " left half block";
    }
    // No font has style 4; the lookup answers with null and a height of 0, so callers can tell
    // without reading a glyph.
    EXPECT_EQ(gx_glyph(4, 'A'), nullptr);
    EXPECT_EQ(gx_font_height(4), 0);
}

// The glyph of c drawn at screen (x, y) in colour fg, gaps bg (-1: don't care).
void expect_glyph(int style, uint8_t c, int x, int y, int fg, int bg, const char *why)
{
    const uint8_t *g = gx_glyph(style, c);
    for (int r = 0; r < gx_font_height(style); r++)
        for (int k = 0; k < 8; k++) {
            // Column 0 is the highest bit: 0x80 moves right by k to pick column k.
            const bool on = g[r] & (0x80 >> k);
            int w = 0, h = 0;
            const uint8_t *p = kit_page(0, &w, &h);
            // The page holds one byte for each pixel, row after row, and w is the length of a row.
            const int got = p[size_t(y + r) * size_t(w) + size_t(x + k)];
            if (on) {
                // A failed ASSERT leaves only this helper, so a wrong glyph is reported once, at
                // its first bad pixel, and the calling test goes on.
                ASSERT_EQ(got, fg) << why << " row " << r << " column " << k;
            } else if (bg >= 0) {
                ASSERT_EQ(got, bg) << why << " row " << r << " column " << k;
            }
        }
}

TEST_F(Text, StylesDrawTheirGlyphsAtTheTextPosition)
{
    GRSETCOLOR(12);
    for (int style : styles) {
        // Transparent text leaves the gaps as they were, so the page is cleared first; otherwise
        // the glyphs of the style before would show where 0 is expected.
        GRCLEARVIEWPORT();
        ASSERT_EQ(GRSETTEXTSTYLE(style, gxTEXT_TRANSPARENT), gxSUCCESS);
        EXPECT_EQ(GRTEXTHEIGHT(), gx_font_height(style));
        GRMOVETO(40, 30);
        GROUTTEXT("Ab");
        expect_glyph(style, 'A', 40, 30, 12, 0, "first");
        expect_glyph(style, 'b', 48, 30, 12, 0, "second");
        // Two cells of 8 pixels: 40 + 16 = 56.
        EXPECT_EQ(GRGETX(), 56) << "the position moves past the text";
        EXPECT_EQ(GRGETY(), 30);
    }
    EXPECT_EQ(GRSETTEXTSTYLE(4, 0), gxERR_BADARG);
    EXPECT_EQ(GRSETTEXTSTYLE(2, 2), gxERR_BADARG);
}

TEST_F(Text, Justification)
{
    GRSETTEXTSTYLE(gxFONT_8X14, gxTEXT_OPAQUE);
    GRSETBKCOLOR(3);
    GRSETCOLOR(1);
    const struct {
        // The value 2 centres the text on the position. Its 24 x 14 pixels start at 100 - 12 = 88
        // across and at 50 - 7 = 43 down, while 1 starts them at the position itself.
        int h, v, left, top;
    } cases[] = {{1, 1, 100, 50}, {2, 1, 88, 50}, {1, 2, 100, 43}, {2, 2, 88, 43}};
    for (const auto &c : cases) {
        GRSETBKCOLOR(0);
        GRCLEARVIEWPORT();
        GRSETBKCOLOR(3);
        ASSERT_EQ(GRSETTEXTJUSTIFY(c.h, c.v), gxSUCCESS);
        GRMOVETO(100, 50);
        GROUTTEXT("\xDB\xDB\xDB");  // 24 x 14 pixels, all glyph
        EXPECT_EQ(where(1), rect_points(c.left, c.top, c.left + 23, c.top + 13))
            << c.h << "," << c.v;
    }
    EXPECT_EQ(GRSETTEXTJUSTIFY(3, 1), gxERR_BADARG);
}

TEST_F(Text, OpaqueCellsTakeTheBackgroundTransparentOnesKeepThePage)
{
    // Fills the page with 9, a colour that is neither the text's 14 nor its background 2, so each
    // gap pixel shows whether the cell painted it or left it.
    GRSETFILLSTYLE(gxSOLID_FILL, 9, gxOPAQUE);
    GRDRAWRECT(0, 0, 200, 100, gxFILL);
    GRSETCOLOR(14);
    GRSETBKCOLOR(2);
    GRSETTEXTSTYLE(gxFONT_8X16, gxTEXT_OPAQUE);
    GRMOVETO(10, 10);
    GROUTTEXT("Q");
    expect_glyph(gxFONT_8X16, 'Q', 10, 10, 14, 2, "opaque");
    GRSETTEXTSTYLE(gxFONT_8X16, gxTEXT_TRANSPARENT);
    GRMOVETO(30, 10);
    GROUTTEXT("Q");
    expect_glyph(gxFONT_8X16, 'Q', 30, 10, 14, 9, "transparent");
}

TEST_F(Text, ClipsAndTakesTheDrawingOperation)
{
    GRSETVIEWPORT(0, 0, 99, 99);
    GRSETCOLOR(7);
    GRSETTEXTSTYLE(gxFONT_8X8, gxTEXT_OPAQUE);
    // Only the first block's top left 4 x 4 pixels lie inside the viewport, which ends at 99. The
    // second block starts at 104 and is cut completely.
    GRMOVETO(96, 96);
    GROUTTEXT("\xDB\xDB");
    EXPECT_EQ(where(7), rect_points(96, 96, 99, 99)) << "cut at the viewport";
    GRSETOP(gxXOR);
    GRMOVETO(96, 96);
    // The same text over itself: 7 exclusive-or 7 is 0, so no pixel of colour 7 may remain.
    GROUTTEXT("\xDB\xDB");
    EXPECT_EQ(where(7).size(), 0u) << "exclusive-or twice";
    // Text that lies wholly outside is no error; the call still reports success.
    GRMOVETO(-20000, -20000);
    EXPECT_EQ(GROUTTEXT("far away"), gxSUCCESS);
}

}  // namespace
}  // namespace gfxtest
