// core/floss_match.h — matches every chart palette colour to the nearest floss of the
// floss table. The caller opens the table (rgb_file_here, binary) into in_file, or shows
// message 56 when it cannot; Assign_dmc_to_rgb reads it, matches all 256 palette entries
// into symbol_table and always closes in_file. Esc while reading changes nothing; Esc
// while matching keeps the entries matched so far. A damaged table is refused whole:
// a message names the file and the fault, and the flosses in use stay.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "core/records.h"

// How "nearest" is judged (floss_matching): weighted RGB, 3 dr^2 + 4 dg^2 + 2 db^2, or
// the CIEDE2000 difference, which follows the eye more closely.
enum : uint8_t { FLOSS_MATCH_RGB = 0, FLOSS_MATCH_CIEDE2000 = 1 };
// The word for each rule in the configuration file, in the order of the values above.
inline constexpr const char *FLOSS_MATCHING_WORDS[2] = {"RGB", "CIEDE2000"};

// 0 when the table was read (or the user stopped it), else the message shown about
// table_name (rgb_file_here when null).
uint8_t Assign_dmc_to_rgb(const char *table_name = nullptr);
// The same for palette entry index alone, so that the flosses of the other entries (some
// perhaps corrected by hand in the floss list) stay as they are.
uint8_t Assign_dmc_to_entry(int index);
// Position (0-based) of the nearest floss by the rule floss_matching names; ties go to
// the earlier record; 0 when there is none.
int Find_nearest_dmc(uint8_t r, uint8_t g, uint8_t b, const DMC_RECORD *dmc_stuff, int num_colors);

// The table reader under Assign_dmc_to_rgb: the signed 16-bit count, then that many
// 29-byte records, each name ending in a zero within its 20 bytes; bytes after the last
// record are ignored. poll, when given, is called before record k of n and stops the
// reading by returning 27. Result: the number of records, -1 when stopped, or 0 for a
// damaged table with *fault (when given) the message that says how: MSG_FLOSS_EMPTY,
// MSG_FLOSS_BAD_COUNT (below 1), MSG_FLOSS_CUT_SHORT or MSG_FLOSS_BAD_NAME. A damaged
// table leaves records empty.
using DMC_POLL = int (*)(int k, int n);
int dmc_read_table(FILE *fp, std::vector<DMC_RECORD> *records, DMC_POLL poll,
                   uint8_t *fault = nullptr);
// Back to the start state (no wait box of a reading); for start-up and tests.
void floss_match_reset();
