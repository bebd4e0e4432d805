// core/symbol_table.h — the symbol table's maintenance: the built-in symbols and how a
// symbol is drawn, clearing the chart picture, filling the printer glyphs from the glyph
// file.
// Load_Prt_table is the row callback of the reader's glyph load: image n of the file
// becomes print_stuff slot n (start-up sets image_number to 0 and clears slot 0).
#pragma once
#include <cstdint>

#include "core/records.h"

// The built-in symbol of palette index 1 ... 255: 32 + index for 1 ... 222 (so 127, the
// house, for 95), the tilde for 223, 255 (the box with a cross the kit's fonts give that
// code) for 224, then the codes 1 ... 31 for 225 ... 255; 0 outside 1 ... 255.
int builtin_symbol_code(int index);
// The mark drawn over that symbol: the underscore for 222, 223 and 255, else 0. Only 254
// codes can be symbols (0 means none, 32 is the space), so 223 shares the tilde with 94;
// a symbol is its code and its mark, and those are different for all 255 indices.
char builtin_symbol_mark(int index);
// The mark of the background stitch, whose apostrophe is 7's symbol too.
constexpr char BACKGROUND_SYMBOL = 0x27, BACKGROUND_MARK = '_';

// Draws the symbol s in the text style `style` and variant at (x, y), its mark over it
// (always transparent); nothing for no symbol, or the space when `blank_as_space`.
void draw_symbol(int x, int y, const symbol_colors &s, int style, int variant,
                 bool blank_as_space = false);

void init_big_table();  // clears all_symbols; NUM_OF_SYMBOLS := 0; Esc quits the program
// Row callback of load type 18; only the first 10 dots of the first 10 rows count. 0.
int Load_Prt_table(uint8_t *pixels, int line, int RESET_STUFF);
// Back to the start state (the glyph row counter); for start-up and tests.
void symbol_table_reset();
