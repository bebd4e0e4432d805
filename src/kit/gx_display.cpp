// kit/gx_display.cpp — display types, pages and the palette. kit_screen always
// describes the mode in force: its pages exist exactly while graphics_on is 1, each
// width x height bytes; a type chosen with GXSETDISPLAY takes effect at GXSETMODE(1).
#include "kit/gx_display.h"

#include <cstring>

#include "kit/gx_draw.h"
#include "kit/screen.h"

// Holds the one shared screen state, sets up and tears down graphics modes, and turns colour slots
// into 8-bit RGB. A display type is looked up in a fixed table and remembered, and switching
// graphics on then copies its geometry into kit_screen, allocates the pages and loads the default
// colours. Page and palette calls afterwards edit kit_screen, and those that can alter the visible
// picture raise its changes counter. Programs therefore select a type first, switch the mode on
// next, and set pages or their own palette last.
KIT_SCREEN kit_screen;

namespace {

struct DISPLAY_TYPE {
    int dtype, width, height, colours, npages;
};

// npages may not exceed 2, because the page loops and page_user are sized for two pages.
const DISPLAY_TYPE display_types[] = {
    {2, 640, 200, 16, 2},   {5, 640, 350, 16, 2},   {7, 640, 480, 16, 1},    {36, 640, 400, 256, 1},
    {37, 640, 480, 256, 1}, {39, 800, 600, 256, 1}, {40, 1024, 768, 256, 1},
};

// The standard EGA register contents: the 16 CGA colours, brown as 0x14.
const uint8_t ega_default[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

struct {
    // -1 matches no table entry, so GXSETMODE(1) fails until a type has been selected.
    int selected = -1;  // the type of the last GXSETDISPLAY
    int chipset = gxCHIPSET_NONE;
    int page_user[2] = {0, 0};  // page p came from the program's allocator
} display;

const DISPLAY_TYPE *find_type(int dtype)
{
    for (const DISPLAY_TYPE &t : display_types)
        if (t.dtype == dtype)
            return &t;
    return nullptr;
}

// One EGA code to 8-bit RGB: bits 2, 1, 0 are R, G, B at 2/3, bits 5, 4, 3 r, g, b at 1/3.
void ega_rgb(int code, uint8_t rgb[3])
{
    // Code 0x14 has bits 4 and 2 set: red gets 0xAA, green 0x55 and blue 0, which is brown. Both
    // bits of a component add up to 0xFF.
    const int primary[3] = {2, 1, 0}, secondary[3] = {5, 4, 3};
    for (int i = 0; i < 3; i++)
        rgb[i] = uint8_t(((code >> primary[i]) & 1) * 0xAA + ((code >> secondary[i]) & 1) * 0x55);
}

// Copes with a half-allocated set: null pages are skipped, and clearing each pointer makes a
// repeated call harmless. page_user returns to kit_free the flag kit_alloc stored for that page.
void free_pages()
{
    for (int p = 0; p < 2; p++) {
        if (kit_screen.pages[p])
            kit_free(kit_screen.pages[p], display.page_user[p]);
        kit_screen.pages[p] = nullptr;
    }
    kit_screen.graphics_on = 0;
}

// The EGA colours in the first 16 slots, a grey ramp, then a 6 x 6 x 6 colour cube.
void default_palette()
{
    for (int r = 0; r < 16; r++) {
        kit_screen.ega[r] = ega_default[r];
        uint8_t rgb[3];
        ega_rgb(ega_default[r], rgb);
        // The DAC holds 6 bits a component, so 0x55, 0xAA and 0xFF become 21, 42 and 63.
        for (int i = 0; i < 3; i++)
            kit_screen.dac[r][i] = uint8_t(rgb[i] >> 2);
    }
    for (int g = 0; g < 16; g++)
        for (int i = 0; i < 3; i++)
            kit_screen.dac[16 + g][i] = uint8_t(g * 63 / 15);
    int slot = 32;
    // Colour (r, g, b) lands in slot 32 + 36r + 6g + b, so the cube ends at slot 247 and the last
    // eight slots are set to black.
    for (int r = 0; r < 6; r++)
        for (int g = 0; g < 6; g++)
            for (int b = 0; b < 6; b++, slot++) {
                kit_screen.dac[slot][0] = uint8_t(r * 63 / 5);
                kit_screen.dac[slot][1] = uint8_t(g * 63 / 5);
                kit_screen.dac[slot][2] = uint8_t(b * 63 / 5);
            }
    for (; slot < 256; slot++)
        std::memset(kit_screen.dac[slot], 0, 3);
}

}  // namespace

// In 16-colour modes the colour comes from the EGA registers alone and the DAC is ignored.
// Out-of-range slots wrap instead of failing.
void kit_slot_rgb(int slot, uint8_t rgb[3])
{
    slot &= 0xFF;
    if (kit_screen.colours == 16) {
        ega_rgb(kit_screen.ega[slot & 15], rgb);
        return;
    }
    for (int i = 0; i < 3; i++) {
        const int v = kit_screen.dac[slot][i] & 63;
        // Repeating the top two bits at the bottom stretches 0-63 over the full 0-255: 63 gives
        // 255, 42 gives 170.
        rgb[i] = uint8_t((v << 2) | (v >> 4));
    }
}

int GXGETSLOTRGB(int slot, uint8_t rgb[3])
{
    kit_slot_rgb(slot, rgb);
    return gxSUCCESS;
}

int GXVIDEOINFO(int *adapter)
{
    if (adapter)
        *adapter = gxADAPTER_VGA;
    return gxSUCCESS;
}

int GXVESAINSTALLED()
{
    return 1;
}

int GXQUERYCHIPSET()
{
    return gxCHIPSET_NONE;
}

int GXSETCHIPSET(int chipset)
{
    if (chipset != gxCHIPSET_NONE && chipset != gxCHIPSET_VESA)
        return gxERR_BADARG;
    display.chipset = chipset;
    return gxSUCCESS;
}

int GXSETDISPLAY(int dtype)
{
    if (!find_type(dtype))
        return gxERR_BADDISPLAY;
    display.selected = dtype;
    // While graphics is on, dtype must keep matching the allocated pages, since GRMAXX and GRMAXY
    // look the size up through it.
    if (!kit_screen.graphics_on)
        kit_screen.dtype = dtype;
    return gxSUCCESS;
}

int GXGETDISPLAY()
{
    return display.selected;
}

int GXSETMODE(int graphics_on)
{
    // The old pages go first, so every failure below leaves graphics off, and setting the same
    // mode again discards the picture.
    free_pages();
    if (!graphics_on) {
        kit_screen.visible_page = kit_screen.active_page = 0;
        kit_screen.changes++;
        kit_backend_mode_changed();
        return gxSUCCESS;
    }
    const DISPLAY_TYPE *t = find_type(display.selected);
    if (!t)
        return gxERR_BADDISPLAY;
    kit_screen.dtype = t->dtype;
    kit_screen.width = t->width;
    kit_screen.height = t->height;
    kit_screen.colours = t->colours;
    kit_screen.npages = t->npages;
    kit_screen.visible_page = kit_screen.active_page = 0;
    const size_t bytes = size_t(t->width) * size_t(t->height);
    for (int p = 0; p < t->npages; p++) {
        kit_screen.pages[p] = static_cast<uint8_t *>(kit_alloc(bytes, &display.page_user[p]));
        if (!kit_screen.pages[p]) {
            free_pages();
            return gxERR_NOMEMORY;
        }
    }
    kit_screen.graphics_on = 1;
    // Each mode set reloads the colours, so palette changes made earlier are lost.
    default_palette();
    gx_draw_reset();
    kit_screen.changes++;
    // The backend is told only once kit_screen is complete. If it refuses, the pages are released
    // and it is called again to see graphics off.
    if (kit_backend_mode_changed() < 0) {
        free_pages();
        kit_screen.changes++;
        kit_backend_mode_changed();
        return gxERR_BADDISPLAY;
    }
    return gxSUCCESS;
}

int GXSETPAGE(int page)
{
    if (!kit_screen.graphics_on)
        return gxERR_BADDISPLAY;
    if (page < 0 || page >= kit_screen.npages)
        return gxERR_BADARG;
    if (kit_screen.visible_page != page) {
        kit_screen.visible_page = page;
        kit_screen.changes++;
    }
    return gxSUCCESS;
}

int GRSETACTIVEPAGE(int page)
{
    if (!kit_screen.graphics_on)
        return gxERR_BADDISPLAY;
    if (page < 0 || page >= kit_screen.npages)
        return gxERR_BADARG;
    // Drawing moves to another page without altering what is shown, so changes stays as it is.
    kit_screen.active_page = page;
    return gxSUCCESS;
}

int GRGETACTIVEPAGE()
{
    return kit_screen.active_page;
}

int GXGETPAGE()
{
    return kit_screen.visible_page;
}

// Before graphics is on this answers for the selected type, for example 639 for a width of 640, or
// -1 when none is selected.
int GRMAXX()
{
    const DISPLAY_TYPE *t =
        kit_screen.graphics_on ? find_type(kit_screen.dtype) : find_type(display.selected);
    return t ? t->width - 1 : -1;
}

int GRMAXY()
{
    const DISPLAY_TYPE *t =
        kit_screen.graphics_on ? find_type(kit_screen.dtype) : find_type(display.selected);
    return t ? t->height - 1 : -1;
}

int GXSETPALETTERGB(int slot, int r, int g, int b)
{
    if (slot < 0 || slot > 255 || r < 0 || r > 63 || g < 0 || g > 63 || b < 0 || b > 63)
        return gxERR_BADARG;
    kit_screen.dac[slot][0] = uint8_t(r);
    kit_screen.dac[slot][1] = uint8_t(g);
    kit_screen.dac[slot][2] = uint8_t(b);
    kit_screen.changes++;
    return gxSUCCESS;
}

int GXSETPALETTECOLOR(int reg, int ega_code)
{
    if (reg < 0 || reg > 15 || ega_code < 0 || ega_code > 63)
        return gxERR_BADARG;
    kit_screen.ega[reg] = uint8_t(ega_code);
    kit_screen.changes++;
    return gxSUCCESS;
}
