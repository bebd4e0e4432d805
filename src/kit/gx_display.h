// kit/gx_display.h — display types, pages and the palette. GXSETDISPLAY picks one of
// the display types below, GXSETMODE(1) creates its pages (all cleared to slot 0) and
// GXSETMODE(0) returns to text mode. Drawing goes to the active page; the backend shows
// the visible page through the palette. GXSETMODE(1) also starts the palette afresh (the
// 16 standard EGA colours; a VGA-like DAC: those 16, a grey ramp, a 6x6x6 cube) and puts
// every drawing setting back to its start value (gx_draw_reset). A type chosen while a
// mode is set takes effect at the next GXSETMODE(1).
//
//   type  screen     colours  pages        type  screen     colours  pages
//   2     640x200    16       2            36    640x400    256      1
//   5     640x350    16       2            37    640x480    256      1
//   7     640x480    16       1            39    800x600    256      1
//                                          40    1024x768   256      1
#pragma once
#include <cstdint>

// Results shared by every kit operation: 0 success, negative an error.
enum {
    gxSUCCESS = 0,
    gxERR_BADDISPLAY = -1,   // unknown display type, or no mode set yet
    gxERR_NOMEMORY = -2,     // the memory kind cannot hold the request
    gxERR_BADARG = -3,       // an argument outside its range
    gxERR_FILE = -4,         // a file could not be opened, read or written
    gxERR_NOTFOUND = -5,     // no such library entry
    gxERR_BADLIB = -6,       // the resource library is damaged
    gxERR_NOTINSTALLED = -7  // that memory manager or driver is not present
};

// Adapter codes of GXVIDEOINFO: below 3 older cards, 3 the EGA class, 5 the VGA class.
enum { gxADAPTER_EGA = 3, gxADAPTER_VGA = 5 };
enum { gxCHIPSET_NONE = 0, gxCHIPSET_VESA = 7 };

int GXVIDEOINFO(int *adapter);  // fills the adapter code (always the VGA class here)
int GXVESAINSTALLED();          // 1: a VESA BIOS answers
int GXQUERYCHIPSET();           // the known super-VGA chipset, gxCHIPSET_NONE here
int GXSETCHIPSET(int chipset);
int GXSETDISPLAY(int dtype);  // gxERR_BADDISPLAY for a type not in the table
int GXGETDISPLAY();           // the display type set, -1 before any
// 1: create and clear the pages (gxERR_NOMEMORY, or gxERR_BADDISPLAY when no type is
// chosen or the backend cannot show a window); 0: text mode, the pages freed.
int GXSETMODE(int graphics_on);
int GXSETPAGE(int page);        // the page the backend shows
int GRSETACTIVEPAGE(int page);  // the page drawing goes to
int GRGETACTIVEPAGE();
int GXGETPAGE();
int GRMAXX();  // largest x of the screen (width - 1)
int GRMAXY();  // largest y (height - 1)

// 256-colour types: DAC slot := (r, g, b), each 0-63.
int GXSETPALETTERGB(int slot, int r, int g, int b);
// 16-colour types: EGA register 0-15 := 6-bit EGA colour code (rgbRGB bits).
int GXSETPALETTECOLOR(int reg, int ega_code);
// The colour slot shows now, 0-255 a component (through the DAC or the EGA registers).
int GXGETSLOTRGB(int slot, uint8_t rgb[3]);
