// display/chart_viewer.h — the chart viewer and its modes.
#pragma once

void View_grid(int for_what);
