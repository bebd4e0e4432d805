// The real program, headless, opening pictures with Alt-G: the size dialog sets the
// chart's size from any of its fields, a turned photograph opens upright in the colours
// of Pillow's area average (read back from the chart saved as a GIF), transparent
// pixels stay blank, a GIF larger than the chart is shrunk to fit, Alt-R opens the
// picture again at its size, and damaged, unknown or oversized files leave the chart
// as it was with their message.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

std::string open_file(const std::string &name)
{
    return "key Alt-G\nkey F\ntype " + name + "\nkey Enter\n";
}

// Field `key` of the size dialog emptied and given text; Enter ends the editing (a
// second Enter is OK).
std::string type_field(char key, const std::string &text)
{
    std::string keys = std::string("key ") + key + "\nkey End\n";
    for (int k = 0; k < 6; k++)
        keys += "key Backspace\n";
    return keys + "type " + text + "\nkey Enter\n";
}

std::string save_gif(const std::string &name)
{
    std::string keys = "key Alt-A\nkey F\nkey End\n";
    for (int k = 0; k < 12; k++)
        keys += "key Backspace\n";
    return keys + "type " + name + "\nkey Enter\n";
}

// The colours of a GIF's pixels as Pillow reads them, 0xRRGGBB, and its size.
std::vector<uint32_t> pillow_colours(const fs::path &file, int *w, int *h)
{
    const fs::path out = file.string() + ".rgb";
    const std::string cmd =
        "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" + file.string() +
        "').convert('RGB'); print(im.size[0], im.size[1], " +
        "' '.join(str(r << 16 | g << 8 | b) for r, g, b in im.getdata()))\" > '" + out.string() +
        "'";
    std::vector<uint32_t> v;
    if (std::system(cmd.c_str()) != 0)
        return v;
    std::ifstream in(out);
    in >> *w >> *h;
    for (uint32_t x; in >> x;)
        v.push_back(x);
    return v;
}

class OpenPicture : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = headless::make_start_dir("picture", true);
        const std::string cmd = "/usr/bin/python3 '" PAVLOM_SOURCE_DIR
                                "/tests/features/files/make_fixtures.py' '" +
                                dir.string() + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(dir);
    }
    fs::path dir;
};

}  // namespace

TEST_F(OpenPicture, AnyFieldOfTheSizeDialogSetsTheChartInThePicturesShape)
{
    // photo.png is 120 x 90; on 10-count fabric 5 inches are 50 stitches.
    const struct {
        std::string keys;
        int width, height;
    } cases[] = {
        {"", 120, 90},
        {type_field('B', "48"), 48, 36},
        {type_field('A', "30"), 40, 30},
        {type_field('D', "5"), 50, 38},
        {type_field('C', "2.5"), 33, 25},
    };
    for (const auto &c : cases) {
        const auto r = headless::run(dir, open_file("photo.png") + c.keys +
                                              "shot dialog\nkey Enter\nstate s\n");
        ASSERT_EQ(r.status, 0) << c.keys;
        const auto s = headless::read_state(r.out / "s.txt");
        EXPECT_EQ(headless::num(s, "Image_width"), c.width) << c.keys;
        EXPECT_EQ(headless::num(s, "Image_height"), c.height) << c.keys;
        EXPECT_EQ(headless::num(s, "NUM_OF_SYMBOLS"), c.width * c.height) << c.keys;
    }
}

TEST_F(OpenPicture, ATooLargeSizeIsRefusedAndCancelKeepsTheEmptyChart)
{
    // 900 stitches wide is wider than the 640 of the largest chart: message 9, then Esc.
    const auto r =
        headless::run(dir, open_file("photo.png") + type_field('B', "900") +
                               "key Enter\nstate refused\nkey Enter\nkey Esc\nstate s\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(headless::num(headless::read_state(r.out / "refused.txt"), "shown_message"), 9);
    const auto s = headless::read_state(r.out / "s.txt");
    EXPECT_EQ(headless::num(s, "NUM_OF_SYMBOLS"), 0);
    EXPECT_EQ(headless::num(s, "shown_message"), -1);
}

TEST_F(OpenPicture, ATurnedPhotographOpensUprightInPillowsAverageColours)
{
    const auto r = headless::run(dir, open_file("turned.jpg") + type_field('B', "60") +
                                          "key Enter\nstate s\nshot chart\n" + save_gif("OUT.GIF"));
    ASSERT_EQ(r.status, 0);
    const auto s = headless::read_state(r.out / "s.txt");
    EXPECT_EQ(headless::num(s, "Image_width"), 60);
    EXPECT_EQ(headless::num(s, "Image_height"), 45);
    EXPECT_GT(headless::num(s, "bits_per_pixel"), 6);
    int w = 0, h = 0;
    const auto got = pillow_colours(dir / "OUT.GIF", &w, &h);
    ASSERT_EQ(w, 60);
    ASSERT_EQ(h, 45);
    ASSERT_EQ(got.size(), size_t(60 * 45));
    const auto want = headless::read_png(dir / "box60.png");
    ASSERT_EQ(want.width, 60);
    // 255 thread colours of a JPEG: each stitch near Pillow's own average.
    long total = 0;
    int largest = 0;
    for (int y = 0; y < 45; y++)
        for (int x = 0; x < 60; x++)
            for (int a = 0; a < 3; a++) {
                const int shift = 16 - 8 * a;
                const int d = std::abs(int((got[size_t(y * 60 + x)] >> shift) & 255) -
                                       int((want.at(x, y) >> shift) & 255));
                total += d;
                largest = std::max(largest, d);
            }
    EXPECT_LT(double(total) / (60 * 45 * 3), 4.0);
    EXPECT_LE(largest, 24);
    // The magenta block of the top left is there, not at another corner.
    EXPECT_EQ(got[size_t(2 * 60 + 2)] >> 16, want.at(2, 2) >> 16);
    EXPECT_GT(got[size_t(2 * 60 + 2)] & 255, 220u);
}

TEST_F(OpenPicture, TransparentPixelsAreBlankAndAGifTooLargeIsShrunkToFit)
{
    const struct {
        const char *file;
        int width, height, stitches, colours;
    } cases[] = {
        {"alpha.png", 120, 90, 60 * 90, -1},
        {"big.gif", 640, 457, 640 * 457, 4},
    };
    for (const auto &c : cases) {
        const auto r = headless::run(dir, open_file(c.file) + "key Enter\nstate s\n");
        ASSERT_EQ(r.status, 0) << c.file;
        const auto s = headless::read_state(r.out / "s.txt");
        EXPECT_EQ(headless::num(s, "Image_width"), c.width) << c.file;
        EXPECT_EQ(headless::num(s, "Image_height"), c.height) << c.file;
        EXPECT_EQ(headless::num(s, "NUM_OF_SYMBOLS"), c.stitches) << c.file;
        if (c.colours > 0) {
            int used = 0;
            for (const auto &[name, value] : s)
                used += name.compare(0, 6, "color ") == 0;
            EXPECT_EQ(used, c.colours) << c.file;
        }
    }
}

TEST_F(OpenPicture, DamagedUnknownAndOversizedFilesKeepTheChartWithTheirMessage)
{
    // A cut JPEG still has its size, so the dialog comes first; the others fail at once.
    const struct {
        const char *file;
        const char *dialog;
        int message;
    } cases[] = {
        {"cut.jpg", "key Enter\n", 81}, {"cutdata.png", "key Enter\n", 81},
        {"notes.jpg", "", 80},          {"huge.png", "", 82},
        {"huge.bmp", "", 82},
    };
    for (const auto &c : cases) {
        const auto r = headless::run(dir, open_file("photo.png") + type_field('B', "40") +
                                              "key Enter\nstate before\n" + open_file(c.file) +
                                              c.dialog + "state message\nkey Enter\nstate after\n");
        ASSERT_EQ(r.status, 0) << c.file;
        const auto before = headless::read_state(r.out / "before.txt");
        const auto after = headless::read_state(r.out / "after.txt");
        EXPECT_EQ(headless::num(headless::read_state(r.out / "message.txt"), "shown_message"),
                  c.message)
            << c.file;
        for (const char *name :
             {"Image_width", "Image_height", "NUM_OF_SYMBOLS", "start_col", "bits_per_pixel"})
            EXPECT_EQ(headless::num(after, name), headless::num(before, name)) << c.file << name;
        EXPECT_EQ(headless::num(after, "Image_width"), 40) << c.file;
    }
}

TEST_F(OpenPicture, AltROpensThePhotographAgainAtItsSize)
{
    const auto r = headless::run(dir, open_file("photo.jpg") + type_field('B', "48") +
                                          "key Enter\nkey Alt-R\nstate s\n");
    ASSERT_EQ(r.status, 0);
    const auto s = headless::read_state(r.out / "s.txt");
    EXPECT_EQ(headless::num(s, "Image_width"), 48);
    EXPECT_EQ(headless::num(s, "Image_height"), 36);
    EXPECT_EQ(headless::num(s, "NUM_OF_SYMBOLS"), 48 * 36);
    EXPECT_EQ(headless::num(s, "shown_message"), -1);
}

TEST_F(OpenPicture, AnOpenedPhotographReducesFurtherLikeAnyChart)
{
    // Alt-N, remap only, at most 16 colours.
    const auto r = headless::run(dir, open_file("photo.jpg") + type_field('B', "60") +
                                          "key Enter\nstate before\nkey Alt-N\nkey R\nkey 2\n"
                                          "key Enter\nstate after\nshot reduced\n");
    ASSERT_EQ(r.status, 0);
    const auto before = headless::read_state(r.out / "before.txt");
    const auto after = headless::read_state(r.out / "after.txt");
    EXPECT_EQ(headless::num(before, "bits_per_pixel"), 8);
    EXPECT_EQ(headless::num(after, "bits_per_pixel"), 4);
    int used = 0;
    for (const auto &[name, value] : after)
        used += name.compare(0, 6, "color ") == 0;
    EXPECT_GE(used, 8);
    EXPECT_LE(used, 16);
    EXPECT_EQ(headless::num(after, "Image_width"), 60);
}
