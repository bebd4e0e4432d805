// The real program, headless, as a stitcher uses it: a picture's colour 0 asked about
// on opening, reductions that keep every blank and every stitch and pure colours pure,
// pale symbols drawn dark enough to read, a chart file that reopens in the colours it
// was saved with, and changes that are never lost without a question.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "features/files/colour_zero.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using headless::num;
using headless::read_state;
using headless::STATE;

const std::string OPEN = "key Alt-G\nkey F\ntype A.GIF\nkey Enter\n";

// The "color" lines of a state dump, by palette index: r g b symbol_color S C floss N name.
std::map<int, std::vector<std::string>> colour_lines(const STATE &s)
{
    std::map<int, std::vector<std::string>> out;
    for (const auto &[name, value] : s) {
        if (name.compare(0, 6, "color ") != 0)
            continue;
        std::istringstream in(value);
        std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
        out[std::stoi(words[0])] = std::vector<std::string>(words.begin() + 1, words.end());
    }
    return out;
}

std::string rgb_of(const std::vector<std::string> &line)
{
    return line[0] + " " + line[1] + " " + line[2];
}

std::string bytes_of(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class WorkKept : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = headless::make_start_dir(
            "kept-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()),
            true);
    }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(dir);
    }
    headless::RUN go(const std::string &script)
    {
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        return headless::run(dir, script);
    }
    STATE state(const std::string &name) { return read_state(dir / "out" / (name + ".txt")); }
    bool has_state(const std::string &name) { return fs::exists(dir / "out" / (name + ".txt")); }
    // A w x h picture of the palette (r, g, b each) and cells.
    void picture(const std::string &name, int w, int h, const std::vector<int> &palette,
                 const std::vector<int> &cells)
    {
        ASSERT_EQ(headless::write_pillow_gif(dir / name, w, h, palette, cells), 0);
    }
    // Six vertical stripes, black first, at indices 0 ... 5: ImageMagick's way.
    void stripes()
    {
        std::vector<int> cells;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 12; ++x)
                cells.push_back(x / 2);
        picture("A.GIF", 12, 4,
                {0, 0, 0, 255, 0, 0, 0, 160, 0, 0, 0, 220, 250, 250, 250, 255, 255, 255}, cells);
    }
    fs::path dir;
};

}  // namespace

TEST_F(WorkKept, ColourZeroOfAPictureIsStitchedAfterYesAndStaysTheFabricAfterNo)
{
    stripes();
    go(OPEN + "shot question\nstate question\nkey Enter\nstate yes\n");
    EXPECT_EQ(num(state("question"), "NUM_OF_SYMBOLS"), 40) << "asked before anything moved";
    const STATE yes = state("yes");
    EXPECT_EQ(num(yes, "NUM_OF_SYMBOLS"), 48) << "every stripe is stitched";
    const auto lines = colour_lines(yes);
    // The black took the first index no pixel used, and index 0 kept black as the fabric.
    ASSERT_TRUE(lines.count(6));
    EXPECT_EQ(rgb_of(lines.at(6)), "0 0 0");
    EXPECT_EQ(lines.at(6)[7], "310") << "black floss";
    EXPECT_EQ(num(yes, "bits_per_pixel"), 8);

    go(OPEN + "key Esc\nstate no\n");
    const STATE no = state("no");
    EXPECT_EQ(num(no, "NUM_OF_SYMBOLS"), 40) << "today's chart: the black stripe is fabric";
    EXPECT_FALSE(colour_lines(no).count(6));

    // A chart file defines index 0 as no stitch: no question.
    go(OPEN + "key Esc\nkey Alt-Z\nkey Enter\nstate saved\nkey Enter\n");
    ASSERT_TRUE(fs::exists(dir / "A.PAV"));
    go("key Alt-X\nkey F\ntype A.PAV\nkey Enter\nkey Esc\nstate chart\n");
    EXPECT_EQ(num(state("chart"), "NUM_OF_SYMBOLS"), 40);
}

TEST_F(WorkKept, WithEveryIndexInUseColourZeroJoinsTheNearestColour)
{
    std::vector<int> palette, cells;
    for (int i = 0; i < 256; ++i) {
        palette.insert(palette.end(), {i, (i * 7) % 256, 255 - i});
        cells.push_back(i);
    }
    picture("A.GIF", 16, 16, palette, cells);
    // Yes; then the message that says how many stitches moved waits for its OK.
    go(OPEN + "key Enter\nshot joined\nkey Enter\nstate after\n");
    const STATE after = state("after");
    EXPECT_EQ(num(after, "NUM_OF_SYMBOLS"), 256);
    EXPECT_EQ(num(after, "bits_per_pixel"), 8);
    EXPECT_EQ(colour_lines(after).size(), 255u) << "colour 0 joined one of the others";
}

TEST(ColourZeroIndex, TheFirstFreeIndexOrAGreaterDepth)
{
    const struct {
        std::vector<int> used;  // indices with cells
        int bits, index, bits_after;
    } cases[] = {
        {{0, 1, 2}, 2, 3, 2},        // index 3 is free at depth 2
        {{0, 1, 2, 3}, 2, 4, 3},     // all four used: the depth grows
        {{0, 2}, 1, 1, 1},           // 1 is free
        {{0, 1}, 1, 2, 2},           // 2 needs depth 2
        {{0, 1, 2, 3, 5}, 3, 4, 3},  // the lowest free
        {{0, 1, 2, 3, 4, 5, 6, 7}, 3, 8, 4},
    };
    for (const auto &c : cases) {
        uint32_t cells[256] = {};
        for (int u : c.used)
            cells[u] = 3;
        uint8_t bits = uint8_t(c.bits);
        EXPECT_EQ(colour_zero_index(cells, &bits), c.index);
        EXPECT_EQ(bits, c.bits_after);
    }
    uint32_t all[256];
    std::fill(std::begin(all), std::end(all), 1u);
    uint8_t bits = 8;
    EXPECT_EQ(colour_zero_index(all, &bits), -1) << "every index in use";
}

TEST_F(WorkKept, AReductionKeepsEveryBlankAndStitchAndWhiteStaysWhite)
{
    // Blank black fabric (index 0, kept as fabric), white, pure red and five olive tones:
    // seven colours for seven thread colours, each its own.
    std::vector<int> palette = {0, 0, 0, 255, 255, 255, 255, 0, 0};
    for (int k = 0; k < 5; ++k)
        palette.insert(palette.end(), {40 + 36 * k, 60 + 28 * k, 30 + 20 * k});
    std::vector<int> cells;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 24; ++x)
            cells.push_back((x + y) % 5 == 0 ? 0 : x < 4 ? 1 : x < 8 ? 2 : 3 + (x + 2 * y) % 5);
    picture("A.GIF", 24, 10, palette, cells);
    int blanks = 0;
    for (int v : cells)
        blanks += v == 0;
    for (const char *way : {"R", "F", "S", "M"}) {
        SCOPED_TRACE(way);
        go(OPEN + "key Esc\nkey Alt-N\nkey " + way + "\nkey 1\nkey Enter\nstate reduced\n");
        const STATE s = state("reduced");
        EXPECT_EQ(num(s, "NUM_OF_SYMBOLS"), 240 - blanks);
        const auto lines = colour_lines(s);
        std::set<std::string> colours;
        std::string white_floss;
        for (const auto &[index, line] : lines) {
            EXPECT_NE(index, 0);
            colours.insert(rgb_of(line));
            if (rgb_of(line) == "255 255 255")
                white_floss = line[7];
        }
        EXPECT_EQ(white_floss, "5200") << "white matches Snow White";
        EXPECT_TRUE(colours.count("255 0 0")) << "pure red stays pure";
        EXPECT_LE(lines.size(), 7u) << "at most 2^3 - 1 thread colours";
    }
}

TEST_F(WorkKept, APaleSymbolIsDrawnDarkEnoughToRead)
{
    // Index 1, the top-left square of the 3 x 2 chart at (295, 207), is nearly white.
    picture("A.GIF", 3, 2, {255, 255, 255, 250, 250, 250, 199, 43, 59, 70, 106, 142},
            {1, 2, 3, 2, 3, 2});
    go(OPEN + "shot grid\nkey F8\nshot chooser\nkey Esc\nkey Alt-1\nshot list\nkey Enter\n");
    const auto shot = headless::read_png(dir / "out" / "grid.png");
    ASSERT_GT(shot.width, 0);
    int dark = 0;
    for (int y = 201; y < 215; ++y)
        for (int x = 291; x < 300; ++x) {
            const uint32_t p = shot.at(x, y);
            dark += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) < 3 * 128;
        }
    EXPECT_GT(dark, 4) << "the symbol's dots are dark on the white square";
}

TEST_F(WorkKept, AChartFileReopensAfterARestartInItsOwnColours)
{
    std::vector<int> palette, cells;
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(), {(i * 37) % 256, (i * 91) % 256, (i * 13) % 256});
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            cells.push_back(1 + (x * 7 + y * 3) % 255);
    picture("A.GIF", 32, 24, palette, cells);
    go(OPEN + "key Alt-N\nkey F\nkey 2\nkey Enter\nstate reduced\nshot reduced\n"
              "key Alt-Z\nkey Enter\nkey Enter\n");
    ASSERT_TRUE(fs::exists(dir / "A.PAV"));
    const auto before = colour_lines(state("reduced"));
    const auto first = headless::read_png(dir / "out" / "reduced.png");
    fs::rename(dir / "out" / "reduced.png", dir / "reduced.png");

    go("key Alt-X\nkey F\ntype A.PAV\nkey Enter\nkey Esc\nstate reopened\nshot reopened\n");
    const auto after = colour_lines(state("reopened"));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after, before) << "the same colours, symbol colours and flosses";
    const auto second = headless::read_png(dir / "out" / "reopened.png");
    ASSERT_EQ(second.width, first.width);
    // The chart is drawn alike: the same colour at every pixel of the grid window.
    int differ = 0;
    for (int y = 30; y < 440; ++y)
        for (int x = 0; x < 600; ++x)
            differ += first.at(x, y) != second.at(x, y);
    EXPECT_LT(differ, 50);
}

TEST_F(WorkKept, LeavingAChangedChartAsksFirst)
{
    stripes();
    // Cell (0, 0) of the 12 x 4 chart, a white one, is at (315, 223): a click stitches it
    // in the current symbol, which changes the chart.
    const std::string edit = OPEN + "key Esc\nclick 315 223\nstate edited\n";
    go(edit + "key Esc\nstate asked\nkey C\nstate stayed\n");
    EXPECT_EQ(num(state("edited"), "chart_changed"), 1);
    EXPECT_TRUE(has_state("asked")) << "Esc asked instead of leaving";
    EXPECT_TRUE(has_state("stayed")) << "Cancel stays";

    auto r = go(edit + "key Alt-Q\nkey N\nstate left\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(has_state("left")) << "No leaves";
    EXPECT_FALSE(fs::exists(dir / "A.PAV")) << "without saving";

    r = go(edit + "close\nstate asked\nkey Y\nstate saved\nkey Enter\nstate left\n");
    EXPECT_TRUE(has_state("asked")) << "the window's close button asks too";
    EXPECT_TRUE(fs::exists(dir / "A.PAV")) << "Yes saves the chart file beside the picture";
    EXPECT_EQ(state("saved")["chart_home"].substr(state("saved")["chart_home"].size() - 5),
              "A.PAV");
    EXPECT_FALSE(has_state("left"));

    // An unchanged chart leaves at once.
    go(OPEN + "key Esc\nkey Esc\nstate left\n");
    EXPECT_FALSE(has_state("left"));
}

TEST_F(WorkKept, SavingOverAnotherExistingFileAsksFirst)
{
    stripes();
    const std::string photo = bytes_of(dir / "A.GIF");
    // The name offered for a GIF save is the picture's own: the reduced chart would
    // replace the photograph.
    const std::string save = OPEN + "key Esc\nkey Alt-N\nkey 1\nkey Enter\nkey Alt-A\nkey F\nkey "
                                    "Enter\nstate asked\n";
    go(save + "key Esc\nstate kept\n");
    EXPECT_EQ(num(state("asked"), "shown_message"), -1);
    EXPECT_TRUE(has_state("kept"));
    EXPECT_EQ(bytes_of(dir / "A.GIF"), photo) << "No keeps the photograph";

    go(save + "key Enter\nshot where\nkey Enter\nstate replaced\n");
    EXPECT_NE(bytes_of(dir / "A.GIF"), photo) << "Yes replaces it";
    EXPECT_EQ(num(state("replaced"), "chart_changed"), 0);

    // Saved once to a file, the chart saves there again without a question.
    go(OPEN + "key Esc\nkey Alt-Z\nkey Enter\nkey Enter\nclick 315 223\nkey Alt-Z\nkey Enter\n"
              "state again\nkey Enter\nstate done\n");
    EXPECT_EQ(num(state("done"), "chart_changed"), 0);
}
