// Windows: geometry, saving and restoring the screen, world coordinates, the mouse
// primitives and the hit test.
#include "gui/button.h"
#include "gui/editfield.h"
#include "gui/scrollbar.h"
#include "gui/text.h"
#include "gui_fixture.h"

using namespace guitest;

// Covers the window layer: the point-in-rectangle rule, opening and closing windows, the mouse
// primitives and whereMouse's hit bits. OpenWindow saves the screen under the frame, draws over it
// and switches world coordinates off; CloseWindow undoes these steps, so the tests compare whole
// screens and the world flag before and after. Presses come either from the script or from the
// global fakeMouseDown, and MouseDown gives the simulated one precedence. The hit tests build one
// window of overlapping and separate controls and rely on border pixels being outside.
TEST(GuiPointInRect, BorderPixelsAreOutside)
{
    RECT r = {10, 100, 34, 128, 0};
    const struct {
        int x, y;
        bool inside;
        const char *why;
    } cases[] = {
        {10, 100, false, "top-left corner"},  {11, 101, true, "first inner pixel"},
        {34, 110, false, "right edge"},       {33, 127, true, "last inner pixel"},
        {20, 128, false, "bottom edge"},      {20, 100, false, "top edge"},
        {9, 110, false, "left of the frame"}, {20, 129, false, "below the frame"},
    };
    for (const auto &c : cases) {
        POINT p = pt(c.x, c.y);
        EXPECT_EQ(PointInRect(&p, &r) != 0, c.inside) << c.why;
    }
}

TEST_F(GuiKit, InitWindowManagerCoversTheScreen)
{
    InitWindowManager();
    EXPECT_EQ(screenwindow.head.type, OBJ_WINDOW);
    EXPECT_EQ(screenwindow.head.next, nullptr);
    // The far corner is one less than the last pixel (639, 479), as for the menu bar's right end.
    EXPECT_EQ(rectText(screenwindow.frame), "(0, 0, 638, 478)");
    EXPECT_EQ(screenwindow.frame.color, LIGHT);
    // The screen window has no saved image although NO_BACKGROUND is 0, so the flag alone does not
    // tell that an image exists.
    EXPECT_EQ(screenwindow.back.vptr, nullptr);
    EXPECT_EQ(screenwindow.NO_BACKGROUND, 0);
}

TEST_F(GuiKit, OpenWindowDrawsFrameAndShadowAndCloseRestoresExactly)
{
    pattern();
    const auto before = screen();
    WINDOW w;
    open(&w, 100, 100, 200, 150);
    // The frame reaches 1 pixel beyond the client area at the left and top and 5 at the right and
    // bottom, which leaves room for the outline and the shadow: 200 + 5 = 205.
    EXPECT_EQ(rectText(w.frame), "(99, 99, 205, 155)");
    EXPECT_EQ(w.NO_BACKGROUND, 0);
    EXPECT_NE(w.back.vptr, nullptr);
    const struct {
        int x, y, colour;
        const char *why;
    } cases[] = {
        {99, 99, DARK, "outline top-left"},
        {201, 151, DARK, "outline bottom-right"},
        {150, 120, LIGHT, "client area"},
        {100, 100, LIGHT, "first client pixel"},
        {203, 104, DARK, "right shadow starts 4 below the top, 3 wide"},
        {203, 153, DARK, "right shadow ends at bottom + 3"},
        {104, 153, DARK, "bottom shadow starts 4 right of the left edge"},
        {200, 151, DARK, "bottom shadow"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(px(c.x, c.y), c.colour) << c.why;
    const struct {
        int x, y;
        const char *why;
    } untouched[] = {
        {203, 103, "above the right shadow"}, {103, 153, "left of the bottom shadow"},
        {204, 120, "right of the shadow"},    {150, 154, "below the shadow"},
        {98, 120, "left of the outline"},
    };
    // Column 204 and row 154 lie inside the frame rectangle but past the shadow, so they still
    // show the pattern while the window is open.
    for (const auto &c : untouched)
        EXPECT_EQ(px(c.x, c.y), at(before, c.x, c.y)) << c.why;
    CloseWindow(&w);
    EXPECT_EQ(w.back.vptr, nullptr);
    EXPECT_TRUE(screen() == before);
}

TEST_F(GuiKit, OverlappingWindowsClosedInReverseOrderRestoreTheScreen)
{
    pattern();
    const auto before = screen();
    WINDOW a, b;
    open(&a, 100, 100, 300, 200);
    open(&b, 150, 150, 400, 300);
    // b's saved image contains part of a, because the two overlap. Closing a first would let b put
    // that part of a back on the screen afterwards.
    CloseWindow(&b);
    CloseWindow(&a);
    EXPECT_TRUE(screen() == before);
}

TEST_F(GuiKit, WindowSwitchesWorldOffAndBackOn)
{
    for (int world : {1, 0}) {
        GRSETVIEWWORLD(-100, -100, 100, 100);
        GRSETWORLD(world);
        WINDOW w;
        open(&w, 100, 100, 200, 150);
        EXPECT_EQ(GRGETWORLD(), 0) << "world was " << world;
        // The earlier setting is kept in this global. The second pass, with world off, shows that
        // it is stored afresh and that closing does not switch world on regardless.
        EXPECT_EQ(TURN_WORLD_ON, world);
        CloseWindow(&w);
        EXPECT_EQ(GRGETWORLD(), world);
        GRSETWORLD(0);
    }
}

TEST_F(GuiKit, WindowWithoutMemoryDrawsNothing)
{
    pattern();
    const auto before = screen();
    memory_to_use[0] = gxEMM;  // expanded memory is absent
    WINDOW w;
    RECT r;
    SetRect(&r, 100, 100, 200, 150, LIGHT);
    // Called directly because open() asserts success. The request for a background image fails
    // with this memory kind, and the window must then be refused before anything is drawn.
    EXPECT_EQ(OpenWindow(&w, &r, 1), 0);
    EXPECT_EQ(w.back.vptr, nullptr);
    EXPECT_TRUE(screen() == before);
}

TEST_F(GuiKit, WindowTriesEveryMemoryKind)
{
    memory_to_use[0] = gxEMM;
    memory_to_use[1] = gxCMM;
    // This is the last index to try, not the number of kinds: with 1, both entry 0, which fails,
    // and entry 1 are used.
    max_memory_options = 1;
    WINDOW w;
    open(&w, 100, 100, 200, 150);
    EXPECT_NE(w.back.vptr, nullptr);
    CloseWindow(&w);
}

TEST_F(GuiKit, WindowWithoutBackgroundLeavesItsDrawing)
{
    WINDOW w;
    RECT r;
    SetRect(&r, 100, 100, 200, 150, LIGHT);
    ASSERT_EQ(OpenWindow(&w, &r, 0), 1);
    EXPECT_EQ(w.NO_BACKGROUND, 1);
    EXPECT_EQ(w.back.vptr, nullptr);
    // With no saved image there is nothing to put back, so the window's pixels stay on the screen.
    CloseWindow(&w);
    EXPECT_EQ(px(150, 120), LIGHT);
}

TEST_F(GuiKit, SimulatedPressIsReturnedByExactlyOneMouseDown)
{
    // Differs from the simulated point, so the stored position shows which source was read.
    GRSETMOUSEPOS(300, 200);
    fakeMouseDown = pt(30, 40);
    POINT p = {};
    EXPECT_EQ(MouseDown(&p), 1);
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40);
    EXPECT_EQ(fakeMouseDown.x, -1);
    EXPECT_EQ(fakeMouseDown.y, -1);
    // Taking the press resets fakeMouseDown to (-1, -1). From then on the return value alone tells
    // a press from a mere position, since p is filled either way.
    EXPECT_EQ(MouseDown(&p), 0) << "the next call reads the real mouse";
    EXPECT_EQ(p.x, 300) << "the position is stored even without a button";
    EXPECT_EQ(p.y, 200);
}

TEST_F(GuiKit, WithoutMouseOnlySimulatedPressesCount)
{
    script("press 100 120\n");
    USING_MOUSE = 0;
    POINT p = {};
    EXPECT_EQ(MouseDown(&p), 0);
    // A simulated press needs no mouse, which is how keyboard control still reaches the controls.
    fakeMouseDown = pt(5, 6);
    EXPECT_EQ(MouseDown(&p), 1);
    EXPECT_EQ(p.x, 5);
}

TEST_F(GuiKit, MouseDownReportsTheLeftButton)
{
    script("press 100 120\n");
    POINT p = {};
    EXPECT_EQ(MouseDown(&p), 1);
    EXPECT_EQ(p.x, 100);
    EXPECT_EQ(p.y, 120);
    EXPECT_EQ(MouseButton() & 1, 1);
}

TEST_F(GuiKit, MoveMouseAddsTheViewportTopWhileWorldIsOn)
{
    viewport_top = 30;
    GRSETVIEWPORT(0, 30, 639, 479);
    GRSETVIEWWORLD(-100, -100, 100, 100);
    for (int world : {0, 1}) {
        GRSETWORLD(world);
        // Built anew in each pass, because MoveMouse writes the shifted y back: 20 + 30 = 50 while
        // world is on.
        POINT p = pt(10, 20);
        MoveMouse(&p);
        POINT q = {};
        MouseLoc(&q);
        EXPECT_EQ(q.x, 10);
        EXPECT_EQ(q.y, world ? 50 : 20) << "world " << world;
        EXPECT_EQ(p.y, q.y) << "the caller's point is changed";
    }
    GRSETWORLD(0);
}

// One window with a control of each kind. The button and the text field overlap on purpose, at x
// 127 ... 156, so that a single point can hit both.
class GuiHitTest : public GuiKit {
  protected:
    void SetUp() override
    {
        GuiKit::SetUp();
        // Sets menubarRect, which the hit test checks before it looks at the window.
        InitMenuManager();
        // The window covers the menu bar.
        open(&w, 0, 0, 638, 470);
        addButton(&w, &b, "BUTTON", 1, 'B', 100, 100);      // (100, 100, 156, 128)
        addTextField(&w, &tf, 130, 110, 10, "text", 1);     // (127, 107, 212, 126)
        addVertScroll(&w, &vs, 600, 20, 200, 0, 10, 0, 1);  // (600, 20, 615, 220)
        addHorScroll(&w, &hs, 100, 300, 200, 0, 10, 0, 1);  // (100, 300, 300, 315)
        addEditField(&w, &ef, 300, 100, 8, buf, nullptr, 1, 'E');
        // Moves the thumb's start from 35 to 36. The tests at 36 depend on this: with the start
        // still at 35, that point would be inside the thumb instead of on its edge.
        adjustThumb(&vs, 0);
        adjustThumb(&hs, 0);
    }
    void TearDown() override
    {
        CloseWindow(&w);
        GuiKit::TearDown();
    }
    uint16_t hit(int x, int y)
    {
        POINT p = pt(x, y);
        return whereMouse(&p, &w);
    }
    WINDOW w;
    BUTTON b;
    TEXTFIELD tf;
    SCROLLBAR vs, hs;
    EDITFIELD ef;
    char buf[8] = "abc";
};

TEST_F(GuiHitTest, Bits)
{
    const struct {
        int x, y;
        unsigned bits;
        const char *why;
    } cases[] = {
        {5, 5, HIT_MENUBAR, "the menu bar wins over the window"},
        {110, 105, HIT_BUTTON, "button alone"},
        {140, 115, HIT_BUTTON | HIT_TEXTFIELD, "overlapping controls give both bits"},
        {100, 110, 0, "the button's border pixel"},
        {180, 115, HIT_TEXTFIELD, "text field alone"},
        {50, 400, 0, "no control"},
        {605, 25, HIT_VSCROLL | HIT_START_ARROW, "up arrow"},
        {605, 210, HIT_VSCROLL | HIT_END_ARROW, "down arrow"},
        {605, 44, HIT_VSCROLL | HIT_THUMB, "thumb (36 ... 52)"},
        {605, 36, HIT_VSCROLL | HIT_PAGE_BEFORE, "the thumb's top edge line pages up"},
        {605, 100, HIT_VSCROLL | HIT_PAGE_AFTER, "trough after the thumb"},
        {600, 100, 0, "the bar's border"},
        {105, 305, HIT_HSCROLL | HIT_START_ARROW, "left arrow"},
        {295, 305, HIT_HSCROLL | HIT_END_ARROW, "right arrow"},
        {124, 305, HIT_HSCROLL | HIT_THUMB, "horizontal thumb (116 ... 132)"},
        {116, 305, HIT_HSCROLL | HIT_PAGE_BEFORE, "the thumb's left edge line pages left"},
        {200, 305, HIT_HSCROLL | HIT_PAGE_AFTER, "trough right of the thumb"},
        {310, 105, HIT_EDITFIELD, "edit field"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hit(c.x, c.y), c.bits) << c.why;
}

TEST_F(GuiHitTest, OutsideTheWindowHitsNothing)
{
    // Closes the large window from SetUp before w is used again, since opening would overwrite the
    // record of its saved image.
    CloseWindow(&w);
    open(&w, 100, 100, 200, 200);
    // The button starts at (250, 250), beyond the new frame's corner at (205, 205), so the point
    // is inside the button but outside the window.
    addButton(&w, &b, "X", 1, 'X', 250, 250);
    EXPECT_EQ(hit(260, 260), 0) << "a control outside its window's frame";
}

TEST_F(GuiHitTest, APressInsideEndsEditing)
{
    ef.select = 0xFF;
    EXPECT_EQ(hit(50, 400), 0);
    // The hit test has a side effect: a point inside the window clears the field's selection even
    // when it meets no control.
    EXPECT_EQ(ef.select, 0);
    ef.select = 0xFF;
    EXPECT_EQ(hit(5, 5), HIT_MENUBAR);
    EXPECT_EQ(ef.select, 0xFF) << "a press on the menu bar returns before the walk";
}
