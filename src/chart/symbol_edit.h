// chart/symbol_edit.h — placing and erasing single stitches, the symbol chooser and the
// bulk symbol dialog. Edit_symbols works on the cursor cell (world_mouse_x,
// world_mouse_y) with the chart view's viewport and world mapping set, as after Draw_grid.
#pragma once
#include <cstdint>

// 13 puts current_symbol in the cursor cell, 339 erases it; keeps NUM_OF_SYMBOLS and
// switches the view to symbols. Outside the chart nothing but the switch happens.
void Edit_symbols(int key_input);
int Show_symbols(uint8_t message);  // 0 choose, 1 remove, 2 replace, 4 fill blanks
void Mass_symbol_update();
