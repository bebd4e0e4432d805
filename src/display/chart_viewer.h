// display/chart_viewer.h — the chart viewer: the full-size view with its box and menus,
// in the modes of viewing, editing, placing motifs, printing, sizing and scaling.
#pragma once
#include <cstdint>

void View_grid(int for_what);        // 10 view, 20 size, 30 scale, 40 edit, 50 motif, 60 print
// 0 fine, -1 the view cannot be drawn, or the picture chooser's non-zero result
int8_t Do_headers_titles(int mode, uint8_t initialize);
void Draw_box(uint8_t how_many_boxes);   // groups 0 ... how_many_boxes - 1 of corners, XOR
