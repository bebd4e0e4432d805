// Reduction straight to flosses: the choice of flosses on colours with known answers,
// against the real floss table, and the chart after a reduction through the program's
// own state (blank cells blank, stitches stitched, every entry a floss).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "colour_fixture.h"
#include "core/colour_difference.h"
#include "core/floss_match.h"
#include "features/colour/floss_reduce.h"

namespace {

std::vector<DMC_RECORD> real_flosses()
{
    std::vector<DMC_RECORD> flosses;
    FILE *f = std::fopen(PAVLOM_RUN_DIR "/MASTER.DMC", "rb");
    EXPECT_NE(f, nullptr);
    if (f) {
        dmc_read_table(f, &flosses, nullptr);
        std::fclose(f);
    }
    return flosses;
}

int floss_numbered(const std::vector<DMC_RECORD> &flosses, int number)
{
    for (size_t k = 0; k < flosses.size(); k++)
        if (flosses[k].DMC_NUMBER == number)
            return int(k);
    ADD_FAILURE() << "no floss " << number;
    return 0;
}

}  // namespace

TEST(FlossChoice, ColoursThatAreFlossesComeBackExactly)
{
    const std::vector<DMC_RECORD> flosses = real_flosses();
    ASSERT_GT(flosses.size(), 400u);
    const int numbers[] = {310, 666, 798, 3712, 744, 911, 5200, 433};
    for (int n : {1, 3, 8}) {
        std::vector<WEIGHTED_COLOUR> colours;
        std::vector<int> expected;
        for (int k = 0; k < n; k++) {
            const int f = floss_numbered(flosses, numbers[k]);
            const DMC_RECORD &r = flosses[size_t(f)];
            colours.push_back({r.RED, r.GREEN, r.BLUE, uint32_t(100 + 37 * k)});
            expected.push_back(f);
        }
        for (int count : {n, n + 5, 255}) {
            double error = -1;
            std::vector<int> chosen = choose_flosses(colours, flosses, count, &error);
            std::sort(chosen.begin(), chosen.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(chosen, expected) << n << " colours, at most " << count;
            EXPECT_NEAR(error, 0.0, 1e-6) << n << " colours, at most " << count;
        }
    }
}

TEST(FlossChoice, AGradientChoosesFlossesAlongIt)
{
    const std::vector<DMC_RECORD> flosses = real_flosses();
    // from 310 black to 5200 snow white, even weights
    std::vector<WEIGHTED_COLOUR> colours;
    for (int v = 0; v <= 255; v += 5)
        colours.push_back({uint8_t(v), uint8_t(v), uint8_t(v), 10});
    double error = 0;
    const std::vector<int> chosen = choose_flosses(colours, flosses, 6, &error);
    ASSERT_EQ(chosen.size(), 6u);
    std::vector<float> lightness;
    for (int f : chosen) {
        const DMC_RECORD &r = flosses[size_t(f)];
        const LAB lab = srgb_to_lab(r.RED, r.GREEN, r.BLUE);
        // near grey: the gradient has no hue
        EXPECT_LT(std::hypot(lab.a, lab.b), 12.0f) << r.DMC_NUMBER << " " << r.DMC_NAME;
        lightness.push_back(lab.L);
    }
    std::sort(lightness.begin(), lightness.end());
    EXPECT_LT(lightness.front(), 20.0f);  // one dark floss
    EXPECT_GT(lightness.back(), 85.0f);   // one light floss
    for (size_t k = 1; k < lightness.size(); k++)
        EXPECT_GT(lightness[k] - lightness[k - 1], 4.0f) << "spread along the gradient";
    EXPECT_LT(error, 6.0);
}

TEST(FlossChoice, NothingToChooseFrom)
{
    const std::vector<DMC_RECORD> flosses = real_flosses();
    EXPECT_TRUE(choose_flosses({}, flosses, 16).empty());
    EXPECT_TRUE(choose_flosses({{1, 2, 3, 5}}, {}, 16).empty());
    EXPECT_TRUE(choose_flosses({{1, 2, 3, 0}}, flosses, 16).empty());
    EXPECT_EQ(choose_flosses({{1, 2, 3, 5}, {250, 2, 3, 5}}, flosses, 1).size(), 1u);
}

class FlossReduce : public colourtest::Chart {};

TEST_F(FlossReduce, BlankCellsStayBlankAndEveryEntryIsAFloss)
{
    floss_path = "C:" PAVLOM_RUN_DIR "/MASTER.DMC";
    std::replace(floss_path.begin(), floss_path.end(), '/', '\\');
    rgb_file_here = floss_path.data();
    const std::vector<std::string> before = {
        "..1122..", ".112233.", "11223344", "..3344..", ".5566...", "556677..",
    };
    chart(before);
    const int colours[8][3] = {{0, 0, 0},     {250, 10, 10}, {240, 30, 20}, {20, 200, 40},
                               {30, 180, 60}, {20, 20, 230}, {40, 40, 200}, {255, 255, 255}};
    for (int i = 0; i < 8; i++)
        colour(i, colours[i][0], colours[i][1], colours[i][2]);
    colour(0, 200, 190, 150);  // the fabric
    for (bool diffuse : {false, true}) {
        chart(before);
        ASSERT_EQ(Reduce_to_flosses(2, diffuse), 0);
        const std::vector<std::string> after = cells();
        for (size_t y = 0; y < before.size(); y++)
            for (size_t x = 0; x < before[y].size(); x++)
                EXPECT_EQ(after[y][x] == '.', before[y][x] == '.')
                    << "cell " << x << "," << y << (diffuse ? " diffused" : " remapped");
        EXPECT_EQ(fi.palette[0], 200);  // the fabric colour is kept
        EXPECT_EQ(bits_per_pixel, 2);
        const std::vector<DMC_RECORD> flosses = real_flosses();
        for (const std::string &row : after)
            for (char c : row)
                if (c != '.') {
                    const int i = charttext::cell_value(c);
                    EXPECT_GE(i, 1);
                    EXPECT_LE(i, 3);
                    const int f = floss_numbered(flosses, symbol_table[i].dmc_symbol_color);
                    EXPECT_EQ(fi.palette[3 * i], flosses[size_t(f)].RED);
                    EXPECT_EQ(fi.palette[3 * i + 1], flosses[size_t(f)].GREEN);
                    EXPECT_EQ(fi.palette[3 * i + 2], flosses[size_t(f)].BLUE);
                }
    }
}
