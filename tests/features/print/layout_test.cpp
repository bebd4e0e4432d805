// The layout of a print job: strips across the paper, pages down it and where the
// colour key goes, worked by hand from 11 dots a square and half an inch kept free.
#include <gtest/gtest.h>

#include "features/print/print_layout.h"

namespace {

// Paper 8.5 x 11 inches at 60 dpi across: 480 dots, 40 squares a strip, 60 bytes a row.
// At 72 dpi down a page holds (756 / 11 - 1) * 11 = 737 dot rows, 67 squares.
PRINT_PAGE letter(int type, int width, int height)
{
    // The 60 and 1 are the dots an inch across and the bits a dot. The closing 5 is the number of
    // colours, which makes a key printed alone 5 squares high, or 5 * 11 = 55 dot rows.
    return {type, 8.5f, 11.0f, 60, 1, width, height, 5};
}

TEST(PrintLayout, StripsPagesAndTheKey)
{
    // Across, a square takes 12 dots: (8.5 - 0.5) * 60 = 480 and 480 / 12 = 40. The strips include
    // the key's own, so a chart 100 wide has 3, or 4 with such a key. The dot rows are 11 a
    // square, 40 * 11 = 440, and one more once the chart fills a page: 67 * 11 + 1 = 738, 80 * 11
    // + 1 = 881.
    const struct {
        PRINT_PAGE page;
        int square_width, square_height, squares_this_page, per_line, strips;
        bool key_strip;
        int lines_to_do;
        const char *why;
    } cases[] = {
        {letter(PRINT_WHOLE, 30, 40), 30, 40, 30, 1, 1, false, 440, "one strip, the key under it"},
        {letter(PRINT_WHOLE, 100, 40), 100, 40, 40, 1, 3, false, 440, "three strips"},
        {letter(PRINT_BOX, 80, 40), 80, 40, 40, 1, 2, false, 440, "two full strips"},
        {letter(PRINT_WHOLE, 30, 80), 30, 80, 30, 1, 2, true, 881,
         "two pages high: the key gets a strip of its own"},
        {letter(PRINT_WHOLE, 30, 67), 30, 67, 30, 1, 1, false, 738,
         "one strip exactly a page high keeps the key under it"},
        {letter(PRINT_WHOLE, 100, 67), 100, 67, 40, 1, 4, true, 738,
         "several strips exactly a page high: the key's own strip"},
        {letter(PRINT_KEY_ONLY, 0, 0), 39, 5, 39, 1, 1, false, 55,
         "the key alone: one square narrower than the strip, a colour a line"},
    };
    for (const auto &c : cases) {
        PRINT_LAYOUT l;
        // A refused paper ends the whole test here, so print_down is given only a layout that
        // print_across has accepted.
        ASSERT_TRUE(print_across(c.page, &l)) << c.why;
        EXPECT_EQ(l.max_dots_wide, 480) << c.why;
        EXPECT_EQ(l.max_squares_wide, 40) << c.why;
        EXPECT_EQ(l.bytes_per_line, 60) << c.why;
        EXPECT_EQ(l.square_width, c.square_width) << c.why;
        EXPECT_EQ(l.square_height, c.square_height) << c.why;
        EXPECT_EQ(l.squares_this_page, c.squares_this_page) << c.why;
        EXPECT_EQ(l.num_symbols_per_line, c.per_line) << c.why;
        print_down(c.page, 72, &l);
        EXPECT_EQ(l.max_dots_high, 737) << c.why;
        EXPECT_EQ(l.num_pages_wide, c.strips) << c.why;
        EXPECT_EQ(l.key_strip, c.key_strip) << c.why;
        EXPECT_EQ(l.lines_to_do, c.lines_to_do) << c.why;
    }
}

TEST(PrintLayout, TheSquaresOfEachStrip)
{
    // Strips count from 1 and end is one past the last square, so each strip starts where the one
    // before ended. encode need not equal end - start: the strip from 80 to 100 holds 20 squares
    // but encodes 40.
    const struct {
        PRINT_PAGE page;
        int strip;
        bool key;
        int start, end, encode;
        const char *why;
    } cases[] = {
        {letter(PRINT_WHOLE, 100, 40), 1, false, 0, 40, 40, "the first strip"},
        {letter(PRINT_WHOLE, 100, 40), 2, false, 40, 80, 40, "the next strip"},
        {letter(PRINT_WHOLE, 100, 40), 3, false, 80, 100, 40, "the last strip ends with the chart"},
        {letter(PRINT_WHOLE, 30, 80), 1, false, 0, 30, 40, "the chart's strip"},
        {letter(PRINT_WHOLE, 30, 80), 2, true, 0, 30, 30, "the key's own strip"},
        {letter(PRINT_KEY_ONLY, 0, 0), 1, true, 0, 39, 40, "the key alone"},
    };
    for (const auto &c : cases) {
        PRINT_LAYOUT l;
        ASSERT_TRUE(print_across(c.page, &l)) << c.why;
        print_down(c.page, 72, &l);
        // print_strip works from the finished layout, so both print_across and print_down have to
        // run before it.
        const PRINT_STRIP s = print_strip(c.page, l, c.strip);
        EXPECT_EQ(s.key, c.key) << c.why;
        EXPECT_EQ(s.start, c.start) << c.why;
        EXPECT_EQ(s.end, c.end) << c.why;
        EXPECT_EQ(s.encode_squares, c.encode) << c.why;
    }
}

TEST(PrintLayout, PaperAndRowBytes)
{
    // The dots are (width - 0.5) * density: 0.5 * 48 = 24 just holds two squares of 12, while 0.5
    // * 46 = 23 does not. With 2 * 61 = 122 dots at one bit each, 122 / 8 = 15.25 rounds up to 16
    // bytes.
    const struct {
        float width, height;
        int density, bits_per_dot;
        bool fits;
        int dots, squares, bytes;
        const char *why;
    } cases[] = {
        {1.0f, 11.0f, 48, 1, true, 24, 2, 3, "room for two squares across"},
        {1.0f, 11.0f, 46, 1, false, 0, 0, 0, "23 dots: too narrow"},
        {8.5f, 1001.0f, 60, 1, false, 0, 0, 0, "beyond any printer's paper"},
        {2.5f, 11.0f, 61, 1, true, 122, 10, 16, "a part byte ends the row"},
        {2.5f, 11.0f, 61, 8, true, 122, 10, 122, "a byte a dot"},
    };
    for (const auto &c : cases) {
        const PRINT_PAGE page = {PRINT_WHOLE,    c.width, c.height, c.density,
                                 c.bits_per_dot, 5,       5,        1};
        PRINT_LAYOUT l;
        EXPECT_EQ(print_across(page, &l), c.fits) << c.why;
        // The zeros in the refused rows only fill the table; the layout is not read after a
        // refusal.
        if (!c.fits)
            continue;
        EXPECT_EQ(l.max_dots_wide, c.dots) << c.why;
        EXPECT_EQ(l.max_squares_wide, c.squares) << c.why;
        EXPECT_EQ(l.bytes_per_line, c.bytes) << c.why;
    }
    // Half an inch of paper down leaves no page: the chart goes on, the key apart.
    const PRINT_PAGE flat = {PRINT_WHOLE, 8.5f, 0.5f, 60, 1, 30, 40, 5};
    PRINT_LAYOUT l;
    ASSERT_TRUE(print_across(flat, &l));
    // (0.5 - 0.5) inches leave 0 dot rows a page. The 40 squares still give 40 * 11 = 440 rows,
    // without the extra row of a filled page.
    print_down(flat, 72, &l);
    EXPECT_EQ(l.max_dots_high, 0);
    EXPECT_TRUE(l.key_strip);
    EXPECT_EQ(l.lines_to_do, 440);
}

TEST(PrintLayout, VerticalDensity)
{
    // The rows stand in order of precedence: bit 8 wins although the printer tells 72, and the
    // pins count only when the printer's value is -1.
    const struct {
        int bit_flags, printer, pins, horizontal, density;
        const char *why;
    } cases[] = {
        {8, 72, 9, 60, 60, "bit 8: as across"},
        {0, 72, 9, 60, 72, "the printer's"},
        {0, -1, 9, 60, 9, "none told: the pins"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(print_vertical_density(c.bit_flags, c.printer, c.pins, c.horizontal), c.density)
            << c.why;
}

}  // namespace
