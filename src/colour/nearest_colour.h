// colour/nearest_colour.h — the nearest-colour search of FindNearestmatch made fast for
// the millions of lookups of error diffusion, with exactly the same results (distance
// 3 dr^2 + 4 dg^2 + 2 db^2, the lowest index winning ties). Colours are grouped in cubes
// of 8 x 8 x 8; the first lookup in a cube lists, in index order, the entries that can
// be nearest to some colour in it, and later lookups compare only those. A cube with a
// single candidate holds its answer directly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// An entry packed as red | green << 8 | blue << 16 | index << 24.
using NEAREST_ENTRY = uint32_t;

struct NEAREST_CACHE {
    uint8_t palette[256][3] = {};
    int num_colors = 0;
    // Per cube: 0 while not listed; else candidates << 32 | (the entry itself when there
    // is one candidate, else the position of the first in `candidates`).
    std::vector<uint64_t> cubes;
    std::vector<NEAREST_ENTRY> candidates;
};

// Prepares c for palette entries 0 ... num_colors - 1 (the palette is copied).
void nearest_begin(NEAREST_CACHE *c, const uint8_t *palette, int num_colors);
uint64_t nearest_list_cube(NEAREST_CACHE *c, int cube);

inline int32_t nearest_distance(int r, int g, int b, NEAREST_ENTRY e)
{
    const int dr = r - int(e & 255), dg = g - int((e >> 8) & 255), db = b - int((e >> 16) & 255);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// The nearest entry with its colour; num_colors must be at least 1. Lists of several
// candidates come in groups of four (the last repeated), compared without branches: a
// later candidate wins only when strictly nearer, so the lowest index keeps a tie.
[[gnu::always_inline]] inline NEAREST_ENTRY nearest_entry(NEAREST_CACHE *c, int r, int g, int b)
{
    const size_t cube = size_t(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    uint64_t info = c->cubes[cube];
    if (info == 0)
        info = nearest_list_cube(c, int(cube));
    const uint32_t count = uint32_t(info >> 32), low = uint32_t(info);
    if (count == 1)
        return low;
    const NEAREST_ENTRY *k = &c->candidates[low];
    const NEAREST_ENTRY *end = k + count;
    int32_t best = INT32_MAX;
    NEAREST_ENTRY found = *k;
    for (; k != end; k += 4) {
        const int32_t d0 = nearest_distance(r, g, b, k[0]), d1 = nearest_distance(r, g, b, k[1]),
                      d2 = nearest_distance(r, g, b, k[2]), d3 = nearest_distance(r, g, b, k[3]);
        const int32_t da = d1 < d0 ? d1 : d0, db = d3 < d2 ? d3 : d2;
        const NEAREST_ENTRY ea = d1 < d0 ? k[1] : k[0], eb = d3 < d2 ? k[3] : k[2];
        const int32_t d = db < da ? db : da;
        const NEAREST_ENTRY e = db < da ? eb : ea;
        found = d < best ? e : found;
        best = d < best ? d : best;
    }
    return found;
}

inline uint8_t nearest_find(NEAREST_CACHE *c, uint8_t r, uint8_t g, uint8_t b)
{
    if (c->num_colors == 0)
        return 0;
    return uint8_t(nearest_entry(c, r, g, b) >> 24);
}
