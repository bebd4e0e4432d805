// colour/dither.cpp — error diffusion by Floyd-Steinberg, Burkes or Stucki. Three line
// buffers hold the running colours of rows y, y + 1 and y + 2 (R, G, B per column);
// a stitch's own running colour is never changed, only neighbours not yet visited get
// a share of its error. Each share is (error x weight) / divisor, truncated toward
// zero, computed from the full error, and added with clamping: what truncation loses
// is dropped. The pass reads and writes the chart a row at a time, polling for an abort
// before every stitch it copies; an aborted pass leaves the row it was on unwritten.
#include "colour/dither.h"

#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "colour/nearest_colour.h"
#include "colour/reduce.h"
#include "gui/dialogs.h"
#include "kit/keys.h"
#include "shell/input.h"
#include "shell/messages.h"
#include "shell/shared_state.h"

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

// Buffers of one pass, in lanes of one component each (column x, component a at lane
// 3x + a), with PAD zero lanes before and after so that neighbours past the edges read
// as no error.
enum { PAD = 8, BUFFERS = 8 };

struct PASS {
    int width = 0, depth = 0, lanes = 0;
    std::unique_ptr<int16_t[]> store;
    int16_t *line[3] = {};   // running colours of rows y, y + 1, y + 2
    int16_t *err = nullptr;  // the errors of row y
    int16_t *share[4] = {};  // the errors of row y weighted: shares of the rows below
};

inline int16_t clamp_add(int v, int share)
{
    v += share;
    return int16_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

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

// share[i] = err[i] x WEIGHT / DIVISOR, truncated toward zero.
template <int WEIGHT, int DIVISOR> void weigh(const int16_t *err, int16_t *share, int lanes)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i w = _mm_set1_epi16(WEIGHT);
    for (; i + 8 <= lanes; i += 8) {
        const __m128i p = _mm_mullo_epi16(_mm_loadu_si128((const __m128i *)(err + i)), w);
        const __m128i sign = _mm_srai_epi16(p, 15);
        __m128i q;
        if constexpr (DIVISOR == 16 || DIVISOR == 32) {
            const int shift = DIVISOR == 16 ? 4 : 5;
            q = _mm_srai_epi16(_mm_add_epi16(p, _mm_and_si128(sign, _mm_set1_epi16(DIVISOR - 1))),
                               shift);
        } else {
            static_assert(DIVISOR == 42);
            // |p| <= 2040: (|p| x 1561) >> 16 is exactly |p| / 42 over that range.
            const __m128i mag = _mm_sub_epi16(_mm_xor_si128(p, sign), sign);
            q = _mm_mulhi_epu16(mag, _mm_set1_epi16(1561));
            q = _mm_sub_epi16(_mm_xor_si128(q, sign), sign);
        }
        _mm_storeu_si128((__m128i *)(share + i), q);
    }
#endif
    for (; i < lanes; i++)
        share[i] = int16_t(err[i] * WEIGHT / DIVISOR);
}

// One target lane of a row below: its shares from the stitches x - 2 ... x + 2 of row y
// in stitch order (left, ..., right), each added with clamping. The shares from the
// right are skipped for column 0.
template <int N> struct GATHER {
    const int16_t *from[N];  // share array of each contribution, already offset
    int right;               // contributions from N - right on come from the right
};

template <int N> void gather(int16_t *line, const GATHER<N> &g, int lanes)
{
    for (int i = 0; i < 3 && i < lanes; i++) {
        int v = line[i];
        for (int k = 0; k < N - g.right; k++)
            v = clamp_add(v, g.from[k][i]);
        line[i] = int16_t(v);
    }
    int i = 3;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
    for (; i + 8 <= lanes; i += 8) {
        __m128i v = _mm_loadu_si128((const __m128i *)(line + i));
        for (int k = 0; k < N; k++) {
            v = _mm_add_epi16(v, _mm_loadu_si128((const __m128i *)(g.from[k] + i)));
            v = _mm_min_epi16(_mm_max_epi16(v, zero), top);
        }
        _mm_storeu_si128((__m128i *)(line + i), v);
    }
#endif
    for (; i < lanes; i++) {
        int v = line[i];
        for (int k = 0; k < N; k++)
            v = clamp_add(v, g.from[k][i]);
        line[i] = int16_t(v);
    }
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

static bool aborted()
{
    const int key = Check_abort();
    return key == KEY_ESC || key == KEY_DEL;
}

// Row y, stitch by stitch: the nearest colour, the error, and the shares of the next two
// stitches of the row, whose running colours stay in registers since each depends on
// the one before. The rows below get their shares afterwards (spread_below): no stitch
// of row y reads them, and each of their stitches takes its shares in the same order,
// with the same clamping, as diffuseFloyd, diffuseBurkes and diffuseStucki give them.
// Meanwhile the row is copied out to `written` and row y + 3 (`ahead`, when there is
// one) in as running colours over the stitches done, polling for an abort before every
// stitch copied, as putline and getline do; the polls then overlap the dithering.
// The shares past the last column land in the zero lanes after the row and are never
// read. -1 at once on an abort.
template <uint16_t TYPE>
static int8_t row_pass(int16_t *line0, int16_t *err, int width, NEAREST_CACHE *nearest,
                       uint8_t *written, const uint8_t *ahead)
{
    constexpr int DIVISOR = TYPE == DITHER_FLOYD ? 16 : (TYPE == DITHER_BURKES ? 32 : 42);
    constexpr int NEXT = TYPE == DITHER_FLOYD ? 7 : 8;
    int nr = line0[0], ng = line0[1], nb = line0[2];
    int ar = line0[3], ag = line0[4], ab = line0[5];
    const int16_t *next_share = share_table<NEXT, DIVISOR>.of + 255;
    const int16_t *far_share = share_table<4, DIVISOR>.of + 255;
    const uint8_t *colours = fi.palette;
    const NEAREST_ENTRY(*quads)[4] = nearest->quads.get();
    const uint32_t *tags = nearest->tags.get();
    for (int x = 0; x < width; x++) {
        const int r = nr, g = ng, b = nb;
        const NEAREST_ENTRY m = nearest_entry(quads, tags, nearest, r, g, b);
        const int er = r - int(m & 255), eg = g - int((m >> 8) & 255),
                  eb = b - int((m >> 16) & 255);
        err[3 * x] = int16_t(er);
        err[3 * x + 1] = int16_t(eg);
        err[3 * x + 2] = int16_t(eb);
        if constexpr (TYPE == DITHER_REMAP) {
            nr = ar, ng = ag, nb = ab;
        } else {
            nr = clamp_add(ar, next_share[er]);
            ng = clamp_add(ag, next_share[eg]);
            nb = clamp_add(ab, next_share[eb]);
        }
        ar = line0[3 * x + 6], ag = line0[3 * x + 7], ab = line0[3 * x + 8];
        if constexpr (TYPE == DITHER_BURKES || TYPE == DITHER_STUCKI) {
            ar = clamp_add(ar, far_share[er]);
            ag = clamp_add(ag, far_share[eg]);
            ab = clamp_add(ab, far_share[eb]);
        }
        if (aborted())
            return -1;
        written[x] = uint8_t(m >> 24);
        if (ahead) {
            if (aborted())
                return -1;
            const uint8_t *c = &colours[3 * ahead[x]];  // line0 up to x is done with
            line0[3 * x] = c[0];
            line0[3 * x + 1] = c[1];
            line0[3 * x + 2] = c[2];
        }
    }
    return 0;
}

template <uint16_t TYPE> static void spread_below(PASS *p, int y)
{
    const int L = p->lanes;
    int16_t **s = p->share;
    if (y + 1 < p->depth) {
        if constexpr (TYPE == DITHER_FLOYD) {
            weigh<1, 16>(p->err, s[0], L);
            weigh<5, 16>(p->err, s[1], L);
            weigh<3, 16>(p->err, s[2], L);
            // from x - 1 (its below-right), x (below), x + 1 (its below-left)
            gather<3>(p->line[1], {{s[0] - 3, s[1], s[2] + 3}, 1}, L);
        } else if constexpr (TYPE == DITHER_BURKES || TYPE == DITHER_STUCKI) {
            constexpr int D = TYPE == DITHER_BURKES ? 32 : 42;
            weigh<2, D>(p->err, s[0], L);
            weigh<4, D>(p->err, s[1], L);
            weigh<8, D>(p->err, s[2], L);
            gather<5>(p->line[1], {{s[0] - 6, s[1] - 3, s[2], s[1] + 3, s[0] + 6}, 2}, L);
        }
    }
    if constexpr (TYPE == DITHER_STUCKI) {
        if (y + 2 < p->depth) {
            weigh<1, 42>(p->err, s[3], L);
            gather<5>(p->line[2], {{s[3] - 6, s[0] - 3, s[1], s[0] + 3, s[3] + 6}, 2}, L);
        }
    }
}

template <uint16_t TYPE>
static int8_t pass(PASS *p, NEAREST_CACHE *nearest, WINDOW *w, uint8_t *ahead_row)
{
    for (int y = 0; y < p->depth; y++) {
        updateWait(w, y, p->depth);
        const bool ahead = y + 3 < p->depth;
        GXGETVIRTUALSCANLINE(&all_symbols, start_row + y, this_row);
        if (ahead)
            GXGETVIRTUALSCANLINE(&all_symbols, start_row + y + 3, ahead_row);
        if (row_pass<TYPE>(p->line[0], p->err, p->width, nearest, this_row + start_col,
                           ahead ? ahead_row + start_col : nullptr) != 0)
            return -1;
        GXSETVIRTUALSCANLINE(&all_symbols, start_row + y, this_row);
        spread_below<TYPE>(p, y);
        // Row y + 1 becomes the current row, y + 2 the next; the freed buffer holds y + 3.
        int16_t *done = p->line[0];
        p->line[0] = p->line[1];
        p->line[1] = p->line[2];
        p->line[2] = done;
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
    p.store.reset(new (std::nothrow) int16_t[stride * BUFFERS]());
    if (!p.store) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return -1;
    }
    int16_t *next = p.store.get() + PAD;
    for (auto &l : p.line)
        l = next, next += stride;
    p.err = next, next += stride;
    for (auto &sh : p.share)
        sh = next, next += stride;
    for (int k = 0; k < 3 && k < p.depth; k++)
        if (load_row(k, p.line[k]) != 0)
            return -1;

    WINDOW *w = openWait(reduce_prompt(TX_MOVING), 1);
    std::unique_ptr<uint8_t[]> ahead_row(new (std::nothrow) uint8_t[size_t(all_symbols.bplin)]());
    NEAREST_CACHE nearest;
    if (!ahead_row ||
        nearest_begin(&nearest, reduce_state.palette, 1 << reduce_state.ditherbits) != 0) {
        closeWait(w);
        Error_message(MSG_NO_MEMORY, MSG_ORDINARY);
        return -1;
    }
    int8_t result;
    switch (reduce_state.dithertype) {
    case DITHER_FLOYD:
        result = pass<DITHER_FLOYD>(&p, &nearest, w, ahead_row.get());
        break;
    case DITHER_BURKES:
        result = pass<DITHER_BURKES>(&p, &nearest, w, ahead_row.get());
        break;
    case DITHER_STUCKI:
        result = pass<DITHER_STUCKI>(&p, &nearest, w, ahead_row.get());
        break;
    default:
        result = pass<DITHER_REMAP>(&p, &nearest, w, ahead_row.get());
        break;
    }
    closeWait(w);
    return result;
}
