// Dialogs, the wait box and the dialog keyboard handler.
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/dialogs.h"
#include "gui/editfield.h"
#include "gui/list.h"
#include "gui/text.h"
#include "gui_fixture.h"

using namespace guitest;

// The right edge of a dialog's outline, from the screen kept by `state`: the first
// column right of the left edge where the row holds darkest_color on the outline.
static int outlineRight(const std::vector<uint8_t> &s, int y)
{
    // Walks in from the last column. A dark pixel counts only if the one to its left is light,
    // which is where the window's face meets the outline; the inner columns of the shadow fail
    // that test.
    for (int x = 639; x > 50; --x)
        if (at(s, x, y) == DARK && at(s, x - 1, y) == LIGHT)
            return x;
    return -1;
}

// The client width is 8 pixels a character plus 40: 20 characters give 200, from 50 to 250.
// message() returns only when the box is closed, so the open box can be examined only through the
// picture the script keeps.
TEST_F(GuiKit, MessageWindowFollowsTheText)
{
    pattern();
    const auto before = screen();
    script("state open\nkey Enter\n");
    message("twenty characters!!!");
    ASSERT_FALSE(probe().empty());
    // Client area 50 ... 250: outline at 251, shadow 251 ... 253 from 64 down.
    EXPECT_EQ(at(probe(), 251, 62), DARK);
    EXPECT_EQ(at(probe(), 250, 62), LIGHT);
    EXPECT_NE(at(probe(), 252, 62), DARK) << "no shadow above top + 4";
    // OK at right - 40 = 210, top bottom - 2F = 102.
    EXPECT_EQ(at(probe(), 211, 110), DARK) << "OK's left outline";
    EXPECT_EQ(at(probe(), 213, 104), LIGHT) << "OK's face";
    EXPECT_TRUE(screen() == before) << "closed";
}

TEST_F(GuiKit, MessageEndsOnAClickOnOK)
{
    // A press that misses OK leaves the box up (a box still open when the script is used
    // up fails the test); the click on OK closes it and restores the screen.
    const char *scripts[] = {"click 220 110\n", "click 300 80\nstate open\nclick 220 110\n"};
    for (const char *text : scripts) {
        pattern();
        const auto before = screen();
        // Drops the picture of an earlier round or step, so that the check below cannot pass on an
        // old one.
        probe().clear();
        script(text);
        message("twenty characters!!!");
        EXPECT_TRUE(screen() == before) << text << ": closed";
        if (std::string(text).find("state") != std::string::npos) {
            ASSERT_FALSE(probe().empty()) << text;
            EXPECT_FALSE(probe() == before) << text << ": still open after the miss";
        }
    }
}

// The width is 8 pixels a character of the longer line plus 120: "Second line" gives 88 + 120 =
// 208, hence the right edge at 258. In the last case x is no button's key, (300, 80) lies right of
// the window and (100, 80) above the buttons, so the dialog goes on until Enter.
TEST_F(GuiKit, YesNoAnswers)
{
    // Window (50, 60)-(258, 158); buttons at top 158 - 28 = 130: Yes (98 ... 130),
    // No (146 ... 170).
    const struct {
        const char *script;
        uint8_t answer;
    } cases[] = {
        {"key Enter\n", 1},
        {"key Esc\n", 0},
        {"click 110 140\n", 1},
        {"click 155 140\n", 0},
        {"key x\nclick 300 80\nclick 100 80\nkey Enter\n", 1},  // other presses go on
    };
    for (const auto &c : cases) {
        script(c.script);
        EXPECT_EQ(yesno("First", "Second line"), c.answer) << c.script;
    }
}

// The answer comes from the button hit by the press at (110, 140), inside Yes. What trackButton
// returns after the pointer has left does not cancel it, unlike in a caller that tests that
// result.
TEST_F(GuiKit, DialogActsOnTheButtonFoundEvenAfterSlidingOff)
{
    script("press 110 140\nwait 5\ndrag 300 300\nwait 5\nrelease\n");
    EXPECT_EQ(yesno("First", "Second line"), 1);
}

// 22 characters give 22 x 8 + 120 = 296, and the outline lies one pixel beyond. Choosing the line
// by alphabetical order would take "zebra" and give only 160.
TEST_F(GuiKit, YesNoWindowSizedByTheLongerLine)
{
    script("state open\nkey Enter\n");
    // The first line sorts after the second but is the shorter one.
    EXPECT_EQ(yesno("zebra", "a line of twenty-two c"), 1);
    ASSERT_FALSE(probe().empty());
    EXPECT_EQ(outlineRight(probe(), 70), 50 + 296 + 1);
}

// The answers are not in button order of value: yes is 1, no is 2 and cancel is 0, so a plain
// truth test takes no for agreement. The keys work in either case.
TEST_F(GuiKit, YesNoMaybeAnswers)
{
    const struct {
        const char *key;
        uint8_t answer;
    } cases[] = {{"key y\n", 1}, {"key N\n", 2}, {"key c\n", 0}};
    for (const auto &c : cases) {
        script(c.key);
        // With a line of 18 characters or more Cancel's press point lies inside the
        // window; a press outside the window's frame hits nothing.
        EXPECT_EQ(yesnomaybe("Save the chart first?", ""), c.answer) << c.key;
    }
}

// The button row does not follow the text. Six characters make a window of 6 x 8 + 120 = 168
// pixels, ending at 218, while the row still reaches 401. The key y serves only to end the dialog.
TEST_F(GuiKit, YesNoMaybeButtonRowEndsAt351)
{
    script("state open\nkey y\n");
    yesnomaybe("Short?", "");
    ASSERT_FALSE(probe().empty());
    // Buttons at top 60 + 98 - 28 = 130: the third ends at 50 + 351 = 401, outside
    // the 8 x 21 = 168-pixel window.
    EXPECT_EQ(at(probe(), 401, 140), DARK) << "the third button's right outline";
    EXPECT_EQ(at(probe(), 55, 140), DARK) << "the first button's left outline";
}

TEST_F(GuiKit, WaitBoxWidthAndBar)
{
    pattern();
    const auto before = screen();
    WINDOW *w = openWait("ten chars!", 1);
    ASSERT_NE(w, nullptr);
    // Ten characters would need 8 x 10 + 16 = 96 pixels, so the minimum of 176 applies; the frame
    // adds 6.
    EXPECT_EQ(w->frame.right - w->frame.left, 176 + 6) << "at least 176 wide";
    EXPECT_EQ(gx_mouse_visible(), 0) << "the pointer is hidden";
    const int bar_left = w->frame.left + 8, bar_top = w->frame.top + 36;
    EXPECT_EQ(px(bar_left, bar_top + 5), DARK) << "the bar's box";
    EXPECT_EQ(px(bar_left + 160, bar_top + 5), DARK);
    // Blocks fill from the box's left edge, 8 pixels a step.
    auto blocks = [&] {
        // Finds the last dark column of one row inside the box and turns it into whole blocks.
        // Sixteen blocks fill up to bar_left + 127, and 128 / 8 = 16. The right outline is left
        // out of the scan, and the left one alone gives 0.
        int last = -1;
        for (int x = bar_left + 1; x < bar_left + 160; ++x)
            if (px(x, bar_top + 7) == DARK)
                last = x;
        return last < 0 ? 0 : (last - bar_left + 1) / 8;
    };
    // The bar has 160 / 8 = 20 blocks, so 320 of 400 gives 20 x 320 / 400 = 16. The same ratio
    // with 12800 of 16000 has a product of 256000, which would overflow 16 bits. The cases never
    // go down, so a shrinking bar is not covered.
    const struct {
        int n, max, expected;
    } cases[] = {{5, 10, 10}, {320, 400, 16}, {320 * 40, 400 * 40, 16}, {10, 10, 20}};
    for (const auto &c : cases) {
        updateWait(w, c.n, c.max);
        EXPECT_EQ(blocks(), c.expected) << c.n << " of " << c.max;
    }
    updateWait(w, 1, 0);  // no range: nothing to show
    // openWait returns null when it gets no memory, and callers may pass that result on unchecked.
    updateWait(nullptr, 5, 10);
    closeWait(w);
    EXPECT_EQ(gx_mouse_visible(), 1);
    EXPECT_TRUE(screen() == before);
}

// Here the title decides: 8 x 30 + 16 = 256 is more than the minimum of 176.
TEST_F(GuiKit, WaitBoxGrowsWithALongTitle)
{
    WINDOW *w = openWait("a title of thirty characters..", 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->frame.right - w->frame.left, 8 * 30 + 16 + 6);
    closeWait(w);
}

TEST_F(GuiKit, WaitBoxWithoutMemory)
{
    memory_to_use[0] = gxEMM;
    EXPECT_EQ(openWait("title", 1), nullptr);
    closeWait(nullptr);
    // A failed openWait must not leave the pointer hidden, since there is no window whose closing
    // would show it again.
    EXPECT_EQ(gx_mouse_visible(), 1);
}

TEST_F(GuiKit, GUI_GetKeyReadsExtendedKeys)
{
    // Keys without a character come back as 0x100 plus their scan code: Down is 0x50 and gives
    // 0x150, F1 is 0x3B and gives 315.
    const struct {
        const char *name;
        int code;
    } cases[] = {{"a", 'a'},      {"Enter", 13},   {"Down", 0x150}, {"Del", 0x153},
                 {"Home", 0x147}, {"PgUp", 0x149}, {"F1", 315},     {"Alt-F", 289}};
    for (const auto &c : cases) {
        script(std::string("key ") + c.name + "\n");
        EXPECT_EQ(GUI_GetKey(), c.code) << c.name;
    }
}

// Adds to the kit a window and one edit field over buf, which field() sets up and keys() types
// into. Tests choose when to call field(), because its place in the chain among the other controls
// changes what a key does.
class GuiKeyboard : public GuiKit {
  protected:
    void SetUp() override
    {
        GuiKit::SetUp();
        open(&w, 0, 30, 600, 450);
    }
    void TearDown() override
    {
        CloseWindow(&w);
        GuiKit::TearDown();
    }
    // Hands each key of the script to Dialog_Keyboard, one call per key.
    void keys(const std::string &lines, int count)
    {
        // count must equal the keys the lines produce, and "type xy" is two of them; with a
        // smaller count the rest stay unread.
        script(lines);
        for (int i = 0; i < count; ++i)
            Dialog_Keyboard(&w);
    }
    // Puts the field straight into the editing state with the cursor at curpos, which a click
    // could not do because tracking resets the cursor to 0. length includes the closing zero, and
    // proc filters the typed codes.
    void field(int length, const char *text, int curpos, int (*proc)(int) = nullptr)
    {
        std::strcpy(buf, text);
        addEditField(&w, &ef, 20, 250, length, buf, proc, 1, 'F');
        ef.select = 0xFF;
        ef.curpos = curpos;
    }
    WINDOW w;
    EDITFIELD ef;
    char buf[32] = "";
};

TEST_F(GuiKeyboard, EditingKeys)
{
    // Backspace at 2 removes the B before the cursor and steps back to 1; Del at 2 removes the C
    // after it and stays. At either end of the text they and the arrows change nothing.
    const struct {
        const char *keys;
        int count;
        const char *text;
        int cur;
        const char *after;
        int cur_after;
    } cases[] = {
        {"key Backspace\n", 1, "ABCD", 2, "ACD", 1},
        {"key Del\n", 1, "ABCD", 2, "ABD", 2},
        {"key Del\n", 1, "ABCD", 4, "ABCD", 4},
        {"key Backspace\n", 1, "ABCD", 0, "ABCD", 0},
        {"key Home\n", 1, "ABCD", 2, "ABCD", 0},
        {"key End\n", 1, "ABCD", 2, "ABCD", 4},
        {"key Left\nkey Left\nkey Left\n", 3, "ABCD", 2, "ABCD", 0},
        {"key Right\nkey Right\nkey Right\n", 3, "ABCD", 2, "ABCD", 4},
        {"type xy\n", 2, "ABCD", 2, "ABxyCD", 4},
        {"key Del\n", 1, "ABCD", 9, "ABCD", 4},  // the cursor is first limited to the text
    };
    for (const auto &c : cases) {
        // Each round adds the same ef again, and it must not be in the chain twice.
        w.head.next = nullptr;
        field(13, c.text, c.cur);
        keys(c.keys, c.count);
        EXPECT_STREQ(buf, c.after) << c.keys << " on " << c.text;
        EXPECT_EQ(ef.curpos, c.cur_after) << c.keys << " on " << c.text;
        EXPECT_NE(ef.select, 0);
    }
}

// Six X are typed each time and the surplus is dropped. Length 13 holds 12 characters, so a text
// of 11 takes one X and a text of 12 none.
TEST_F(GuiKeyboard, FieldLengthLimitsTheText)
{
    const struct {
        int length;
        const char *text;
        const char *after;
    } cases[] = {
        {13, "ABCDEFGHIJKL", "ABCDEFGHIJKL"},  // 12 characters: no 13th
        {13, "ABCDEFGHIJK", "ABCDEFGHIJKX"},
        {6, "", "XXXXX"},  // at most length - 1
    };
    for (const auto &c : cases) {
        w.head.next = nullptr;
        field(c.length, c.text, int(std::strlen(c.text)));
        keys("type XXXXXX\n", 6);
        EXPECT_STREQ(buf, c.after) << c.length;
    }
}

TEST_F(GuiKeyboard, LowerCaseShortcutStartsEditing)
{
    field(13, "ABCD", 0);
    ef.select = 0;
    keys("key f\n", 1);
    EXPECT_NE(ef.select, 0);
    EXPECT_STREQ(buf, "ABCD") << "the shortcut itself is not typed";
    // The cursor is at 0, so the letter goes in front. It stays lower case because no button comes
    // before the field in the chain.
    keys("key f\n", 1);
    EXPECT_STREQ(buf, "fABCD") << "while editing the key is a character";
}

// Enter is not used up by the field: it ends the editing and then goes on along the chain, where
// it matches the button's code 13.
TEST_F(GuiKeyboard, EnterEndsEditingAndReachesALaterButton)
{
    field(13, "ABCD", 4);
    BUTTON ok;
    addButton(&w, &ok, "OK", 1, 13, 300, 300);
    keys("key Enter\n", 1);
    EXPECT_EQ(ef.select, 0);
    EXPECT_EQ(fakeMouseDown.x, 301);
    EXPECT_EQ(fakeMouseDown.y, 301);
}

// The handler walks the chain with one key code. Comparing it with a button's shortcut turns it
// into upper case, and a field further on receives it like that, so the order of adding decides
// what is typed.
TEST_F(GuiKeyboard, ButtonBeforeTheFieldUpperCasesTypedKeys)
{
    BUTTON cancel;
    addButton(&w, &cancel, "CANCEL", 1, 27, 300, 300);
    field(13, "", 0);
    keys("type ab\n", 2);
    EXPECT_STREQ(buf, "AB");
}

// A field's filter returns the code to insert, or 0 to refuse it.
static int digitsOnly(int k)
{
    return (k >= '0' && k <= '9') ? k : 0;
}

TEST_F(GuiKeyboard, RefusedCodeGoesOnToLaterObjects)
{
    field(13, "12", 2, digitsOnly);
    BUTTON b;
    addButton(&w, &b, "Quit (Q)", 1, 'Q', 300, 300);
    // 3 passes the filter and is inserted at the end. For q the filter returns 0, so the text
    // stays as it is and the code moves on to match Q.
    keys("type 3q\n", 2);
    EXPECT_STREQ(buf, "123");
    EXPECT_EQ(fakeMouseDown.x, 301) << "q refused by the filter reaches the button";
}

// The press is queued one pixel inside the frame's corner, since the edge itself is no hit.
// MouseDown then delivers it like a real one, and trackButton accepts it although no mouse button
// is held.
TEST_F(GuiKeyboard, ButtonShortcutQueuesAPressAndMovesThePointer)
{
    BUTTON yes;
    addButton(&w, &yes, "Yes Save (Y)", 1, 'Y', 100, 300);
    keys("key y\n", 1);
    EXPECT_EQ(fakeMouseDown.x, 101);
    EXPECT_EQ(fakeMouseDown.y, 301);
    POINT p = {};
    MouseLoc(&p);
    EXPECT_EQ(p.x, 101);
    EXPECT_EQ(p.y, 301);
    ASSERT_EQ(MouseDown(&p), 1);
    EXPECT_EQ(findButton(&w, &p), &yes);
    EXPECT_EQ(trackButton(&yes), &yes) << "a shortcut acts exactly like a click";
}

TEST_F(GuiKeyboard, CheckBoxShortcut)
{
    CHECKBOX cb;
    addCheckbox(&w, &cb, 200, 100, "Grid", 0, 1, 'G', DARK);
    keys("key g\n", 1);
    // The frame starts at (199, 99), so one pixel inside it is the position given to addCheckbox.
    EXPECT_EQ(fakeMouseDown.x, 200);
    EXPECT_EQ(fakeMouseDown.y, 100);
}

TEST_F(GuiKeyboard, ListKeyboardMode)
{
    // Five names in slots of 15 bytes, one more than the list can show at once.
    char table[5 * 15] = {};
    for (int i = 0; i < 5; ++i)
        std::snprintf(table + i * 15, 15, "FILE%d", i);
    LIST l;
    addList(&w, &l, 50, 60, 14, 4, 0, 5, 0, 'S', table);  // frame (48, 58, 180, 138)
    std::strcpy(buf, "NAME");
    addEditField(&w, &ef, 200, 60, 13, buf, nullptr, 1, 'F');

    keys("key s\n", 1);
    EXPECT_EQ(l.active, 0xFF);
    EXPECT_EQ(l.this_entry, 0);
    // 66 is half of the frame's width of 132, so the press falls in the middle of the list.
    EXPECT_EQ(fakeMouseDown.x, 48 + 66);
    EXPECT_EQ(fakeMouseDown.y, 60);
    EXPECT_STREQ(buf, " ") << "the first edit field gets one space";

    fakeMouseDown = {-1, -1};
    const struct {
        const char *key;
        int entry, y;
    } moves[] = {
        {"key Down\n", 1, 58 + 19 + 9}, {"key Down\n", 2, 58 + 38 + 9},
        {"key Down\n", 3, 58 + 57 + 9}, {"key Down\n", 3, -1},  // depth 4: no line 4
        {"key Up\n", 2, 58 + 38 + 9},
    };
    for (const auto &m : moves) {
        // -1 means that no press is queued. Without this reset the position left by the previous
        // key would hide a Down that queues nothing.
        fakeMouseDown = {-1, -1};
        keys(m.key, 1);
        EXPECT_EQ(l.this_entry, m.entry) << m.key;
        EXPECT_EQ(fakeMouseDown.y, m.y) << m.key;
    }

    // The same shortcut switches the mode off again, and -1 then stands for no chosen entry.
    keys("key S\n", 1);
    EXPECT_EQ(l.active, 0);
    EXPECT_EQ(l.this_entry, -1);
}
