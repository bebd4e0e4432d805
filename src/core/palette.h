// core/palette.h — the display palette built from the chart palette: darkest and
// lightest slots, the sorted slots of the symbols, and the DAC or EGA registers.
// Find_darkest_lightest is called whenever fi.palette changes; set_one_palette follows
// one slot while a colour is being edited. Results of the int functions carry nothing,
// except Read_standard_palette's.
#pragma once
#include <cstdint>

// One colour of the display list and the chart palette index it came from.
struct SORT_PALETTE {
    uint8_t RED, GREEN, BLUE;
    uint8_t palette_entry;
};

// The start-up palette, entry svgargb.dta of the resource library ("R G B" words), into
// fi.palette; colours past the last whole record stay as they are. The result of
// read_library_text: 0, -1 when the entry is missing, MSG_NO_MEMORY.
int Read_standard_palette();
// The colour to draw a symbol of display slot `slot` in on a background of slot
// `background`: the slot itself, or darkest_color when the two colours are too close
// to tell apart (a white symbol on the white screen).
int symbol_ink(int slot, int background);
// CHECK_COLORS 1 keeps the symbol colours the user changed, 0 resets every one.
int Find_darkest_lightest(uint8_t CHECK_COLORS);
// Exchange sort of the 256 pointers by red, then green, then blue, ascending.
int Sort_palette_colors(SORT_PALETTE **colors);
// Display slots 0 ... from the RGB triples start_here up to end_here (one past the last).
int set_vga_palette(const uint8_t *start_here, const uint8_t *end_here);
// Display slot this_entry := the RGB triple at start_here (EGA code on 16-colour displays).
int set_one_palette(const uint8_t *start_here, int this_entry);
// n RGB triples at source -> n 6-bit EGA codes (rgbRGB) at dest.
int rgb2ega(uint8_t *dest, const uint8_t *source, int n);
// Adds the bits of one component c to *dest: l above 51; h instead of l above 119; both above 187.
void pbits(uint8_t *dest, uint8_t c, uint8_t l, uint8_t h);
