// kit/screen.h — the kit's own record of the display, shared by the drawing code and
// the backends (not for the program). Pages are 8-bit indexed framebuffers of
// width x height bytes; the palette is a 256-slot DAC (components 0-63) for
// 256-colour types and 16 EGA registers (6-bit codes) for 16-colour types.
#pragma once
#include <cstddef>
#include <cstdint>

struct KIT_SCREEN {
    int dtype = -1;       // display type set by GXSETDISPLAY
    int graphics_on = 0;  // GXSETMODE(1) done
    int width = 0, height = 0;
    int npages = 0;
    int colours = 0;  // 16 or 256
    uint8_t *pages[2] = {nullptr, nullptr};
    int visible_page = 0;
    int active_page = 0;
    uint8_t dac[256][3] = {};  // 0-63 each
    uint8_t ega[16] = {};      // EGA colour codes
    uint32_t changes = 0;      // bumped by every drawing or palette change: present when it moved
};

extern KIT_SCREEN kit_screen;

// The 8-bit RGB that slot shows now (through the DAC or the EGA registers).
void kit_slot_rgb(int slot, uint8_t rgb[3]);

// The backend's answer to a mode change (GXSETMODE on or off): opens, resizes or hides
// its window. 0, or negative when no window can be shown; GXSETMODE(1) then fails.
int kit_backend_mode_changed();

// The kit's own allocations (pages, heap images) go through the program's allocator
// once GXSETUSERMALLOC handed it over, else malloc and free. Memory comes back zeroed.
// kit_free takes what kit_alloc gave, with the `user` flag kit_alloc reported.
void *kit_alloc(size_t bytes, int *user);
void kit_free(void *p, int user);

// Where drawing goes on the active page, for the text code: the clip box in screen
// pixels (empty when right < left), the viewport's origin and the world mapping.
struct KIT_CLIP {
    int left, top, right, bottom;
};
KIT_CLIP kit_draw_clip();
void kit_draw_origin(int *left, int *top);
int kit_draw_map_x(int x);  // world x to viewport-local pixels; the identity while world is off
int kit_draw_map_y(int y);
// The text position in viewport-local pixels (GRMOVETO maps world units into it).
void kit_draw_text_position(int *x, int *y);
void kit_draw_set_text_position(int x, int y);
int kit_draw_op();  // gxSET, gxAND, gxOR or gxXOR
