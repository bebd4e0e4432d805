// display/grid_draw.h — the main screen's chart: grid lines and symbols, scroll bars.
#pragma once

void Draw_grid();                    // REDRAW := 0, SHOWING := 1
void Do_symbols();
