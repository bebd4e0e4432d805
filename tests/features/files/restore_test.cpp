// Reloading the current picture: a file that has gone, a plain picture (flosses matched
// again) and a file the reader refuses (the whole picture, squares instead of symbols).
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "core/shared_state.h"
#include "core/symbol_table.h"
#include "features/files/restore_image.h"
#include "kit/backend.h"
#include "kit/dos_files.h"
#include "shell/state_dump.h"
#include "support/grid_screen.h"
#include "support/headless_run.h"

// Drives Restore_current_image with a key script on a grid screen and checks the globals it leaves
// behind. begin() has to come first in a test: it sets up the screen, whose out_dir the later
// steps use, and writes a table of two flosses for the matching. A test then names its file in
// input_file_name, puts up a small chart that the reload may or may not replace, and calls the
// function. Messages are checked through the state dump that the script asks for, read back by
// state().
class Restore : public ::testing::Test {
  protected:
    GRID_SCREEN screen;
    char floss_path[PATH_CHARS] = {};
    void begin(const char *script)
    {
        grid_screen_begin(&screen, script);
        kit_set_state_hook(dump_state);
        const std::string table =
            write_floss_table(screen.out_dir + "/T.DMC", 2,
                              {floss(200, 0, 0, 321, "Red"), floss(0, 0, 210, 797, "Blue")});
        ASSERT_EQ(dos_from_host_path(table.c_str(), floss_path, sizeof floss_path), 0);
        rgb_file_here = floss_path;
        current_file_type = 1;
    }
    void TearDown() override
    {
        // The pointer leads into floss_path, a member of this fixture, so it must not outlive the
        // test.
        rgb_file_here = nullptr;
        kit_set_state_hook(nullptr);
        grid_screen_end(&screen);
    }
    void picture(const std::string &host)
    {
        // Colour 0 is white, and one of the six cells uses it, so five cells are stitches.
        ASSERT_EQ(headless::write_pillow_gif(host, 3, 2, {255, 255, 255, 190, 10, 0, 0, 20, 220},
                                             {1, 2, 1, 0, 2, 2}),
                  0);
        ASSERT_EQ(dos_from_host_path(host.c_str(), input_file_name, sizeof input_file_name), 0);
    }
    headless::STATE state(const char *name) const
    {
        return headless::read_state(screen.out_dir + "/" + name + ".txt");
    }
};

TEST_F(Restore, AFileThatHasGoneShowsMessage57)
{
    begin("state message\nkey Enter\n");
    std::strcpy(input_file_name, "C:\\NO\\SUCH\\PICTURE.GIF");
    put_chart(2, 2, {1, 2, 3, 4});
    // A missing file answers 0xFF, while a file that opens but is refused answers 0.
    EXPECT_EQ(Restore_current_image(), 0xFF);
    EXPECT_EQ(headless::num(state("message"), "shown_message"), 57);
    EXPECT_EQ(NUM_OF_SYMBOLS, 4u) << "nothing changes";
    EXPECT_EQ(in_file, nullptr);
}

TEST_F(Restore, APictureIsReadAgainAndItsFlossesMatched)
{
    begin("key Esc\n");  // colour 0 of the picture stays the fabric
    picture(screen.out_dir + "/PIC.GIF");
    put_chart(2, 2, {1, 1, 1, 1});
    EXPECT_EQ(Restore_current_image(), 0);
    EXPECT_EQ(Image_width, 3);
    EXPECT_EQ(Image_height, 2);
    EXPECT_EQ(NUM_OF_SYMBOLS, 5u);
    // The picture's colours are only near the flosses: 190,10,0 is matched to 200,0,0 and 0,20,220
    // to 0,0,210.
    EXPECT_EQ(symbol_table[1].dmc_symbol_color, 321);
    EXPECT_EQ(symbol_table[2].dmc_symbol_color, 797);
    EXPECT_STREQ(symbol_table[2].dmc_color_name, "Blue");
    EXPECT_EQ(in_file, nullptr);
}

TEST_F(Restore, ARefusedFileLeavesTheWholePictureAsSquares)
{
    begin("state message\nkey Enter\n");
    const std::string host = screen.out_dir + "/BAD.GIF";
    std::ofstream(host, std::ios::binary) << "NOTAGIF at all, just words";
    ASSERT_EQ(dos_from_host_path(host.c_str(), input_file_name, sizeof input_file_name), 0);
    put_chart(2, 2, {1, 2, 3, 4});
    // Set beforehand, so that the 0 checked below can only come from the reload.
    DOSYMBOLS = 1;
    EXPECT_EQ(Restore_current_image(), 0);
    EXPECT_EQ(headless::num(state("message"), "shown_message"), 5);
    EXPECT_EQ(DOSYMBOLS, 0);
    // The limits count from the middle: -320 to 319 is 640 columns and 240 down to -239 is 480
    // rows.
    const struct {
        const char *name;
        int value, expected;
    } cases[] = {
        {"Image_width", Image_width, 640},
        {"current_height", current_height, 480},
        {"LEFT", LEFT, -320},
        {"RIGHT", RIGHT, 319},
        {"TOP", TOP, 240},
        {"BOTTOM", BOTTOM, -239},
        {"start_col", start_col, 0},
        {"end_row", end_row, 479},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
}
