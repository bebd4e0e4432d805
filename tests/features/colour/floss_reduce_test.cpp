// Reduction straight to flosses: the choice of flosses on colours with known answers,
// against the real floss table, and the chart after a reduction through the program's
// own state (blank cells blank, stitches stitched, every entry a floss); the photograph
// behind the chart, used only while the chart shows it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "colour_fixture.h"
#include "core/colour_difference.h"
#include "core/floss_match.h"
#include "features/colour/floss_reduce.h"
#include "features/files/chart_photograph.h"

namespace {

// Loads the floss table from the run directory, so an index into the returned vector is what
// choose_flosses and floss_numbered call a floss. A file that can't be opened is recorded as a
// failure and gives an empty vector; an ASSERT can't be used here, since it returns without a
// value. Tests that index the result check its size first or need the file to be there.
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

// Turns a floss number, such as 310, into its position in the table by a linear search, the first
// match winning. An unknown number fails the test but still returns 0, so callers that index with
// the result need a table that isn't empty.
int floss_numbered(const std::vector<DMC_RECORD> &flosses, int number)
{
    for (size_t k = 0; k < flosses.size(); k++)
        if (flosses[k].DMC_NUMBER == number)
            return int(k);
    ADD_FAILURE() << "no floss " << number;
    return 0;
}

}  // namespace

// Colours copied from real flosses must be matched by those very flosses. Unequal weights (100,
// 137, 174 and so on) check that a light colour isn't given up for a heavy one while there is room
// for both.
TEST(FlossChoice, ColoursThatAreFlossesComeBackExactly)
{
    const std::vector<DMC_RECORD> flosses = real_flosses();
    // Stops here if the table didn't load, because the lookups below index into it.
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
        // The limit is never below the number of colours, so an exact answer always exists. It is
        // a ceiling and not a quota: 8 colours with a limit of 255 must still give 8 flosses.
        for (int count : {n, n + 5, 255}) {
            // Starts at an impossible value, so an error that is never written fails the check for
            // zero.
            double error = -1;
            std::vector<int> chosen = choose_flosses(colours, flosses, count, &error);
            // Both lists are sorted because the order in which flosses are chosen isn't part of
            // what is tested.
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
    // Steps of 5 from 0 to 255 give 52 greys, far more than the six flosses allowed, so the choice
    // has to summarise them.
    for (int v = 0; v <= 255; v += 5)
        colours.push_back({uint8_t(v), uint8_t(v), uint8_t(v), 10});
    double error = 0;
    const std::vector<int> chosen = choose_flosses(colours, flosses, 6, &error);
    ASSERT_EQ(chosen.size(), 6u);
    std::vector<float> lightness;
    for (int f : chosen) {
        const DMC_RECORD &r = flosses[size_t(f)];
        // In Lab the distance of (a, b) from zero is the strength of the colour whatever its hue,
        // so one bound covers a tint in any direction.
        const LAB lab = srgb_to_lab(r.RED, r.GREEN, r.BLUE);
        // near grey: the gradient has no hue
        EXPECT_LT(std::hypot(lab.a, lab.b), 12.0f) << r.DMC_NUMBER << " " << r.DMC_NAME;
        lightness.push_back(lab.L);
    }
    std::sort(lightness.begin(), lightness.end());
    EXPECT_LT(lightness.front(), 20.0f);  // one dark floss
    EXPECT_GT(lightness.back(), 85.0f);   // one light floss
    // After the sort each floss is compared with its darker neighbour. Two flosses of nearly the
    // same lightness would waste one of the six and fail here.
    for (size_t k = 1; k < lightness.size(); k++)
        EXPECT_GT(lightness[k] - lightness[k - 1], 4.0f) << "spread along the gradient";
    EXPECT_LT(error, 6.0);
}

// No colours, no flosses, or colours whose weights are all zero give an empty choice. The last
// line is the opposite edge: two distant colours with room for one floss still give exactly one.
TEST(FlossChoice, NothingToChooseFrom)
{
    const std::vector<DMC_RECORD> flosses = real_flosses();
    EXPECT_TRUE(choose_flosses({}, flosses, 16).empty());
    EXPECT_TRUE(choose_flosses({{1, 2, 3, 5}}, {}, 16).empty());
    EXPECT_TRUE(choose_flosses({{1, 2, 3, 0}}, flosses, 16).empty());
    EXPECT_EQ(choose_flosses({{1, 2, 3, 5}, {250, 2, 3, 5}}, flosses, 1).size(), 1u);
}

// Takes the chart, palette and path set up by Chart. Its tests replace the fixture's two-floss
// table with the real one before they reduce.
class FlossReduce : public colourtest::Chart {};

TEST_F(FlossReduce, BlankCellsStayBlankAndEveryEntryIsAFloss)
{
    // The path goes into the fixture's member and not a local, because rgb_file_here points into
    // the string's own buffer. That pointer is taken last, after the slashes are turned, and the
    // string mustn't be changed or reallocated while it is in use.
    floss_path = "C:" PAVLOM_RUN_DIR "/MASTER.DMC";
    std::replace(floss_path.begin(), floss_path.end(), '/', '\\');
    rgb_file_here = floss_path.data();
    const std::vector<std::string> before = {
        "..1122..", ".112233.", "11223344", "..3344..", ".5566...", "556677..",
    };
    chart(before);
    // Entries 1-6 are pairs of similar reds, greens and blues, and 7 is white: seven stitch
    // colours for a reduction that has room for three. Entry 0 is overwritten with the fabric
    // colour below.
    const int colours[8][3] = {{0, 0, 0},     {250, 10, 10}, {240, 30, 20}, {20, 200, 40},
                               {30, 180, 60}, {20, 20, 230}, {40, 40, 200}, {255, 255, 255}};
    for (int i = 0; i < 8; i++)
        colour(i, colours[i][0], colours[i][1], colours[i][2]);
    colour(0, 200, 190, 150);  // the fabric
    for (bool diffuse : {false, true}) {
        // The round before rewrote the cells, so they are laid out again. The palette isn't put
        // back, which is fine because the checks compare with the floss table and not with the
        // starting colours.
        chart(before);
        ASSERT_EQ(Reduce_to_flosses(2, diffuse), 0);
        const std::vector<std::string> after = cells();
        for (size_t y = 0; y < before.size(); y++)
            for (size_t x = 0; x < before[y].size(); x++)
                EXPECT_EQ(after[y][x] == '.', before[y][x] == '.')
                    << "cell " << x << "," << y << (diffuse ? " diffused" : " remapped");
        EXPECT_EQ(fi.palette[0], 200);  // the fabric colour is kept
        // Two bits make 4 entries. Entry 0 stays the fabric, which leaves 1 to 3 for flosses, the
        // range checked for each stitch below.
        EXPECT_EQ(bits_per_pixel, 2);
        const std::vector<DMC_RECORD> flosses = real_flosses();
        for (const std::string &row : after)
            for (char c : row)
                if (c != '.') {
                    const int i = charttext::cell_value(c);
                    EXPECT_GE(i, 1);
                    EXPECT_LE(i, 3);
                    // The symbol's floss number is looked up in the table, and the palette entry
                    // must equal that floss in all three components. An entry that is merely close
                    // to a floss, or a symbol naming another one, fails.
                    const int f = floss_numbered(flosses, symbol_table[i].dmc_symbol_color);
                    EXPECT_EQ(fi.palette[3 * i], flosses[size_t(f)].RED);
                    EXPECT_EQ(fi.palette[3 * i + 1], flosses[size_t(f)].GREEN);
                    EXPECT_EQ(fi.palette[3 * i + 2], flosses[size_t(f)].BLUE);
                }
    }
}

namespace {

// The photograph of a chart given as rows: each cell the colour its character names in
// `colours` (blank cells black and see-through).
std::vector<uint8_t> photograph_of(const std::vector<std::string> &rows,
                                   const std::vector<std::array<uint8_t, 3>> &colours)
{
    // Four bytes per cell, row by row from the top. 'A' is colours[0], so the letters used must
    // stay within the list; alpha is 255 for a stitch and 0 for a blank.
    std::vector<uint8_t> rgba;
    for (const std::string &row : rows)
        for (char c : row) {
            const bool blank = c == '.';
            const std::array<uint8_t, 3> p =
                blank ? std::array<uint8_t, 3>{0, 0, 0} : colours[size_t(c - 'A')];
            rgba.insert(rgba.end(), {p[0], p[1], p[2], uint8_t(blank ? 0 : 255)});
        }
    return rgba;
}

// Changes one cell, with x and y counted from the chart's top-left corner and shifted by start_col
// and start_row to reach the picture. The whole line is read into the shared this_row, altered and
// written back, so the other cells keep their values.
void set_cell(int x, int y, uint8_t value)
{
    GXGETVIRTUALSCANLINE(&all_symbols, start_row + y, this_row);
    this_row[start_col + x] = value;
    GXSETVIRTUALSCANLINE(&all_symbols, start_row + y, this_row);
}

}  // namespace

TEST_F(FlossReduce, ThePhotographServesOnlyTheChartsThatShowIt)
{
    floss_path = "C:" PAVLOM_RUN_DIR "/MASTER.DMC";
    std::replace(floss_path.begin(), floss_path.end(), '/', '\\');
    rgb_file_here = floss_path.data();
    const std::vector<std::string> rows = {"1122", "3.44", "1234"};
    chart(rows);
    for (int i = 1; i <= 4; i++)
        colour(i, 60 * i, 200 - 40 * i, 30 * i);
    // The blank sits in the same cell as in the chart, but the colours needn't agree: entry 1
    // stands for both A and B in the first row. A photograph can thus hold more colours than its
    // chart.
    const std::vector<std::string> shown = {"ABBC", "D.EF", "ACDF"};
    const std::vector<uint8_t> rgba = photograph_of(shown, {{{60, 160, 30}},
                                                            {{200, 20, 40}},
                                                            {{180, 80, 90}},
                                                            {{20, 20, 200}},
                                                            {{240, 240, 0}},
                                                            {{10, 200, 200}}});
    ASSERT_TRUE(keep_chart_photograph(4, 3, rgba.data()));
    ASSERT_NE(chart_photograph(), nullptr);
    // Cell (2, 1) of a chart 4 wide is number 1 * 4 + 2 = 6, and the kept copy has three bytes per
    // cell, without alpha.
    EXPECT_EQ(chart_photograph()->rgb[3 * 6], 240);  // cell (2, 1), rows top first: E
    // every edit of the chart leaves the photograph unused; going back makes it usable
    const struct {
        // The lambdas capture nothing, so they convert to plain function pointers. Each back()
        // restores the exact value: cell (2, 0) was 2, the blank was 0, and a second XOR undoes
        // the first. The width and end_col move together to keep the outline consistent.
        const char *edit;
        void (*change)();
        void (*back)();
    } cases[] = {
        {"a stitch", [] { set_cell(2, 0, 3); }, [] { set_cell(2, 0, 2); }},
        {"a stitch erased", [] { set_cell(0, 2, 0); }, [] { set_cell(0, 2, 1); }},
        {"a blank stitched", [] { set_cell(1, 1, 4); }, [] { set_cell(1, 1, 0); }},
        {"a colour", [] { fi.palette[3 * 2 + 1] ^= 1; }, [] { fi.palette[3 * 2 + 1] ^= 1; }},
        {"the fabric", [] { fi.palette[0] ^= 8; }, [] { fi.palette[0] ^= 8; }},
        {"the size", [] { Image_width--, end_col--; }, [] { Image_width++, end_col++; }},
    };
    for (const auto &c : cases) {
        // Whether the photograph is usable depends on what the chart holds at the time of the
        // call. A mismatch doesn't discard it, as the second check proves.
        c.change();
        EXPECT_EQ(chart_photograph(), nullptr) << c.edit;
        c.back();
        EXPECT_NE(chart_photograph(), nullptr) << c.edit << " taken back";
    }
    // a reduction makes a chart that shows it too, and the chart before still does
    const std::vector<std::string> imported = cells();
    // Cells are only indices, so the palette has to be saved with them to bring the imported chart
    // back.
    const std::vector<uint8_t> imported_palette(fi.palette, fi.palette + 768);
    ASSERT_EQ(Reduce_to_flosses(3, false), 0);
    EXPECT_NE(cells(), imported);
    EXPECT_NE(chart_photograph(), nullptr);
    ASSERT_EQ(Reduce_to(DITHER_REMAP, 3, 0), 0);
    EXPECT_NE(chart_photograph(), nullptr) << "after the median cut's remap";
    chart(imported);
    std::memcpy(fi.palette, imported_palette.data(), 768);
    EXPECT_NE(chart_photograph(), nullptr) << "the imported chart again";
    // a chart edited, then reduced, is no longer the photograph's
    set_cell(3, 0, 1);
    // Cell (3, 0) went from 2 to 1, so this reduction starts from a chart the photograph doesn't
    // belong to, and its result mustn't be taken for one that does. The floss reduction after it
    // starts from that result and inherits the same state.
    ASSERT_EQ(Reduce_to(DITHER_REMAP, 3, 0), 0);
    EXPECT_EQ(chart_photograph(), nullptr);
    ASSERT_EQ(Reduce_to_flosses(3, false), 0);
    EXPECT_EQ(chart_photograph(), nullptr);
    // The imported chart is still recognised after the detour through an edited one; it takes
    // drop_chart_photograph to forget it.
    chart(imported);
    std::memcpy(fi.palette, imported_palette.data(), 768);
    EXPECT_NE(chart_photograph(), nullptr);
    drop_chart_photograph();
    EXPECT_EQ(chart_photograph(), nullptr);
}

TEST_F(FlossReduce, FlossesTheChartMergedComeBackExactlyFromThePhotograph)
{
    floss_path = "C:" PAVLOM_RUN_DIR "/MASTER.DMC";
    std::replace(floss_path.begin(), floss_path.end(), '/', '\\');
    rgb_file_here = floss_path.data();
    const std::vector<DMC_RECORD> flosses = real_flosses();
    // six flosses; the chart holds only four colours: two pairs merged into their means
    // and two colours shifted off their flosses, as a median cut to 255 leaves them
    const int numbers[6] = {310, 666, 798, 3712, 744, 911};
    std::vector<std::array<uint8_t, 3>> photo_colours;
    for (int n : numbers) {
        const DMC_RECORD &f = flosses[size_t(floss_numbered(flosses, n))];
        photo_colours.push_back({f.RED, f.GREEN, f.BLUE});
    }
    const std::vector<std::string> shown = {"AABBCC.", "ABCDEF.", ".DDEEFF", "FEDCBA."};
    std::vector<std::string> rows = shown;
    // Indexed by letter: A and B share entry 1, C and D entry 2, E is 3 and F is 4. The row
    // "FEDCBA." becomes "432211.".
    const char entry_of[6] = {'1', '1', '2', '2', '3', '4'};
    for (std::string &row : rows)
        for (char &c : row)
            if (c != '.')
                c = entry_of[c - 'A'];
    // The mean of one channel of two flosses, rounded down. Such a colour belongs to neither
    // floss, so the originals can't be told from the palette.
    const auto mean = [&](int a, int b, int ch) {
        return (photo_colours[size_t(a)][size_t(ch)] + photo_colours[size_t(b)][size_t(ch)]) / 2;
    };
    for (bool diffuse : {false, true}) {
        chart(rows);
        colour(1, mean(0, 1, 0), mean(0, 1, 1), mean(0, 1, 2));
        colour(2, mean(2, 3, 0), mean(2, 3, 1), mean(2, 3, 2));
        // colour() narrows to a byte without clamping, so these shifts rely on the two flosses
        // leaving that much room in the channel.
        colour(3, photo_colours[4][0] - 12, photo_colours[4][1] + 10, photo_colours[4][2]);
        colour(4, photo_colours[5][0], photo_colours[5][1] - 9, photo_colours[5][2] + 14);
        const std::vector<uint8_t> rgba = photograph_of(shown, photo_colours);
        // Kept once the cells and the palette are both in place, since a later change to either
        // would leave the photograph unused.
        ASSERT_TRUE(keep_chart_photograph(7, 4, rgba.data()));
        // Three bits leave entries 1 to 7 for flosses, enough for the six in the photograph.
        // Diffusion must give the same result as the plain remap, because an exact match has no
        // error to spread.
        ASSERT_EQ(Reduce_to_flosses(3, diffuse), 0);
        const std::vector<std::string> after = cells();
        std::set<int> used;
        for (size_t y = 0; y < shown.size(); y++)
            for (size_t x = 0; x < shown[y].size(); x++) {
                const int i = charttext::cell_value(after[y][x]);
                if (shown[y][x] == '.') {
                    EXPECT_EQ(i, 0) << "blank " << x << "," << y;
                    continue;
                }
                ASSERT_GE(i, 1) << x << "," << y;
                used.insert(i);
                // every stitch is exactly its photograph's floss: no error at all
                const int want = numbers[shown[y][x] - 'A'];
                EXPECT_EQ(symbol_table[i].dmc_symbol_color, want)
                    << x << "," << y << (diffuse ? " diffused" : "");
                for (int ch = 0; ch < 3; ch++)
                    EXPECT_EQ(fi.palette[3 * i + ch], photo_colours[size_t(shown[y][x] - 'A')][ch])
                        << x << "," << y;
            }
        // Six flosses from a chart of four colours can only have come from the photograph.
        EXPECT_EQ(used.size(), 6u);
    }
    // from the chart alone the four colours can give at most four flosses
    chart(rows);
    colour(1, mean(0, 1, 0), mean(0, 1, 1), mean(0, 1, 2));
    // Without a photograph the reduction has just the cells and the palette to work from.
    drop_chart_photograph();
    ASSERT_EQ(Reduce_to_flosses(3, false), 0);
    std::set<char> used;
    for (const std::string &row : cells())
        used.insert(row.begin(), row.end());
    EXPECT_LE(used.size(), 5u);  // with the blank
}

// With the stray-stitch option the lone stitch takes the colour around it, and the chart
// that results still shows the photograph, so a further reduction starts from it again.
TEST_F(FlossReduce, MergingStrayStitchesKeepsThePhotograph)
{
    floss_path = "C:" PAVLOM_RUN_DIR "/MASTER.DMC";
    std::replace(floss_path.begin(), floss_path.end(), '/', '\\');
    rgb_file_here = floss_path.data();
    const std::vector<DMC_RECORD> flosses = real_flosses();
    std::vector<std::array<uint8_t, 3>> photo_colours;
    for (int n : {310, 666}) {
        const DMC_RECORD &f = flosses[size_t(floss_numbered(flosses, n))];
        photo_colours.push_back({f.RED, f.GREEN, f.BLUE});
    }
    // The single B has A on all eight sides, and the chart below repeats the pattern with entries
    // 1 and 2.
    const std::vector<std::string> shown = {"AAAA", "AABA", "AAAA"};
    chart({"1111", "1121", "1111"});
    colour(1, photo_colours[0][0], photo_colours[0][1], photo_colours[0][2]);
    colour(2, photo_colours[1][0], photo_colours[1][1], photo_colours[1][2]);
    const std::vector<uint8_t> rgba = photograph_of(shown, photo_colours);
    ASSERT_TRUE(keep_chart_photograph(4, 3, rgba.data()));
    // The last argument turns on the merging of stray stitches. Three bits have room for both
    // flosses, so a single remaining colour is due to the merge and not to a shortage of entries.
    ASSERT_EQ(Reduce_to_flosses(3, false, true), 0);
    std::set<char> used;
    for (const std::string &row : cells())
        used.insert(row.begin(), row.end());
    // The chart has no blanks, so no '.' is counted and the size is the number of stitch colours.
    EXPECT_EQ(used.size(), 1u) << "the lone stitch joined the colour around it";
    EXPECT_NE(chart_photograph(), nullptr);
}
