// kit/gx_draw.h — drawing on the active page: colours, fill and line styles, the
// drawing operation, viewport with clipping, and world coordinates.
//
// Coordinates passed to the drawing calls are viewport-local pixels (origin at the
// viewport's top-left corner), or world units while world coordinates are on
// (GRSETWORLD(1)). With clipping on, nothing is drawn outside the viewport; with it
// off, only the screen's edge clips. Every end point of a line and every edge of a
// rectangle is drawn (both ends inclusive). A line steps along its major axis from its
// start point; step i takes the minor offset round(i * minor / major), a tie rounding
// away from the start point. Fill patterns are aligned to the screen (x, y mod 8); a
// rectangle's line pattern runs along its top and bottom edges from the left and down
// its sides from the top; a 3-pixel outline covers the edge and one pixel either side.
// No primitive writes a pixel twice, so drawing it twice with gxXOR leaves nothing.
//
// World mapping, with (wx1, wy1) the lower-left and (wx2, wy2) the upper-right corner
// given to GRSETVIEWWORLD and vw, vh the viewport's width and height less one:
//   local x = floor((x - wx1) * vw / (wx2 - wx1))
//   local y = floor((wy2 - y) * vh / (wy2 - wy1))            (y grows upwards)
// GRLOCALWORLDX/Y invert it: the world cell [x, x+1) x [y, y+1) whose pixels hold p.
#pragma once
#include <cstdint>

enum { gxSET = 0, gxAND = 1, gxOR = 2, gxXOR = 3 };  // GRSETOP
enum { gxOUTLINE = 1, gxFILL = 2, gxOUTFILL = 3 };   // GRDRAWRECT modes
enum { gxSOLID_FILL = 0, gxHATCH_FILL = 10 };        // GRSETFILLSTYLE styles
enum { gxOPAQUE = 0, gxTRANSPARENT = 1 };            // third argument

int GRSETCOLOR(int colour);  // colour of lines, outlines, pixels and text
int GRGETCOLOR();
int GRSETBKCOLOR(int colour);  // background: GRCLEARVIEWPORT, opaque text, pattern gaps
int GRGETBKCOLOR();
// style 0 solid; 1-11 patterns (10 the cross hatch of disabled buttons). With
// gxOPAQUE the pattern's gaps take the background colour, with gxTRANSPARENT they
// are left as they are.
int GRSETFILLSTYLE(int style, int colour, int transparency);
// pattern: 16 bits, bit 15 the first pixel of a line, repeating every 16 pixels from the
// line's start; thickness 1 or 3 (3 adds a pixel each side, across the line's major axis).
int GRSETLINESTYLE(unsigned pattern, int thickness);
int GRSETOP(int op);  // gxSET or gxXOR (also AND, OR)
int GRDRAWRECT(int x1, int y1, int x2, int y2, int mode);
int GRDRAWLINE(int x1, int y1, int x2, int y2);
int GRMOVETO(int x, int y);  // the text position
int GRGETX();                // the text position (world units while world is on)
int GRGETY();
int GRPUTPIXEL(int x, int y, int colour);
int GRGETPIXEL(int x, int y);  // same coordinates as GRPUTPIXEL; -1 outside the screen

int GRSETVIEWPORT(int left, int top, int right, int bottom);  // screen pixels, inclusive
void GRGETVIEWPORT(int *left, int *top, int *right, int *bottom);
int GRCLEARVIEWPORT();  // fill the viewport with the background colour
int GRSETCLIPPING(int on);
int GRGETCLIPPING();
// Clip to this rectangle of screen pixels (cut to the viewport) while clipping is on;
// GRSETVIEWPORT resets the clip region to the whole viewport.
int GRSETCLIPREGION(int left, int top, int right, int bottom);
int GRSETWORLD(int on);
int GRGETWORLD();                                            // 1 while world coordinates are on
int GRSETVIEWWORLD(int ll_x, int ll_y, int ur_x, int ur_y);  // gxERR_BADARG if empty
int GRWORLDLOCALX(int x);
int GRWORLDLOCALY(int y);
int GRLOCALWORLDX(int x);
int GRLOCALWORLDY(int y);

// Restore every drawing setting to its start value (colour 15, background 0, solid
// fill, solid 1-pixel lines, gxSET, whole-screen viewport, clipping on, world off).
void gx_draw_reset();
