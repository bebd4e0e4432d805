// The colour list's parts in this process on the headless screen: the super list's
// geometry, finding and tracking; the dialog keyboard on the dialog's own controls;
// finding duplicate flosses; merging and replacing with the stitch count kept.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/shared_state.h"
#include "features/chart/row_column_edit.h"
#include "features/chart/symbol_edit.h"
#include "features/chart/symbol_viewer.h"
#include "gui/button.h"
#include "gui/editfield.h"
#include "gui/file_chooser.h"
#include "gui/menubar.h"
#include "gui/scrollbar.h"
#include "gui/window.h"
#include "kit/backend.h"
#include "kit/gx_virtual.h"
#include "shell/program_state.h"
#include "support/headless_run.h"
#include "support/program_fixture.h"

namespace {

// Holds an open window, the picture behind the chart and a full set of dialog controls. Tests
// either add single controls to the window or call dialog(), then drive them with key() or by
// placing the mouse, and read the outcome from the controls and from fakeMouseDown.
class SuperList : public ::testing::Test {
  protected:
    // The order matters: the run and its display come first, the screen size is read from them,
    // and the window and menu managers must be ready before a window is opened. The two colours
    // are set before SetRect passes one of them on.
    void SetUp() override
    {
        out = std::filesystem::temp_directory_path() / headless::short_name("PS");
        std::filesystem::create_directories(out);
        ASSERT_EQ(programtest::begin("", out.c_str()), 0);
        ASSERT_EQ(programtest::display(37), 0);
        lightest_color = 255;
        darkest_color = 0;
        // a picture of 16 x 8 cells is enough for the chart of the merge
        ASSERT_EQ(programtest::chart_picture(16, 8, &row), 0);
        left_window_corner = int16_t(max_x_screen / 2 - 150);
        top_window_corner = int16_t(max_y_screen / 2 - 150);
        InitWindowManager();
        InitMenuManager();
        ASSERT_EQ(GXCREATEVIRTUAL(gxCMM, &store, 37, 36, 20), 0);
        line.assign(37, 0);
        SetRect(&r, 60, 20, 570, 412, lightest_color);
        ASSERT_EQ(OpenWindow(&w, &r, 1), 1);
    }
    // The window and the virtual buffer go while the display is still there, and the directory
    // goes once the run that uses it has ended.
    void TearDown() override
    {
        CloseWindow(&w);
        GXDESTROYVIRTUAL(&store);
        programtest::end();
        // A test may stop in the middle of editing a field, which leaves this buffer allocated. It
        // is set to null so that the next test does not find a freed pointer.
        std::free(original_edit_field);
        original_edit_field = nullptr;
        std::filesystem::remove_all(out);
    }
    // One key through the dialog keyboard; a press it queues stays in fakeMouseDown.
    void key(const char *name)
    {
        // (-1, -1) stands for no press, so anything else found here afterwards was queued by this
        // key.
        fakeMouseDown = {-1, -1};
        kit_headless_begin((std::string("key ") + name + "\n").c_str(), out.c_str());
        // The keyboard is polled, and the passes without a key must change nothing: a hot key seen
        // twice, for example, would switch the list on and off again.
        for (int i = 0; i < 60; ++i)
            Dmc_keyboard(&w);
    }
    // The dialog's controls in the dialog's order, over a census of `entries`.
    void dialog(int entries)
    {
        total_num_symbols = int16_t(entries);
        for (int k = 0; k < entries; ++k)
            these_symbols[k] = uint8_t(k + 1);
        // The list comes first because the fields and the bar are placed from the frame it fills
        // in. The order of the calls is also the order in which the controls are offered a key,
        // which the field tests depend on.
        const int L = r.left, T = r.top, F = FONTDEEP;
        addSuperList(&w, &list, L + 8, T + 2 * F, 35, max_files, 0, entries, 0, 'S', &store,
                     line.data());
        addEditField(&w, &name_field, L + 100, list.frame.bottom + 8, 20, name, isname, 1, '1');
        addEditField(&w, &number_field, L + 100, name_field.frame.bottom + 8, 5, number, isnumber,
                     1, '2');
        // The bar covers only the entries that do not fit: 20 entries with 14 shown give a maximum
        // of 6, while 14 or fewer give 0 and an inactive bar.
        const bool scrolls = entries > max_files;
        addVertScroll(&w, &bar, list.frame.right, list.frame.top,
                      list.frame.bottom - list.frame.top, 0, scrolls ? entries - max_files : 0, 0,
                      scrolls ? 1 : 0);
        // 13 is the code of the Enter key, so Enter presses this button when no field is being
        // edited.
        addButton(&w, &done, "DONE", 1, 13, bar.frame.right + 8, T + F + 2);
        addButton(&w, &merge, "MERGE (M)", 1, 'M', bar.frame.right + 8, T + 200);
    }
    static int middle_x(const SUPERLIST &l)
    {
        return l.frame.left + (l.frame.right - l.frame.left) / 2;
    }
    // e counts the lines shown, from 0 at the top of the frame, and not the entries, so it does
    // not depend on how far the list is scrolled.
    int line_y(int e) const { return list.frame.top + e * MENULINEDEEP + MENULINEDEEP / 2; }

    std::filesystem::path out;
    std::vector<uint8_t> row;
    WINDOW w;
    RECT r;
    GXHEADER store = {};
    std::vector<uint8_t> line;
    SUPERLIST list;
    EDITFIELD name_field, number_field;
    // The sizes include the closing zero, so number holds four digits.
    char name[20] = "", number[5] = "";
    SCROLLBAR bar;
    BUTTON done, merge;
};

}  // namespace

// The frame lies 2 pixels outside the given corner, so it starts at (98, 78). It is 8 pixels for
// each of 35 + 2 columns wide, which puts the right edge at 100 + 296 + 2 = 398. A button is added
// first to show that the list is linked in behind it.
TEST_F(SuperList, FrameFollowsWidthAndDepthAndJoinsTheChainLast)
{
    BUTTON first;
    addButton(&w, &first, "A", 1, 'A', 400, 300);
    SUPERLIST l;
    addSuperList(&w, &l, 100, 80, 35, 14, 0, 20, 3, 'S', &store, line.data());
    EXPECT_EQ(l.frame.left, 98);
    EXPECT_EQ(l.frame.top, 78);
    EXPECT_EQ(l.frame.right, 100 + 8 * 37 + 2);
    EXPECT_EQ(l.frame.bottom, 80 + MENULINEDEEP * 14 + 2);
    EXPECT_EQ(l.head.type, OBJ_LIST);
    EXPECT_EQ(l.this_entry, -1);
    EXPECT_EQ(l.top, 3);
    EXPECT_EQ(l.length, 35);
    EXPECT_EQ(first.head.next, &l);
    EXPECT_EQ(l.head.next, nullptr);

    // The edges themselves do not count as inside: 99 is found and 98 is not, 397 is found and 398
    // is not.
    const struct {
        int x, y;
        bool found;
    } points[] = {{99, 79, true},   {98, 100, false},  {200, 78, false},
                  {397, 347, true}, {398, 200, false}, {200, 348, false}};
    for (const auto &p : points) {
        POINT q = {int16_t(p.x), int16_t(p.y)};
        EXPECT_EQ(findSuperList(&w, &q) == &l, p.found) << p.x << "," << p.y;
    }
}

TEST_F(SuperList, TrackingChoosesOnlyLinesThatHoldAnEntry)
{
    SUPERLIST l;
    addSuperList(&w, &l, 100, 80, 35, 14, 0, 3, 0, 'S', &store, line.data());
    const struct {
        int line, expected;
        const char *why;
    } cases[] = {{2, 2, "the third line"},
                 {0, 0, "the first"},
                 {5, 0, "an empty line keeps it"},
                 {13, 0, "the last shown, empty"}};
    for (const auto &c : cases) {
        fakeMouseDown = {int16_t(200), int16_t(l.frame.top + c.line * MENULINEDEEP + 5)};
        POINT at = fakeMouseDown;
        // The mouse is put where the press was, so the press also ends on that line.
        MoveMouse(&at);
        trackSuperList(&l);
        EXPECT_EQ(l.this_entry, c.expected) << c.why;
    }
    // A press that ends outside the frame leaves the choice as it was.
    fakeMouseDown = {int16_t(l.frame.left + 10), int16_t(l.frame.top + 5)};
    POINT outside = {10, 10};
    MoveMouse(&outside);
    trackSuperList(&l);
    EXPECT_EQ(l.this_entry, 0);
}

// Keyboard mode turns keys into mouse presses queued in fakeMouseDown. Nothing tracks those
// presses here, so this_entry stays as it is and the test sets it by hand before each arrow.
TEST_F(SuperList, HotKeyTogglesKeyboardModeAndArrowsQueuePresses)
{
    dialog(20);
    key("s");
    EXPECT_EQ(list.active, 0xFF);
    EXPECT_EQ(list.this_entry, -1);
    EXPECT_EQ(fakeMouseDown.x, middle_x(list));
    EXPECT_EQ(fakeMouseDown.y, list.frame.top + 2);

    list.this_entry = 2;
    key("Down");
    EXPECT_EQ(fakeMouseDown.y, line_y(3));
    key("Up");
    EXPECT_EQ(fakeMouseDown.y, line_y(1));
    list.this_entry = 0;
    key("Up");
    EXPECT_EQ(fakeMouseDown.x, -1) << "nothing above the first line";
    // Six more entries follow the last shown line, but Down stops there and does not scroll.
    list.this_entry = int8_t(max_files - 1);
    key("Down");
    EXPECT_EQ(fakeMouseDown.x, -1) << "nothing below the last shown line";

    key("S");
    EXPECT_EQ(list.active, 0);
    EXPECT_EQ(list.this_entry, -1);
    EXPECT_EQ(fakeMouseDown.x, -1) << "leaving keyboard mode queues nothing";
    list.this_entry = 2;
    key("Down");
    EXPECT_EQ(fakeMouseDown.x, -1) << "arrows need keyboard mode";
}

TEST_F(SuperList, DownStopsAtTheLastEntryOfAShortList)
{
    dialog(3);
    key("S");
    list.this_entry = 2;
    key("Down");
    EXPECT_EQ(fakeMouseDown.x, -1);
    list.this_entry = 1;
    key("Down");
    EXPECT_EQ(fakeMouseDown.y, line_y(2));
}

// The page keys press just inside the lower or upper end of the bar's jump area, and only when the
// bar can still move that way. The press is not tracked, so bar.cur is set by hand to reach the
// end.
TEST_F(SuperList, PageKeysReachOnlyAnActiveBar)
{
    dialog(20);
    EXPECT_EQ(bar.max, 6);
    EXPECT_EQ(bar.active, 1u);
    key("PgDn");
    EXPECT_EQ(fakeMouseDown.x, bar.frame.left + 1);
    EXPECT_EQ(fakeMouseDown.y, bar.jump.bottom - 1);
    key("PgUp");
    EXPECT_EQ(fakeMouseDown.x, -1) << "already at the top";
    bar.cur = 6;
    key("PgDn");
    EXPECT_EQ(fakeMouseDown.x, -1) << "already at the end";
    key("PgUp");
    EXPECT_EQ(fakeMouseDown.y, bar.jump.top + 1);
}

// Fourteen entries fill the list exactly, which is the largest count that needs no scrolling.
TEST_F(SuperList, FourteenEntriesGiveAnInactiveBar)
{
    dialog(14);
    EXPECT_EQ(bar.max, 0);
    EXPECT_EQ(bar.active, 0u);
    key("PgDn");
    EXPECT_EQ(fakeMouseDown.x, -1);
}

// A key goes along the chain until a control takes it. The name field comes before the number
// field, so while it is being edited it takes 2 as text; the list comes before both and takes S
// first. A key that the edited field refuses, such as m in the number field, goes on to the
// buttons.
TEST_F(SuperList, FieldKeysFollowTheChainOrder)
{
    dialog(20);
    key("1");
    EXPECT_NE(name_field.select, 0) << "1 selects the name field";
    EXPECT_EQ(fakeMouseDown.x, name_field.frame.right - 1);
    EXPECT_EQ(fakeMouseDown.y, name_field.frame.top + 1);
    name_field.curpos = 0;
    key("2");
    EXPECT_STREQ(name, "2") << "2 is typed into the name field being edited";
    key("s");
    EXPECT_STREQ(name, "2") << "S toggles the list, which comes first";
    EXPECT_EQ(list.active, 0xFF);
    key("1");
    EXPECT_STREQ(name, "2") << "1 never reaches a field as text";
    key("Enter");
    EXPECT_EQ(name_field.select, 0) << "Enter ends the editing";
    EXPECT_EQ(fakeMouseDown.x, -1) << "and presses nothing";

    key("2");
    EXPECT_NE(number_field.select, 0);
    key("7");
    EXPECT_STREQ(number, "7");
    key("m");
    EXPECT_STREQ(number, "7") << "the number field refuses a letter";
    EXPECT_EQ(fakeMouseDown.x, merge.frame.left + 1) << "which presses merge";
    // The first Enter is used up by ending the editing; only the second gets as far as the button.
    key("Enter");
    key("Enter");
    EXPECT_EQ(fakeMouseDown.x, done.frame.left + 1) << "Enter after the editing presses done";
}

// Six digits are typed and the last two are dropped. The 1 that follows is a digit as well, but
// the name field stands earlier in the chain and takes it as its own key.
TEST_F(SuperList, NumberFieldHoldsFourDigits)
{
    dialog(3);
    key("2");
    for (const char *k : {"3", "4", "5", "6", "7", "8"})
        key(k);
    EXPECT_STREQ(number, "3456");
    key("1");
    EXPECT_NE(name_field.select, 0) << "1 selects the name field even from the number field";
}

// Entries are compared by floss number alone. The result is kept by census position and holds
// palette indices: position 3, index 11, has floss 300 like position 0 and gets 2, while positions
// 1, 4 and 7 share 310 and get 5. Index 21 has no partner and stays itself.
TEST(Duplicates, EveryEntryTakesTheFirstIndexOfItsFloss)
{
    reset_program_state();
    const uint8_t census[] = {2, 5, 9, 11, 20, 21, 30, 40};
    const int16_t floss[] = {300, 310, 321, 300, 310, 666, 909, 310};
    total_num_symbols = 8;
    for (int k = 0; k < 8; ++k) {
        these_symbols[k] = census[k];
        symbol_table[census[k]].dmc_symbol_color = floss[k];
        // names are not compared
        std::snprintf(symbol_table[census[k]].dmc_color_name, 20, "name %d", k);
    }
    uint8_t to[8] = {};
    Find_duplicates(to);
    const uint8_t expected[8] = {2, 5, 9, 2, 5, 21, 30, 5};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(to[k], expected[k]) << "census position " << k;
}

// Six of the eight cells hold stitches. The merge gives the map 0, 5, 0, 5 for the indices 0, 5,
// 7, 9: both 7s become blank and the 9 joins the three 5s, which leaves 6 - 2 = 4 stitches.
TEST_F(SuperList, MergeAndReplaceKeepTheStitchCount)
{
    // A 4 x 2 chart in the 16 x 8 picture: 5 0 7 5 / 9 5 0 7.
    start_col = 6;
    end_col = 9;
    start_row = 3;
    end_row = 4;
    const uint8_t cells[2][4] = {{5, 0, 7, 5}, {9, 5, 0, 7}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            row[size_t(start_col + x)] = cells[y][x];
        // The cells were written through row but are stored from this_row, so the two must share
        // one buffer, which chart_picture set up.
        GXSETVIRTUALSCANLINE(&all_symbols, start_row + y, this_row);
    }
    // The cells went straight into the picture, so the count has to be set by hand; the operations
    // below must keep it right from there.
    NUM_OF_SYMBOLS = 6;
    // Counts over the whole picture and not only the chart, so that a change outside the edges
    // shows up. It uses row as its buffer and overwrites what was there.
    auto count = [&](uint8_t v) {
        int n = 0;
        for (int y = 0; y < max_height; ++y) {
            GXGETVIRTUALSCANLINE(&all_symbols, y, row.data());
            for (uint8_t c : row)
                n += c == v;
        }
        return n;
    };

    // census 0 5 7 9 (the background stitch on): 7 shares 0's floss, 9 shares 5's
    BACKGROUND_STITCH = 1;
    total_num_symbols = 4;
    const uint8_t census[] = {0, 5, 7, 9};
    const int16_t floss[] = {5200, 310, 5200, 310};
    for (int k = 0; k < 4; ++k) {
        these_symbols[k] = census[k];
        symbol_table[census[k]].dmc_symbol_color = floss[k];
    }
    uint8_t to[4];
    Find_duplicates(to);
    Merge_duplicates(to);
    EXPECT_EQ(count(7), 0);
    EXPECT_EQ(count(9), 0);
    EXPECT_EQ(count(5), 4);
    EXPECT_EQ(NUM_OF_SYMBOLS, 4u) << "the two stitches of 7 became blanks";

    const struct {
        uint8_t from, to;
        uint32_t stitches;
        const char *why;
    } cases[] = {{5, 5, 4, "an index by itself"},   {0, 0, 4, "blank by blank"},
                 {5, 3, 4, "one index by another"}, {3, 0, 0, "removing all four"},
                 {0, 8, 8, "filling every blank"},  {8, 0, 0, "and removing them again"}};
    // Each case goes on from the one before. 0 to 8 fills all eight cells of the chart, and 8 to 0
    // empties them again. Had the filling reached cells outside the chart, the 8s left there would
    // make the final count of blanks too small.
    for (const auto &c : cases) {
        Replace_symbols(c.from, c.to);
        EXPECT_EQ(NUM_OF_SYMBOLS, c.stitches) << c.why;
    }
    EXPECT_EQ(count(0), max_width * max_height) << "the picture outside the chart is untouched";
}
