// Scroll bars: geometry, thumb placement, drawing and tracking.
#include "gui/dialogs.h"
#include "gui/scrollbar.h"
#include "gui_fixture.h"

using namespace guitest;

// Tests scroll bars from their rectangles through thumb placement and drawing to mouse and
// keyboard tracking. A test attaches a bar to the open window, lets adjustThumb turn cur into a
// thumb rectangle, loads a script, takes the press with MouseDown and passes whereMouse's hit bits
// to trackScrollbar, which changes cur. The thumb must be placed before the hit test, because
// whereMouse compares the pointer with that rectangle. The global scroll_amount sets the page
// step, and USING_MOUSE decides whether the scripted button is read.
class GuiBars : public GuiKit {
  protected:
    void SetUp() override
    {
        GuiKit::SetUp();
        open(&w, 0, 0, 638, 470);
    }
    void TearDown() override
    {
        CloseWindow(&w);
        GuiKit::TearDown();
    }
    void vertical(int min, int max, int cur)
    {
        // The tables add the same sb once per case, so the window's chain is emptied first and
        // holds just the new bar.
        w.head.next = nullptr;
        addVertScroll(&w, &sb, 600, 20, 200, min, max, cur, 1);
    }
    void redraw()
    {
        // Erasing comes first because it works on the thumb rectangle as it stands, which
        // adjustThumb then overwrites.
        eraseThumb(&sb);
        adjustThumb(&sb, 0);
        drawThumb(&sb);
    }
    // The press the dialog loop would hand on: whereMouse's bits, then the track.
    void track(int x, int y)
    {
        // The coordinates must repeat those of the script's press: they choose the part of the
        // bar, while the script supplies the movement and the release that follow.
        POINT p = pt(x, y);
        trackScrollbar(&sb, whereMouse(&p, &w));
    }
    WINDOW w;
    SCROLLBAR sb;
};

TEST_F(GuiBars, VerticalGeometry)
{
    vertical(0, 10, 0);
    EXPECT_EQ(sb.head.type, OBJ_VSCROLL);
    EXPECT_EQ(rectText(sb.frame), "(600, 20, 615, 220)");
    EXPECT_EQ(rectText(sb.uparr), "(600, 20, 615, 35)");
    EXPECT_EQ(rectText(sb.dnarr), "(600, 205, 615, 220)");
    EXPECT_EQ(rectText(sb.jump), "(600, 35, 615, 205)");
    // This starting rectangle is 17 pixels long and touches the arrow box at 35. adjustThumb moves
    // the start to 36 and keeps the end at 52 for cur at min.
    EXPECT_EQ(rectText(sb.thumb), "(600, 35, 615, 52)") << "before the first adjustThumb";
    EXPECT_EQ(sb.size - 48, 152) << "thumb travel";
}

TEST_F(GuiBars, HorizontalGeometry)
{
    // The same layout with the axes exchanged: uparr holds the left arrow box and dnarr the right
    // one, and the length of 200 now runs along x.
    addHorScroll(&w, &sb, 100, 300, 200, 0, 10, 0, 1);
    EXPECT_EQ(sb.head.type, OBJ_HSCROLL);
    EXPECT_EQ(rectText(sb.frame), "(100, 300, 300, 315)");
    EXPECT_EQ(rectText(sb.uparr), "(100, 300, 115, 315)");
    EXPECT_EQ(rectText(sb.dnarr), "(285, 300, 300, 315)");
    EXPECT_EQ(rectText(sb.jump), "(115, 300, 285, 315)");
    EXPECT_EQ(rectText(sb.thumb), "(115, 300, 132, 315)");
}

TEST_F(GuiBars, ThumbPlacement)
{
    const struct {
        int min, max, cur, n;
        int cur_after, top;
        const char *why;
    } cases[] = {
        {0, 10, 0, 0, 0, 36, "at min one pixel after the start arrow box"},
        {0, 10, 5, 0, 5, 112, "35 + 76 + 1"},
        {0, 10, 9, 0, 9, 189, "max - 1 already touches the end arrow box"},
        {0, 10, 10, 0, 10, 189, "max"},
        {0, 10, 5, -25, 0, 36, "clamped to min"},
        {0, 10, 5, 25, 10, 189, "clamped to max"},
        {3, 3, 3, 0, 3, 36, "min = max: at the start, no division by zero"},
        {3, 3, 3, 1, 3, 36, "min = max moved"},
        {0, 1, 1, 0, 1, 189, "a range of two positions"},
        {-5, 5, 0, 0, 0, 112, "negative min"},
    };
    for (const auto &c : cases) {
        vertical(c.min, c.max, c.cur);
        // The thumb's top is 35 + 152 * (cur - min) / (max - min) + 1, so 5 in 0 ... 10 gives 35 +
        // 76 + 1 = 112. At max - 1 the same sum would give about 172, but the thumb is set against
        // the end arrow box instead: 189 + 16 = 205.
        adjustThumb(&sb, c.n);
        EXPECT_EQ(sb.cur, c.cur_after) << c.why;
        EXPECT_EQ(sb.thumb.top, c.top) << c.why;
        EXPECT_EQ(sb.thumb.bottom, c.top + 16) << c.why;
        EXPECT_EQ(sb.thumb.left, 600) << c.why;
        EXPECT_EQ(sb.thumb.right, 615) << c.why;
    }
}

TEST_F(GuiBars, HorizontalThumbPlacement)
{
    addHorScroll(&w, &sb, 100, 300, 200, 0, 10, 0, 1);
    const struct {
        int cur, left;
    } cases[] = {{0, 116}, {5, 192}, {9, 269}, {10, 269}};
    for (const auto &c : cases) {
        // Sets cur directly and adjusts by 0, which recomputes the rectangle without moving the
        // value: 5 gives 115 + 76 + 1 = 192, and at 9 and 10 the right side is 269 + 16 = 285, the
        // end arrow box.
        sb.cur = c.cur;
        adjustThumb(&sb, 0);
        EXPECT_EQ(sb.thumb.left, c.left) << "cur " << c.cur;
        EXPECT_EQ(sb.thumb.right, c.left + 16);
        EXPECT_EQ(sb.thumb.top, 300);
        EXPECT_EQ(sb.thumb.bottom, 315);
    }
}

TEST_F(GuiBars, Drawing)
{
    vertical(0, 10, 5);
    redraw();
    EXPECT_EQ(px(607, 100), DARK) << "active trough";
    EXPECT_EQ(px(607, 120), LIGHT) << "thumb face (112 ... 128)";
    EXPECT_EQ(px(600, 112), DARK) << "thumb outline";
    EXPECT_EQ(px(603, 30), LIGHT) << "up arrow box face";
    EXPECT_EQ(px(608, 21), DARK) << "the up arrow's tip line";
    EXPECT_EQ(px(608, 219), DARK) << "the down arrow's tip line";
    eraseThumb(&sb);
    EXPECT_EQ(px(607, 120), DARK) << "erased";
    // Column 600 is shared by the bar's outline and the thumb's left edge, so erasing the thumb
    // must leave it dark.
    EXPECT_EQ(px(600, 120), DARK) << "the bar's outline survives";
    drawThumb(&sb);
    sb.active = 0;
    drawVertScroll(&sb);
    EXPECT_EQ(px(607, 100), LIGHT) << "inactive: an empty trough";
    EXPECT_EQ(px(607, 120), LIGHT) << "and no thumb";
    EXPECT_EQ(px(600, 120), DARK);
}

TEST_F(GuiBars, FindSkipsInactiveBars)
{
    vertical(0, 10, 0);
    POINT p = pt(607, 100);
    EXPECT_EQ(findScrollbar(&w, &p), &sb);
    sb.active = 0;
    EXPECT_EQ(findScrollbar(&w, &p), nullptr);
    // The press is tracked although findScrollbar no longer reports the bar; cur must hold whether
    // the hit test or the tracking turns it away.
    const int before = sb.cur;
    script("press 607 100\nwait 2000\nrelease\n");
    track(607, 100);
    EXPECT_EQ(sb.cur, before) << "an inactive bar ignores presses";
}

TEST_F(GuiBars, Arrows)
{
    const struct {
        const char *script;
        int x, y, cur, expected;
        const char *why;
    } cases[] = {
        {"click 607 212\n", 607, 212, 5, 6, "one click on the end arrow"},
        {"click 607 212\n", 607, 212, 9, 9, "a single click never moves max - 1 to max"},
        {"press 607 212\nwait 3000\nrelease\n", 607, 212, 5, 10, "held from further back: max"},
        {"click 607 27\n", 607, 27, 1, 0, "start arrow"},
        {"click 607 27\n", 607, 27, 0, 0, "at min"},
        {"press 607 27\nwait 3000\nrelease\n", 607, 27, 8, 0, "held back to min"},
    };
    for (const auto &c : cases) {
        vertical(0, 10, c.cur);
        adjustThumb(&sb, 0);
        // Taken before the press, so the arrow box is still in its normal colours and the last
        // check of the loop can tell whether the inversion was undone.
        const auto before = screen();
        script(c.script);
        POINT p = {};
        // Takes the press out of the script first, as a dialog would, so that tracking starts with
        // the button already down or, for a click, about to be released.
        ASSERT_EQ(MouseDown(&p), 1) << c.why;
        track(c.x, c.y);
        EXPECT_EQ(sb.cur, c.expected) << c.why;
        EXPECT_EQ(px(603, c.y), at(before, 603, c.y)) << c.why << ": arrow box inverted back";
    }
}

TEST_F(GuiBars, PagingContinuesWhileHeldUntilTheEnd)
{
    vertical(0, 10, 0);
    adjustThumb(&sb, 0);
    // From 0 the pages lead to 3, 6 and 9, and the next one is clamped to 10. At 3 the thumb's top
    // is already near 81, beyond the pointer at 60, so the direction has to be the one found at
    // the press.
    scroll_amount = 3;
    // The press lies just below the thumb; the thumb passes it after the first page.
    script("press 607 60\nwait 5000\nrelease\n");
    POINT p = {};
    ASSERT_EQ(MouseDown(&p), 1);
    track(607, 60);
    EXPECT_EQ(sb.cur, 10);
    EXPECT_EQ(sb.thumb.top, 189);
}

TEST_F(GuiBars, OnePressPagesOnce)
{
    const struct {
        int cur, y, expected;
        const char *why;
    } cases[] = {
        {5, 200, 9, "after the thumb"},
        {5, 40, 1, "before the thumb"},
        {9, 100, 5, "before the thumb, from max - 1"},
        {2, 40, 0, "before the thumb, clamped to min"},
    };
    scroll_amount = 4;
    for (const auto &c : cases) {
        vertical(0, 10, c.cur);
        adjustThumb(&sb, 0);
        // With the mouse switched off no button counts as held, so tracking must end after a
        // single page of 4 instead of repeating.
        USING_MOUSE = 0;  // a simulated press and no button held
        // Whether the press pages back or forward depends on the placed thumb: at cur 5 it covers
        // 112 ... 128, so y 200 lies after it and y 40 before it.
        track(607, c.y);
        EXPECT_EQ(sb.cur, c.expected) << c.why;
    }
}

TEST_F(GuiBars, PageKeysQueueTroughPresses)
{
    const struct {
        const char *key;
        int cur, expected;
    } cases[] = {
        {"key PgDn\n", 0, 4},
        {"key PgUp\n", 9, 5},
        {"key PgUp\n", 0, 0},
        {"key PgDn\n", 10, 10},
    };
    scroll_amount = 4;
    for (const auto &c : cases) {
        vertical(0, 10, c.cur);
        adjustThumb(&sb, 0);
        script(c.key);
        // A point of (-1, -1) means that no simulated press is waiting.
        fakeMouseDown = {-1, -1};
        Dialog_Keyboard(&w);
        POINT p = {};
        // The key reaches the bar as a simulated press, which MouseDown hands out once. When the
        // bar is already at that end there may be no press to track, and cur must then stay as it
        // is.
        if (MouseDown(&p))
            trackScrollbar(&sb, whereMouse(&p, &w));
        EXPECT_EQ(sb.cur, c.expected) << c.key << " from " << c.cur;
    }
}

TEST_F(GuiBars, DraggingTheThumb)
{
    const struct {
        int max, cur;
        const char *script;
        int expected;
        const char *why;
    } cases[] = {
        {10, 0, "press 607 44\nwait 5\ndrag 607 197\nwait 5\ndrag 607 204\nwait 5\nrelease\n", 10,
         "against the far end: max; the move beyond it is dropped whole"},
        {10, 0, "press 607 44\nwait 5\nrelease\n", 0, "released where it started at min"},
        {1000, 0, "press 607 44\nwait 5\nrelease\n", 0, "min also for a long range"},
        {10, 0, "press 607 44\nwait 5\ndrag 607 37\nwait 5\nrelease\n", 0,
         "a move above the trough's start is dropped"},
        {10, 0, "press 607 44\nwait 5\ndrag 607 120\nwait 5\nrelease\n", 5, "to the middle"},
        {10, 0, "press 607 44\nwait 5\ndrag 590 120\nwait 5\ndrag 607 120\nwait 5\nrelease\n", 5,
         "the distance travelled outside the trough counts when it returns"},
    };
    for (const auto &c : cases) {
        vertical(0, c.max, c.cur);
        adjustThumb(&sb, 0);
        script(c.script);
        POINT p = {};
        ASSERT_EQ(MouseDown(&p), 1) << c.why;
        // Dragging is measured from the press at y 44. Moving to 120 is 76 pixels, half of the 152
        // of travel, so cur becomes 5; moving to 197 is 153 pixels and brings the thumb from 36 to
        // 189, which counts as max. In a range of 1000 one pixel is worth more than 6 positions,
        // so the thumb's one-pixel offset at min must not be read as movement.
        track(607, 44);
        EXPECT_EQ(sb.cur, c.expected) << c.why;
        EXPECT_GE(sb.cur, 0);
        EXPECT_LE(sb.cur, c.max);
    }
}

TEST_F(GuiBars, HorizontalTracking)
{
    // Bar (100, 300)-(300, 315); thumb at min (116 ... 132); trough 115 ... 285.
    const struct {
        int cur;
        const char *script;
        int x, expected;
        const char *why;
    } cases[] = {
        {0, "press 124 305\nwait 5\ndrag 277 305\nwait 5\nrelease\n", 124, 10,
         "thumb dragged to the far end"},
        {0, "press 124 305\nwait 5\ndrag 200 305\nwait 5\nrelease\n", 124, 5, "to the middle"},
        {5, "press 105 305\nwait 3000\nrelease\n", 105, 0, "left arrow held"},
        {5, "click 295 305\n", 295, 6, "right arrow clicked"},
        {0, "press 250 305\nwait 5000\nrelease\n", 250, 10, "paging right while held"},
    };
    scroll_amount = 3;
    for (const auto &c : cases) {
        w.head.next = nullptr;
        addHorScroll(&w, &sb, 100, 300, 200, 0, 10, c.cur, 1);
        adjustThumb(&sb, 0);
        script(c.script);
        POINT p = {};
        ASSERT_EQ(MouseDown(&p), 1) << c.why;
        // All the presses share y 305, inside the bar's 300 ... 315, so x alone selects the part.
        // From 124 to 277 is 153 pixels, the full way to max, and from 124 to 200 is 76, the
        // middle.
        track(c.x, 305);
        EXPECT_EQ(sb.cur, c.expected) << c.why;
    }
}
