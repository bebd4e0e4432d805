// features/chart/stray_stitches.cpp — merging isolated stitches and rare colours. Colours
// are compared by CIEDE2000 where a choice between colours is left.
#include "features/chart/stray_stitches.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/colour_difference.h"
#include "core/input.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "gui/button.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/editfield.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/gx_mouse.h"
#include "kit/gx_virtual.h"
#include "kit/keys.h"

namespace {

// Palette entries are three bytes each, so entry 5 starts at byte 15; a smaller result means
// closer colours.
float difference(const uint8_t *palette, int i, int j)
{
    const uint8_t *p = palette + 3 * i, *q = palette + 3 * j;
    return colour_de2000(srgb_to_lab(p[0], p[1], p[2]), srgb_to_lab(q[0], q[1], q[2]));
}

}  // namespace

// A stitch with fewer than K of its up to eight neighbours in its own symbol takes the symbol most
// frequent among the others. With K = 1, a stitch with no like neighbour, beside three cells of 7
// and two of 4, becomes 7. Returns how many cells changed.
int merge_isolated(std::vector<uint8_t> *cells, int width, int height, int K,
                   const uint8_t *palette)
{
    // Neighbours are read from this copy; reading *cells would let a stitch already changed sway
    // those to its right and below, so the result would depend on the scan order.
    const std::vector<uint8_t> was = *cells;
    int changed = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const int own = was[size_t(y) * size_t(width) + size_t(x)];
            // Symbol 0 is a blank cell: it is never filled and, below, never counts as a neighbour
            // to merge into.
            if (own == 0)
                continue;
            int around[256] = {};
            int same = 0, others = 0;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    const int nx = x + dx, ny = y + dy;
                    // Cells at the border have fewer neighbours, a corner only three, so with K =
                    // 4 a corner stitch can never reach K.
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const int c = was[size_t(ny) * size_t(width) + size_t(nx)];
                    if (c == own)
                        same++;
                    else if (c != 0) {
                        around[c]++;
                        others++;
                    }
                }
            // A stitch with only blank cells around it has no symbol to take and stays as it is.
            if (same >= K || others == 0)
                continue;
            int best = 0;
            for (int c = 1; c < 256; c++) {
                if (around[c] == 0)
                    continue;
                // Equal counts go to the colour closer to the stitch's own; if that ties too, the
                // lower index stays.
                if (best == 0 || around[c] > around[best] ||
                    (around[c] == around[best] &&
                     difference(palette, own, c) < difference(palette, own, best)))
                    best = c;
            }
            (*cells)[size_t(y) * size_t(width) + size_t(x)] = uint8_t(best);
            // best is neither 0 nor own here, since around leaves both out, so each count is a
            // real change.
            changed++;
        }
    return changed;
}

// Symbols used fewer than M times go to the closest colour used at least M times. Since such
// targets are never remapped themselves, one pass over the cells is enough. With M = 5 and uses of
// 3, 9 and 2, both small ones join the 9.
int merge_rare_colours(std::vector<uint8_t> *cells, int M, const uint8_t *palette)
{
    int uses[256] = {};
    for (uint8_t c : *cells)
        uses[c]++;
    uint8_t into[256];
    bool any = false;
    for (int i = 0; i < 256; i++) {
        into[i] = uint8_t(i);
        if (i == 0 || uses[i] == 0 || uses[i] >= M)
            continue;
        // Stays 0 when no colour reaches M; the symbol then keeps its own entry.
        int best = 0;
        for (int j = 1; j < 256; j++)
            if (uses[j] >= M &&
                (best == 0 || difference(palette, i, j) < difference(palette, i, best)))
                best = j;
        if (best != 0) {
            into[i] = uint8_t(best);
            any = true;
        }
    }
    if (!any)
        return 0;
    int changed = 0;
    for (uint8_t &c : *cells)
        if (into[c] != c) {
            c = into[c];
            changed++;
        }
    return changed;
}

// Works on a compact copy of the chart's rectangle. K or M of 0 or less skips its pass. Neither
// pass blanks a stitch or fills a blank cell, so the number of stitches holds. A stitch altered by
// both passes counts twice in the result.
int Merge_stray_stitches(int K, int M)
{
    const int width = Image_width, height = Image_height;
    if (width < 1 || height < 1)
        return 0;
    std::vector<uint8_t> cells(size_t(width) * size_t(height));
    for (int y = 0; y < height; y++) {
        GXGETVIRTUALSCANLINE(&all_symbols, start_row + y, this_row);
        std::memcpy(&cells[size_t(y) * size_t(width)], this_row + start_col, size_t(width));
    }
    // Isolated stitches go first, so the rare-colour pass counts uses after those merges.
    int changed = K > 0 ? merge_isolated(&cells, width, height, K, fi.palette) : 0;
    if (M > 0)
        changed += merge_rare_colours(&cells, M, fi.palette);
    if (changed == 0)
        return 0;
    for (int y = 0; y < height; y++) {
        // The row is fetched again because this_row holds one row at a time and the cells outside
        // the chart's columns must be written back unchanged.
        GXGETVIRTUALSCANLINE(&all_symbols, start_row + y, this_row);
        std::memcpy(this_row + start_col, &cells[size_t(y) * size_t(width)], size_t(width));
        GXSETVIRTUALSCANLINE(&all_symbols, start_row + y, this_row);
    }
    REDRAW = 1;
    return changed;
}

void Stray_stitches_dialog()
{
    // The order must match the records of stray.but, which are read by position.
    enum { TX_TITLE, TX_NEIGHBOURS, TX_RARE, TX_CHANGED_ONE, TX_CHANGED, TX_COUNT };
    enum { PROMPT_CHARS = 48, FIELD_CHARS = 4 };
    char text[TX_COUNT][PROMPT_CHARS] = {};
    char *t[TX_COUNT] = {text[0], text[1], text[2], text[3], text[4]};
    Read_from_library(TX_COUNT, "stray.but", t, PROMPT_CHARS);

    RECT r;
    SetRect(&r, left_window_corner, top_window_corner, left_window_corner + 440,
            top_window_corner + 6 * FONTDEEP + 40, lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return;
    }
    const uint8_t world_was_on = TURN_WORLD_ON;
    TEXT title, neighbours_label, rare_label;
    int y = r.top + 5;
    addText(&w, &title, r.left + 8, y, t[TX_TITLE], 1, 1, darkest_color);
    y += FONTDEEP + 10;
    // The defaults merge stitches without any like neighbour and leave the rare-colour pass off.
    char neighbours[FIELD_CHARS + 1] = "1", rare[FIELD_CHARS + 1] = "0";
    addText(&w, &neighbours_label, r.left + 8, y, t[TX_NEIGHBOURS], 1, 1, darkest_color);
    EDITFIELD neighbours_field, rare_field;
    addEditField(&w, &neighbours_field, r.left + 360, y, FIELD_CHARS, neighbours, isnumber, 1, 'K');
    y += FONTDEEP + 10;
    addText(&w, &rare_label, r.left + 8, y, t[TX_RARE], 1, 1, darkest_color);
    addEditField(&w, &rare_field, r.left + 360, y, FIELD_CHARS, rare, isnumber, 1, 'M');
    BUTTON ok, cancel;
    addOkCancel(&w, &ok, &cancel, r.left + 8, r.bottom - 2 * FONTDEEP, 10);

    bool accepted = false;
    for (;;) {
        DIALOG_PRESS press = dialogPass(&w, STD_Keyboard);
        if (press.hit & HIT_BUTTON) {
            if (press.button == &ok || press.button == &cancel) {
                accepted = press.button == &ok;
                break;
            }
        } else if (press.hit & HIT_EDITFIELD) {
            EDITFIELD *f = findEditfield(&w, &press.p);
            if (f)
                trackEditfield(f);
        }
    }
    std::free(original_edit_field);
    original_edit_field = nullptr;
    TURN_WORLD_ON = world_was_on;
    CloseWindow(&w);
    if (!accepted)
        return;
    // The typed texts live in local arrays, so they outlast the window; an empty field reads as 0
    // and turns its pass off.
    const int changed = Merge_stray_stitches(std::atoi(neighbours), std::atoi(rare));
    // Room for a number of up to 11 characters, a space, a text of 47 and the terminator: 60 of
    // 64.
    char line[PROMPT_CHARS + 16];
    std::snprintf(line, sizeof line, "%d %s", changed,
                  t[changed == 1 ? TX_CHANGED_ONE : TX_CHANGED]);
    message(line);
}
