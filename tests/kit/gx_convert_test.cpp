// tests/kit/gx_convert_test.cpp — the kit's ordered dither: grey halfway between
// black and white comes out as an even mix over a matrix tile, lighter greys give more
// light stitches, a tile holds the nearest entry of every threshold (worked without the
// kit's shortcuts), and converting in place gives what a copy gives.
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "features/colour/colour_fixture.h"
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
    // EXPECT_ and not ASSERT_, since a fatal gtest assertion returns without a value and so only
    // compiles in a void function.
    EXPECT_EQ(GXCREATEVIRTUAL(0, &src, 37, width, height), 0);
    EXPECT_EQ(GXCREATEVIRTUAL(0, &dst, 37, width, height), 0);
    // One scanline serves both ways: it feeds every source row, then is overwritten by each row
    // read back.
    std::vector<uint8_t> row(static_cast<size_t>(width), static_cast<uint8_t>(index));
    for (int y = 0; y < height; y++)
        GXSETVIRTUALSCANLINE(&src, y, row.data());
    EXPECT_EQ(GXVIRTUALCONVERT(&src, src_palette, &dst), 0);
    // One counter for every value a byte can hold, so counts[v] stays in range even if the
    // conversion yields an index outside the target palette.
    std::vector<int> counts(256, 0);
    for (int y = 0; y < height; y++) {
        GXGETVIRTUALSCANLINE(&dst, y, row.data());
        for (uint8_t v : row)
            counts[v]++;
        // Rows are appended, so pixel (x, y) lands at y * width + x only if the caller passes an
        // empty vector.
        if (pixels)
            pixels->insert(pixels->end(), row.begin(), row.end());
    }
    GXDESTROYVIRTUAL(&src);
    GXDESTROYVIRTUAL(&dst);
    return counts;
}

TEST_F(Convert, MidGreyBecomesAnEvenMixOverEveryTile)
{
    const uint8_t black_white[6] = {0, 0, 0, 255, 255, 255};
    std::vector<uint8_t> src_palette(768, 0);
    // Index 1 owns bytes 3 to 5 of the palette, and index 1 is what convert_flat is asked to fill
    // the image with.
    src_palette[3] = src_palette[4] = src_palette[5] = 128;
    // 24 x 24 holds whole tiles of the 4, 8 and 6 wide matrices.
    for (int matrix : {gxMATRIX_MAGIC, gxMATRIX_DISPERSED, gxMATRIX_CLUSTERED}) {
        ASSERT_EQ(GXSETDITHERMATRIX(matrix), 0);
        ASSERT_EQ(GXSETCONVERTPALETTE(gxPAL_RGB8, black_white, 2), 0);
        const std::vector<int> counts = convert_flat(1, src_palette.data(), 24, 24);
        // Half of 24 * 24 = 576. By the arithmetic of expected_tile, black and white give a spread
        // of 441; with 16 thresholds the two middle offsets are -13 and +13, so 115 goes to black
        // and 141 to white, eight thresholds on each side.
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
        // Below any possible count, so the first grey passes even with no light stitch at all.
        int previous = -1;
        // The count must rise strictly, so the greys need to lie further apart than one threshold
        // step. The coarsest matrix has 16 thresholds, about 441 / 16 = 28 grey levels apart;
        // these greys turn 4, 6, 8, 10 and 12 of the 16 light.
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
    // With 36 thresholds and a spread of 441, grey 200 falls below the halfway point only for the
    // 12 lowest, so a third of the cell is dark.
    src_palette[3] = src_palette[4] = src_palette[5] = 200;
    GXSETDITHERMATRIX(gxMATRIX_CLUSTERED);
    GXSETCONVERTPALETTE(gxPAL_RGB8, black_white, 2);
    std::vector<uint8_t> px;
    // 6 x 6 is exactly one clustered cell, so the positions in px are positions in the matrix. The
    // counts are not needed here.
    convert_flat(1, src_palette.data(), 6, 6, &px);
    for (int corner : {0, 5, 30, 35})
        EXPECT_EQ(px[size_t(corner)], 1) << "corner " << corner;
    // Columns 2 and 3 of rows 2 and 3. Low thresholds darken the colour most, so these four cells
    // must be among the matrix's lowest.
    for (int middle : {2 * 6 + 2, 2 * 6 + 3, 3 * 6 + 2, 3 * 6 + 3})
        EXPECT_EQ(px[size_t(middle)], 0) << "middle " << middle;
}

TEST_F(Convert, InPlaceGivesWhatACopyGives)
{
    std::vector<uint8_t> target(16 * 3), src_palette(768);
    for (size_t i = 0; i < target.size(); i++)
        target[i] = uint8_t(i * 53 % 256);
    for (size_t i = 0; i < src_palette.size(); i++)
        src_palette[i] = uint8_t(i * 29 % 256);
    GXHEADER a = {}, b = {};
    // 13 x 9 is no multiple of the 8 wide matrix, so cut-off tiles at the right and bottom edges
    // are compared too.
    ASSERT_EQ(GXCREATEVIRTUAL(0, &a, 37, 13, 9), 0);
    ASSERT_EQ(GXCREATEVIRTUAL(0, &b, 37, 13, 9), 0);
    std::vector<uint8_t> row(13);
    for (int y = 0; y < 9; y++) {
        // The largest index is 12 * 17 + 8 * 5 = 244, so nothing wraps and the pattern stays a
        // plain slope.
        for (int x = 0; x < 13; x++)
            row[size_t(x)] = uint8_t(x * 17 + y * 5);
        GXSETVIRTUALSCANLINE(&a, y, row.data());
    }
    GXSETDITHERMATRIX(gxMATRIX_DISPERSED);
    GXSETCONVERTPALETTE(gxPAL_RGB8, target.data(), 16);
    // The copy has to come first: the in-place call overwrites a, and b would then be made from
    // indexes that are already dithered.
    ASSERT_EQ(GXVIRTUALCONVERT(&a, src_palette.data(), &b), 0);
    ASSERT_EQ(GXVIRTUALCONVERT(&a, src_palette.data(), &a), 0);
    std::vector<uint8_t> ra(13), rb(13);
    for (int y = 0; y < 9; y++) {
        GXGETVIRTUALSCANLINE(&a, y, ra.data());
        GXGETVIRTUALSCANLINE(&b, y, rb.data());
        EXPECT_EQ(ra, rb) << "row " << y;
    }
    GXDESTROYVIRTUAL(&a);
    GXDESTROYVIRTUAL(&b);
}

// Over one tile every threshold occurs once, so a flat tile's results are, as a
// multiset, the nearest entries of the colour moved by each threshold offset: offsets
// centred on zero over the palette's mean spacing, the moved colour clamped, distances
// weighted 3, 4, 2 with the lowest index winning ties. Worked here without shortcuts.
std::vector<int> expected_tile(const uint8_t *colour, const std::vector<uint8_t> &target,
                               int levels)
{
    const int n = int(target.size() / 3);
    long long sum = 0;
    int counted = 0;
    for (int i = 0; i < n; i++) {
        // -1 means no different colour has been seen yet.
        long long best = -1;
        for (int j = 0; j < n; j++) {
            long long d = 0;
            for (int a = 0; a < 3; a++) {
                const int e = target[size_t(3 * i + a)] - target[size_t(3 * j + a)];
                d += e * e;
            }
            // A distance of zero is the entry itself or a duplicate of it; counting those would
            // pull the mean spacing towards zero.
            if (d > 0 && (best < 0 || d < best))
                best = d;
        }
        if (best > 0) {
            long long r = 0;
            // Whole-number square root, rounded down: black to white is 3 * 255 * 255 = 195075,
            // which gives 441.
            while ((r + 1) * (r + 1) <= best)
                r++;
            sum += r;
            counted++;
        }
    }
    // A palette with a single distinct colour has no spacing; a spread of 0 makes every offset 0
    // and avoids dividing by zero.
    const int spread = counted ? int(sum / counted) : 0;
    std::vector<int> counts(256, 0);
    for (int t = 0; t < levels; t++) {
        // For 16 levels and a spread of 441 this runs from -206 at t = 0 to +206 at t = 15.
        // Integer division truncates towards zero, which keeps the offsets symmetric.
        const int d = spread * (2 * t + 1 - levels) / (2 * levels);
        int best = -1, best_i = 0;
        for (int i = 0; i < n; i++) {
            int dist = 0;
            const int w[3] = {3, 4, 2};
            for (int a = 0; a < 3; a++) {
                const int c = std::min(255, std::max(0, colour[a] + d));
                const int e = c - target[size_t(3 * i + a)];
                dist += w[a] * e * e;
            }
            // Strictly less, so an equally near later entry does not replace an earlier one.
            if (best < 0 || dist < best)
                best = dist, best_i = i;
        }
        counts[size_t(best_i)]++;
    }
    return counts;
}

TEST_F(Convert, TilesHoldTheNearestEntryOfEveryThreshold)
{
    // A fixed seed gives the same palettes on every run, so a failing combination can be repeated.
    std::mt19937 rng(11);
    const struct {
        int matrix, side;
    } matrices[] = {{gxMATRIX_MAGIC, 4}, {gxMATRIX_DISPERSED, 8}, {gxMATRIX_CLUSTERED, 6}};
    for (int n : {2, 5, 32, 128}) {
        std::vector<uint8_t> target(size_t(3 * n));
        for (auto &v : target)
            v = uint8_t(rng());
        std::vector<uint8_t> src_palette(768);
        for (auto &v : src_palette)
            v = uint8_t(rng());
        src_palette[3] = src_palette[4] = src_palette[5] = 250;  // clamps on the way up
        // Index 2 sits near both ends at once: one offset can clamp red at 0 or blue at 255 while
        // green still moves freely.
        src_palette[6] = 3, src_palette[7] = 128, src_palette[8] = 252;
        for (const auto &m : matrices) {
            GXSETDITHERMATRIX(m.matrix);
            GXSETCONVERTPALETTE(gxPAL_RGB8, target.data(), n);
            for (int v = 0; v < 40; v++) {
                // The image is exactly one tile, side * side pixels. Only the counts are compared,
                // so this test says nothing about where in the tile a threshold lies.
                const std::vector<int> got = convert_flat(v, src_palette.data(), m.side, m.side);
                EXPECT_EQ(got, expected_tile(&src_palette[size_t(3 * v)], target, m.side * m.side))
                    << n << " colours, matrix " << m.matrix << ", index " << v;
            }
        }
    }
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
    // Must stay ahead of the successful palette call below; it also shows that the two refused
    // palette calls left nothing usable behind.
    EXPECT_EQ(GXVIRTUALCONVERT(&a, src_palette.data(), &a), gxERR_BADARG) << "no palette yet";
    // A valid palette, even of one colour, leaves the 4 and 5 pixel widths as the only ground for
    // the next refusal.
    GXSETCONVERTPALETTE(gxPAL_RGB8, one, 1);
    EXPECT_EQ(GXVIRTUALCONVERT(&a, src_palette.data(), &b), gxERR_BADARG) << "sizes differ";
    GXDESTROYVIRTUAL(&a);
    GXDESTROYVIRTUAL(&b);
}

}  // namespace
