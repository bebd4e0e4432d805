// features/display/grid_draw.h — the main screen's chart: grid lines and symbols, scroll bars.
// Draw_grid redraws the chart area and both bars from the shared state (the main loop
// calls it while REDRAW is set); it draws the symbols itself through Do_symbols.
#pragma once

void Draw_grid();  // REDRAW := 0, SHOWING := 1
// The symbols of the visible squares; expects the grid mapping, world and clipping on.
void Do_symbols();
