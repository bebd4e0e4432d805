// print/page_bands.cpp — the row sources of printing and saving. Next_row walks the
// print area with the stitch walk of the pending rescale: whole-number factors first,
// then single stitches added (grow tests made before the counters advance) or dropped
// (shrink tests after). Invariant: a row never gets more entries than its buffer holds
// and no cell outside the chart picture is read.
#include "print/page_bands.h"

#include <cstring>

#include "shell/input.h"
#include "shell/shared_state.h"

namespace {

enum { KEY_ESC = 27, KEY_DEL = 0x153 };

struct BANDS {
    int j = 0;                // next source row
    int adjust_rows_now = 1;  // the walk's row counter
    int adjust_cols_now = 1;  // and its column counter
    int num_symbols = 1;      // column repeat: scu or 1
    int num_rows_to_do = 1;   // row repeat: sru or 1
    int last_written = 0;     // entries the last Next_row wrote
    int rows_done = 0;        // NextEntry: deliveries of the current row
    int this_many_rows = -1;  // and how many it gets
};
BANDS pb;

// The walk's periods count source stitches from 1; a period of 0 never matches.
bool multiple(int n, int period)
{
    return period != 0 && n % period == 0;
}

// The stitches a shrinking walk drops after position n, each moving pos and n on by
// one; never beyond last, so a period of 1 cannot run away.
void shrink_skip(int &pos, int &n, int period, int period_2, int last)
{
    if (period_2 == 0) {
        if (multiple(n, period)) {
            pos++;
            n++;
        }
        return;
    }
    while (pos <= last) {
        if (multiple(n, period_2)) {
            if (multiple(n, period)) {
                pos++;
                n++;
            }
            pos++;
            n++;
        } else if (multiple(n, period)) {
            pos++;
            n++;
        } else {
            return;
        }
    }
}

}  // namespace

void page_bands_reset()
{
    pb = BANDS{};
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
    const int cols = change_size & 0xC0;
    int out = 0;
    pb.adjust_cols_now = 1;
    for (int i = start_printing_i; i <= end_printing_i && out < limit; i++) {
        if (i < 0 || i >= max_width)
            break;
        const uint8_t v = this_row[i];
        int times = pb.num_symbols;
        if (cols == 0x40) {
            times += multiple(pb.adjust_cols_now, change_cols);
            times += change_cols_2 != 0 && multiple(pb.adjust_cols_now, change_cols_2);
        }
        for (; times > 0 && out < limit; times--)
            save_row[out++] = v;
        // The first stitch of each block of scd stands for the whole block.
        if (scd > 0) {
            pb.adjust_cols_now += scd;
            i += scd - 1;
        } else {
            pb.adjust_cols_now++;
        }
        if (cols == 0x80)
            shrink_skip(i, pb.adjust_cols_now, change_cols, change_cols_2, end_printing_i);
    }
    pb.last_written = out;

    const int rows = change_size & 0x30;
    int repeat = pb.num_rows_to_do;
    if (rows == 0x10) {
        repeat += multiple(pb.adjust_rows_now, change_rows);
        repeat += change_rows_2 != 0 && multiple(pb.adjust_rows_now, change_rows_2);
    }
    if (srd > 0) {
        pb.adjust_rows_now += srd;
        pb.j += srd;
    } else {
        pb.adjust_rows_now++;
        pb.j++;
    }
    if (rows == 0x20)
        shrink_skip(pb.j, pb.adjust_rows_now, change_rows, change_rows_2, end_printing_j);
    return repeat;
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
