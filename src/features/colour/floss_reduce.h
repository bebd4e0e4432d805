// features/colour/floss_reduce.h — reduction straight to flosses. choose_flosses picks at
// most `count` flosses of a floss table that serve a set of pixel-weighted colours best
// by CIEDE2000: seeds from a weighted median cut in CIELAB, then k-means rounds in which
// every centre is the floss that serves its own pixels best, centres that serve almost
// nothing are re-seeded in the cluster that errs most, until the error stops falling.
// Reduce_to_flosses applies it to the chart: entries 1 ... k become the flosses' own
// colours and carry their flosses, blank cells stay blank, stitches stay stitches. While
// the chart still shows the photograph it was opened from (files/chart_photograph.h),
// the flosses are chosen for the photograph's own colours of the stitched cells and
// each stitch moves by its photograph colour, not by the chart's 255.
#pragma once
#include <cstdint>
#include <vector>

#include "core/records.h"

struct WEIGHTED_COLOUR {
    uint8_t r, g, b;
    uint32_t weight;  // pixels of this colour
};

// Positions in `flosses` of the chosen flosses (distinct, at most count, fewer when the
// colours need fewer); empty when there are no colours or no flosses. *error, when
// given, is the mean CIEDE2000 per pixel to the nearest chosen floss.
std::vector<int> choose_flosses(const std::vector<WEIGHTED_COLOUR> &colours,
                                const std::vector<DMC_RECORD> &flosses, int count,
                                double *error = nullptr);

// The chart, in place: at most 2^bits - 1 flosses of the floss table at rgb_file_here, by
// a plain remap or (diffuse) Floyd-Steinberg in linear light, from the chart's photograph
// when it has one (which then follows the new chart); with merge_strays, the stitches with
// no neighbour of their colour then take the colour most common around them (the
// photograph follows that chart too). 0 done; -1 stopped with Esc (the chart as it was);
// a message number when the floss table cannot be read (56) or memory runs out.
int Reduce_to_flosses(int bits, bool diffuse, bool merge_strays = false);
