// core/symbol_table.h — the symbol table's maintenance: clearing the chart picture,
// filling the printer glyphs from the glyph file.
// Load_Prt_table is the row callback of the reader's glyph load: image n of the file
// becomes print_stuff slot n (start-up sets image_number to 0 and clears slot 0).
#pragma once
#include <cstdint>

void init_big_table();  // clears all_symbols; NUM_OF_SYMBOLS := 0; Esc quits the program
// Row callback of load type 18; only the first 10 dots of the first 10 rows count. 0.
int Load_Prt_table(uint8_t *pixels, int line, int RESET_STUFF);
