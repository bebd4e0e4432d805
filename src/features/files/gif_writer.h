// features/files/gif_writer.h — writes the chart as a chart file (3), a GIF87a picture (4) or a
// motif (15) from the rescaled rows that NextEntry delivers. The caller opens the
// target with in_file = save_open(&save_target, path); Save_now writes through in_file
// and commits the save (save_commit) after the trailer, or abandons it (save_abort: the
// old file stays as it was, no temporary file is left) when memory runs out, a write
// fails or the user stops. An in_file that is not save_target's is just closed.
#pragma once
#include <cstdint>

// 0 complete; -1 out of memory (message 11 shown), stopped by the user, a failed write
// (message 24 shown) or a type this writer does not make. in_file is null afterwards.
int8_t Save_now(uint8_t TYPE);
// Back to the start state (the compressor's tables); for tests.
void gif_writer_reset();
