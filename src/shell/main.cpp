// shell/main.cpp — the program's entry: the command-line letters, the directories,
// start-up, then one loop for ever: redraw when asked, take one command code from a
// key, a press or a menu, and run that command (shell/commands.h) to completion. The
// loop ends only in quit_pgm.
#include <csignal>
#include <cstdlib>

#include "core/chart_changes.h"
#include "core/input.h"
#include "core/messages.h"
#include "core/setup_pages.h"
#include "core/shared_state.h"
#include "features/chart/symbol_edit.h"
#include "features/display/grid_draw.h"
#include "features/files/file_commands.h"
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
#include "shell/commands.h"
#include "shell/install_places.h"
#include "shell/program_state.h"
#include "shell/startup.h"
#include "shell/state_dump.h"
#include "shell/undo_commands.h"

static void end_now()
{
    quit_pgm();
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
            View_grid(VIEWER_SIZE);
        undo_title_after(m);
        return 0;
    }
    if (GXFINDFILE(&pavlom_lib, menuarray[m].menu_file, &file_info, 0) != 0)
        return 0;
    return doMenu(m);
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
    reset_program_state();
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
        if (close_pending())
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
        undo_command_before(code);
        run_command(code);
        undo_command_after(code);
    }
}
