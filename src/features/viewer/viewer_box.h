// features/viewer/viewer_box.h — the box that moves over the full-size view, scrolling the view,
// and moving, copying and clearing the region under the box.
#pragma once

// move_what: 202 box, 213 move region, 214 copy region, 216 placement factors,
// 220-223 top, bottom, left, right edge. 0, or -1 when the view cannot be drawn.
int Scroll_box(int move_what);
int Scroll_image();                       // 0, or -1 when the view cannot be drawn
int Save_edited_stuff(int type_of_edit);  // 213 move, 214 copy, 215 clear
