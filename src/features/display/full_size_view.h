// features/display/full_size_view.h — the chart at one pixel per stitch, as it will look after
// the pending rescale (the stitch walk), drawn row by row on the whole screen from the
// view window start_drawing_col, start_drawing_row on. The viewer calls
// Calculate_new_drawing to move the window and Show_new_size to redraw; committing a
// rescale builds its rows with Walk_one_row.
#pragma once
#include <cstdint>

#include "kit/gx_virtual.h"

// 0 drawn (or nothing to draw), 1 no row buffer, -1 no off-screen row or Esc.
int8_t Show_new_size();
// temp_row := the output row made from picture row k; COLORS not 0 gives display
// colours. 0, or 255 on Esc.
uint8_t Get_one_row(int k, uint8_t *temp_row, uint8_t COLORS);
void Show_one_row(int y, uint8_t *temp_row, GXHEADER *put_one_row);
// which_way: 0x10 first column given, 0x01 last column given; 0x100 first row given,
// 0x1000 last row given (or-ed together). Show_new_size's result.
int8_t Calculate_new_drawing(int which_way, int start_here);
// Picture row k by the column walk from source column from_col: the stitch values go
// to out (at most room of them); the walk stops once `full` values were emitted.
// *written := the values stored. The next source column, or -1 when Esc was pressed.
int Walk_one_row(int k, int from_col, uint8_t *out, int room, int full, int *written);
