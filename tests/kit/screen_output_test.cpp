// What the backends make of the screen: PNG screenshots of the visible page through the
// palette (read back by Pillow), `shot` lines of a script, and teletype text.
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "kit/backend.h"
#include "kit/bios.h"
#include "kit/gx_display.h"
#include "kit/gx_text.h"
#include "kit/input_state.h"
#include "kit/screen.h"
#include "support/kit_test_files.h"

// "W H" and then "R G B" of each asked pixel, one a line, as Pillow reads the file.
static std::string pillow_pixels(const std::string &png, const char *points)
{
    const std::string py = "import sys\n"
                           "from PIL import Image\n"
                           "im = Image.open(sys.argv[1])\n"
                           "print(im.mode, im.size[0], im.size[1])\n"
                           "for p in sys.argv[2].split(\";\"):\n"
                           "    x, y = map(int, p.split(\",\"))\n"
                           "    print(*im.getpixel((x, y)))\n";
    return kittest::command_output("/usr/bin/python3 -c '" + py + "' '" + png + "' '" + points +
                                   "' 2>&1");
}

static std::string rgb_line(int slot)
{
    uint8_t rgb[3];
    kit_slot_rgb(slot, rgb);
    return std::to_string(rgb[0]) + " " + std::to_string(rgb[1]) + " " + std::to_string(rgb[2]) +
           "\n";
}

class ScreenOutput : public testing::Test {
  protected:
    void SetUp() override
    {
        dir = kittest::temp_dir("kit_screen");
        ASSERT_EQ(kit_headless_begin("", dir.c_str()), 0);
        ASSERT_EQ(GXSETDISPLAY(37), 0);
        ASSERT_EQ(GXSETMODE(1), 0);
    }
    void TearDown() override { GXSETMODE(0); }
    std::string dir;
};

TEST_F(ScreenOutput, ScreenshotShowsThePageThroughThePalette)
{
    ASSERT_EQ(access("/usr/bin/python3", X_OK), 0) << "no /usr/bin/python3 (make deps installs it)";
    // Distinct red, green and blue catch swapped channels; 63 must become full 255.
    GXSETPALETTERGB(0, 0, 0, 0);
    GXSETPALETTERGB(7, 63, 32, 1);
    GXSETPALETTERGB(200, 5, 40, 63);
    uint8_t *page = kit_screen.pages[0];
    page[2 * 640 + 3] = 7;        // (3, 2): not symmetric in x and y
    page[479 * 640 + 639] = 200;  // the last pixel
    kit_screen.changes++;
    const std::string png = dir + "/page.png";
    ASSERT_EQ(kit_screenshot(png.c_str()), 0);
    const std::string got = pillow_pixels(png, "3,2;2,3;639,479;0,0");
    EXPECT_EQ(got, "RGB 640 480\n" + rgb_line(7) + rgb_line(0) + rgb_line(200) + rgb_line(0));
    uint8_t rgb[3];
    kit_slot_rgb(7, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[2] < 8, true);
}

TEST_F(ScreenOutput, ShotLinesWriteIntoTheOutputFolder)
{
    ASSERT_EQ(kit_headless_begin("shot first\nkey a\n", dir.c_str()), 0);
    bios_key_waiting();
    EXPECT_EQ(access((dir + "/first.png").c_str(), R_OK), 0);
}

TEST_F(ScreenOutput, NoScreenshotWithoutAMode)
{
    GXSETMODE(0);
    EXPECT_EQ(kit_screenshot((dir + "/none.png").c_str()), -1);
}

// The 8x8 glyph of c at cell (col, row): 15 on 0.
static bool cell_shows(int col, int row, uint8_t c)
{
    const uint8_t *glyph = gx_glyph(gxFONT_8X8, c);
    const uint8_t *page = kit_screen.pages[kit_screen.visible_page];
    for (int r = 0; r < 8; r++)
        for (int b = 0; b < 8; b++) {
            const int want = (glyph[r] & (0x80 >> b)) ? 15 : 0;
            if (page[(row * 8 + r) * kit_screen.width + col * 8 + b] != want)
                return false;
        }
    return true;
}

TEST_F(ScreenOutput, TeletypeTextWrapsAtTheScreensEdge)
{
    const uint32_t before = kit_screen.changes;
    bios_tty_puts("AB\n.");
    EXPECT_TRUE(cell_shows(0, 0, 'A'));
    EXPECT_TRUE(cell_shows(1, 0, 'B'));
    EXPECT_TRUE(cell_shows(0, 1, '.'));
    EXPECT_NE(kit_screen.changes, before);
    std::string line(79, 'x');
    bios_tty_puts((line + "yz").c_str());  // from column 1: y is the last, z wraps
    EXPECT_TRUE(cell_shows(79, 1, 'x'));
    EXPECT_TRUE(cell_shows(0, 2, 'y'));
    EXPECT_TRUE(cell_shows(1, 2, 'z'));
}

TEST_F(ScreenOutput, TeletypeScrollsAtTheBottom)
{
    bios_tty_puts("top");
    for (int i = 0; i < 60; i++)
        bios_tty_puts("\n");
    bios_tty_puts("end");
    EXPECT_TRUE(cell_shows(0, 59, 'e')) << "the last row holds the new text";
    EXPECT_TRUE(cell_shows(0, 0, ' ')) << "the first line scrolled away";
}
