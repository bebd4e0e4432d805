// features/files/colour_zero.h — a picture's colour 0 as stitches. The chart takes palette index
// 0 for the fabric (no stitch), but pictures from other programs use it for a real
// colour. After a GIF picture is opened as the chart, Offer_colour_zero asks whether
// its colour 0 is to be stitched; chart files and motifs keep index 0 as no stitch.
#pragma once
#include <cstdint>

// Asks when index 0 covers cells of the chart. Yes: those cells take an index no cell
// uses (bits_per_pixel grows by one when the current depth has none free), given the
// colour of entry 0, which stays the fabric colour; with every index in use they join
// the nearest used colour and a message says how many moved. Result: the cells that
// became stitches (0 after No, or when there were none).
uint32_t Offer_colour_zero();

// The index that takes colour 0, given how many chart cells use each index and the
// depth: the lowest unused index of the depth, else of the next depths (*bits grows to
// the depth that holds it); -1 when every index 1 ... 255 is in use.
int colour_zero_index(const uint32_t *cells_of_index, uint8_t *bits);
