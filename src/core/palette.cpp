// core/palette.cpp — the display palette. After every rebuild slot 0 holds the first
// colour in red-green-blue order (darkest_color) and the last slot the last one
// (lightest_color, the screen's background); every symbol colour is the slot of its
// palette index's colour and color_table maps each slot back to that index. On a
// 16-colour display the colours are first cut to the 64 EGA colours and, for charts of
// more than 15 colours, folded onto the 16 registers.
#include "core/palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "core/library_text.h"
#include "core/shared_state.h"
#include "gui/dialogs.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"

enum { EGA_WHITE = 0x3F, EGA_REGISTERS = 16 };

// A symbol whose colour is closer than this to its background's, by the contrast ratio
// of the two colours' relative luminances ((lighter + 0.05) / (darker + 0.05)), is drawn
// in darkest_color. At 1.4 the whites, creams and very light tints of the floss table
// (61 of its 489 colours against white) switch, and light colours keep their own.
constexpr double MIN_SYMBOL_CONTRAST = 1.4;

// The relative luminance of what display slot `slot` shows now.
static double slot_luminance(int slot)
{
    static const auto linear = [] {
        std::array<double, 256> t{};
        for (int c = 0; c < 256; ++c) {
            const double v = c / 255.0;
            t[size_t(c)] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    uint8_t rgb[3];
    GXGETSLOTRGB(slot, rgb);
    return 0.2126 * linear[rgb[0]] + 0.7152 * linear[rgb[1]] + 0.0722 * linear[rgb[2]];
}

int symbol_ink(int slot, int background)
{
    if (slot < 0 || slot > 255 || background < 0 || background > 255)
        return darkest_color;
    const double a = slot_luminance(slot), b = slot_luminance(background);
    const double ratio = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
    return ratio < MIN_SYMBOL_CONTRAST ? darkest_color : slot;
}

int Read_standard_palette()
{
    LIBRARY_TEXT text;
    const int rc = read_library_text("svgargb.dta", &text);
    if (rc != 0)
        return rc;
    const std::string_view bytes = text.view();
    size_t pos = 0;
    for (int i = 0; i < 256; ++i) {
        std::string_view r, g, b;
        if (!next_word(bytes, &pos, &r) || !next_word(bytes, &pos, &g) ||
            !next_word(bytes, &pos, &b))
            break;
        fi.palette[3 * i] = uint8_t(word_value(r));
        fi.palette[3 * i + 1] = uint8_t(word_value(g));
        fi.palette[3 * i + 2] = uint8_t(word_value(b));
    }
    return 0;
}

void pbits(uint8_t *dest, uint8_t c, uint8_t l, uint8_t h)
{
    if (c > 51)
        *dest |= l;
    if (c > 119) {
        *dest &= uint8_t(~l);
        *dest |= h;
    }
    if (c > 187)
        *dest |= uint8_t(l | h);
}

int rgb2ega(uint8_t *dest, const uint8_t *source, int n)
{
    for (int k = 0; k < n; ++k) {
        uint8_t code = 0;
        pbits(&code, source[3 * k], 0x20, 0x04);
        pbits(&code, source[3 * k + 1], 0x10, 0x02);
        pbits(&code, source[3 * k + 2], 0x08, 0x01);
        dest[k] = code;
    }
    return 0;
}

// The component an EGA code shows: (low bit + 2 x high bit) x 85.
static uint8_t ega_component(uint8_t code, uint8_t l, uint8_t h)
{
    return uint8_t((((code & l) ? 1 : 0) + ((code & h) ? 2 : 0)) * 85);
}

static bool comes_after(const SORT_PALETTE *a, const SORT_PALETTE *b)
{
    if (a->RED != b->RED)
        return a->RED > b->RED;
    if (a->GREEN != b->GREEN)
        return a->GREEN > b->GREEN;
    return a->BLUE > b->BLUE;
}

int Sort_palette_colors(SORT_PALETTE **colors)
{
    // A plain exchange sort: which of two equal colours ends first depends on the
    // swaps with their neighbours, and the symbol colours depend on that order.
    for (int p = 0; p < 255; ++p)
        for (int q = p + 1; q < 256; ++q)
            if (comes_after(colors[p], colors[q])) {
                SORT_PALETTE *t = colors[p];
                colors[p] = colors[q];
                colors[q] = t;
            }
    return 0;
}

int set_vga_palette(const uint8_t *start_here, const uint8_t *end_here)
{
    const int triples = int(end_here - start_here) / 3;
    WINDOW *wait = openWait("Setting color palette", 0);
    for (int k = 0; k < triples && k < 256; ++k) {
        updateWait(wait, k, triples);
        const uint8_t *t = start_here + 3 * k;
        GXSETPALETTERGB(k, t[0] / 4, t[1] / 4, t[2] / 4);
    }
    closeWait(wait);
    return 0;
}

int set_one_palette(const uint8_t *start_here, int this_entry)
{
    if (Max_palette_colors == 15) {
        uint8_t code = 0;
        rgb2ega(&code, start_here, 1);
        GXSETPALETTECOLOR(this_entry, code);
    } else {
        GXSETPALETTERGB(this_entry, start_here[0] / 4, start_here[1] / 4, start_here[2] / 4);
    }
    return 0;
}

static int level_distance(uint8_t a, uint8_t b)
{
    static const uint8_t bits[3][2] = {{0x20, 0x04}, {0x10, 0x02}, {0x08, 0x01}};
    int d = 0;
    for (const auto &c : bits) {
        const int la = ega_component(a, c[0], c[1]) / 85, lb = ega_component(b, c[0], c[1]) / 85;
        d += (la - lb) * (la - lb);
    }
    return d;
}

// The 16 EGA registers for the sorted display list; on charts of more than 15 colours
// the symbol colours become the registers that show them.
static void program_ega(const std::array<SORT_PALETTE *, 256> &sorted, const uint8_t *display)
{
    const int count = (bits_per_pixel >= 1 && bits_per_pixel <= 8) ? 1 << bits_per_pixel : 256;
    std::array<uint8_t, 256> codes{};
    rgb2ega(codes.data(), display, 256);
    std::array<uint8_t, EGA_REGISTERS> regs{};
    for (int r = 0; r < EGA_REGISTERS; ++r)
        regs[r] = codes[r];
    for (int k = 0; k < count; ++k)
        if (codes[k] == EGA_WHITE) {
            regs[15] = EGA_WHITE;
            break;
        }
    if (count > 15) {
        int handed = 1;  // register 0 keeps the first code
        for (int k = 1; k < count; ++k) {
            int reg = -1;
            for (int r = handed - 1; r >= 0; --r)
                if (regs[r] == codes[k]) {
                    reg = r;
                    break;
                }
            if (reg < 0 && handed < EGA_REGISTERS && !(handed == 15 && regs[15] == EGA_WHITE)) {
                regs[handed] = codes[k];
                reg = handed++;
            }
            if (reg < 0) {
                // No register left for this code: show it in the nearest one handed out,
                // or in the white of register 15.
                reg = 0;
                for (int r = 1; r < handed; ++r)
                    if (level_distance(regs[r], codes[k]) < level_distance(regs[reg], codes[k]))
                        reg = r;
                if (handed < EGA_REGISTERS &&
                    level_distance(EGA_WHITE, codes[k]) < level_distance(regs[reg], codes[k]))
                    reg = 15;
            }
            symbol_table[sorted[k]->palette_entry].symbol_color = int16_t(reg);
        }
        for (int r = handed; r < 15; ++r)
            regs[r] = 0;
        if (handed < EGA_REGISTERS)
            regs[15] = EGA_WHITE;
    }
    for (int r = 0; r < EGA_REGISTERS; ++r)
        GXSETPALETTECOLOR(r, regs[r]);
}

int Find_darkest_lightest(uint8_t CHECK_COLORS)
{
    std::array<SORT_PALETTE, 256> list{};
    std::array<SORT_PALETTE *, 256> sorted{};
    std::array<int16_t, 256> chosen{};  // a colour the user gave, -1 for the index's own

    if (CHECK_COLORS == 1)
        for (int i = 0; i < 256; ++i) {
            const int s = symbol_table[i].symbol_color;
            const bool own = s >= 0 && s < 256 && color_table[s].fi_entry == i;
            chosen[i] = own ? int16_t(-1) : int16_t(s);
        }

    const int real = system_bits_per_pixel <= 8 ? 1 << system_bits_per_pixel : 256;
    for (int i = 0; i < 256; ++i) {
        SORT_PALETTE &c = list[i];
        c.palette_entry = uint8_t(i);
        if (i >= real) {
            c.RED = c.GREEN = c.BLUE = 255;
            continue;
        }
        c.RED = fi.palette[3 * i];
        c.GREEN = fi.palette[3 * i + 1];
        c.BLUE = fi.palette[3 * i + 2];
        if (Max_palette_colors == 15) {
            uint8_t code = 0;
            rgb2ega(&code, &c.RED, 1);
            c.RED = ega_component(code, 0x20, 0x04);
            c.GREEN = ega_component(code, 0x10, 0x02);
            c.BLUE = ega_component(code, 0x08, 0x01);
        }
    }
    for (int i = 0; i < 256; ++i)
        sorted[i] = &list[i];
    Sort_palette_colors(sorted.data());

    for (int k = 0; k < 256; ++k) {
        symbol_table[sorted[k]->palette_entry].symbol_color = int16_t(k);
        color_table[k].fi_entry = sorted[k]->palette_entry;
    }
    if (CHECK_COLORS == 1)
        for (int i = 0; i < 256; ++i)
            if (chosen[i] >= 0)
                symbol_table[i].symbol_color = chosen[i];

    std::array<uint8_t, 768> display{};
    for (int k = 0; k < 256; ++k) {
        display[3 * k] = sorted[k]->RED;
        display[3 * k + 1] = sorted[k]->GREEN;
        display[3 * k + 2] = sorted[k]->BLUE;
    }
    if (Max_palette_colors == 15)
        program_ega(sorted, display.data());
    else if (Max_palette_colors == 255)
        set_vga_palette(display.data(), display.data() + display.size());

    darkest_color = 0;
    lightest_color = Max_palette_colors;
    GRSETBKCOLOR(lightest_color);
    int style = 0, colour = 0;
    GRGETMOUSESTYLE(&style, &colour);
    GRSETMOUSESTYLE(style, lightest_color);
    return 0;
}
