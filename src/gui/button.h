// gui/button.h — push buttons. A BUTTON lives in its window's control chain from
// addButton until the window closes and is drawn when added. Keys reach it as
// simulated presses, so a dialog handles keyboard and mouse with one code path.
#pragma once
#include "gui/records.h"

void addButton(WINDOW *w, BUTTON *b, const char *tx, int active, int key_stroke, int left, int top);
void drawButton(BUTTON *b);
BUTTON *findButton(WINDOW *w, POINT *p);  // first active button whose frame holds p, or null
BUTTON *trackButton(BUTTON *b);           // b when released inside, null when the pointer left

// A dialog's OK (Enter) at (left, top) and CANCEL (Esc) gap pixels to its right.
void addOkCancel(WINDOW *w, BUTTON *ok, BUTTON *cancel, int left, int top, int gap);
