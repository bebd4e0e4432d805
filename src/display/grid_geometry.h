// display/grid_geometry.h — the chart's outline and place in the picture, the grid
// window, the scroll ranges and the stitch walk of a pending rescale.
#pragma once

void Initialize_grid();              // an empty chart of the full picture size
void New_size_no_symbols();          // the outline after a size change of an empty chart
void Calculate_Gauge();              // ranges and activity of both main scroll bars
void Calculate_true_start_col();
void Calculate_true_start_row();
void Calculate_new_start_drawing_col(int new_start_col);
void Calculate_new_start_drawing_row(int new_start_row);
