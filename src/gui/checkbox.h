// gui/checkbox.h — check boxes: a small box with a label to its right. Tracking shows
// the press only; the dialog toggles `select` itself and redraws the box.
#pragma once
#include "gui/records.h"

// Drawn only when active is 1.
void addCheckbox(WINDOW *w, CHECKBOX *cb, int x, int y, const char *text, int select, int active,
                 int key_stroke, int text_color);
void drawCheckbox(CHECKBOX *cb);
CHECKBOX *findCheckbox(WINDOW *w, POINT *p);  // first active box whose frame holds p, or null
CHECKBOX *trackCheckbox(CHECKBOX *cb);        // cb when released inside, else null

// A radio group: when cb is one of the count boxes from group, it alone is selected and
// the group redrawn; false, touching nothing, when it is not one of them.
bool selectAlone(CHECKBOX *group, int count, const CHECKBOX *cb);
