// Stray stitches: the isolated-stitch rule over 3 x 3 neighbourhoods (the centre cell is
// the one judged; '.' blank, digits palette indices), and the merge of rare colours.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "features/chart/stray_stitches.h"

namespace {

std::vector<uint8_t> grid(const std::string &cells)
{
    std::vector<uint8_t> out;
    for (char c : cells)
        out.push_back(c == '.' ? 0 : uint8_t(c - '0'));
    return out;
}

std::string text(const std::vector<uint8_t> &cells)
{
    std::string out;
    for (uint8_t c : cells)
        out += c == 0 ? '.' : char('0' + c);
    return out;
}

// 1 red, 2 dark red, 3 green, 4 blue, 5 a red much like 1, 6 a green much like 3
std::vector<uint8_t> palette()
{
    std::vector<uint8_t> p(768, 0);
    const uint8_t colours[7][3] = {{255, 255, 255}, {220, 20, 20}, {120, 0, 0},  {20, 180, 40},
                                   {30, 30, 220},   {230, 30, 30}, {40, 200, 60}};
    for (int i = 0; i < 7; i++)
        for (int k = 0; k < 3; k++)
            p[size_t(3 * i + k)] = colours[i][k];
    return p;
}

}  // namespace

TEST(StrayStitches, TheCentreOfEachNeighbourhood)
{
    const std::vector<uint8_t> p = palette();
    const struct {
        const char *before;
        int K;
        char centre;
        const char *why;
    } cases[] = {
        {"111"
         "131"
         "111",
         1, '1', "a lone stitch takes the colour around it"},
        {"113"
         "131"
         "111",
         1, '3', "one neighbour of its own colour is enough for K = 1"},
        {"113"
         "131"
         "111",
         2, '1', "but not for K = 2"},
        {"..."
         ".3."
         "...",
         1, '3', "no stitch around: nothing to take, never blanked"},
        {"44."
         "232"
         ".44",
         1, '4', "4 is more common around than 2"},
        {"22."
         "636"
         ".44",
         1, '6', "a tie of 2, 6 and 4 goes to the colour nearest 3"},
        {"14."
         "454"
         ".11",
         1, '1', "a tie of 1 and 4 goes to the colour nearest 5"},
        {"333"
         "313"
         "333",
         0, '1', "K = 0 changes nothing"},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> cells = grid(c.before);
        const std::vector<uint8_t> was = cells;
        const int changed = merge_isolated(&cells, 3, 3, c.K, p.data());
        EXPECT_EQ(text(cells)[4], c.centre) << c.why;
        int differ = 0;
        for (size_t k = 0; k < cells.size(); k++) {
            differ += cells[k] != was[k];
            EXPECT_EQ(cells[k] == 0, was[k] == 0) << c.why << ": blank cells stay blank";
        }
        EXPECT_EQ(changed, differ) << c.why;
    }
}

TEST(StrayStitches, OnePassJudgesTheChartAsItWas)
{
    // two lone stitches side by side: each has the other's colour around it, not its own
    std::vector<uint8_t> cells = grid("1111"
                                      "1341"
                                      "1111");
    EXPECT_EQ(merge_isolated(&cells, 4, 3, 1, palette().data()), 2);
    EXPECT_EQ(text(cells), "111111111111");
}

TEST(StrayStitches, RareColoursJoinTheNearestCommonColour)
{
    const std::vector<uint8_t> p = palette();
    std::vector<uint8_t> cells = grid("11112222.5.3");
    // 5 (used once) is nearest 1; 3 (once) is green, nearest of 1 and 2 by CIEDE2000
    EXPECT_EQ(merge_rare_colours(&cells, 2, p.data()), 2);
    EXPECT_EQ(text(cells).substr(0, 10), "11112222.1");
    EXPECT_EQ(cells[8], 0);
    cells = grid("1234");
    EXPECT_EQ(merge_rare_colours(&cells, 2, p.data()), 0) << "no colour is common enough";
    cells = grid("1234");
    EXPECT_EQ(merge_rare_colours(&cells, 0, p.data()), 0) << "M = 0 is off";
}
