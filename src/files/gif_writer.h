// files/gif_writer.h — writes the chart as a GIF87a picture (4), a chart file (3), a
// motif (15) or a print picture (12, 17) to the open stream in_file, and closes it.
#pragma once
#include <cstdint>

int8_t Save_now(uint8_t TYPE);       // 0 complete, -1 out of memory or stopped
