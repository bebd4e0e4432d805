// gui/text.cpp — static text and framed text fields. Inactive static text is drawn in
// lightest_color, invisible on the usual window background.
#include "gui/text.h"

#include "gui/gui_state.h"
#include "gui/menubar.h"
#include "gui/window.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_text.h"

// The window's chain links t itself and t->text keeps the caller's pointer, so both the record and
// the string must stay alive while the window uses them.
void addText(WINDOW *w, TEXT *t, int x, int y, const char *text, int active, int style, int color)
{
    t->head.type = OBJ_TEXT;
    t->head.next = nullptr;
    t->x = x;
    t->y = y;
    t->text = text;
    t->active = unsigned(active);
    t->style = style;
    t->color = color;
    appendObject(w, t);
    drawText(t);
}

void drawText(TEXT *t)
{
    GRDISPLAYMOUSE(0);
    GRMOVETO(t->x, t->y);
    GRSETTEXTSTYLE(default_text, t->style);
    // Active means exactly 1 here; another nonzero value is drawn as inactive.
    GRSETCOLOR(t->active == 1 ? t->color : lightest_color);
    GROUTTEXT(t->text);
    GRDISPLAYMOUSE(1);
}

void addTextField(WINDOW *w, TEXTFIELD *t, int x, int y, int length, const char *text, int active)
{
    t->head.type = OBJ_TEXTFIELD;
    t->head.next = nullptr;
    t->x = x;
    t->y = y;
    t->length = length;
    // The frame leaves room for length characters of 8 pixels. With x = 100 and length = 10 the
    // text spans 100 to 179 and the frame runs from 97 to 182, leaving two clear pixels inside
    // each side border.
    SetRect(&t->frame, x - 3, y - 3, x + 8 * length + 2, y + FONTDEEP + 2, lightest_color);
    t->text = text;
    t->active = unsigned(active);
    appendObject(w, t);
    drawTextfield(t);
}

void drawTextfield(TEXTFIELD *t)
{
    GRDISPLAYMOUSE(0);
    GRSETFILLSTYLE(gxSOLID_FILL, lightest_color, 1);
    GRSETLINESTYLE(0xFFFF, 1);
    GRSETCOLOR(darkest_color);
    GRDRAWRECT(t->frame.left, t->frame.top, t->frame.right, t->frame.bottom, gxOUTFILL);
    DrawString(t->x, t->y, t->text, 1);
    GRDISPLAYMOUSE(1);
}

TEXTFIELD *findTextfield(WINDOW *w, POINT *p)
{
    return findActiveObject<TEXTFIELD>(w, p, OBJ_TEXTFIELD);
}

// As trackButton: t when released inside, null when the pointer left while held.
TEXTFIELD *trackTextfield(TEXTFIELD *t)
{
    POINT p = {};
    MouseLoc(&p);
    if (!PointInRect(&p, &t->frame) || t->active != 1)
        return nullptr;
    // Inverting twice restores the pixels, so the loop has no exit that skips the second call.
    InvertRect(&t->frame);
    int held = 0;
    while ((held = MouseDown(&p)) != 0 && PointInRect(&p, &t->frame)) {
    }
    InvertRect(&t->frame);
    // The loop ends either with held 0, a release, or with held 1 and the pointer outside; only
    // the release counts as a choice.
    return held ? nullptr : t;
}
