// gui/menubar.h — the menu bar along the top of the screen and the drawing helpers the
// whole toolkit uses: DrawString for labels, InvertRect for highlights, trackMenu for
// the highlight that follows the pointer through an open menu.
#pragma once
#include "gui/records.h"

void InitMenuManager();  // empties menuarray and sets menubarRect
void DrawMenuBar();      // the bar and the first menuindex titles
// darkest_color when active is 1, else lightest_color; the pointer is not hidden here.
void DrawString(int x, int y, const char *string, unsigned active);
void InvertRect(RECT *r);  // exclusive-or with r->color: a second call restores
void trackMenu(LIST *lp);  // follows the held button over lp's lines; the choice in this_entry
