// files/picture_size_dialog.h — the size dialog of a picture being opened: the chart's
// width or height in stitches, or in inches at the fabric count, the other direction
// following the picture's shape. The chart that results and its finished size are shown
// as the user types; the chart picture's size is the limit.
#pragma once

// The chart size for a picture of pic_width x pic_height pixels: 1 OK with *width and
// *height (each 1 ... the largest chart), 0 cancelled (or no window, after message 29).
int Picture_size_dialog(int pic_width, int pic_height, int *width, int *height);
// The size the dialog offers first: the picture's own, or the largest of its shape
// that the chart picture holds.
void picture_size_offered(int pic_width, int pic_height, int *width, int *height);
