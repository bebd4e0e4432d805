// gui/menubar.cpp — the menu bar and the drawing helpers of the whole toolkit. Every
// highlight is an exclusive-or fill in lightest_color, so inverting the same rectangle
// twice restores the screen; normal drawing is set again before each call returns.
#include "gui/menubar.h"

#include <cstring>

#include "gui/gui_state.h"
#include "gui/window.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_text.h"

void InitMenuManager()
{
    menuindex = 0;
    for (auto &m : menuarray)
        m.count = 0;
    SetRect(&menubarRect, 0, 0, max_x_screen - 1, MENUBARDEEP, lightest_color);
}

void DrawMenuBar()
{
    GRDISPLAYMOUSE(0);
    GRSETFILLSTYLE(gxSOLID_FILL, lightest_color, 0);
    GRDRAWRECT(0, 0, max_x_screen - 1, MENUBARDEEP, gxFILL);
    GRSETFILLSTYLE(gxSOLID_FILL, darkest_color, 0);
    GRDRAWRECT(0, MENUBARDEEP, max_x_screen - 1, MENUBARDEEP + 2, gxFILL);
    // The same spacing as the titles' frames, so each title lies inside its frame.
    int x = 8;
    for (int i = 0; i < menuindex && i < 8; ++i) {
        DrawString(x, 1, menuarray[i].title, 1);
        x += 8 * int(std::strlen(menuarray[i].title)) + 16;
    }
    GRDISPLAYMOUSE(1);
}

// The whole string is drawn: nothing cuts it to a field's width.
void DrawString(int x, int y, const char *string, unsigned active)
{
    GRMOVETO(x, y);
    GRSETTEXTSTYLE(default_text, 1);
    GRSETCOLOR(active == 1 ? darkest_color : lightest_color);
    GROUTTEXT(string);
}

void InvertRect(RECT *r)
{
    GRSETOP(gxXOR);
    GRDISPLAYMOUSE(0);  // an exclusive-or fill under the pointer would leave traces
    GRSETFILLSTYLE(gxSOLID_FILL, r->color, 0);
    GRDRAWRECT(r->left, r->top, r->right, r->bottom, gxFILL);
    GRDISPLAYMOUSE(1);
    GRSETOP(gxSET);
}

static void invertLine(LIST *lp, int k)
{
    RECT r;
    SetRect(&r, lp->frame.left + 1, lp->frame.top + k * MENULINEDEEP, lp->frame.right - 1,
            lp->frame.top + (k + 1) * MENULINEDEEP, lightest_color);
    InvertRect(&r);
}

// The highlight moves from line *h (-1 for none) to the line under p, when p is on one.
static void highlightLineAt(LIST *lp, const POINT &p, int *h)
{
    const int n = (p.y - lp->frame.top) / MENULINEDEEP;
    if (n < lp->depth && n != *h) {
        if (*h != -1)
            invertLine(lp, *h);
        invertLine(lp, n);
        *h = n;
    }
}

// trackMenu(lp):
//   pointer while held                   highlight            this_entry after release
//   over line n (n < depth)              exactly line n       n if released inside
//   outside the frame                    last line touched    unchanged if released outside,
//                                                             and this call's highlight removed
// The frame's lowest rows, below the last line, count as the last line touched.
void trackMenu(LIST *lp)
{
    const int start = lp->this_entry;
    int h = start;
    POINT p = {};
    while (MouseDown(&p)) {
        if (!PointInRect(&p, &lp->frame))
            continue;  // the last line touched stays highlighted
        highlightLineAt(lp, p, &h);
    }
    if (PointInRect(&p, &lp->frame)) {
        highlightLineAt(lp, p, &h);
        lp->this_entry = int8_t(h);
    } else if (h != start && h != -1) {
        invertLine(lp, h);
    }
}
