// colour/reduce.h — colour reduction by median cut, with a remap, error diffusion or the
// kit's ordered dither, and the floss matching that follows.
#pragma once

int Reduce_symbols();                // the whole dialog and reduction
