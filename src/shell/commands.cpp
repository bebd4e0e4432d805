// shell/commands.cpp — the main screen's command table and the doing of each action.
// Every code of the table is named; a letter command answers to either case and, where
// it moves the cursor, to its arrow or Home/End key too.
#include "shell/commands.h"

#include <cstddef>

#include "core/chart_changes.h"
#include "core/messages.h"
#include "core/setup_pages.h"
#include "core/shared_state.h"
#include "core/symbol_table.h"
#include "core/undo.h"
#include "features/chart/row_column_edit.h"
#include "features/chart/stray_stitches.h"
#include "features/chart/symbol_edit.h"
#include "features/chart/symbol_viewer.h"
#include "features/colour/colour_editor.h"
#include "features/colour/reduce.h"
#include "features/files/file_commands.h"
#include "features/files/file_types.h"
#include "features/files/restore_image.h"
#include "features/print/chart_print.h"
#include "features/sizing/rescale.h"
#include "features/viewer/chart_viewer.h"
#include "gui/window.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/keys.h"
#include "shell/config.h"

namespace {

// Gives a name to the needs_chart column, so that a guarded row can be told at a glance.
const bool CHART = true;  // the command refuses while there is no chart

// Each row holds the key code, the action, whether a chart is needed, and two values for the
// action: arg, and the way for DO_FILE. main_command takes the first row whose code matches, so a
// second row for the same key would never be reached. A row without CHART can still have a test of
// its own in run_command, as DO_RELOAD does.
const MAIN_COMMAND commands[] = {
    {KEY_CTRL_L, DO_PAGE_LEFT, false, 0, 0},
    {KEY_CTRL_R, DO_PAGE_RIGHT, false, 0, 0},
    {KEY_PGUP, DO_PAGE_UP, false, 0, 0},
    {KEY_PGDN, DO_PAGE_DOWN, false, 0, 0},
    {KEY_CTRL_HOME, DO_FIRST_COLUMN, false, 0, 0},
    {KEY_CTRL_END, DO_LAST_COLUMN, false, 0, 0},
    {KEY_CTRL_PGUP, DO_FIRST_ROW, false, 0, 0},
    {KEY_CTRL_PGDN, DO_LAST_ROW, false, 0, 0},
    {'C', DO_CENTRE, false, 0, 0},
    {'c', DO_CENTRE, false, 0, 0},
    {'U', DO_CURSOR_UP, false, 0, 0},
    {'u', DO_CURSOR_UP, false, 0, 0},
    {KEY_UP, DO_CURSOR_UP, false, 0, 0},
    {'D', DO_CURSOR_DOWN, false, 0, 0},
    {'d', DO_CURSOR_DOWN, false, 0, 0},
    {KEY_DOWN, DO_CURSOR_DOWN, false, 0, 0},
    {'L', DO_CURSOR_LEFT, false, 0, 0},
    {'l', DO_CURSOR_LEFT, false, 0, 0},
    {KEY_LEFT, DO_CURSOR_LEFT, false, 0, 0},
    {'R', DO_CURSOR_RIGHT, false, 0, 0},
    {'r', DO_CURSOR_RIGHT, false, 0, 0},
    {KEY_RIGHT, DO_CURSOR_RIGHT, false, 0, 0},
    {'H', DO_CURSOR_HOME, false, 0, 0},
    {'h', DO_CURSOR_HOME, false, 0, 0},
    {KEY_HOME, DO_CURSOR_HOME, false, 0, 0},
    {'E', DO_CURSOR_END, false, 0, 0},
    {'e', DO_CURSOR_END, false, 0, 0},
    {KEY_END, DO_CURSOR_END, false, 0, 0},
    {KEY_ENTER, DO_EDIT_STITCH, false, KEY_ENTER, 0},
    {KEY_DEL, DO_EDIT_STITCH, false, KEY_DEL, 0},
    {KEY_CTRL_Z, DO_UNDO, false, 0, 0},
    {KEY_CTRL_Y, DO_REDO, false, 0, 0},
    {KEY_ESC, DO_QUIT, false, 0, 0},
    {KEY_ALT_Q, DO_QUIT, false, 0, 0},
    {KEY_ALT_W, DO_PRINT_CHART, CHART, 0, 0},
    {KEY_ALT_E, DO_VIEWER, CHART, VIEWER_EDIT, 0},
    {KEY_ALT_C, DO_VIEWER, CHART, VIEWER_PRINT, 0},
    {KEY_ALT_V, DO_VIEWER, CHART, VIEWER_VIEW, 0},
    {KEY_ALT_S, DO_SCALE_MENU, false, 0, 0},
    {KEY_ALT_R, DO_RELOAD, false, 0, 0},
    {KEY_ALT_T, DO_BLACK_AND_WHITE, false, 0, 0},
    {KEY_ALT_B, DO_BACKGROUND_STITCH, false, 0, 0},
    {KEY_ALT_G, DO_FILE, false, TYPE_GIF, WAY_OPEN},
    {KEY_ALT_I, DO_FILE, false, TYPE_GIF_INFO, WAY_OPEN},
    {KEY_ALT_X, DO_FILE, false, TYPE_CHART, WAY_OPEN},
    {KEY_ALT_J, DO_FILE, false, TYPE_CHART_INFO, WAY_OPEN},
    {KEY_ALT_D, DO_FILE, false, TYPE_FLOSS_TABLE, WAY_OPEN},
    {KEY_ALT_A, DO_FILE, CHART, TYPE_SAVE_GIF, WAY_SAVE},
    {KEY_ALT_Z, DO_FILE, CHART, TYPE_SAVE_CHART, WAY_SAVE},
    {KEY_ALT_6, DO_FILE, false, TYPE_MOTIF, WAY_OPEN},
    {KEY_ALT_7, DO_FILE, false, TYPE_MOTIF, WAY_SAVE},
    {KEY_ALT_8, DO_PLACE_MOTIF, false, 0, 0},
    {KEY_ALT_P, DO_COLOURS, false, 1, 0},
    {KEY_ALT_3, DO_COLOURS, false, 0, 0},
    {KEY_ALT_F, DO_CONFIGURATION, false, 0, 0},
    {KEY_ALT_N, DO_REDUCE, CHART, 0, 0},
    {KEY_ALT_M, DO_MASS_UPDATE, false, 0, 0},
    {KEY_ALT_K, DO_STRAY_STITCHES, CHART, 0, 0},
    {KEY_ALT_1, DO_VIEW_SYMBOLS, CHART, 0, 0},
    {KEY_ALT_2, DO_ROW_COLUMN_EDIT, false, 0, 0},
};

// Stands for a whole range of codes, so its own code is just a filler; run_command hands the real
// code to Help_stuff.
const MAIN_COMMAND help_command = {0, DO_HELP, false, 0, 0};

// Outlives a single call: window_closed sets the flag, and leave_if_allowed or commands_reset
// clears it.
struct LEAVING {
    uint8_t close_pending = 0;  // the window was closed on a changed chart: ask once back here
};
LEAVING leaving;

// Commands that need a chart refuse with message 4 while there is none.
bool have_chart()
{
    if (NUM_OF_SYMBOLS != 0)
        return true;
    Error_message(MSG_NO_CHART, MSG_ORDINARY);
    return false;
}

// Puts the world's origin in the middle of the viewport, counting 10 pixels a column and FONTDEEP
// + 2 a row. A viewport 400 pixels wide gives columns -20 to 20. With rows of 16 pixels and a
// height of 320, world_ur_y is 160 / 16 - 1 = 9 and world_ll_y is -8.
void centre_view()
{
    world_ll_x = int16_t(-(((viewport_right - viewport_left) / 2) / 10));
    world_ur_x = int16_t(world_ll_x < 0 ? -world_ll_x : world_ll_x);
    world_ur_y = int16_t(((viewport_bottom - viewport_top) / 2) / (FONTDEEP + 2) - 1);
    world_ll_y = int16_t(1 - world_ur_y);
    REDRAW = 1;
}

// Moves both ends of the visible range by the distance the bar travels, so the view keeps its
// size. The vertical bar counts downwards while world y grows upwards, hence its sign of -1: going
// from 30 to 0 gives d = -30 and raises both y values by 30.
void jump_bar(SCROLLBAR *sb, int to, int16_t *a, int16_t *b, int sign)
{
    const int d = to - sb->cur;
    // Has to come after d is computed, which needs the old position.
    sb->cur = to;
    *a = int16_t(*a + sign * d);
    *b = int16_t(*b + sign * d);
    REDRAW = 1;
}

// Changes the world row and the pointer together, because the next cursor key counts on from
// world_mouse_y. There is no range test here; the callers keep y between BOTTOM and TOP.
void cursor_to_row(int y)
{
    world_mouse_y = int16_t(y);
    mouse_pos.y = cell_middle_y(world_mouse_y);
    MoveMouse(&mouse_pos);
}

// The counterpart for columns. The 5 is half of a column's 10 pixels, so the pointer lands in the
// middle of the square.
void cursor_to_column(int x)
{
    world_mouse_x = int16_t(x);
    mouse_pos.x = int16_t(GRWORLDLOCALX(world_mouse_x) + 5);
    MoveMouse(&mouse_pos);
}

// Scrolls nothing itself: it stores a press at that point in fakeMouseDown, so a page key is
// passed on as a click on the scroll bar.
void press_at(int x, int y)
{
    fakeMouseDown = {int16_t(x), int16_t(y)};
}

// After an undo or redo the chart is as saved only where the history says so.
void history_moved()
{
    if (undo_at_saved())
        mark_chart_saved(nullptr);
    else
        mark_chart_changed();
}

void place_motif()
{
    // 0 opens the viewer to place the motif, a positive result is a message number, and a negative
    // one ends the command without a message.
    const int16_t r = Show_file_name(TYPE_MOTIF_SIZE, WAY_OPEN);
    if (r == 0)
        View_grid(VIEWER_MOTIF);
    else if (r > 0)
        Error_message(uint8_t(r), MSG_ORDINARY);  // e.g. a motif larger than the chart
}

}  // namespace

void commands_reset()
{
    leaving = LEAVING{};
}

// 0 when the chart has no unsaved changes, 1 for the first close on a changed chart, and 2 for
// further closes while that one is still waiting. The change is tested first, so a chart saved in
// the meantime gives 0 even with a close pending.
int window_closed()
{
    if (!chart_changed)
        return 0;
    if (leaving.close_pending)
        return 2;
    leaving.close_pending = 1;
    return 1;
}

// Reading the flag does not clear it.
int close_pending()
{
    return leaving.close_pending;
}

void leave_if_allowed()
{
    // Cleared before the question, so that after a refusal the next close counts as a first one
    // again instead of getting 2.
    leaving.close_pending = 0;
    if (may_leave())
        quit_pgm();
}

int16_t cell_middle_y(int y)
{
    // Square y spans from GRWORLDLOCALY(y + 1) down to GRWORLDLOCALY(y), so half a row up
    // from the latter.
    return int16_t(GRWORLDLOCALY(y) - (FONTDEEP + 2) / 2);
}

const MAIN_COMMAND *main_command(int code)
{
    // Tested ahead of the table, so a key added there needs a code of 700 or less to be found.
    if (code > 700)
        return &help_command;
    for (const MAIN_COMMAND &c : commands)
        if (c.code == code)
            return &c;
    return nullptr;
}

// Looks the code up and carries out its action. An unknown code is ignored, and a command that
// needs a chart shows its message and changes nothing while there is none.
void run_command(int code)
{
    const MAIN_COMMAND *c = main_command(code);
    if (!c || (c->needs_chart && !have_chart()))
        return;
    switch (c->action) {
    case DO_NOTHING:
        break;
    case DO_HELP:
        // Passes the code itself, since all help codes share one table entry.
        Help_stuff(code);
        break;
    case DO_QUIT:
        leave_if_allowed();
        break;
    case DO_CENTRE:
        centre_view();
        break;
    case DO_CURSOR_UP:
        // World y grows upwards, so up adds 1 and TOP is the largest row. At the edge the key does
        // nothing.
        if (world_mouse_y < TOP)
            cursor_to_row(world_mouse_y + 1);
        break;
    case DO_CURSOR_DOWN:
        if (world_mouse_y > BOTTOM)
            cursor_to_row(world_mouse_y - 1);
        break;
    case DO_CURSOR_LEFT:
        if (world_mouse_x > LEFT)
            cursor_to_column(world_mouse_x - 1);
        break;
    case DO_CURSOR_RIGHT:
        if (world_mouse_x < RIGHT)
            cursor_to_column(world_mouse_x + 1);
        break;
    case DO_CURSOR_HOME:
        // The left edge of the view, or the chart's first column when that lies further right:
        // with world_ll_x at -20 and LEFT at -12 it is -12. Just the pointer is moved here;
        // world_mouse_x is not set.
        mouse_pos.x = int16_t(world_ll_x > LEFT ? GRWORLDLOCALX(world_ll_x) : GRWORLDLOCALX(LEFT));
        MoveMouse(&mouse_pos);
        break;
    case DO_CURSOR_END:
        // The mirror case: the column before the view's right edge, or RIGHT when the chart ends
        // sooner. With world_ur_x at 20, a RIGHT of 35 gives 19 and a RIGHT of 12 gives 12.
        mouse_pos.x =
            int16_t(world_ur_x < RIGHT ? GRWORLDLOCALX(world_ur_x - 1) : GRWORLDLOCALX(RIGHT));
        MoveMouse(&mouse_pos);
        break;
    case DO_PAGE_UP:
        // With the bar already at its end no press is made. Otherwise the point lies just inside
        // the top of the jump area, and for page down just inside its bottom.
        if (up_and_down.cur != up_and_down.min)
            press_at(up_and_down.frame.left + 1, up_and_down.jump.top + 1);
        break;
    case DO_PAGE_DOWN:
        if (up_and_down.cur != up_and_down.max)
            press_at(up_and_down.frame.left + 1, up_and_down.jump.bottom - 1);
        break;
    case DO_PAGE_LEFT:
        if (left_and_right.cur != left_and_right.min)
            press_at(left_and_right.jump.left + 2, left_and_right.frame.top + 1);
        break;
    case DO_PAGE_RIGHT:
        if (left_and_right.cur != left_and_right.max)
            press_at(left_and_right.jump.right - 2, left_and_right.frame.top + 1);
        break;
    case DO_FIRST_ROW:
        // The bar's minimum is the first row, which has the highest world y.
        jump_bar(&up_and_down, up_and_down.min, &world_ll_y, &world_ur_y, -1);
        break;
    case DO_LAST_ROW:
        jump_bar(&up_and_down, up_and_down.max, &world_ll_y, &world_ur_y, -1);
        break;
    case DO_FIRST_COLUMN:
        jump_bar(&left_and_right, left_and_right.min, &world_ll_x, &world_ur_x, 1);
        break;
    case DO_LAST_COLUMN:
        jump_bar(&left_and_right, left_and_right.max, &world_ll_x, &world_ur_x, 1);
        break;
    case DO_EDIT_STITCH:
        Edit_symbols(c->arg);
        break;
    case DO_UNDO:
        // Any result but 0 leaves the chart's saved or changed mark as it was.
        if (Undo() == 0)
            history_moved();
        break;
    case DO_REDO:
        if (Redo() == 0)
            history_moved();
        break;
    case DO_PRINT_CHART:
        // Copies the chart's limits into the print limits before Print_it runs, so that nothing
        // from an earlier selection remains.
        PRINT_TOP = TOP;
        PRINT_BOTTOM = BOTTOM;
        PRINT_LEFT = LEFT;
        PRINT_RIGHT = RIGHT;
        Print_it(PRINT_WHOLE);
        break;
    case DO_VIEWER:
        View_grid(c->arg);
        break;
    case DO_RELOAD:
        // The symbol count is tested first, so that no question comes up when there is nothing to
        // reload. may_leave guards the edits that a reload would discard.
        if (NUM_OF_SYMBOLS > 0 && may_leave()) {
            Restore_current_image();
            Set_up_pages(0);
            REDRAW = 1;
        }
        break;
    case DO_BLACK_AND_WHITE:
        BLACK_AND_WHITE = BLACK_AND_WHITE ? 0 : 1;
        // The switch is kept either way, but a redraw is asked for just while symbols are shown.
        if (DOSYMBOLS)
            REDRAW = 1;
        break;
    case DO_BACKGROUND_STITCH:
        // index 0 becomes a stitch with the apostrophe (over the underscore that tells it
        // from 7's), or no stitch again
        BACKGROUND_STITCH = BACKGROUND_STITCH ? 0 : 1;
        symbol_table[0].symbol[0] = BACKGROUND_STITCH ? BACKGROUND_SYMBOL : char(0);
        symbol_table[0].symbol[1] = BACKGROUND_STITCH ? BACKGROUND_MARK : char(0);
        if (DOSYMBOLS)
            REDRAW = 1;
        break;
    case DO_FILE:
        Show_file_name(uint8_t(c->arg), c->way);
        break;
    case DO_PLACE_MOTIF:
        place_motif();
        break;
    case DO_COLOURS:
        Show_colors(uint8_t(c->arg));
        break;
    case DO_SCALE_MENU:
        // Scale_menu takes no arguments, so the present size is put into the shared variables
        // before it opens. A nonzero answer goes on to the viewer.
        current_height = Image_height;
        current_width = Image_width;
        if (Scale_menu())
            View_grid(VIEWER_SCALE);
        break;
    case DO_CONFIGURATION:
        Configuration();
        break;
    case DO_REDUCE:
        Reduce_symbols();
        break;
    case DO_MASS_UPDATE:
        Mass_symbol_update();
        break;
    case DO_STRAY_STITCHES:
        Stray_stitches_dialog();
        break;
    case DO_VIEW_SYMBOLS:
        View_symbols();
        break;
    case DO_ROW_COLUMN_EDIT:
        Row_column_edit();
        break;
    }
}
