// tests/features/colour/dither_test.cpp — the three kernels' shares, clamping, the edges of the
// chart, and a whole Floyd-Steinberg pass worked out by hand.
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "colour_fixture.h"
#include "features/colour/dither.h"
#include "features/colour/reduce.h"
#include "kit/bios.h"

using colourtest::Chart;
using Rows = std::vector<std::string>;

namespace {

enum { W = 7, D = 3 };

// Three line buffers of W columns, every component at 100.
struct Lines {
    std::vector<uint8_t> row[3];
    Lines()
    {
        for (auto &r : row)
            r.assign(3 * W, 100);
    }
    // (row offset, column) -> change of the red component; green and blue must agree.
    std::map<std::pair<int, int>, int> changes() const
    {
        std::map<std::pair<int, int>, int> out;
        for (int k = 0; k < 3; k++)
            for (int x = 0; x < W; x++) {
                const int d = row[k][size_t(3 * x)] - 100;
                EXPECT_EQ(row[k][size_t(3 * x) + 1] - 100, d) << "green " << k << "," << x;
                EXPECT_EQ(row[k][size_t(3 * x) + 2] - 100, d) << "blue " << k << "," << x;
                if (d != 0)
                    out[{k, x}] = d;
            }
        return out;
    }
};

enum Kernel { FLOYD, BURKES, STUCKI };

void spread(Kernel k, Lines &l, int x, int y, int error, int width = W, int depth = D)
{
    const int c = 100 + error;
    if (k == FLOYD)
        diffuseFloyd(l.row[0].data(), l.row[1].data(), x, y, c, c, c, 100, 100, 100, width, depth);
    else if (k == BURKES)
        diffuseBurkes(l.row[0].data(), l.row[1].data(), x, y, c, c, c, 100, 100, 100, width, depth);
    else
        diffuseStucki(l.row[0].data(), l.row[1].data(), l.row[2].data(), x, y, c, c, c, 100, 100,
                      100, width, depth);
}

using Changes = std::map<std::pair<int, int>, int>;

TEST(Diffusion, SharesOfAnErrorOfFifteen)
{
    // Stitch at column 3 of row 0; shares truncate toward zero, so -15 mirrors 15.
    const struct {
        Kernel kernel;
        int error;
        Changes expected;
        const char *why;
    } cases[] = {
        {FLOYD, 15, {{{0, 4}, 6}, {{1, 2}, 2}, {{1, 3}, 4}}, "7/16=6, 3/16=2, 1/16=0, 5/16=4"},
        {FLOYD, -15, {{{0, 4}, -6}, {{1, 2}, -2}, {{1, 3}, -4}}, "negative error"},
        {BURKES,
         15,
         {{{0, 4}, 3}, {{0, 5}, 1}, {{1, 2}, 1}, {{1, 3}, 3}, {{1, 4}, 1}},
         "8/32=3, 4/32=1, 2/32=0"},
        {BURKES,
         -15,
         {{{0, 4}, -3}, {{0, 5}, -1}, {{1, 2}, -1}, {{1, 3}, -3}, {{1, 4}, -1}},
         "negative error"},
        {STUCKI,
         15,
         {{{0, 4}, 2}, {{0, 5}, 1}, {{1, 2}, 1}, {{1, 3}, 2}, {{1, 4}, 1}, {{2, 3}, 1}},
         "8/42=2, 4/42=1, 2/42=0, 1/42=0"},
        {STUCKI,
         -42,
         {{{0, 4}, -8},
          {{0, 5}, -4},
          {{1, 1}, -2},
          {{1, 2}, -4},
          {{1, 3}, -8},
          {{1, 4}, -4},
          {{1, 5}, -2},
          {{2, 1}, -1},
          {{2, 2}, -2},
          {{2, 3}, -4},
          {{2, 4}, -2},
          {{2, 5}, -1}},
         "the whole kernel"},
    };
    for (const auto &c : cases) {
        Lines l;
        spread(c.kernel, l, 3, 0, c.error);
        EXPECT_EQ(l.changes(), c.expected) << c.why;
    }
}

TEST(Diffusion, ColumnZeroNeverTakesAShareFromTheRight)
{
    const struct {
        Kernel kernel;
        int x;
        Changes expected;
    } cases[] = {
        {FLOYD, 1, {{{0, 2}, 56}, {{1, 2}, 8}, {{1, 1}, 40}}},  // the 3/16 to column 0 is lost
        {FLOYD, 0, {{{0, 1}, 56}, {{1, 1}, 8}, {{1, 0}, 40}}},
        {BURKES,
         2,
         {{{0, 3}, 32}, {{0, 4}, 16}, {{1, 1}, 16}, {{1, 2}, 32}, {{1, 3}, 16}, {{1, 4}, 8}}},
        {STUCKI,
         1,
         {{{0, 2}, 24},
          {{0, 3}, 12},
          {{1, 1}, 24},
          {{1, 2}, 12},
          {{1, 3}, 6},
          {{2, 1}, 12},
          {{2, 2}, 6},
          {{2, 3}, 3}}},
    };
    for (const auto &c : cases) {
        Lines l;
        spread(c.kernel, l, c.x, 0, c.kernel == STUCKI ? 126 : 128);
        EXPECT_EQ(l.changes(), c.expected) << "kernel " << c.kernel << " column " << c.x;
    }
}

TEST(Diffusion, EdgesOfTheChart)
{
    {  // one row: nothing goes down
        Lines l;
        spread(STUCKI, l, 3, 0, 84, W, 1);
        EXPECT_EQ(l.changes(), (Changes{{{0, 4}, 16}, {{0, 5}, 8}}));
    }
    {  // one column: Floyd-Steinberg passes 5/16 straight down
        Lines l;
        spread(FLOYD, l, 0, 0, 32, 1, 2);
        EXPECT_EQ(l.changes(), (Changes{{{1, 0}, 10}}));
    }
    {  // the last column and the last row give nothing
        Lines l;
        spread(BURKES, l, W - 1, D - 1, 64);
        EXPECT_EQ(l.changes(), Changes{});
    }
    {  // a stitch that equals its palette colour spreads nothing
        Lines l;
        spread(STUCKI, l, 3, 0, 0);
        EXPECT_EQ(l.changes(), Changes{});
    }
}

TEST(Diffusion, AddbClamps)
{
    const struct {
        int n1, n2, sum;
    } cases[] = {{250, 20, 255}, {5, -20, 0},     {250, 5, 255},  {0, 0, 0},
                 {100, -100, 0}, {128, 127, 255}, {128, -27, 101}};
    for (const auto &c : cases)
        EXPECT_EQ(addb(uint8_t(c.n1), c.n2), c.sum) << c.n1 << " + " << c.n2;
}

using Ditherfile = Chart;

TEST_F(Ditherfile, FloydSteinbergOnASmallGreyChart)
{
    // Grey 100 on black (entry 1) and white (entry 2; entry 3 white too, and a tie goes to
    // the lower index), worked stitch by stitch:
    //   row 0: 100 -> black (error 100: +43 right, +6 below right, +31 below)
    //          143 -> white (error -112: -49 right, the below-left share to column 0 is
    //                 dropped, -7 below right, -35 below)
    //           51 -> black (error 51: +9 below left, +15 below)
    //   row 1: 131 -> white (error -124: -54 right); 80 - 54 = 26 -> black (+11 right);
    //          108 + 11 = 119 -> black
    colour(1, 100, 100, 100);
    chart({"111", "111"});
    entry(0, 0, 0, 0);
    entry(1, 0, 0, 0);
    entry(2, 255, 255, 255);
    reduce_state.ditherbits = 2;
    reduce_state.dithertype = DITHER_FLOYD;
    ASSERT_EQ(ditherfile(), 0);
    EXPECT_EQ(cells(), (Rows{"121", "211"}));
}

TEST_F(Ditherfile, BlankCellsStayBlankAndPassNoError)
{
    // Grey 100 stitches beyond each other's kernels, blanks between: each is dithered as
    // if alone (black), since the blanks neither take nor hand on error, and stay blank;
    // entry 0, the fabric, is never chosen although it is the nearest colour.
    colour(1, 100, 100, 100);
    entry(0, 100, 100, 100);
    entry(1, 0, 0, 0);
    entry(2, 255, 255, 255);
    entry(3, 255, 255, 255);
    reduce_state.ditherbits = 2;
    for (uint16_t type : {DITHER_FLOYD, DITHER_BURKES, DITHER_STUCKI}) {
        chart({"1..1", "....", "....", "1..1"});
        reduce_state.dithertype = type;
        ASSERT_EQ(ditherfile(), 0);
        EXPECT_EQ(cells(), (Rows{"1..1", "....", "....", "1..1"})) << "way " << type;
    }
}

TEST_F(Ditherfile, EveryWayMatchesTheNearestColourWhenColoursAreExact)
{
    colour(1, 0, 0, 240);
    colour(2, 240, 0, 0);
    colour(3, 0, 0, 0);
    entry(0, 0, 0, 0);
    entry(1, 240, 0, 0);
    entry(2, 0, 0, 240);
    entry(3, 255, 255, 255);
    entry(4, 0, 0, 0);
    reduce_state.ditherbits = 3;
    for (uint16_t type : {DITHER_FLOYD, DITHER_BURKES, DITHER_STUCKI}) {
        chart({"1223", "3.12", "2113"});
        reduce_state.dithertype = type;
        ASSERT_EQ(ditherfile(), 0);
        EXPECT_EQ(cells(), (Rows{"2114", "4.21", "1224"})) << "way " << type;
    }
}

// The pass stitch by stitch with the kernels and the full nearest search among the
// thread colours (entries 1 and up), blank cells left out, kept as plain as the rules
// are: the reference for the optimised pass.
Rows reference_pass(uint16_t type, const Rows &start, const uint8_t *palette, int colours)
{
    const int width = int(start[0].size()), depth = int(start.size());
    std::vector<std::vector<uint8_t>> running(size_t(depth),
                                              std::vector<uint8_t>(size_t(3 * width)));
    for (int y = 0; y < depth; y++)
        for (int x = 0; x < width; x++)
            for (int a = 0; a < 3; a++)
                running[size_t(y)][size_t(3 * x + a)] =
                    fi.palette[3 * colourtest::cell_value(start[size_t(y)][size_t(x)]) + a];
    std::vector<uint8_t> spare(size_t(3 * width), 0);  // the rows below the chart
    Rows out(size_t(depth), std::string(size_t(width), '.'));
    for (int y = 0; y < depth; y++)
        for (int x = 0; x < width; x++) {
            uint8_t *l0 = running[size_t(y)].data();
            uint8_t *l1 = y + 1 < depth ? running[size_t(y) + 1].data() : spare.data();
            uint8_t *l2 = y + 2 < depth ? running[size_t(y) + 2].data() : spare.data();
            if (colourtest::cell_value(start[size_t(y)][size_t(x)]) == 0)
                continue;
            const int r = l0[3 * x], g = l0[3 * x + 1], b = l0[3 * x + 2];
            const uint8_t k =
                FindNearestmatch(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(colours), 1);
            out[size_t(y)][size_t(x)] = colourtest::cell_char(k);
            const int mr = palette[3 * k], mg = palette[3 * k + 1], mb = palette[3 * k + 2];
            if (type == DITHER_FLOYD)
                diffuseFloyd(l0, l1, x, y, r, g, b, mr, mg, mb, width, depth);
            else if (type == DITHER_BURKES)
                diffuseBurkes(l0, l1, x, y, r, g, b, mr, mg, mb, width, depth);
            else
                diffuseStucki(l0, l1, l2, x, y, r, g, b, mr, mg, mb, width, depth);
        }
    return out;
}

TEST_F(Ditherfile, TheFastPassMatchesTheStitchByStitchRules)
{
    begin(40, 30);
    std::mt19937 rng(3);
    for (int v = 0; v < 36; v++)
        colour(v, int(rng() % 256), int(rng() % 256), int(rng() % 256));
    colour(5, 255, 255, 255);  // extremes make clamping happen
    colour(6, 0, 0, 0);
    for (int v = 0; v < 16; v++)
        entry(v, int(rng() % 256), int(rng() % 256), int(rng() % 256));
    entry(3, 10, 10, 10);
    entry(4, 250, 245, 240);
    Rows start;
    for (int y = 0; y < 23; y++) {
        std::string s;
        for (int x = 0; x < 37; x++)
            s += colourtest::cell_char(int(rng() % 36));
        start.push_back(s);
    }
    reduce_state.ditherbits = 4;
    for (uint16_t type : {DITHER_FLOYD, DITHER_BURKES, DITHER_STUCKI}) {
        chart(start);
        reduce_state.dithertype = type;
        ASSERT_EQ(ditherfile(), 0);
        EXPECT_EQ(cells(), reference_pass(type, start, palette.data(), 16)) << "way " << type;
    }
}

// Narrow and short charts, where every stitch is near an edge; charts wide enough for
// rows to be walked side by side, several blocks apart, and to start as rows above end;
// and full palettes with duplicate and close entries, whose nearest colours are mostly
// close calls and ties.
TEST_F(Ditherfile, TheFastPassMatchesOnNarrowAndWideChartsAndFullPalettes)
{
    std::mt19937 rng(11);
    const struct {
        int width, depth, bits;
    } cases[] = {{1, 6, 7},   {2, 5, 7},   {3, 4, 3},   {4, 1, 7},  {6, 2, 5},
                 {29, 17, 7}, {150, 8, 5}, {101, 7, 7}, {97, 2, 3}, {240, 11, 4}};
    for (const auto &c : cases) {
        begin(std::max(32, c.width + 4), std::max(20, c.depth + 4));
        for (int v = 0; v < 36; v++)
            colour(v, int(rng() % 256), int(rng() % 256), int(rng() % 256));
        colour(7, 255, 255, 255);
        colour(8, 0, 0, 0);
        const int colours = 1 << c.bits;
        for (int v = 0; v < colours; v++)
            entry(v, int(rng() % 256), int(rng() % 256), int(rng() % 256));
        for (int v = 2; v < colours; v += 5)  // a duplicate, and an entry one step away
            entry(v, palette[size_t(3 * (v - 2))], palette[size_t(3 * (v - 2)) + 1],
                  palette[size_t(3 * (v - 2)) + 2]);
        for (int v = 3; v < colours; v += 5)
            entry(v, palette[size_t(3 * (v - 3))], palette[size_t(3 * (v - 3)) + 1] ^ 1,
                  palette[size_t(3 * (v - 3)) + 2]);
        Rows start;
        for (int y = 0; y < c.depth; y++) {
            std::string s;
            for (int x = 0; x < c.width; x++)
                s += colourtest::cell_char(int(rng() % 36));
            start.push_back(s);
        }
        reduce_state.ditherbits = uint16_t(c.bits);
        for (uint16_t type : {DITHER_FLOYD, DITHER_BURKES, DITHER_STUCKI}) {
            chart(start);
            reduce_state.dithertype = type;
            ASSERT_EQ(ditherfile(), 0);
            EXPECT_EQ(cells(), reference_pass(type, start, palette.data(), colours))
                << "way " << type << ", " << c.width << "x" << c.depth;
        }
    }
}

// Every stitch is polled once as it is read and once as it is written, and each poll is
// one tick of the headless clock: a script's timing of an Esc depends on it.
TEST_F(Ditherfile, EveryStitchIsPolledOnceReadAndOnceWritten)
{
    colour(1, 100, 100, 100);
    entry(1, 0, 0, 0);
    entry(2, 255, 255, 255);
    reduce_state.ditherbits = 2;
    for (int depth : {1, 2, 3, 4, 7}) {
        chart(Rows(size_t(depth), "1111.11"));
        for (uint16_t type : {DITHER_FLOYD, DITHER_BURKES, DITHER_STUCKI}) {
            reduce_state.dithertype = type;
            const uint32_t before = bios_clock_ms();
            ASSERT_EQ(ditherfile(), 0);
            EXPECT_EQ(bios_clock_ms() - before, uint32_t(2 * 7 * depth))
                << "way " << type << ", " << depth << " rows";
        }
    }
}

TEST_F(Ditherfile, EscStopsThePass)
{
    colour(1, 100, 100, 100);
    chart({"111", "111"});
    entry(1, 0, 0, 0);
    entry(2, 255, 255, 255);
    reduce_state.ditherbits = 2;
    reduce_state.dithertype = DITHER_STUCKI;
    script("wait 1\nkey Esc\n");
    EXPECT_EQ(ditherfile(), -1);
}

}  // namespace
