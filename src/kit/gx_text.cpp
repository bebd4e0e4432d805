// kit/gx_text.cpp — one line of text in a fixed 8-pixel-wide font. A string is clipped
// once against the clip box; each glyph row is then written a run at a time (opaque)
// or pixel by pixel where its bits are set (transparent), through the drawing operation.
#include "kit/gx_text.h"

#include <algorithm>
#include <cstring>

#include "kit/font_tables.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/screen.h"

namespace {

struct TEXT_STATE {
    int style = gxFONT_8X8;
    int variant = gxTEXT_TRANSPARENT;
    int horizontal = gxJUSTIFY_LEFT;
    int vertical = gxJUSTIFY_LEFT;
};

TEXT_STATE text;

// Null for an unknown style, which GRSETTEXTSTYLE uses as its validity test; text.style therefore
// always names a real font.
const uint8_t *font_table(int style)
{
    switch (style) {
    case gxFONT_8X8:
        return kit_font_8x8;
    case gxFONT_8X14:
        return kit_font_8x14;
    case gxFONT_8X16:
        return kit_font_8x16;
    default:
        return nullptr;
    }
}

// One string's pixels inside the clip box [x_lo, x_hi] x [y_lo, y_hi] of the screen.
struct TEXT_RUN {
    const char *s;
    const uint8_t *font;
    // Cell height in pixels, which is also the number of bytes per glyph in the font table.
    int h;
    // left and top are the unclipped corner of the string and may lie outside the screen; the
    // other four are inclusive limits after clipping.
    long long left, top, x_lo, x_hi, y_lo, y_hi;
    uint8_t fg, bg;
    uint8_t *page;
};

// The drawing operation and the cell mode are fixed per string, so the inner loop has
// neither a call nor a switch.
template <int OP, bool OPAQUE> void text_rows(const TEXT_RUN &r)
{
    // First and last characters with a visible column. With left = -10 and x_lo = 0, first is 10 /
    // 8 = 1, so character 0 is skipped entirely.
    const int first = int((r.x_lo - r.left) / 8), last = int((r.x_hi - r.left) / 8);
    for (long long y = r.y_lo; y <= r.y_hi; y++) {
        uint8_t *row = r.page + size_t(y) * size_t(kit_screen.width);
        const size_t glyph_row = size_t(y - r.top);
        for (int k = first; k <= last; k++) {
            // The cast to uint8_t keeps codes above 127 from becoming negative indexes where char
            // is signed. Row 2 of code 65 in the 14-high font is byte 65 * 14 + 2 = 912.
            const unsigned bits = r.font[size_t(uint8_t(r.s[k])) * size_t(r.h) + glyph_row];
            const long long gx = r.left + 8LL * k;
            // Visible columns of this cell, cut at either end of the string. A cell starting at gx
            // = -2 with x_lo = 0 begins at column 2; cells fully inside run from 0 to 7.
            const int c0 = int(std::max<long long>(0, r.x_lo - gx));
            const int c1 = int(std::min<long long>(7, r.x_hi - gx));
            uint8_t *p = row + gx;
            for (int c = c0; c <= c1; c++) {
                const bool on = bits & (0x80u >> c);
                // Clear bits must be skipped, not drawn with a colour, because even an AND with
                // the background could change the pixel.
                if (!OPAQUE && !on)
                    continue;
                const uint8_t v = on ? r.fg : r.bg;
                if constexpr (OP == gxAND)
                    p[c] &= v;
                else if constexpr (OP == gxOR)
                    p[c] |= v;
                else if constexpr (OP == gxXOR)
                    p[c] ^= v;
                else
                    p[c] = v;
            }
        }
    }
}

}  // namespace

void gx_text_reset()
{
    text = TEXT_STATE{};
}

// Glyphs are stored one after another in code order, so the offset is the code times the height:
// code 65 in the 16-high font starts at byte 1040.
const uint8_t *gx_glyph(int style, uint8_t c)
{
    const uint8_t *t = font_table(style);
    return t ? t + size_t(c) * size_t(gx_font_height(style)) : nullptr;
}

int gx_font_height(int style)
{
    switch (style) {
    case gxFONT_8X8:
        return 8;
    case gxFONT_8X14:
        return 14;
    case gxFONT_8X16:
        return 16;
    default:
        return 0;
    }
}

int GRSETTEXTSTYLE(int style, int variant)
{
    // Both arguments are checked before either is stored, so a refused call leaves the current
    // style as it was.
    if (!font_table(style) || (variant != gxTEXT_OPAQUE && variant != gxTEXT_TRANSPARENT))
        return gxERR_BADARG;
    text.style = style;
    text.variant = variant;
    return gxSUCCESS;
}

int GRSETTEXTJUSTIFY(int horizontal, int vertical)
{
    // The range test works because gxJUSTIFY_LEFT and gxJUSTIFY_CENTER are the adjacent values 1
    // and 2.
    if (horizontal < gxJUSTIFY_LEFT || horizontal > gxJUSTIFY_CENTER || vertical < gxJUSTIFY_LEFT ||
        vertical > gxJUSTIFY_CENTER)
        return gxERR_BADARG;
    text.horizontal = horizontal;
    text.vertical = vertical;
    return gxSUCCESS;
}

int GRTEXTHEIGHT()
{
    return gx_font_height(text.style);
}

int GROUTTEXT(const char *s)
{
    if (!s)
        return gxERR_BADARG;
    if (!kit_screen.graphics_on)
        return gxERR_BADDISPLAY;
    const int n = int(std::strlen(s));
    const int h = gx_font_height(text.style), width = 8 * n;
    int px = 0, py = 0, ox = 0, oy = 0;
    kit_draw_text_position(&px, &py);
    kit_draw_origin(&ox, &oy);
    // The sum is made in long long so that a large origin plus position cannot overflow int.
    // Centring moves the start back by half: three characters are 24 pixels wide and start 12 to
    // the left.
    const long long left =
        (long long)ox + px - (text.horizontal == gxJUSTIFY_CENTER ? width / 2 : 0);
    const long long top = (long long)oy + py - (text.vertical == gxJUSTIFY_CENTER ? h / 2 : 0);
    // Done before clipping, so the position advances by the full width even when none of the text
    // is visible. It is set without the origin, which is added again on the next call.
    kit_draw_set_text_position(px + width, py);

    const KIT_CLIP b = kit_draw_clip();
    const long long x_lo = std::max<long long>(left, b.left),
                    x_hi = std::min<long long>(left + width - 1, b.right);
    const long long y_lo = std::max<long long>(top, b.top),
                    y_hi = std::min<long long>(top + h - 1, b.bottom);
    // Nothing to draw still counts as success, but the page is untouched and the change counter
    // stays as it is.
    if (n == 0 || x_lo > x_hi || y_lo > y_hi)
        return gxSUCCESS;

    TEXT_RUN r;
    r.s = s;
    r.font = font_table(text.style);
    r.h = h;
    r.left = left;
    r.top = top;
    r.x_lo = x_lo;
    r.x_hi = x_hi;
    r.y_lo = y_lo;
    r.y_hi = y_hi;
    r.fg = uint8_t(GRGETCOLOR());
    r.bg = uint8_t(GRGETBKCOLOR());
    r.page = kit_screen.pages[kit_screen.active_page];
    const bool opaque = text.variant == gxTEXT_OPAQUE;
    // Picks the text_rows instance once per string; an operation other than AND, OR or XOR is
    // drawn as a plain set.
    switch (kit_draw_op()) {
    case gxAND:
        opaque ? text_rows<gxAND, true>(r) : text_rows<gxAND, false>(r);
        break;
    case gxOR:
        opaque ? text_rows<gxOR, true>(r) : text_rows<gxOR, false>(r);
        break;
    case gxXOR:
        opaque ? text_rows<gxXOR, true>(r) : text_rows<gxXOR, false>(r);
        break;
    default:
        opaque ? text_rows<gxSET, true>(r) : text_rows<gxSET, false>(r);
    }
    kit_screen.changes++;
    return gxSUCCESS;
}
