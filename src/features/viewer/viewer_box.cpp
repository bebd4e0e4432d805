// features/viewer/viewer_box.cpp — moving the viewer's box and its edges with the keys, the
// placement factors of a motif, scroll bars over the full-size view, and moving,
// copying and clearing the part of the chart under the box. Every function leaves
// group 1 of corners equal to group 0. Region operations touch only cells inside the
// chart outline and keep NUM_OF_SYMBOLS equal to the number of non-zero cells.
#include "features/viewer/viewer_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/chart_changes.h"
#include "core/input.h"
#include "core/shared_state.h"
#include "features/display/full_size_view.h"
#include "features/viewer/chart_viewer.h"
#include "features/viewer/viewer_commands.h"
#include "gui/scrollbar.h"
#include "gui/window.h"
#include "kit/backend.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_virtual.h"
#include "kit/keys.h"

// Turns keys and mouse codes into moves of a box over the full-size chart view and carries the
// result into the chart. Scroll_box sums the accepted steps in dx and dy while group 1 of corners
// follows on the screen; group 2, the world box, waits unchanged until Enter hands the sums to
// take_move. A region move or copy goes on through edit_corners to Save_edited_stuff, which edits
// the chart row by row. Scroll_image moves the view instead and shifts the world box with it.
// World y grows upwards but screen y and chart rows grow downwards, so vertical signs flip between
// them.
enum { MOUSE_UP = 900, MOUSE_DOWN = 901, MOUSE_LEFT = 902, MOUSE_RIGHT = 903 };

// The edges that move_what moves: all four for the box and the regions, else one.
struct SIDES {
    bool whole, left, right, top, bottom;
};

// For VIEW_PLACEMENT_FACTORS every side is false: the sums dx and dy stay zero there, and the box
// changes through step_factors alone.
static SIDES sides_of(int move_what)
{
    const bool whole = move_what == VIEW_MOVE_BOX || move_what == VIEW_MOVE_REGION ||
                       move_what == VIEW_COPY_REGION;
    return {whole, whole || move_what == VIEW_LEFT_EDGE, whole || move_what == VIEW_RIGHT_EDGE,
            whole || move_what == VIEW_TOP_EDGE, whole || move_what == VIEW_BOTTOM_EDGE};
}

// The way of a key's step and its squares before the limits are looked at: dx to the
// right, dy upwards. A Ctrl key goes to the limit, however far that is.
static BOX_STEP key_step(int key, const BOX_EDGES &m)
{
    switch (key) {
    case KEY_LEFT:
        return {GO_LEFT, -1, 0};
    case KEY_RIGHT:
        return {GO_RIGHT, 1, 0};
    case KEY_UP:
        return {GO_UP, 0, 1};
    case KEY_DOWN:
        return {GO_DOWN, 0, -1};
    case KEY_CTRL_L:
    case MOUSE_LEFT:
        return {GO_LEFT, -10, 0};
    case KEY_CTRL_R:
    case MOUSE_RIGHT:
        return {GO_RIGHT, 10, 0};
    case KEY_PGUP:
    case MOUSE_UP:
        return {GO_UP, 0, 10};
    case KEY_PGDN:
    case MOUSE_DOWN:
        return {GO_DOWN, 0, -10};
    case KEY_CTRL_HOME:
        // The distance is measured from the box's own side to the limit. Left 30 with limit -50
        // gives -80; a box already beyond the limit, at -52, gives +2 and so lands exactly on it.
        return {GO_LEFT, -(m.left - m.left_limit), 0};
    case KEY_CTRL_END:
        return {GO_RIGHT, m.right_limit - m.right, 0};
    case KEY_CTRL_PGUP:
        return {GO_UP, 0, m.top_limit - m.top};
    case KEY_CTRL_PGDN:
        return {GO_DOWN, 0, -(m.bottom - m.bottom_limit)};
    default:
        return {GO_NONE, 0, 0};
    }
}

// A step that is too long is refused whole, not shortened: with top 45 and top_limit 50, Page Up
// would reach 55, so the answer is GO_NONE, while single squares still pass. An edge moving
// outwards is held by the limit, a lone edge moving inwards by the opposite edge, so the box
// cannot turn inside out.
BOX_STEP box_step(int move_what, int key, const BOX_EDGES &m)
{
    const BOX_STEP st = key_step(key, m);
    // Factor steps skip the edge limits; factor_step has its own bounds.
    if (st.way == GO_NONE || move_what == VIEW_PLACEMENT_FACTORS)
        return st;
    const SIDES moves = sides_of(move_what);
    const BOX_STEP refused = {GO_NONE, 0, 0};
    // s: the squares of the step; left is negative, and the left pull-back turns it round
    int s = st.way == GO_LEFT || st.way == GO_RIGHT ? st.dx : st.way == GO_UP ? st.dy : -st.dy;
    bool ok = false;
    switch (st.way) {
    case GO_LEFT:
        if (move_what == VIEW_RIGHT_EDGE) {
            // The right edge may come to rest on the left one: with left 10 and right 12, two
            // single steps reach 10 and the third is refused.
            ok = m.right != m.left && m.right + s >= m.left;
        } else if (moves.left) {
            // Example of the pull-back: left is -52 and the limit -50. A step of -1 would reach
            // -53 and fails, but -51 is still short of the limit, so s becomes 1. The way stays
            // GO_LEFT while dx is now positive, so a caller must move by dx and not by the way.
            if (m.left == m.left_limit)
                ok = false;
            else if (m.left + s >= m.left_limit)
                ok = true;
            else if (moves.whole && m.left + 1 < m.left_limit) {
                // a box two or more squares beyond the left limit comes back one
                s = 1;
                ok = true;
            }
        }
        break;
    case GO_RIGHT:
        if (move_what == VIEW_LEFT_EDGE)
            ok = m.left != m.right && m.left + s < m.right;
        else if (move_what == VIEW_RIGHT_EDGE)
            ok = m.right != m.right_limit && m.right + s < m.right_limit;
        else if (moves.whole)
            ok = m.right != m.right_limit && m.right + s <= m.right_limit;
        break;
    case GO_UP:
        if (move_what == VIEW_BOTTOM_EDGE)
            ok = m.bottom != m.top && m.bottom + s <= m.top;
        else if (moves.top)
            ok = m.top != m.top_limit && m.top + s <= m.top_limit;
        break;
    case GO_DOWN:
        if (move_what == VIEW_TOP_EDGE)
            ok = m.top != m.bottom && m.top - s >= m.bottom;
        else if (moves.bottom)
            ok = m.bottom != m.bottom_limit && m.bottom - s >= m.bottom_limit;
        break;
    default:
        break;
    }
    // A Ctrl key pressed with its side already at the limit yields zero squares and counts as
    // refused, which spares the caller a redraw.
    if (!ok || s == 0)
        return refused;
    if (st.way == GO_LEFT || st.way == GO_RIGHT)
        return {st.way, s, 0};
    // s counts downward squares as positive, so the sign is put back here: a dy of -10 became s =
    // 10 and returns as -10.
    return {st.way, 0, st.way == GO_UP ? s : -s};
}

// One placement-factor step: narrower (wider) is the enlargement down (reduction down)
// while above 1, else the reduction (enlargement) up. The new size, or -1 when refused.
static int factor_step(uint8_t *up, uint8_t *down, int lib_size, bool larger)
{
    // Each direction first undoes the opposite factor before raising its own, so if one of the two
    // starts at 1, one of them is at 1 after every step. With lib_size 40 and down 3, growing
    // gives 40/2 = 20, then 40, then up 2 and 80.
    if (larger) {
        if (*down > 1) {
            --*down;
            return lib_size / *down;
        }
        // The factors are single bytes; one more step from 255 would wrap to 0.
        if (*up == 255)
            return -1;
        ++*up;
        return lib_size * *up;
    }
    if (*up > 1) {
        --*up;
        return lib_size * *up;
    }
    // a box of no squares would place nothing
    if (*down == 255 || lib_size / (*down + 1) == 0)
        return -1;
    ++*down;
    // The size is taken afresh from lib_size each time, so rounding does not build up: 25 gives 12
    // at down 2 and 8 at down 3, and stepping back gives 12 again.
    return lib_size / *down;
}

// A placement-factor step of the motif box for the key's way; false when refused.
static bool step_factors(int way, int16_t *g1)
{
    // The left and top corners stay fixed, so right and down enlarge the box while left and up
    // shrink it. Only the screen corners and the box sizes change; group 2 keeps its old right and
    // bottom edges.
    if (way == GO_LEFT || way == GO_RIGHT) {
        const int size =
            factor_step(&library_box_width_up, &library_box_width_down, Lib_width, way == GO_RIGHT);
        if (size < 0)
            return false;
        box_width = int16_t(size);
        g1[BOX_RIGHT] = int16_t(g1[BOX_LEFT] + size);
        return true;
    }
    const int size =
        factor_step(&library_box_height_up, &library_box_height_down, Lib_height, way == GO_DOWN);
    if (size < 0)
        return false;
    box_height = int16_t(size);
    g1[BOX_BOTTOM] = int16_t(g1[BOX_TOP] + size);
    return true;
}

// The view's move that brings back a box that left the screen: the requests and
// targets of Calculate_new_drawing, 0 for the way that need not move.
struct VIEW_REQUEST {
    int col_request, col, row_request, row;
};

// A request is made only when a side is off the screen and the chart still continues that way. One
// column and one row request can come together, but never two for the same axis.
static VIEW_REQUEST follow_request(const int16_t *g1, const int16_t *g2, int dx, int dy)
{
    VIEW_REQUEST v = {};
    if (g1[BOX_LEFT] < 0 && start_drawing_col > start_col) {
        v.col_request = 0x01;
        // The target is a chart column, max_width / 2 plus world x, with a margin of 10 beyond the
        // far edge. With max_width 1000, a right edge at -100 and dx -20, it is 500 - 20 - 100 +
        // 10 = 390. A box that also reaches the right side of the screen is placed by its left
        // edge instead.
        v.col = max_width / 2 + dx +
                (g1[BOX_RIGHT] >= max_x_screen ? g2[BOX_LEFT] : g2[BOX_RIGHT]) + 10;
    } else if (g1[BOX_RIGHT] > max_x_screen && end_drawing_col < end_col) {
        v.col_request = 0x10;
        v.col = max_width / 2 + dx + (g1[BOX_LEFT] <= 0 ? g2[BOX_RIGHT] : g2[BOX_LEFT]) - 10;
    }
    if (g1[BOX_TOP] < 0 && start_drawing_row > start_row) {
        v.row_request = 0x1000;
        // Rows count downwards, so the world y is subtracted: with max_height 800 and a moved top
        // at 150, the row is 400 - 150 + 10 = 260.
        v.row = max_height / 2 - (g2[BOX_TOP] + dy) + 10;
    } else if (g1[BOX_BOTTOM] > max_y_screen && end_drawing_row < end_row) {
        v.row_request = 0x100;
        v.row = max_height / 2 - (g2[BOX_BOTTOM] + dy) - 10;
    }
    return v;
}

// Enter: the world box (group 2) and the sizes take the move; a region is moved or
// copied.
static void take_move(int move_what, int dx, int dy)
{
    // dx and dy are the whole displacement since Scroll_box began. Placement factors fall to the
    // default, as their sizes were already set step by step.
    int16_t *g1 = corner_group(1), *g2 = corner_group(2);
    switch (move_what) {
    case VIEW_MOVE_BOX:
        g2[BOX_LEFT] = int16_t(g2[BOX_LEFT] + dx);
        g2[BOX_RIGHT] = int16_t(g2[BOX_RIGHT] + dx);
        g2[BOX_TOP] = int16_t(g2[BOX_TOP] + dy);
        g2[BOX_BOTTOM] = int16_t(g2[BOX_BOTTOM] + dy);
        break;
    case VIEW_MOVE_REGION:
    case VIEW_COPY_REGION:
        // Row 0 of edit_corners holds screen positions and row 1 chart positions, each as source
        // y, x and then target y, x. The source must be worked out before group 2 moves. Its
        // screen place is computed from the world box because the view may have scrolled since the
        // move began.
        edit_corners[0][0] = int16_t(view_screen_y(g2[BOX_TOP]));
        edit_corners[0][1] = int16_t(view_screen_x(g2[BOX_LEFT]));
        edit_corners[1][0] = int16_t(max_height / 2 - g2[BOX_TOP]);
        edit_corners[1][1] = int16_t(max_width / 2 + g2[BOX_LEFT]);
        g2[BOX_LEFT] = int16_t(g2[BOX_LEFT] + dx);
        g2[BOX_RIGHT] = int16_t(g2[BOX_RIGHT] + dx);
        g2[BOX_TOP] = int16_t(g2[BOX_TOP] + dy);
        g2[BOX_BOTTOM] = int16_t(g2[BOX_BOTTOM] + dy);
        edit_corners[0][2] = g1[BOX_TOP];
        edit_corners[0][3] = g1[BOX_LEFT];
        edit_corners[1][2] = int16_t(max_height / 2 - g2[BOX_TOP]);
        edit_corners[1][3] = int16_t(max_width / 2 + g2[BOX_LEFT]);
        // Save_edited_stuff takes the region's size from group 0, so that group must already hold
        // the final box here.
        Save_edited_stuff(move_what);
        // the next operation starts where this one ended
        edit_corners[0][0] = edit_corners[0][2];
        edit_corners[0][1] = edit_corners[0][3];
        edit_corners[1][0] = edit_corners[1][2];
        edit_corners[1][1] = edit_corners[1][3];
        break;
    case VIEW_TOP_EDGE:
        g2[BOX_TOP] = int16_t(g2[BOX_TOP] + dy);
        box_height = int16_t(box_height + dy);
        break;
    case VIEW_BOTTOM_EDGE:
        g2[BOX_BOTTOM] = int16_t(g2[BOX_BOTTOM] + dy);
        // Raising the bottom edge makes the box lower: with top 40 and bottom 10 the height is 30,
        // and a dy of 5 leaves 25.
        box_height = int16_t(box_height - dy);
        break;
    case VIEW_LEFT_EDGE:
        g2[BOX_LEFT] = int16_t(g2[BOX_LEFT] + dx);
        box_width = int16_t(box_width - dx);
        break;
    case VIEW_RIGHT_EDGE:
        g2[BOX_RIGHT] = int16_t(g2[BOX_RIGHT] + dx);
        box_width = int16_t(box_width + dx);
        break;
    default:
        break;
    }
}

// Each key is decided by box_step; the box is drawn where the step took it, and the
// view follows a box that leaves the screen.
int Scroll_box(int move_what)
{
    int16_t *g0 = corner_group(0), *g1 = corner_group(1), *g2 = corner_group(2);
    const int16_t *g3 = corner_group(3);
    int16_t start_box[4];
    // The starting box, view, sizes and factors are kept so that Esc or Del can undo everything;
    // group 2 needs no copy because only Enter changes it.
    std::memcpy(start_box, g0, sizeof start_box);
    const int16_t view_col = start_drawing_col, view_row = start_drawing_row;
    const int16_t start_w = box_width, start_h = box_height;
    const uint8_t factors[4] = {library_box_width_up, library_box_width_down, library_box_height_up,
                                library_box_height_down};
    const SIDES moves = sides_of(move_what);
    int dx = 0, dy = 0;
    bool scrolled = false;
    int key = 0;

    for (;;) {
        do
            key = Get_input();
        while (key == 0);
        // Group 0 takes the box as it stands before the step, so at Draw_box(2) the two groups
        // hold the old and the new corners. A refused step leaves them equal.
        std::memcpy(g0, g1, 4 * sizeof(int16_t));
        if (key == KEY_ENTER || key == KEY_ESC || key == KEY_DEL)
            break;

        // the world edges as the moves so far left them
        const int left = g2[BOX_LEFT] + (moves.left ? dx : 0);
        const int right = g2[BOX_RIGHT] + (moves.right ? dx : 0);
        const int top = g2[BOX_TOP] + (moves.top ? dy : 0);
        const int bottom = g2[BOX_BOTTOM] + (moves.bottom ? dy : 0);
        const BOX_EDGES m = {left,         right,         top,         bottom,
                             g3[BOX_LEFT], g3[BOX_RIGHT], g3[BOX_TOP], g3[BOX_BOTTOM]};
        const BOX_STEP st = box_step(move_what, key, m);
        if (st.way == GO_NONE)
            continue;
        if (move_what == VIEW_PLACEMENT_FACTORS) {
            if (!step_factors(st.way, g1))
                continue;
        } else if (st.way == GO_LEFT || st.way == GO_RIGHT) {
            // The step's own dx is added, not a distance derived from the way, since a pull-back
            // from beyond the left limit goes right.
            dx += st.dx;
            if (moves.left)
                g1[BOX_LEFT] = int16_t(g1[BOX_LEFT] + st.dx);
            if (moves.right)
                g1[BOX_RIGHT] = int16_t(g1[BOX_RIGHT] + st.dx);
        } else {
            dy += st.dy;
            // screen y grows downwards
            if (moves.top)
                g1[BOX_TOP] = int16_t(g1[BOX_TOP] - st.dy);
            if (moves.bottom)
                g1[BOX_BOTTOM] = int16_t(g1[BOX_BOTTOM] - st.dy);
        }

        // This must come after the sums and group 1 are updated, because it tests the new screen
        // corners and aims at the new world place.
        const VIEW_REQUEST v = follow_request(g1, g2, dx, dy);
        if (!v.col_request && !v.row_request) {
            Draw_box(2);
            continue;
        }
        if (v.col_request && Calculate_new_drawing(v.col_request, v.col) == -1)
            return -1;
        if (v.row_request && Calculate_new_drawing(v.row_request, v.row) == -1)
            return -1;
        scrolled = true;
        // After a scroll the old screen corners mean nothing, so they are rebuilt from the world
        // box plus the pending displacement in the new view.
        g1[BOX_LEFT] = int16_t(view_screen_x(g2[BOX_LEFT] + (moves.left ? dx : 0)));
        g1[BOX_TOP] = int16_t(view_screen_y(g2[BOX_TOP] + (moves.top ? dy : 0)));
        if (moves.whole || move_what == VIEW_PLACEMENT_FACTORS) {
            // The size comes from box_width and box_height because, during factor steps, the right
            // and bottom edges of group 2 are out of date.
            g1[BOX_RIGHT] = int16_t(g1[BOX_LEFT] + box_width);
            g1[BOX_BOTTOM] = int16_t(g1[BOX_TOP] + box_height);
        } else {
            g1[BOX_RIGHT] = int16_t(view_screen_x(g2[BOX_RIGHT] + (moves.right ? dx : 0)));
            g1[BOX_BOTTOM] = int16_t(view_screen_y(g2[BOX_BOTTOM] + (moves.bottom ? dy : 0)));
        }
        std::memcpy(g0, g1, 4 * sizeof(int16_t));
        Draw_box(1);
    }

    if (key == KEY_ESC || key == KEY_DEL) {
        // Only group 0 gets the starting corners at first; group 1 must keep the present box until
        // Draw_box(2) has run, and is made equal afterwards.
        std::memcpy(g0, start_box, sizeof start_box);
        box_width = start_w;
        box_height = start_h;
        library_box_width_up = factors[0];
        library_box_width_down = factors[1];
        library_box_height_up = factors[2];
        library_box_height_down = factors[3];
        if (!scrolled) {
            Draw_box(2);
        } else {
            // Once the view has scrolled, the old picture has to be drawn again from the kept
            // origin before the box can go back to its starting place.
            start_drawing_col = view_col;
            start_drawing_row = view_row;
            if (Show_new_size() == -1)
                return -1;
            Draw_box(1);
        }
        std::memcpy(g1, g0, 4 * sizeof(int16_t));
        return 0;
    }

    std::memcpy(g0, g1, 4 * sizeof(int16_t));
    take_move(move_what, dx, dy);
    std::memcpy(g1, g0, 4 * sizeof(int16_t));
    return 0;
}

// The screen colour of stitch value v, as the full-size view shows it.
static int stitch_colour(uint8_t v)
{
    if (v == 0)
        return BACKGROUND_STITCH ? symbol_table[0].symbol_color : lightest_color;
    return symbol_table[v].symbol_color;
}

// One cell is one pixel. Pixels off the screen are skipped one by one, so a region may lie partly
// outside it; with bare set, the cells are ignored and empty stitches are painted.
static void paint_row(int y, int x0, const uint8_t *cells, int n, bool bare)
{
    if (y < 0 || y > max_y_screen)
        return;
    for (int i = 0; i < n; ++i) {
        const int x = x0 + i;
        if (x < 0 || x > max_x_screen)
            continue;
        GRPUTPIXEL(x, y, stitch_colour(bare ? 0 : cells[i]));
    }
}

static bool chart_row(int r)
{
    // The outline can be smaller than the stored picture, so both are tested; the bounds from 0
    // keep this_row and the scan line calls within range.
    return r >= start_row && r <= end_row && r >= 0 && r < max_height;
}

static bool chart_col(int c)
{
    return c >= start_col && c <= end_col && c >= 0 && c < max_width;
}

// The corners are inclusive, so w and h are one less than the counts: edges at 100 and 109 give w
// = 9 and ten cells, hence the loops up to and including w and h.
int Save_edited_stuff(int type_of_edit)
{
    const int16_t *g0 = corner_group(0);
    const int w = g0[BOX_RIGHT] - g0[BOX_LEFT];
    const int h = g0[BOX_BOTTOM] - g0[BOX_TOP];
    if (w < 0 || h < 0 || !this_row)
        return 0;
    std::vector<uint8_t> buffer(size_t(w) + 1, 0);
    const bool clear = type_of_edit == VIEW_CLEAR_REGION;
    const bool removes = type_of_edit == VIEW_MOVE_REGION || clear;
    const bool writes = type_of_edit == VIEW_MOVE_REGION || type_of_edit == VIEW_COPY_REGION;
    const int src_y = edit_corners[0][0], src_x = edit_corners[0][1];
    const int dst_y = edit_corners[0][2], dst_x = edit_corners[0][3];
    const int src_row = edit_corners[1][0], src_col = edit_corners[1][1];
    const int dst_row = edit_corners[1][2], dst_col = edit_corners[1][3];
    // Overlapping rows are copied in the order that reads each before it is written.
    const bool top_down = clear || dst_y < src_y;
    // Rows 10 to 14 moved down by two are handled from the bottom: 14 goes to 16 and 13 to 15
    // before 12 overwrites 14. From the top, 12 would be lost before it was read. A sideways move
    // needs no special order, as buffer holds the whole source row.
    kit_set_busy(1);
    for (int k = 0; k <= h; ++k) {
        const int i = top_down ? k : h - k;
        const int sr = src_row + i;
        // Cells outside the outline keep this zero, so a region overhanging the chart brings empty
        // stitches from there.
        std::fill(buffer.begin(), buffer.end(), 0);
        if (chart_row(sr)) {
            GXGETVIRTUALSCANLINE(&all_symbols, sr, this_row);
        }
        // Esc stops here before this row's source is touched. Rows already done stay edited, and
        // the function still returns 0.
        if (Check_abort() == KEY_ESC)
            break;
        if (chart_row(sr)) {
            for (int c = 0; c <= w; ++c)
                if (chart_col(src_col + c))
                    buffer[size_t(c)] = this_row[src_col + c];
            if (removes) {
                for (int c = 0; c <= w; ++c)
                    if (chart_col(src_col + c) && this_row[src_col + c] != 0) {
                        this_row[src_col + c] = 0;
                        --NUM_OF_SYMBOLS;
                        mark_chart_changed();
                    }
                // The cleared row must be stored before the target is read: in a sideways move
                // both are the same row, and the later read has to find the gap already made.
                GXSETVIRTUALSCANLINE(&all_symbols, sr, this_row);
                paint_row(src_y + i, src_x, buffer.data(), w + 1, true);
            }
        }
        if (!writes)
            continue;
        if (Check_abort() == KEY_ESC)
            break;
        const int dr = dst_row + i;
        if (!chart_row(dr))
            continue;
        // this_row now serves the target; the source survives only in buffer.
        GXGETVIRTUALSCANLINE(&all_symbols, dr, this_row);
        for (int c = 0; c <= w; ++c) {
            if (!chart_col(dst_col + c))
                continue;
            uint8_t &cell = this_row[dst_col + c];
            // Empty source cells overwrite too, so the count can fall: 0 replaced by 5 adds one, 7
            // replaced by 0 takes one away, and 7 replaced by 5 changes nothing.
            NUM_OF_SYMBOLS = NUM_OF_SYMBOLS - (cell != 0) + (buffer[size_t(c)] != 0);
            if (cell != buffer[size_t(c)])
                mark_chart_changed();
            cell = buffer[size_t(c)];
        }
        GXSETVIRTUALSCANLINE(&all_symbols, dr, this_row);
        paint_row(dst_y + i, dst_x, this_row + dst_col, w + 1, false);
    }
    kit_set_busy(0);
    return 0;
}

// A strip of the screen kept while the scroll bars cover it.
struct STRIP {
    GXHEADER image = {};
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Set only once the image exists, so the destructor never frees one that was not created.
    bool saved = false;
    ~STRIP()
    {
        if (saved)
            GXDESTROYVIRTUAL(&image);
    }
};

static void save_strip(STRIP *s, int x1, int y1, int x2, int y2)
{
    s->x1 = x1;
    s->y1 = y1;
    s->x2 = x2;
    s->y2 = y2;
    // The kinds of memory are tried in turn until one can hold the strip. If none can, saved stays
    // false and the screen must later be redrawn.
    for (int k = 0; k <= max_memory_options && k < 4; ++k)
        if (GXCREATEVIRTUAL(memory_to_use[k], &s->image, videomode, x2 - x1 + 1, y2 - y1 + 1) ==
            0) {
            s->saved = true;
            break;
        }
    if (s->saved)
        GXDISPLAYVIRTUAL(x1, y1, x2, y2, 0, &s->image, 0, 0);
}

// The strips back; false when one could not be kept (the view must be drawn again).
static bool restore_strips(STRIP *a, STRIP *b)
{
    for (STRIP *s : {a, b})
        if (s->saved)
            GXVIRTUALDISPLAY(&s->image, 0, 0, s->x1, s->y1, s->x2, s->y2, 0);
    return a->saved && b->saved;
}

int Scroll_image()
{
    const int16_t old_col = start_drawing_col, old_row = start_drawing_row;
    STRIP bottom, right;
    // On a 640 by 480 screen this strip is 624 by 17 pixels and the right one 17 by 464, matching
    // the areas given to the two bars.
    save_strip(&bottom, 0, max_y_screen - 16, max_x_screen - 16, max_y_screen);
    save_strip(&right, max_x_screen - 16, 0, max_x_screen, max_y_screen - 16);

    GRDISPLAYMOUSE(1);
    // The viewer has no menu bar: a press at the top of the vertical bar is the bar's.
    const RECT bar_rect = menubarRect;
    menubarRect = {0, 0, 0, 0, 0};
    WINDOW win = {};
    win.head.type = OBJ_WINDOW;
    // The frame reaches past every side of the screen; the window serves to hold the two bars for
    // whereMouse and findScrollbar.
    SetRect(&win.frame, -1, -1, max_x_screen + 5, max_y_screen + 5, lightest_color);
    // The range ends early enough to leave room for the box and 10 more rows: end_row 400 with
    // box_height 80 gives 310. If that falls before start_row, the bar gets an empty range and is
    // inactive.
    const int v_max = end_row - (NO_BOX ? 10 : box_height + 10);
    const int h_max = end_col - (NO_BOX ? 10 : box_width + 10);
    const int v_active = current_height > max_y_screen + 1 && v_max > start_row;
    const int h_active = current_width > max_x_screen + 1 && h_max > start_col;
    SCROLLBAR vbar, hbar;
    addVertScroll(&win, &vbar, max_x_screen - 16, 0, max_y_screen - 16, start_row,
                  v_max > start_row ? v_max : start_row, start_drawing_row, v_active);
    addHorScroll(&win, &hbar, 0, max_y_screen - 16, max_x_screen - 16, start_col,
                 h_max > start_col ? h_max : start_col, start_drawing_col, h_active);
    for (SCROLLBAR *sb : {&vbar, &hbar}) {
        eraseThumb(sb);
        adjustThumb(sb, 0);
        drawThumb(sb);
    }
    drawVertScroll(&vbar);
    drawHorScroll(&hbar);

    int key = 0;
    int8_t drawn = 0;
    bool moved = false;
    for (;;) {
        key = Get_input();
        switch (key) {
        case KEY_LEFT:
        case KEY_CTRL_L:
        case KEY_CTRL_HOME:
            if (hbar.thumb.left > hbar.jump.left + 1) {
                // The key is turned into a press near the end of the bar's track, so keyboard and
                // mouse share the tracking code below. With the thumb already at that end no press
                // is made.
                fakeMouseDown = {int16_t(hbar.jump.left + 1), int16_t(hbar.frame.bottom - 1)};
                // Almost a full screen, so that a few columns of the old view remain visible.
                scroll_amount = int16_t(max_x_screen - 10);
            }
            break;
        case KEY_RIGHT:
        case KEY_CTRL_R:
        case KEY_CTRL_END:
            if (hbar.thumb.right < hbar.jump.right) {
                fakeMouseDown = {int16_t(hbar.jump.right - 1), int16_t(hbar.frame.bottom - 1)};
                scroll_amount = int16_t(max_x_screen - 10);
            }
            break;
        case KEY_UP:
        case KEY_PGUP:
        case KEY_CTRL_PGUP:
            if (vbar.thumb.top > vbar.jump.top + 1) {
                fakeMouseDown = {int16_t(vbar.frame.left + 1), int16_t(vbar.jump.top + 1)};
                scroll_amount = int16_t(max_y_screen - 10);
            }
            break;
        case KEY_DOWN:
        case KEY_PGDN:
        case KEY_CTRL_PGDN:
            if (vbar.thumb.bottom < vbar.jump.bottom) {
                fakeMouseDown = {int16_t(vbar.frame.left + 1), int16_t(vbar.jump.bottom - 1)};
                scroll_amount = int16_t(max_y_screen - 10);
            }
            break;
        default:
            // Other input, including none at all, sets the small step, so a real press on a bar
            // does not inherit a key's large one.
            scroll_amount = 10;
            break;
        }
        // the wheel steps the bars as their arrows do, and ends the scroll as a track does
        if (wheelScrollbars(&vbar, &hbar)) {
            start_drawing_row = int16_t(vbar.cur);
            start_drawing_col = int16_t(hbar.cur);
            moved = start_drawing_row != old_row || start_drawing_col != old_col;
            drawn = moved ? Show_new_size() : 0;
            key = KEY_ENTER;
            break;
        }
        POINT p;
        if (MouseDown(&p)) {
            const uint16_t rt = whereMouse(&p, &win);
            if (rt & (HIT_VSCROLL | HIT_HSCROLL)) {
                SCROLLBAR *sb = findScrollbar(&win, &p);
                if (sb) {
                    trackScrollbar(sb, rt);
                    if (sb == &vbar)
                        start_drawing_row = int16_t(vbar.cur);
                    else
                        start_drawing_col = int16_t(hbar.cur);
                    // One tracked press ends the whole scroll: the bar's value becomes the view's
                    // origin, and Enter is set to take the accepting path below.
                    moved = start_drawing_row != old_row || start_drawing_col != old_col;
                    drawn = moved ? Show_new_size() : 0;
                    key = KEY_ENTER;
                    break;
                }
            }
        }
        if (key == KEY_ENTER || key == KEY_ESC || key == KEY_DEL)
            break;
    }
    // The menu bar's rectangle must be restored before any return below, or the menu would stay
    // unreachable.
    menubarRect = bar_rect;
    GRDISPLAYMOUSE(0);
    if (drawn == -1)
        return -1;

    if (key == KEY_ENTER) {
        // If the view moved, Show_new_size has already drawn over the bars. Otherwise the strips
        // go back, and a full redraw follows only when one of them could not be kept.
        if (!moved && !restore_strips(&bottom, &right) && Show_new_size() == -1)
            return -1;
        // The box keeps its place on the screen, within the right and bottom limits.
        int16_t *g2 = corner_group(2);
        const int16_t *g3 = corner_group(3);
        const int dx = start_drawing_col - old_col, dy = start_drawing_row - old_row;
        // With the right edge at 20, a scroll of 50 columns asks for 70; a limit of 60 holds it
        // there, and a box_width of 30 then puts the left edge at 30, so the size is kept.
        int right_edge = g2[BOX_RIGHT] + dx;
        if (right_edge > g3[BOX_RIGHT])
            right_edge = g3[BOX_RIGHT];
        g2[BOX_RIGHT] = int16_t(right_edge);
        g2[BOX_LEFT] = int16_t(right_edge - box_width);
        // A later row lies lower in the world, hence the minus sign.
        int bottom_edge = g2[BOX_BOTTOM] - dy;
        if (bottom_edge < g3[BOX_BOTTOM])
            bottom_edge = g3[BOX_BOTTOM];
        g2[BOX_BOTTOM] = int16_t(bottom_edge);
        g2[BOX_TOP] = int16_t(bottom_edge + box_height);
        box_to_screen();
        return 0;
    }
    // Only Esc and Del come here, and a scroll would have turned the key into Enter, so the view
    // is still the old one and needs only its covered strips.
    if (!restore_strips(&bottom, &right) && Show_new_size() == -1)
        return -1;
    return 0;
}
