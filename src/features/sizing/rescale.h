// features/sizing/rescale.h — rescaling the chart by whole factors or to a target size: the
// pending rescale is worked out here, shown by the viewer and committed or dropped.
// A pending rescale is the scale state (scu, scd, sru, srd, change_size and the four
// periods) with current_width x current_height as its target; the stored chart does
// not change until Save_new_size rebuilds it through the stitch walk.
#pragma once
#include <cstdint>

int Scale_menu();          // 1 when the user chose OK
void Size_calculations();  // the fine periods and change_size from stitch_dimensions
// One entered factor applied to one direction: this_dimension 0 rows, 1 columns; UP 1
// enlarges, 0 reduces. The target becomes stitch_dimensions[this_dimension].
void Do_scale_calculations(uint8_t *opposite_direction, uint8_t *this_direction,
                           uint8_t *inputed_value, int16_t *current_size, int16_t *Image_size,
                           uint8_t UP, uint8_t this_dimension);
// 2 nothing pending, else the user's answer to committing: 1 yes, 2 no, 0 cancel
int Check_size();
// 0 committed, -1 failed or cancelled (the chart, its outline, the view and the scale
// state are then exactly as they were)
int Save_new_size(int current_height, int current_width);
