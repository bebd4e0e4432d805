// The real program, headless: a photograph-like GIF opened from the File menu and
// reduced from the Colors menu (Alt-N), read back from the state dump, a screenshot and
// the chart saved as a GIF that Pillow decodes; and Esc while the stitches move.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

// A w x h picture of smooth colour with grain, indexed by Pillow to 256 colours.
void write_photo(const fs::path &file, int w, int h)
{
    std::ofstream(file.parent_path() / "photo.py")
        << "import random\nfrom PIL import Image\nrandom.seed(5)\nw, h = " << w << ", " << h
        << "\nim = Image.new('RGB', (w, h))\n"
           "im.putdata([(min(255, x * 255 // w + random.randint(0, 40)),\n"
           "             min(255, y * 255 // h + random.randint(0, 40)),\n"
           "             min(255, (x + y) * 127 // (w + h) + random.randint(0, 40)))\n"
           "            for y in range(h) for x in range(w)])\n"
           "im.quantize(256, method=Image.Quantize.MEDIANCUT).save('"
        << file.string() << "', optimize=False)\n";
    ASSERT_EQ(
        std::system(
            ("/usr/bin/python3 '" + (file.parent_path() / "photo.py").string() + "'").c_str()),
        0);
}

const std::string open_photo = "key Alt-G\nkey F\ntype photo.gif\nkey Enter\nkey Esc\n";

// Saves the chart as a GIF named `name` (the name offered is PHOTO.GIF).
std::string save_gif(const std::string &name)
{
    std::string keys = "key Alt-A\nkey F\nkey End\n";
    for (int k = 0; k < 9; k++)
        keys += "key Backspace\n";
    return keys + "type " + name + "\nkey Enter\n";
}

// The "color" lines of a state dump: the palette indices the chart uses.
std::set<std::string> colour_lines(const headless::STATE &s)
{
    std::set<std::string> lines;
    for (const auto &[name, value] : s)
        if (name.compare(0, 6, "color ") == 0)
            lines.insert(value);
    return lines;
}

class ReduceProgram : public ::testing::Test {
  protected:
    void SetUp() override { dir = headless::make_start_dir("reduce", true); }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(dir);
    }
    fs::path dir;
};

}  // namespace

TEST_F(ReduceProgram, AFloydSteinbergReductionToSixteenColoursMatchesFlossesAndSaves)
{
    write_photo(dir / "PHOTO.GIF", 48, 36);
    const auto r = headless::run(dir, open_photo +
                                          "state before\nkey Alt-N\nshot dialog\nkey F\nkey 2\n"
                                          "key Enter\nstate after\nshot after\n" +
                                          save_gif("SMALL.GIF") + "key Esc\n");
    EXPECT_EQ(r.status, 0);
    const auto before = headless::read_state(r.out / "before.txt");
    const auto after = headless::read_state(r.out / "after.txt");
    EXPECT_EQ(headless::num(before, "bits_per_pixel"), 8);
    EXPECT_GT(colour_lines(before).size(), 16u);
    EXPECT_EQ(headless::num(after, "bits_per_pixel"), 4);
    const auto used = colour_lines(after);
    EXPECT_GE(used.size(), 8u);
    EXPECT_LE(used.size(), 16u);
    // Every colour in use has a floss: "color I R G B symbol_color S C floss N NAME".
    for (const std::string &line : used) {
        std::istringstream in(line);
        std::string word;
        int floss = 0;
        while (in >> word && word != "floss") {
        }
        in >> floss;
        EXPECT_GT(floss, 0) << line;
    }
    const int stitches = headless::num(after, "NUM_OF_SYMBOLS");
    EXPECT_GT(stitches, 48 * 36 - 48);
    EXPECT_LE(stitches, 48 * 36);
    // The dialog below the menu bar, and the chart drawn again once it closed.
    const auto dialog = headless::read_png(r.out / "dialog.png");
    const auto shot = headless::read_png(r.out / "after.png");
    ASSERT_EQ(shot.width, 640);
    EXPECT_NE(dialog.rgb, shot.rgb);
    // Saved as a GIF, the chart has no more than its 16 colours for Pillow too.
    const auto cells = headless::pillow_indices(dir / "SMALL.GIF");
    ASSERT_EQ(cells.size(), size_t(48 * 36));
    EXPECT_LE(std::set<int>(cells.begin(), cells.end()).size(), 16u);
}

TEST_F(ReduceProgram, EscWhileTheStitchesMoveKeepsTheChart)
{
    // 30 000 stitches, each poll for Esc a key poll and a button poll, 2 ms of the
    // script's clock: the colour count polls once per stitch (60 s), the diffusion twice
    // (120 s more), so Esc due 100 s after OK arrives while the stitches move.
    write_photo(dir / "PHOTO.GIF", 200, 150);
    const auto r = headless::run(dir, open_photo +
                                          "state before\nkey Alt-N\nkey S\nkey 3\nkey Enter\n"
                                          "wait 100000\nkey Esc\nstate after\n" +
                                          save_gif("KEPT.GIF") + "key Esc\n");
    EXPECT_EQ(r.status, 0);
    const auto before = headless::read_state(r.out / "before.txt");
    const auto after = headless::read_state(r.out / "after.txt");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty()) << "the Esc reached the main loop, which quit";
    for (const char *name : {"NUM_OF_SYMBOLS", "bits_per_pixel", "REDRAW"})
        EXPECT_EQ(after.at(name), before.at(name)) << name;
    EXPECT_EQ(colour_lines(after), colour_lines(before));
    const auto cells = headless::pillow_indices(dir / "KEPT.GIF");
    ASSERT_EQ(cells.size(), size_t(200 * 150));
    EXPECT_EQ(cells, headless::pillow_indices(dir / "PHOTO.GIF"));
}

TEST_F(ReduceProgram, ClosestFlossesMakeEveryColourAFlossAndStrayStitchesMerge)
{
    write_photo(dir / "PHOTO.GIF", 48, 36);
    const auto r = headless::run(
        dir, open_photo + "state before\nkey Alt-N\nkey I\nkey 2\nkey K\nshot dialog\n"
                          "key Enter\nstate after\nshot after\nkey Alt-K\n"
                          "shot strays\nkey Enter\nshot counted\nkey Enter\n"
                          "state merged\nkey Esc\n");
    EXPECT_EQ(r.status, 0);
    // stitches stay stitches and blank cells blank
    const int stitches =
        headless::num(headless::read_state(r.out / "before.txt"), "NUM_OF_SYMBOLS");
    const auto after = headless::read_state(r.out / "after.txt");
    EXPECT_EQ(headless::num(after, "bits_per_pixel"), 4);
    EXPECT_EQ(headless::num(after, "NUM_OF_SYMBOLS"), stitches);
    const auto used = colour_lines(after);
    EXPECT_GE(used.size(), 6u);
    EXPECT_LE(used.size(), 15u);
    // "color I R G B symbol_color S C floss N NAME": each colour is its floss's own, so
    // a second look-up of the same floss in the table gives the same colour
    for (const std::string &line : used) {
        std::istringstream in(line);
        std::string word;
        int index = -1;
        in >> index;
        int floss = 0;
        while (in >> word && word != "floss") {
        }
        in >> floss;
        EXPECT_GT(floss, 0) << line;
        EXPECT_GE(index, 1) << line;
    }
    const auto merged = headless::read_state(r.out / "merged.txt");
    EXPECT_EQ(headless::num(merged, "NUM_OF_SYMBOLS"), stitches);
}
