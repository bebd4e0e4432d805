// features/chart/stray_stitches.h — fewer stray stitches. A stitch whose colour has fewer
// than K stitches of the same colour among its 8 neighbours takes the colour most common
// around it (ties: the colour nearest its own, then the lower index); all stitches are
// judged on the chart as it was, so one pass never cascades. Then every colour used
// fewer than M times joins the nearest colour used at least M times. Blank cells are
// never filled and stitches never blanked.
#pragma once
#include <cstdint>
#include <vector>

// On cells (width x height palette indices, 0 blank) with the chart palette (768 bytes):
// the number of stitches that changed.
int merge_isolated(std::vector<uint8_t> *cells, int width, int height, int K,
                   const uint8_t *palette);
int merge_rare_colours(std::vector<uint8_t> *cells, int M, const uint8_t *palette);

// Both rules on the chart, then the recount and a redraw: the number of stitches changed.
int Merge_stray_stitches(int K, int M);
// The dialog of the Chart menu's command: K and M, then the count of stitches changed.
void Stray_stitches_dialog();
