// features/colour/nearest_colour.cpp — candidate lists per colour cube. An entry is listed for a
// block of colours when its smallest possible distance to the block is at most the
// smallest of the candidates' largest distances: every entry that is nearest (or ties
// for nearest) to some colour of the block passes this test, so the lists give exactly
// the full search's answer. A cube of 8 x 8 x 8 is listed from the list of the block of
// 16 x 16 x 16 it lies in, which holds all entries that can be nearest in the cube; that
// block from the list of its block of 32 x 32 x 32, and that from its block of 64 x 64 x
// 64. A list is padded to a multiple of four with its last entry, which is never
// strictly nearer than itself.
#include "features/colour/nearest_colour.h"

#include <algorithm>
#include <cstring>
#include <new>

enum {
    CUBES = 32 * 32 * 32,
    BLOCKS = 4 * 4 * 4 + 8 * 8 * 8 + 16 * 16 * 16,
    NOT_LISTED = 0xFFFFFFFFu
};

static const int WEIGHT[3] = {3, 4, 2};

int nearest_begin(NEAREST_CACHE *c, const uint8_t *palette, int num_colors, int first)
{
    c->num_colors = std::clamp(num_colors, 0, 256);
    c->first = std::clamp(first, 0, c->num_colors);
    memcpy(c->palette, palette, size_t(c->num_colors) * 3);
    c->candidates.clear();
    c->block_entries.clear();
    if (!c->quads)
        c->quads.reset(new (std::nothrow) NEAREST_ENTRY[CUBES][4]);
    if (!c->tags)
        c->tags.reset(new (std::nothrow) uint32_t[CUBES]);
    if (!c->blocks)
        c->blocks.reset(new (std::nothrow) uint32_t[BLOCKS]);
    if (!c->quads || !c->tags || !c->blocks) {
        c->num_colors = 0;
        c->quads.reset();
        c->tags.reset();
        c->blocks.reset();
        return -1;
    }
    // A cube's four are read only once its tag says it is listed.
    memset(c->tags.get(), 0, sizeof(uint32_t) * CUBES);
    std::fill_n(c->blocks.get(), int(BLOCKS), NOT_LISTED);
    return 0;
}

// Of the entries from[0 ... n - 1], those that can be nearest to some colour of the
// block of `size` colours a side at slices pos[] on each axis, in the same order, into
// out; their count. An entry's least and greatest weighed squared distance to the block
// are the sums over the axes of its component's to the block's range there.
static int can_be_nearest(const NEAREST_CACHE *c, const uint8_t *from, int n, const int *pos,
                          int size, uint8_t *out)
{
    int lo[3], top[3];
    for (int a = 0; a < 3; a++) {
        lo[a] = pos[a] * size;
        top[a] = lo[a] + size - 1;
    }
    int32_t near[256];
    int32_t least_far = INT32_MAX;
    for (int k = 0; k < n; k++) {
        const uint8_t *p = c->palette[from[k]];
        int32_t in_sum = 0, out_sum = 0;
        for (int a = 0; a < 3; a++) {
            const int in = std::max({lo[a] - p[a], p[a] - top[a], 0});
            const int out = std::max(p[a] - lo[a], top[a] - p[a]);
            in_sum += WEIGHT[a] * in * in;
            out_sum += WEIGHT[a] * out * out;
        }
        near[k] = in_sum;
        least_far = std::min(least_far, out_sum);
    }
    int kept = 0;
    for (int k = 0; k < n; k++) {
        out[kept] = from[k];
        kept += near[k] <= least_far;
    }
    return kept;
}

// The list of the block of `size` (64, 32 or 16) colours a side at slices pos[] (listing it
// when needed): *count entries from the result.
static const uint8_t *block_list(NEAREST_CACHE *c, int size, const int *pos, int *count)
{
    const int across = 256 / size;
    const size_t first = size == 64 ? 0 : (size == 32 ? 64 : 64 + 512);
    uint32_t &at = c->blocks[first + size_t((pos[0] * across + pos[1]) * across + pos[2])];
    if (at == NOT_LISTED) {
        uint8_t all[256], out[256];
        const uint8_t *from = all;
        int n = c->num_colors - c->first;
        if (size == 64) {
            for (int i = 0; i < n; i++)
                all[i] = uint8_t(c->first + i);
        } else {
            const int outer[3] = {pos[0] >> 1, pos[1] >> 1, pos[2] >> 1};
            from = block_list(c, 2 * size, outer, &n);
        }
        const int kept = can_be_nearest(c, from, n, pos, size, out);
        at = uint32_t(c->block_entries.size()) << 9 | uint32_t(kept);
        c->block_entries.insert(c->block_entries.end(), out, out + kept);
    }
    *count = int(at & 511);
    return c->block_entries.data() + (at >> 9);
}

// Whether entry j (colour q) is nearer than entry i (colour p), or as near with a lower
// index, at every colour of the cube from lo[] to lo[] + 7. The difference of the two
// weighed distances, w (x - p)^2 - w (x - q)^2 = w (q - p) (2x - p - q) on each axis, is
// linear in each component, so its least value over the cube is the sum of each axis'
// least at one end of the axis.
static bool beaten_in_cube(const uint8_t *p, int i, const uint8_t *q, int j, const int *lo)
{
    int32_t least = 0;
    for (int a = 0; a < 3; a++) {
        const int slope = WEIGHT[a] * (q[a] - p[a]);
        least += slope * (2 * lo[a] - p[a] - q[a]) + std::min(0, 14 * slope);
    }
    return j < i ? least >= 0 : least > 0;
}

// Entry i as a list holds it.
static NEAREST_ENTRY packed_entry(const NEAREST_CACHE *c, int i)
{
    const uint8_t *e = c->palette[i];
    return NEAREST_ENTRY(e[0]) | NEAREST_ENTRY(e[1]) << 8 | NEAREST_ENTRY(e[2]) << 16 |
           NEAREST_ENTRY(i) << 24;
}

// Lists cube `cube` and returns its tag. When the list of its block of 16 x 16 x 16 has
// no more than four entries, every cube of that block takes that list as it is.
static uint32_t list_cube(NEAREST_CACHE *c, size_t cube)
{
    int pos[3], lo[3];
    for (int a = 0; a < 3; a++) {
        pos[a] = int(cube >> (10 - 5 * a)) & 31;
        lo[a] = pos[a] << 3;
    }
    const int block[3] = {pos[0] >> 1, pos[1] >> 1, pos[2] >> 1};
    int from_block;
    const uint8_t *from = block_list(c, 16, block, &from_block);
    if (from_block <= 4) {
        NEAREST_ENTRY four[4];
        for (int u = 0; u < 4; u++)
            four[u] = packed_entry(c, from[std::min(u, from_block - 1)]);
        for (int k = 0; k < 8; k++) {
            const size_t each =
                nearest_cube(block[0] * 16 + (k >> 2) * 8, block[1] * 16 + ((k >> 1) & 1) * 8,
                             block[2] * 16 + (k & 1) * 8);
            memcpy(c->quads[each], four, sizeof four);
            c->tags[each] = 1;
        }
        return 1;
    }
    uint8_t first[256];
    const int kept = can_be_nearest(c, from, from_block, pos, 8, first);
    // When they are more than four, drop each entry that another one beats over the
    // whole cube. The nearest entry of a colour is beaten by none there, so it stays.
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
        if (!dropped[u])
            list[listed++] = packed_entry(c, first[u]);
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
    if (c->num_colors <= c->first)
        return NEAREST_ENTRY(c->first) << 24;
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
