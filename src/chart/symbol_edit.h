// chart/symbol_edit.h — placing and erasing single stitches, the symbol chooser and the
// bulk symbol dialog.
#pragma once
#include <cstdint>

void Edit_symbols(int key_input);    // 13 puts current_symbol in the cursor cell, 339 erases it
int Show_symbols(uint8_t message);   // 0 choose, 1 remove, 2 replace, 4 fill blanks
void Mass_symbol_update();
