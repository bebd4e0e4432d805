// core/grid_geometry.h — the chart's outline and place in the picture, the grid
// window, the scroll ranges and the stitch walk of a pending rescale.
// Outline rules: width W gives LEFT = -ceil(W/2), RIGHT = LEFT + W - 1; height H gives
// TOP = floor(H/2), BOTTOM = TOP - H + 1; picture column = max_width/2 + x, picture
// row = max_height/2 - y.
#pragma once

void Initialize_grid();      // an empty chart of the full picture size, standard palette
void New_size_no_symbols();  // the outline after a size change of an empty chart
void Calculate_Gauge();      // ranges and activity of both main scroll bars
// The outline of a chart as large as the picture: Image and current size := max size,
// start_col = start_row = 0, end_col = max_width - 1, end_row = max_height - 1.
void whole_picture_outline();
// The outline of an Image_width x Image_height chart centred in the picture, by the
// rules above, as a load or a size change of an empty chart places it.
void centred_outline();
// A chart just loaded: its centred outline, the reader's first pixel at its first
// column and row, and both main scroll bars' ranges and activity for it.
void loaded_chart_outline();
// The full-size view's first column (row) moved on to where an output column (row) starts.
void Calculate_true_start_col();
void Calculate_true_start_row();
// After a rescale is committed: the view's first column (row) in the rescaled chart,
// whose new start_col (start_row) is the argument.
void Calculate_new_start_drawing_col(int new_start_col);
void Calculate_new_start_drawing_row(int new_start_row);

// The stitch walk: which source columns (rows) make up the rescaled chart, and how often
// each is repeated, from the scale state (scu, scd, change_cols, change_cols_2 and bits
// 0xC0 of change_size for columns; sru, srd, change_rows, change_rows_2 and bits 0x30
// for rows). It runs from source s to end_col (end_row); consumers keep at most
// current_width (current_height) outputs and may stop early.
//   STITCH_WALK w;  stitch_walk_begin(&w, WALK_COLUMNS, start_col);
//   int m, times;   while (stitch_walk_next(&w, &m, &times)) emit m times times;
enum { WALK_COLUMNS = 0, WALK_ROWS = 1 };
struct STITCH_WALK {
    int n;                 // position counter: n = m - start + 1 at the top of each step
    int m;                 // source column (row) of the next step
    int end;               // last source column (row)
    int up, down;          // whole repeat and thinning factors, 0 = none
    int period, period_2;  // fine periods; a _2 of 0 means none
    bool grow, shrink;
};
void stitch_walk_begin(STITCH_WALK *w, int axis, int s);
// The same walk from source s to source last instead of end_col (end_row). Returned by
// value, so that a caller's walk can stay in registers.
STITCH_WALK stitch_walk_between(int axis, int s, int last);
// 1 with the step's source and its output count, 0 when the walk has ended.
inline int stitch_walk_next(STITCH_WALK *w, int *source, int *times);
// The walk moved on past its next source without emitting it.
inline void stitch_walk_advance(STITCH_WALK *w);

// The steps are inline: the row sources call them once per stitch, and with the walk
// held in registers the stitches they store cannot make it be read again.
inline bool stitch_walk_multiple(int n, int period)
{
    // The walk's periods count source stitches from 1; a period of 0 never matches.
    return period != 0 && n % period == 0;
}

// The sources a shrinking walk drops after a step (out of line: most walks never shrink).
void stitch_walk_drop(STITCH_WALK *w);

inline void stitch_walk_advance(STITCH_WALK *w)
{
    // Over the block, past the dropped sources, to the next.
    if (w->down > 0) {
        w->n += w->down;
        w->m += w->down - 1;
    } else {
        w->n += 1;
    }
    if (w->shrink)
        stitch_walk_drop(w);
    ++w->m;
}

inline int stitch_walk_next(STITCH_WALK *w, int *source, int *times)
{
    if (w->m > w->end)
        return 0;
    *source = w->m;
    int t = w->up > 0 ? w->up : 1;
    if (w->grow) {
        // n is tested before it advances: the walk's first source is position 1.
        if (stitch_walk_multiple(w->n, w->period))
            ++t;
        if (w->period_2 != 0 && stitch_walk_multiple(w->n, w->period_2))
            ++t;
    }
    *times = t;
    stitch_walk_advance(w);
    return 1;
}
