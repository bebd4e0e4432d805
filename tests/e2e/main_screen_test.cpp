// The real program, headless, in a start directory with a library of the test's own:
// start-up values, the command-line letters and the configuration file, menus opened
// by F1-F8 and scrolled, the message box, help, the scroll bars, the cursor keys and
// quitting.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include "kit/dos_files.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using headless::num;
using headless::read_state;
using headless::STATE;

// Each test works in a start folder of its own. go runs the program to its end with a script, and
// state then reads the dump that a "state NAME" line of that script wrote. A test may call go more
// than once: the folder, with any settings file or damage made in between, carries over, while the
// program starts from the beginning.
class MainScreen : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Named after the running test, so that two tests do not share a folder.
        dir = headless::make_start_dir(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        // After a failure the folder stays, with its dumps and screen shots to look at.
        if (!HasFailure())
            fs::remove_all(dir);
    }
    headless::RUN go(const std::string &script, const std::string &args = "")
    {
        return headless::run(dir, script, args);
    }
    STATE state(const std::string &name) { return read_state(dir / "out" / (name + ".txt")); }
    fs::path dir;
};

TEST_F(MainScreen, StartUpValuesOfTheDefaultDisplay)
{
    const auto r = go("state start\n");
    EXPECT_EQ(r.status, 0);
    const STATE s = state("start");
    // Fatal, so that a program that never got as far as the dump gives one failure and not one for
    // each value below.
    ASSERT_FALSE(s.empty()) << "no state dump";
    // Many of these hang together and change together. LEFT -320 to RIGHT 319 are the 640 columns,
    // TOP 240 to BOTTOM -239 the 480 rows; the menu bar is the font's 14 lines and 5 more, 19, and
    // the viewport begins right below it.
    const struct {
        const char *name;
        int value;
    } expected[] = {
        {"videomode", 37},
        {"FONTDEEP", 14},
        {"MENUBARDEEP", 19},
        {"max_files", 14},
        {"default_text", 2},
        {"MAX_ACTIVE_PAGE", 0},
        {"system_bits_per_pixel", 8},
        {"bits_per_pixel", 8},
        {"Max_palette_colors", 255},
        {"max_x_screen", 639},
        {"max_y_screen", 479},
        {"max_width", 640},
        {"max_height", 480},
        {"Image_width", 640},
        {"Image_height", 480},
        {"current_width", 640},
        {"current_height", 480},
        {"LEFT", -320},
        {"RIGHT", 319},
        {"TOP", 240},
        {"BOTTOM", -239},
        {"start_col", 0},
        {"end_col", 639},
        {"start_row", 0},
        {"end_row", 479},
        {"NUM_OF_SYMBOLS", 0},
        {"current_symbol", 1},
        {"Evenweave", 10},
        {"Strands", 3},
        {"DOSYMBOLS", 0},
        {"BACKGROUND_STITCH", 0},
        {"BLACK_AND_WHITE", 0},
        {"viewport_left", 0},
        {"viewport_top", 19},
        {"viewport_right", 621},
        {"viewport_bottom", 461},
        {"world_ll_x", -31},
        {"world_ur_x", 31},
        {"world_ur_y", 12},
        {"world_ll_y", -11},
        {"up_and_down.min", 20},
        {"up_and_down.max", 489},
        {"left_and_right.min", -10},
        {"left_and_right.max", 619},
        {"lightest_color", 255},
        {"darkest_color", 0},
        {"top_window_corner", 89},
        {"left_window_corner", 169},
        {"menuindex", 8},
        {"max_memory_options", 2},
        {"memory_to_use0", 3},
        {"memory_to_use1", 0},
        {"memory_to_use2", 2},
        {"current_file_type", 1},
        {"USING_MOUSE", 1},
        {"my_left_button", 1},
        {"my_right_button", 2},
        {"PRINTERPORT", 0},
        {"world_mouse_x", 0},
        {"world_mouse_y", 0},
        {"SHOWING", 1},
        {"Dash_line_across", 10},
        {"Dash_line_up_down", 10},
    };
    for (const auto &e : expected)
        EXPECT_EQ(num(s, e.name), e.value) << e.name;
    // titles 8 pixels apart from their neighbours' ends: "File" 8-40, "List" from 56
    EXPECT_EQ(s.at("menu0"), "File FILE.MNU 3 8 40");
    // The number after the file name is the count of entries, 20 here and 3 for the File menu. A
    // title takes 8 pixels a letter, so the four letters of "List" reach from 56 to 88.
    EXPECT_EQ(s.at("menu1"), "List LIST.MNU 20 56 88");
    EXPECT_EQ(s.at("available_drives"), "C");
    EXPECT_TRUE(fs::is_directory(dir / "LIB"));
    EXPECT_TRUE(fs::is_directory(dir / "PAVPRT"));
    // The folder differs from run to run, so the other paths are checked as built on it.
    const std::string here = s.at("files_here");
    EXPECT_EQ(s.at("library_files_here"), here + "LIB\\");
    EXPECT_EQ(s.at("print_files_here"), here + "PAVPRT\\");
    EXPECT_EQ(s.at("rgb_file_here"), here + "MASTER.DMC");
}

TEST_F(MainScreen, DisplayLettersAndPrinterPort)
{
    // Ports count from zero, so p2 gives 1. The letters are given in small type here, and S in
    // capitals elsewhere; several may be combined, as in "p2 l".
    const struct {
        const char *args;
        int videomode, font, files, pages, port, left_button;
    } cases[] = {
        {"v", 7, 14, 8, 0, 0, 1},
        {"e", 5, 8, 14, 1, 0, 1},
        {"p2 l", 37, 14, 14, 0, 1, 2},
    };
    for (const auto &c : cases) {
        const auto r = go("state s\n", c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        const STATE s = state("s");
        EXPECT_EQ(num(s, "videomode"), c.videomode) << c.args;
        EXPECT_EQ(num(s, "FONTDEEP"), c.font) << c.args;
        // The bar is always 5 deeper than the font: 19 for a font of 14, 13 for one of 8.
        EXPECT_EQ(num(s, "MENUBARDEEP"), c.font + 5) << c.args;
        EXPECT_EQ(num(s, "max_files"), c.files) << c.args;
        EXPECT_EQ(num(s, "MAX_ACTIVE_PAGE"), c.pages) << c.args;
        EXPECT_EQ(num(s, "PRINTERPORT"), c.port) << c.args;
        EXPECT_EQ(num(s, "my_left_button"), c.left_button) << c.args;
        // The buttons are numbered 1 and 2, so 3 less the left one is the right one: the letter l
        // swaps them.
        EXPECT_EQ(num(s, "my_right_button"), 3 - c.left_button) << c.args;
    }
}

TEST_F(MainScreen, ConfigurationFileUnlessADisplayLetterIsGiven)
{
    // The settings file holds DOS paths, so the host folder is translated first; a failure here
    // would make every path below wrong.
    char dos[DOS_MAXPATH] = {};
    ASSERT_EQ(dos_from_host_path(dir.c_str(), dos, sizeof dos), 0);
    const std::string d = std::string(dos) + "\\";
    // The first line is display, height, width and the two grid distances, with the height before
    // the width. The three paths in the middle end with a space before CR LF, and the last ends
    // with the file. The paths expected below have no such space, so the program must drop it.
    std::ofstream(dir / "pavlom2.cfg") << "5,300,400,7,0\r\n"
                                       << d << "MOTIFS\\ \r\n"
                                       << d << "MASTER.DMC \r\n"
                                       << d << "WORK\\ \r\n"
                                       << d << "PRINTS\\";
    go("state cfg\n");
    STATE s = state("cfg");
    EXPECT_EQ(num(s, "videomode"), 5);
    EXPECT_EQ(num(s, "max_height"), 300);
    EXPECT_EQ(num(s, "max_width"), 400);
    EXPECT_EQ(num(s, "Dash_line_across"), 7);
    EXPECT_EQ(num(s, "Dash_line_up_down"), 0);
    // Half the height of 300; LEFT is likewise minus half the width of 400. The file's size must
    // reach the derived edges too, not just max_height and max_width.
    EXPECT_EQ(num(s, "TOP"), 150);
    EXPECT_EQ(num(s, "LEFT"), -200);
    EXPECT_EQ(s["library_files_here"], d + "MOTIFS\\");
    EXPECT_EQ(s["current_directory"], d + "WORK\\");
    EXPECT_EQ(s["print_files_here"], d + "PRINTS\\");

    // The same file is still in the folder, so only the letter can explain the default values.
    go("state letter\n", "s");
    s = state("letter");
    EXPECT_EQ(num(s, "videomode"), 37) << "a display letter skips the file";
    EXPECT_EQ(num(s, "max_height"), 480);
    EXPECT_EQ(num(s, "Dash_line_up_down"), 10);
}

TEST_F(MainScreen, FunctionKeysOpenTheMenusOfTheirTitles)
{
    std::string script;
    // Menus count from 0 and function keys from 1: menu 5 is opened by F6. Menus 4 and 7 are left
    // out because they have no menu file.
    for (int m : {0, 1, 2, 3, 5, 6})
        script += "key F" + std::to_string(m + 1) + "\nstate open" + std::to_string(m) +
                  "\nshot menu" + std::to_string(m) + "\nkey Esc\nstate closed" +
                  std::to_string(m) + "\n";
    // the size title and the symbol title run their own dialogs, not a menu file
    script += "key F5\nstate size\nkey F8\nstate symbols\nstate end\n";
    const auto r = go(script);
    EXPECT_EQ(r.status, 0);
    for (int m : {0, 1, 2, 3, 5, 6}) {
        EXPECT_EQ(num(state("open" + std::to_string(m)), "shown_menu"), m) << "F" << m + 1;
        EXPECT_EQ(num(state("closed" + std::to_string(m)), "shown_menu"), -1) << "F" << m + 1;
    }
    EXPECT_EQ(num(state("size"), "shown_menu"), -1);
    EXPECT_EQ(num(state("symbols"), "shown_menu"), -1);
    // Esc on the main screen quits, so an Esc sent when no menu was open would have ended the
    // script before this dump.
    EXPECT_EQ(num(state("end"), "SHOWING"), 1) << "every Esc closed a menu, none ended the program";
}

TEST_F(MainScreen, ClickOnATitleOpensItsMenu)
{
    // The points lie inside the titles, List from x = 56 to 88 and File from 8 to 40, and y = 5 is
    // within the 19 lines of the menu bar.
    go("click 60 5\nstate open\nkey Esc\nclick 20 5\nstate first\nkey Esc\nstate end\n");
    EXPECT_EQ(num(state("open"), "shown_menu"), 1);
    EXPECT_EQ(num(state("first"), "shown_menu"), 0);
    EXPECT_EQ(num(state("end"), "shown_menu"), -1);
}

TEST_F(MainScreen, LongMenuScrollsAndReturnsTheEntryUnderTheLine)
{
    // List menu: 20 entries, 14 lines. The list is 9 characters wide at (57, 37); its
    // bar's down arrow is (147, 290)-(162, 305); line k's middle is 35 + 19k + 9.
    go("key F2\nkey PgDn\nkey S\nkey Down\nkey Enter\nstate paged\n"
       "key Alt-T\n"
       "key F2\nclick 154 297\nclick 154 297\nclick 154 297\nclick 100 63\nkey Enter\nstate "
       "arrows\n");
    // PgDn stops at the last full page: 20 entries less 14 lines give top 6. S puts the highlight
    // on the first visible line and Down moves it to the next, so 6 + 1 = 7 is returned and not
    // the line number 1.
    EXPECT_EQ(num(state("paged"), "BLACK_AND_WHITE"), 1) << "PgDn to top 6, second line: entry 7";
    EXPECT_EQ(num(state("arrows"), "BLACK_AND_WHITE"), 1)
        << "three steps to top 3, second line: entry 4";
}

TEST_F(MainScreen, OkWithoutAHighlightedEntryReturnsNothing)
{
    // File menu: entry 1 toggles black and white, entry 2 quits
    go("key F1\nkey Enter\nstate after\nkey F1\nkey S\nkey Down\nkey Enter\nstate chosen\n");
    // Without S no entry is highlighted, so Enter only closes the menu. The second half sends S
    // and Down first and gets entry 1.
    EXPECT_EQ(num(state("after"), "BLACK_AND_WHITE"), 0);
    EXPECT_EQ(num(state("after"), "shown_menu"), -1);
    EXPECT_EQ(num(state("chosen"), "BLACK_AND_WHITE"), 1);
}

TEST_F(MainScreen, MenuEntryQuitEndsTheProgram)
{
    const auto r = go("key F1\nkey S\nkey Down\nkey Down\nkey Enter\nstate late\n");
    EXPECT_EQ(r.status, 0);
    // A dump that was never written is the sign that the program ended, since the script goes on
    // with "state late" right after the choice. The same sign is used in the tests below.
    EXPECT_FALSE(fs::exists(dir / "out" / "late.txt"));
}

TEST_F(MainScreen, PrintWithoutAChartShowsMessageFourAndGoesOn)
{
    // Two commands that need a chart are sent while none is open: the first must be passed over,
    // the second must answer with a message that Enter closes.
    const auto r = go("key Alt-R\nstate reload\nkey Alt-W\nstate message\nshot message\nkey "
                      "Enter\nstate after\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(num(state("reload"), "shown_message"), -1) << "Alt-R without a chart says nothing";
    EXPECT_EQ(num(state("message"), "shown_message"), 4);
    EXPECT_EQ(num(state("after"), "shown_message"), -1);
    EXPECT_EQ(num(state("after"), "SHOWING"), 1);
}

TEST_F(MainScreen, EndingAtOnce)
{
    const struct {
        const char *script;
        const char *why;
    } cases[] = {
        {"key Alt-W\nkey Esc\nstate late\n", "Esc presses CANCEL of an ordinary message"},
        {"key Esc\nstate late\n", "Esc on the main screen"},
        {"key Alt-Q\nstate late\n", "Alt-Q on the main screen"},
    };
    for (const auto &c : cases) {
        // The cases share one folder, so a dump left by a case that failed would make the next one
        // fail as well.
        fs::remove(dir / "out" / "late.txt");
        const auto r = go(c.script);
        EXPECT_EQ(r.status, 0) << c.why;
        EXPECT_FALSE(fs::exists(dir / "out" / "late.txt")) << c.why;
    }
}

TEST_F(MainScreen, CancelButtonOfAMessageEndsTheProgram)
{
    // message 4 of 10 characters: 30 characters wide, (169, 89)-(409, 201); OK at
    // (209, 168)-(233, 196), CANCEL 40 pixels right of it: (273, 168)-(329, 196)
    const auto r = go("key Alt-W\nstate message\nclick 300 180\nstate late\n");
    EXPECT_EQ(r.status, 0);
    // Makes sure that the box was up when the click came. (300, 180) lies inside CANCEL, which
    // begins at 233 + 40 = 273 and ends at 329.
    EXPECT_EQ(num(state("message"), "shown_message"), 4);
    EXPECT_FALSE(fs::exists(dir / "out" / "late.txt"));
}

TEST_F(MainScreen, HelpCodeFromAMenuOpensItsPage)
{
    go("key F1\nkey S\nkey Enter\nstate help\nshot help\nkey PgDn\nstate paged\nkey Enter\nstate "
       "after\n");
    // S and Enter return entry 0 of the File menu, which stands for a help page and not for a
    // command. PgDn scrolls inside that page, so the number is the same in the next dump, and
    // Enter closes it.
    EXPECT_EQ(num(state("help"), "shown_help"), 705);
    EXPECT_EQ(num(state("paged"), "shown_help"), 705);
    EXPECT_EQ(num(state("after"), "shown_help"), -1);
    EXPECT_EQ(num(state("after"), "BLACK_AND_WHITE"), 0) << "a help code runs no command";
}

// A key that is no command: the pass that reads it first handles the press that the key
// before it queued, so a state dump after it sees the result.
#define SETTLE "key x\n"

TEST_F(MainScreen, ScrollBarsPageAndMoveTheGridWindow)
{
    // SETTLE is a macro and not a string object so that it joins the literals beside it. It stands
    // before each dump, because the scroll a key asks for is carried out only in the pass that
    // reads the following key.
    go("state start\nkey PgDn\n" SETTLE "state pgdn\nkey Ctrl-R\n" SETTLE
       "state right\nkey Ctrl-L\n" SETTLE "state left\nkey Ctrl-PgUp\n" SETTLE
       "state top\nkey PgUp\n" SETTLE "state pgup\nkey Ctrl-End\n" SETTLE
       "state end\nkey Ctrl-Home\n" SETTLE "state home\nkey c\n" SETTLE "state centre\n");
    const STATE start = state("start"), pgdn = state("pgdn"), right = state("right"),
                left = state("left"), top = state("top"), pgup = state("pgup"), end = state("end"),
                home = state("home"), centre = state("centre");
    // Rows count upwards while the thumb moves down, so the two change with opposite signs. PgDn
    // moves the thumb by 23 and takes the window from -11..12 to -34..-11. Checking both edges
    // also shows that the window keeps its height.
    const auto moved_y = [](const STATE &a, const STATE &b) {
        const int d = num(b, "up_and_down.cur") - num(a, "up_and_down.cur");
        EXPECT_EQ(num(b, "world_ll_y") - num(a, "world_ll_y"), -d);
        EXPECT_EQ(num(b, "world_ur_y") - num(a, "world_ur_y"), -d);
        return d;
    };
    // Columns and thumb run the same way, so here the signs agree: Ctrl-R adds 62 and -31..31
    // becomes 31..93.
    const auto moved_x = [](const STATE &a, const STATE &b) {
        const int d = num(b, "left_and_right.cur") - num(a, "left_and_right.cur");
        EXPECT_EQ(num(b, "world_ll_x") - num(a, "world_ll_x"), d);
        EXPECT_EQ(num(b, "world_ur_x") - num(a, "world_ur_x"), d);
        return d;
    };
    // a page is the window's height or width in squares
    EXPECT_EQ(moved_y(start, pgdn), 23) << "PgDn pages down";
    // The page is the distance between the window's edges: 31 - (-31) = 62 across, and 12 - (-11)
    // = 23 for PgDn.
    EXPECT_EQ(moved_x(pgdn, right), 62) << "Ctrl-R pages right";
    EXPECT_EQ(moved_x(right, left), -62) << "Ctrl-L pages left";
    // Called for the checks inside it; the distance to the top is not compared, only that the bar
    // ends at its minimum.
    moved_y(left, top);
    EXPECT_EQ(num(top, "up_and_down.cur"), num(top, "up_and_down.min"));
    EXPECT_EQ(moved_y(top, pgup), 0) << "PgUp at the top does nothing";
    EXPECT_GT(moved_x(pgup, end), 0);
    EXPECT_EQ(num(end, "left_and_right.cur"), num(end, "left_and_right.max"));
    EXPECT_LT(moved_x(end, home), 0);
    EXPECT_EQ(num(home, "left_and_right.cur"), num(home, "left_and_right.min"));
    // These are the edges of the window at start-up, so c undoes all the paging before it.
    EXPECT_EQ(num(centre, "world_ll_x"), -31);
    EXPECT_EQ(num(centre, "world_ur_y"), 12);
}

TEST_F(MainScreen, DraggingTheThumbMovesTheGridWindow)
{
    // A first run only to learn where the thumb is drawn. The second run begins from the same
    // state in the same folder, so the position still holds.
    go("state start\n");
    const STATE a = state("start");
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_EQ(
        std::sscanf(a.at("up_and_down.thumb").c_str(), "%d %d %d %d", &left, &top, &right, &bottom),
        4);
    // The middle of the thumb, so that the press takes hold of it and does not land on the trough
    // or an arrow.
    const int x = (left + right) / 2, y = (top + bottom) / 2;
    // The drag goes in two steps of 40 pixels, as a hand would move it, and needs the release
    // before the bar can settle. The click at (10, 470) is below the viewport, which ends at 461,
    // and at the left end, where the horizontal bar has its arrow.
    go("press " + std::to_string(x) + " " + std::to_string(y) + "\ndrag " + std::to_string(x) +
       " " + std::to_string(y + 40) + "\ndrag " + std::to_string(x) + " " + std::to_string(y + 80) +
       "\nrelease\n" SETTLE "state dragged\nclick 10 470\n" SETTLE "state arrow\n");
    const STATE b = state("dragged");
    // Only the direction is fixed, not the distance, but thumb and window must still agree to the
    // square.
    const int d = num(b, "up_and_down.cur") - num(a, "up_and_down.cur");
    EXPECT_GT(d, 0);
    EXPECT_EQ(num(b, "world_ll_y") - num(a, "world_ll_y"), -d);
    const STATE c = state("arrow");
    EXPECT_EQ(num(c, "left_and_right.cur") - num(b, "left_and_right.cur"), -1)
        << "a click on the horizontal bar's left arrow steps once";
    EXPECT_EQ(num(c, "world_ll_x") - num(b, "world_ll_x"), -1);
    EXPECT_EQ(num(c, "world_ll_y"), num(b, "world_ll_y"));
}

TEST_F(MainScreen, CursorKeysPutThePointerInTheMiddleOfTheNextCell)
{
    // The "key x" before each dump does the work of SETTLE. The steps add up from one dump to the
    // next: 2 up, then 3 down gives -1; 3 right and 1 left gives 2.
    go("state start\nkey Up\nkey Up\nkey x\nstate up\nkey Down\nkey Down\nkey Down\nkey x\nstate "
       "down\n"
       "key Right\nkey Right\nkey Right\nkey Left\nkey x\nstate rl\nkey End\nkey x\nstate end\n"
       "key Home\nkey x\nstate home\n");
    const STATE start = state("start");
    EXPECT_EQ(num(start, "world_mouse_x"), 0);
    EXPECT_EQ(num(start, "world_mouse_y"), 0);
    EXPECT_EQ(num(state("up"), "world_mouse_y"), 2);
    EXPECT_EQ(num(state("down"), "world_mouse_y"), -1);
    EXPECT_EQ(num(state("rl"), "world_mouse_x"), 2);
    // The window's right edge is 31, but that column is not wholly visible, so End stops one
    // before it. Home goes to the left edge itself, -31.
    EXPECT_EQ(num(state("end"), "world_mouse_x"), 30) << "End: the last whole visible column";
    EXPECT_EQ(num(state("home"), "world_mouse_x"), -31);
}

TEST_F(MainScreen, StartUpFailuresEndTheProgram)
{
    // The damage adds up over three starts: the glyph file stays missing in the later two, yet
    // they report the library, which is therefore needed first.
    fs::remove(dir / "prtgif.dta");
    auto r = go("state glyphs\nkey Enter\nstate late\n");
    // Leaving the program in the ordinary way gives 0, as the tests above check, so a caller can
    // tell the two apart.
    EXPECT_EQ(r.status, 1) << "a fatal message ends the program as a failure";
    EXPECT_EQ(num(state("glyphs"), "shown_message"), 33) << "no printer glyphs: a fatal message";
    EXPECT_FALSE(fs::exists(dir / "out" / "late.txt")) << "OK on a fatal message ends the program";

    fs::remove(dir / "pavlom.gxl");
    r = go("shot nolibrary\nkey x\nstate late\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir / "out" / "late.txt"))
        << "without the library a key ends the program";
    // The message reaches standard error too, naming the file that is missing.
    std::ifstream err(dir / "out" / "stdout.txt");
    const std::string said((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(said.find("pavlom: COULD NOT OPEN PAVLOM.GXL"), std::string::npos) << said;
    EXPECT_NE(said.find("pavlom.gxl is missing"), std::string::npos) << said;

    // The file is there but has the wrong content, which must be reported as damaged and not as
    // missing.
    std::ofstream(dir / "pavlom.gxl", std::ios::binary) << "not a library at all";
    r = go("key x\nstate late\n");
    EXPECT_EQ(r.status, 1);
    std::ifstream err2(dir / "out" / "stdout.txt");
    const std::string damaged((std::istreambuf_iterator<char>(err2)),
                              std::istreambuf_iterator<char>());
    EXPECT_NE(damaged.find("pavlom.gxl is damaged"), std::string::npos) << damaged;
}

TEST_F(MainScreen, HelpBarWorksOnlyForPagesLongerThanTheList)
{
    // Help menu: entry 0 the page of 20 lines, entry 1 the page of 5. The help window
    // is (8, 29)-(608, 323); its bar's trough runs down x = 547-562 from y = 43.
    go("key F7\nkey S\nkey Enter\nshot long\nkey Enter\nkey F7\nkey S\nkey Down\nkey Enter\nshot "
       "short\n"
       "key Enter\n");
    // The dumps do not tell whether the bar is drawn, so the two screen shots are compared at
    // single pixels.
    const auto long_page = headless::read_png(dir / "out" / "long.png");
    const auto short_page = headless::read_png(dir / "out" / "short.png");
    ASSERT_GT(long_page.width, 0);
    ASSERT_GT(short_page.width, 0);
    // The colour is taken from the picture itself, at a point right of the trough and still inside
    // the window, so the test does not depend on the palette. x = 554 below is the middle of the
    // trough, which runs from 547 to 562.
    const uint32_t background = short_page.at(590, 150);
    EXPECT_EQ(long_page.at(590, 150), background);
    EXPECT_NE(long_page.at(554, 150), background) << "20 lines: the bar works";
    EXPECT_EQ(short_page.at(554, 150), background) << "5 lines: the bar is shown empty";
}

}  // namespace
