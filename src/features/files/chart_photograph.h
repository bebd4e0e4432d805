// files/chart_photograph.h — the photograph behind the chart. A picture opened through
// the import keeps its stitch colours at chart size (one sRGB colour a cell, before the
// colours were brought down to 255) with a signature of the chart it became: its size,
// cells and palette. chart_photograph gives it only while the chart still signs the
// same, so any stitch, colour, size or row edit leaves it unused (and undoing back to a
// signed chart makes it usable again). A reduction that makes the whole chart anew from
// the chart itself signs its result:
//   const bool follows = chart_photograph() != nullptr;
//   ... reduce ...;  if (done && follows) photograph_follows_chart();
// Opening another picture or file drops it.
#pragma once
#include <cstdint>
#include <memory>

struct CHART_PHOTOGRAPH {
    int width = 0, height = 0;       // the chart's size when it was kept
    std::unique_ptr<uint8_t[]> rgb;  // width x height x 3 bytes, rows top first
};

// Keeps the RGBA pixels (width x height, rows top first) as the photograph of the chart
// as it is now, replacing any other. False, with nothing kept, when memory runs out.
bool keep_chart_photograph(int width, int height, const uint8_t *rgba);
// The photograph while the chart still shows it; null otherwise.
const CHART_PHOTOGRAPH *chart_photograph();
// The chart as it is now shows the photograph too (after a whole-chart reduction that
// began while chart_photograph() was not null).
void photograph_follows_chart();
// Forgets the photograph and its signatures.
void drop_chart_photograph();
