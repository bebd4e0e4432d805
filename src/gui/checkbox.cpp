// gui/checkbox.cpp — check boxes. The frame is the box alone: a press on the label,
// right of the box, does not hit it. Tracking never changes `select`.
#include "gui/checkbox.h"

#include "gui/gui_state.h"
#include "gui/menubar.h"
#include "gui/window.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_text.h"

// Sets up check boxes in a window's chain of controls, draws them, finds the one under a press and
// follows that press to its release. The caller changes select itself, or through selectAlone for
// a group with one choice. The text pointer is stored as given, so the string must outlive the
// box.
void addCheckbox(WINDOW *w, CHECKBOX *cb, int x, int y, const char *text, int select, int active,
                 int key_stroke, int text_color)
{
    cb->head.type = OBJ_CHECKBOX;
    cb->head.next = nullptr;
    cb->x = x;
    cb->y = y;
    SetRect(&cb->frame, x - 1, y - 1, x + 10, y + FONTDEEP + 2, lightest_color);
    cb->active = unsigned(active);
    cb->text = text;
    cb->select = uint8_t(select);
    cb->text_color = uint8_t(text_color);
    cb->key_stroke = key_stroke;
    appendObject(w, cb);
    if (cb->active == 1)
        drawCheckbox(cb);
}

void drawCheckbox(CHECKBOX *cb)
{
    const RECT &f = cb->frame;
    GRDISPLAYMOUSE(0);
    GRSETFILLSTYLE(gxSOLID_FILL, lightest_color, 0);
    GRSETLINESTYLE(0xFFFF, 1);
    GRSETCOLOR(darkest_color);
    // The filled face wipes an earlier cross, so redrawing after select is cleared is enough.
    GRDRAWRECT(f.left, f.top, f.right, f.bottom, gxOUTFILL);
    GRMOVETO(f.right + 8, f.top + 2);
    GRSETTEXTSTYLE(default_text, 1);
    GRSETCOLOR(cb->text_color);
    GROUTTEXT(cb->text);
    if (cb->select) {
        GRSETCOLOR(darkest_color);
        GRDRAWLINE(f.left, f.top, f.right, f.bottom);
        GRDRAWLINE(f.right, f.top, f.left, f.bottom);
    }
    GRDISPLAYMOUSE(1);
}

CHECKBOX *findCheckbox(WINDOW *w, POINT *p)
{
    return findActiveObject<CHECKBOX>(w, p, OBJ_CHECKBOX);
}

// As trackButton: cb when released inside, null when the pointer left while held.
CHECKBOX *trackCheckbox(CHECKBOX *cb)
{
    POINT p = {};
    MouseLoc(&p);
    if (!PointInRect(&p, &cb->frame) || cb->active != 1)
        return nullptr;
    // Inverting twice restores the box, so both calls must stay paired.
    InvertRect(&cb->frame);
    int held = 0;
    while ((held = MouseDown(&p)) != 0 && PointInRect(&p, &cb->frame)) {
    }
    InvertRect(&cb->frame);
    return held ? nullptr : cb;
}

bool selectAlone(CHECKBOX *group, int count, const CHECKBOX *cb)
{
    // Membership is settled before anything changes: a cb outside the group, or null, returns
    // false and leaves every choice as it was.
    int member = 0;
    while (member < count && &group[member] != cb)
        member++;
    if (member == count)
        return false;
    for (int k = 0; k < count; k++)
        group[k].select = &group[k] == cb;
    for (int k = 0; k < count; k++)
        drawCheckbox(&group[k]);
    return true;
}
