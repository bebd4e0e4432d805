// features/files/file_commands.h — opening and saving pictures, chart files, floss tables and
// motifs.
#pragma once
#include <cstdint>

// which_way 1 opens, else saves. -1 cancelled or unopenable; else the reader's or
// writer's result.
int16_t Show_file_name(uint8_t which_file_type, uint8_t which_way);
// "Save the changes to NAME?" for a changed chart: Yes saves it as a chart file beside
// the file it came from (asking before it replaces another file), No lets them go,
// Cancel stays. 1 to go on (saved or let go), 0 to stay.
int Ask_save_changes();
