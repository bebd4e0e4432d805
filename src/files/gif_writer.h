// files/gif_writer.h — writes the chart as a GIF87a picture (4), a chart file (3), a
// motif (15) or a print picture (12, 17). The caller opens the target with
// in_file = save_open(&save_target, path); Save_now writes through in_file and then
// commits the save (save_commit) after the trailer, or abandons it (save_abort: the old
// file stays as it was) when a row source stops or a write fails.
#pragma once
#include <cstdint>

int8_t Save_now(uint8_t TYPE);       // 0 complete, -1 out of memory or stopped
