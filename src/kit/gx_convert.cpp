// kit/gx_convert.cpp — ordered dithering of an off-screen image to a new palette.
// Each pixel's colour (read through the source palette) is moved along the grey axis
// by the threshold of its place in the matrix, then mapped to the nearest entry of the
// target palette. Thresholds spread over one typical spacing of the target palette,
// so neighbouring stitches alternate between the entries around the true colour.
// Everything is integer arithmetic: results do not depend on the build.
#include "kit/gx_convert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kit/gx_display.h"

namespace {

enum { MAX_LEVELS = 64, MAX_SIDE = 8 };

struct MATRIX {
    int side = 0;    // the matrix is side x side
    int levels = 0;  // side * side thresholds 0 ... levels - 1
    uint8_t at[MAX_SIDE][MAX_SIDE] = {};
};

struct ENTRY {
    uint8_t r, g, b;
    uint8_t index;
};

}  // namespace

static struct {
    int matrix = gxMATRIX_MAGIC;
    int count = 0;  // entries of the target palette; 0 = none given
    uint8_t palette[256][3] = {};
    MATRIX matrices[3];
    bool built = false;
} conv = {};

void gx_convert_reset()
{
    conv.matrix = gxMATRIX_MAGIC;
    conv.count = 0;
    memset(conv.palette, 0, sizeof conv.palette);
}

// A 4 x 4 magic square: every row, column and diagonal holds thresholds of the same sum,
// so each line of stitches sees the whole range evenly.
static void build_magic(MATRIX *m)
{
    static const uint8_t square[4][4] = {
        {15, 2, 1, 12}, {4, 9, 10, 7}, {8, 5, 6, 11}, {3, 14, 13, 0}};
    m->side = 4;
    m->levels = 16;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            m->at[y][x] = square[y][x];
}

// Dispersed dot: each doubling puts the next thresholds as far as possible from the
// ones before (the recursive 2 x 2 pattern 0 2 / 3 1).
static void build_dispersed(MATRIX *m)
{
    m->side = 1;
    m->at[0][0] = 0;
    while (m->side < 8) {
        const int s = m->side;
        uint8_t next[MAX_SIDE][MAX_SIDE] = {};
        for (int y = 0; y < s; y++)
            for (int x = 0; x < s; x++) {
                const int v = 4 * m->at[y][x];
                next[y][x] = uint8_t(v);
                next[y][x + s] = uint8_t(v + 2);
                next[y + s][x] = uint8_t(v + 3);
                next[y + s][x + s] = uint8_t(v + 1);
            }
        m->side = 2 * s;
        memcpy(m->at, next, sizeof next);
    }
    m->levels = 64;
}

// Clustered dot: thresholds grow outwards from the middle of a 6 x 6 cell, ring by ring
// and round each ring by angle, so darker areas form growing round dots.
static void build_clustered(MATRIX *m)
{
    struct CELL {
        int x, y, dx, dy, d;
    } cells[36];
    int n = 0;
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++) {
            const int dx = 2 * x - 5, dy = 2 * y - 5;  // twice the offset from the centre
            cells[n++] = {x, y, dx, dy, dx * dx + dy * dy};
        }
    // Exact angular order: upper half-plane first, then by the cross product.
    auto half = [](const CELL &c) { return (c.dy < 0 || (c.dy == 0 && c.dx < 0)) ? 1 : 0; };
    std::stable_sort(cells, cells + 36, [&](const CELL &a, const CELL &b) {
        if (a.d != b.d)
            return a.d < b.d;
        if (half(a) != half(b))
            return half(a) < half(b);
        return a.dx * b.dy - a.dy * b.dx > 0;
    });
    m->side = 6;
    m->levels = 36;
    for (int k = 0; k < 36; k++)
        m->at[cells[k].y][cells[k].x] = uint8_t(k);
}

static void build_matrices()
{
    if (conv.built)
        return;
    build_magic(&conv.matrices[gxMATRIX_MAGIC]);
    build_dispersed(&conv.matrices[gxMATRIX_DISPERSED]);
    build_clustered(&conv.matrices[gxMATRIX_CLUSTERED]);
    conv.built = true;
}

int GXSETDITHERMATRIX(int matrix)
{
    if (matrix < gxMATRIX_MAGIC || matrix > gxMATRIX_CLUSTERED)
        return gxERR_BADARG;
    conv.matrix = matrix;
    return gxSUCCESS;
}

int GXSETCONVERTPALETTE(int code, const uint8_t *palette, int count)
{
    if (code != gxPAL_RGB8 || !palette || count < 1 || count > 256)
        return gxERR_BADARG;
    memcpy(conv.palette, palette, size_t(count) * 3);
    conv.count = count;
    return gxSUCCESS;
}

// The typical spacing of the target palette: the mean distance from each entry to the
// nearest different entry, rounded down; 0 for a palette of one colour.
static int palette_spread()
{
    long long sum = 0;
    int counted = 0;
    for (int i = 0; i < conv.count; i++) {
        long long best = -1;
        for (int j = 0; j < conv.count; j++) {
            const int dr = conv.palette[i][0] - conv.palette[j][0];
            const int dg = conv.palette[i][1] - conv.palette[j][1];
            const int db = conv.palette[i][2] - conv.palette[j][2];
            const long long d = dr * dr + dg * dg + db * db;
            if (d > 0 && (best < 0 || d < best))
                best = d;
        }
        if (best > 0) {
            long long s = (long long)std::sqrt(double(best));
            while (s * s > best)
                s--;
            while ((s + 1) * (s + 1) <= best)
                s++;
            sum += s;
            counted++;
        }
    }
    return counted ? int(sum / counted) : 0;
}

// Nearest target entry by 3 dr^2 + 4 dg^2 + 2 db^2; the lowest index wins ties. The
// entries are sorted by green, so the search stops once green alone is too far.
static uint8_t nearest(const std::vector<ENTRY> &by_green, int r, int g, int b)
{
    const int n = int(by_green.size());
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (by_green[mid].g < g)
            lo = mid + 1;
        else
            hi = mid;
    }
    int32_t best = INT32_MAX;
    int best_index = 256;
    auto consider = [&](const ENTRY &e) {
        const int dr = r - e.r, dg = g - e.g, db = b - e.b;
        const int32_t d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < best || (d == best && e.index < best_index)) {
            best = d;
            best_index = e.index;
        }
    };
    int up = lo, down = lo - 1;
    while (up < n || down >= 0) {
        if (up < n) {
            const int dg = by_green[up].g - g;
            if (4 * dg * dg > best)
                up = n;
            else
                consider(by_green[up++]);
        }
        if (down >= 0) {
            const int dg = g - by_green[down].g;
            if (4 * dg * dg > best)
                down = -1;
            else
                consider(by_green[down--]);
        }
    }
    return uint8_t(best_index);
}

// The target entries of one source colour moved by every threshold. Between the
// thresholds where a component starts or stops clamping, the moved colours lie on one
// straight line, and the colours of a line that have the same nearest entry form one
// run (the region of an entry is convex), so a run whose two ends agree is filled
// without searching its inside.
static void fill_thresholds(const uint8_t *colour, const int *offset, int levels,
                            const std::vector<ENTRY> &by_green, uint8_t *results)
{
    auto moved = [&](int t, int a) { return std::clamp(colour[a] + offset[t], 0, 255); };
    auto clamping = [&](int t) {
        int state = 0;
        for (int a = 0; a < 3; a++) {
            const int c = colour[a] + offset[t];
            state = state * 3 + (c < 0 ? 1 : (c > 255 ? 2 : 0));
        }
        return state;
    };
    auto search = [&](int t) { return nearest(by_green, moved(t, 0), moved(t, 1), moved(t, 2)); };
    struct SPAN {
        int a, b;
    };
    for (int first = 0; first < levels;) {
        int last = first;
        while (last + 1 < levels && clamping(last + 1) == clamping(first))
            last++;
        SPAN stack[2 * MAX_LEVELS];
        int depth = 0;
        results[first] = search(first);
        results[last] = search(last);
        stack[depth++] = {first, last};
        while (depth > 0) {
            const SPAN s = stack[--depth];
            if (s.b - s.a < 2)
                continue;
            if (results[s.a] == results[s.b]) {
                for (int t = s.a + 1; t < s.b; t++)
                    results[t] = results[s.a];
                continue;
            }
            const int mid = (s.a + s.b) / 2;
            results[mid] = search(mid);
            stack[depth++] = {s.a, mid};
            stack[depth++] = {mid, s.b};
        }
        first = last + 1;
    }
}

// One row: the cell in column x takes its index's result at the threshold of matrix
// column x % SIDE, read from phase[x % SIDE]; an index met for the first time is filled.
template <int SIDE, typename FILL>
static void convert_row(const uint8_t *in, uint8_t *out, int width, const uint8_t *const *phase,
                        const bool *filled, FILL &fill)
{
    auto one = [&](int x, int k) {
        const int v = in[x];
        if (!filled[v]) [[unlikely]]
            fill(v);
        out[x] = phase[k][v];
    };
    int x = 0;
    for (; x + SIDE <= width; x += SIDE) {
#pragma GCC unroll 8
        for (int k = 0; k < SIDE; k++)
            one(x + k, k);
    }
    for (int k = 0; x < width; x++, k++)
        one(x, k);
}

int GXVIRTUALCONVERT(GXHEADER *src, const uint8_t *src_palette, GXHEADER *dst)
{
    if (!src || !dst || !src_palette || !src->vptr || !dst->vptr || conv.count == 0)
        return gxERR_BADARG;
    if (src->hres != dst->hres || src->vres != dst->vres)
        return gxERR_BADARG;
    build_matrices();
    const MATRIX &m = conv.matrices[conv.matrix];
    const int width = src->hres, height = src->vres, levels = m.levels;

    std::vector<ENTRY> by_green(size_t(conv.count));
    for (int i = 0; i < conv.count; i++)
        by_green[size_t(i)] = {conv.palette[i][0], conv.palette[i][1], conv.palette[i][2],
                               uint8_t(i)};
    std::stable_sort(by_green.begin(), by_green.end(),
                     [](const ENTRY &a, const ENTRY &b) { return a.g < b.g; });

    // Threshold offsets, centred on zero, over one spacing of the target palette.
    const int spread = palette_spread();
    int offset[MAX_LEVELS];
    for (int t = 0; t < levels; t++)
        offset[t] = spread * (2 * t + 1 - levels) / (2 * levels);

    // The results of each source index over all thresholds, threshold t of index v at
    // t x 256 + v, found the first time the index is met.
    std::vector<uint8_t> table(size_t(256) * size_t(levels));
    bool filled[256] = {};
    auto fill = [&](int v) {
        uint8_t results[MAX_LEVELS];
        fill_thresholds(&src_palette[3 * v], offset, levels, by_green, results);
        for (int t = 0; t < levels; t++)
            table[size_t(t) * 256 + size_t(v)] = results[t];
        filled[v] = true;
    };

    std::vector<uint8_t> in(size_t(src->bplin)), out(size_t(dst->bplin));
    for (int y = 0; y < height; y++) {
        if (GXGETVIRTUALSCANLINE(src, y, in.data()) != gxSUCCESS)
            return gxERR_BADARG;
        // The table of each column of the matrix on this row.
        const uint8_t *phase[MAX_SIDE];
        for (int k = 0; k < m.side; k++)
            phase[k] = &table[size_t(m.at[y % m.side][k]) * 256];
        if (m.side == 4)
            convert_row<4>(in.data(), out.data(), width, phase, filled, fill);
        else if (m.side == 6)
            convert_row<6>(in.data(), out.data(), width, phase, filled, fill);
        else if (m.side == 8)
            convert_row<8>(in.data(), out.data(), width, phase, filled, fill);
        else
            convert_row<1>(in.data(), out.data(), width, phase, filled, fill);
        if (GXSETVIRTUALSCANLINE(dst, y, out.data()) != gxSUCCESS)
            return gxERR_BADARG;
    }
    return gxSUCCESS;
}
