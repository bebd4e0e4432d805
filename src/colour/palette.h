// colour/palette.h — the display palette built from the chart palette: darkest and
// lightest slots, the sorted slots of the symbols, and the DAC or EGA registers.
#pragma once
#include <cstdint>

// CHECK_COLORS 1 keeps the symbol colours the user changed, 0 resets every one.
int Find_darkest_lightest(uint8_t CHECK_COLORS);
int set_vga_palette(const uint8_t *start_here, const uint8_t *end_here);
int set_one_palette(const uint8_t *start_here, int this_entry);
