// chart/symbol_edit.cpp — single stitches. The cell is drawn at once in the chart view
// and written into all_symbols; NUM_OF_SYMBOLS follows every blank cell that gains a
// stitch and every stitch that is erased.
#include "chart/symbol_edit.h"

#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_text.h"
#include "kit/gx_virtual.h"
#include "shell/shared_state.h"

enum { KEY_ERASE = 339 };

static void out_symbol(int x, int y, char c)
{
    const char s[2] = {c, 0};
    GRMOVETO(x, y);
    GROUTTEXT(s);
}

// The underscore that tells some symbols from their look-alikes.
static void underscore(int x, int y)
{
    GRSETTEXTSTYLE(default_text, gxTEXT_TRANSPARENT);
    out_symbol(x, y, '_');
    GRSETTEXTSTYLE(default_text, gxTEXT_OPAQUE);
}

void Edit_symbols(int key_input)
{
    const uint8_t index = key_input == KEY_ERASE ? 0 : current_symbol;
    DOSYMBOLS = 1;
    if (world_mouse_x < LEFT || world_mouse_x > RIGHT || world_mouse_y < BOTTOM ||
        world_mouse_y > TOP)
        return;
    const int col = max_width / 2 + world_mouse_x;
    const int row = max_height / 2 - world_mouse_y;
    if (col < 0 || col >= max_width || row < 0 || row >= max_height)
        return;

    GRSETTEXTSTYLE(default_text, gxTEXT_OPAQUE);
    GRSETTEXTJUSTIFY(gxJUSTIFY_CENTER, gxJUSTIFY_CENTER);
    // Twice the grid window: the centre of the cursor cell is a whole point.
    GRSETVIEWWORLD(2 * world_ll_x, 2 * world_ll_y, 2 * world_ur_x, 2 * world_ur_y);
    const int x = 2 * world_mouse_x + 1, y = 2 * world_mouse_y + 1;

    GXGETVIRTUALSCANLINE(&all_symbols, row, this_row);
    const uint8_t old = this_row[col];

    GRDISPLAYMOUSE(0);
    GRSETCOLOR(BLACK_AND_WHITE ? darkest_color : symbol_table[index].symbol_color);
    if (index != 0) {
        out_symbol(x, y, symbol_table[index].symbol[0]);
    } else if (!BACKGROUND_STITCH) {
        GRSETCOLOR(lightest_color);
        out_symbol(x, y, symbol_table[old].symbol[0]);
    } else {
        if (symbol_table[0].symbol_color == lightest_color)
            GRSETCOLOR(darkest_color);
        out_symbol(x, y, symbol_table[0].symbol[0]);
        underscore(x, y);
    }
    if (index == 0x5E || index == 0xDF || index == 0xE0)
        underscore(x, y);
    GRDISPLAYMOUSE(1);

    this_row[col] = index;
    GXSETVIRTUALSCANLINE(&all_symbols, row, this_row);
    if (old == 0 && index != 0)
        ++NUM_OF_SYMBOLS;
    else if (old != 0 && index == 0)
        --NUM_OF_SYMBOLS;

    GRSETTEXTSTYLE(default_text, gxTEXT_TRANSPARENT);
    GRSETTEXTJUSTIFY(gxJUSTIFY_LEFT, gxJUSTIFY_LEFT);
    GRSETVIEWWORLD(world_ll_x, world_ll_y, world_ur_x, world_ur_y);
}
