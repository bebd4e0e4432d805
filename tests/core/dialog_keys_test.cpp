// The keyboard handler of ordinary dialogs on live controls, and the message box's
// width, run in this process on the headless screen.
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "core/input.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "core/symbol_table.h"
#include "features/chart/symbol_viewer.h"
#include "features/colour/colour_editor.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/editfield.h"
#include "gui/menubar.h"
#include "gui/scrollbar.h"
#include "gui/window.h"
#include "kit/backend.h"
#include "kit/dos_files.h"
#include "kit/gx_draw.h"
#include "kit/gx_library.h"
#include "kit/gx_mouse.h"
#include "shell/startup.h"
#include "support/headless_run.h"
#include "support/program_fixture.h"

namespace {

// Gives each test a scripted headless display and, if wanted, one open window for its controls.
// There is no SetUp: a test calls start itself with its own script, and may do so again for a
// further round.
class OnScreen : public ::testing::Test {
  protected:
    void start(const char *script, bool with_window = true)
    {
        out = std::filesystem::temp_directory_path() / headless::short_name("PK");
        std::filesystem::create_directories(out);
        programtest::begin(script, out.c_str());
        // The display comes first, because the window corners below are worked out from
        // max_x_screen and max_y_screen.
        ASSERT_EQ(programtest::display(37), 0);
        lightest_color = 15;
        darkest_color = 0;
        memory_to_use[0] = 0;
        max_memory_options = 0;
        left_window_corner = int16_t(max_x_screen / 2 - 150);
        top_window_corner = int16_t(max_y_screen / 2 - 150);
        InitWindowManager();
        InitMenuManager();
        if (!with_window)
            return;
        SetRect(&r, 100, 100, 500, 300, lightest_color);
        ASSERT_EQ(OpenWindow(&w, &r, 1), 1);
        // Set only once the window is open, so TearDown does not close one that a failed or
        // windowless start never opened.
        opened = true;
    }
    // Scripted keys arrive over several passes, so the handler is called repeatedly. The longest
    // script used with it has eleven keys, well within 60 passes.
    void pump(int passes = 60)
    {
        for (int i = 0; i < passes; ++i)
            STD_Keyboard(&w);
    }
    void TearDown() override
    {
        if (opened)
            CloseWindow(&w);
        // A test may end while a field is still being edited, with its saved copy allocated.
        // Freeing null does nothing, and clearing the pointer keeps the next test from seeing the
        // old copy.
        std::free(original_edit_field);
        original_edit_field = nullptr;
        std::filesystem::remove_all(out);
    }
    std::filesystem::path out;
    WINDOW w;
    RECT r;
    bool opened = false;
};

TEST_F(OnScreen, FieldOfLengthEightTakesSevenCharacters)
{
    start("type f\ntype ABCDEFGHIJ\n");
    char text[8] = "";
    EDITFIELD f;
    addEditField(&w, &f, 110, 120, 8, text, nullptr, 1, 'F');
    pump();
    EXPECT_NE(f.select, 0) << "the lower-case hot key starts editing";
    EXPECT_STREQ(text, "ABCDEFG");
    EXPECT_EQ(f.curpos, 7);
}

// Both buttons have Esc (27) as their key and differ only in being added before or after the
// field. The single Esc ends the edit, brings ABCD back and still reaches the later button.
TEST_F(OnScreen, EscRestoresTheTextAndOnlyLaterControlsSeeIt)
{
    start("type f\ntype XY\nkey Esc\n");
    BUTTON before, after;
    char text[8] = "ABCD";
    EDITFIELD f;
    addButton(&w, &before, CANCEL, 1, 27, 110, 250);
    addEditField(&w, &f, 110, 120, 8, text, nullptr, 1, 'F');
    addButton(&w, &after, "QUIT", 1, 27, 250, 250);
    pump();
    EXPECT_STREQ(text, "ABCD");
    EXPECT_EQ(f.select, 0);
    EXPECT_EQ(original_edit_field, nullptr) << "the copy is discarded";
    EXPECT_EQ(fakeMouseDown.x, after.frame.left + 1) << "the button after the field is pressed";
    EXPECT_EQ(fakeMouseDown.y, after.frame.top + 1);
}

// A fakeMouseDown of -1, -1 means no press is queued. The Z lands in front of ABCD because editing
// by hot key starts with the cursor at 0.
TEST_F(OnScreen, EnterEndsEditingWithoutPressingAnEarlierOk)
{
    start("type f\ntype Z\nkey Enter\n");
    BUTTON ok;
    char text[8] = "ABCD";
    EDITFIELD f;
    addButton(&w, &ok, OK, 1, 13, 110, 250);
    addEditField(&w, &f, 110, 120, 8, text, nullptr, 1, 'F');
    pump();
    EXPECT_STREQ(text, "ZABCD");
    EXPECT_EQ(f.select, 0);
    EXPECT_EQ(fakeMouseDown.x, -1);
    EXPECT_EQ(fakeMouseDown.y, -1);
}

// Two Rights put the cursor at 2, Backspace removes B and moves it to 1, Del removes C, and End
// moves it from 1 to 2.
TEST_F(OnScreen, CursorKeysBackspaceAndDel)
{
    start("type f\nkey Right\nkey Right\nkey Backspace\nkey Del\nkey End\n");
    char text[8] = "ABCD";
    EDITFIELD f;
    addEditField(&w, &f, 110, 120, 8, text, nullptr, 1, 'F');
    pump();
    EXPECT_STREQ(text, "AD") << "Backspace at 2 leaves ACD, Del at 1 then AD";
    EXPECT_EQ(f.curpos, 2) << "End puts the cursor after the last character";
}

// The button is added before the field and its key matches the typed s apart from case, so the
// letter must be held back from it while the field is edited.
TEST_F(OnScreen, TypedLetterNeverPressesAButtonWithThatKey)
{
    start("type f\ntype s\n");
    BUTTON save;
    char text[8] = "";
    EDITFIELD f;
    addButton(&w, &save, "SAVE", 1, 'S', 110, 250);
    addEditField(&w, &f, 110, 120, 8, text, nullptr, 1, 'F');
    pump();
    EXPECT_STREQ(text, "s");
    EXPECT_EQ(fakeMouseDown.x, -1);
}

// Every dialog's handler behind the dialog pass: while a field is edited, keys that are
// the hot keys of a check box, a button and of the field itself are text in it; Alt with
// the button's letter presses the button.
TEST_F(OnScreen, TypedKeysGoToTheEditedFieldWhateverTheHandler)
{
    const struct {
        void (*handler)(WINDOW *);
        const char *name;
    } handlers[] = {
        {Dialog_Keyboard, "Dialog_Keyboard"},
        {STD_Keyboard, "STD_Keyboard"},
        {Dmc_keyboard, "Dmc_keyboard"},
    };
    for (const auto &h : handlers) {
        // The typed keys are the check box's B, a plain 1, the field's own f and the button's s.
        // Only the final Alt-S may press anything.
        start("type B1fs\nkey Alt-S\n");
        BUTTON save;
        CHECKBOX box;
        EDITFIELD f;
        char text[12] = "abc";
        addButton(&w, &save, "SAVE", 1, 'S', 110, 250);
        addCheckbox(&w, &box, 300, 250, "BOX", 0, 1, 'B', darkest_color);
        addEditField(&w, &f, 110, 120, 12, text, nullptr, 1, 'F');
        // Editing is switched on by hand, with the cursor after abc, so the f in the script has no
        // field to open and must appear as text.
        f.select = 0xFF;
        f.curpos = 3;
        DIALOG_PRESS press = {};
        // The loop ends at the first press, so a typed s that pressed SAVE would stop it early and
        // leave the text short. The limit of 400 ends the round when no press comes.
        for (int pass = 0; pass < 400 && !press.pressed; ++pass)
            press = dialogPass(&w, h.handler);
        EXPECT_STREQ(text, "abcB1fs") << h.name;
        EXPECT_TRUE(press.pressed) << h.name;
        EXPECT_EQ(press.button, &save) << h.name << ": the first press is Alt-S's";
        EXPECT_FALSE(press.hit & HIT_CHECKBOX) << h.name;
        // The next round opens the same w again, so it is closed here; clearing opened keeps
        // TearDown from closing it a second time.
        CloseWindow(&w);
        opened = false;
        std::free(original_edit_field);
        original_edit_field = nullptr;
    }
}

TEST_F(OnScreen, TheColourEditorsFieldsTakeTheirDigitsAndAltMovesOn)
{
    // Green is edited: R and 5 are typed (R refused, 5 taken); Alt-R edits red.
    start("type R5\nkey Alt-R\n");
    char values[3][4] = {"1", "2", "3"};
    EDITFIELD fields[3];
    SCROLLBAR bars[3];
    for (int i = 0; i < 3; ++i) {
        // Length 4 leaves room for three digits and the closing zero. The isnumber filter is what
        // refuses the R, and "RGB"[i] gives each field its own letter as hot key.
        addEditField(&w, &fields[i], 110 + 80 * i, 120, 4, values[i], isnumber, 1, "RGB"[i]);
        addVertScroll(&w, &bars[i], 115 + 80 * i, 150, 100, 0, 255, 254 - i, 1);  // 255 - value
    }
    // Green starts in edit with the cursor after its 2, so the accepted 5 makes 25.
    fields[1].select = 0xFF;
    fields[1].curpos = 1;
    uint8_t rgb[3] = {1, 2, 3};
    // dialogPass hands its handler only the window, so the lambda supplies the fields, bars and
    // colour that RGB_Keyboard needs as well.
    for (int pass = 0; pass < 400; ++pass)
        dialogPass(&w, [&](WINDOW *win) {
            RGB_Keyboard(win, &fields[0], &fields[1], &fields[2], &bars[0], &bars[1], &bars[2], rgb,
                         1);
        });
    EXPECT_STREQ(values[1], "25");
    // Red still reads 1, so the plain R was neither typed into it nor lost from green's edit by a
    // change of field.
    EXPECT_STREQ(values[0], "1");
    EXPECT_NE(fields[0].select, 0) << "Alt-R";
    EXPECT_EQ(fields[1].select, 0);
}

// fakeMouseDown holds a single point, so only one of two buttons sharing the key Y can be pressed.
// The point lies one pixel inside the frame's corner.
TEST_F(OnScreen, ButtonHotKeyQueuesAPressInsideItsFrame)
{
    start("type y\n");
    BUTTON first, second;
    addButton(&w, &first, "YES", 1, 'Y', 110, 250);
    addButton(&w, &second, "YEAH", 1, 'Y', 250, 250);
    pump();
    EXPECT_EQ(fakeMouseDown.x, second.frame.left + 1) << "a later button with the same key wins";
    EXPECT_EQ(fakeMouseDown.y, second.frame.top + 1);
}

// The message box's width, measured on the screen while it is open.
static int measured_width = -1;
// Runs as the kit's state hook while the message box waits for input, since the box is gone once
// Error_message returns. It writes nothing to the file; the result goes to measured_width.
static void measure(FILE *)
{
    int width = 0, height = 0;
    const uint8_t *page = kit_page(0, &width, &height);
    const int y = top_window_corner + 2;
    int x = left_window_corner;
    // Walks right along a row two pixels below the box's top until the colour changes or the
    // screen ends. For a width of 240 it stops 241 pixels from the left corner, and the 1 is taken
    // off below.
    while (x < width && page[size_t(y) * size_t(width) + size_t(x)] == lightest_color)
        ++x;
    measured_width = x - left_window_corner - 1;
}

TEST_F(OnScreen, MessageBoxIsAtLeastThirtyCharactersWide)
{
    const auto dir = headless::make_start_dir("msgwidth");
    // The widths are eight pixels a character: 30 * 8 = 240 and 52 * 8 = 416.
    const struct {
        uint8_t number;
        int width;
        const char *why;
    } cases[] = {
        {MSG_NO_CHART, 240, "a text of 10 characters opens 30 characters wide"},
        {MSG_CANNOT_OPEN, 416, "a text of 50 characters opens 52 characters wide"},
    };
    for (const auto &c : cases) {
        // The state line triggers the measuring hook while the box is open, and Enter then closes
        // it so that Error_message can return.
        start("state a\nkey Enter\n", false);
        char dos[DOS_MAXPATH] = {};
        ASSERT_EQ(dos_from_host_path((dir / "pavlom.gxl").c_str(), dos, sizeof dos), 0);
        ASSERT_EQ(GXOPENLIB(&pavlom_lib, dos), 0);
        // The screen is cleared to colour 7 so that it differs from lightest_color, 15; otherwise
        // the measuring walk would run on past the box.
        GRSETBKCOLOR(7);
        GRSETVIEWPORT(0, 0, max_x_screen, max_y_screen);
        GRCLEARVIEWPORT();
        kit_set_state_hook(measure);
        // Cleared for each case, so a hook that did not run cannot pass on the width left by the
        // case before.
        measured_width = -1;
        Error_message(c.number, MSG_ORDINARY);
        EXPECT_EQ(measured_width, c.width) << c.why;
        GXCLOSELIB(&pavlom_lib);
    }
    // The hook belongs to the kit and outlives the test, so it is taken out again.
    kit_set_state_hook(nullptr);
    std::filesystem::remove_all(dir);
}

TEST_F(OnScreen, ViewerMouseCodes)
{
    start("wait 50\nmove 326 240\nmove 332 240\n", false);
    EXPECT_EQ(Check_view_mouse(my_left_button), 13);
    EXPECT_EQ(Check_view_mouse(my_right_button), 27);
    EXPECT_EQ(Check_view_mouse(my_left_button | my_right_button), 27) << "cancel wins";
    // The pointer is put at 320 and the motion read once to discard what has built up, so that
    // only the script's moves to 326 and 332 are counted, 6 each.
    GRSETMOUSEPOS(320, 240);
    int dx = 0, dy = 0;
    GRGETMOUSEMOTION(&dx, &dy);
    view_mouse_moved_x = view_mouse_moved_y = 0;
    std::vector<int> codes;
    for (int i = 0; i < 200; ++i) {
        kit_poll_events();
        // A result of 0 means nothing to report and is not stored, so the list shows that exactly
        // one code came out of all the readings.
        if (const int c = Check_view_mouse(0))
            codes.push_back(c);
    }
    // a slow drift of 6 counts right and 6 more: 903 on the second reading
    EXPECT_EQ(codes, std::vector<int>{903});
    EXPECT_EQ(view_mouse_moved_x, 0) << "the sum starts again";
}

TEST_F(OnScreen, FunctionKeysPressATitleOnlyOnTheMainScreen)
{
    // SHOWING is 1 on the main screen and 3 in the viewer; the same key is played in both.
    for (const int showing : {1, 3}) {
        start("key F3\n", false);
        // F3 belongs to the third title, index 2. The press is expected two pixels inside this
        // frame: 104 + 2 = 106 across and 0 + 2 = 2 down.
        menuarray[2].frame = {104, 0, 136, MENUBARDEEP, lightest_color};
        SHOWING = uint8_t(showing);
        int code = 0;
        // Either outcome ends the loop, a key code or a queued press, so the checks below see the
        // first thing F3 caused.
        for (int i = 0; i < 20 && code == 0 && fakeMouseDown.x == -1; ++i)
            code = Get_input();
        if (showing == 1) {
            EXPECT_EQ(code, 0) << "the key is dropped for the press";
            EXPECT_EQ(fakeMouseDown.x, 106);
            EXPECT_EQ(fakeMouseDown.y, 2);
        } else {
            EXPECT_EQ(code, 317) << "in the viewer F3 is a plain key";
            EXPECT_EQ(fakeMouseDown.x, -1);
        }
    }
}

TEST_F(OnScreen, StartUpPaletteAndBuiltInSymbols)
{
    const auto dir = headless::make_start_dir("palette");
    start("", false);
    char dos[DOS_MAXPATH] = {}, dmc[DOS_MAXPATH] = {};
    ASSERT_EQ(dos_from_host_path((dir / "pavlom.gxl").c_str(), dos, sizeof dos), 0);
    ASSERT_EQ(dos_from_host_path((dir / "MASTER.DMC").c_str(), dmc, sizeof dmc), 0);
    ASSERT_EQ(GXOPENLIB(&pavlom_lib, dos), 0);
    rgb_file_here = dmc;
    Set_original_palette(1);
    // The test library's start-up palette follows a formula that gives every index its own colour:
    // index 10 must be 10, 245 and 370 % 256 = 114. A shifted or swapped entry therefore shows.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(fi.palette[3 * i], i) << i;
        EXPECT_EQ(fi.palette[3 * i + 1], 255 - i) << i;
        EXPECT_EQ(fi.palette[3 * i + 2], (i * 37) % 256) << i;
    }
    // Samples on both sides of the places where the numbering changes its run, such as 94 and 95
    // or 222 to 225.
    const struct {
        int index, symbol;
    } fixed[] = {{0, 0},      {1, '!'},   {63, '_'},  {64, '`'},  {94, '~'}, {95, 127}, {96, 128},
                 {212, 0xF4}, {222, 254}, {223, '~'}, {224, 255}, {225, 1},  {255, 31}};
    for (const auto &f : fixed)
        EXPECT_EQ(static_cast<unsigned char>(symbol_table[f.index].symbol[0]), f.symbol) << f.index;
    // A symbol is its code and the mark over it: all 255 differ, and so does the background
    // stitch's apostrophe, which is 7's code. Every code but "no symbol" and the space is
    // used, the tilde twice (223's over the underscore).
    std::map<std::pair<int, int>, int> owner;
    int seen[256] = {};
    for (int i = 1; i < 256; ++i) {
        const auto code = static_cast<unsigned char>(symbol_table[i].symbol[0]);
        EXPECT_EQ(code, builtin_symbol_code(i));
        EXPECT_EQ(symbol_table[i].symbol[1], (i == 222 || i == 223 || i == 255) ? '_' : 0) << i;
        // emplace leaves an existing entry alone and returns it, so on a clash the message can
        // name both the new index and the one that had the symbol first.
        const auto [at, fresh] = owner.emplace(std::pair{code, symbol_table[i].symbol[1]}, i);
        EXPECT_TRUE(fresh) << i << " looks like " << at->second;
        ++seen[code];
    }
    EXPECT_EQ(owner.size(), 255u);
    EXPECT_EQ(owner.count({BACKGROUND_SYMBOL, BACKGROUND_MARK}), 0u);
    // The counts add up: 256 codes less the two unused ones make 254, and the second tilde brings
    // them to the 255 symbols.
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(seen[c], c == '~' ? 2 : (c == 0 || c == ' ') ? 0 : 1) << "symbol " << c;
    EXPECT_EQ(lightest_color, Max_palette_colors);
    EXPECT_EQ(darkest_color, 0);
    EXPECT_EQ(bits_per_pixel, system_bits_per_pixel);
    GXCLOSELIB(&pavlom_lib);
    // The path points into the local buffer dmc, so the global is cleared before that buffer goes
    // out of scope.
    rgb_file_here = nullptr;
    std::filesystem::remove_all(dir);
}

}  // namespace
