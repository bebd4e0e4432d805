// The file chooser and the file commands, driven through the real program: pictures
// and charts opened from the keyboard and the mouse, folders entered and left, saves
// read back by Pillow and by the program itself.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "gui/file_chooser.h"
#include "kit/dos_files.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;
using headless::num;
using headless::read_state;

namespace {

// A 3 x 2 picture of six different colours, index 0 in the last cell, written by Pillow
// with its palette order kept.
void write_gif(const fs::path &file)
{
    ASSERT_EQ(headless::write_pillow_gif(
                  file, 3, 2,
                  {255, 255, 255, 200, 0, 0, 0, 160, 0, 0, 0, 220, 230, 200, 0, 120, 0, 120},
                  {1, 2, 3, 4, 5, 0}),
              0);
}

// The chooser's list lines for display type 37: the window opens at (169, 89); the list
// frame's top is 141 and each line is 19 pixels high.
std::string click_line(int line)
{
    const int y = 141 + 19 * line + 9;
    return "click 241 " + std::to_string(y) + "\n";
}

std::string double_click_line(int line)
{
    return click_line(line) + click_line(line);
}

struct FileCommands : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        dir = headless::make_start_dir(
            ::testing::UnitTest::GetInstance()->current_test_info()->name(), true);
        write_gif(dir / "A.GIF");
        write_gif(dir / "B.GIF");
        fs::create_directories(dir / "SUB");
        write_gif(dir / "SUB" / "C.GIF");
    }
    void TearDown() override { fs::remove_all(dir); }
    headless::STATE run(const std::string &script)
    {
        const auto r = headless::run(dir, script + "state end\n");
        EXPECT_EQ(r.status, 0);
        return read_state(r.out / "end.txt");
    }
};

}  // namespace

TEST(FileChooser, ListsFilesThenDrivesThenDirectories)
{
    const fs::path d = fs::temp_directory_path() / headless::short_name("PL");
    fs::remove_all(d);
    fs::create_directories(d / "OLD");
    fs::create_directories(d / "my.pictures");  // a folder with a dot is listed by its alias
    std::ofstream(d / "B.GIF") << "x";
    std::ofstream(d / "A.GIF") << "x";
    std::ofstream(d / "NOTES.TXT") << "x";
    char dos[DOS_MAXPATH];
    ASSERT_EQ(dos_from_host_path(d.c_str(), dos, sizeof dos), 0);
    const std::string spec =
        std::string(dos) + (dos[std::strlen(dos) - 1] == '\\' ? "" : "\\") + "*.GIF";
    int count = 0;
    char *table = getfiles(spec.c_str(), &count, "AC");
    ASSERT_NE(table, nullptr);
    std::vector<std::string> got;
    for (int i = 0; i < count; ++i)
        got.emplace_back(table + i * CHOOSER_ENTRY_BYTES);
    std::free(table);
    const std::vector<std::string> want = {"A.GIF", "B.GIF",      "[ A ]", "[ C ]",
                                           "\\..",  "\\MYPICT~1", "\\OLD"};
    EXPECT_EQ(got, want);

    // and the alias leads into it
    std::ofstream(d / "my.pictures" / "Sea View.gif") << "x";
    const std::string inner =
        std::string(dos) + (dos[std::strlen(dos) - 1] == '\\' ? "" : "\\") + "MYPICT~1\\*.GIF";
    table = getfiles(inner.c_str(), &count, "");
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table, "SEAVIE~1.GIF");
    std::free(table);
    fs::remove_all(d);
}

TEST(FileChooser, FileNameCharacters)
{
    const struct {
        int key, want;
    } cases[] = {
        {'a', 'A'}, {'.', '.'}, {'7', '7'},    {'Z', 'Z'}, {'-', 0},
        {'_', 0},   {' ', 0},   {256 + 72, 0}, {8, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isname(c.key), c.want) << "key " << c.key;
}

TEST_F(FileCommands, OpenAPictureByTypingItsName)
{
    const auto s = run("key Alt-G\nkey F\ntype a.gif\nkey Enter\nkey Esc\n");
    EXPECT_EQ(num(s, "NUM_OF_SYMBOLS"), 5);
    EXPECT_EQ(num(s, "Image_width"), 3);
    EXPECT_EQ(num(s, "Image_height"), 2);
    EXPECT_EQ(s.at("file_name"), "A.GIF");
    EXPECT_EQ(num(s, "current_file_type"), 1);
    EXPECT_EQ(num(s, "DOSYMBOLS"), 1);
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(s.count("color " + std::to_string(i)))
            << "palette index " << i << " in the chart";
}

TEST_F(FileCommands, OpenAPictureWithADoubleClick)
{
    const auto s = run("key Alt-G\n" + double_click_line(1) + "key Esc\n");
    EXPECT_EQ(s.at("file_name"), "B.GIF");
    EXPECT_EQ(num(s, "NUM_OF_SYMBOLS"), 5);
}

TEST_F(FileCommands, IntoASubfolderAndBack)
{
    // start folder: A.GIF, B.GIF, [ C ], \.., \LIB, \OUT, \PAVPRT, \SUB
    auto s = run("key Alt-G\n" + double_click_line(7) + double_click_line(0) + "key Esc\n");
    EXPECT_EQ(s.at("file_name"), "C.GIF");
    const std::string sub = s.at("current_directory");
    ASSERT_GE(sub.size(), 5u);
    EXPECT_EQ(sub.substr(sub.size() - 5), "\\SUB\\");

    // in SUB: C.GIF, [ C ], \..
    s = run("key Alt-G\n" + double_click_line(7) + double_click_line(2) + double_click_line(0) +
            "key Esc\n");
    EXPECT_EQ(s.at("file_name"), "A.GIF");
    EXPECT_EQ(s.at("current_directory"), s.at("files_here"));
}

TEST_F(FileCommands, PictureInformationFirst)
{
    auto s = run("key Alt-I\nkey F\ntype A.GIF\nkey Enter\nkey Enter\nkey Esc\n");
    EXPECT_EQ(num(s, "NUM_OF_SYMBOLS"), 5) << "OK in the information dialog opens the picture";
    EXPECT_EQ(num(s, "current_file_type"), 1);
    s = run("key Alt-I\nkey F\ntype A.GIF\nkey Enter\nkey Esc\n");
    EXPECT_EQ(num(s, "NUM_OF_SYMBOLS"), 0) << "Cancel leaves the chart empty";
}

TEST_F(FileCommands, SaveAsChartAndAsGifThenReopen)
{
    const std::string open = "key Alt-G\nkey F\ntype A.GIF\nkey Enter\nkey Esc\n";
    // the chart save offers A.PAV; the GIF save gets a name of its own
    // each save then says where it went: Enter closes that
    run(open + "key Alt-Z\nkey Enter\nkey Enter\n" +
        "key Alt-A\nkey F\nkey End\nkey Backspace\nkey Backspace\nkey Backspace\nkey "
        "Backspace\nkey Backspace\n"
        "type COPY.GIF\nkey Enter\n");
    ASSERT_TRUE(fs::exists(dir / "A.PAV"));
    ASSERT_TRUE(fs::exists(dir / "COPY.GIF"));
    EXPECT_EQ(headless::pillow_indices(dir / "COPY.GIF"), (std::vector<int>{1, 2, 3, 4, 5, 0}));

    // a chart file keeps its own flosses when the user says no
    auto s = run("key Alt-X\nkey F\ntype A.PAV\nkey Enter\nkey Esc\n");
    EXPECT_EQ(num(s, "NUM_OF_SYMBOLS"), 5);
    EXPECT_EQ(num(s, "current_file_type"), 2);
    EXPECT_EQ(s.at("file_name"), "A.PAV");

    s = run("key Alt-G\nkey F\ntype COPY.GIF\nkey Enter\nkey Esc\n");
    EXPECT_EQ(num(s, "NUM_OF_SYMBOLS"), 5);
}

TEST_F(FileCommands, SaveAndOpenAMotif)
{
    run("key Alt-G\nkey F\ntype A.GIF\nkey Enter\nkey Esc\nkey Alt-7\nkey Enter\n");
    ASSERT_TRUE(fs::exists(dir / "LIB" / "A.GIF"));
    fs::remove(dir / "A.GIF");
    const auto s = run("key Alt-6\nkey F\ntype A.GIF\nkey Enter\n");
    EXPECT_EQ(num(s, "NUM_OF_SYMBOLS"), 5);
    const std::string lib = s.at("library_files_here");
    EXPECT_EQ(lib.substr(lib.size() - 5), "\\LIB\\");
}

TEST_F(FileCommands, AMotifLargerThanTheChartIsRefusedAndTheChartKept)
{
    // a 1 x 1 chart cannot take the 3 x 2 motif: message 46, and the chart stays
    const std::string py = "from PIL import Image\nim = Image.new('P', (1, "
                           "1))\nim.putpalette([255,255,255, 200,0,0] + [0]*(254*3))\n"
                           "im.putdata([1])\nim.save('" +
                           (dir / "ONE.GIF").string() + "', optimize=False)\n";
    std::ofstream(dir / "one.py") << py;
    ASSERT_EQ(std::system(("/usr/bin/python3 '" + (dir / "one.py").string() + "'").c_str()), 0);
    fs::create_directories(dir / "LIB");
    fs::copy_file(dir / "A.GIF", dir / "LIB" / "BIG.GIF");
    const auto s = run("key Alt-G\nkey F\ntype ONE.GIF\nkey Enter\nkey Alt-8\nkey F\ntype "
                       "BIG.GIF\nkey Enter\nstate shown\nkey Enter\n");
    EXPECT_EQ(num(read_state(dir / "out" / "shown.txt"), "shown_message"), 46);
    EXPECT_EQ(num(s, "NUM_OF_SYMBOLS"), 1) << "the chart stays as it was";
    EXPECT_EQ(num(s, "Image_width"), 1);
}

TEST_F(FileCommands, OpenAnotherFlossTable)
{
    fs::copy_file(dir / "MASTER.DMC", dir / "OTHER.DMC");
    const auto s = run("key Alt-D\nkey F\ntype OTHER.DMC\nkey Enter\n");
    const std::string path = s.at("rgb_file_here");
    EXPECT_EQ(path.substr(path.size() - 10), "\\OTHER.DMC");
}

TEST_F(FileCommands, CancelledChooserChangesNothing)
{
    const auto s = run("key Alt-D\nkey Esc\n");
    const std::string path = s.at("rgb_file_here");
    EXPECT_EQ(path.substr(path.size() - 11), "\\MASTER.DMC");
}
