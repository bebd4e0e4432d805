// gui/button.cpp — push buttons: a filled face with a 3-pixel outline and a label.
// An inactive button is drawn hatched with its label in the background colour and is
// never found, so it can be neither clicked nor reached by its shortcut's press.
#include "gui/button.h"

#include <cstring>

#include "gui/gui_state.h"
#include "gui/menubar.h"
#include "gui/window.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/keys.h"

void addButton(WINDOW *w, BUTTON *b, const char *tx, int active, int key_stroke, int left, int top)
{
    b->head.type = OBJ_BUTTON;
    b->head.next = nullptr;
    const int chars = int(std::strlen(tx));
    SetRect(&b->frame, left, top, left + 8 * (chars + 1), top + 2 * FONTDEEP, lightest_color);
    b->text = tx;
    b->active = unsigned(active);
    b->key_stroke = key_stroke;
    appendObject(w, b);
    drawButton(b);
}

void drawButton(BUTTON *b)
{
    GRDISPLAYMOUSE(0);
    if (b->active == 1)
        GRSETFILLSTYLE(gxSOLID_FILL, b->frame.color, 0);
    else
        GRSETFILLSTYLE(gxHATCH_FILL, darkest_color, 1);
    GRSETLINESTYLE(0xFFFF, 3);
    GRSETCOLOR(darkest_color);
    GRDRAWRECT(b->frame.left, b->frame.top, b->frame.right, b->frame.bottom, gxOUTFILL);
    DrawString(b->frame.left + 4, b->frame.top + FONTDEEP / 2, b->text, b->active);
    GRDISPLAYMOUSE(1);
}

BUTTON *findButton(WINDOW *w, POINT *p)
{
    return findActiveObject<BUTTON>(w, p, OBJ_BUTTON);
}

// trackButton(b):
//   pointer path                            returns   frame afterwards
//   starts outside the frame, or inactive   null      untouched
//   press inside, release inside            b         restored
//   press inside, slide out (still held)    null      restored at the exit
// Tracking ends when the pointer leaves: sliding back in does not revive the press.
// A dialog still acts on the button that findButton gave, whatever this returns.
BUTTON *trackButton(BUTTON *b)
{
    POINT p = {};
    MouseLoc(&p);
    if (!PointInRect(&p, &b->frame) || b->active != 1)
        return nullptr;
    InvertRect(&b->frame);
    int held = 0;
    while ((held = MouseDown(&p)) != 0 && PointInRect(&p, &b->frame)) {
    }
    InvertRect(&b->frame);
    return held ? nullptr : b;
}

void addOkCancel(WINDOW *w, BUTTON *ok, BUTTON *cancel, int left, int top, int gap)
{
    addButton(w, ok, OK, 1, KEY_ENTER, left, top);
    addButton(w, cancel, CANCEL, 1, KEY_ESC, ok->frame.right + gap, top);
}
