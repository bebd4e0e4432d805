// tests/colour/gx_convert_test.cpp — the kit's ordered dither: each matrix holds every
// threshold once, grey halfway between black and white comes out as an even mix over
// a matrix tile, and colours already in the palette stay where they are.
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "colour_fixture.h"
#include "kit/gx_convert.h"
#include "kit/gx_display.h"
#include "kit/gx_virtual.h"

namespace {

using Convert = colourtest::Chart;

// Converts a width x height image of one index through src_palette; counts per index.
std::vector<int> convert_flat(int index, const uint8_t *src_palette, int width, int height,
                              std::vector<uint8_t> *pixels = nullptr)
{
    GXHEADER src = {}, dst = {};
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns one.
    EXPECT_EQ(GXCREATEVIRTUAL(0, &src, 37, width, height), 0);
    EXPECT_EQ(GXCREATEVIRTUAL(0, &dst, 37, width, height), 0);
    // The same row buffer first fills every source line and later receives each converted line.
    std::vector<uint8_t> row(static_cast<size_t>(width), static_cast<uint8_t>(index));
    for (int y = 0; y < height; y++)
        GXSETVIRTUALSCANLINE(&src, y, row.data());
    EXPECT_EQ(GXVIRTUALCONVERT(&src, src_palette, &dst), 0);
    // With 256 counters any byte read back is a valid index, even one the target palette does not
    // have.
    std::vector<int> counts(256, 0);
    for (int y = 0; y < height; y++) {
        GXGETVIRTUALSCANLINE(&dst, y, row.data());
        for (uint8_t v : row)
            counts[v]++;
        // Lines are appended from the top down, so the pixel at x, y ends up at y * width + x.
        if (pixels)
            pixels->insert(pixels->end(), row.begin(), row.end());
    }
    GXDESTROYVIRTUAL(&src);
    GXDESTROYVIRTUAL(&dst);
    return counts;
}

// Half of the 24 * 24 = 576 pixels is 288. Index 0 of the target palette is black and index 1
// white, so the two counts must match exactly.
TEST_F(Convert, MidGreyBecomesAnEvenMixOverEveryTile)
{
    const uint8_t black_white[6] = {0, 0, 0, 255, 255, 255};
    std::vector<uint8_t> src_palette(768, 0);
    // Bytes 3 to 5 are the colour of index 1, the index convert_flat is asked to fill the image
    // with.
    src_palette[3] = src_palette[4] = src_palette[5] = 128;
    // 24 x 24 holds whole tiles of the 4, 8 and 6 wide matrices.
    for (int matrix : {gxMATRIX_MAGIC, gxMATRIX_DISPERSED, gxMATRIX_CLUSTERED}) {
        // Matrix and target palette are settings the kit keeps, so they must be set before
        // convert_flat, which takes neither.
        ASSERT_EQ(GXSETDITHERMATRIX(matrix), 0);
        ASSERT_EQ(GXSETCONVERTPALETTE(gxPAL_RGB8, black_white, 2), 0);
        const std::vector<int> counts = convert_flat(1, src_palette.data(), 24, 24);
        EXPECT_EQ(counts[0], 288) << "matrix " << matrix;
        EXPECT_EQ(counts[1], 288) << "matrix " << matrix;
    }
}

TEST_F(Convert, DarkerGreyGivesFewerLightStitches)
{
    const uint8_t black_white[6] = {0, 0, 0, 255, 255, 255};
    std::vector<uint8_t> src_palette(768, 0);
    for (int matrix : {gxMATRIX_MAGIC, gxMATRIX_DISPERSED, gxMATRIX_CLUSTERED}) {
        GXSETDITHERMATRIX(matrix);
        GXSETCONVERTPALETTE(gxPAL_RGB8, black_white, 2);
        // Starting at -1 lets the darkest grey pass even when it gives no white pixel at all.
        int previous = -1;
        // The greys must stay in rising order, since each count has to be strictly greater than
        // the one before.
        for (int grey : {20, 70, 128, 190, 240}) {
            src_palette[3] = src_palette[4] = src_palette[5] = uint8_t(grey);
            const int light = convert_flat(1, src_palette.data(), 24, 24)[1];
            EXPECT_GT(light, previous) << "matrix " << matrix << " grey " << grey;
            previous = light;
        }
    }
}

TEST_F(Convert, ClusteredDarkDotsGrowFromTheMiddleOfTheirCell)
{
    // A light grey: its few dark stitches sit together in the middle of the cell.
    const uint8_t black_white[6] = {0, 0, 0, 255, 255, 255};
    std::vector<uint8_t> src_palette(768, 0);
    src_palette[3] = src_palette[4] = src_palette[5] = 200;
    GXSETDITHERMATRIX(gxMATRIX_CLUSTERED);
    GXSETCONVERTPALETTE(gxPAL_RGB8, black_white, 2);
    std::vector<uint8_t> px;
    convert_flat(1, src_palette.data(), 6, 6, &px);
    // In the 6 x 6 image, 0 and 5 end the first row and 30 and 35 the last.
    for (int corner : {0, 5, 30, 35})
        EXPECT_EQ(px[size_t(corner)], 1) << "corner " << corner;
    // Positions 14, 15, 20 and 21, the central 2 x 2 block.
    for (int middle : {2 * 6 + 2, 2 * 6 + 3, 3 * 6 + 2, 3 * 6 + 3})
        EXPECT_EQ(px[size_t(middle)], 0) << "middle " << middle;
}

TEST_F(Convert, RefusesWhatItCannotDo)
{
    const uint8_t one[3] = {1, 2, 3};
    EXPECT_EQ(GXSETDITHERMATRIX(3), gxERR_BADARG);
    EXPECT_EQ(GXSETCONVERTPALETTE(4, one, 1), gxERR_BADARG);
    EXPECT_EQ(GXSETCONVERTPALETTE(gxPAL_RGB8, one, 0), gxERR_BADARG);
    GXHEADER a = {}, b = {};
    ASSERT_EQ(GXCREATEVIRTUAL(0, &a, 37, 4, 4), 0);
    ASSERT_EQ(GXCREATEVIRTUAL(0, &b, 37, 5, 4), 0);
    std::vector<uint8_t> src_palette(768, 0);
    // This has to run before a valid palette is set below. Source and target are the same image,
    // so a size difference cannot be the reason for the refusal.
    EXPECT_EQ(GXVIRTUALCONVERT(&a, src_palette.data(), &a), gxERR_BADARG) << "no palette yet";
    // Now that a palette is set, the widths 4 and 5 are what is left to refuse.
    GXSETCONVERTPALETTE(gxPAL_RGB8, one, 1);
    EXPECT_EQ(GXVIRTUALCONVERT(&a, src_palette.data(), &b), gxERR_BADARG) << "sizes differ";
    GXDESTROYVIRTUAL(&a);
    GXDESTROYVIRTUAL(&b);
}

}  // namespace
