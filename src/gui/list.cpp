// gui/list.cpp — text lists. Line i occupies the band frame.top + i * MENULINEDEEP to
// frame.top + (i + 1) * MENULINEDEEP; its highlight is that band inside the frame's
// sides, inverted. Entries are drawn one character in from the frame.
#include "gui/list.h"

#include <cstring>

#include "gui/gui_state.h"
#include "gui/menubar.h"
#include "gui/window.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"

void listFrame(RECT *frame, int x, int y, int width, int depth)
{
    SetRect(frame, x - 2, y - 2, x + 8 * (width + 2) + 2, y + depth * MENULINEDEEP + 2,
            lightest_color);
}

void listLine(RECT *line, const RECT &frame, int n)
{
    SetRect(line, frame.left + 1, frame.top + n * MENULINEDEEP, frame.right - 1,
            frame.top + (n + 1) * MENULINEDEEP, lightest_color);
}

void clearListFrame(const RECT &frame)
{
    GRSETFILLSTYLE(gxSOLID_FILL, lightest_color, 1);
    GRSETLINESTYLE(0xFFFF, 1);
    GRSETCOLOR(darkest_color);
    GRDRAWRECT(frame.left, frame.top, frame.right, frame.bottom, gxOUTFILL);
}

void addList(WINDOW *w, LIST *l, int x, int y, int width, int depth, int active, int count, int top,
             uint8_t key_stroke, char *base)
{
    l->head.type = OBJ_LIST;
    l->head.next = nullptr;
    l->x = x;
    l->y = y;
    l->length = width;
    l->depth = depth;
    l->count = count;
    l->top = top;
    listFrame(&l->frame, x, y, width, depth);
    l->active = uint16_t(active);
    l->key_stroke = key_stroke;
    l->this_entry = -1;
    l->base = base;
    l->greyed = 0;
    appendObject(w, l);
    drawList(l);
}

void drawList(LIST *l)
{
    GRDISPLAYMOUSE(0);
    clearListFrame(l->frame);
    if (l->base) {
        for (int i = 0; i < l->depth && l->top + i < l->count; ++i) {
            const int entry = l->top + i;
            const bool greyed = entry < 32 && (l->greyed >> entry & 1);
            // a greyed entry looks like an inactive button: hatched, its text in the
            // background colour
            if (greyed) {
                GRSETFILLSTYLE(gxHATCH_FILL, darkest_color, 1);
                GRDRAWRECT(l->frame.left + 1, l->frame.top + i * MENULINEDEEP + 1,
                           l->frame.right - 1, l->frame.top + (i + 1) * MENULINEDEEP, gxFILL);
            }
            DrawString(l->x + 8, l->y + i * MENULINEDEEP, l->base + entry * (l->length + 1),
                       greyed ? 0 : 1);
        }
    }
    GRDISPLAYMOUSE(1);
}

LIST *findList(WINDOW *w, POINT *p)
{
    for (auto *obj = &w->head; obj; obj = static_cast<OBJECTHEAD *>(obj->next)) {
        if (obj->type != OBJ_LIST)
            continue;
        // A super list shares the leading members, the frame included.
        auto *l = reinterpret_cast<LIST *>(obj);
        if (PointInRect(p, &l->frame))
            return l;
    }
    return nullptr;
}

// trackList(lp, s):
//   press on                   highlight                          s
//   outside the frame          none                               untouched
//   an empty line              none                               untouched
//   line n                     while held; kept in keyboard mode  entry top + n
// The line is the one under the pointer when the press is handled.
void trackList(LIST *lp, char *s)
{
    POINT p = {};
    MouseLoc(&p);
    if (!PointInRect(&p, &lp->frame))
        return;
    const int n = (p.y - lp->frame.top) / MENULINEDEEP;
    if (n >= lp->depth || lp->top + n >= lp->count || !lp->base)
        return;
    RECT line;
    listLine(&line, lp->frame, n);
    InvertRect(&line);
    POINT q = {};
    while (MouseDown(&q)) {
    }
    if (lp->active == 0)
        InvertRect(&line);
    const char *entry = lp->base + (lp->top + n) * (lp->length + 1);
    std::strncpy(s, entry, size_t(lp->length));
    s[lp->length] = 0;
}

void listFollowsBar(SCROLLBAR *sb, void *list)
{
    auto *l = static_cast<LIST *>(list);
    if (l->top == sb->cur)
        return;
    l->top = sb->cur;
    drawList(l);
}
