// kit/gx_draw.cpp — drawing on the active page. Every primitive works out its clip box
// once (the clip region inside the viewport while clipping is on, else the screen) and
// then writes whole runs of pixels through the drawing operation; no pixel outside the
// box or the page is ever touched. Each primitive bumps kit_screen.changes once.
#include "kit/gx_draw.h"

#include <algorithm>
#include <cstring>

#include "kit/gx_display.h"
#include "kit/screen.h"

namespace {

// Coordinates are held to this range so that no product below overflows 64 bits.
constexpr long long COORD_LIMIT = 1 << 24;

// Fill patterns 1-11, 8 x 8, bit 7 of row 0 the pixel at a screen x and y that are
// multiples of 8 (patterns line up across neighbouring fills).
const uint8_t fill_patterns[12][8] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 0 solid
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // 1 horizontal lines
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},  // 2 vertical lines
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 3 rising diagonals
    {0x03, 0x06, 0x0C, 0x18, 0x30, 0x60, 0xC0, 0x81},  // 4 heavy rising diagonals
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // 5 falling diagonals
    {0xC0, 0x60, 0x30, 0x18, 0x0C, 0x06, 0x03, 0x81},  // 6 heavy falling diagonals
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // 7 square grid
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 8 wide diagonal cross
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // 9 sparse dots
    {0x11, 0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA},  // 10 fine cross hatch
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // 11 half tone
};

struct DRAW_STATE {
    int colour = 15;
    int bk = 0;
    int fill_style = gxSOLID_FILL;
    int fill_colour = 15;
    int fill_transparent = gxOPAQUE;
    uint16_t line_pattern = 0xFFFF;
    int thickness = 1;
    int op = gxSET;
    int vp_left = 0, vp_top = 0, vp_right = -1, vp_bottom = -1;  // screen pixels
    int clip_left = 0, clip_top = 0, clip_right = -1, clip_bottom = -1;
    int clipping = 1;
    int world = 0;
    int wx1 = 0, wy1 = 0, wx2 = 1, wy2 = 1;
    int text_x = 0, text_y = 0;  // viewport-local pixels
};

DRAW_STATE draw;

long long floor_div(long long a, long long b)
{
    const long long q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

long long ceil_div(long long a, long long b)
{
    return -floor_div(-a, b);
}

int clamp_coord(long long v)
{
    return int(std::clamp(v, -COORD_LIMIT, COORD_LIMIT));
}

uint8_t *page()
{
    return kit_screen.graphics_on ? kit_screen.pages[kit_screen.active_page] : nullptr;
}

// Local pixel of world x, y (the identity while world coordinates are off).
int map_x(int x)
{
    if (!draw.world)
        return clamp_coord(x);
    const long long vw = draw.vp_right - draw.vp_left;
    return clamp_coord(
        floor_div((long long)(x - (long long)draw.wx1) * vw, (long long)draw.wx2 - draw.wx1));
}

int map_y(int y)
{
    if (!draw.world)
        return clamp_coord(y);
    const long long vh = draw.vp_bottom - draw.vp_top;
    return clamp_coord(floor_div(((long long)draw.wy2 - y) * vh, (long long)draw.wy2 - draw.wy1));
}

// One run of n pixels of colour c through the drawing operation.
inline void run(uint8_t *p, int n, uint8_t c)
{
    switch (draw.op) {
    case gxAND:
        for (int i = 0; i < n; i++)
            p[i] &= c;
        break;
    case gxOR:
        for (int i = 0; i < n; i++)
            p[i] |= c;
        break;
    case gxXOR:
        for (int i = 0; i < n; i++)
            p[i] ^= c;
        break;
    default:
        std::memset(p, c, size_t(n));
    }
}

inline void plot(uint8_t *p, uint8_t c)
{
    switch (draw.op) {
    case gxAND:
        *p &= c;
        break;
    case gxOR:
        *p |= c;
        break;
    case gxXOR:
        *p ^= c;
        break;
    default:
        *p = c;
    }
}

struct BOX {
    int left, top, right, bottom;
    bool empty() const { return right < left || bottom < top; }
};

BOX clip_box()
{
    BOX b = {0, 0, kit_screen.width - 1, kit_screen.height - 1};
    if (!page())
        return {0, 0, -1, -1};
    if (draw.clipping) {
        b.left = std::max(b.left, draw.clip_left);
        b.top = std::max(b.top, draw.clip_top);
        b.right = std::min(b.right, draw.clip_right);
        b.bottom = std::min(b.bottom, draw.clip_bottom);
    }
    return b;
}

// Screen span [x0, x1] of row y in colour c, patterned by the line style: pixel x is
// drawn when bit 15 - ((x - pattern_x0) mod 16) of the pattern is set.
void line_span(const BOX &b, int y, int x0, int x1, uint8_t c, uint16_t pattern, int pattern_x0)
{
    if (y < b.top || y > b.bottom)
        return;
    const int lo = std::max(x0, b.left), hi = std::min(x1, b.right);
    if (lo > hi)
        return;
    uint8_t *row = page() + size_t(y) * size_t(kit_screen.width);
    if (pattern == 0xFFFF) {
        run(row + lo, hi - lo + 1, c);
        return;
    }
    for (int x = lo; x <= hi; x++)
        if (pattern & (0x8000u >> ((x - pattern_x0) & 15)))
            plot(row + x, c);
}

// Column span [y0, y1] at x, patterned from pattern_y0.
void line_column(const BOX &b, int x, int y0, int y1, uint8_t c, uint16_t pattern, int pattern_y0)
{
    if (x < b.left || x > b.right)
        return;
    const int lo = std::max(y0, b.top), hi = std::min(y1, b.bottom);
    const size_t stride = size_t(kit_screen.width);
    uint8_t *p = page() + size_t(x);
    for (int y = lo; y <= hi; y++)
        if (pattern & (0x8000u >> ((y - pattern_y0) & 15)))
            plot(p + size_t(y) * stride, c);
}

// The line between two screen points, both ends drawn. Along the major axis step i
// (0 at the start point) takes the minor offset round(i * d_minor / d_major), a tie
// rounding away from the start point; the pattern bit of step i is bit 15 - (i mod 16).
// Thickness 3 adds the pixels either side across the major axis, so no pixel is
// written twice and an exclusive-or line drawn twice leaves nothing.
void screen_line(const BOX &b, int x1, int y1, int x2, int y2, uint8_t c)
{
    const uint16_t pat = draw.line_pattern;
    const int half = draw.thickness >= 3 ? 1 : 0;
    if (y1 == y2) {
        const int lo = std::min(x1, x2), hi = std::max(x1, x2);
        // pattern counted from the start point, whichever way the line runs
        if (x1 <= x2 || pat == 0xFFFF) {
            for (int t = -half; t <= half; t++)
                line_span(b, y1 + t, lo, hi, c, pat, x1);
        } else {
            for (int t = -half; t <= half; t++)
                for (int x = std::max(lo, b.left); x <= std::min(hi, b.right); x++)
                    if (pat & (0x8000u >> ((x1 - x) & 15)))
                        line_span(b, y1 + t, x, x, c, 0xFFFF, x);
        }
        return;
    }
    if (x1 == x2) {
        const int lo = std::min(y1, y2), hi = std::max(y1, y2);
        if (y1 <= y2 || pat == 0xFFFF) {
            for (int t = -half; t <= half; t++)
                line_column(b, x1 + t, lo, hi, c, pat, y1);
        } else {
            for (int t = -half; t <= half; t++)
                for (int y = std::max(lo, b.top); y <= std::min(hi, b.bottom); y++)
                    if (pat & (0x8000u >> ((y1 - y) & 15)))
                        line_column(b, x1 + t, y, y, c, 0xFFFF, y);
        }
        return;
    }
    const long long dx = std::llabs((long long)x2 - x1), dy = std::llabs((long long)y2 - y1);
    const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
    const bool x_major = dx >= dy;
    const long long major = x_major ? dx : dy, minor = x_major ? dy : dx;
    // the steps whose major coordinate lies inside the box
    const int m0 = x_major ? x1 : y1;
    const int ms = x_major ? sx : sy;
    const int box_lo = x_major ? b.left : b.top, box_hi = x_major ? b.right : b.bottom;
    long long i0 = 0, i1 = major;
    if (ms > 0) {
        i0 = std::max(i0, (long long)box_lo - half - m0);
        i1 = std::min(i1, (long long)box_hi + half - m0);
    } else {
        i0 = std::max(i0, (long long)m0 - box_hi - half);
        i1 = std::min(i1, (long long)m0 - box_lo + half);
    }
    if (i0 > i1)
        return;
    // minor offset of step i: floor((2 i minor + major) / (2 major))
    const long long den = 2 * major;
    long long num = 2 * i0 * minor + major;
    long long q = num / den, r = num % den;
    const size_t stride = size_t(kit_screen.width);
    uint8_t *base = page();
    for (long long i = i0; i <= i1; i++) {
        if (pat & (0x8000u >> (i & 15))) {
            const long long mj = m0 + ms * i;
            const long long mn = (x_major ? y1 : x1) + (x_major ? sy : sx) * q;
            for (int t = -half; t <= half; t++) {
                const long long x = x_major ? mj : mn + t, y = x_major ? mn + t : mj;
                if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom)
                    plot(base + size_t(y) * stride + size_t(x), c);
            }
        }
        r += 2 * minor;
        while (r >= den) {
            r -= den;
            q++;
        }
    }
}

// Fills the screen rectangle with the fill style (pattern gaps in the background
// colour when opaque, untouched when transparent).
void screen_fill(const BOX &b, int x1, int y1, int x2, int y2)
{
    const int lo = std::max(x1, b.left), hi = std::min(x2, b.right);
    const int top = std::max(y1, b.top), bottom = std::min(y2, b.bottom);
    if (lo > hi || top > bottom)
        return;
    const uint8_t fg = uint8_t(draw.fill_colour), bg = uint8_t(draw.bk);
    const uint8_t *pat = fill_patterns[draw.fill_style];
    for (int y = top; y <= bottom; y++) {
        uint8_t *row = page() + size_t(y) * size_t(kit_screen.width);
        const uint8_t bits = pat[y & 7];
        if (bits == 0xFF) {
            run(row + lo, hi - lo + 1, fg);
            continue;
        }
        if (bits == 0 && draw.fill_transparent)
            continue;
        for (int x = lo; x <= hi; x++) {
            if (bits & (0x80u >> (x & 7)))
                plot(row + x, fg);
            else if (!draw.fill_transparent)
                plot(row + x, bg);
        }
    }
}

// The outline of the screen rectangle (x1 <= x2, y1 <= y2) in the line style: the ring
// between the rectangle grown by the half thickness and the one shrunk by it, each
// pixel once. The pattern runs along the top and bottom edges from x1 and down the
// sides from y1.
void screen_outline(const BOX &b, int x1, int y1, int x2, int y2, uint8_t c)
{
    const int half = draw.thickness >= 3 ? 1 : 0;
    const int ox1 = x1 - half, oy1 = y1 - half, ox2 = x2 + half, oy2 = y2 + half;
    const int ix1 = x1 + half + 1, iy1 = y1 + half + 1, ix2 = x2 - half - 1, iy2 = y2 - half - 1;
    const bool hollow = ix1 <= ix2 && iy1 <= iy2;
    const uint16_t pat = draw.line_pattern;
    for (int y = std::max(oy1, b.top); y <= std::min(oy2, b.bottom); y++) {
        if (hollow && y >= iy1 && y <= iy2) {
            // side bands: the pattern runs downwards
            if (pat & (0x8000u >> ((y - y1) & 15))) {
                line_span(b, y, ox1, ix1 - 1, c, 0xFFFF, ox1);
                line_span(b, y, ix2 + 1, ox2, c, 0xFFFF, ix2 + 1);
            }
        } else {
            line_span(b, y, ox1, ox2, c, pat, x1);
        }
    }
}

}  // namespace

KIT_CLIP kit_draw_clip()
{
    const BOX b = clip_box();
    return {b.left, b.top, b.right, b.bottom};
}

void kit_draw_origin(int *left, int *top)
{
    *left = draw.vp_left;
    *top = draw.vp_top;
}

int kit_draw_map_x(int x)
{
    return map_x(x);
}

int kit_draw_map_y(int y)
{
    return map_y(y);
}

int kit_draw_op()
{
    return draw.op;
}

void gx_draw_reset()
{
    draw = DRAW_STATE{};
    draw.vp_right = draw.clip_right = kit_screen.width - 1;
    draw.vp_bottom = draw.clip_bottom = kit_screen.height - 1;
}

int GRSETCOLOR(int colour)
{
    draw.colour = colour & 0xFF;
    return gxSUCCESS;
}

int GRGETCOLOR()
{
    return draw.colour;
}

int GRSETBKCOLOR(int colour)
{
    draw.bk = colour & 0xFF;
    return gxSUCCESS;
}

int GRGETBKCOLOR()
{
    return draw.bk;
}

int GRSETFILLSTYLE(int style, int colour, int transparency)
{
    if (style < 0 || style > 11)
        return gxERR_BADARG;
    draw.fill_style = style;
    draw.fill_colour = colour & 0xFF;
    draw.fill_transparent = transparency ? gxTRANSPARENT : gxOPAQUE;
    return gxSUCCESS;
}

int GRSETLINESTYLE(unsigned pattern, int thickness)
{
    if (thickness != 1 && thickness != 3)
        return gxERR_BADARG;
    draw.line_pattern = uint16_t(pattern);
    draw.thickness = thickness;
    return gxSUCCESS;
}

int GRSETOP(int op)
{
    if (op < gxSET || op > gxXOR)
        return gxERR_BADARG;
    draw.op = op;
    return gxSUCCESS;
}

int GRDRAWRECT(int x1, int y1, int x2, int y2, int mode)
{
    if (mode < gxOUTLINE || mode > gxOUTFILL)
        return gxERR_BADARG;
    if (!page())
        return gxERR_BADDISPLAY;
    int sx1 = map_x(x1) + draw.vp_left, sy1 = map_y(y1) + draw.vp_top;
    int sx2 = map_x(x2) + draw.vp_left, sy2 = map_y(y2) + draw.vp_top;
    if (sx1 > sx2)
        std::swap(sx1, sx2);
    if (sy1 > sy2)
        std::swap(sy1, sy2);
    const BOX b = clip_box();
    if (mode & gxFILL)
        screen_fill(b, sx1, sy1, sx2, sy2);
    if (mode & gxOUTLINE)
        screen_outline(b, sx1, sy1, sx2, sy2, uint8_t(draw.colour));
    kit_screen.changes++;
    return gxSUCCESS;
}

int GRDRAWLINE(int x1, int y1, int x2, int y2)
{
    if (!page())
        return gxERR_BADDISPLAY;
    screen_line(clip_box(), map_x(x1) + draw.vp_left, map_y(y1) + draw.vp_top,
                map_x(x2) + draw.vp_left, map_y(y2) + draw.vp_top, uint8_t(draw.colour));
    kit_screen.changes++;
    return gxSUCCESS;
}

int GRMOVETO(int x, int y)
{
    draw.text_x = map_x(x);
    draw.text_y = map_y(y);
    return gxSUCCESS;
}

int GRGETX()
{
    return draw.world ? GRLOCALWORLDX(draw.text_x) : draw.text_x;
}

int GRGETY()
{
    return draw.world ? GRLOCALWORLDY(draw.text_y) : draw.text_y;
}

void kit_draw_text_position(int *x, int *y)
{
    *x = draw.text_x;
    *y = draw.text_y;
}

void kit_draw_set_text_position(int x, int y)
{
    draw.text_x = clamp_coord(x);
    draw.text_y = clamp_coord(y);
}

int GRPUTPIXEL(int x, int y, int colour)
{
    if (!page())
        return gxERR_BADDISPLAY;
    const long long sx = (long long)map_x(x) + draw.vp_left, sy = (long long)map_y(y) + draw.vp_top;
    const BOX b = clip_box();
    if (sx >= b.left && sx <= b.right && sy >= b.top && sy <= b.bottom) {
        plot(page() + size_t(sy) * size_t(kit_screen.width) + size_t(sx), uint8_t(colour));
        kit_screen.changes++;
    }
    return gxSUCCESS;
}

int GRGETPIXEL(int x, int y)
{
    if (!page())
        return -1;
    const long long sx = (long long)map_x(x) + draw.vp_left, sy = (long long)map_y(y) + draw.vp_top;
    if (sx < 0 || sy < 0 || sx >= kit_screen.width || sy >= kit_screen.height)
        return -1;
    return page()[size_t(sy) * size_t(kit_screen.width) + size_t(sx)];
}

int GRSETVIEWPORT(int left, int top, int right, int bottom)
{
    if (left > right || top > bottom)
        return gxERR_BADARG;
    draw.vp_left = draw.clip_left = left;
    draw.vp_top = draw.clip_top = top;
    draw.vp_right = draw.clip_right = right;
    draw.vp_bottom = draw.clip_bottom = bottom;
    return gxSUCCESS;
}

void GRGETVIEWPORT(int *left, int *top, int *right, int *bottom)
{
    if (left)
        *left = draw.vp_left;
    if (top)
        *top = draw.vp_top;
    if (right)
        *right = draw.vp_right;
    if (bottom)
        *bottom = draw.vp_bottom;
}

int GRCLEARVIEWPORT()
{
    if (!page())
        return gxERR_BADDISPLAY;
    const int lo = std::max(draw.vp_left, 0), hi = std::min(draw.vp_right, kit_screen.width - 1);
    const int top = std::max(draw.vp_top, 0),
              bottom = std::min(draw.vp_bottom, kit_screen.height - 1);
    for (int y = top; lo <= hi && y <= bottom; y++)
        std::memset(page() + size_t(y) * size_t(kit_screen.width) + size_t(lo), draw.bk,
                    size_t(hi - lo + 1));
    kit_screen.changes++;
    return gxSUCCESS;
}

int GRSETCLIPPING(int on)
{
    draw.clipping = on ? 1 : 0;
    return gxSUCCESS;
}

int GRGETCLIPPING()
{
    return draw.clipping;
}

int GRSETCLIPREGION(int left, int top, int right, int bottom)
{
    if (left > right || top > bottom)
        return gxERR_BADARG;
    draw.clip_left = std::max(left, draw.vp_left);
    draw.clip_top = std::max(top, draw.vp_top);
    draw.clip_right = std::min(right, draw.vp_right);
    draw.clip_bottom = std::min(bottom, draw.vp_bottom);
    return gxSUCCESS;
}

int GRSETWORLD(int on)
{
    draw.world = on ? 1 : 0;
    return gxSUCCESS;
}

int GRGETWORLD()
{
    return draw.world;
}

int GRSETVIEWWORLD(int ll_x, int ll_y, int ur_x, int ur_y)
{
    if (ur_x <= ll_x || ur_y <= ll_y)
        return gxERR_BADARG;
    draw.wx1 = ll_x;
    draw.wy1 = ll_y;
    draw.wx2 = ur_x;
    draw.wy2 = ur_y;
    return gxSUCCESS;
}

int GRWORLDLOCALX(int x)
{
    const int w = draw.world;
    draw.world = 1;
    const int local = map_x(x);
    draw.world = w;
    return local;
}

int GRWORLDLOCALY(int y)
{
    const int w = draw.world;
    draw.world = 1;
    const int local = map_y(y);
    draw.world = w;
    return local;
}

// The cells x own the local pixels [map(x), map(x + 1)): the largest x with
// map(x) <= p, that is (x - wx1) * vw < (p + 1) * (wx2 - wx1).
int GRLOCALWORLDX(int x)
{
    const long long vw = draw.vp_right - draw.vp_left, span = (long long)draw.wx2 - draw.wx1;
    if (vw <= 0)
        return draw.wx1;
    return clamp_coord(draw.wx1 + floor_div(((long long)x + 1) * span - 1, vw));
}

// y grows upwards: cell y owns the rows (map(y + 1), map(y)], the row of its bottom
// edge included; the largest y with map(y) >= p, that is (wy2 - y) * vh >= p * span.
int GRLOCALWORLDY(int y)
{
    const long long vh = draw.vp_bottom - draw.vp_top, span = (long long)draw.wy2 - draw.wy1;
    if (vh <= 0)
        return draw.wy2;
    return clamp_coord(draw.wy2 - ceil_div((long long)y * span, vh));
}
