// features/chart/symbol_edit.h — placing and erasing single stitches, the symbol chooser and the
// bulk symbol dialog. Edit_symbols works on the cursor cell (world_mouse_x,
// world_mouse_y) with the chart view's viewport and world mapping set, as after Draw_grid.
// The chooser and the bulk dialog are modal windows; their chart changes set REDRAW.
#pragma once
#include <cstdint>

#include "gui/records.h"

// 13 puts current_symbol in the cursor cell, 339 erases it; keeps NUM_OF_SYMBOLS and
// switches the view to symbols. Outside the chart nothing but the switch happens.
void Edit_symbols(int key_input);
// The chooser of one of the 256 palette indices. message 0 makes the choice the current
// symbol (shown on the menu bar), 1 removes its stitches, 2 asks for a second index and
// replaces the first by it, 4 fills every blank cell with it. Cancel changes nothing.
int Show_symbols(uint8_t message);
// The chooser's keys: a button's shortcut, and Home, End and the arrows that move from
// the selected box (rows of 15) by queuing a press on the target box. 0.
int Symbol_Keyboard(WINDOW *w, CHECKBOX *all_boxes, int this_one_selected);
// Every chart cell of this_one becomes by_this_one; NUM_OF_SYMBOLS follows.
void Replace_symbols(uint8_t this_one, uint8_t by_this_one);
// Every chart cell of value v becomes to[v] (to: 256 entries), under a wait window of
// wait_text; NUM_OF_SYMBOLS follows.
void Remap_symbols(const uint8_t *to, const char *wait_text);
// Clear the chart, remove one symbol, replace one, or fill the blanks.
void Mass_symbol_update();
