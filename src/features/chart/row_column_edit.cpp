// features/chart/row_column_edit.cpp — row and column editing. Every side of an operation
// moves chart rows through this_row and ends with the outline (LEFT ... BOTTOM), the
// picture edges (start_col ... end_row) and the sizes agreeing again, NUM_OF_SYMBOLS
// counting the chart's stitches and every cell outside the chart blank. Columns move
// within each picture row; rows move whole. A row that lies outside the chart is read
// as blank and never fetched, so no operation reads beyond the picture.
#include "features/chart/row_column_edit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/chart_changes.h"
#include "core/grid_geometry.h"
#include "core/input.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "features/display/grid_draw.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/editfield.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_virtual.h"
#include "kit/keys.h"

// Refusals of the dialog. Rescaling shows 17 and 19 for rows and columns the other way
// round; the library's texts for them fit both.
enum : uint8_t { MSG_NO_ROOM_ACROSS = 17, MSG_NO_ROOM_DOWN = 19 };

// Records of rowcol.but: the four operations, the four sides, the count's label and text.
enum { ROWCOL_TEXTS = 10, ROWCOL_CHARS = 16, TX_ADD = 0, TX_LEFT = 4, TX_LABEL = 8, TX_COUNT = 9 };
enum { INSERT_TEXTS = 8, DELETE_TEXTS = 12, CLIP_TEXTS = 8, SIDE_CHARS = 26, CLIP_CHARS = 37 };
enum { WAIT_CHARS = 80, COUNT_CHARS = 3 };

// --- the chart picture ------------------------------------------------------------------

static int picture_col(int x)
{
    return max_width / 2 + x;
}

static int picture_row(int y)
{
    return max_height / 2 - y;
}

// Sizes and picture edges from the outline.
static void set_outline()
{
    Image_width = current_width = int16_t(RIGHT - LEFT + 1);
    Image_height = current_height = int16_t(TOP - BOTTOM + 1);
    start_col = int16_t(picture_col(LEFT));
    end_col = int16_t(picture_col(RIGHT));
    start_row = int16_t(picture_row(TOP));
    end_row = int16_t(picture_row(BOTTOM));
}

static uint32_t count_stitches()
{
    uint32_t n = 0;
    for (int r = start_row; r <= end_row; ++r) {
        GXGETVIRTUALSCANLINE(&all_symbols, r, this_row);
        for (int c = start_col; c <= end_col; ++c)
            n += this_row[c] != 0;
    }
    return n;
}

// Picture row j, picture columns a ... b set to 0; nothing when a > b.
static void Clear_this_row(int j, int a, int b)
{
    a = std::max(a, 0);
    b = std::min(b, max_width - 1);
    if (a > b || j < 0 || j >= max_height)
        return;
    GXGETVIRTUALSCANLINE(&all_symbols, j, this_row);
    std::memset(this_row + a, 0, size_t(b - a + 1));
    GXSETVIRTUALSCANLINE(&all_symbols, j, this_row);
    mark_chart_changed();
}

// In every chart row: world columns from ... from + count - 1 move to start at `to`
// (both ranges inside the picture), then world columns clear_a ... clear_b become 0.
static void shift_columns(int from, int to, int count, int clear_a, int clear_b, WINDOW *wait)
{
    const int a = std::max(picture_col(clear_a), 0);
    const int b = std::min(picture_col(clear_b), max_width - 1);
    for (int r = start_row; r <= end_row; ++r) {
        GXGETVIRTUALSCANLINE(&all_symbols, r, this_row);
        if (count > 0)
            std::memmove(this_row + picture_col(to), this_row + picture_col(from), size_t(count));
        if (a <= b)
            std::memset(this_row + a, 0, size_t(b - a + 1));
        GXSETVIRTUALSCANLINE(&all_symbols, r, this_row);
        updateWait(wait, r - start_row + 1, Image_height);
    }
    mark_chart_changed();
}

// World row `to` takes the contents of world row `from` (blank when `from` lies outside
// the chart); nothing when `to` lies outside the picture.
static void copy_row(int from, int to)
{
    const int j = picture_row(to);
    if (j < 0 || j >= max_height)
        return;
    if (from >= BOTTOM && from <= TOP)
        GXGETVIRTUALSCANLINE(&all_symbols, picture_row(from), this_row);
    else
        std::memset(this_row, 0, size_t(max_width));
    GXSETVIRTUALSCANLINE(&all_symbols, j, this_row);
    mark_chart_changed();
}

// World rows a ... b cleared across the chart's columns.
static void clear_rows(int a, int b, WINDOW *wait)
{
    for (int y = a; y <= b; ++y) {
        Clear_this_row(picture_row(y), start_col, end_col);
        updateWait(wait, y - a + 1, b - a + 1);
    }
}

static int clamp_place(int side, int place)
{
    if (side == SIDE_LEFT || side == SIDE_RIGHT)
        return std::clamp(place, int(LEFT), int(RIGHT));
    return std::clamp(place, int(BOTTOM), int(TOP));
}

static int only_side_check(int op, int side, int n)
{
    uint8_t chosen[SIDES] = {};
    chosen[side] = 1;
    return Row_column_check(op, chosen, n);
}

// --- the operations ---------------------------------------------------------------------

int Row_column_check(int op, const uint8_t chosen[SIDES], int n)
{
    const int across = (chosen[SIDE_LEFT] ? 1 : 0) + (chosen[SIDE_RIGHT] ? 1 : 0);
    const int down = (chosen[SIDE_TOP] ? 1 : 0) + (chosen[SIDE_BOTTOM] ? 1 : 0);
    if (across + down == 0 || n < 0)
        return -1;
    switch (op) {
    case OP_CLIP:
        return 0;
    case OP_ADD:
    case OP_INSERT:
        // every edge that moves out must stay inside the picture
        if ((chosen[SIDE_LEFT] && start_col - n < 0) ||
            (chosen[SIDE_RIGHT] && end_col + n > max_width - 1))
            return MSG_NO_ROOM_ACROSS;
        if ((chosen[SIDE_TOP] && start_row - n < 0) ||
            (chosen[SIDE_BOTTOM] && end_row + n > max_height - 1))
            return MSG_NO_ROOM_DOWN;
        return 0;
    case OP_DELETE:
        if (across > 0 && Image_width - across * n < 1)
            return MSG_NO_COLUMNS_LEFT;
        if (down > 0 && Image_height - down * n < 1)
            return MSG_NO_ROWS_LEFT;
        return 0;
    default:
        return -1;
    }
}

void Add_to_edges(const CHECKBOX *Do_where, int this_many)
{
    uint8_t chosen[SIDES];
    for (int k = 0; k < SIDES; ++k)
        chosen[k] = Do_where[k].select ? 1 : 0;
    if (Row_column_check(OP_ADD, chosen, this_many) != 0)
        return;
    // the cells taken in are blank already
    if (chosen[SIDE_LEFT])
        LEFT = int16_t(LEFT - this_many);
    if (chosen[SIDE_RIGHT])
        RIGHT = int16_t(RIGHT + this_many);
    if (chosen[SIDE_TOP])
        TOP = int16_t(TOP + this_many);
    if (chosen[SIDE_BOTTOM])
        BOTTOM = int16_t(BOTTOM - this_many);
    set_outline();
    REDRAW = 1;
    Calculate_Gauge();
}

// With n = 1 every side puts one blank line at the place and moves the place's own line
// outwards. With more, left and right blank the place and the n - 1 columns beyond it,
// while top and bottom blank the place and the n - 1 rows inside it: everything from
// the lowest (highest) blank row outwards moves by n.
int Insert_at(int side, int place, int n, const char *title)
{
    const int refused = only_side_check(OP_INSERT, side, n);
    if (refused != 0)
        return refused;
    const int p = clamp_place(side, place);
    WINDOW *wait = openWait(title ? title : "", 0);
    switch (side) {
    case SIDE_RIGHT:
        shift_columns(p, p + n, RIGHT - p + 1, p, p + n - 1, wait);
        RIGHT = int16_t(RIGHT + n);
        break;
    case SIDE_LEFT:
        shift_columns(LEFT, LEFT - n, p - LEFT + 1, p - n + 1, p, wait);
        LEFT = int16_t(LEFT - n);
        break;
    case SIDE_TOP:
        for (int y = TOP + n; y >= p + 1; --y) {
            copy_row(y - n, y);
            updateWait(wait, TOP + n - y + 1, TOP + n - p);
        }
        clear_rows(p - n + 1, p, nullptr);
        TOP = int16_t(TOP + n);
        break;
    default:
        for (int y = BOTTOM - n; y <= p - 1; ++y) {
            copy_row(y + n, y);
            updateWait(wait, y - (BOTTOM - n) + 1, p - BOTTOM + n);
        }
        clear_rows(p, p + n - 1, nullptr);
        BOTTOM = int16_t(BOTTOM - n);
        break;
    }
    closeWait(wait);
    set_outline();
    return 0;
}

// The removed lines are the place and the n - 1 beyond it (right, top) or inside it
// (left, bottom); when fewer than n lie from the place to the edge, the last n go.
int Delete_at(int side, int place, int n, const char *moving, const char *clearing)
{
    const int refused = only_side_check(OP_DELETE, side, n);
    if (refused != 0)
        return refused;
    const int p = clamp_place(side, place);
    WINDOW *wait = openWait(moving ? moving : "", 0);
    int clear_a = 0, clear_b = -1;  // world lines that leave the chart
    switch (side) {
    case SIDE_RIGHT:
        if (p + n <= RIGHT)
            shift_columns(p + n, p, RIGHT - n - p + 1, 1, 0, wait);
        RIGHT = int16_t(RIGHT - n);
        clear_a = RIGHT + 1;
        clear_b = RIGHT + n;
        break;
    case SIDE_LEFT:
        if (p - n >= LEFT)
            shift_columns(LEFT, LEFT + n, p - n - LEFT + 1, 1, 0, wait);
        LEFT = int16_t(LEFT + n);
        clear_a = LEFT - n;
        clear_b = LEFT - 1;
        break;
    case SIDE_TOP:
        for (int y = p; y <= TOP - n; ++y) {
            copy_row(y + n, y);
            updateWait(wait, y - p + 1, TOP - n - p + 1);
        }
        TOP = int16_t(TOP - n);
        clear_a = TOP + 1;
        clear_b = TOP + n;
        break;
    default:
        for (int y = p; y >= BOTTOM + n; --y) {
            copy_row(y - n, y);
            updateWait(wait, p - y + 1, p - BOTTOM - n + 1);
        }
        BOTTOM = int16_t(BOTTOM + n);
        clear_a = BOTTOM - n;
        clear_b = BOTTOM - 1;
        break;
    }
    closeWait(wait);

    wait = openWait(clearing ? clearing : "", 0);
    if (side == SIDE_LEFT || side == SIDE_RIGHT)
        shift_columns(0, 0, 0, clear_a, clear_b, wait);
    else
        clear_rows(clear_a, clear_b, wait);
    closeWait(wait);
    set_outline();
    NUM_OF_SYMBOLS = count_stitches();
    return 0;
}

// Everything beyond the place on that side leaves the chart; the place's own line stays.
int Clip_at(int side, int place, const char *title)
{
    const int p = clamp_place(side, place);
    const bool stitches = NUM_OF_SYMBOLS != 0;
    WINDOW *wait = stitches ? openWait(title ? title : "", 0) : nullptr;
    switch (side) {
    case SIDE_TOP:
        if (stitches)
            clear_rows(p + 1, TOP, wait);
        TOP = int16_t(p);
        break;
    case SIDE_BOTTOM:
        if (stitches)
            clear_rows(BOTTOM, p - 1, wait);
        BOTTOM = int16_t(p);
        break;
    case SIDE_RIGHT:
        if (stitches)
            shift_columns(0, 0, 0, p + 1, RIGHT, wait);
        RIGHT = int16_t(p);
        break;
    default:
        if (stitches)
            shift_columns(0, 0, 0, LEFT, p - 1, wait);
        LEFT = int16_t(p);
        break;
    }
    if (stitches)
        closeWait(wait);
    set_outline();
    if (stitches)
        NUM_OF_SYMBOLS = count_stitches();
    return 0;
}

// --- pointing at the place --------------------------------------------------------------

// mouse_pos keeps its y relative to the chart viewport; MoveMouse works on a copy.
static void pointer_to_column(int x)
{
    world_mouse_x = int16_t(x);
    mouse_pos.x = int16_t(GRWORLDLOCALX(x) + 5);
    POINT p = mouse_pos;
    MoveMouse(&p);
}

static void pointer_to_row(int y)
{
    world_mouse_y = int16_t(y);
    mouse_pos.y = int16_t(GRWORLDLOCALY(y) - 5);
    POINT p = mouse_pos;
    MoveMouse(&p);
}

// One key of the pointing loop: a step of one cell inside the chart, or a jump to an
// edge of the chart or, when the view does not show that edge, of the view.
static void pointing_key(int code)
{
    switch (code) {
    case 'U':
    case 'u':
    case KEY_UP:
        if (world_mouse_y < TOP)
            pointer_to_row(world_mouse_y + 1);
        break;
    case 'D':
    case 'd':
    case KEY_DOWN:
        if (world_mouse_y > BOTTOM)
            pointer_to_row(world_mouse_y - 1);
        break;
    case 'L':
    case 'l':
    case KEY_LEFT:
        if (world_mouse_x > LEFT)
            pointer_to_column(world_mouse_x - 1);
        break;
    case 'R':
    case 'r':
    case KEY_RIGHT:
        if (world_mouse_x < RIGHT)
            pointer_to_column(world_mouse_x + 1);
        break;
    case 'H':
    case 'h':
    case KEY_HOME:
        pointer_to_column(world_ll_x > LEFT ? world_ll_x : LEFT);
        break;
    case 'E':
    case 'e':
    case KEY_END:
        // square world_ur_x lies just beyond the view's right edge
        pointer_to_column(world_ur_x <= RIGHT ? world_ur_x - 1 : RIGHT);
        break;
    default:
        break;
    }
}

int8_t Pause_and_wait(const char *for_what)
{
    char text[WAIT_CHARS] = {};
    char *record = text;
    Read_from_library(1, "wait.pmt", &record, WAIT_CHARS);
    const size_t used = std::strlen(text);
    std::snprintf(text + used, sizeof text - used, "%s", for_what ? for_what : "");

    GRSETCLIPPING(0);
    RECT r;
    SetRect(&r, 2, 2, 600, MENUBARDEEP, lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        GRSETCLIPPING(1);
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return -1;
    }
    TEXT line;
    addText(&w, &line, r.left + 2, r.top + 2, text, 1, 1, darkest_color);
    GRSETVIEWPORT(viewport_left, viewport_top, viewport_right, viewport_bottom);
    GRSETWORLD(1);
    GRSETVIEWWORLD(world_ll_x, world_ll_y, world_ur_x, world_ur_y);

    int code = 0;
    for (;;) {
        code = Get_input();
        // nothing here takes a press (an F-key queues one on a menu title); left
        // pending, it would hold back every later key
        if (fakeMouseDown.x != -1)
            fakeMouseDown = {-1, -1};
        if (code == KEY_ENTER || code == KEY_ESC)
            break;
        pointing_key(code);
    }
    // a click confirms one side only: the next side, or the main screen, must not see
    // the same press
    if (USING_MOUSE)
        while (GRGETMOUSEBUTTONS() & my_left_button) {
        }

    GRSETVIEWPORT(0, 0, max_x_screen, max_y_screen);
    CloseWindow(&w);
    GRSETCLIPPING(1);
    return code == KEY_ESC ? -1 : 0;
}

// After a side: the pointer back inside the moved edges, and the grid redrawn.
static void side_done()
{
    Draw_grid();
    if (world_mouse_x > RIGHT)
        pointer_to_column(RIGHT);
    else if (world_mouse_x < LEFT)
        pointer_to_column(LEFT);
    if (world_mouse_y > TOP)
        pointer_to_row(TOP);
    else if (world_mouse_y < BOTTOM)
        pointer_to_row(BOTTOM);
}

static int place_of(int side)
{
    return side == SIDE_LEFT || side == SIDE_RIGHT ? world_mouse_x : world_mouse_y;
}

// Per side, in the order the sides run: the record to point with and the wait-box titles.
struct SIDE_TEXTS {
    int side, point, first, second;
};

void Insert_here(const CHECKBOX *Do_where, int how_many)
{
    char store[INSERT_TEXTS][SIDE_CHARS] = {};
    char *t[INSERT_TEXTS];
    for (int k = 0; k < INSERT_TEXTS; ++k)
        t[k] = store[k];
    Read_from_library(INSERT_TEXTS, "insert.pmt", t, SIDE_CHARS);
    static const SIDE_TEXTS order[] = {
        {SIDE_RIGHT, 0, 7, 0}, {SIDE_LEFT, 1, 6, 0}, {SIDE_TOP, 3, 4, 0}, {SIDE_BOTTOM, 2, 5, 0}};
    for (const SIDE_TEXTS &s : order) {
        if (!Do_where[s.side].select || Pause_and_wait(t[s.point]) != 0)
            continue;
        Insert_at(s.side, place_of(s.side), how_many, t[s.first]);
        side_done();
    }
    REDRAW = 1;
    Calculate_Gauge();
}

void Delete_here(const CHECKBOX *Do_where, int how_many)
{
    char store[DELETE_TEXTS][SIDE_CHARS] = {};
    char *t[DELETE_TEXTS];
    for (int k = 0; k < DELETE_TEXTS; ++k)
        t[k] = store[k];
    Read_from_library(DELETE_TEXTS, "delete.pmt", t, SIDE_CHARS);
    static const SIDE_TEXTS order[] = {
        {SIDE_RIGHT, 3, 7, 11}, {SIDE_LEFT, 2, 6, 10}, {SIDE_TOP, 0, 4, 8}, {SIDE_BOTTOM, 1, 5, 9}};
    for (const SIDE_TEXTS &s : order) {
        if (!Do_where[s.side].select || Pause_and_wait(t[s.point]) != 0)
            continue;
        Delete_at(s.side, place_of(s.side), how_many, t[s.first], t[s.second]);
        side_done();
    }
    REDRAW = 1;
    Calculate_Gauge();
}

void Clip_to_here(const CHECKBOX *Do_where)
{
    char store[CLIP_TEXTS][CLIP_CHARS] = {};
    char *t[CLIP_TEXTS];
    for (int k = 0; k < CLIP_TEXTS; ++k)
        t[k] = store[k];
    Read_from_library(CLIP_TEXTS, "delcur.pmt", t, CLIP_CHARS);
    static const SIDE_TEXTS order[] = {
        {SIDE_TOP, 0, 4, 0}, {SIDE_BOTTOM, 1, 5, 0}, {SIDE_RIGHT, 2, 6, 0}, {SIDE_LEFT, 3, 7, 0}};
    for (const SIDE_TEXTS &s : order) {
        if (!Do_where[s.side].select || Pause_and_wait(t[s.point]) != 0)
            continue;
        Clip_at(s.side, place_of(s.side), t[s.first]);
        Draw_grid();
    }
    Calculate_Gauge();
}

// --- the dialog -------------------------------------------------------------------------

int Row_column_edit()
{
    char store[ROWCOL_TEXTS][ROWCOL_CHARS] = {};
    char *t[ROWCOL_TEXTS];
    for (int k = 0; k < ROWCOL_TEXTS; ++k)
        t[k] = store[k];
    Read_from_library(ROWCOL_TEXTS, "rowcol.but", t, ROWCOL_CHARS);

    RECT r;
    SetRect(&r, left_window_corner, top_window_corner, left_window_corner + 240,
            top_window_corner + 17 * FONTDEEP, lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return 0;
    }
    // a message box opened over this window records world coordinates as off
    const uint8_t world_was_on = TURN_WORLD_ON;

    BUTTON ok, cancel;
    const int button_y = r.bottom - 2 * FONTDEEP - 5;
    addOkCancel(&w, &ok, &cancel, r.left + 40, button_y, 40);
    // operation k and side k share a line, the side 125 pixels right of the operation's box
    static const int op_keys[4] = {'A', 'I', 'D', 'C'};
    static const int side_keys[SIDES] = {'L', 'R', 'T', 'B'};
    CHECKBOX op[4], side[SIDES];
    int y = top_window_corner + 5;
    for (int k = 0; k < 4; ++k) {
        addCheckbox(&w, &op[k], left_window_corner + 5, y, t[TX_ADD + k], 0, 1, op_keys[k],
                    darkest_color);
        addCheckbox(&w, &side[k], op[k].frame.right + 125, y, t[TX_LEFT + k], 0, 1, side_keys[k],
                    darkest_color);
        y = op[k].frame.bottom + 5;
    }
    TEXT label;
    const int label_y = op[3].frame.bottom + 30;
    addText(&w, &label, left_window_corner + 5, label_y, t[TX_LABEL], 1, 1, darkest_color);
    EDITFIELD count;
    addEditField(&w, &count, label.x + 8 * int(std::strlen(t[TX_LABEL])) + 2, label_y,
                 COUNT_CHARS + 1, t[TX_COUNT], isnumber, 1, '#');
    GRDISPLAYMOUSE(0);
    GRSETCOLOR(darkest_color);
    GRSETLINESTYLE(0xFFFF, 1);
    const int line_x = op[3].frame.right + 104;
    GRDRAWLINE(line_x, top_window_corner + 5, line_x, op[3].frame.bottom + 20);
    GRDISPLAYMOUSE(1);

    int chosen_op = -1, n = 0;
    uint8_t chosen[SIDES] = {};
    for (;;) {
        DIALOG_PRESS press = dialogPass(&w, STD_Keyboard);
        POINT &p = press.p;
        const uint16_t hit = press.hit;
        if (hit & HIT_BUTTON) {
            const DIALOG_END end = dialogEnd(press, &ok, &cancel);
            if (end == END_CANCEL) {
                chosen_op = -1;
                break;
            }
            if (end != END_OK)
                continue;
            chosen_op = -1;
            for (int k = 0; k < 4; ++k)
                if (op[k].select)
                    chosen_op = k;
            for (int k = 0; k < SIDES; ++k)
                chosen[k] = side[k].select ? 1 : 0;
            n = std::atoi(t[TX_COUNT]);
            const int verdict = chosen_op < 0 ? -1 : Row_column_check(chosen_op, chosen, n);
            if (verdict == 0)
                break;
            if (verdict > 0) {
                Error_message(uint8_t(verdict), MSG_ORDINARY);
                GRSETVIEWPORT(0, 0, max_x_screen, max_y_screen);
            }
        } else if (hit & HIT_CHECKBOX) {
            CHECKBOX *cb = pressedCheckbox(&w, press);
            if (!cb)
                continue;
            if (!selectAlone(op, 4, cb)) {
                cb->select = cb->select ? 0 : 1;
                drawCheckbox(cb);
            }
        } else if (hit & HIT_EDITFIELD) {
            EDITFIELD *f = findEditfield(&w, &p);
            if (f)
                trackEditfield(f);
        }
    }
    std::free(original_edit_field);
    original_edit_field = nullptr;
    TURN_WORLD_ON = world_was_on;
    CloseWindow(&w);

    switch (chosen_op) {
    case OP_ADD:
        Add_to_edges(side, n);
        break;
    case OP_INSERT:
        Insert_here(side, n);
        break;
    case OP_DELETE:
        Delete_here(side, n);
        break;
    case OP_CLIP:
        Clip_to_here(side);
        break;
    default:
        break;
    }
    return 0;
}
