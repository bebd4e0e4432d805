// kit/screen.h — the kit's own record of the display, shared by the drawing code and
// the backends (not for the program). Pages are 8-bit indexed framebuffers of
// width x height bytes; the palette is a 256-slot DAC (components 0-63) for
// 256-colour types and 16 EGA registers (6-bit codes) for 16-colour types.
#pragma once
#include <cstdint>

struct KIT_SCREEN {
    int dtype = -1;          // display type set by GXSETDISPLAY
    int graphics_on = 0;     // GXSETMODE(1) done
    int width = 0, height = 0;
    int npages = 0;
    int colours = 0;         // 16 or 256
    uint8_t *pages[2] = {nullptr, nullptr};
    int visible_page = 0;
    int active_page = 0;
    uint8_t dac[256][3] = {};  // 0-63 each
    uint8_t ega[16] = {};      // EGA colour codes
    uint32_t changes = 0;    // bumped by every drawing or palette change: present when it moved
};

extern KIT_SCREEN kit_screen;

// The 8-bit RGB that slot shows now (through the DAC or the EGA registers).
void kit_slot_rgb(int slot, uint8_t rgb[3]);
