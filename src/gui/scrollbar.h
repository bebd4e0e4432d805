// gui/scrollbar.h — vertical and horizontal scroll bars: arrow boxes, a paging trough
// and a draggable thumb standing for cur in min ... max (both ends included).
// A caller that sets cur itself redraws with eraseThumb, adjustThumb(sb, 0), drawThumb.
#pragma once
#include <cstdint>

#include "gui/records.h"

void addVertScroll(WINDOW *w, SCROLLBAR *sb, int x, int y, int len, int min, int max, int cur,
                   int active);
void addHorScroll(WINDOW *w, SCROLLBAR *sb, int x, int y, int len, int min, int max, int cur,
                  int active);
// The bar's frame, arrow boxes, thumb and trough for a new place, by its type; range,
// position and activity stay. No drawing.
void placeScrollbar(SCROLLBAR *sb, int x, int y, int len);
void drawVertScroll(SCROLLBAR *sb);
void drawHorScroll(SCROLLBAR *sb);
void eraseThumb(SCROLLBAR *sb);          // only when active is 1
void drawThumb(SCROLLBAR *sb);           // only when active is 1
void adjustThumb(SCROLLBAR *sb, int n);  // cur += n within the range; places the thumb, no drawing
// A page key for an active vertical bar: PgUp (PgDn) queues a press on the trough
// before (after) the thumb unless cur is at min (max); true when a press was queued.
bool scrollbarPageKey(SCROLLBAR *sb, int key);
SCROLLBAR *findScrollbar(WINDOW *w, POINT *p);  // first active bar whose frame holds p, or null
// Acts on the press described by the whereMouse bits rt while the button is held
// (paging by scroll_amount); the new position is left in cur.
void trackScrollbar(SCROLLBAR *sb, unsigned rt);
// What a dialog does each time its bar's cur changes while the bar is tracked, so that
// what the bar scrolls moves with the thumb (every step of a held arrow or trough,
// every move of a dragged thumb) and not only once the button is let go.
struct SCROLLFOLLOW {
    void (*moved)(SCROLLBAR *sb, void *data);
    void *data;
};
// trackScrollbar, telling follow (may be null) of every change of cur as it happens.
void trackScrollbarFollowed(SCROLLBAR *sb, unsigned rt, const SCROLLFOLLOW *follow);
// Takes the mouse wheel's steps (kit_take_wheel) and moves the bars by them, one
// position a notch as their arrows step, within min ... max, redrawing the thumbs:
// down the vertical bar vbar, across (Shift, or a sideways wheel) the horizontal bar
// hbar. Either may be null or inactive; steps for a missing bar are dropped. 1 when a
// bar's cur changed.
int wheelScrollbars(SCROLLBAR *vbar, SCROLLBAR *hbar);
// n steps of sb as above (erase, adjustThumb, draw); 1 when cur changed.
int stepScrollbar(SCROLLBAR *sb, int n);
