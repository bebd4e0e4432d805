// colour/nearest_colour.h — the nearest-colour search of FindNearestmatch made fast for
// the millions of lookups of error diffusion, with exactly the same results (distance
// 3 dr^2 + 4 dg^2 + 2 db^2, the lowest index winning ties). Colours are grouped in cubes
// of 8 x 8 x 8; the first lookup in a cube lists, in index order, the entries that can
// be nearest to some colour in it, and later lookups compare only those.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct NEAREST_CACHE {
    uint8_t palette[256][3] = {};
    int num_colors = 0;
    std::vector<uint32_t> cube_first;  // per cube: its first entry in `candidates`
    std::vector<uint16_t> cube_count;  // per cube: its candidates; 0 = not listed yet
    std::vector<uint8_t> candidates;
};

// Prepares c for palette entries 0 ... num_colors - 1 (the palette is copied).
void nearest_begin(NEAREST_CACHE *c, const uint8_t *palette, int num_colors);
void nearest_list_cube(NEAREST_CACHE *c, int cube);

inline uint8_t nearest_find(NEAREST_CACHE *c, uint8_t r, uint8_t g, uint8_t b)
{
    if (c->num_colors == 0)
        return 0;
    const int cube = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    if (c->cube_count[size_t(cube)] == 0)
        nearest_list_cube(c, cube);
    const uint8_t *k = &c->candidates[c->cube_first[size_t(cube)]];
    const uint8_t *end = k + c->cube_count[size_t(cube)];
    int32_t best = 1000000;
    uint8_t best_index = 0;
    for (; k != end; ++k) {
        const uint8_t *p = c->palette[*k];
        const int dr = r - p[0], dg = g - p[1], db = b - p[2];
        const int32_t d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < best) {
            best = d;
            best_index = *k;
        }
    }
    return best_index;
}
