// features/colour/dither.cpp — error diffusion by Floyd-Steinberg, Burkes or Stucki. Line
// buffers hold the running colours of the rows being walked and the two below them
// (R, G, B per column); a stitch's own running colour is never changed, only neighbours
// not yet visited get a share of its error. Each share is (error x weight) / divisor,
// truncated toward zero, computed from the full error, and added with clamping: what
// truncation loses is dropped. Every stitch gets its shares in the order the stitches
// are visited, row by row from the top and left to right, so the result is that of a
// walk stitch by stitch, although three rows are walked side by side (each row's walk
// depends on its stitch before, so one walk alone would leave the processor waiting).
// The pass reads and writes the chart a row at a time, polling for an abort before
// every stitch it copies; an aborted pass leaves the rows it was on unwritten. Blank
// cells stay blank and take no part: they hand on no error, and what their neighbours
// give them is dropped. Stitches take the thread colours, entries 1 and up.
#include "features/colour/dither.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/input.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "features/colour/nearest_colour.h"
#include "features/colour/reduce.h"
#include "gui/dialogs.h"
#include "kit/keys.h"

enum { TX_MOVING = 12 };

uint8_t addb(uint8_t n1, int n2)
{
    const int v = n1 + n2;
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Errors lie within -255 ... 255 and weights within 1 ... 8, so every product fits
// the 16-bit arithmetic the shares are defined in.
static inline void share(uint8_t *line, int x, int dr, int dg, int db, int weight, int divisor)
{
    uint8_t *p = line + 3 * x;
    p[0] = addb(p[0], dr * weight / divisor);
    p[1] = addb(p[1], dg * weight / divisor);
    p[2] = addb(p[2], db * weight / divisor);
}

// Column c of the row below, seen from column x: to the right it must lie inside the
// chart; to the left it must be column 1 or further right, since column 0 never takes
// a share from a stitch to its right.
static inline bool takes(int c, int x, int width)
{
    return c > x ? c < width : (c < x ? c >= 1 : true);
}

void diffuseFloyd(uint8_t *line1, uint8_t *line2, int x, int y, int r, int g, int b, int mr, int mg,
                  int mb, int width, int depth)
{
    const int dr = r - mr, dg = g - mg, db = b - mb;
    if (x + 1 < width)
        share(line1, x + 1, dr, dg, db, 7, 16);
    if (y + 1 < depth) {
        if (x - 1 >= 1)
            share(line2, x - 1, dr, dg, db, 3, 16);
        if (x + 1 < width)
            share(line2, x + 1, dr, dg, db, 1, 16);
        share(line2, x, dr, dg, db, 5, 16);
    }
}

static const int ROW_WEIGHTS[5] = {2, 4, 8, 4, 2};  // columns x - 2 ... x + 2, row y + 1
static const int FAR_WEIGHTS[5] = {1, 2, 4, 2, 1};  // the same for row y + 2 (Stucki)

static inline void spread_row(uint8_t *line, const int *weights, int x, int dr, int dg, int db,
                              int divisor, int width)
{
    for (int k = -2; k <= 2; k++)
        if (takes(x + k, x, width))
            share(line, x + k, dr, dg, db, weights[k + 2], divisor);
}

void diffuseBurkes(uint8_t *line1, uint8_t *line2, int x, int y, int r, int g, int b, int mr,
                   int mg, int mb, int width, int depth)
{
    const int dr = r - mr, dg = g - mg, db = b - mb;
    if (x + 1 < width)
        share(line1, x + 1, dr, dg, db, 8, 32);
    if (x + 2 < width)
        share(line1, x + 2, dr, dg, db, 4, 32);
    if (y + 1 < depth)
        spread_row(line2, ROW_WEIGHTS, x, dr, dg, db, 32, width);
}

void diffuseStucki(uint8_t *line1, uint8_t *line2, uint8_t *line3, int x, int y, int r, int g,
                   int b, int mr, int mg, int mb, int width, int depth)
{
    const int dr = r - mr, dg = g - mg, db = b - mb;
    if (x + 1 < width)
        share(line1, x + 1, dr, dg, db, 8, 42);
    if (x + 2 < width)
        share(line1, x + 2, dr, dg, db, 4, 42);
    if (y + 1 < depth)
        spread_row(line2, ROW_WEIGHTS, x, dr, dg, db, 42, width);
    if (y + 2 < depth)
        spread_row(line3, FAR_WEIGHTS, x, dr, dg, db, 42, width);
}

namespace {

// Rows are walked WALKS at a time, BLOCK stitches per step, each row at least LEAD
// stitches behind the row above, so that a row's shares for the rows below are added
// before those rows read them.
enum { PAD = 8, BLOCK = 32, LEAD = BLOCK + 8, WALKS = 3 };

// Buffers of one pass, in lanes of one component each (column x, component a at lane
// 3x + a), with PAD zero lanes before and after so that neighbours past the edges read
// as no error.
struct PASS {
    int width = 0, depth = 0, lanes = 0;
    std::unique_ptr<int16_t[]> store;
    int16_t *line[WALKS + 2] = {};  // running colours of the rows walked and the two below
    int16_t *err[WALKS] = {};       // the errors of the rows walked
    int16_t *share[WALKS][4] = {};  // those errors weighed: the shares of the rows below
    int16_t colours[256][4] = {};   // the chart's palette: red, green, blue, 0
};

inline int16_t clamp_add(int v, int share)
{
    v += share;
    return int16_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

#if !defined(__SSE2__)
// (error x WEIGHT) / DIVISOR truncated toward zero, for every error -255 ... 255: one
// load in the stitch loop instead of a division.
template <int WEIGHT, int DIVISOR> struct SHARE_TABLE {
    int16_t of[511] = {};
    constexpr SHARE_TABLE()
    {
        for (int e = -255; e <= 255; e++)
            of[e + 255] = int16_t(e * WEIGHT / DIVISOR);
    }
};
template <int WEIGHT, int DIVISOR> constexpr SHARE_TABLE<WEIGHT, DIVISOR> share_table{};
#endif

#if defined(__SSE2__)
// (error x WEIGHT) / DIVISOR truncated toward zero in every lane.
template <int WEIGHT, int DIVISOR> [[gnu::always_inline]] inline __m128i weigh_lanes(__m128i err)
{
    constexpr int STEP = DIVISOR % WEIGHT == 0 ? DIVISOR / WEIGHT : 0;
    if constexpr (STEP != 0 && (STEP & (STEP - 1)) == 0) {
        // e x WEIGHT / DIVISOR is e / STEP: rounded toward zero by a shift of e, raised
        // by STEP - 1 when negative.
        const int shift = __builtin_ctz(unsigned(STEP));
        const __m128i sign = _mm_srai_epi16(err, 15);
        return _mm_srai_epi16(_mm_add_epi16(err, _mm_and_si128(sign, _mm_set1_epi16(STEP - 1))),
                              shift);
    } else if constexpr (DIVISOR == 16 || DIVISOR == 32) {
        const int shift = DIVISOR == 16 ? 4 : 5;
        const __m128i p = _mm_mullo_epi16(err, _mm_set1_epi16(WEIGHT));
        const __m128i sign = _mm_srai_epi16(p, 15);
        return _mm_srai_epi16(_mm_add_epi16(p, _mm_and_si128(sign, _mm_set1_epi16(DIVISOR - 1))),
                              shift);
    } else {
        static_assert(DIVISOR == 42 && WEIGHT <= 8);
        // For |e x WEIGHT| <= 2040, (e x WEIGHT x 1561) >> 16 is e x WEIGHT / 42 rounded
        // down, and never a whole number for e < 0: adding 1 then truncates toward zero.
        const __m128i down = _mm_mulhi_epi16(err, _mm_set1_epi16(WEIGHT * 1561));
        return _mm_sub_epi16(down, _mm_srai_epi16(err, 15));
    }
}
#endif

// share[i] = err[i] x WEIGHT / DIVISOR, truncated toward zero, for lanes begin ... end - 1.
template <int WEIGHT, int DIVISOR>
void weigh(const int16_t *err, int16_t *share, int begin, int end)
{
    int i = begin;
#if defined(__SSE2__)
    for (; i + 8 <= end; i += 8)
        _mm_storeu_si128((__m128i *)(share + i),
                         weigh_lanes<WEIGHT, DIVISOR>(_mm_loadu_si128((const __m128i *)(err + i))));
#endif
    for (; i < end; i++)
        share[i] = int16_t(err[i] * WEIGHT / DIVISOR);
}

// The weighed errors a row's stitches begin / 3 ... end / 3 - 1 hand to the rows below:
// Floyd-Steinberg 1, 5 and 3 sixteenths; Burkes 2, 4 and 8 of 32; Stucki 2, 4, 8 and 1
// of 42.
template <uint16_t TYPE> void weigh_row(const int16_t *err, int16_t *const *s, int begin, int end)
{
    if constexpr (TYPE == DITHER_FLOYD) {
        weigh<1, 16>(err, s[0], begin, end);
        weigh<5, 16>(err, s[1], begin, end);
        weigh<3, 16>(err, s[2], begin, end);
    } else if constexpr (TYPE == DITHER_BURKES || TYPE == DITHER_STUCKI) {
        constexpr int D = TYPE == DITHER_BURKES ? 32 : 42;
        weigh<2, D>(err, s[0], begin, end);
        weigh<4, D>(err, s[1], begin, end);
        weigh<8, D>(err, s[2], begin, end);
        if constexpr (TYPE == DITHER_STUCKI)
            weigh<1, 42>(err, s[3], begin, end);
    }
}

// One target lane of a row below: its shares from the stitches x - 2 ... x + 2 of the
// row above in stitch order (left, ..., right), each added with clamping. The shares
// from the right are skipped for column 0.
template <int N> struct GATHER {
    const int16_t *from[N];  // share array of each contribution, already offset
    int right;               // contributions from N - right on come from the right
};

template <int N> void gather(int16_t *line, const GATHER<N> &g, int begin, int end)
{
    int i = begin;
    for (; i < 3 && i < end; i++) {
        int v = line[i];
        for (int k = 0; k < N - g.right; k++)
            v = clamp_add(v, g.from[k][i]);
        line[i] = int16_t(v);
    }
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
    for (; i + 8 <= end; i += 8) {
        __m128i v = _mm_loadu_si128((const __m128i *)(line + i));
#pragma GCC unroll 8
        for (int k = 0; k < N; k++) {
            v = _mm_add_epi16(v, _mm_loadu_si128((const __m128i *)(g.from[k] + i)));
            v = _mm_min_epi16(_mm_max_epi16(v, zero), top);
        }
        _mm_storeu_si128((__m128i *)(line + i), v);
    }
#endif
    for (; i < end; i++) {
        int v = line[i];
        for (int k = 0; k < N; k++)
            v = clamp_add(v, g.from[k][i]);
        line[i] = int16_t(v);
    }
}

// The row below's lanes begin ... end - 1 take their shares of the weighed errors s.
template <uint16_t TYPE> void spread_near(int16_t *line, int16_t *const *s, int begin, int end)
{
    if constexpr (TYPE == DITHER_FLOYD)  // from x - 1 (its below-right), x, x + 1
        gather<3>(line, {{s[0] - 3, s[1], s[2] + 3}, 1}, begin, end);
    else if constexpr (TYPE == DITHER_BURKES || TYPE == DITHER_STUCKI)
        gather<5>(line, {{s[0] - 6, s[1] - 3, s[2], s[1] + 3, s[0] + 6}, 2}, begin, end);
}

// The same for the row two below (Stucki only).
template <uint16_t TYPE> void spread_far(int16_t *line, int16_t *const *s, int begin, int end)
{
    if constexpr (TYPE == DITHER_STUCKI)
        gather<5>(line, {{s[3] - 6, s[0] - 3, s[1], s[0] + 3, s[3] + 6}, 2}, begin, end);
}

// One row's walk: the running colours of its stitch at hand and of the one after it
// (with the shares it has so far from the stitches to its left), kept in registers,
// since each stitch depends on the one before.
struct WALK {
#if defined(__SSE2__)
    __m128i now, after;  // lanes of 16 bits: red, green, blue, and one that is not used
#else
    int nr = 0, ng = 0, nb = 0;  // the stitch at hand
    int ar = 0, ag = 0, ab = 0;  // the stitch after it
#endif
    int16_t *line = nullptr;                // the row's running colours
    int16_t *err = nullptr;                 // the row's errors
    uint8_t *written = nullptr;             // the row's cells in the chart row
    const uint8_t *ahead = nullptr;         // the row its buffer takes next, or nullptr
    int x = 0;                              // the stitch a block starts at
    const int16_t (*colours)[4] = nullptr;  // the chart's palette in lanes
};

// The polls before a stitch is copied out and before a stitch of the next row is copied
// in, as putline and getline make them; then the copies. false on an abort.
template <bool POLL> [[gnu::always_inline]] inline bool copy_stitch(WALK &w, int x, NEAREST_ENTRY m)
{
    if (POLL && stitch_aborted())
        return false;
    w.written[x] = uint8_t(m >> 24);
    if (w.ahead) {
        if (POLL && stitch_aborted())
            return false;
        // The line up to x is done with; the fourth lane lands on the next stitch's red,
        // which was read already.
        memcpy(&w.line[3 * x], w.colours[w.ahead[x]], 4 * sizeof(int16_t));
    }
    return true;
}

#if defined(__SSE2__)

void start_walk(WALK *w)
{
    w->now = _mm_loadl_epi64((const __m128i *)w->line);
    w->after = _mm_loadl_epi64((const __m128i *)(w->line + 3));
}

[[gnu::always_inline]] inline __m128i clamp_lanes(__m128i v)
{
    return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(255));
}

// Stitch x of a row: the nearest colour, the error, and the shares of the next two
// stitches; then the copies. The shares past the last column land in the zero lanes
// after the row and are never read. false at once on an abort.
template <uint16_t TYPE, bool POLL>
[[gnu::always_inline]] inline bool walk_step(WALK &w, int x, const NEAREST_ENTRY (*quads)[4],
                                             const uint32_t *tags, NEAREST_CACHE *nearest)
{
    constexpr int DIVISOR = TYPE == DITHER_FLOYD ? 16 : (TYPE == DITHER_BURKES ? 32 : 42);
    constexpr int NEXT = TYPE == DITHER_FLOYD ? 7 : 8;
    NEAREST_ENTRY m;
    __m128i err = nearest_error(quads, tags, nearest, w.now, &m);
    // A blank cell stays blank and hands on no error; what it was given is dropped.
    if (w.written[x] == 0) {
        err = _mm_setzero_si128();
        m = 0;
    }
    _mm_storel_epi64((__m128i *)&w.err[3 * x], err);  // the fourth lane: the next one's
    if constexpr (TYPE == DITHER_REMAP)
        w.now = w.after;
    else
        w.now = clamp_lanes(_mm_add_epi16(w.after, weigh_lanes<NEXT, DIVISOR>(err)));
    w.after = _mm_loadl_epi64((const __m128i *)&w.line[3 * x + 6]);
    if constexpr (TYPE == DITHER_BURKES || TYPE == DITHER_STUCKI)
        w.after = clamp_lanes(_mm_add_epi16(w.after, weigh_lanes<4, DIVISOR>(err)));
    return copy_stitch<POLL>(w, x, m);
}

#else

void start_walk(WALK *w)
{
    w->nr = w->line[0], w->ng = w->line[1], w->nb = w->line[2];
    w->ar = w->line[3], w->ag = w->line[4], w->ab = w->line[5];
}

template <uint16_t TYPE, bool POLL>
inline bool walk_step(WALK &w, int x, const NEAREST_ENTRY (*quads)[4], const uint32_t *tags,
                      NEAREST_CACHE *nearest)
{
    constexpr int DIVISOR = TYPE == DITHER_FLOYD ? 16 : (TYPE == DITHER_BURKES ? 32 : 42);
    constexpr int NEXT = TYPE == DITHER_FLOYD ? 7 : 8;
    const int16_t *next_share = share_table<NEXT, DIVISOR>.of + 255;
    const int16_t *far_share = share_table<4, DIVISOR>.of + 255;
    const int r = w.nr, g = w.ng, b = w.nb;
    NEAREST_ENTRY m = nearest_entry(quads, tags, nearest, r, g, b);
    int er = r - int(m & 255), eg = g - int((m >> 8) & 255), eb = b - int((m >> 16) & 255);
    // A blank cell stays blank and hands on no error; what it was given is dropped.
    if (w.written[x] == 0) {
        m = 0;
        er = eg = eb = 0;
    }
    const int16_t *line = w.line;
    w.err[3 * x] = int16_t(er);
    w.err[3 * x + 1] = int16_t(eg);
    w.err[3 * x + 2] = int16_t(eb);
    if constexpr (TYPE == DITHER_REMAP) {
        w.nr = w.ar, w.ng = w.ag, w.nb = w.ab;
    } else {
        w.nr = clamp_add(w.ar, next_share[er]);
        w.ng = clamp_add(w.ag, next_share[eg]);
        w.nb = clamp_add(w.ab, next_share[eb]);
    }
    w.ar = line[3 * x + 6], w.ag = line[3 * x + 7], w.ab = line[3 * x + 8];
    if constexpr (TYPE == DITHER_BURKES || TYPE == DITHER_STUCKI) {
        w.ar = clamp_add(w.ar, far_share[er]);
        w.ag = clamp_add(w.ag, far_share[eg]);
        w.ab = clamp_add(w.ab, far_share[eb]);
    }
    return copy_stitch<POLL>(w, x, m);
}

#endif

// Polls a walk makes per stitch: one as it writes, one as it reads ahead.
int polls_per_stitch(const WALK &w)
{
    return w.ahead ? 2 : 1;
}

// Stitch x + k of each of the first N walks, in walk order.
template <uint16_t TYPE, bool POLL, int N>
[[gnu::always_inline]] inline bool group_step(WALK &a, WALK &b, WALK &c, int k,
                                              const NEAREST_ENTRY (*quads)[4], const uint32_t *tags,
                                              NEAREST_CACHE *nearest)
{
    if (!walk_step<TYPE, POLL>(a, a.x + k, quads, tags, nearest))
        return false;
    if constexpr (N > 1)
        if (!walk_step<TYPE, POLL>(b, b.x + k, quads, tags, nearest))
            return false;
    if constexpr (N > 2)
        if (!walk_step<TYPE, POLL>(c, c.x + k, quads, tags, nearest))
            return false;
    return true;
}

// The chart rows of the rows walking, and those their buffers take next.
struct CHART_ROWS {
    std::unique_ptr<uint8_t[]> store;
    uint8_t *row[WALKS] = {}, *ahead[WALKS] = {};
};

// n stitches of each of the N walks, side by side. When none of their polls can find
// anything the polls are counted at once and left out of the loop. The walks are copied
// into locals, which the stores of cells cannot reach, so that their running colours
// stay in registers.
template <uint16_t TYPE, int N> bool walk_group(WALK *const *walks, int n, NEAREST_CACHE *nearest)
{
    static_assert(N >= 1 && N <= WALKS);
    const NEAREST_ENTRY(*quads)[4] = nearest->quads.get();
    const uint32_t *tags = nearest->tags.get();
    WALK a = *walks[0], b = *walks[N > 1 ? 1 : 0], c = *walks[N > 2 ? 2 : 0];
    int polls = 0;
    for (int j = 0; j < N; j++)
        polls += n * polls_per_stitch(*walks[j]);
    if (Check_abort_quiet(polls)) {
        for (int k = 0; k < n; k++)
            group_step<TYPE, false, N>(a, b, c, k, quads, tags, nearest);
    } else {
        for (int k = 0; k < n; k++)
            if (!group_step<TYPE, true, N>(a, b, c, k, quads, tags, nearest))
                return false;
    }
    *walks[0] = a;
    if constexpr (N > 1)
        *walks[1] = b;
    if constexpr (N > 2)
        *walks[2] = c;
    for (int j = 0; j < N; j++)
        walks[j]->x += n;
    return true;
}

template <uint16_t TYPE>
bool walk_group(WALK *const *walks, int count, int n, NEAREST_CACHE *nearest)
{
    if (count == 3)
        return walk_group<TYPE, 3>(walks, n, nearest);
    if (count == 2)
        return walk_group<TYPE, 2>(walks, n, nearest);
    return walk_group<TYPE, 1>(walks, n, nearest);
}

// A row of the window: the rows walking and the two below them, which take shares of
// the rows above as soon as the stitches they come from are done.
struct ROW {
    int far_done = 0;   // columns that have their shares from the row two above
    int near_done = 0;  // columns that have their shares from the row above too
};

// Rows walk down the chart WALKS at a time, each at least LEAD stitches behind the row
// above it; when the lowest row of the chart walking ends, the next row starts, so the
// walks stay side by side from the top of the chart to the bottom. Row r's buffers are
// slot r % (WALKS + 2) of the running colours (its stitches copy in row r + WALKS + 2
// behind the walk) and slot r % WALKS of the errors, shares and chart rows.
struct PIPELINE {
    PASS *p = nullptr;
    NEAREST_CACHE *nearest = nullptr;
    CHART_ROWS *rows = nullptr;
    WINDOW *wait = nullptr;
    WALK walk[WALKS];
    ROW row[WALKS + 2];
    int first = 0;  // the lowest row not done
    int next = 0;   // the row to start next
};

// How many columns of row s are done: all for rows above the chart and rows done.
int columns_done(const PIPELINE &q, int s)
{
    if (s < q.first)
        return q.p->width;
    return s < q.next ? q.walk[s % WALKS].x : 0;
}

// Every row of the window takes the shares that are known: from the row two above
// (Stucki) up to two columns short of where that row is, then from the row above as far
// as both are known, so that each stitch takes the farther row's shares first, as they
// were made.
template <uint16_t TYPE> void gather_all(PIPELINE *q)
{
    const PASS *p = q->p;
    const int W = p->width;
    auto known = [&](int s) {
        const int d = columns_done(*q, s);
        return d == W ? W : std::max(0, d - 2);
    };
    for (int r = std::max(q->first, 1); r < std::min(q->first + WALKS + 2, p->depth); r++) {
        ROW &row = q->row[r % (WALKS + 2)];
        int16_t *line = p->line[r % (WALKS + 2)];
        const bool from_far = TYPE == DITHER_STUCKI && r >= 2;
        const int far = from_far ? known(r - 2) : W;
        if (far > row.far_done) {
            if (from_far)
                spread_far<TYPE>(line, p->share[(r - 2) % WALKS], 3 * row.far_done, 3 * far);
            row.far_done = far;
        }
        const int near = std::min(known(r - 1), row.far_done);
        if (near > row.near_done) {
            spread_near<TYPE>(line, p->share[(r - 1) % WALKS], 3 * row.near_done, 3 * near);
            row.near_done = near;
        }
    }
}

// The next row starts when fewer than WALKS walk and the row above is LEAD stitches on
// (or done): its first two stitches then have all their shares.
void start_rows(PIPELINE *q)
{
    const PASS *p = q->p;
    while (
        q->next < p->depth && q->next - q->first < WALKS &&
        (q->next == q->first || columns_done(*q, q->next - 1) >= std::min(int(LEAD), p->width))) {
        const int r = q->next;
        WALK &w = q->walk[r % WALKS];
        uint8_t *row = q->rows->row[r % WALKS], *ahead = q->rows->ahead[r % WALKS];
        GXGETVIRTUALSCANLINE(&all_symbols, start_row + r, row);
        w.written = row + start_col;
        const int ahead_row = r + WALKS + 2;
        if (ahead_row < p->depth)
            GXGETVIRTUALSCANLINE(&all_symbols, start_row + ahead_row, ahead);
        w.ahead = ahead_row < p->depth ? ahead + start_col : nullptr;
        w.line = p->line[r % (WALKS + 2)];
        w.err = p->err[r % WALKS];
        w.colours = p->colours;
        w.x = 0;
        start_walk(&w);
        q->next++;
    }
}

// The lowest row walking is done: into the chart with it; the rows below take the rest
// of its shares, and the row WALKS + 2 below, read while it walked, joins the window.
template <uint16_t TYPE> void finish_row(PIPELINE *q)
{
    const int r = q->first;
    GXSETVIRTUALSCANLINE(&all_symbols, start_row + r, q->rows->row[r % WALKS]);
    q->first++;
    gather_all<TYPE>(q);
    q->row[r % (WALKS + 2)] = ROW{};
    updateWait(q->wait, q->first, q->p->depth);
}

// The whole pass: 0, or -1 at once on an abort.
template <uint16_t TYPE> int8_t run_pipeline(PIPELINE *q)
{
    const PASS *p = q->p;
    while (q->first < p->depth) {
        gather_all<TYPE>(q);
        start_rows(q);
        WALK *walking[WALKS] = {};
        int count = 0;
        for (int r = q->first; r < q->next; r++)
            walking[count++] = &q->walk[r % WALKS];
        const int n = std::min(int(BLOCK), p->width - walking[0]->x);
        if (!walk_group<TYPE>(walking, count, n, q->nearest))
            return -1;
        for (int r = q->first; r < q->next; r++) {
            const WALK &w = q->walk[r % WALKS];
            weigh_row<TYPE>(w.err, p->share[r % WALKS], 3 * (w.x - n), 3 * w.x);
        }
        if (walking[0]->x == p->width)
            finish_row<TYPE>(q);
    }
    return 0;
}

}  // namespace

// Chart row `row` as running colours: the colour of every stitch's palette index.
static int8_t load_row(int row, int16_t *line)
{
    uint8_t *image_line = reduce_state.image_line;
    if (getline(row, image_line) != 0)
        return -1;
    for (int x = 0; x < Image_width; x++) {
        const uint8_t *c = &fi.palette[3 * image_line[x]];
        line[3 * x] = c[0];
        line[3 * x + 1] = c[1];
        line[3 * x + 2] = c[2];
    }
    return 0;
}

int8_t ditherfile()
{
    PASS p;
    p.width = Image_width;
    p.depth = Image_height;
    p.lanes = 3 * p.width;
    const size_t stride = size_t(p.lanes) + 2 * PAD;
    p.store.reset(new (std::nothrow) int16_t[stride * (WALKS + 2 + 5 * WALKS)]());
    if (!p.store) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return -1;
    }
    int16_t *next = p.store.get() + PAD;
    for (auto &l : p.line)
        l = next, next += stride;
    for (auto &e : p.err)
        e = next, next += stride;
    for (auto &row : p.share)
        for (auto &sh : row)
            sh = next, next += stride;
    for (int i = 0; i < 256; i++)
        for (int a = 0; a < 3; a++)
            p.colours[i][a] = fi.palette[3 * i + a];
    // The box is up while the first rows are read, since their reads poll for Esc too.
    WINDOW *w = openWait(reduce_prompt(TX_MOVING), 1);
    for (int k = 0; k < WALKS + 2 && k < p.depth; k++)
        if (load_row(k, p.line[k]) != 0) {
            closeWait(w);
            return -1;
        }
    CHART_ROWS rows;
    const size_t bytes = size_t(all_symbols.bplin);
    rows.store.reset(new (std::nothrow) uint8_t[2 * WALKS * bytes]());
    NEAREST_CACHE nearest;
    if (!rows.store ||
        nearest_begin(&nearest, reduce_state.palette, 1 << reduce_state.ditherbits, 1) != 0) {
        closeWait(w);
        Error_message(MSG_NO_MEMORY, MSG_ORDINARY);
        return -1;
    }
    for (int k = 0; k < WALKS; k++) {
        rows.row[k] = rows.store.get() + size_t(2 * k) * bytes;
        rows.ahead[k] = rows.row[k] + bytes;
    }
    PIPELINE pipeline;
    pipeline.p = &p;
    pipeline.nearest = &nearest;
    pipeline.rows = &rows;
    pipeline.wait = w;
    int8_t result;
    switch (reduce_state.dithertype) {
    case DITHER_FLOYD:
        result = run_pipeline<DITHER_FLOYD>(&pipeline);
        break;
    case DITHER_BURKES:
        result = run_pipeline<DITHER_BURKES>(&pipeline);
        break;
    case DITHER_STUCKI:
        result = run_pipeline<DITHER_STUCKI>(&pipeline);
        break;
    default:
        result = run_pipeline<DITHER_REMAP>(&pipeline);
        break;
    }
    closeWait(w);
    return result;
}
