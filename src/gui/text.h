// gui/text.h — static text and framed text fields. Both show a caller-owned string;
// neither takes keys. A text field can be found and tracked like a button.
#pragma once
#include "gui/records.h"

void addText(WINDOW *w, TEXT *t, int x, int y, const char *text, int active, int style, int color);
void drawText(TEXT *t);
void addTextField(WINDOW *w, TEXTFIELD *t, int x, int y, int length, const char *text, int active);
void drawTextfield(TEXTFIELD *t);
TEXTFIELD *findTextfield(WINDOW *w, POINT *p);  // first active field whose frame holds p, or null
TEXTFIELD *trackTextfield(TEXTFIELD *t);        // t when released inside, else null
