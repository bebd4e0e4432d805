// kit/gx_mouse.h — the mouse. Positions are screen pixels; buttons a mask (1 left,
// 2 right, 4 middle); motion counts one per screen pixel moved since the last
// GRGETMOUSEMOTION. The pointer is hidden and shown with a counter, as mouse drivers
// do: GRDISPLAYMOUSE(0) hides once more, (1) undoes one hide, never beyond visible.
// GRINITMOUSE leaves the pointer hidden once, in the middle of the screen; a move made
// with GRSETMOUSEPOS counts no motion. A press is reported by at least one
// GRGETMOUSEBUTTONS even when it was released before that read.
#pragma once

int GRINITMOUSE();  // 0 when a mouse is present
int GRTRACKMOUSE(int on);
int GRDISPLAYMOUSE(int show);
int GRGETMOUSEPOS(int *x, int *y);
int GRSETMOUSEPOS(int x, int y);  // kept within the bounds
int GRGETMOUSEBUTTONS();
int GRGETMOUSEMOTION(int *dx, int *dy);
int GRSETMOUSEBOUNDS(int left, int top, int right, int bottom);
int GRGETMOUSESTYLE(int *style, int *colour);
int GRSETMOUSESTYLE(int style, int colour);
int GRSTOPMOUSE();
int gx_mouse_visible();  // 1 while the pointer is shown
// The wheel steps since the last call, and clears them: *down > 0 toward the end of a
// vertical range (the wheel rolled toward the user), *across > 0 toward the right (a
// sideways wheel, or the wheel with Shift held). 1 when either is not 0. In the window,
// steps older than a quarter of a second are dropped unread: they were made over a
// screen that does not scroll.
int kit_take_wheel(int *across, int *down);
