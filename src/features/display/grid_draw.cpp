// features/display/grid_draw.cpp — the chart on the main screen. Thin lines separate the
// squares, patterned lines fall on multiples of the spacing counted from world 0, heavy
// lines mark the outline (they win over the pattern), and each visible square shows
// its stitch's symbol. Only squares inside the grid window are visited.
#include "features/display/grid_draw.h"

#include <cmath>
#include <cstdlib>

#include "core/palette.h"
#include "core/shared_state.h"
#include "core/symbol_table.h"
#include "gui/scrollbar.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_text.h"
#include "kit/gx_virtual.h"

enum : unsigned { SOLID = 0xFFFF, PATTERN = 0xF0F0 };

static bool multiple(int n, int spacing)
{
    return std::fmod(double(n), double(spacing)) == 0.0;
}

static void line_style(int at, int spacing, int outline_a, int outline_b)
{
    if (at == outline_a || at == outline_b)
        GRSETLINESTYLE(SOLID, 3);
    else if (spacing != 0 && multiple(at, spacing))
        GRSETLINESTYLE(PATTERN, 1);
    else
        GRSETLINESTYLE(SOLID, 1);
}

static void redraw_bar(SCROLLBAR *bar, int cur)
{
    bar->cur = cur;
    adjustThumb(bar, 0);
    drawThumb(bar);
}

void Draw_grid()
{
    REDRAW = 0;
    SHOWING = 1;
    GRDISPLAYMOUSE(0);
    if (++active_page > MAX_ACTIVE_PAGE)
        active_page = 0;
    GRSETACTIVEPAGE(active_page);

    GRSETWORLD(0);
    GRSETCLIPPING(0);
    GRSETVIEWPORT(0, 0, max_x_screen, max_y_screen);
    drawVertScroll(&up_and_down);
    eraseThumb(&up_and_down);
    drawHorScroll(&left_and_right);
    eraseThumb(&left_and_right);
    redraw_bar(&up_and_down, max_height / 2 - world_ll_y);
    redraw_bar(&left_and_right, max_width / 2 + world_ll_x);

    GRSETVIEWPORT(viewport_left, viewport_top, viewport_right, viewport_bottom);
    GRCLEARVIEWPORT();
    GRSETWORLD(1);
    GRSETCOLOR(darkest_color);
    GRSETVIEWWORLD(world_ll_x, world_ll_y, world_ur_x, world_ur_y);
    GRSETCLIPPING(1);

    const int half_w = max_width / 2, half_h = max_height / 2;
    const int ylo = world_ll_y >= -half_h - 1 ? world_ll_y : 1 - half_h;
    const int yhi = half_h + 1 >= world_ur_y ? world_ur_y + 1 : half_h + 1;
    for (int x = world_ll_x; x <= world_ur_x; ++x) {
        if (x > half_w)
            break;
        if (x < -half_w)
            continue;
        line_style(x, Dash_line_across, LEFT, RIGHT + 1);
        GRDRAWLINE(x, yhi, x, ylo);
    }
    const int xlo = -half_w <= world_ll_x ? world_ll_x - 1 : LEFT;
    const int xhi = half_w - 1 >= world_ur_x ? world_ur_x + 1 : RIGHT + 1;
    for (int y = world_ll_y; y <= world_ur_y; ++y) {
        if (y > half_h + 1)
            break;
        if (y < 1 - half_h)
            continue;
        line_style(y, Dash_line_up_down, BOTTOM, TOP + 1);
        GRDRAWLINE(xhi, y, xlo, y);
    }
    GRSETLINESTYLE(SOLID, 1);

    GXSETPAGE(active_page);
    if (DOSYMBOLS)
        Do_symbols();
    GRDISPLAYMOUSE(1);
}

// The text style of the stitch symbols: the display's own font when its glyphs fit
// inside the shortest square of the grid window with a pixel to spare, else the tallest
// smaller font that does. The grid window's height is seldom a whole number of rows, so
// squares differ by a pixel; with the 16-pixel font of the 640 x 400 and 1024 x 768
// displays the shortest hold only 16 pixels between their lines, and a full glyph would
// cover one.
static int symbol_text_style()
{
    int pitch = FONTDEEP + 2;
    for (int y = world_ll_y; y < world_ur_y; ++y) {
        const int d = std::abs(GRWORLDLOCALY(y) - GRWORLDLOCALY(y + 1));
        if (d > 0 && d < pitch)
            pitch = d;
    }
    const int styles[] = {default_text, gxFONT_8X14, gxFONT_8X8};
    for (const int style : styles) {
        const int h = gx_font_height(style);
        if (h > 0 && h <= pitch - 2)
            return style;
    }
    return gxFONT_8X8;
}

void Do_symbols()
{
    GRSETTEXTJUSTIFY(gxJUSTIFY_CENTER, gxJUSTIFY_CENTER);
    const int bk = GRGETBKCOLOR();
    const int style = symbol_text_style();  // measured in the world of whole squares
    // The doubled world is exactly twice the grid window, so the centre of square
    // (x, y) falls on the whole point (2x + 1, 2y + 1).
    GRSETVIEWWORLD(2 * world_ll_x, 2 * world_ll_y, 2 * world_ur_x, 2 * world_ur_y);

    const int half_w = max_width / 2, half_h = max_height / 2;
    int r0, y0;
    if (world_ur_y <= TOP) {
        r0 = half_h - world_ur_y;
        y0 = 2 * world_ur_y + 1;
    } else {
        r0 = half_h - TOP;
        y0 = 2 * TOP + 1;
    }
    const int r1 = world_ll_y < BOTTOM ? half_h - BOTTOM : half_h - world_ll_y;
    int k0, x0;
    if (world_ll_x <= LEFT) {
        k0 = half_w + LEFT;
        x0 = 2 * LEFT + 1;
    } else {
        k0 = half_w + world_ll_x;
        x0 = 2 * world_ll_x + 1;
    }
    const int k1 = world_ur_x < RIGHT ? half_w + world_ur_x : half_w + RIGHT;

    // The area was cleared just before, so the glyphs need no cell behind them; an
    // opaque cell (8 pixels in a 10-pixel square) would cut into the heavy outline.
    GRSETTEXTSTYLE(style, gxTEXT_TRANSPARENT);
    int y = y0;
    for (int r = r0; r <= r1; ++r, y -= 2) {
        if (r < 0 || r >= max_height)
            continue;
        GXGETVIRTUALSCANLINE(&all_symbols, r, this_row);
        int x = x0;
        for (int k = k0; k <= k1; ++k, x += 2) {
            if (k < 0 || k >= max_width)
                continue;
            const uint8_t v = this_row[k];
            const symbol_colors &e = symbol_table[v];
            // A symbol too pale to read on the background is drawn in the darkest colour.
            const int colour = BLACK_AND_WHITE ? darkest_color : symbol_ink(e.symbol_color, bk);
            // On the cleared area a glyph in the background colour shows nothing; drawn,
            // it would only wipe the dots of the heavy line it overlaps.
            if (colour == bk)
                continue;
            GRSETCOLOR(colour);
            draw_symbol(x, y, e, style, gxTEXT_TRANSPARENT);
            // an empty square shows the underscore alone
            if (v == 0 && !BACKGROUND_STITCH) {
                GRMOVETO(x, y);
                GROUTTEXT("_");
            }
        }
    }
    GRSETVIEWWORLD(world_ll_x, world_ll_y, world_ur_x, world_ur_y);
    GRSETTEXTJUSTIFY(gxJUSTIFY_LEFT, gxJUSTIFY_LEFT);
}
