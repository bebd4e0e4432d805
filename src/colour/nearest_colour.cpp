// colour/nearest_colour.cpp — candidate lists per colour cube. An entry is listed for a
// cube when its smallest possible distance to the cube is at most the smallest of all
// entries' largest distances: every entry that is nearest (or ties for nearest) to some
// colour of the cube passes this test, so the lists give exactly the full search's answer.
#include "colour/nearest_colour.h"

#include <algorithm>
#include <cstring>

enum { CUBES = 32 * 32 * 32 };

void nearest_begin(NEAREST_CACHE *c, const uint8_t *palette, int num_colors)
{
    c->num_colors = std::clamp(num_colors, 0, 256);
    memcpy(c->palette, palette, size_t(c->num_colors) * 3);
    c->cube_first.assign(CUBES, 0);
    c->cube_count.assign(CUBES, 0);
    c->candidates.clear();
}

void nearest_list_cube(NEAREST_CACHE *c, int cube)
{
    static const int weight[3] = {3, 4, 2};
    const int lo[3] = {(cube >> 10) << 3, ((cube >> 5) & 31) << 3, (cube & 31) << 3};
    int32_t near[256], far[256];
    int32_t least_far = INT32_MAX;
    for (int i = 0; i < c->num_colors; i++) {
        near[i] = far[i] = 0;
        for (int a = 0; a < 3; a++) {
            const int p = c->palette[i][a], top = lo[a] + 7;
            const int in = p < lo[a] ? lo[a] - p : (p > top ? p - top : 0);
            const int out = std::max(p - lo[a], top - p);
            near[i] += weight[a] * in * in;
            far[i] += weight[a] * out * out;
        }
        least_far = std::min(least_far, far[i]);
    }
    c->cube_first[size_t(cube)] = uint32_t(c->candidates.size());
    int listed = 0;
    for (int i = 0; i < c->num_colors; i++)
        if (near[i] <= least_far) {
            c->candidates.push_back(uint8_t(i));
            listed++;
        }
    // At least the entry of the least far distance is listed, so 0 keeps meaning "not yet".
    c->cube_count[size_t(cube)] = uint16_t(listed);
}
