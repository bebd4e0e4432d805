// gui/list.h — text lists: a framed column of fixed-width entries from a caller's table
// (count entries of length + 1 bytes), scrolled by a bar the dialog places beside it.
// The dialog sets `top` from the bar after each track and calls drawList.
#pragma once
#include <cstdint>

#include "gui/records.h"

// The frame of a list whose first line's text is at (x, y), width characters wide and
// depth lines deep; the band of line n inside it (the highlight); the frame emptied, the
// background inside a dark outline.
void listFrame(RECT *frame, int x, int y, int width, int depth);
void listLine(RECT *line, const RECT &frame, int n);
void clearListFrame(const RECT &frame);

void addList(WINDOW *w, LIST *l, int x, int y, int width, int depth, int active, int count, int top,
             uint8_t key_stroke, char *base);
void drawList(LIST *l);
LIST *findList(WINDOW *w, POINT *p);  // first list or super list whose frame holds p, or null
void trackList(LIST *lp, char *s);    // copies the entry under the press into s (length + 1 bytes)
// For SCROLLFOLLOW: the LIST `list` shows from the bar's cur on (top := cur), redrawn.
void listFollowsBar(SCROLLBAR *sb, void *list);
