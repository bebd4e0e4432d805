// features/files/colour_zero.cpp — turning a picture's colour 0 into stitches on request. The
// chart's cells are read and written a row at a time through this_row; NUM_OF_SYMBOLS
// counts the cells that became stitches.
#include "features/files/colour_zero.h"

#include <cstdio>
#include <string>

#include "core/library_text.h"
#include "core/palette.h"
#include "core/shared_state.h"
#include "gui/dialogs.h"
#include "kit/gx_mouse.h"
#include "kit/gx_virtual.h"

// Records of colour0.pmt: the question's two lines, and the message after a join.
enum { TX_QUESTION = 0, TX_STITCH_IT = 1, TX_JOINED = 2 };

int colour_zero_index(const uint32_t *cells_of_index, uint8_t *bits)
{
    int depth = *bits < 1 ? 1 : (*bits > 8 ? 8 : *bits);
    for (int u = 1; u < 256; u++) {
        while (u >= (1 << depth))
            depth++;
        if (cells_of_index[u] == 0) {
            *bits = uint8_t(depth);
            return u;
        }
    }
    return -1;
}

// The distance the floss matching uses: 3 dr^2 + 4 dg^2 + 2 db^2.
static int32_t floss_distance(const uint8_t *a, const uint8_t *b)
{
    const int dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// The used index nearest to colour 0 (the lowest on a tie).
static int nearest_used(const uint32_t *cells_of_index)
{
    int best = 1;
    int32_t best_distance = INT32_MAX;
    for (int u = 1; u < 256; u++) {
        if (cells_of_index[u] == 0)
            continue;
        const int32_t d = floss_distance(&fi.palette[0], &fi.palette[3 * u]);
        if (d < best_distance) {
            best_distance = d;
            best = u;
        }
    }
    return best;
}

uint32_t Offer_colour_zero()
{
    if (!all_symbols.vptr || !this_row)
        return 0;
    uint32_t cells_of_index[256] = {};
    for (int y = start_row; y <= end_row; y++) {
        GXGETVIRTUALSCANLINE(&all_symbols, y, this_row);
        for (int x = start_col; x <= end_col; x++)
            cells_of_index[this_row[x]]++;
    }
    const uint32_t n = cells_of_index[0];
    if (n == 0)
        return 0;

    const std::string r = std::to_string(fi.palette[0]), g = std::to_string(fi.palette[1]),
                      b = std::to_string(fi.palette[2]), count = std::to_string(n);
    const std::string first = fill_in(library_prompt("colour0.pmt", TX_QUESTION), {r, g, b, count});
    const std::string second =
        fill_in(library_prompt("colour0.pmt", TX_STITCH_IT), {r, g, b, count});
    GRDISPLAYMOUSE(1);
    if (yesno(first.c_str(), second.c_str()) != 1)
        return 0;

    uint8_t bits = bits_per_pixel;
    int target = colour_zero_index(cells_of_index, &bits);
    const bool joined = target < 0;
    if (joined) {
        target = nearest_used(cells_of_index);
    } else {
        bits_per_pixel = bits;
        for (int a = 0; a < 3; a++)
            fi.palette[3 * target + a] = fi.palette[a];
    }
    for (int y = start_row; y <= end_row; y++) {
        GXGETVIRTUALSCANLINE(&all_symbols, y, this_row);
        for (int x = start_col; x <= end_col; x++)
            if (this_row[x] == 0)
                this_row[x] = uint8_t(target);
        GXSETVIRTUALSCANLINE(&all_symbols, y, this_row);
    }
    NUM_OF_SYMBOLS += n;
    Find_darkest_lightest(0);
    if (joined)
        message(fill_in(library_prompt("colour0.pmt", TX_JOINED), {count}).c_str());
    return n;
}
