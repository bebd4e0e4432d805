// features/colour/colour_editor.h — choosing and editing palette colours. Show_colors opens the
// colour chooser over the display slots: message 0 gives the current symbol the chosen
// slot as its display colour (and that colour's floss); message 1 edits the chart colour
// shown in the chosen slot with the RGB editor, then rebuilds the display palette and
// matches every palette entry to a floss again.
#pragma once
#include <cstdint>

#include "gui/records.h"

int Show_colors(uint8_t message);  // result carries nothing
// One page of the chooser: boxes first_color_this_page ... + num_squares active and
// drawn with their colour squares, every other box inactive. Result carries nothing.
int Draw_squares(CHECKBOX *all_boxes, RECT *r, uint8_t first_color_this_page, uint8_t num_squares);
// The RGB editor of chart palette entry fi_palette_entry, previewed in display slot
// display_palette_entry: 1 when OK stored the new colour in fi.palette, -1 when
// cancelled or when its window cannot be opened (message 29).
int8_t Do_RGB_color(uint8_t fi_palette_entry, uint8_t display_palette_entry);
// The editor's keys: R, G and B start editing their field; while a field edits, Up and
// PgUp raise its component by 1 and 8, Down and PgDn lower it, digits, Enter and Esc
// edit it; the buttons' keys press them. The display slot follows every change. Behind
// the dialog pass a typed character is the edited field's: R, G and B move to another
// field only while none is edited, or with Alt.
void RGB_Keyboard(WINDOW *w, EDITFIELD *r, EDITFIELD *g, EDITFIELD *b, SCROLLBAR *r_bar,
                  SCROLLBAR *g_bar, SCROLLBAR *b_bar, uint8_t *these_values,
                  uint8_t display_palette_entry);
