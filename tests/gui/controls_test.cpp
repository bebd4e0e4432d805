// Buttons, check boxes, static text, text fields and edit fields.
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/editfield.h"
#include "gui/text.h"
#include "gui_fixture.h"

using namespace guitest;

// Every test here starts with an empty window in w. The controls are added to it as locals of the
// test and linked behind w.head in the order of adding, which is the order the find functions and
// the keyboard handler depend on.
class GuiControls : public GuiKit {
  protected:
    void SetUp() override
    {
        GuiKit::SetUp();
        open(&w, 0, 30, 600, 400);
    }
    // Undoes SetUp in reverse: the window is closed while the screen it was drawn on still exists,
    // and only then is the kit taken down.
    void TearDown() override
    {
        CloseWindow(&w);
        GuiKit::TearDown();
    }
    WINDOW w;
};

TEST_F(GuiControls, FramesFixedAtAddTime)
{
    BUTTON b;
    CHECKBOX cb;
    TEXTFIELD tf;
    EDITFIELD ef;
    char buf[6] = "";
    addButton(&w, &b, "OK", 1, 13, 10, 100);
    addCheckbox(&w, &cb, 200, 100, "Box", 0, 1, 'B', DARK);
    addTextField(&w, &tf, 20, 200, 10, "name", 1);
    addEditField(&w, &ef, 20, 250, 6, buf, nullptr, 1, 'F');
    // Rectangles read (left, top, right, bottom) and the font height F is 14. "OK" gives 8 x 3 =
    // 24 pixels across and 28 down, so 10 ... 34 and 100 ... 128. Both kinds of field begin 3
    // pixels left of and above the given position and are 8 pixels a character plus 5 wide: 10
    // characters end at 17 + 85 = 102, 6 at 17 + 53 = 70.
    const struct {
        const RECT &r;
        const char *expected;
        const char *why;
    } cases[] = {
        {b.frame, "(10, 100, 34, 128)", "button: 8 x (w + 1) wide, 2F high"},
        {cb.frame, "(199, 99, 210, 116)", "check box: the box alone"},
        {tf.frame, "(17, 197, 102, 216)", "text field"},
        {ef.frame, "(17, 247, 70, 269)", "edit field"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rectText(c.r), c.expected) << c.why;
    EXPECT_EQ(b.frame.color, LIGHT);
    EXPECT_EQ(ef.select, 0);
    EXPECT_EQ(ef.curpos, 0);
    // The chain keeps the order of adding.
    EXPECT_EQ(w.head.next, &b);
    EXPECT_EQ(b.head.next, &cb);
    EXPECT_EQ(cb.head.next, &tf);
    EXPECT_EQ(tf.head.next, &ef);
    EXPECT_EQ(ef.head.next, nullptr);
}

TEST_F(GuiControls, ActiveButtonHasSolidFaceAndThickOutline)
{
    BUTTON b;
    addButton(&w, &b, "OK", 1, 13, 10, 100);
    EXPECT_EQ(px(9, 110), DARK) << "the 3-pixel outline reaches outside the frame";
    EXPECT_EQ(px(11, 110), DARK) << "and inside it";
    EXPECT_EQ(px(12, 102), LIGHT) << "face";
    EXPECT_EQ(px(8, 110), LIGHT) << "window background";
    EXPECT_GT(countColour(DARK, 14, 107, 29, 120), 10) << "label drawn in darkest_color";
}

TEST_F(GuiControls, InactiveButtonIsHatchedAndNeverFound)
{
    BUTTON on, off;
    addButton(&w, &on, "OK", 1, 13, 10, 100);
    addButton(&w, &off, "NO", 0, 27, 100, 100);
    // The face left of the label: hatched in darkest_color over the background.
    const int dark = countColour(DARK, 102, 102, 103, 126);
    EXPECT_GT(dark, 0);
    EXPECT_LT(dark, 2 * 25);
    POINT in_off = pt(110, 110);
    POINT in_on = pt(20, 110);
    EXPECT_EQ(findButton(&w, &in_off), nullptr);
    EXPECT_EQ(findButton(&w, &in_on), &on);
    // x = 10 is the left edge of the frame itself, and it does not count as a hit. A press made up
    // for a button therefore has to lie at least one pixel inside.
    POINT border = pt(10, 110);
    EXPECT_EQ(findButton(&w, &border), nullptr);
}

TEST_F(GuiControls, InactiveLabelIsDrawnInTheBackgroundColour)
{
    // A darkest face, so that the label is the only light drawing on it.
    BUTTON b;
    addButton(&w, &b, "WW", 1, 13, 10, 100);
    // frame.color is the colour of the face. drawButton reads it and active afresh, so changing
    // the fields shows nothing until the button is drawn again.
    b.frame.color = DARK;
    drawButton(&b);
    EXPECT_EQ(countColour(LIGHT, 12, 102, 32, 126), 0) << "active label in darkest_color";
    b.active = 0;
    drawButton(&b);
    EXPECT_GT(countColour(LIGHT, 12, 102, 32, 126), 10) << "inactive label in lightest_color";
}

TEST_F(GuiControls, TrackButton)
{
    const struct {
        const char *script;
        bool pressed;
        const char *why;
    } cases[] = {
        {"press 20 110\nwait 30\nrelease\n", true, "press and release inside"},
        {"press 20 110\nwait 5\ndrag 60 110\nwait 5\ndrag 20 110\nwait 30\nrelease\n", false,
         "slide off, back in, release: the press is not revived"},
        {"press 60 110\nwait 30\nrelease\n", false, "starts outside"},
    };
    for (const auto &c : cases) {
        // Empties the chain, because the button of the previous round has gone out of scope and
        // must not stay linked.
        w.head.next = nullptr;
        BUTTON b;
        addButton(&w, &b, "OK", 1, 13, 10, 100);
        // Taken with the button already drawn but not yet pressed, so the comparison below shows
        // that tracking undid its own inversion.
        const auto before = screen();
        script(c.script);
        POINT p = {};
        // Takes the scripted press first; trackButton then follows the pointer from there to the
        // release. The frame spans 10 ... 34, so x = 20 is inside and x = 60 outside.
        MouseDown(&p);
        EXPECT_EQ(trackButton(&b) == &b, c.pressed) << c.why;
        EXPECT_TRUE(screen() == before) << c.why << ": the frame is restored";
    }
}

TEST_F(GuiControls, PressedButtonIsInvertedWhileHeld)
{
    BUTTON b;
    addButton(&w, &b, "OK", 1, 13, 10, 100);
    script("press 20 110\nwait 5\nstate held\nwait 30\nrelease\n");
    POINT p = {};
    MouseDown(&p);
    // Cleared after the press is taken, so a picture found below was kept while trackButton was
    // running.
    probe().clear();
    EXPECT_EQ(trackButton(&b), &b);
    ASSERT_FALSE(probe().empty());
    // Inverting is an exclusive-or with LIGHT, which turns the LIGHT face into 0.
    EXPECT_EQ(at(probe(), 12, 102), LIGHT ^ LIGHT) << "the face inverted";
}

TEST_F(GuiControls, CheckBox)
{
    CHECKBOX cb;
    addCheckbox(&w, &cb, 200, 100, "Label", 1, 1, 'L', 4);
    EXPECT_EQ(px(199, 107), DARK) << "box outline";
    EXPECT_GT(countColour(DARK, 200, 100, 209, 115), 10) << "the X across the box";
    EXPECT_GT(countColour(4, 218, 101, 260, 116), 10) << "label in text_color right of the box";
    cb.select = 0;
    drawCheckbox(&cb);
    EXPECT_EQ(countColour(DARK, 200, 100, 209, 115), 0) << "clear: no X";
    // The field is set without drawing, as the hit tests and the tracking below do not look at the
    // X on the screen.
    cb.select = 1;
    // The frame ends at 210 and the label starts right of it, so a press at 230 belongs to no
    // check box.
    POINT on_label = pt(230, 107);
    POINT on_box = pt(205, 107);
    EXPECT_EQ(findCheckbox(&w, &on_label), nullptr);
    EXPECT_EQ(whereMouse(&on_label, &w) & HIT_CHECKBOX, 0);
    EXPECT_EQ(findCheckbox(&w, &on_box), &cb);
    script("press 205 107\nwait 30\nrelease\n");
    // The box clicked is reported by the return value alone; a caller that wants a toggle has to
    // flip select itself.
    EXPECT_EQ(trackCheckbox(&cb), &cb);
    EXPECT_EQ(cb.select, 1) << "tracking never changes select";
}

TEST_F(GuiControls, InactiveCheckBoxIsNotDrawn)
{
    const auto before = screen();
    CHECKBOX cb;
    addCheckbox(&w, &cb, 200, 100, "Label", 0, 0, 'L', DARK);
    EXPECT_TRUE(screen() == before);
}

TEST_F(GuiControls, StaticText)
{
    // The window's own background is LIGHT and would be counted as light text below.
    clear(BACKGROUND);
    TEXT on, off;
    addText(&w, &on, 10, 100, "Shown", 1, 1, 4);
    addText(&w, &off, 10, 150, "Hidden", 0, 1, 4);
    // Characters are 8 pixels wide: five letters cover 10 ... 50, the six of "Hidden" 10 ... 58.
    EXPECT_GT(countColour(4, 10, 100, 50, 113), 10);
    EXPECT_EQ(countColour(4, 10, 150, 58, 163), 0);
    EXPECT_GT(countColour(LIGHT, 10, 150, 58, 163), 10) << "inactive text in lightest_color";
}

TEST_F(GuiControls, TextFieldFoundAndTracked)
{
    TEXTFIELD tf;
    addTextField(&w, &tf, 20, 200, 10, "name", 1);
    EXPECT_EQ(px(17, 197), DARK);
    EXPECT_GT(countColour(DARK, 20, 200, 52, 213), 10);
    POINT in = pt(30, 205);
    EXPECT_EQ(findTextfield(&w, &in), &tf);
    script("press 30 205\nwait 30\nrelease\n");
    EXPECT_EQ(trackTextfield(&tf), &tf);
    tf.active = 0;
    EXPECT_EQ(findTextfield(&w, &in), nullptr);
}

// A hit has a side effect: findEditfield stores the text as it stood before editing in
// original_edit_field. The field works on the caller's buffer, so writing to buf changes what the
// next find copies.
TEST_F(GuiControls, FindingAnEditFieldCopiesItsText)
{
    char buf[13] = "ABCD";
    EDITFIELD ef;
    addEditField(&w, &ef, 20, 250, 13, buf, nullptr, 1, 'F');
    POINT in = pt(30, 255);
    EXPECT_EQ(findEditfield(&w, &in), &ef);
    ASSERT_NE(original_edit_field, nullptr);
    EXPECT_STREQ(original_edit_field, "ABCD");
    std::strcpy(buf, "XY");
    EXPECT_EQ(findEditfield(&w, &in), &ef);
    EXPECT_STREQ(original_edit_field, "XY") << "a fresh copy replaces the old one";
    POINT out = pt(300, 255);
    EXPECT_EQ(findEditfield(&w, &out), nullptr);
}

TEST_F(GuiControls, TrackEditFieldStartsEditingWithTheCursorAtZero)
{
    char buf[13] = "ABCD";
    EDITFIELD ef;
    addEditField(&w, &ef, 20, 250, 13, buf, nullptr, 1, 'F');
    // Starts away from 0 so that the reset by trackEditfield can be seen.
    ef.curpos = 3;
    // trackEditfield goes by where the pointer is now, without any scripted press.
    GRSETMOUSEPOS(300, 255);
    trackEditfield(&ef);
    EXPECT_EQ(ef.select, 0) << "pointer outside";
    GRSETMOUSEPOS(30, 255);
    trackEditfield(&ef);
    EXPECT_EQ(ef.select, 0xFF);
    EXPECT_EQ(ef.curpos, 0);
}

TEST_F(GuiControls, EditFieldCursorAndOutline)
{
    char buf[13] = "ABCD";
    EDITFIELD ef;
    addEditField(&w, &ef, 20, 250, 13, buf, nullptr, 1, 'F');
    ef.select = 0xFF;
    ef.curpos = 2;
    drawEditfield(&ef);
    const int x = ef.frame.left + 8 * 2 + 2;  // 35, just left of the third character
    EXPECT_EQ(px(x, ef.frame.top + 2), DARK);
    EXPECT_EQ(px(x, ef.frame.bottom - 2), DARK);
    EXPECT_EQ(px(x, ef.frame.bottom - 1), LIGHT);
    // select is still 0xFF here, so it is active alone that suppresses the cursor.
    ef.active = 0;
    drawEditfield(&ef);
    EXPECT_EQ(px(ef.frame.left, ef.frame.top + 5), LIGHT) << "inactive: outline in lightest";
    EXPECT_EQ(px(x, ef.frame.top + 2), LIGHT) << "and no cursor";
}
