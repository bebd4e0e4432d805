// The pass of every modal dialog loop: the keys step, the press, the hit test and the
// button found and tracked.
#include <string>

#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/editfield.h"
#include "gui_fixture.h"
#include "kit/bios.h"

using namespace guitest;

class GuiDialogLoop : public GuiKit {
  protected:
    // Window (50, 60)-(400, 300): OK (Enter) at (60, 250), CANCEL (Esc) at (160, 250),
    // a check box 'B' whose frame lies over CANCEL's, and an edit field 'F'.
    void SetUp() override
    {
        GuiKit::SetUp();
        open(&w, 50, 60, 400, 300);
        addButton(&w, &ok, OK, 1, 13, 60, 250);
        addButton(&w, &cancel, CANCEL, 1, 27, 160, 250);
        addCheckbox(&w, &box, 170, 255, "", 0, 1, 'B', DARK);
        addEditField(&w, &field, 60, 100, 10, text, nullptr, 1, 'F');
    }
    void TearDown() override
    {
        CloseWindow(&w);
        GuiKit::TearDown();
    }
    // Runs passes with Dialog_Keyboard until one reports a press, at most `limit`; the
    // number of passes run, the last one's record in *press.
    int passesToPress(DIALOG_PRESS *press, uint16_t before_buttons = 0, int limit = 500)
    {
        int passes = 0;
        keyboard_calls = 0;
        do {
            ++passes;
            *press = dialogPass(
                &w,
                [this](WINDOW *win) {
                    ++keyboard_calls;
                    Dialog_Keyboard(win);
                },
                before_buttons);
        } while (!press->pressed && passes < limit);
        return passes;
    }
    WINDOW w;
    BUTTON ok, cancel;
    CHECKBOX box;
    EDITFIELD field;
    char text[10] = "abc";
    int keyboard_calls = 0;
};

TEST_F(GuiDialogLoop, OnePassReportsWhatItSaw)
{
    const BUTTON *none = nullptr;
    const struct {
        const char *script;
        uint16_t before_buttons;
        bool pressed;
        uint16_t hit;
        const BUTTON *button;
        const char *why;
    } cases[] = {
        {"", 0, false, 0, none, "nothing happens"},
        {"key Enter\n", 0, true, HIT_BUTTON, &ok, "a key queues a press on its button"},
        {"key Esc\n", HIT_CHECKBOX, true, HIT_BUTTON, &cancel,
         "the press queued at CANCEL's corner, clear of the box"},
        {"click 70 260\n", 0, true, HIT_BUTTON, &ok, "a click on OK"},
        {"press 70 260\nwait 5\ndrag 300 150\nwait 5\nrelease\n", 0, true, HIT_BUTTON, &ok,
         "the button found, though the pointer slid off before the release"},
        {"click 200 150\n", 0, true, 0, none, "a click on the window's empty client area"},
        {"click 500 400\n", 0, true, 0, none, "a click outside the window"},
        {"click 175 262\n", 0, true, HIT_BUTTON | HIT_CHECKBOX, &cancel,
         "buttons first: the box under CANCEL does not hide it"},
        {"click 175 262\n", HIT_CHECKBOX, true, HIT_BUTTON | HIT_CHECKBOX, none,
         "the box first: no button is found or tracked"},
        {"click 70 260\n", HIT_CHECKBOX, true, HIT_BUTTON, &ok,
         "the box first, but the press is not on it"},
        {"click 70 105\n", 0, true, HIT_EDITFIELD, none, "a press on the field is the dialog's"},
    };
    for (const auto &c : cases) {
        script(c.script);
        DIALOG_PRESS press = {};
        const int passes = passesToPress(&press, c.before_buttons, c.pressed ? 500 : 50);
        EXPECT_EQ(press.pressed, c.pressed) << c.why;
        EXPECT_EQ(press.hit, c.hit) << c.why;
        EXPECT_EQ(press.button, c.button) << c.why;
        EXPECT_EQ(keyboard_calls, passes) << c.why << ": the keyboard handler once a pass";
    }
}

// A key and the press it queues are one pass: the loop never sees the press later.
TEST_F(GuiDialogLoop, AKeyIsReportedInThePassThatReadIt)
{
    script("key Enter\n");
    int passes_with_key = 0;
    DIALOG_PRESS press = {};
    for (int pass = 0; pass < 500 && !press.pressed; ++pass)
        press = dialogPass(&w, [&](WINDOW *win) {
            passes_with_key += bios_key_waiting() ? 1 : 0;
            Dialog_Keyboard(win);
        });
    EXPECT_EQ(passes_with_key, 1);
    EXPECT_EQ(press.button, &ok);
    EXPECT_EQ(fakeMouseDown.x, -1) << "the queued press was taken";
}

// A press anywhere in the window ends the editing of the field, before the dialog sees it.
TEST_F(GuiDialogLoop, APressEndsTheEditingOfTheField)
{
    const struct {
        const char *script;
        const char *why;
    } cases[] = {
        {"click 200 150\n", "a press on nothing"},
        {"click 70 260\n", "a press on a button"},
        {"key Enter\n", "the key of a button"},
    };
    for (const auto &c : cases) {
        field.select = 0xFF;
        script(c.script);
        DIALOG_PRESS press = {};
        passesToPress(&press);
        EXPECT_TRUE(press.pressed) << c.why;
        EXPECT_EQ(field.select, 0) << c.why;
    }
}
