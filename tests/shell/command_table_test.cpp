// The main screen's command table: the key a user presses (by its name in the input
// script) and the action it asks for, whether it needs a chart, and what it opens.
#include <cstring>
#include <gtest/gtest.h>

#include "features/files/file_types.h"
#include "features/viewer/viewer_commands.h"
#include "kit/input_state.h"
#include "shell/commands.h"

// Turns a key name into its code with the input script's own lookup, so the tables below can name
// keys as a script does.
static int code_of(const char *name)
{
    return headless_key_code(name, int(std::strlen(name)));
}

TEST(CommandTable, EveryKeyAsksForItsAction)
{
    // Rows may share an action and differ in their details. Enter and Del both edit a stitch and
    // are told apart by arg, 13 against 339; Alt-6 and Alt-7 both handle a motif file and differ
    // only in way. needs_chart is true for saving a picture or chart, but not for saving a motif.
    const struct {
        const char *key;
        MAIN_ACTION action;
        bool needs_chart;
        int arg, way;
    } cases[] = {
        {"Ctrl-L", DO_PAGE_LEFT, false, 0, 0},
        {"Ctrl-R", DO_PAGE_RIGHT, false, 0, 0},
        {"PgUp", DO_PAGE_UP, false, 0, 0},
        {"PgDn", DO_PAGE_DOWN, false, 0, 0},
        {"Ctrl-Home", DO_FIRST_COLUMN, false, 0, 0},
        {"Ctrl-End", DO_LAST_COLUMN, false, 0, 0},
        {"Ctrl-PgUp", DO_FIRST_ROW, false, 0, 0},
        {"Ctrl-PgDn", DO_LAST_ROW, false, 0, 0},
        {"Up", DO_CURSOR_UP, false, 0, 0},
        {"Down", DO_CURSOR_DOWN, false, 0, 0},
        {"Left", DO_CURSOR_LEFT, false, 0, 0},
        {"Right", DO_CURSOR_RIGHT, false, 0, 0},
        {"Home", DO_CURSOR_HOME, false, 0, 0},
        {"End", DO_CURSOR_END, false, 0, 0},
        {"Enter", DO_EDIT_STITCH, false, 13, 0},
        {"Del", DO_EDIT_STITCH, false, 339, 0},
        {"Ctrl-Z", DO_UNDO, false, 0, 0},
        {"Ctrl-Y", DO_REDO, false, 0, 0},
        {"Esc", DO_QUIT, false, 0, 0},
        {"Alt-Q", DO_QUIT, false, 0, 0},
        {"Alt-W", DO_PRINT_CHART, true, 0, 0},
        {"Alt-E", DO_VIEWER, true, VIEWER_EDIT, 0},
        {"Alt-C", DO_VIEWER, true, VIEWER_PRINT, 0},
        {"Alt-V", DO_VIEWER, true, VIEWER_VIEW, 0},
        {"Alt-S", DO_SCALE_MENU, false, 0, 0},
        {"Alt-R", DO_RELOAD, false, 0, 0},
        {"Alt-T", DO_BLACK_AND_WHITE, false, 0, 0},
        {"Alt-B", DO_BACKGROUND_STITCH, false, 0, 0},
        {"Alt-G", DO_FILE, false, TYPE_GIF, WAY_OPEN},
        {"Alt-I", DO_FILE, false, TYPE_GIF_INFO, WAY_OPEN},
        {"Alt-X", DO_FILE, false, TYPE_CHART, WAY_OPEN},
        {"Alt-J", DO_FILE, false, TYPE_CHART_INFO, WAY_OPEN},
        {"Alt-D", DO_FILE, false, TYPE_FLOSS_TABLE, WAY_OPEN},
        {"Alt-A", DO_FILE, true, TYPE_SAVE_GIF, WAY_SAVE},
        {"Alt-Z", DO_FILE, true, TYPE_SAVE_CHART, WAY_SAVE},
        {"Alt-6", DO_FILE, false, TYPE_MOTIF, WAY_OPEN},
        {"Alt-7", DO_FILE, false, TYPE_MOTIF, WAY_SAVE},
        {"Alt-8", DO_PLACE_MOTIF, false, 0, 0},
        {"Alt-P", DO_COLOURS, false, 1, 0},
        {"Alt-3", DO_COLOURS, false, 0, 0},
        {"Alt-F", DO_CONFIGURATION, false, 0, 0},
        {"Alt-N", DO_REDUCE, true, 0, 0},
        {"Alt-M", DO_MASS_UPDATE, false, 0, 0},
        {"Alt-K", DO_STRAY_STITCHES, true, 0, 0},
        {"Alt-1", DO_VIEW_SYMBOLS, true, 0, 0},
        {"Alt-2", DO_ROW_COLUMN_EDIT, false, 0, 0},
    };
    for (const auto &c : cases) {
        const int code = code_of(c.key);
        // A misspelt name in the table stops the test here, before a meaningless code is looked
        // up.
        ASSERT_GT(code, 0) << c.key;
        const MAIN_COMMAND *m = main_command(code);
        ASSERT_NE(m, nullptr) << c.key;
        // The entry found must carry the code it was looked up by, not just a matching action.
        EXPECT_EQ(m->code, code) << c.key;
        EXPECT_EQ(m->action, c.action) << c.key;
        EXPECT_EQ(m->needs_chart, c.needs_chart) << c.key;
        EXPECT_EQ(m->arg, c.arg) << c.key;
        EXPECT_EQ(m->way, c.way) << c.key;
    }
}

// A plain letter must do the same as the named key beside it. The actions are compared with each
// other rather than with a fixed value, so a key and its letter cannot drift apart unnoticed.
TEST(CommandTable, LetterCommandsTakeEitherCaseAndMatchTheirKeys)
{
    const struct {
        char letter;
        const char *key;
    } cases[] = {{'U', "Up"},    {'D', "Down"}, {'L', "Left"},
                 {'R', "Right"}, {'H', "Home"}, {'E', "End"}};
    for (const auto &c : cases) {
        const MAIN_COMMAND *upper = main_command(c.letter);
        // The distance between the cases is 32, so 'U', 85, becomes 'u', 117.
        const MAIN_COMMAND *lower = main_command(c.letter + ('a' - 'A'));
        const MAIN_COMMAND *key = main_command(code_of(c.key));
        // All three are checked before the lines below read through them.
        ASSERT_TRUE(upper && lower && key) << c.letter;
        EXPECT_EQ(upper->action, key->action) << c.letter << " is " << c.key;
        EXPECT_EQ(lower->action, key->action) << c.letter << " is " << c.key;
    }
    // C has no named key to compare with, so its action is given directly.
    for (int code : {'C', 'c'}) {
        ASSERT_NE(main_command(code), nullptr) << char(code);
        EXPECT_EQ(main_command(code)->action, DO_CENTRE);
    }
}

TEST(CommandTable, HelpCodesAboveSevenHundredAndNothingElse)
{
    // The help codes start at 701: 700 itself is in the list below, among the codes that do
    // nothing. 999 checks that the range reaches far beyond the first few.
    for (int code : {701, 702, 750, 999}) {
        ASSERT_NE(main_command(code), nullptr) << code;
        EXPECT_EQ(main_command(code)->action, DO_HELP) << code;
    }
    // Codes no key or menu entry of the main screen gives do nothing.
    const int nothing[] = {0, -1, 'x', 'Q', 700, 315, 271, 338, 200, 224};
    // 'x' and 'Q' are in the list because Alt-X and Alt-Q are commands while the bare letters are
    // not. An unknown code gives null, so a caller has to check before using the entry.
    for (int code : nothing)
        EXPECT_EQ(main_command(code), nullptr) << code;
}
