// core/floss_match.h — matches every chart palette colour to the nearest floss of the
// floss table. The caller opens the table (rgb_file_here, binary) into in_file, or shows
// message 56 when it cannot; Assign_dmc_to_rgb reads it, matches all 256 palette entries
// into symbol_table and always closes in_file. Esc while reading changes nothing; Esc
// while matching keeps the entries matched so far.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/records.h"

void Assign_dmc_to_rgb();
// Position (0-based) of the nearest floss by 3 dr^2 + 4 dg^2 + 2 db^2; ties go to the
// earlier record; 0 when there is none.
int Find_nearest_dmc(uint8_t r, uint8_t g, uint8_t b, const DMC_RECORD *dmc_stuff, int num_colors);

// The table reader under Assign_dmc_to_rgb: the signed 16-bit count, then that many
// 29-byte records; records beyond the end of the file read as zeros (black, number 0,
// empty name). Names always end in a zero within their 20 bytes. poll, when given, is
// called before record k of n and stops the reading by returning 27. Result: the number
// of records (0 for a count below 1 or a file without one), or -1 when stopped.
using DMC_POLL = int (*)(int k, int n);
int dmc_read_table(FILE *fp, std::vector<DMC_RECORD> *records, DMC_POLL poll);
