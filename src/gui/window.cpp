// gui/window.cpp — windows that save the screen under them, the mouse primitives and
// the hit test. Windows close in the reverse order of opening, each restoring exactly
// what it saved. While a window is open the kit's viewport is the whole screen and
// world coordinates are off.
#include "gui/window.h"

#include "gui/editfield.h"
#include "gui/gui_state.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_virtual.h"

void InitWindowManager()
{
    screenwindow = {};
    screenwindow.head.type = OBJ_WINDOW;
    screenwindow.head.next = nullptr;
    SetRect(&screenwindow.frame, 0, 0, max_x_screen - 1, max_y_screen - 1, lightest_color);
    screenwindow.back.vptr = nullptr;
    screenwindow.NO_BACKGROUND = 0;
}

void SetRect(RECT *r, int left, int top, int right, int bottom, int color)
{
    r->left = int16_t(left);
    r->top = int16_t(top);
    r->right = int16_t(right);
    r->bottom = int16_t(bottom);
    r->color = int16_t(color);
}

void appendObject(WINDOW *w, void *object)
{
    auto *obj = static_cast<OBJECTHEAD *>(object);
    obj->next = nullptr;
    auto *last = &w->head;
    while (last->next)
        last = static_cast<OBJECTHEAD *>(last->next);
    last->next = obj;
}

int OpenWindow(WINDOW *w, RECT *r, uint8_t Save_background)
{
    GRSETVIEWPORT(0, 0, max_x_screen - 1, max_y_screen - 1);
    if (GRGETWORLD()) {
        GRSETWORLD(0);
        TURN_WORLD_ON = 1;
    } else {
        // Only the state when this window opened is kept: a window opened over another
        // window finds world coordinates off.
        TURN_WORLD_ON = 0;
    }

    SetRect(&w->frame, r->left - 1, r->top - 1, r->right + 5, r->bottom + 5, r->color);
    w->head.next = nullptr;
    w->head.type = OBJ_WINDOW;

    if (Save_background) {
        // The buffer is one pixel short of the frame each way; the shadow stops before.
        const int width = w->frame.right - w->frame.left;
        const int height = w->frame.bottom - w->frame.top;
        bool saved = false;
        for (int i = 0; i <= max_memory_options && !saved; ++i) {
            w->back = {};
            saved = GXCREATEVIRTUAL(memory_to_use[i], &w->back, videomode, width, height) == 0;
        }
        w->NO_BACKGROUND = 0;
        if (!saved) {
            w->back.vptr = nullptr;
            return 0;
        }
    } else {
        w->back = {};
        w->back.vptr = nullptr;
        w->NO_BACKGROUND = 1;
    }

    GRDISPLAYMOUSE(0);
    if (Save_background)
        GXDISPLAYVIRTUAL(w->frame.left, w->frame.top, w->frame.right, w->frame.bottom, active_page,
                         &w->back, 0, 0);

    GRSETFILLSTYLE(gxSOLID_FILL, r->color, 0);
    GRSETLINESTYLE(0xFFFF, 1);
    GRSETCOLOR(darkest_color);
    GRDRAWRECT(r->left - 1, r->top - 1, r->right + 1, r->bottom + 1, gxOUTFILL);
    GRSETLINESTYLE(0xFFFF, 3);  // and it stays 3 wide after the call
    GRDRAWLINE(r->right + 2, r->top + 4, r->right + 2, r->bottom + 3);
    GRDRAWLINE(r->left + 4, r->bottom + 2, r->right, r->bottom + 2);
    GRDISPLAYMOUSE(1);
    return 1;
}

void CloseWindow(WINDOW *w)
{
    GRDISPLAYMOUSE(0);
    if (w->NO_BACKGROUND == 0 && w->back.vptr) {
        GXVIRTUALDISPLAY(&w->back, 0, 0, w->frame.left, w->frame.top, w->frame.right,
                         w->frame.bottom, active_page);
        GXDESTROYVIRTUAL(&w->back);
        w->back.vptr = nullptr;
    }
    GRSETVIEWPORT(viewport_left, viewport_top, viewport_right, viewport_bottom);
    if (TURN_WORLD_ON)
        GRSETWORLD(1);
    GRDISPLAYMOUSE(1);
}

int MouseDown(POINT *p)
{
    if (fakeMouseDown.x != -1 && fakeMouseDown.y != -1) {
        *p = fakeMouseDown;
        fakeMouseDown = {-1, -1};
        return 1;
    }
    if (!USING_MOUSE)
        return 0;
    const int buttons = GRGETMOUSEBUTTONS();
    int x = 0, y = 0;
    GRGETMOUSEPOS(&x, &y);
    // The position is stored whether or not a button is down: it is the release point.
    p->x = int16_t(x);
    p->y = int16_t(y);
    return (buttons & 1) ? 1 : 0;
}

void MoveMouse(POINT *p)
{
    if (GRGETWORLD())
        p->y = int16_t(p->y + viewport_top);
    GRSETMOUSEPOS(p->x, p->y);
}

int MouseButton()
{
    return GRGETMOUSEBUTTONS();
}

void MouseLoc(POINT *p)
{
    int x = 0, y = 0;
    GRGETMOUSEPOS(&x, &y);
    p->x = int16_t(x);
    p->y = int16_t(y);
}

// A point on the thumb's leading edge line counts as the paging area before the
// thumb: that is where the keyboard handlers put their page-up and page-left presses.
static uint16_t scrollbarBits(POINT *p, SCROLLBAR *sb, bool vertical)
{
    uint16_t bits = vertical ? HIT_VSCROLL : HIT_HSCROLL;
    if (PointInRect(p, &sb->uparr))
        bits |= HIT_START_ARROW;
    else if (PointInRect(p, &sb->dnarr))
        bits |= HIT_END_ARROW;
    else if (PointInRect(p, &sb->thumb))
        bits |= HIT_THUMB;
    else if (vertical ? p->y <= sb->thumb.top : p->x <= sb->thumb.left)
        bits |= HIT_PAGE_BEFORE;
    else
        bits |= HIT_PAGE_AFTER;
    return bits;
}

uint16_t whereMouse(POINT *p, WINDOW *w)
{
    // The menu bar wins even while a dialog window covers it.
    if (PointInRect(p, &menubarRect))
        return HIT_MENUBAR;
    if (!PointInRect(p, &w->frame))
        return 0;

    uint16_t bits = 0;
    for (auto *obj = &w->head; obj; obj = static_cast<OBJECTHEAD *>(obj->next)) {
        switch (obj->type) {
        case OBJ_EDITFIELD: {
            // Any press inside the window ends the editing of every field.
            auto *t = reinterpret_cast<EDITFIELD *>(obj);
            if (t->select) {
                t->select = 0;
                drawEditfield(t);
            }
            if (PointInRect(p, &t->frame))
                bits |= HIT_EDITFIELD;
            break;
        }
        case OBJ_BUTTON:
            if (PointInRect(p, &reinterpret_cast<BUTTON *>(obj)->frame))
                bits |= HIT_BUTTON;
            break;
        case OBJ_TEXTFIELD:
            if (PointInRect(p, &reinterpret_cast<TEXTFIELD *>(obj)->frame))
                bits |= HIT_TEXTFIELD;
            break;
        case OBJ_LIST:
            if (PointInRect(p, &reinterpret_cast<LIST *>(obj)->frame))
                bits |= HIT_LIST;
            break;
        case OBJ_CHECKBOX:
            if (PointInRect(p, &reinterpret_cast<CHECKBOX *>(obj)->frame))
                bits |= HIT_CHECKBOX;
            break;
        case OBJ_VSCROLL:
        case OBJ_HSCROLL: {
            auto *sb = reinterpret_cast<SCROLLBAR *>(obj);
            if (PointInRect(p, &sb->frame))
                bits |= scrollbarBits(p, sb, obj->type == OBJ_VSCROLL);
            break;
        }
        default:  // the window head and static text add nothing
            break;
        }
    }
    return bits;
}

// The border pixels of a rectangle do not belong to it: a press on a frame's
// border line hits nothing.
int PointInRect(POINT *p, RECT *r)
{
    return (r->left < p->x && p->x < r->right && r->top < p->y && p->y < r->bottom) ? 1 : 0;
}

void queuePress(int x, int y)
{
    fakeMouseDown = {int16_t(x), int16_t(y)};
}

void cancelPress()
{
    fakeMouseDown = {-1, -1};
}
