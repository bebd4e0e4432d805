// The real program, headless: the size dialog from the menu bar's Size title and the
// scale dialog from Alt-S, on an empty chart and on an opened picture, read back from
// the state dump and, while the viewer shows the rescaled chart, from a screenshot.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

// Keys that start editing the field with hot key `key`, clear it and type text.
std::string retype(char key, const std::string &text)
{
    return std::string("key ") + key + "\nkey Del\nkey Del\nkey Del\nkey Del\nkey Del\n" +
           "key Del\nkey Del\ntype " + text + "\nkey Enter\n";
}

// A 3 x 2 picture of five colours and white, made by Pillow.
void write_picture(const fs::path &file)
{
    std::ofstream(file.parent_path() / "make.py")
        << "from PIL import Image\nim = Image.new('P', (3, 2))\n"
           "im.putpalette([255,255,255, 199,43,59, 70,106,142, 21,111,73, 255,241,175, "
           "9,4,12] + [0] * (250 * 3))\n"
           "im.putdata([1, 2, 3, 4, 5, 0])\nim.save('"
        << file.string() << "', optimize=False)\n";
    ASSERT_EQ(std::system(
                  ("/usr/bin/python3 '" + (file.parent_path() / "make.py").string() + "'").c_str()),
              0);
}

const char *open_picture = "key Alt-G\nkey F\ntype a.gif\nkey Enter\nkey Esc\n";

class SizingProgram : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = headless::make_start_dir("sizing", true);
        write_picture(dir / "A.GIF");
    }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(dir);
    }
    fs::path dir;
};

}  // namespace

TEST_F(SizingProgram, SizeTitleResizesTheEmptyChart)
{
    const auto r =
        headless::run(dir, "key F5\nshot dialog\n" + retype('B', "100") + retype('A', "100") +
                               retype('E', "14") + retype('S', "2") + "key Enter\nstate after\n");
    EXPECT_EQ(r.status, 0);
    const auto s = headless::read_state(r.out / "after.txt");
    EXPECT_EQ(headless::num(s, "Image_width"), 100);
    EXPECT_EQ(headless::num(s, "Image_height"), 100);
    EXPECT_EQ(headless::num(s, "current_width"), 100);
    EXPECT_EQ(headless::num(s, "current_height"), 100);
    EXPECT_EQ(headless::num(s, "start_col"), 270);
    EXPECT_EQ(headless::num(s, "end_col"), 369);
    EXPECT_EQ(headless::num(s, "start_row"), 190);
    EXPECT_EQ(headless::num(s, "end_row"), 289);
    EXPECT_EQ(headless::num(s, "Evenweave"), 14);
    EXPECT_EQ(headless::num(s, "Strands"), 2);
    EXPECT_EQ(headless::num(s, "NUM_OF_SYMBOLS"), 0);
    // The dialog itself: its window's background over the chart's grid.
    const auto shot = headless::read_png(r.out / "dialog.png");
    ASSERT_EQ(shot.width, 640);
    EXPECT_EQ(shot.at(300, 30), shot.at(500, 150));
}

TEST_F(SizingProgram, SizeTitleSetsANewSizeForAnOpenedPicture)
{
    const auto r = headless::run(dir, std::string(open_picture) + "key F5\n" + retype('B', "6") +
                                          retype('A', "4") + retype('E', "18") + retype('S', "4") +
                                          "key Enter\nstate after\n");
    EXPECT_EQ(r.status, 0);
    const auto s = headless::read_state(r.out / "after.txt");
    EXPECT_EQ(headless::num(s, "Image_width"), 3);
    EXPECT_EQ(headless::num(s, "Image_height"), 2);
    EXPECT_EQ(headless::num(s, "NUM_OF_SYMBOLS"), 5);
    EXPECT_EQ(headless::num(s, "Evenweave"), 18);
    EXPECT_EQ(headless::num(s, "Strands"), 4);
    // The viewer previews the new size, the pending size.
    ASSERT_EQ(headless::num(s, "SHOWING"), 3) << "the viewer is open";
    EXPECT_EQ(headless::num(s, "current_width"), 6);
    EXPECT_EQ(headless::num(s, "current_height"), 4);
}

TEST_F(SizingProgram, AltSDoublesAnOpenedPicture)
{
    const auto r = headless::run(dir, std::string(open_picture) +
                                          "key Alt-S\nshot dialog\nkey U\nkey O\nkey Enter\n"
                                          "state after\nshot view\n");
    EXPECT_EQ(r.status, 0);
    const auto s = headless::read_state(r.out / "after.txt");
    EXPECT_EQ(headless::num(s, "current_width"), 6);
    EXPECT_EQ(headless::num(s, "current_height"), 4);
    EXPECT_EQ(headless::num(s, "Image_width"), 3);
    EXPECT_EQ(headless::num(s, "Image_height"), 2);
    EXPECT_EQ(headless::num(s, "NUM_OF_SYMBOLS"), 5);
    ASSERT_EQ(headless::num(s, "SHOWING"), 3) << "the viewer is open";
    // The full-size view: every stitch a 2 x 2 block in its own colour.
    const auto shot = headless::read_png(r.out / "view.png");
    ASSERT_EQ(shot.width, 640);
    std::set<uint32_t> colours;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(shot.at(x, y), shot.at(x / 2 * 2, y / 2 * 2)) << x << "," << y;
            colours.insert(shot.at(x, y));
        }
    EXPECT_EQ(colours.size(), 6u);
    EXPECT_NE(shot.at(6, 0), shot.at(0, 0));
    EXPECT_EQ(shot.at(6, 0), shot.at(0, 4));  // the screen beyond the chart
}

TEST_F(SizingProgram, LeavingTheViewerKeepsOrDropsTheNewSize)
{
    // Alt-S doubles both ways; in the viewer: the hint's OK, the menu, its last entry
    // (leave the viewer), the menu's OK, then the answer to keeping the new size.
    const std::string to_question = std::string(open_picture) +
                                    "key Alt-S\nkey U\nkey O\nkey Enter\nstate inview\n"
                                    "key Enter\nkey Enter\nclick 80 177\nclick 20 227\n";
    const auto kept = headless::run(dir, to_question + "key Y\nstate end\n");
    EXPECT_EQ(kept.status, 0);
    ASSERT_EQ(headless::num(headless::read_state(kept.out / "inview.txt"), "SHOWING"), 3)
        << "the viewer is open";
    const auto s = headless::read_state(kept.out / "end.txt");
    EXPECT_EQ(headless::num(s, "SHOWING"), 1);
    EXPECT_EQ(headless::num(s, "Image_width"), 6);
    EXPECT_EQ(headless::num(s, "Image_height"), 4);
    EXPECT_EQ(headless::num(s, "current_width"), 6);
    EXPECT_EQ(headless::num(s, "current_height"), 4);
    EXPECT_EQ(headless::num(s, "NUM_OF_SYMBOLS"), 20);
    EXPECT_EQ(headless::num(s, "LEFT"), -3);
    EXPECT_EQ(headless::num(s, "TOP"), 2);
    EXPECT_EQ(headless::num(s, "start_col"), 317);
    EXPECT_EQ(headless::num(s, "end_col"), 322);
    EXPECT_EQ(headless::num(s, "start_row"), 238);
    EXPECT_EQ(headless::num(s, "end_row"), 241);

    const auto dropped = headless::run(dir, to_question + "key N\nstate end\n");
    EXPECT_EQ(dropped.status, 0);
    const auto d = headless::read_state(dropped.out / "end.txt");
    EXPECT_EQ(headless::num(d, "SHOWING"), 1);
    EXPECT_EQ(headless::num(d, "Image_width"), 3);
    EXPECT_EQ(headless::num(d, "Image_height"), 2);
    EXPECT_EQ(headless::num(d, "current_width"), 3);
    EXPECT_EQ(headless::num(d, "NUM_OF_SYMBOLS"), 5);
}

TEST_F(SizingProgram, ANewSizeFromTheSizeTitleIsKeptThroughTheViewer)
{
    // 3 x 2 to 7 x 5: columns doubled and the last once more, rows doubled and the
    // second once more; 2 rows of 7 stitches and 3 rows of 4.
    const auto r = headless::run(dir, std::string(open_picture) + "key F5\n" + retype('B', "7") +
                                          retype('A', "5") +
                                          "key Enter\nstate inview\nkey Enter\nkey Enter\n"
                                          "click 80 177\nclick 20 227\nkey Y\nstate end\n");
    EXPECT_EQ(r.status, 0);
    const auto in = headless::read_state(r.out / "inview.txt");
    ASSERT_EQ(headless::num(in, "SHOWING"), 3) << "the viewer is open";
    EXPECT_EQ(headless::num(in, "current_width"), 7);
    EXPECT_EQ(headless::num(in, "current_height"), 5);
    const auto s = headless::read_state(r.out / "end.txt");
    EXPECT_EQ(headless::num(s, "Image_width"), 7);
    EXPECT_EQ(headless::num(s, "Image_height"), 5);
    EXPECT_EQ(headless::num(s, "NUM_OF_SYMBOLS"), 26);
    EXPECT_EQ(headless::num(s, "start_col"), 316);
    EXPECT_EQ(headless::num(s, "end_col"), 322);
    EXPECT_EQ(headless::num(s, "start_row"), 238);
    EXPECT_EQ(headless::num(s, "end_row"), 242);
}
