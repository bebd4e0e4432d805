// colour/dither.cpp — error diffusion by Floyd-Steinberg, Burkes or Stucki. Three line
// buffers hold the running colours of rows y, y + 1 and y + 2 (R, G, B per column);
// a stitch's own running colour is never changed, only neighbours not yet visited get
// a share of its error. Each share is (error x weight) / divisor, truncated toward
// zero, computed from the full error, and added with clamping: what truncation loses
// is dropped.
#include "colour/dither.h"

#include <memory>
#include <new>

#include "colour/nearest_colour.h"
#include "colour/reduce.h"
#include "gui/dialogs.h"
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

// Chart row `row` as running colours: the colour of every stitch's palette index.
static int8_t load_row(int row, uint8_t *line)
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
    const int width = Image_width, depth = Image_height;
    const size_t bytes = size_t(width) * 3;
    std::unique_ptr<uint8_t[]> buffer[3];
    for (auto &b : buffer) {
        b.reset(new (std::nothrow) uint8_t[bytes]());
        if (!b) {
            Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
            return -1;
        }
    }
    uint8_t *linebuf_0 = buffer[0].get(), *linebuf_1 = buffer[1].get(),
            *linebuf_2 = buffer[2].get();
    uint8_t *load[3] = {linebuf_0, linebuf_1, linebuf_2};
    for (int k = 0; k < 3 && k < depth; k++)
        if (load_row(k, load[k]) != 0)
            return -1;

    WINDOW *w = openWait(reduce_prompt(TX_MOVING), 1);
    std::unique_ptr<uint8_t[]> new_image_line(new (std::nothrow) uint8_t[size_t(width)]());
    if (!new_image_line) {
        closeWait(w);
        Error_message(MSG_NO_MEMORY, MSG_ORDINARY);
        return -1;
    }
    const uint8_t *palette = reduce_state.palette;
    const uint16_t type = reduce_state.dithertype;
    NEAREST_CACHE nearest;
    nearest_begin(&nearest, palette, 1 << reduce_state.ditherbits);

    for (int y = 0; y < depth; y++) {
        updateWait(w, y, depth);
        for (int x = 0; x < width; x++) {
            const int r = linebuf_0[3 * x], g = linebuf_0[3 * x + 1], b = linebuf_0[3 * x + 2];
            const uint8_t index = nearest_find(&nearest, uint8_t(r), uint8_t(g), uint8_t(b));
            new_image_line[size_t(x)] = index;
            const int mr = palette[3 * index], mg = palette[3 * index + 1],
                      mb = palette[3 * index + 2];
            if (type == DITHER_FLOYD)
                diffuseFloyd(linebuf_0, linebuf_1, x, y, r, g, b, mr, mg, mb, width, depth);
            else if (type == DITHER_BURKES)
                diffuseBurkes(linebuf_0, linebuf_1, x, y, r, g, b, mr, mg, mb, width, depth);
            else if (type == DITHER_STUCKI)
                diffuseStucki(linebuf_0, linebuf_1, linebuf_2, x, y, r, g, b, mr, mg, mb, width,
                              depth);
        }
        if (putline(new_image_line.get(), y) != 0) {
            closeWait(w);
            return -1;
        }
        // Row y + 1 becomes the current row, y + 2 the next; the freed buffer takes y + 3.
        uint8_t *done = linebuf_0;
        linebuf_0 = linebuf_1;
        linebuf_1 = linebuf_2;
        linebuf_2 = done;
        if (y + 3 < depth && load_row(y + 3, linebuf_2) != 0) {
            closeWait(w);
            return -1;
        }
    }
    closeWait(w);
    return 0;
}
