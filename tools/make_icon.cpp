// tools/make_icon.cpp — draws the program's icon: a heart of red cross stitches on a
// square of cream fabric with its rows of holes.
//   make_icon SIZE OUT.png
// Every pixel is the average of 4 x 4 samples, so the stitches stay smooth at any size.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <vector>

namespace {

// The heart, one character a stitch.
const char *const HEART[] = {
    ".XX...XX.", "XXXX.XXXX", "XXXXXXXXX", "XXXXXXXXX",
    ".XXXXXXX.", "..XXXXX..", "...XXX...", "....X....",
};
const int HEART_W = 9, HEART_H = 8;
const int CELLS = 11;  // the fabric is CELLS x CELLS stitches

struct RGBA {
    double r, g, b, a;
};

const RGBA CLEAR = {0, 0, 0, 0};
const RGBA FABRIC = {0.96, 0.92, 0.84, 1};
const RGBA EDGE = {0.62, 0.52, 0.36, 1};
const RGBA HOLE = {0.80, 0.74, 0.63, 1};
const RGBA THREAD = {0.78, 0.10, 0.20, 1};
const RGBA THREAD_TOP = {0.90, 0.22, 0.30, 1};

double segment_distance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The colour at (x, y), both 0..1 over the whole icon.
RGBA sample(double x, double y)
{
    // a rounded square, a little in from the icon's edge
    const double m = 0.04, radius = 0.12, edge = 0.025;
    const double cx = std::clamp(x, m + radius, 1 - m - radius);
    const double cy = std::clamp(y, m + radius, 1 - m - radius);
    const double d = std::hypot(x - cx, y - cy);
    if (d > radius)
        return CLEAR;
    if (d > radius - edge)
        return EDGE;
    // stitch cells over the inner square
    const double inner = m + edge, span = 1 - 2 * inner;
    const double u = (x - inner) / span * CELLS, v = (y - inner) / span * CELLS;
    const int col = int(std::floor(u)), row = int(std::floor(v));
    const double fu = u - col, fv = v - row;
    const int hc = col - (CELLS - HEART_W) / 2, hr = row - 2;
    if (hc >= 0 && hc < HEART_W && hr >= 0 && hr < HEART_H && HEART[hr][hc] == 'X') {
        const double w = 0.13, in = 0.12;
        // the upper stitch of the cross lies over the lower one
        if (segment_distance(fu, fv, in, in, 1 - in, 1 - in) < w)
            return THREAD_TOP;
        if (segment_distance(fu, fv, 1 - in, in, in, 1 - in) < w)
            return THREAD;
    }
    // the holes of the fabric sit at the cell corners
    const double hx = std::min(fu, 1 - fu), hy = std::min(fv, 1 - fv);
    if (std::hypot(hx, hy) < 0.09)
        return HOLE;
    return FABRIC;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "make_icon: size %s out of 16..1024\n", argv[1]);
        return 2;
    }
    const int ss = 4;
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < ss; ++j)
                for (int i = 0; i < ss; ++i) {
                    const RGBA c = sample((x + (i + 0.5) / ss) / size, (y + (j + 0.5) / ss) / size);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            uint8_t *p = &pixels[(size_t(y) * size + x) * 4];
            p[0] = uint8_t(a > 0 ? std::lround(255 * r / a) : 0);
            p[1] = uint8_t(a > 0 ? std::lround(255 * g / a) : 0);
            p[2] = uint8_t(a > 0 ? std::lround(255 * b / a) : 0);
            p[3] = uint8_t(std::lround(255 * a / (ss * ss)));
        }
    FILE *f = std::fopen(argv[2], "wb");
    if (!f) {
        std::perror(argv[2]);
        return 1;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
        std::fclose(f);
        return 1;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(size), png_uint_32(size), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
        png_write_row(png, &pixels[size_t(y) * size * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 ? 0 : 1;
}
