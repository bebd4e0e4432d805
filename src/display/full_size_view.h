// display/full_size_view.h — the chart at one pixel per stitch, as it will look after
// the pending rescale (the stitch walk), drawn row by row on the whole screen.
#pragma once
#include <cstdint>

#include "kit/gx_virtual.h"

// 0 drawn (or nothing to draw), 1 no row buffer, -1 no off-screen row or Esc.
int8_t Show_new_size();
// temp_row := the output row made from picture row k; COLORS not 0 gives display
// colours. 0, or 255 on Esc.
uint8_t Get_one_row(int k, uint8_t *temp_row, uint8_t COLORS);
void Show_one_row(int y, uint8_t *temp_row, GXHEADER *put_one_row);
int8_t Calculate_new_drawing(int which_way, int start_here);   // Show_new_size's result
