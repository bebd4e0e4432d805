// shell/main.cpp — the program's entry: the command-line letters, the directories,
// start-up, then one loop for ever: redraw when asked, take one command code from a
// key, a press or a menu, and run that command to completion. The loop ends only in
// quit_pgm.
#include <csignal>
#include <cstdlib>

#include "core/chart_changes.h"
#include "core/input.h"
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
#include "features/display/grid_draw.h"
#include "features/files/file_commands.h"
#include "features/files/restore_image.h"
#include "features/print/chart_print.h"
#include "features/sizing/rescale.h"
#include "features/sizing/size_menu.h"
#include "features/viewer/chart_viewer.h"
#include "gui/menubar.h"
#include "gui/scrollbar.h"
#include "gui/window.h"
#include "kit/backend.h"
#include "kit/gx_draw.h"
#include "kit/gx_library.h"
#include "kit/gx_mouse.h"
#include "shell/chart_command.h"
#include "shell/command_line.h"
#include "shell/config.h"
#include "shell/install_places.h"
#include "shell/startup.h"
#include "shell/state_dump.h"
#include "shell/undo_commands.h"

static void end_now()
{
    quit_pgm();
}

static struct {
    uint8_t close_pending = 0;  // the window was closed on a changed chart: ask once back here
} leaving = {};

// The window's close button: an unchanged chart ends at once; a changed one is asked
// about once the main loop has it again (the Esc the kit queues ends any dialog).
static int window_closed()
{
    if (!chart_changed)
        return 0;
    if (leaving.close_pending)
        return 2;
    leaving.close_pending = 1;
    return 1;
}

static void leave_if_allowed()
{
    leaving.close_pending = 0;
    if (may_leave())
        quit_pgm();
}

// Commands that need a chart refuse with message 4 while there is none.
static bool have_chart()
{
    if (NUM_OF_SYMBOLS != 0)
        return true;
    Error_message(MSG_NO_CHART, MSG_ORDINARY);
    return false;
}

// The middle of the cursor cell: square y spans from GRWORLDLOCALY(y + 1) down to
// GRWORLDLOCALY(y), so half a row up from the latter.
static int16_t cell_middle_y(int y)
{
    return int16_t(GRWORLDLOCALY(y) - (FONTDEEP + 2) / 2);
}

static void centre_view()
{
    world_ll_x = int16_t(-(((viewport_right - viewport_left) / 2) / 10));
    world_ur_x = int16_t(world_ll_x < 0 ? -world_ll_x : world_ll_x);
    world_ur_y = int16_t(((viewport_bottom - viewport_top) / 2) / (FONTDEEP + 2) - 1);
    world_ll_y = int16_t(1 - world_ur_y);
    REDRAW = 1;
}

// A press on one of the main window's scroll bars; moves the grid window by the change.
static void track_main_bar(POINT *point, uint16_t rt)
{
    GRSETVIEWPORT(0, 0, max_x_screen, max_y_screen);
    GRSETCLIPPING(0);
    GRSETWORLD(0);
    SCROLLBAR *sb = findScrollbar(&grid_window, point);
    const int old = sb ? sb->cur : 0;
    // a page is the window's height or width in squares
    if (rt & HIT_VSCROLL)
        scroll_amount = int16_t(std::abs(world_ll_y - world_ur_y));
    else
        scroll_amount = int16_t(std::abs(world_ur_x - world_ll_x));
    trackScrollbar(sb, rt);
    GRSETVIEWPORT(viewport_left, viewport_top, viewport_right, viewport_bottom);
    GRSETCLIPPING(1);
    GRSETWORLD(1);
    if (!sb)
        return;
    const int d = sb->cur - old;
    if (rt & HIT_VSCROLL) {
        // the bar counts picture rows downwards, the world counts upwards
        world_ll_y = int16_t(world_ll_y - d);
        world_ur_y = int16_t(world_ur_y - d);
    } else {
        world_ll_x = int16_t(world_ll_x + d);
        world_ur_x = int16_t(world_ur_x + d);
    }
    REDRAW = 1;
}

// The wheel scrolls the chart as the bars' arrows do: a row a notch, with Shift a column.
static void wheel_main_bars()
{
    int across = 0, down = 0;
    if (!kit_take_wheel(&across, &down))
        return;
    GRSETVIEWPORT(0, 0, max_x_screen, max_y_screen);
    GRSETCLIPPING(0);
    GRSETWORLD(0);
    const int old_v = up_and_down.cur, old_h = left_and_right.cur;
    stepScrollbar(&up_and_down, down);
    stepScrollbar(&left_and_right, across);
    GRSETVIEWPORT(viewport_left, viewport_top, viewport_right, viewport_bottom);
    GRSETCLIPPING(1);
    GRSETWORLD(1);
    const int dv = up_and_down.cur - old_v, dh = left_and_right.cur - old_h;
    if (dv == 0 && dh == 0)
        return;
    // the bar counts picture rows downwards, the world counts upwards
    world_ll_y = int16_t(world_ll_y - dv);
    world_ur_y = int16_t(world_ur_y - dv);
    world_ll_x = int16_t(world_ll_x + dh);
    world_ur_x = int16_t(world_ur_x + dh);
    REDRAW = 1;
}

// A press on the menu bar: the title under it opens its menu; the code chosen, or 0.
static int menu_bar_press(POINT *point)
{
    int m = -1;
    for (int i = 0; i < menuindex; ++i)
        if (PointInRect(point, &menuarray[i].frame))
            m = i;  // the last title that holds the point wins
    if (m < 0)
        return 0;
    if (m == menuindex - 1) {
        undo_title_before(m);
        Show_symbols(0);
        undo_title_after(m);
        return 0;
    }
    if (m == 4) {
        undo_title_before(m);
        current_height = Image_height;
        current_width = Image_width;
        if (Size_menu())
            View_grid(20);
        undo_title_after(m);
        return 0;
    }
    if (GXFINDFILE(&pavlom_lib, menuarray[m].menu_file, &file_info, 0) != 0)
        return 0;
    return doMenu(m);
}

static void jump_bar(SCROLLBAR *sb, int to, int16_t *a, int16_t *b, int sign)
{
    const int d = to - sb->cur;
    sb->cur = to;
    *a = int16_t(*a + sign * d);
    *b = int16_t(*b + sign * d);
    REDRAW = 1;
}

// After an undo or redo the chart is as saved only where the history says so.
static void history_moved()
{
    if (undo_at_saved())
        mark_chart_saved(nullptr);
    else
        mark_chart_changed();
}

static void run_command(int code)
{
    switch (code) {
    case 12:  // Ctrl-L: page left
        if (left_and_right.cur != left_and_right.min)
            fakeMouseDown = {int16_t(left_and_right.jump.left + 2),
                             int16_t(left_and_right.frame.top + 1)};
        break;
    case 13:
        Edit_symbols(13);
        break;
    case KEY_CTRL_Y:
        if (Redo() == 0)
            history_moved();
        break;
    case KEY_CTRL_Z:
        if (Undo() == 0)
            history_moved();
        break;
    case 18:  // Ctrl-R: page right
        if (left_and_right.cur != left_and_right.max)
            fakeMouseDown = {int16_t(left_and_right.jump.right - 2),
                             int16_t(left_and_right.frame.top + 1)};
        break;
    case 27:
    case 272:
        leave_if_allowed();
        break;
    case 'C':
    case 'c':
        centre_view();
        break;
    case 'D':
    case 'd':
    case 336:
        if (world_mouse_y > BOTTOM) {
            --world_mouse_y;
            mouse_pos.y = cell_middle_y(world_mouse_y);
            MoveMouse(&mouse_pos);
        }
        break;
    case 'E':
    case 'e':
    case 335:
        mouse_pos.x =
            int16_t(world_ur_x < RIGHT ? GRWORLDLOCALX(world_ur_x - 1) : GRWORLDLOCALX(RIGHT));
        MoveMouse(&mouse_pos);
        break;
    case 'H':
    case 'h':
    case 327:
        mouse_pos.x = int16_t(world_ll_x > LEFT ? GRWORLDLOCALX(world_ll_x) : GRWORLDLOCALX(LEFT));
        MoveMouse(&mouse_pos);
        break;
    case 'L':
    case 'l':
    case 331:
        if (world_mouse_x > LEFT) {
            --world_mouse_x;
            mouse_pos.x = int16_t(GRWORLDLOCALX(world_mouse_x) + 5);
            MoveMouse(&mouse_pos);
        }
        break;
    case 'R':
    case 'r':
    case 333:
        if (world_mouse_x < RIGHT) {
            ++world_mouse_x;
            mouse_pos.x = int16_t(GRWORLDLOCALX(world_mouse_x) + 5);
            MoveMouse(&mouse_pos);
        }
        break;
    case 'U':
    case 'u':
    case 328:
        if (world_mouse_y < TOP) {
            ++world_mouse_y;
            mouse_pos.y = cell_middle_y(world_mouse_y);
            MoveMouse(&mouse_pos);
        }
        break;
    case 273:  // Alt-W: print the whole chart
        if (have_chart()) {
            PRINT_TOP = TOP;
            PRINT_BOTTOM = BOTTOM;
            PRINT_LEFT = LEFT;
            PRINT_RIGHT = RIGHT;
            Print_it(200);
        }
        break;
    case 274:
        if (have_chart())
            View_grid(40);
        break;
    case 275:  // Alt-R: reload, silently nothing without a chart
        if (NUM_OF_SYMBOLS > 0 && may_leave()) {
            Restore_current_image();
            Set_up_pages(0);
            REDRAW = 1;
        }
        break;
    case 276:
        BLACK_AND_WHITE = BLACK_AND_WHITE ? 0 : 1;
        if (DOSYMBOLS)
            REDRAW = 1;
        break;
    case 279:
        Show_file_name(7, 1);
        break;
    case 281:
        Show_colors(1);
        break;
    case 286:
        if (have_chart())
            Show_file_name(4, 2);
        break;
    case 287:
        current_height = Image_height;
        current_width = Image_width;
        if (Scale_menu())
            View_grid(30);
        break;
    case 288:
        Show_file_name(5, 1);
        break;
    case 289:
        Configuration();
        break;
    case 290:
        Show_file_name(1, 1);
        break;
    case 292:
        Show_file_name(6, 1);
        break;
    case 300:
        if (have_chart())
            Show_file_name(3, 2);
        break;
    case 301:
        Show_file_name(2, 1);
        break;
    case 302:
        if (have_chart())
            View_grid(60);
        break;
    case 303:
        if (have_chart())
            View_grid(10);
        break;
    case 304:  // Alt-B: index 0 becomes a stitch with the apostrophe, or no stitch again
        BACKGROUND_STITCH = BACKGROUND_STITCH ? 0 : 1;
        symbol_table[0].symbol[0] = BACKGROUND_STITCH ? char(0x27) : char(0);
        if (DOSYMBOLS)
            REDRAW = 1;
        break;
    case 305:
        if (have_chart())
            Reduce_symbols();
        break;
    case 306:
        Mass_symbol_update();
        break;
    case 293:  // Alt-K: merge isolated stitches
        if (have_chart())
            Stray_stitches_dialog();
        break;
    case 329:  // PgUp
        if (up_and_down.cur != up_and_down.min)
            fakeMouseDown = {int16_t(up_and_down.frame.left + 1),
                             int16_t(up_and_down.jump.top + 1)};
        break;
    case 337:  // PgDn
        if (up_and_down.cur != up_and_down.max)
            fakeMouseDown = {int16_t(up_and_down.frame.left + 1),
                             int16_t(up_and_down.jump.bottom - 1)};
        break;
    case 339:
        Edit_symbols(339);
        break;
    case 373:  // Ctrl-End
        jump_bar(&left_and_right, left_and_right.max, &world_ll_x, &world_ur_x, 1);
        break;
    case 374:  // Ctrl-PgDn
        jump_bar(&up_and_down, up_and_down.max, &world_ll_y, &world_ur_y, -1);
        break;
    case 375:  // Ctrl-Home
        jump_bar(&left_and_right, left_and_right.min, &world_ll_x, &world_ur_x, 1);
        break;
    case 376:
        if (have_chart())
            View_symbols();
        break;
    case 377:
        Row_column_edit();
        break;
    case 378:
        Show_colors(0);
        break;
    case 381:
        Show_file_name(15, 1);
        break;
    case 382:
        Show_file_name(15, 2);
        break;
    case 383: {
        const int16_t r = Show_file_name(14, 1);
        if (r == 0)
            View_grid(50);
        else if (r > 0)
            Error_message(uint8_t(r), MSG_ORDINARY);  // e.g. a motif larger than the chart
        break;
    }
    case 388:  // Ctrl-PgUp
        jump_bar(&up_and_down, up_and_down.min, &world_ll_y, &world_ur_y, -1);
        break;
    default:
        break;
    }
}

int main(int argc, char **argv)
{
    if (is_chart_command(argc, argv))
        return chart_command(argc, argv);
    switch (command_line_action(argc, argv, stdout, stderr)) {
    case CMDLINE_DONE:
        return 0;
    case CMDLINE_BAD:
        return 2;
    default:
        break;
    }
    reset_shared_state();
    // A limit on the size of files is a write that fails (and a message), not the end.
    std::signal(SIGXFSZ, SIG_IGN);
    if (kit_start(argc, argv) != 0)
        return 0;
    // kit_start has taken the "--" options out (their slots are empty); the rest are letters
    kit_set_quit_hook(end_now);
    kit_set_close_hook(window_closed);
    set_leave_question(Ask_save_changes);
    kit_set_state_hook(dump_state);

    const uint8_t LEFTIE = read_command_letters(argc, argv);
    NUM_OF_SYMBOLS = 0;
    char exe[4096] = {};
    if (program_path(exe, int(sizeof exe)) != 0)
        exe[0] = 0;
    choose_directories(exe);

    initialize(LEFTIE);
    GRDISPLAYMOUSE(1);
    Set_up_pages(0);
    Draw_grid();
    world_mouse_x = world_mouse_y = 0;
    mouse_pos.x = int16_t(GRWORLDLOCALX(0) + 5);
    mouse_pos.y = cell_middle_y(0);
    MoveMouse(&mouse_pos);

    for (;;) {
        if (leaving.close_pending)
            leave_if_allowed();
        if (REDRAW)
            Draw_grid();
        int code = Get_input();
        wheel_main_bars();
        POINT point;
        if (MouseDown(&point)) {
            const uint16_t rt = whereMouse(&point, &grid_window);
            if (rt & (HIT_VSCROLL | HIT_HSCROLL)) {
                // a press on a bar never also acts as Enter
                track_main_bar(&point, rt);
                code = 0;
            } else if (rt & HIT_MENUBAR) {
                // a press on the bar is never a stitch in a cell above the view
                code = menu_bar_press(&point);
            }
        }
        if (code > 700)
            Help_stuff(code);
        undo_command_before(code);
        run_command(code);
        undo_command_after(code);
    }
}
