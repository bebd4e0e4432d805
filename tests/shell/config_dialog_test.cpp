// The configuration dialog driven through the real program: SAVE writes pavlom2.cfg
// and the next start reads it back, OK applies the spacings, the chart size and the
// display type, and the refused values show their messages.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "kit/gx_text.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;
using headless::num;
using headless::read_state;

namespace {

// Display type 37: the window's left edge is 10 and its top 19; the width field's text
// starts at (151, 69), the height field's at (455, 69).
const char *const WIDTH_FIELD_CLICK = "click 160 74\n";

// Replaces a field's contents: its hot key, the old text removed, the new one, Enter.
std::string set_field(char key, const std::string &text)
{
    std::string s = std::string("key ") + key + "\n";
    for (int i = 0; i < 70; ++i)
        s += "key Del\n";
    if (!text.empty())
        s += "type " + text + "\n";
    return s + "key Enter\n";
}

std::string read_file(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct ConfigDialog : ::testing::Test {
    fs::path dir;
    void SetUp() override { dir = headless::make_start_dir("config", true); }
    void TearDown() override { fs::remove_all(dir); }
    // Runs script and returns the state dumped at its end.
    headless::STATE run(const std::string &script, const std::string &args = "")
    {
        const auto r = headless::run(dir, script + "state end\n", args);
        EXPECT_EQ(r.status, 0);
        return read_state(r.out / "end.txt");
    }
    fs::path out() const { return dir / "out"; }
};

}  // namespace

TEST_F(ConfigDialog, SaveWritesTheFileThatTheNextStartReads)
{
    const auto start = run("");
    ASSERT_FALSE(start.at("library_files_here").empty());
    // Save twice, then cancel: the running program keeps its values.
    const auto s =
        run("key Alt-F\n" + set_field('A', "5") + set_field('U', "7") + "key S\nkey S\nkey Esc\n");
    EXPECT_EQ(num(s, "Dash_line_across"), 10);
    EXPECT_EQ(num(s, "Dash_line_up_down"), 10);

    const std::string want = "37,480,640,5,7\r\n" + start.at("library_files_here") + " \r\n" +
                             start.at("rgb_file_here") + " \r\n" + start.at("current_directory") +
                             " \r\n" + start.at("print_files_here") + "\r\nRGB\r\n64";
    EXPECT_EQ(read_file(dir / "pavlom2.cfg"), want);

    const auto again = run("");
    EXPECT_EQ(num(again, "Dash_line_across"), 5);
    EXPECT_EQ(num(again, "Dash_line_up_down"), 7);
    EXPECT_EQ(num(again, "videomode"), 37);
    for (const char *p :
         {"library_files_here", "rgb_file_here", "current_directory", "print_files_here"})
        EXPECT_EQ(again.at(p), start.at(p)) << p;
}

TEST_F(ConfigDialog, FlossMatchingByEyeIsAppliedSavedAndReadBack)
{
    EXPECT_EQ(num(run(""), "floss_matching"), 0);
    // E ticks the box; OK applies it, SAVE keeps it for the next start
    EXPECT_EQ(num(run("key Alt-F\nkey E\nkey Enter\n"), "floss_matching"), 1);
    EXPECT_EQ(num(run(""), "floss_matching"), 0);
    run("key Alt-F\nkey E\nkey S\nkey Esc\n");
    const std::string file = read_file(dir / "pavlom2.cfg");
    const size_t word = file.rfind("\r\n", file.rfind("\r\n") - 1) + 2;
    EXPECT_EQ(file.substr(word), "CIEDE2000\r\n64");
    EXPECT_EQ(num(run(""), "floss_matching"), 1);
    // a file written before the setting existed matches by weighted RGB
    std::ofstream(dir / "pavlom2.cfg", std::ios::binary) << file.substr(0, word - 2);
    EXPECT_EQ(num(run(""), "floss_matching"), 0);
}

TEST_F(ConfigDialog, TheUndoBudgetIsReadFromTheFile)
{
    EXPECT_EQ(num(run(""), "undo_budget_mb"), 64);
    run("key Alt-F\nkey S\nkey Esc\n");
    std::string file = read_file(dir / "pavlom2.cfg");
    const struct {
        const char *budget;
        int read;
    } cases[] = {{"16", 16}, {"0", 64}, {"5000", 64}, {"many", 64}};
    for (const auto &c : cases) {
        std::ofstream(dir / "pavlom2.cfg", std::ios::binary)
            << file.substr(0, file.rfind("\r\n") + 2) << c.budget;
        EXPECT_EQ(num(run(""), "undo_budget_mb"), c.read) << c.budget;
    }
}

TEST_F(ConfigDialog, SavedDisplayTypeAndSizeComeBackAtTheNextStart)
{
    // SAVE writes what the fields hold, even a size that OK would not use now.
    run("key Alt-F\n" + set_field('W', "320") + set_field('H', "200") + "key 1\nkey S\nkey Esc\n");
    const std::string file = read_file(dir / "pavlom2.cfg");
    EXPECT_EQ(file.substr(0, file.find('\r')), "5,200,320,10,10");
    const auto s = run("");
    EXPECT_EQ(num(s, "videomode"), 5);
    EXPECT_EQ(num(s, "max_width"), 320);
    EXPECT_EQ(num(s, "max_height"), 200);
    EXPECT_EQ(num(s, "max_y_screen"), 349);
    EXPECT_EQ(num(s, "FONTDEEP"), 8);
}

TEST_F(ConfigDialog, OkAppliesSpacingsAndASizeThatDiscardsTheChart)
{
    // One stitch at the cursor: a chart is loaded.
    const auto s =
        run("key Enter\nkey Alt-F\n" + set_field('A', "4") + set_field('U', "0") +
            "state loaded\n" + set_field('W', "321") + set_field('H', "99") + "key Enter\n");
    EXPECT_EQ(num(read_state(out() / "loaded.txt"), "NUM_OF_SYMBOLS"), 1);
    EXPECT_EQ(num(s, "Dash_line_across"), 4);
    EXPECT_EQ(num(s, "Dash_line_up_down"), 0);
    EXPECT_EQ(num(s, "max_width"), 321);
    EXPECT_EQ(num(s, "max_height"), 99);
    EXPECT_EQ(num(s, "Image_width"), 321);
    EXPECT_EQ(num(s, "Image_height"), 99);
    EXPECT_EQ(num(s, "NUM_OF_SYMBOLS"), 0);
    EXPECT_EQ(num(s, "end_col"), 320);
    EXPECT_EQ(num(s, "shown_message"), -1);
    EXPECT_FALSE(fs::exists(dir / "pavlom2.cfg"));
    // the new picture takes stitches everywhere
    const auto t = run("key Alt-F\n" + set_field('W', "321") + set_field('H', "99") +
                       "key Enter\nkey Enter\n");
    EXPECT_EQ(num(t, "NUM_OF_SYMBOLS"), 1);
}

TEST_F(ConfigDialog, RefusedValuesShowTheirMessages)
{
    const struct {
        std::string script;
        int message;
        const char *why;
    } cases[] = {
        {"key Enter\nkey Alt-F\n" + std::string(WIDTH_FIELD_CLICK), 13,
         "a press on the width field while a chart is loaded"},
        {"key Alt-F\n" + set_field('L', "C:\\MY LIB") + "key S\n", 31, "a path with a space"},
        {"key Alt-F\n" + set_field('D', "") + "key S\n", 31, "an empty floss-table path"},
    };
    for (const auto &c : cases) {
        const auto s = run(c.script);
        EXPECT_EQ(num(s, "shown_message"), c.message) << c.why;
        EXPECT_FALSE(fs::exists(dir / "pavlom2.cfg")) << c.why;
    }
}

// Whether the text s stands at (x, y) of the shot in the 8 x 14 font: the count of dots
// that differ from the glyphs against the background colour bg.
int mismatches(const headless::IMAGE &img, int x, int y, const std::string &s, uint32_t bg)
{
    int bad = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        const uint8_t *g = gx_glyph(gxFONT_8X14, uint8_t(s[k]));
        for (int row = 0; row < 14; ++row)
            for (int col = 0; col < 8; ++col)
                bad += (((g[row] >> (7 - col)) & 1) != 0) !=
                       (img.at(x + 8 * int(k) + col, y + row) != bg);
    }
    return bad;
}

TEST_F(ConfigDialog, ASizeOfZeroIsRefusedAndTheDialogStaysOpen)
{
    const std::string message = "The width and the height must be at least 1";
    for (const char field : {'W', 'H'}) {
        // The spacing typed in the same dialog waits for the corrected size.
        const auto s = run("key Alt-F\n" + set_field('A', "3") + set_field(field, "0") +
                           "key Enter\nshot zero\nkey Enter\nstate open\n" +
                           set_field(field, "300") + "key Enter\n");
        const auto open = read_state(out() / "open.txt");
        EXPECT_EQ(num(open, "Dash_line_across"), 10) << field << ": nothing applied yet";
        const auto shot = headless::read_png(out() / "zero.png");
        ASSERT_GT(shot.width, 0);
        const int x = num(open, "left_window_corner") + 10, y = num(open, "top_window_corner") + 10;
        EXPECT_EQ(mismatches(shot, x, y, message, shot.at(x - 4, y + 4)), 0) << field;
        EXPECT_EQ(num(s, "Dash_line_across"), 3) << field;
        EXPECT_EQ(num(s, "max_width"), field == 'W' ? 300 : 640) << field;
        EXPECT_EQ(num(s, "max_height"), field == 'H' ? 300 : 480) << field;
    }
}

TEST_F(ConfigDialog, DigitsTypedIntoAPathStayInIt)
{
    // The display boxes have the hot keys 1 to 6: typed into a field they are text.
    const auto s = run("key Alt-F\n" + set_field('L', "c:\\x12\\slib3456") +
                       set_field('C', "c:\\out21") + "key Enter\n");
    EXPECT_EQ(s.at("library_files_here"), "C:\\X12\\SLIB3456\\");
    EXPECT_EQ(s.at("print_files_here"), "C:\\OUT21\\");
    EXPECT_EQ(num(s, "videomode"), 37) << "no display box was chosen";
}

TEST_F(ConfigDialog, NewSpacingShowsAtOnceAfterOk)
{
    // The screen right after OK, without another key, is the one a start with the saved
    // spacing draws.
    run("shot before\nkey Alt-F\n" + set_field('A', "3") + set_field('U', "4") +
        "key S\nkey Enter\nshot after\n");
    const auto before = headless::read_png(out() / "before.png");
    const auto after = headless::read_png(out() / "after.png");
    run("shot fresh\n");
    const auto fresh = headless::read_png(out() / "fresh.png");
    ASSERT_GT(after.width, 0);
    ASSERT_EQ(after.rgb.size(), fresh.rgb.size());
    EXPECT_NE(after.rgb, before.rgb) << "the lines moved";
    EXPECT_EQ(after.rgb, fresh.rgb);
}

TEST_F(ConfigDialog, HotKeyStillEditsTheWidthWhileAChartIsLoaded)
{
    const auto s = run("key Enter\nkey Alt-F\n" + std::string(WIDTH_FIELD_CLICK) + "key Enter\n" +
                       set_field('W', "400") + "key Enter\n");
    EXPECT_EQ(num(s, "max_width"), 400);
    EXPECT_EQ(num(s, "NUM_OF_SYMBOLS"), 0);
}

TEST_F(ConfigDialog, DirectoriesKeepExactlyOneBackslash)
{
    const auto start = run("");
    const auto s = run("key Alt-F\nkey S\nkey S\nkey Enter\n");
    for (const char *p : {"library_files_here", "current_directory", "print_files_here"}) {
        EXPECT_EQ(s.at(p), start.at(p)) << p;
        EXPECT_EQ(s.at(p).back(), '\\') << p;
        EXPECT_NE(s.at(p)[s.at(p).size() - 2], '\\') << p;
    }
    EXPECT_EQ(s.at("rgb_file_here"), start.at("rgb_file_here"));
    // A changed library directory is typed without its backslash and gets one.
    const auto t = run("key Alt-F\n" + set_field('L', "c:\\tmp") + "key Enter\n");
    EXPECT_EQ(t.at("library_files_here"), "C:\\TMP\\");
}

TEST_F(ConfigDialog, SwitchingTheDisplayTypeAndBack)
{
    const auto s = run("shot start\nstate at37\nkey Alt-F\nkey 1\nkey Enter\nwait 100\nshot at5\n"
                       "state at5\nkey Alt-F\nkey 4\nkey Enter\nwait 100\nshot back\n");
    const auto at37 = read_state(out() / "at37.txt");
    const auto at5 = read_state(out() / "at5.txt");
    const struct {
        const char *name;
        int want;
    } ega[] = {
        {"videomode", 5},       {"max_x_screen", 639},     {"max_y_screen", 349},
        {"FONTDEEP", 8},        {"MENUBARDEEP", 13},       {"default_text", 3},
        {"max_files", 14},      {"MAX_ACTIVE_PAGE", 1},    {"Max_palette_colors", 15},
        {"lightest_color", 15}, {"top_window_corner", 24}, {"left_window_corner", 169},
        {"viewport_top", 13},   {"viewport_right", 621},   {"viewport_bottom", 331},
        {"world_ll_x", -31},    {"world_ur_x", 31},        {"world_ur_y", 14},
        {"world_ll_y", -13},    {"NUM_OF_SYMBOLS", 0},     {"max_width", 640},
    };
    for (const auto &e : ega)
        EXPECT_EQ(num(at5, e.name), e.want) << e.name;
    EXPECT_EQ(at5.at("up_and_down.thumb").substr(0, 4), "623 ");
    // back on type 37 every value is what start-up set
    for (const auto &[name, value] : at37) {
        if (name.rfind("mouse_pos", 0) == 0 || name.rfind("world_mouse", 0) == 0)
            continue;
        EXPECT_EQ(s.at(name), value) << name;
    }
    const auto a = headless::read_png(out() / "start.png");
    const auto e = headless::read_png(out() / "at5.png");
    const auto b = headless::read_png(out() / "back.png");
    ASSERT_EQ(e.width, 640);
    ASSERT_EQ(e.height, 350);
    // the 16-colour screen: a white ground, the menu bar's rule and both bars drawn
    EXPECT_EQ(e.at(305, 100), 0xFFFFFFu);  // inside a square
    EXPECT_EQ(e.at(300, 14), 0u);
    EXPECT_EQ(e.at(639 - 8, 200), 0u);  // inside the vertical bar's trough
    EXPECT_EQ(e.at(100, 349 - 8), 0u);  // inside the horizontal bar's trough
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    int differing = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            differing += a.at(x, y) != b.at(x, y);
    // the pointer may stand elsewhere; nothing else differs
    EXPECT_LT(differing, 200);
}

TEST_F(ConfigDialog, RefusedDisplayTypeKeepsTheOneInUse)
{
    // A library whose dialog offers a type the display cannot have.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto &f : fs::directory_iterator(fs::path(PAVLOM_SOURCE_DIR) / "data" / "library")) {
        const std::string name = f.path().filename().string();
        if (name == "README.md")
            continue;
        std::string text = read_file(f.path());
        if (name == "config.BUT") {
            const size_t at = text.find("\n40$");
            ASSERT_NE(at, std::string::npos);
            text.replace(at, 4, "\n99$");
        }
        entries.push_back({name, headless::crlf(text)});
    }
    headless::write_library(dir / "pavlom.gxl", entries);
    const auto s = run("key Alt-F\nkey 6\nkey Enter\nstate refused\nkey Enter\n");
    const auto refused = read_state(out() / "refused.txt");
    EXPECT_EQ(num(refused, "shown_message"), 30);
    EXPECT_EQ(num(s, "videomode"), 37);
    EXPECT_EQ(num(s, "max_y_screen"), 479);
    EXPECT_EQ(num(s, "shown_message"), -1);
}

TEST_F(ConfigDialog, AFailedSaveShowsItsMessageAndLeavesWhatWasThere)
{
    fs::create_directories(dir / "pavlom2.cfg");  // nothing can be renamed over it
    const auto s = run("key Alt-F\nkey S\n");
    EXPECT_EQ(num(s, "shown_message"), 64);
    const std::string text = s.at("shown_message_text");
    EXPECT_NE(text.find("pavlom2.cfg (Is a directory)"), std::string::npos) << text;
    EXPECT_TRUE(fs::is_directory(dir / "pavlom2.cfg"));
    int files = 0;
    for ([[maybe_unused]] const auto &f : fs::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 8) << "no temporary file is left beside it";
}

TEST_F(ConfigDialog, PathsLongerThanTheirFieldComeBackWhole)
{
    const auto start = run("");
    const std::string lib = "C:\\TMP\\" + std::string(60, 'L') + "\\";
    std::ofstream(dir / "pavlom2.cfg", std::ios::binary) << "37,480,640,10,10\r\n"
                                                         << lib << " \r\n"
                                                         << start.at("rgb_file_here") << " \r\n"
                                                         << start.at("current_directory") << " \r\n"
                                                         << start.at("print_files_here");
    // Editing starts and Esc puts the text back; then OK.
    const auto s = run("key Alt-F\nshot long\nkey L\nkey End\nkey Esc\nkey Enter\n");
    EXPECT_EQ(s.at("library_files_here"), lib);
}
