// Rows and columns edited in the real program: a 3 x 2 GIF of six colours opened, two
// columns added on the left and the top row deleted through the dialog and the
// pointing line, a delete that would leave no column refused, and the result saved as
// a GIF that Pillow reads back.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace fs = std::filesystem;
using headless::num;
using headless::read_state;

namespace {

// Palette 0 white, 1 red, 2 green, 3 blue, 4 yellow, 5 purple; cells 1 2 3 / 4 5 0.
void write_gif(const fs::path &file)
{
    const std::string py = "from PIL import Image\n"
                           "im = Image.new('P', (3, 2))\n"
                           "im.putpalette([255,255,255, 200,0,0, 0,160,0, 0,0,220, 230,200,0, "
                           "120,0,120] + [0]*(250*3))\n"
                           "im.putdata([1, 2, 3, 4, 5, 0])\n"
                           "im.save('" +
                           file.string() + "', optimize=False)\n";
    const fs::path script = file.parent_path() / "make_gif.py";
    std::ofstream(script) << py;
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + script.string() + "'").c_str()), 0);
}

std::string gif_cells(const fs::path &file)
{
    const fs::path out = file.string() + ".txt";
    const std::string cmd =
        "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + file.string() +
        "'); print(im.size[0], im.size[1], *im.getdata())\" > '" + out.string() + "'";
    if (std::system(cmd.c_str()) != 0)
        return "";
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    return line;
}

// The pixels of square (x, y) of the grid whose colour lies near rgb.
int near_pixels(const headless::IMAGE &img, const headless::STATE &s, int x, int y, uint32_t rgb)
{
    const long vl = num(s, "viewport_left"), vt = num(s, "viewport_top");
    const long vw = num(s, "viewport_right") - vl, vh = num(s, "viewport_bottom") - vt;
    const long wx1 = num(s, "world_ll_x"), wx2 = num(s, "world_ur_x");
    const long wy1 = num(s, "world_ll_y"), wy2 = num(s, "world_ur_y");
    const auto lx = [&](long wx) { return vl + (wx - wx1) * vw / (wx2 - wx1); };
    const auto ly = [&](long wy) { return vt + (wy2 - wy) * vh / (wy2 - wy1); };
    int n = 0;
    for (long py = ly(y + 1) + 1; py <= ly(y); ++py)
        for (long px = lx(x); px < lx(x + 1); ++px) {
            const uint32_t c = img.at(int(px), int(py));
            const int d = std::abs(int(c >> 16) - int(rgb >> 16)) +
                          std::abs(int((c >> 8) & 0xFF) - int((rgb >> 8) & 0xFF)) +
                          std::abs(int(c & 0xFF) - int(rgb & 0xFF));
            n += d < 30;
        }
    return n;
}

}  // namespace

TEST(RowColumnRun, AddOnTheLeftThenDeleteTheTopRow)
{
    const fs::path dir = headless::make_start_dir("rowcol", true);
    write_gif(dir / "A.GIF");
    const std::string script =
        "key Alt-G\nkey F\ntype A.GIF\nkey Enter\nkey Esc\n"
        "state opened\n"
        // add 2 on the left: the count field starts at 1
        "key Alt-2\nkey A\nkey L\nkey #\nkey Del\ntype 2\nshot dialog\nkey Enter\nkey Enter\n"
        "state added\n"
        // delete 1 at the top, pointing at the top row: the pointer starts below the
        // chart, and the steps stop at its top
        "key Alt-2\nkey D\nkey T\nkey Enter\nshot pointing\n"
        "key Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Up\nkey Enter\n"
        "state deleted\nshot deleted\n"
        // deleting 9 of 5 columns is refused; the dialog stays until CANCEL
        "key Alt-2\nkey D\nkey R\nkey #\nkey Del\ntype 9\nkey Enter\nkey Enter\n"
        "state refused\nkey Enter\nstate after_message\nkey Esc\n"
        "state cancelled\n"
        "key Alt-A\nkey F\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\nkey "
        "Backspace\nkey Backspace\ntype COPY.GIF\nkey Enter\n";
    const auto r = headless::run(dir, script);
    ASSERT_EQ(r.status, 0);

    const auto opened = read_state(r.out / "opened.txt");
    ASSERT_EQ(num(opened, "NUM_OF_SYMBOLS"), 5);
    ASSERT_EQ(num(opened, "LEFT"), -2);

    const auto added = read_state(r.out / "added.txt");
    EXPECT_EQ(num(added, "LEFT"), -4);
    EXPECT_EQ(num(added, "RIGHT"), 0);
    EXPECT_EQ(num(added, "Image_width"), 5);
    EXPECT_EQ(num(added, "current_width"), 5);
    EXPECT_EQ(num(added, "start_col"), 316);
    EXPECT_EQ(num(added, "end_col"), 320);
    EXPECT_EQ(num(added, "NUM_OF_SYMBOLS"), 5);
    EXPECT_EQ(num(added, "left_and_right.min"), 316 - 10);
    EXPECT_EQ(num(added, "left_and_right.max"), 320 - 20);
    EXPECT_EQ(num(added, "shown_message"), -1);

    const auto deleted = read_state(r.out / "deleted.txt");
    EXPECT_EQ(num(deleted, "TOP"), 0);
    EXPECT_EQ(num(deleted, "BOTTOM"), 0);
    EXPECT_EQ(num(deleted, "Image_height"), 1);
    EXPECT_EQ(num(deleted, "start_row"), 240);
    EXPECT_EQ(num(deleted, "end_row"), 240);
    EXPECT_EQ(num(deleted, "NUM_OF_SYMBOLS"), 2) << "the top row's three stitches went";
    EXPECT_EQ(num(deleted, "up_and_down.min"), 240 + 20);
    EXPECT_EQ(num(deleted, "world_mouse_y"), 0) << "the pointer follows the new top edge";
    for (int i : {1, 2, 3})
        EXPECT_EQ(deleted.count("color " + std::to_string(i)), 0u) << "colour " << i;
    for (int i : {4, 5})
        EXPECT_EQ(deleted.count("color " + std::to_string(i)), 1u) << "colour " << i;

    EXPECT_EQ(num(read_state(r.out / "refused.txt"), "shown_message"), 20) << "no column left";
    const auto after = read_state(r.out / "after_message.txt");
    EXPECT_EQ(num(after, "shown_message"), -1);
    const auto cancelled = read_state(r.out / "cancelled.txt");
    EXPECT_EQ(num(cancelled, "Image_width"), 5) << "CANCEL changes nothing";
    EXPECT_EQ(num(cancelled, "NUM_OF_SYMBOLS"), 2);

    // the saved chart: two blank columns, then 4 5 and the blank cell
    EXPECT_EQ(gif_cells(dir / "COPY.GIF"), "5 1 0 0 4 5 0");

    // on the screen: yellow and purple in squares (-2, 0) and (-1, 0), no red left
    // in (-2, 1), where the deleted row showed it
    const auto img = headless::read_png(r.out / "deleted.png");
    ASSERT_GT(img.width, 0);
    EXPECT_GT(near_pixels(img, deleted, -2, 0, 0xE6C800), 5);
    EXPECT_GT(near_pixels(img, deleted, -1, 0, 0x780078), 5);
    EXPECT_EQ(near_pixels(img, deleted, -2, 1, 0xC80000), 0);
    EXPECT_EQ(near_pixels(img, deleted, -4, 0, 0xC80000), 0);
    const auto before = headless::read_png(r.out / "pointing.png");
    ASSERT_GT(before.width, 0);
    EXPECT_GT(near_pixels(before, added, -2, 1, 0xC80000), 5) << "red in the top row before";
    if (!::testing::Test::HasFailure())
        fs::remove_all(dir);
}
