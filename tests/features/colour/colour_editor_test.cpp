// The colour chooser and the RGB editor driven through the real program: the symbol
// colour chosen with Alt-3, a chart colour edited with Alt-P through its bar and its
// fields, the display slot previewing it, and the flosses matched again after OK.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "core/floss_match.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;
using headless::read_state;

namespace {

// "color I R G B symbol_color S C floss N NAME" of palette index i.
struct COLOUR {
    int r = -1, g = -1, b = -1, slot = -1, floss = -1;
};

COLOUR colour(const headless::STATE &s, int i)
{
    COLOUR c;
    auto it = s.find("color " + std::to_string(i));
    if (it == s.end())
        return c;
    int index = 0, symbol = 0;
    std::sscanf(it->second.c_str(), "%d %d %d %d symbol_color %d %d floss %d", &index, &c.r, &c.g,
                &c.b, &c.slot, &symbol, &c.floss);
    return c;
}

// The floss number the shipped table gives the colour.
int nearest_floss(const fs::path &table, uint8_t r, uint8_t g, uint8_t b)
{
    FILE *fp = std::fopen(table.c_str(), "rb");
    if (!fp)
        return -1;
    std::vector<DMC_RECORD> records;
    const int n = dmc_read_table(fp, &records, nullptr);
    std::fclose(fp);
    if (n <= 0)
        return -1;
    return records[size_t(Find_nearest_dmc(r, g, b, records.data(), n))].DMC_NUMBER;
}

// The start-up colours in display order: by red, then green, then blue.
std::vector<std::array<int, 3>> start_up_colours_sorted()
{
    std::ifstream in(fs::path(PAVLOM_SOURCE_DIR) / "data" / "library" / "svgargb.dta");
    std::vector<std::array<int, 3>> v;
    for (int r, g, b; in >> r >> g >> b;)
        v.push_back({r, g, b});
    std::sort(v.begin(), v.end());
    return v;
}

// The RGB editor of display type 37: its window's client area starts at (29, 29); the
// preview rectangle covers x 227 ... 436, the blue bar's trough x 187 ... 200.
const int PREVIEW_X = 330, PREVIEW_Y = 200;
const char *const BLUE_TROUGH_CLICK = "click 193 200\n";

std::string retype(char key, const std::string &digits)
{
    return std::string("key ") + key + "\nkey Del\nkey Del\nkey Del\ntype " + digits +
           "\nkey Enter\n";
}

// A 6-bit DAC level as the screenshot shows it, within a step.
void expect_shown(uint32_t pixel, int r, int g, int b)
{
    const int shown[3] = {int(pixel >> 16) & 0xFF, int(pixel >> 8) & 0xFF, int(pixel) & 0xFF};
    const int want[3] = {r, g, b};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(shown[i], (want[i] >> 2) * 255 / 63, 5) << "component " << i;
}

struct ColourEditor : ::testing::Test {
    fs::path dir;
    void SetUp() override { dir = headless::make_start_dir("colours", true); }
    void TearDown() override { fs::remove_all(dir); }
    // One stitch of palette index 1 (black) at the cursor, then the script.
    headless::STATE run(const std::string &script)
    {
        const auto r = headless::run(dir, "key Enter\nstate start\n" + script + "state end\n");
        EXPECT_EQ(r.status, 0);
        return read_state(r.out / "end.txt");
    }
    headless::STATE start() const { return read_state(dir / "out" / "start.txt"); }
};

}  // namespace

TEST_F(ColourEditor, ChooserGivesTheCurrentSymbolASlotAndItsFloss)
{
    const auto s = run("key Alt-3\nkey Right\nkey Right\nkey Enter\n");
    const COLOUR before = colour(start(), 1);
    ASSERT_EQ(before.slot, 0);
    const COLOUR after = colour(s, 1);
    EXPECT_EQ(after.slot, 2);
    // the chart colour itself is unchanged
    EXPECT_EQ(after.r, before.r);
    EXPECT_EQ(after.g, before.g);
    EXPECT_EQ(after.b, before.b);
    const auto third = start_up_colours_sorted().at(2);
    EXPECT_EQ(after.floss, nearest_floss(dir / "MASTER.DMC", uint8_t(third[0]), uint8_t(third[1]),
                                         uint8_t(third[2])));
}

TEST_F(ColourEditor, CancelledChooserChangesNothing)
{
    const auto s = run("key Alt-3\nkey Right\nkey Esc\n");
    const COLOUR before = colour(start(), 1), after = colour(s, 1);
    EXPECT_EQ(after.slot, before.slot);
    EXPECT_EQ(after.floss, before.floss);
}

TEST_F(ColourEditor, BarsAndFieldsEditTheColourAndFlossesFollow)
{
    // Red by keys on its bar (+8 +8 +1), green typed, blue typed out of range (its old
    // text comes back), then a click on the blue bar's trough (+10).
    const auto s = run("key Alt-P\nkey Enter\nkey R\nkey PgUp\nkey PgUp\nkey Up\nkey Enter\n" +
                       retype('G', "200") + retype('B', "300") + BLUE_TROUGH_CLICK +
                       "shot preview\nkey Enter\n");
    const COLOUR after = colour(s, 1);
    EXPECT_EQ(after.r, 17);
    EXPECT_EQ(after.g, 200);
    EXPECT_EQ(after.b, 10);
    EXPECT_EQ(after.floss, nearest_floss(dir / "MASTER.DMC", 17, 200, 10));
    EXPECT_NE(after.floss, colour(start(), 1).floss);
    const auto shot = headless::read_png(dir / "out" / "preview.png");
    ASSERT_GT(shot.width, PREVIEW_X);
    expect_shown(shot.at(PREVIEW_X, PREVIEW_Y), 17, 200, 10);
}

TEST_F(ColourEditor, AtFullRedUpStaysAndPgDnLowersByEight)
{
    const auto s = run("key Alt-P\nkey Enter\n" + retype('R', "255") +
                       "key R\nkey Up\nkey PgDn\nkey Enter\nkey Enter\n");
    EXPECT_EQ(colour(s, 1).r, 247);
}

TEST_F(ColourEditor, CancelledEditorKeepsTheChartColour)
{
    const auto s = run("key Alt-P\nkey Enter\n" + retype('G', "123") + "key Esc\n");
    const COLOUR before = colour(start(), 1), after = colour(s, 1);
    EXPECT_EQ(after.g, before.g);
    EXPECT_EQ(after.floss, before.floss);
}

TEST_F(ColourEditor, PagesOfTheChooser)
{
    // 256 colours: the second page's first box stands where box 0 stood and is slot 150;
    // on 16 colours there is one page, and N does nothing, so the same place is slot 0.
    const struct {
        const char *letters;
        int want_slot;
    } cases[] = {{"", 150}, {"E", 0}};
    for (const auto &c : cases) {
        const auto r =
            headless::run(dir,
                          "key Enter\nkey Alt-3\nkey Right\nkey N\nclick 14 " +
                              std::string(*c.letters ? "35" : "48") + "\nkey Enter\nstate end\n",
                          c.letters);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(colour(read_state(r.out / "end.txt"), 1).slot, c.want_slot) << c.letters;
    }
}

TEST_F(ColourEditor, ChosenSymbolColourSurvivesTheRebuildAfterAnEdit)
{
    // Slot 2 for the current symbol, then the colour shown in slot 2 edited: the rebuild
    // keeps the symbol colour the user chose.
    const auto s = run("key Alt-3\nkey Right\nkey Right\nkey Enter\nkey Alt-P\nkey Enter\n" +
                       retype('R', "250") + "key Enter\n");
    EXPECT_EQ(colour(s, 1).slot, 2);
    EXPECT_EQ(colour(s, 1).r, colour(start(), 1).r);
}
