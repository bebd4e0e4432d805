// colour/nearest_colour.cpp — candidate lists per colour cube. An entry is listed for a
// cube when its smallest possible distance to the cube is at most the smallest of all
// entries' largest distances: every entry that is nearest (or ties for nearest) to some
// colour of the cube passes this test, so the lists give exactly the full search's answer.
// Lists of several candidates are padded to a multiple of four with their last entry.
#include "colour/nearest_colour.h"

#include <algorithm>
#include <cstring>

enum { CUBES = 32 * 32 * 32 };

void nearest_begin(NEAREST_CACHE *c, const uint8_t *palette, int num_colors)
{
    c->num_colors = std::clamp(num_colors, 0, 256);
    memcpy(c->palette, palette, size_t(c->num_colors) * 3);
    c->cubes.assign(CUBES, 0);
    c->candidates.clear();
}

uint64_t nearest_list_cube(NEAREST_CACHE *c, int cube)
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
    const uint32_t first = uint32_t(c->candidates.size());
    uint64_t listed = 0;
    for (int i = 0; i < c->num_colors; i++)
        if (near[i] <= least_far) {
            c->candidates.push_back(NEAREST_ENTRY(c->palette[i][0]) |
                                    NEAREST_ENTRY(c->palette[i][1]) << 8 |
                                    NEAREST_ENTRY(c->palette[i][2]) << 16 | NEAREST_ENTRY(i) << 24);
            listed++;
        }
    // At least the entry of the least far distance is listed, so 0 keeps meaning "not yet".
    if (listed == 1) {
        const uint64_t info = uint64_t(1) << 32 | c->candidates.back();
        c->candidates.pop_back();
        c->cubes[size_t(cube)] = info;
        return info;
    }
    while (listed % 4 != 0) {  // a repeated entry is never strictly nearer
        c->candidates.push_back(c->candidates.back());
        listed++;
    }
    const uint64_t info = listed << 32 | first;
    c->cubes[size_t(cube)] = info;
    return info;
}
