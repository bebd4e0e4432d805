// gui/window.h — windows that save the screen under them, the mouse primitives of
// every dialog loop and the hit test. Open a window, add its controls (each drawn as
// it is added), loop on dialogPass (gui/dialog_loop.h), then CloseWindow.
// Windows that overlap close in the reverse order of opening.
#pragma once
#include <cstdint>

#include "gui/records.h"

void InitWindowManager();  // prepares screenwindow; once at start-up
void SetRect(RECT *r, int left, int top, int right, int bottom, int color);
// r is the client area, r->color its background. 1 when open and drawn; 0 when no
// memory kind holds the background (nothing drawn; callers report error 29).
int OpenWindow(WINDOW *w, RECT *r, uint8_t Save_background);
void CloseWindow(WINDOW *w);  // restores the screen, the chart viewport and world mode
// 1 when a press is pending (a queued simulated press first, then the left button),
// its position in *p; 0 otherwise.
int MouseDown(POINT *p);
void queuePress(int x, int y);  // a simulated press at (x, y): the next MouseDown reports it
void cancelPress();             // drops a queued simulated press
void MoveMouse(POINT *p);       // adds viewport_top to p->y while world coordinates are on
int MouseButton();              // the kit's button mask, unchanged
void MouseLoc(POINT *p);
uint16_t whereMouse(POINT *p, WINDOW *w);  // the HIT_* bits under p; ends edit-field editing
int PointInRect(POINT *p, RECT *r);        // 1 strictly inside: border pixels are outside

// For the add operations of every control: appends object (a record beginning with
// an OBJECTHEAD) to the end of w's chain.
void appendObject(WINDOW *w, void *object);
// For the find operations of the controls: the first object of the kinds (OBJ_* bits)
// in w's chain whose frame holds p and whose active is 1, as its record T; null if none.
template <class T> T *findActiveObject(WINDOW *w, POINT *p, uint16_t kinds)
{
    for (auto *obj = &w->head; obj; obj = static_cast<OBJECTHEAD *>(obj->next)) {
        if (!(obj->type & kinds))
            continue;
        auto *c = reinterpret_cast<T *>(obj);
        if (PointInRect(p, &c->frame) && c->active == 1)
            return c;
    }
    return nullptr;
}
