// features/colour/dither.h — error diffusion: moves every stitch of the chart to a colour of the
// new palette in reduce_state (colour/reduce.h), row by row from the top and left to
// right, spreading each stitch's colour error onto the stitches right of and below it
// that have not been visited.
#pragma once
#include <cstdint>

// 0 when every row was converted, -1 on failure or abort (the rows written so far keep
// their new indices; the caller restores them).
int8_t ditherfile();
// Spread the error (r - mr, g - mg, b - mb) of stitch (x, y) onto its neighbours inside
// the chart of width x depth stitches; line1 is row y, line2 row y + 1, line3 row y + 2.
void diffuseFloyd(uint8_t *line1, uint8_t *line2, int x, int y, int r, int g, int b, int mr, int mg,
                  int mb, int width, int depth);
void diffuseBurkes(uint8_t *line1, uint8_t *line2, int x, int y, int r, int g, int b, int mr,
                   int mg, int mb, int width, int depth);
void diffuseStucki(uint8_t *line1, uint8_t *line2, uint8_t *line3, int x, int y, int r, int g,
                   int b, int mr, int mg, int mb, int width, int depth);
uint8_t addb(uint8_t n1, int n2);  // n1 + n2 clamped to 0 ... 255
