// kit/gx_text.h — text in three fixed 8-pixel-wide bitmap fonts holding all 256 glyphs
// of code page 437 (code 255, a blank there, is a box with a cross). Text goes to the text position
// (GRMOVETO), in the current colour, through the current drawing operation and clipping; in world
// mode the position is in world units. GROUTTEXT draws one line and moves the text position past
// it.
#pragma once
#include <cstdint>

enum { gxFONT_8X14 = 2, gxFONT_8X8 = 3, gxFONT_8X16 = 6 };  // text styles
enum { gxTEXT_OPAQUE = 0, gxTEXT_TRANSPARENT = 1 };         // variant
enum { gxJUSTIFY_LEFT = 1, gxJUSTIFY_CENTER = 2 };          // also top, centre

// style: one of the fonts; variant 0 paints each character cell in the background
// colour behind the glyph, 1 leaves it.
int GRSETTEXTSTYLE(int style, int variant);
// horizontal 1: the position is the text's left edge, 2: its centre;
// vertical 1: the position is the top edge, 2: the middle of the cell.
int GRSETTEXTJUSTIFY(int horizontal, int vertical);
int GROUTTEXT(const char *text);
int GRTEXTHEIGHT();  // pixel height of the current style: 8, 14 or 16

// The glyph rows of character c in a font: `height` bytes, bit 7 the leftmost pixel.
const uint8_t *gx_glyph(int style, uint8_t c);
int gx_font_height(int style);  // 0 for an unknown style
// Text style 3 transparent, justification (1, 1): the start values.
void gx_text_reset();
