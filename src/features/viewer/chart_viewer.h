// features/viewer/chart_viewer.h — the chart viewer: the full-size view with its box and menus,
// in the modes of viewing, editing, placing motifs, printing, sizing and scaling.
// View_grid(mode) runs until Esc, Del or a command ends it, then restores the main
// screen (SHOWING 1, REDRAW). corners holds five groups of four values, each in the
// order bottom, top, left, right: 0 the box on the screen, 1 the box being moved,
// 2 the box in world units, 3 the limits of the box, 4 the grid window at entry.
#pragma once
#include <cstdint>

#include "features/viewer/viewer_commands.h"

void View_grid(int for_what);  // a mode of viewer_commands.h: VIEWER_VIEW ... VIEWER_PRINT
// 0 fine, -1 the view cannot be drawn, or the picture chooser's non-zero result.
// initialize 1 brings the view to the box; 2 only loads the mode's menu record.
int8_t Do_headers_titles(int mode, uint8_t initialize);
void Draw_box(uint8_t how_many_boxes);  // groups 0 ... how_many_boxes - 1 of corners, XOR

enum { BOX_BOTTOM = 0, BOX_TOP = 1, BOX_LEFT = 2, BOX_RIGHT = 3 };
int16_t *corner_group(int g);  // the four values of group g of corners
// World to screen in the full-size view: the view window starts at start_drawing_col/row.
int view_screen_x(int x);
int view_screen_y(int y);
// Group 0 from the world box (group 2): its top and left mapped, bottom and right at
// box_height and box_width from them; group 1 := group 0.
void box_to_screen();
// Back to the start state (prompts and the motif placing corner); for start-up and tests.
void chart_viewer_reset();
