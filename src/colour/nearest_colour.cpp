// colour/nearest_colour.cpp — candidate lists per colour cube. An entry is listed for a
// cube when its smallest possible distance to the cube is at most the smallest of all
// entries' largest distances: every entry that is nearest (or ties for nearest) to some
// colour of the cube passes this test, so the lists give exactly the full search's answer.
// A list is padded to a multiple of four with its last entry, which is never strictly
// nearer than itself.
#include "colour/nearest_colour.h"

#include <algorithm>
#include <cstring>
#include <new>

enum { CUBES = 32 * 32 * 32 };

int nearest_begin(NEAREST_CACHE *c, const uint8_t *palette, int num_colors)
{
    c->num_colors = std::clamp(num_colors, 0, 256);
    memcpy(c->palette, palette, size_t(c->num_colors) * 3);
    c->candidates.clear();
    if (!c->quads)
        c->quads.reset(new (std::nothrow) NEAREST_ENTRY[CUBES][4]);
    if (!c->tags)
        c->tags.reset(new (std::nothrow) uint32_t[CUBES]);
    if (!c->bounds)
        c->bounds.reset(new (std::nothrow) int32_t[3 * 32 * 2 * 256]);
    if (!c->quads || !c->tags || !c->bounds) {
        c->num_colors = 0;
        c->quads.reset();
        c->tags.reset();
        c->bounds.reset();
        return -1;
    }
    memset(c->quads.get(), 0, sizeof(NEAREST_ENTRY[4]) * CUBES);
    memset(c->tags.get(), 0, sizeof(uint32_t) * CUBES);
    static const int weight[3] = {3, 4, 2};
    for (int a = 0; a < 3; a++)
        for (int pos = 0; pos < 32; pos++) {
            int32_t *near = &c->bounds[size_t((a * 32 + pos) * 2) * 256];
            int32_t *far = near + 256;
            const int lo = pos << 3, top = lo + 7;
            for (int i = 0; i < c->num_colors; i++) {
                const int p = c->palette[i][a];
                const int in = p < lo ? lo - p : (p > top ? p - top : 0);
                const int out = std::max(p - lo, top - p);
                near[i] = weight[a] * in * in;
                far[i] = weight[a] * out * out;
            }
        }
    return 0;
}

// Whether entry j (colour q) is nearer than entry i (colour p), or as near with a lower
// index, at every colour of the cube from lo[] to lo[] + 7. The difference of the two
// weighed distances, w (x - p)^2 - w (x - q)^2 = w (q - p) (2x - p - q) on each axis, is
// linear in each component, so its least value over the cube is the sum of each axis'
// least at one end of the axis.
static bool beaten_in_cube(const uint8_t *p, int i, const uint8_t *q, int j, const int *lo)
{
    static const int weight[3] = {3, 4, 2};
    int32_t least = 0;
    for (int a = 0; a < 3; a++) {
        const int slope = weight[a] * (q[a] - p[a]);
        least += slope * (2 * lo[a] - p[a] - q[a]) + std::min(0, 14 * slope);
    }
    return j < i ? least >= 0 : least > 0;
}

// Lists cube `cube` and returns its tag.
static uint32_t list_cube(NEAREST_CACHE *c, size_t cube)
{
    const int32_t *bound[3];
    for (int a = 0; a < 3; a++) {
        const int pos = int(cube >> (10 - 5 * a)) & 31;
        bound[a] = &c->bounds[size_t((a * 32 + pos) * 2) * 256];
    }
    int32_t near[256], far[256];
    int32_t least_far = INT32_MAX;
    for (int i = 0; i < c->num_colors; i++) {
        near[i] = bound[0][i] + bound[1][i] + bound[2][i];
        far[i] = bound[0][256 + i] + bound[1][256 + i] + bound[2][256 + i];
        least_far = std::min(least_far, far[i]);
    }
    int first[256];
    int kept = 0;
    for (int i = 0; i < c->num_colors; i++)
        if (near[i] <= least_far)
            first[kept++] = i;
    // When they are more than four, drop each entry that another one beats over the
    // whole cube. The nearest entry of a colour is beaten by none there, so it stays.
    int lo[3];
    for (int a = 0; a < 3; a++)
        lo[a] = (int(cube >> (10 - 5 * a)) & 31) << 3;
    bool dropped[256];
    std::fill_n(dropped, kept, false);
    for (int u = 0; u < kept && kept > 4; u++)
        for (int v = 0; v < kept && !dropped[u]; v++)
            if (v != u && !dropped[v] &&
                beaten_in_cube(c->palette[first[u]], first[u], c->palette[first[v]], first[v], lo))
                dropped[u] = true;
    NEAREST_ENTRY list[256 + 3];
    std::fill_n(list, 4, 0);  // every cube lists at least one entry, padded to four
    int listed = 0;
    for (int u = 0; u < kept; u++)
        if (!dropped[u]) {
            const uint8_t *e = c->palette[first[u]];
            list[listed++] = NEAREST_ENTRY(e[0]) | NEAREST_ENTRY(e[1]) << 8 |
                             NEAREST_ENTRY(e[2]) << 16 | NEAREST_ENTRY(first[u]) << 24;
        }
    // At least one entry is left: the nearest to the cube's first colour.
    while (listed % 4 != 0) {
        list[listed] = list[listed - 1];
        listed++;
    }
    memcpy(c->quads[cube], list, sizeof(NEAREST_ENTRY[4]));
    uint32_t tag = 1;
    if (listed > 4) {
        tag = uint32_t(c->candidates.size()) << 8 | uint32_t(listed / 4);
        c->candidates.insert(c->candidates.end(), list + 4, list + listed);
    }
    c->tags[cube] = tag;
    return tag;
}

NEAREST_ENTRY nearest_rest(NEAREST_CACHE *c, int r, int g, int b)
{
    if (c->num_colors == 0)
        return 0;
    const size_t cube = nearest_cube(r, g, b);
    uint32_t tag = c->tags[cube];
    if (tag == 0)
        tag = list_cube(c, cube);
    int32_t best;
    NEAREST_ENTRY found = nearest_of_four(c->quads[cube], r, g, b, &best);
    const NEAREST_ENTRY *k = c->candidates.data() + (tag >> 8);
    for (uint32_t group = 1; group < (tag & 255); group++, k += 4) {
        int32_t d;
        const NEAREST_ENTRY e = nearest_of_four(k, r, g, b, &d);
        found = d < best ? e : found;
        best = d < best ? d : best;
    }
    return found;
}
