// features/print/census.h — the symbol census of an area of the chart: which palette indices
// occur (these_symbols, ascending, total_num_symbols of them) and how many skeins of
// floss each needs (num_skeins) at the fabric count and strands in use.
#pragma once
#include <cstdint>

// Columns start_here_i ... end_here_i and rows start_here_j ... end_here_j, picture cells,
// both ends included.
void Find_all_symbols(int start_here_i, int end_here_i, int start_here_j, int end_here_j);
// Skeins for this many stitches with `strands` strands on fabric of `count` stitches an
// inch (the census passes Strands and Evenweave): the stitches one skein gives divide
// them, and an exact multiple still gets one skein more.
int skeins_for(uint32_t stitches, int strands, int count);
