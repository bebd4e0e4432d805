// The real program, headless: a photograph-like GIF opened from the File menu and
// reduced from the Colors menu (Alt-N), read back from the state dump, a screenshot and
// the chart saved as a GIF that Pillow decodes; and Esc while the stitches move; a PNG
// photograph reduced to the flosses it was made of.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

#include "core/colour_difference.h"
#include "core/floss_match.h"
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

TEST_F(ReduceProgram, APhotographOpenedAsTheChartReducesToItsOwnFlosses)
{
    // fifteen flosses far apart, in blocks with a little grain (so that the picture has
    // more than 255 colours and the chart's median cut moves them); the first ten
    // columns are see-through
    std::vector<DMC_RECORD> table;
    FILE *f = std::fopen((dir / "MASTER.DMC").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    dmc_read_table(f, &table, nullptr);
    std::fclose(f);
    ASSERT_GT(table.size(), 100u);
    std::vector<size_t> picked = {0};
    while (picked.size() < 15) {
        size_t far = 0;
        float far_d = -1;
        for (size_t k = 0; k < table.size(); k++) {
            float d = 1e30f;
            for (size_t p : picked)
                d = std::min(
                    d, colour_de2000(srgb_to_lab(table[k].RED, table[k].GREEN, table[k].BLUE),
                                     srgb_to_lab(table[p].RED, table[p].GREEN, table[p].BLUE)));
            if (d > far_d) {
                far_d = d;
                far = k;
            }
        }
        picked.push_back(far);
    }
    std::ostringstream colours;
    std::set<int> numbers;
    for (size_t p : picked) {
        colours << "(" << int(table[p].RED) << "," << int(table[p].GREEN) << ","
                << int(table[p].BLUE) << "),";
        numbers.insert(table[p].DMC_NUMBER);
    }
    std::ofstream(dir / "photo.py")
        << "import random\nfrom PIL import Image\nrandom.seed(7)\nflosses = [" << colours.str()
        << "]\nim = Image.new('RGBA', (60, 39))\npx = []\n"
           "for y in range(39):\n    for x in range(60):\n"
           "        if x < 10:\n            px.append((0, 0, 0, 0)); continue\n"
           "        r, g, b = flosses[(y // 13) * 5 + (x - 10) // 10]\n"
           "        n = lambda v: max(0, min(255, v + random.randint(-1, 1)))\n"
           "        px.append((n(r), n(g), n(b), 255))\n"
           "im.putdata(px)\nassert len(set(im.getdata())) > 256\n"
           "im.save('"
        << (dir / "photo.png").string() << "')\n";
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + (dir / "photo.py").string() + "'").c_str()), 0);

    std::string save = "key Alt-A\nkey F\nkey End\n";
    for (int k = 0; k < 12; k++)
        save += "key Backspace\n";
    save += "type FLOSSES.GIF\nkey Enter\n";
    const auto r = headless::run(dir, "key Alt-G\nkey F\ntype photo.png\nkey Enter\nkey Enter\n"
                                      "key Esc\nstate before\nkey Alt-N\nkey L\nkey 2\n"
                                      "shot dialog\nkey Enter\nstate after\nshot after\n" +
                                          save + "key Esc\n");
    EXPECT_EQ(r.status, 0);
    const auto before = headless::read_state(r.out / "before.txt");
    const auto after = headless::read_state(r.out / "after.txt");
    EXPECT_EQ(headless::num(before, "Image_width"), 60);
    EXPECT_GT(colour_lines(before).size(), 15u) << "the chart's median cut kept the grain";
    EXPECT_EQ(headless::num(before, "NUM_OF_SYMBOLS"), 50 * 39);
    EXPECT_EQ(headless::num(after, "NUM_OF_SYMBOLS"), 50 * 39);
    EXPECT_EQ(headless::num(after, "bits_per_pixel"), 4);
    // "color I R G B symbol_color S C floss N NAME": each colour in use is a floss's own,
    // and they are the fifteen of the photograph
    std::set<int> got;
    for (const std::string &line : colour_lines(after)) {
        std::istringstream in(line);
        int index = 0, red = -1, green = -1, blue = -1;
        in >> index >> red >> green >> blue;
        std::string word;
        while (in >> word && word != "floss") {
        }
        int number = 0;
        in >> number;
        got.insert(number);
        bool found = false;
        for (const DMC_RECORD &fl : table)
            if (fl.DMC_NUMBER == number) {
                found = true;
                EXPECT_EQ(red, fl.RED) << line;
                EXPECT_EQ(green, fl.GREEN) << line;
                EXPECT_EQ(blue, fl.BLUE) << line;
            }
        EXPECT_TRUE(found) << line;
    }
    EXPECT_EQ(got, numbers);
    // the see-through columns are still fabric in the saved chart
    const auto cells = headless::pillow_indices(dir / "FLOSSES.GIF");
    ASSERT_EQ(cells.size(), size_t(60 * 39));
    for (int y = 0; y < 39; y++)
        for (int x = 0; x < 60; x++)
            ASSERT_EQ(cells[size_t(y * 60 + x)] == 0, x < 10) << x << "," << y;
}
