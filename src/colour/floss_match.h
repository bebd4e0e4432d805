// colour/floss_match.h — matches every chart palette colour to the nearest floss of the
// floss table. The caller opens the table into in_file; the matcher reads and closes it.
#pragma once
#include <cstdint>

#include "shell/records.h"

void Assign_dmc_to_rgb();
// position (0-based) of the nearest floss; ties go to the earlier record
int Find_nearest_dmc(uint8_t r, uint8_t g, uint8_t b, const DMC_RECORD *dmc_stuff, int num_colors);
