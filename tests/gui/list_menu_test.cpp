// GuiLists, the menu bar, DrawString, InvertRect and menu tracking.
#include "gui/list.h"
#include "gui/menubar.h"
#include "gui_fixture.h"

using namespace guitest;

// Draws list controls, the menu bar, strings and inverted rectangles on the test screen and reads
// the pixels back. A list test draws the control with list(), keeps a copy of the screen, loads an
// input script and then lets trackList or trackMenu follow the scripted press, drags and release.
// The line under the pointer is (y - frame.top) / 19, and lineInverted tells a highlighted line by
// comparing one pixel with the earlier copy. That copy has to be taken after the list is drawn and
// before tracking starts.
class GuiLists : public GuiKit {
  protected:
    void SetUp() override
    {
        GuiKit::SetUp();
        open(&w, 0, 30, 600, 450);
        // Entries lie 15 bytes apart, 14 characters and a terminator, which matches the width of
        // 14 that list() passes on, so entry i starts at table + 15 * i.
        for (int i = 0; i < 20; ++i)
            std::snprintf(table + i * 15, 15, "ENTRY%02d", i);
    }
    void TearDown() override
    {
        CloseWindow(&w);
        GuiKit::TearDown();
    }
    // A list of 14-character entries at (50, 60): frame (48, 58, 180, 60 + 19 d + 2).
    void list(int depth, int count, int top, int active = 0)
    {
        // Empties the window's chain so that the same l can be added again within one test, as the
        // loop over the two modes does.
        w.head.next = nullptr;
        addList(&w, &l, 50, 60, 14, depth, active, count, top, 'S', table);
    }
    // Line i's band inside the frame's sides.
    int lineInverted(const std::vector<uint8_t> &before, int i)
    {
        const int y = l.frame.top + i * MENULINEDEEP + 3;
        return px(l.frame.left + 3, y) != at(before, l.frame.left + 3, y);
    }
    WINDOW w;
    LIST l;
    char table[20 * 15] = {};
};

TEST_F(GuiLists, Geometry)
{
    list(5, 20, 0);
    EXPECT_EQ(l.head.type, OBJ_LIST);
    EXPECT_EQ(rectText(l.frame), "(48, 58, 180, 157)");
    EXPECT_EQ(l.this_entry, -1);
    EXPECT_EQ(px(48, 100), DARK) << "outline";
    EXPECT_GT(countColour(DARK, 58, 60, 120, 73), 10) << "first entry one character in";
    // Characters are 8 pixels wide, so text indented by one character starts at 50 + 8 = 58 and
    // the columns before it stay blank.
    EXPECT_EQ(countColour(DARK, 49, 60, 57, 150), 0);
}

TEST_F(GuiLists, ShortTableShowsOnlyItsEntries)
{
    list(5, 3, 0);
    EXPECT_GT(countColour(DARK, 58, 60 + 2 * 19, 120, 73 + 2 * 19), 10) << "line 2: entry 2";
    EXPECT_EQ(countColour(DARK, 50, 60 + 3 * 19, 170, 155), 0) << "lines 3 and 4 empty";
    const auto before = screen();
    char s[15] = "untouched";
    script("press 100 140\nwait 30\nrelease\n");  // line (140 - 58) / 19 = 4
    POINT p = {};
    MouseDown(&p);
    trackList(&l, s);
    EXPECT_STREQ(s, "untouched");
    EXPECT_TRUE(screen() == before) << "nothing highlighted";
}

TEST_F(GuiLists, PressOnALineCopiesTopPlusLine)
{
    list(5, 20, 10);
    char s[15] = "";
    script("press 100 85\nwait 30\nrelease\n");  // line (85 - 58) / 19 = 1
    POINT p = {};
    MouseDown(&p);
    trackList(&l, s);
    EXPECT_STREQ(s, "ENTRY11");
}

TEST_F(GuiLists, HighlightStaysOnlyInKeyboardMode)
{
    for (int active : {0, 0xFF}) {
        list(5, 20, 0, active);
        const auto before = screen();
        char s[15] = "";
        script("press 100 85\nwait 5\nstate held\nwait 30\nrelease\n");
        POINT p = {};
        MouseDown(&p);
        // Drops the picture of the previous pass; otherwise the check below could be met by an old
        // one if the script never reached its state line.
        probe().clear();
        trackList(&l, s);
        ASSERT_FALSE(probe().empty());
        const int y = l.frame.top + MENULINEDEEP + 3;
        EXPECT_NE(at(probe(), 51, y), at(before, 51, y)) << "inverted while held";
        EXPECT_EQ(lineInverted(before, 1), active != 0) << "after the release, mode " << active;
        EXPECT_EQ(lineInverted(before, 0), 0);
    }
}

TEST_F(GuiLists, FindListIgnoresActive)
{
    list(5, 20, 0, 0);
    POINT in = pt(100, 100);
    POINT border = pt(48, 100);
    EXPECT_EQ(findList(&w, &in), &l);
    // x 48 is the frame's own left side, and border pixels do not count as inside.
    EXPECT_EQ(findList(&w, &border), nullptr);
    l.base = nullptr;
    drawList(&l);
    EXPECT_EQ(countColour(DARK, 50, 60, 170, 150), 0) << "without a table: the frame only";
}

TEST_F(GuiLists, TrackMenuFollowsThePointer)
{
    list(8, 20, 0);
    const auto before = screen();
    // Line k's middle: 58 + 19 k + 9.
    script("press 100 105\nwait 5\ndrag 100 124\nwait 5\ndrag 100 162\nwait 5\nrelease\n");
    trackMenu(&l);
    EXPECT_EQ(l.this_entry, 5);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(lineInverted(before, k), k == 5) << "line " << k;
}

TEST_F(GuiLists, ReleasingOutsideTheMenuKeepsThisEntry)
{
    list(8, 20, 0);
    l.this_entry = 1;
    const auto before = screen();
    script("press 100 105\nwait 5\ndrag 100 162\nwait 5\ndrag 300 162\nwait 5\nrelease\n");
    trackMenu(&l);
    EXPECT_EQ(l.this_entry, 1);
    EXPECT_FALSE(lineInverted(before, 5)) << "the highlight of this call is removed";
}

TEST_F(GuiLists, TrackMenuBelowTheLastLineKeepsAValidEntry)
{
    list(2, 20, 0);  // frame bottom 58 + 38 + 4 = 100: rows 96 ... 99 give line 2
    script("press 100 70\nwait 5\ndrag 100 98\nwait 5\nrelease\n");
    trackMenu(&l);
    EXPECT_EQ(l.this_entry, 0);
}

TEST_F(GuiKit, MenuBar)
{
    InitMenuManager();
    EXPECT_EQ(menuindex, 0);
    EXPECT_EQ(rectText(menubarRect), "(0, 0, 638, 19)");
    std::strcpy(menuarray[0].title, "File");
    std::strcpy(menuarray[1].title, "Edit");
    // DrawMenuBar takes the number of titles from menuindex, so it has to be raised by hand after
    // the titles are filled in.
    menuindex = 2;
    DrawMenuBar();
    EXPECT_EQ(px(5, 5), LIGHT);
    EXPECT_EQ(px(300, 19), DARK) << "the rule under the bar";
    EXPECT_EQ(px(638, 21), DARK);
    EXPECT_EQ(px(300, 22), BACKGROUND);
    EXPECT_EQ(px(639, 5), BACKGROUND) << "the bar ends at max_x_screen - 1";
    EXPECT_GT(countColour(DARK, 8, 1, 39, 14), 10) << "first title at x 8";
    EXPECT_EQ(countColour(DARK, 40, 0, 55, 18), 0) << "16 pixels of gap";
    EXPECT_GT(countColour(DARK, 56, 1, 87, 14), 10) << "second title at 8 + 32 + 16";
    EXPECT_EQ(countColour(DARK, 0, 0, 638, 0), 0) << "titles at y 1";
    EXPECT_EQ(countColour(DARK, 0, 15, 638, 18), 0);
}

TEST_F(GuiKit, InvertRectTwiceRestores)
{
    pattern();
    const auto before = screen();
    RECT r;
    SetRect(&r, 10, 20, 200, 100, LIGHT);
    InvertRect(&r);
    // The inversion is an exclusive or with 15, which is its own inverse: (10, 20) holds 74 in the
    // pattern, becomes 69 and returns to 74.
    EXPECT_EQ(px(10, 20), at(before, 10, 20) ^ LIGHT) << "both ends included";
    EXPECT_EQ(px(200, 100), at(before, 200, 100) ^ LIGHT);
    EXPECT_EQ(px(201, 100), at(before, 201, 100));
    InvertRect(&r);
    EXPECT_TRUE(screen() == before);
    GRSETCOLOR(3);
    GRDRAWLINE(0, 0, 5, 0);
    EXPECT_EQ(px(0, 0), 3) << "normal drawing again afterwards";
}

TEST_F(GuiKit, DrawStringColours)
{
    clear(LIGHT);
    const auto before = screen();
    DrawString(10, 10, "Invisible", 0);
    EXPECT_TRUE(screen() == before) << "active 0: lightest on lightest";
    DrawString(10, 10, "Shown", 1);
    EXPECT_GT(countColour(DARK, 10, 10, 50, 23), 10);
    // 45 characters of 8 pixels reach from x 10 to 369, so dark pixels beyond x 300 prove that the
    // tail was drawn.
    DrawString(10, 100, "A string longer than any field it is drawn in", 1);
    EXPECT_GT(countColour(DARK, 300, 100, 370, 113), 10) << "nothing cuts the string";
}
