// kit/font_tables.h — the three glyph tables of the text fonts, 256 glyphs each in
// code page 437 order (code 255, blank there, is a box with a cross), one byte a row
// with bit 7 the leftmost pixel. The tables are generated at build time by
// tools/font_tables from the fonts the system ships. gx_text.cpp draws text with them;
// the PDF chart turns the 8x16 table into the symbol font it embeds.
#pragma once
#include <cstdint>

extern const uint8_t kit_font_8x8[256 * 8];
extern const uint8_t kit_font_8x14[256 * 14];
extern const uint8_t kit_font_8x16[256 * 16];
