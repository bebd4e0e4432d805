// tests/features/colour/quantize_test.cpp — the median cut, the nearest colour, the remap and the
// row helpers, on charts small enough to work out by hand.
#include <gtest/gtest.h>
#include <vector>

#include "colour_fixture.h"
#include "features/colour/reduce.h"

using colourtest::Chart;
using Rows = std::vector<std::string>;

namespace {

using Quantize = Chart;

TEST_F(Quantize, SingleColourGivesOneThreadColourOfItsOwnValue)
{
    // Entry 0 keeps the fabric colour; the thread colours start at entry 1.
    colour(0, 10, 20, 30);
    colour(1, 200, 100, 37);
    chart({"111", "111"});
    reduce_state.ditherbits = 7;
    ASSERT_EQ(quantize(), 0);
    EXPECT_EQ(entry_of(0), (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(entry_of(1), (std::vector<int>{200, 100, 37}));
    for (int i = 2; i < 256; i++)
        EXPECT_EQ(entry_of(i), (std::vector<int>{255, 255, 255})) << "entry " << i;
}

TEST_F(Quantize, BlankCellsTakeNoPartAndPureColoursStayPure)
{
    // The fabric (black) covers most cells, but only the stitches are counted: white,
    // pure red and pure blue come out as they are, not as their cells' lowest values.
    colour(0, 0, 0, 0);
    colour(1, 255, 255, 255);
    colour(2, 255, 0, 0);
    colour(3, 0, 0, 255);
    chart({"1....", "..2..", "....3"});
    reduce_state.ditherbits = 3;
    ASSERT_EQ(quantize(), 0);
    EXPECT_EQ(entry_of(0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(entry_of(1), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(entry_of(2), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(entry_of(3), (std::vector<int>{255, 255, 255}));
    for (int i = 4; i < 8; i++)
        EXPECT_EQ(entry_of(i), (std::vector<int>{255, 255, 255})) << "filler entry " << i;
}

TEST_F(Quantize, FewerDistinctColoursThanTheTargetGiveOneBoxEach)
{
    // Indices 1 and 4 fall into the same 12-bit cell (250 >> 4 = 15, 10 >> 4 = 0): the
    // cell's colour is the mean of its three stitches, (255 + 255 + 250) / 3 and 10 / 3.
    colour(1, 255, 0, 0);
    colour(2, 0, 0, 255);
    colour(3, 0, 255, 0);
    colour(4, 250, 10, 10);
    chart({"123", "412"});
    reduce_state.ditherbits = 3;
    ASSERT_EQ(quantize(), 0);
    // Box 0 holds the cells in cell order: blue (15), green (240), red (3840). The first
    // split, along red, cuts {blue, green} | {red}; the second splits box 0 along red
    // again (width 0 still beats -1, and green's 255 has no more cells than red).
    EXPECT_EQ(entry_of(1), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(entry_of(2), (std::vector<int>{253, 3, 3}));
    EXPECT_EQ(entry_of(3), (std::vector<int>{0, 255, 0}));
    for (int i = 4; i < 256; i++)
        EXPECT_EQ(entry_of(i), (std::vector<int>{255, 255, 255})) << "entry " << i;
}

TEST_F(Quantize, PaletteIsTheMeanOfTheCellsNotOfThePixels)
{
    // Four cells, three colours. Counts 9, 1, 7, 3 of 20 along red: Sum = 10 - 9 = 1,
    // minus 1 = 0 (not below 0) takes red 3 into the lower part, then minus 7 stops.
    // Lower {1, 3} is split again; upper {14, 15} averages its two cells unweighted.
    colour(1, 16, 0, 0);   // cell red 1
    colour(2, 48, 0, 0);   // cell red 3
    colour(3, 224, 0, 0);  // cell red 14
    colour(4, 250, 0, 0);  // cell red 15
    chart({"1111111112", "3333333444"});
    reduce_state.ditherbits = 2;
    ASSERT_EQ(quantize(), 0);
    EXPECT_EQ(entry_of(1), (std::vector<int>{16, 0, 0}));
    EXPECT_EQ(entry_of(2), (std::vector<int>{(224 + 250) / 2, 0, 0}));
    EXPECT_EQ(entry_of(3), (std::vector<int>{48, 0, 0}));
}

// Boxes built by hand for dividemap.
struct Boxes {
    std::vector<QCOLOUR> cells;
    std::vector<NEWCOLOUR> boxes = std::vector<NEWCOLOUR>(256);

    explicit Boxes(const std::vector<std::vector<int>> &list)  // r, g, b, count
        : cells(list.size())
    {
        for (auto &b : boxes) {
            b = {};
            b.RGBWidth[0] = b.RGBWidth[1] = b.RGBWidth[2] = 255;
        }
        int32_t total = 0;
        for (size_t k = 0; k < list.size(); k++) {
            cells[k] = {{uint8_t(list[k][0]), uint8_t(list[k][1]), uint8_t(list[k][2])},
                        list[k][3],
                        k + 1 < list.size() ? &cells[k + 1] : nullptr};
            total += list[k][3];
        }
        boxes[0].QuantizedColors = cells.data();
        boxes[0].NumEntries = uint16_t(list.size());
        boxes[0].Count = total;
    }

    std::vector<std::vector<int>> members(int box) const  // r, g, b of each cell in order
    {
        std::vector<std::vector<int>> out;
        for (const QCOLOUR *c = boxes[size_t(box)].QuantizedColors; c; c = c->Pnext)
            out.push_back({c->RGB[0], c->RGB[1], c->RGB[2]});
        return out;
    }
};

using Dividemap = Chart;

TEST_F(Dividemap, TwoCellsSplitIntoOneEachWhateverTheirCounts)
{
    Boxes b({{2, 5, 5, 1000}, {9, 5, 5, 10}});
    int size = 1;
    ASSERT_EQ(dividemap(b.boxes.data(), 2, &size), 1);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(b.boxes[0].NumEntries, 1);
    EXPECT_EQ(b.boxes[0].Count, 1000);
    EXPECT_EQ(b.boxes[1].NumEntries, 1);
    EXPECT_EQ(b.boxes[1].Count, 10);
    EXPECT_EQ(reduce_state.SortRGBAxis, 0);
    // Bounds on red: the lower box shrinks to its real top, the upper keeps the old top.
    EXPECT_EQ(b.boxes[0].RGBMin[0], 0);
    EXPECT_EQ(b.boxes[0].RGBWidth[0], 2 * 16);
    EXPECT_EQ(b.boxes[1].RGBMin[0], 9 * 16);
    EXPECT_EQ(b.boxes[1].RGBWidth[0], 255 - 9 * 16);
    EXPECT_EQ(b.boxes[1].RGBWidth[1], 255);
}

TEST_F(Dividemap, AHeavyFirstCellStillKeepsOnlyItselfBelowTheCut)
{
    Boxes b({{1, 0, 0, 500}, {2, 0, 0, 1}, {3, 0, 0, 1}, {4, 0, 0, 1}});
    int size = 1;
    ASSERT_EQ(dividemap(b.boxes.data(), 2, &size), 1);
    EXPECT_EQ(b.members(0), (std::vector<std::vector<int>>{{1, 0, 0}}));
    EXPECT_EQ(b.boxes[1].NumEntries, 3);
    EXPECT_EQ(b.boxes[1].Count, 3);
}

TEST_F(Dividemap, FirstSplitIsAlongRedEvenWhenGreenSpreadsFurther)
{
    // Sorted by red the cells come out 0, 1, 2, 3 (by red), though green spans 0-15.
    Boxes b({{3, 0, 0, 1}, {1, 15, 0, 1}, {0, 7, 0, 1}, {2, 3, 0, 1}});
    int size = 1;
    ASSERT_EQ(dividemap(b.boxes.data(), 2, &size), 1);
    EXPECT_EQ(reduce_state.SortRGBAxis, 0);
    EXPECT_EQ(b.members(0), (std::vector<std::vector<int>>{{0, 7, 0}, {1, 15, 0}}));
    EXPECT_EQ(b.members(1), (std::vector<std::vector<int>>{{2, 3, 0}, {3, 0, 0}}));
}

TEST_F(Dividemap, EqualComponentsKeepTheirListOrder)
{
    // All red 5: the sort must leave the list as it was (blue 9, 1, 4, 2).
    Boxes b({{5, 0, 9, 1}, {5, 0, 1, 1}, {5, 0, 4, 1}, {5, 0, 2, 1}});
    int size = 1;
    ASSERT_EQ(dividemap(b.boxes.data(), 2, &size), 1);
    EXPECT_EQ(b.members(0), (std::vector<std::vector<int>>{{5, 0, 9}, {5, 0, 1}}));
    EXPECT_EQ(b.members(1), (std::vector<std::vector<int>>{{5, 0, 4}, {5, 0, 2}}));
}

TEST_F(Dividemap, ALaterBoxNeedsMoreCellsAsWellAsMoreWidth)
{
    // Box 0: red width 200, 10 cells. Box 1: red width 250 but only 5 cells: box 0 wins.
    std::vector<QCOLOUR> a(10), c(5);
    for (int k = 0; k < 10; k++)
        a[size_t(k)] = {{uint8_t(k), 0, 0}, 1, k < 9 ? &a[size_t(k) + 1] : nullptr};
    for (int k = 0; k < 5; k++)
        c[size_t(k)] = {{0, uint8_t(k), 0}, 1, k < 4 ? &c[size_t(k) + 1] : nullptr};
    std::vector<NEWCOLOUR> boxes(256);
    boxes[0] = {{0, 0, 0}, {200, 0, 0}, 10, 10, a.data()};
    boxes[1] = {{0, 0, 0}, {250, 0, 0}, 5, 5, c.data()};
    int size = 2;
    ASSERT_EQ(dividemap(boxes.data(), 3, &size), 1);
    EXPECT_EQ(boxes[0].NumEntries + boxes[2].NumEntries, 10);
    EXPECT_EQ(boxes[1].NumEntries, 5);
}

TEST_F(Dividemap, StopsWhenNoBoxHasTwoCells)
{
    Boxes b({{1, 2, 3, 7}});
    int size = 1;
    ASSERT_EQ(dividemap(b.boxes.data(), 128, &size), 1);
    EXPECT_EQ(size, 1);
}

TEST(SortCmpRtn, ComparesTheChosenAxis)
{
    QCOLOUR x = {{3, 9, 1}, 0, nullptr}, y = {{5, 2, 1}, 0, nullptr};
    QCOLOUR *px = &x, *py = &y;
    const struct {
        int axis, result;
    } cases[] = {{0, -2}, {1, 7}, {2, 0}};
    for (const auto &c : cases) {
        reduce_state.SortRGBAxis = int16_t(c.axis);
        EXPECT_EQ(SortCmpRtn(&px, &py), c.result) << "axis " << c.axis;
    }
    reduce_state.SortRGBAxis = 0;
}

using Nearest = Chart;

TEST_F(Nearest, WeightsAndTies)
{
    entry(0, 110, 100, 100);  // distance 300 from (100, 100, 100)
    entry(1, 100, 110, 100);  // 400
    entry(2, 100, 100, 110);  // 200
    entry(3, 100, 100, 90);   // 200 as well: the lower index stays
    EXPECT_EQ(FindNearestmatch(100, 100, 100, 4), 2);
    EXPECT_EQ(FindNearestmatch(100, 100, 100, 2), 0);
    EXPECT_EQ(FindNearestmatch(100, 100, 100, 0), 0);
    EXPECT_EQ(FindNearestmatch(100, 100, 100, 4, 3), 3);  // entries 3 ... 3 only
    EXPECT_EQ(FindNearestmatch(100, 100, 100, 4, 1), 2);
    EXPECT_EQ(FindNearestmatch(100, 100, 100, 1, 1), 1);  // none: the first
    entry(4, 100, 100, 100);
    EXPECT_EQ(FindNearestmatch(100, 100, 100, 5), 4);
}

using Rowhelpers = Chart;

TEST_F(Rowhelpers, ReadAndWriteOnlyTheChartsColumns)
{
    chart({"123", "456"}, 5, 2);
    uint8_t buf[3];
    ASSERT_EQ(getline(1, buf), 0);
    EXPECT_EQ(buf[0], 4);
    EXPECT_EQ(buf[2], 6);
    const uint8_t put[3] = {7, 8, 9};
    ASSERT_EQ(putline(put, 0), 0);
    EXPECT_EQ(cells(), (Rows{"789", "456"}));
    EXPECT_EQ(outside_stitches(), 0);
}

TEST_F(Rowhelpers, EscOrDelStopsBeforeTheRowIsWritten)
{
    for (const char *key : {"Esc", "Del"}) {
        chart({"123", "456"});
        script(std::string("key ") + key + "\n");
        const uint8_t put[3] = {7, 8, 9};
        EXPECT_EQ(putline(put, 0), 0xFF) << key;
        EXPECT_EQ(cells(), (Rows{"123", "456"})) << key;
    }
    script("key Esc\n");
    uint8_t buf[3];
    EXPECT_EQ(getline(0, buf), -1);
}

using Remap = Chart;

TEST_F(Remap, EveryStitchMovesToItsNearestThreadColourAndBlanksStay)
{
    colour(0, 0, 0, 0);
    colour(1, 250, 0, 0);
    colour(2, 10, 10, 200);
    bits_per_pixel = 2;
    entry(0, 0, 0, 240);  // the fabric: nearest to colour 2, but never a thread
    entry(1, 240, 0, 0);
    entry(2, 16, 16, 16);
    entry(3, 255, 255, 255);
    reduce_state.ditherbits = 2;
    chart({"1.2", "21."});
    ASSERT_EQ(Remap_only(), 0);
    // Black blank cells are nearest to the dark grey entry 2, but stay blank.
    EXPECT_EQ(cells(), (Rows{"1.2", "21."}));
    EXPECT_EQ(outside_stitches(), 0);
}

TEST_F(Remap, EscStopsAtTheNextRow)
{
    colour(1, 250, 0, 0);
    bits_per_pixel = 1;
    entry(1, 255, 0, 0);
    reduce_state.ditherbits = 1;
    chart({"1", "1", "1", "1", "1"});
    script("wait 1\nkey Esc\n");  // timed, so that it comes while the wait box is up
    EXPECT_EQ(Remap_only(), -1);
}

}  // namespace
