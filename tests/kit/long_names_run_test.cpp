// The real program, headless: a picture with a long name is listed under its alias and
// opens from the file chooser, and the help of the shipped library opens from the File
// menu.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "kit/dos_files.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

// A 3 x 2 GIF87a picture of three colours.
const char kPicture[] = "\x47\x49\x46\x38\x37\x61\x03\x00\x02\x00\x81\x00\x00\xc8\x00\x00"
                        "\x00\x96\x00\x00\x00\xdc\x00\x00\x00\x2c\x00\x00\x00\x00\x03\x00"
                        "\x02\x00\x00\x08\x09\x00\x01\x04\x10\x20\x20\x00\x80\x80\x00\x3b";

TEST(LongNames, PictureOpensThroughItsAlias)
{
    ASSERT_TRUE(fs::exists(fs::path(PAVLOM_RUN_DIR) / "pavlom.gxl"))
        << "no library in the start directory";
    const fs::path dir = headless::make_start_dir("longnames", true);
    std::ofstream(dir / "My Holiday Picture.gif", std::ios::binary)
        .write(kPicture, sizeof kPicture - 1);
    // Start-up reads the printer glyphs for a while; the first key waits for it.
    std::string keys = "wait 60000\nstate start\nkey Alt-G\nkey S\nkey Enter\nwait 5000\nkey Esc\n"
                       "state opened\nkey F1\nkey S\n";
    for (int i = 0; i < 10; i++)
        keys += "key Down\n";  // to "Getting started"
    keys += "key Enter\nstate help\nkey Enter\nstate end\n";
    const auto r = headless::run(dir, keys);
    EXPECT_EQ(r.status, 0);
    const auto start = headless::read_state(dir / "out" / "start.txt");
    // The start folder's DOS path maps back to it.
    char host[4096];
    ASSERT_EQ(dos_host_path(start.at("files_here").c_str(), host, int(sizeof host)), 0);
    EXPECT_EQ(fs::path(host), fs::canonical(dir)) << start.at("files_here");
    const auto opened = headless::read_state(dir / "out" / "opened.txt");
    EXPECT_EQ(opened.at("file_name"), "MYHOLI~1.GIF");
    EXPECT_EQ(headless::num(opened, "Image_width"), 3);
    EXPECT_EQ(headless::num(opened, "Image_height"), 2);
    EXPECT_GT(headless::num(opened, "NUM_OF_SYMBOLS"), 0);
    EXPECT_EQ(headless::num(headless::read_state(dir / "out" / "help.txt"), "shown_help"), 702);
    EXPECT_EQ(headless::num(headless::read_state(dir / "out" / "end.txt"), "shown_help"), -1);
    fs::remove_all(dir);
}

}  // namespace
