// core/page_bands.cpp — the row sources of printing and saving. Next_row walks the
// print area with the one stitch walk of the pending rescale (core/grid_geometry.h),
// the walk the grid and the full-size view use. Invariant: a row never gets more
// entries than its buffer holds and no cell outside the chart picture is read.
#include "core/page_bands.h"

#include <cstdio>
#include <cstring>

#include "core/grid_geometry.h"
#include "core/input.h"
#include "core/shared_state.h"
#include "kit/keys.h"

namespace {

struct BANDS {
    int j = 0;                // next source row
    int adjust_rows_now = 1;  // the row walk's position counter
    int num_symbols = 1;      // column repeat: scu or 1
    int num_rows_to_do = 1;   // row repeat: sru or 1
    int last_written = 0;     // entries the last Next_row wrote
    int rows_done = 0;        // NextEntry: deliveries of the current row
    int this_many_rows = -1;  // and how many it gets
};
BANDS pb;

// The band renderer, kept between calls: which band, its height and the dot row in it.
enum : uint8_t {
    BAND_GRID = 1,
    BAND_SQUARES = 2,
    BAND_KEY = 3,
    BAND_BLANK = 4,
    BAND_HEADER = 6,
    BAND_UNDER_HEADER = 7
};
struct RENDERER {
    uint8_t doing_what = BAND_GRID;
    uint8_t HIGH = 1;
    int pixel_height = 0;
    int rows_done = 0;        // prints of the current chart row so far
    int this_many_rows = 0;   // and how many it gets
    int lines_done = 0;       // chart rows since the last heavy grid line
    int starting_symbol = 0;  // census index of the first entry of the key line
    bool EOF_PENDING = false;
};
RENDERER pr;

}  // namespace

void page_bands_reset()
{
    pb = BANDS{};
    pr = RENDERER{};
}

int Next_row(int re_init, uint8_t *save_row, int row_bytes)
{
    if (re_init == 1) {
        pb.j = start_printing_j;
        pb.adjust_rows_now = 1;
        pb.num_symbols = scu > 0 ? scu : 1;
        pb.num_rows_to_do = sru > 0 ? sru : 1;
    }
    pb.last_written = 0;
    if (pb.j > end_printing_j || pb.j < 0 || pb.j >= max_height || !this_row)
        return -1;
    const int limit = row_bytes < 0 ? current_width : row_bytes;

    GXGETVIRTUALSCANLINE(&all_symbols, pb.j, this_row);
    // The repeats are the ones taken when the area's walk began.
    STITCH_WALK cols = stitch_walk_between(WALK_COLUMNS, start_printing_i, end_printing_i);
    cols.up = pb.num_symbols;
    // Held in locals: a store into save_row could otherwise be taken to change them.
    const uint8_t *const cells = this_row;
    const int width = max_width;
    int out = 0, i = 0, times = 0;
    while (out < limit && stitch_walk_next(&cols, &i, &times)) {
        if (i < 0 || i >= width)
            break;
        const uint8_t v = cells[i];
        for (; times > 0 && out < limit; times--)
            save_row[out++] = v;
    }
    pb.last_written = out;

    // The row walk goes on from where the previous call left it.
    STITCH_WALK rows = stitch_walk_between(WALK_ROWS, pb.j, end_printing_j);
    rows.n = pb.adjust_rows_now;
    rows.up = pb.num_rows_to_do;
    int j = 0, repeat = 0;
    stitch_walk_next(&rows, &j, &repeat);
    pb.j = rows.m;
    pb.adjust_rows_now = rows.n;
    return repeat;
}

namespace {

// load_this_row holds the larger of max_squares_wide and Square_width entries.
int load_row_entries()
{
    return max_squares_wide > Square_width ? max_squares_wide : Square_width;
}

// The next chart row into load_this_row, empty cells after a short walk.
int next_chart_row(int init)
{
    const int bytes = load_row_entries();
    const int n = Next_row(init, load_this_row, bytes);
    if (n >= 0 && pb.last_written < bytes)
        memset(load_this_row + pb.last_written, 0, size_t(bytes - pb.last_written));
    return n;
}

void band(uint8_t what, uint8_t high)
{
    pr.doing_what = what;
    pr.HIGH = high;
}

// Characters of the key are glyph (code - 32); others print blank.
void put_text(int at, const char *s, int n)
{
    for (int k = 0; k < n && s[k]; k++) {
        const int c = static_cast<unsigned char>(s[k]);
        if (at + k < max_squares_wide)
            load_this_row[at + k] = uint8_t(c >= 32 ? c - 32 : 0);
    }
}

// One key line: per entry the symbol, the floss number, its name and "(skeins)".
void build_key_line()
{
    memset(load_this_row, 0, size_t(max_squares_wide));
    for (int z = 0; z < num_symbols_per_line; z++) {
        const int index = pr.starting_symbol + z;
        if (index >= total_num_symbols || index > 255)
            break;
        const int at = 35 * z;
        if (at >= max_squares_wide)
            break;
        const uint8_t s = these_symbols[index];
        load_this_row[at] = s;
        char text[24];
        const int number = std::snprintf(text, sizeof text, "%d", symbol_table[s].dmc_symbol_color);
        put_text(at + 2, text, number < 6 ? number : 6);
        const int L = int(strnlen(symbol_table[s].dmc_color_name, 19));
        put_text(at + 8, symbol_table[s].dmc_color_name, L);
        std::snprintf(text, sizeof text, "(%d)", num_skeins[index]);
        put_text(at + 9 + L, text, 7);
    }
}

uint16_t glyph_row(int g, int r)
{
    return uint16_t(print_stuff[g][r]) & 0x3FF;
}

}  // namespace

int Print_chart(int re_init, unsigned char NO_SYMBOL_TABLE, unsigned char PAGE_TOO)
{
    if (re_init == 1) {
        pr.pixel_height = 0;
        pr.this_many_rows = next_chart_row(1);
        if (PAGE_TOO)
            band(BAND_HEADER, 10);
        else
            band(BAND_GRID, 1);
        pr.rows_done = pr.lines_done = 0;
        // An area without rows goes straight to its closing line and the key.
        pr.EOF_PENDING = pr.this_many_rows < 0;
    } else if (re_init == 2) {
        pr.pixel_height = 0;
        if (PAGE_TOO)
            band(BAND_HEADER, 10);
        else
            band(BAND_GRID, 1);
    } else if (re_init == 3) {
        pr.EOF_PENDING = true;
        band(BAND_KEY, 10);
        pr.starting_symbol = 0;
        pr.pixel_height = 0;
    }
    const int key = Check_abort();
    if (key == KEY_ESC || key == KEY_DEL)
        return -2;

    if (pr.pixel_height >= pr.HIGH) {
        pr.pixel_height = 0;
        if (!pr.EOF_PENDING) {
            switch (pr.doing_what) {
            case BAND_GRID:
                band(BAND_SQUARES, 10);
                break;
            case BAND_SQUARES:
                // Counted once it is done: a row cut off by the end of a page and printed
                // again at the top of the next counts once, so the heavy lines stay every
                // ten chart rows.
                pr.lines_done++;
                if (++pr.rows_done >= pr.this_many_rows) {
                    pr.rows_done = 0;
                    pr.this_many_rows = next_chart_row(0);
                    if (pr.this_many_rows < 0)
                        pr.EOF_PENDING = true;
                }
                band(BAND_GRID, 1);
                break;
            case BAND_HEADER:
                band(BAND_UNDER_HEADER, 1);
                break;
            default:
                band(BAND_GRID, 1);
                break;
            }
        } else {
            switch (pr.doing_what) {
            case BAND_GRID:
                band(BAND_BLANK, 10);
                break;
            case BAND_BLANK:
                band(BAND_KEY, 10);
                pr.starting_symbol = 0;
                if (NO_SYMBOL_TABLE)
                    return -1;
                break;
            case BAND_KEY:
                pr.starting_symbol += num_symbols_per_line > 0 ? num_symbols_per_line : 1;
                if (pr.starting_symbol >= total_num_symbols)
                    return -1;
                break;
            case BAND_HEADER:
                band(BAND_UNDER_HEADER, 1);
                break;
            default:
                band(BAND_KEY, 10);
                break;
            }
        }
    }

    int result = 1;
    if (pr.doing_what == BAND_KEY) {
        build_key_line();
        result = -3;
    }
    const int N = end_this_square - start_this_square;
    const int row = pr.pixel_height;
    uint16_t *patterns = beginning_encode_prt_stuff;
    uint8_t sm = 0, dash = 0, s3 = 0, s2 = 0;
    for (int k = 0; k < max_squares_wide; k++) {
        uint16_t pattern = 0;
        switch (pr.doing_what) {
        case BAND_GRID:
            if (k < N)
                pattern = pr.lines_done > 0 && pr.lines_done % 10 == 0 ? 0x01F : 0x3FF;
            break;
        case BAND_SQUARES:
            if (k < N) {
                const uint8_t v = load_this_row[start_this_square + k];
                pattern = glyph_row(v == 0 && BACKGROUND_STITCH ? 256 : v, row);
            }
            break;
        case BAND_KEY: {
            const uint8_t v = load_this_row[k];
            pattern = glyph_row(k == 0 && v == 0 && BACKGROUND_STITCH ? 256 : v, row);
            break;
        }
        case BAND_HEADER: {
            const int c = page_info ? static_cast<unsigned char>(page_info[k]) : 32;
            pattern = glyph_row(c >= 32 ? c - 32 : 0, row);
            break;
        }
        default:
            break;
        }
        patterns[k] = pattern;
    }
    if (pr.doing_what == BAND_GRID) {
        sm = dash = s2 = 1;
        if (pr.lines_done > 0 && pr.lines_done % 10 == 0)
            pr.lines_done = 0;
    } else if (pr.doing_what == BAND_SQUARES) {
        sm = 1;
        dash = row >= 5 ? 1 : 0;
    }
    *space_maker = sm;
    *dash_maker = dash;
    *space3 = s3;
    if (space2)
        *space2 = s2;
    pr.pixel_height++;
    return result;
}

void print_dot_row(uint8_t *dots, int K, int N)
{
    int at = 0;
    dots[at++] = *space_maker;
    for (int k = 1; k <= K; k++) {
        const uint16_t pattern = beginning_encode_prt_stuff[k - 1];
        for (int n = 0; n < 10; n++)
            dots[at++] = (pattern & print_symbols[n]) ? 1 : 0;
        if (k < N && k % 10 == 0)
            dots[at++] = *dash_maker;
        else if (k <= N)
            dots[at++] = *space_maker;
        else
            dots[at++] = *space3;
    }
}

int NextEntry(int re_init)
{
    const int bytes = beginning_encode_gif_stuff && end_encode_gif_stuff
                          ? int(end_encode_gif_stuff - beginning_encode_gif_stuff)
                          : current_width;
    // A row the walk leaves short is filled with empty cells.
    const auto next = [&](int init) {
        const int n = Next_row(init, encode_gif_stuff, bytes);
        if (n >= 0 && pb.last_written < bytes)
            memset(encode_gif_stuff + pb.last_written, 0, size_t(bytes - pb.last_written));
        return n;
    };
    if (re_init == 1) {
        pb.rows_done = 0;
        start_printing_j = start_row;
        end_printing_j = end_row;
        start_printing_i = start_col;
        end_printing_i = end_col;
        pb.this_many_rows = next(1);
    }
    const int key = Check_abort();
    if (key == KEY_ESC || key == KEY_DEL)
        return -2;
    if (pb.rows_done == pb.this_many_rows) {
        pb.this_many_rows = next(0);
        pb.rows_done = 0;
    }
    if (pb.this_many_rows < 0)
        return pb.this_many_rows;
    pb.rows_done++;
    return 0;
}
