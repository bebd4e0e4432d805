// core/symbol_table.cpp — clearing the chart picture and filling the printer glyphs. The
// glyph table is only written here, while prtgif.dta is read
// at start-up; slot image_number is the glyph being filled and never passes 256.
#include "core/symbol_table.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/grid_geometry.h"
#include "core/input.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "gui/dialogs.h"
#include "kit/dos_files.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_text.h"
#include "kit/gx_virtual.h"
#include "kit/keys.h"

enum { GLYPH_DOTS = 10, LAST_GLYPH = 256 };

static struct {
    int row = 0;  // dot row of the glyph being filled
} glyph = {};

void symbol_table_reset()
{
    glyph = {};
}

void init_big_table()
{
    std::vector<uint8_t> zero(size_t(max_width > 0 ? max_width : 1), 0);
    WINDOW *wait = openWait("Initializing symbol table", 1);
    for (int i = 0; i < max_height; ++i) {
        if (Get_input() == KEY_ESC) {
            closeWait(wait);
            quit_pgm();
        }
        GXSETVIRTUALSCANLINE(&all_symbols, i, zero.data());
        updateWait(wait, i, max_height);
    }
    closeWait(wait);
    NUM_OF_SYMBOLS = 0;
}

int Load_Prt_table(uint8_t *pixels, int, int RESET_STUFF)
{
    if (RESET_STUFF == 1) {
        // Images past the last slot are read but have nowhere to go.
        if (image_number < LAST_GLYPH + 1)
            ++image_number;
        if (image_number <= LAST_GLYPH)
            std::memset(print_stuff[image_number], 0, sizeof print_stuff[image_number]);
        glyph.row = 0;
    }
    if (Check_abort() == KEY_ESC)
        quit_pgm();
    if (image_number >= 1 && image_number <= LAST_GLYPH && glyph.row < GLYPH_DOTS) {
        const int dots = fi.width < int(GLYPH_DOTS) ? fi.width : int(GLYPH_DOTS);
        for (int k = 0; k < dots; ++k)
            if (pixels[k] != 0)
                print_stuff[image_number][glyph.row] |= print_symbols[k];
    }
    ++glyph.row;
    return 0;
}

int builtin_symbol_code(int index)
{
    if (index < 1 || index > 255)
        return 0;
    if (index <= 222)
        return 32 + index;
    if (index == 223)
        return '~';
    if (index == 224)
        return 255;
    return index - 224;
}

char builtin_symbol_mark(int index)
{
    return index == 222 || index == 223 || index == 255 ? '_' : 0;
}

void draw_symbol(int x, int y, const symbol_colors &s, int style, int variant, bool blank_as_space)
{
    const char glyph[2] = {s.symbol[0] ? s.symbol[0] : blank_as_space ? ' ' : '\0', 0};
    GRSETTEXTSTYLE(style, variant);
    GRMOVETO(x, y);
    GROUTTEXT(glyph);
    if (s.symbol[1] == 0)
        return;
    const char mark[2] = {s.symbol[1], 0};
    GRSETTEXTSTYLE(style, gxTEXT_TRANSPARENT);
    GRMOVETO(x, y);
    GROUTTEXT(mark);
    GRSETTEXTSTYLE(style, variant);
}
