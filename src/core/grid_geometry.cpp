// core/grid_geometry.cpp — outline, grid window, gauges and the stitch walk. Every
// routine that sets a size leaves LEFT..RIGHT, TOP..BOTTOM and start/end col/row
// consistent with Image_width and Image_height (see the header's rules).
#include "core/grid_geometry.h"

#include "core/palette.h"
#include "core/shared_state.h"
#include "core/symbol_table.h"
#include "gui/window.h"
#include "kit/gx_draw.h"

// With max_width 5 the columns run from -2 to 2, with 4 from -2 to 1; with max_height 4 the rows
// run from 2 down to -1.
void whole_picture_outline()
{
    Image_height = current_height = max_height;
    Image_width = current_width = max_width;
    // The origin is the picture's centre cell (max_width / 2, max_height / 2); an odd
    // size puts its extra column on the right and its extra row at the bottom.
    TOP = int16_t(max_height / 2);
    BOTTOM = int16_t(TOP - max_height + 1);
    LEFT = int16_t(-(max_width / 2));
    RIGHT = int16_t(LEFT + max_width - 1);
    start_col = start_row = 0;
    end_row = int16_t(max_height - 1);
    end_col = int16_t(max_width - 1);
}

// The order matters: Calculate_Gauge reads both the outline and the world window, so both are set
// before it.
void Initialize_grid()
{
    Read_standard_palette();  // a missing entry leaves the colours as they are
    Find_darkest_lightest(0);
    whole_picture_outline();
    // Half the viewport measured in cells of 10 pixels by FONTDEEP + 2. A viewport 640 pixels wide
    // gives qx = 32, a window from -32 to 32.
    const int qx = ((viewport_right - viewport_left) / 2) / 10;
    const int qy = ((viewport_bottom - viewport_top) / 2) / (FONTDEEP + 2);
    world_ll_x = int16_t(-qx);
    world_ur_x = int16_t(qx);
    world_ur_y = int16_t(qy - 1);
    world_ll_y = int16_t(-(qy - 1));
    REDRAW = 1;
    DOSYMBOLS = 0;
    file_name[0] = 0;
    Calculate_Gauge();
    // Tested before the count is zeroed below, so the table is reinitialised only when there were
    // symbols.
    if (NUM_OF_SYMBOLS > 0)
        init_big_table();
    NUM_OF_SYMBOLS = 0;
    REDRAW = 1;
    world_mouse_x = world_mouse_y = 0;
    mouse_pos.x = int16_t(GRWORLDLOCALX(0) + 5);
    mouse_pos.y = int16_t(GRWORLDLOCALY(0) - 5);
    MoveMouse(&mouse_pos);
}

// An odd width puts its extra column on the left, unlike whole_picture_outline. For 5 x 5 in a 20
// x 20 picture, x runs from -3 to 1 and y from 2 to -2, giving columns 7 to 11 and rows 8 to 12.
void centred_outline()
{
    const int w = Image_width, h = Image_height;
    TOP = int16_t(h / 2);
    BOTTOM = int16_t(TOP - h + 1);
    RIGHT = int16_t(w / 2 - 1);
    LEFT = int16_t(RIGHT - w + 1);
    start_row = int16_t(max_height / 2 - TOP);
    start_col = int16_t(max_width / 2 + LEFT);
    end_row = int16_t(max_height / 2 - BOTTOM);
    end_col = int16_t(max_width / 2 + RIGHT);
}

void loaded_chart_outline()
{
    centred_outline();
    // These are pointers to the live variables, not copies, so a later change to start_col or
    // start_row shows through them.
    start_loading_grid_col = &start_col;
    start_loading_grid_row = &start_row;
    // The margins differ from those in Calculate_Gauge, which uses start_row + 20 and end_col -
    // 20, so calling one in place of the other shifts the ranges.
    up_and_down.min = start_row + 10;
    up_and_down.max = end_row + 10;
    left_and_right.min = start_col - 10;
    left_and_right.max = end_col - 10;
    up_and_down.active = (TOP < world_ur_y && BOTTOM > world_ll_y) ? 0 : 1;
    left_and_right.active = (LEFT > world_ll_x && RIGHT < world_ur_x) ? 0 : 1;
}

void New_size_no_symbols()
{
    centred_outline();
    REDRAW = 1;
}

void Calculate_Gauge()
{
    up_and_down.min = start_row + 20;
    up_and_down.max = end_row + 10;
    left_and_right.min = start_col - 10;
    left_and_right.max = end_col - 20;
    // Strict tests: a chart exactly as wide (high) as the window still scrolls.
    up_and_down.active = (TOP < world_ur_y && BOTTOM > world_ll_y) ? 0 : 1;
    left_and_right.active = (LEFT > world_ll_x && RIGHT < world_ur_x) ? 0 : 1;
}

void stitch_walk_begin(STITCH_WALK *w, int axis, int s)
{
    *w = stitch_walk_between(axis, s, axis == WALK_COLUMNS ? end_col : end_row);
}

// Copies the scale state into the walk, so later changes to the globals don't affect a walk under
// way.
STITCH_WALK stitch_walk_between(int axis, int s, int last)
{
    STITCH_WALK walk;
    STITCH_WALK *w = &walk;
    // Periods count from s, wherever it lies in the picture; starting elsewhere changes which
    // sources are repeated or dropped.
    w->n = 1;
    w->m = s;
    w->end = last;
    if (axis == WALK_COLUMNS) {
        w->up = scu;
        w->down = scd;
        w->period = change_cols;
        w->period_2 = change_cols_2;
        // Columns and rows are scaled independently: a change_size of 0x60 grows the columns and
        // shrinks the rows. With both bits of a pair set, neither flag is true.
        w->grow = (change_size & 0xC0) == 0x40;
        w->shrink = (change_size & 0xC0) == 0x80;
    } else {
        w->up = sru;
        w->down = srd;
        w->period = change_rows;
        w->period_2 = change_rows_2;
        w->grow = (change_size & 0x30) == 0x10;
        w->shrink = (change_size & 0x30) == 0x20;
    }
    return walk;
}

// Called with n already on the next position but m still on the last source used; the caller's
// final ++m completes the step. With period 3 alone and a start at 0, the walk yields 0, 1, 3, 4,
// 6.
void stitch_walk_drop(STITCH_WALK *w)
{
    if (w->period_2 == 0) {
        if (stitch_walk_multiple(w->n, w->period)) {
            ++w->m;
            ++w->n;
        }
        return;
    }
    // Repeats until a pass drops nothing; a walk past its end has nothing left to drop
    // (a period of 1 would otherwise never stop).
    bool dropped = true;
    // One drop can land on another multiple: with periods 3 and 4, position 3 goes, then 4, and
    // the walk resumes at 5. At position 12 both match, so 12 and 13 go together.
    while (dropped && w->m <= w->end) {
        dropped = false;
        if (stitch_walk_multiple(w->n, w->period_2)) {
            const bool also = stitch_walk_multiple(w->n, w->period);
            if (also) {
                ++w->m;
                ++w->n;
            }
            ++w->m;
            ++w->n;
            dropped = true;
        } else if (stitch_walk_multiple(w->n, w->period)) {
            ++w->m;
            ++w->n;
            dropped = true;
        }
    }
}

// Walks from the chart's start because the blocks and drops are counted from there. If source 2 is
// dropped, a view starting at 2 moves on to 3. The result can lie past the end when no later step
// begins inside the chart.
static int16_t snapped_start(int axis, int from, int view_start)
{
    STITCH_WALK w;
    stitch_walk_begin(&w, axis, from);
    while (w.m < view_start && w.m <= w.end)
        stitch_walk_advance(&w);
    return int16_t(w.m);
}

void Calculate_true_start_col()
{
    start_drawing_col = snapped_start(WALK_COLUMNS, start_col, start_drawing_col);
}

void Calculate_true_start_row()
{
    start_drawing_row = snapped_start(WALK_ROWS, start_row, start_drawing_row);
}

// Adds up the outputs of the sources before the view's start: with a repeat factor of 2, a chart
// start of 0, a view start of 3 and a new start of 10, the result is 16. The globals must still
// describe the chart before the rescale.
static int16_t translated_start(int axis, int from, int view_start, int new_start)
{
    STITCH_WALK w;
    stitch_walk_begin(&w, axis, from);
    int z = new_start, source = 0, times = 0;
    // The position is tested first, so the source at view_start itself isn't counted.
    while (w.m < view_start && stitch_walk_next(&w, &source, &times))
        z += times;
    return int16_t(z);
}

void Calculate_new_start_drawing_col(int new_start_col)
{
    start_drawing_col = translated_start(WALK_COLUMNS, start_col, start_drawing_col, new_start_col);
}

void Calculate_new_start_drawing_row(int new_start_row)
{
    start_drawing_row = translated_start(WALK_ROWS, start_row, start_drawing_row, new_start_row);
}
