// chart/symbol_table.h — the symbol table's maintenance: clearing the chart picture,
// filling the printer glyphs from the glyph file, reloading the current picture.
#pragma once
#include <cstdint>

void init_big_table();               // clears all_symbols; NUM_OF_SYMBOLS := 0
int Load_Prt_table(uint8_t *pixels, int line, int RESET_STUFF);  // row callback, 0
uint8_t Restore_current_image();     // 0xFF when the file cannot be opened
