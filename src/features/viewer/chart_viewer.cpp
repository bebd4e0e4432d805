// features/viewer/chart_viewer.cpp — the chart viewer. The full-size view fills the screen;
// in most modes an exclusive-or box marks a part of the chart. Enter opens the mode's
// menu (its record in views.hdr replaces the first menu title); each command runs to
// completion and either keeps the viewer or ends it. Group 1 of corners equals group 0
// after every command; the world box stays within its limits (group 3) except where a
// command says otherwise.
#include "features/viewer/chart_viewer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/input.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/setup_pages.h"
#include "core/shared_state.h"
#include "core/symbol_table.h"
#include "features/display/full_size_view.h"
#include "features/files/file_commands.h"
#include "features/files/file_types.h"
#include "features/files/gif_reader.h"
#include "features/files/restore_image.h"
#include "features/print/chart_print.h"
#include "features/sizing/rescale.h"
#include "features/sizing/size_menu.h"
#include "features/viewer/viewer_box.h"
#include "features/viewer/viewer_commands.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/window.h"
#include "kit/backend.h"
#include "kit/dos_files.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_library.h"
#include "kit/gx_mouse.h"
#include "kit/keys.h"

// Runs the full-size view as a loop: View_grid loads the prompts, saves the grid window in corner
// group 4, sets up the mode through Do_headers_titles, then waits for Enter and hands the chosen
// menu code to run_command until a non-zero result, Esc or Del ends it. Box positions live in the
// shared corners array, worked out in world units in group 2 and mapped to the screen in group 0.
// The box is drawn by exclusive-or, so code that moves it or changes the picture beneath draws it
// once to erase and once to show. A rescale stays pending in the shared factors until it is saved
// or dropped.
enum { VIEW_PROMPTS = 6, VIEW_PROMPT_CHARS = 40 };
// Indexes into viewer.prompts, which View_grid fills from view.pmt. The PR_SCRATCH slot is
// overwritten with the box size text, so nothing lasting can be kept there.
enum { PR_SAVE_FILE = 0, PR_SAVE_TABLE = 1, PR_SCRATCH = 2, PR_HINT = 3, PR_WIDE = 4, PR_HIGH = 5 };

// While the viewer runs, start_loading_grid_col and start_loading_grid_row point at the two
// placing fields, so this object must stay at a fixed address.
static struct {
    char prompts[VIEW_PROMPTS][VIEW_PROMPT_CHARS] = {};
    int16_t place_col = 0;  // picture column and row where a motif is placed
    int16_t place_row = 0;
} viewer = {};

void chart_viewer_reset()
{
    // Assigning in place clears the fields without moving them, so pointers into the object stay
    // valid.
    viewer = {};
}

int16_t *corner_group(int g)
{
    // The array is treated as one flat run of values, four to a group: group 2 starts at value 8.
    return &reinterpret_cast<int16_t *>(corners)[4 * g];
}

int view_screen_x(int x)
{
    // World column 0 lies at picture column max_width / 2. With max_width 400, x -10 and the view
    // starting at 150, the result is 200 - 10 - 150 = 40.
    return max_width / 2 + x - start_drawing_col;
}

int view_screen_y(int y)
{
    // World y grows upwards and screen rows grow downwards, hence the minus. With max_height 400,
    // y 30 and the view starting at row 100, the result is 200 - 30 - 100 = 70.
    return max_height / 2 - y - start_drawing_row;
}

void box_to_screen()
{
    int16_t *screen = corner_group(0);
    const int16_t *world = corner_group(2);
    screen[BOX_TOP] = int16_t(view_screen_y(world[BOX_TOP]));
    screen[BOX_LEFT] = int16_t(view_screen_x(world[BOX_LEFT]));
    // The far sides come from the box size and not from the world box, so box_width and box_height
    // must be current before the call.
    screen[BOX_BOTTOM] = int16_t(screen[BOX_TOP] + box_height);
    screen[BOX_RIGHT] = int16_t(screen[BOX_LEFT] + box_width);
    std::memcpy(corner_group(1), screen, 4 * sizeof(int16_t));
}

// All four sides of the world box mapped to the screen (the box as the grid window).
static void box_sides_to_screen()
{
    // Unlike box_to_screen this leaves group 1 alone; Do_headers_titles copies group 0 over it
    // afterwards.
    int16_t *screen = corner_group(0);
    const int16_t *world = corner_group(2);
    screen[BOX_BOTTOM] = int16_t(view_screen_y(world[BOX_BOTTOM]));
    screen[BOX_TOP] = int16_t(view_screen_y(world[BOX_TOP]));
    screen[BOX_LEFT] = int16_t(view_screen_x(world[BOX_LEFT]));
    screen[BOX_RIGHT] = int16_t(view_screen_x(world[BOX_RIGHT]));
}

// The arguments follow the storage order bottom, top, left, right.
static void set_group(int g, int bottom, int top, int left, int right)
{
    int16_t *v = corner_group(g);
    v[BOX_BOTTOM] = int16_t(bottom);
    v[BOX_TOP] = int16_t(top);
    v[BOX_LEFT] = int16_t(left);
    v[BOX_RIGHT] = int16_t(right);
}

static void whole_screen()
{
    GRSETVIEWPORT(0, 0, max_x_screen, max_y_screen);
}

// Drops the whole factors and the fine periods, but not current_height and current_width; callers
// put those back to the image's size themselves.
static void clear_scale_state()
{
    scu = scd = sru = srd = 0;
    change_size = 0;
    change_cols = change_cols_2 = change_rows = change_rows_2 = 0;
}

// A factor of 1 both up and down means the motif is placed at its own size.
static void reset_factors()
{
    library_box_width_up = library_box_width_down = 1;
    library_box_height_up = library_box_height_down = 1;
}

// Drawing the same rectangles a second time restores the screen, so calls must come in pairs with
// unchanged corners between them. With two boxes, group 0 is erased and group 1 appears, provided
// that only group 0 was showing.
void Draw_box(uint8_t how_many_boxes)
{
    whole_screen();
    if (NO_BOX)
        return;
    GRSETOP(gxXOR);
    // exclusive-or with slot 0 would leave the screen as it is
    GRSETCOLOR(darkest_color == 0 ? lightest_color : darkest_color);
    GRSETLINESTYLE(0xFFFF, 1);
    for (int j = 0; j < how_many_boxes && j < 5; ++j) {
        const int16_t *b = corner_group(j);
        // The outline lies one pixel outside the box so that it doesn't cover the box's own edge
        // cells; the limits below keep it on the screen.
        int left = b[BOX_LEFT] - 1, top = b[BOX_TOP] - 1;
        int right = b[BOX_RIGHT] + 1, bottom = b[BOX_BOTTOM] + 1;
        if (left < 0)
            left = 0;
        if (top < 0)
            top = 0;
        if (right > max_x_screen)
            right = max_x_screen;
        if (bottom > max_y_screen)
            bottom = max_y_screen;
        GRDRAWRECT(left, top, right, bottom, gxOUTLINE);
    }
    // Later drawing expects plain setting of pixels, so the exclusive-or mode must not outlast
    // this function.
    GRSETOP(gxSET);
}

// The record of views.hdr for mode into the first menu title: "mode title file count".
static void load_mode_record(int mode)
{
    LIBRARY_TEXT text;
    // Only a lack of memory is fatal here. If no record matches the mode, the first menu title
    // keeps its former contents.
    if (read_library_text("views.hdr", &text) == MSG_NO_MEMORY)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    const std::string_view bytes = text.view();
    size_t pos = 0;
    std::string_view number, title, file, count;
    // Words are taken four at a time, so a record with a missing word would shift all those after
    // it; an incomplete last record ends the loop.
    while (next_word(bytes, &pos, &number) && next_word(bytes, &pos, &title) &&
           next_word(bytes, &pos, &file) && next_word(bytes, &pos, &count)) {
        if (word_value(number) != mode)
            continue;
        MENU &m = menuarray[0];
        copy_cut(m.title, int(sizeof m.title), title);
        copy_cut(m.menu_file, int(sizeof m.menu_file), file);
        m.count = word_value(count);
        return;
    }
}

// The motif box (box_width x box_height from its top-left corner) kept inside the chart.
static void fit_motif_box()
{
    int16_t *w = corner_group(2);
    if (w[BOX_TOP] > TOP)
        w[BOX_TOP] = TOP;
    if (w[BOX_LEFT] < LEFT)
        w[BOX_LEFT] = LEFT;
    // World y grows upwards, so the bottom is the top less the height.
    w[BOX_BOTTOM] = int16_t(w[BOX_TOP] - box_height);
    w[BOX_RIGHT] = int16_t(w[BOX_LEFT] + box_width);
    // Slides the box back without changing its size. With RIGHT 50, width 30 and left 35, the
    // right side is 65, the excess 15, and the box ends up from 20 to 50.
    if (w[BOX_RIGHT] > RIGHT) {
        const int excess = w[BOX_RIGHT] - RIGHT;
        w[BOX_RIGHT] = int16_t(w[BOX_RIGHT] - excess);
        w[BOX_LEFT] = int16_t(w[BOX_LEFT] - excess);
    }
    if (w[BOX_BOTTOM] < BOTTOM) {
        const int shortfall = BOTTOM - w[BOX_BOTTOM];
        w[BOX_BOTTOM] = int16_t(w[BOX_BOTTOM] + shortfall);
        w[BOX_TOP] = int16_t(w[BOX_TOP] + shortfall);
    }
    // A motif as wide (high) as the chart still starts on the chart's first column (row).
    if (w[BOX_LEFT] < LEFT) {
        // With LEFT -50, RIGHT 50 and width 120, the slide above gave left -70. The box goes back
        // to -50 and its right side to 70, beyond the chart; place_motif makes its own check
        // before anything is written.
        w[BOX_LEFT] = LEFT;
        w[BOX_RIGHT] = int16_t(LEFT + box_width);
    }
    if (w[BOX_TOP] > TOP) {
        w[BOX_TOP] = TOP;
        w[BOX_BOTTOM] = int16_t(TOP - box_height);
    }
}

// Called with initialize 1 on entry and 0 on a change of mode. On success groups 0 and 1 are
// equal; the box is drawn here only for a change of mode, since View_grid draws the first one
// itself.
int8_t Do_headers_titles(int mode, uint8_t initialize)
{
    menuindex = 0;
    load_mode_record(mode);
    view_mouse_moved_x = view_mouse_moved_y = 0;
    if (initialize == 2)
        return 0;

    reset_factors();
    // Bits of which under 0x11 stand for columns (0x10 right, 0x01 left), those under 0x1100 for
    // rows.
    int which = 0, col_start = 0, row_start = 0;
    bool reset = false;
    int16_t *world = corner_group(2);
    const int16_t *saved = corner_group(4);
    if (initialize)
        std::memcpy(world, saved, 4 * sizeof(int16_t));

    switch (mode) {
    case VIEWER_SIZE:
    case VIEWER_SCALE:
        NO_BOX = 1;
        break;
    case VIEWER_VIEW:
        NO_BOX = 0;
        // Viewing lets the box go 10 units beyond the chart on each side; editing, printing and
        // motifs hold it to the chart itself.
        set_group(3, BOTTOM - 10, TOP + 10, LEFT - 10, RIGHT + 10);
        reset = true;
        break;
    case VIEWER_EDIT:
    case VIEWER_PRINT:
        NO_BOX = 0;
        set_group(3, BOTTOM, TOP, LEFT, RIGHT);
        reset = true;
        break;
    case VIEWER_MOTIF: {
        NO_BOX = 0;
        set_group(3, BOTTOM, TOP, LEFT, RIGHT);
        if (initialize) {
            world[BOX_TOP] = saved[BOX_TOP];
            world[BOX_LEFT] = saved[BOX_LEFT];
        } else {
            GRDISPLAYMOUSE(1);
            // Cleared first so that a chooser that sets no size leaves the box size as it was,
            // through the tests for more than 0 below.
            Lib_width = Lib_height = 0;
            const int16_t rc = Show_file_name(TYPE_MOTIF_SIZE, WAY_OPEN);
            GRDISPLAYMOUSE(0);
            // The box has not been drawn yet, and run_command passes this value on, so a chooser
            // that ends without a motif also ends the viewer.
            if (rc != 0)
                return int8_t(rc);
        }
        if (Lib_height > 0)
            box_height = Lib_height;
        if (Lib_width > 0)
            box_width = Lib_width;
        fit_motif_box();
        box_to_screen();
        break;
    }
    default:
        break;
    }

    if (reset) {
        // A change of mode thus puts the box back on the grid window saved at entry, wherever it
        // had been moved. The box size is then taken from the mapped sides: top 20 and bottom -30
        // give a height of 50.
        std::memcpy(world, saved, 4 * sizeof(int16_t));
        box_sides_to_screen();
        const int16_t *screen = corner_group(0);
        box_height = int16_t(screen[BOX_BOTTOM] - screen[BOX_TOP]);
        box_width = int16_t(screen[BOX_RIGHT] - screen[BOX_LEFT]);
    }

    // A box beyond an edge of the screen brings the view to it (or, once the viewer
    // runs, comes back onto the screen).
    const int16_t *screen = corner_group(0);
    // A positive down lowers world y and a positive right raises world x. With the screen's last
    // column at 639 and the box's right side at 650, the shift is -11, to the left.
    const auto shift_world = [world](int down, int right) {
        world[BOX_BOTTOM] = int16_t(world[BOX_BOTTOM] - down);
        world[BOX_TOP] = int16_t(world[BOX_TOP] - down);
        world[BOX_LEFT] = int16_t(world[BOX_LEFT] + right);
        world[BOX_RIGHT] = int16_t(world[BOX_RIGHT] + right);
    };
    if (screen[BOX_RIGHT] > max_x_screen) {
        which |= 0x10;
        if (initialize)
            col_start = max_width / 2 + world[BOX_LEFT] - 10;
        else
            shift_world(0, -(screen[BOX_RIGHT] - max_x_screen));
    }
    if (screen[BOX_BOTTOM] > max_y_screen) {
        which |= 0x1100;
        if (initialize)
            row_start = max_height / 2 - world[BOX_TOP] - 10;
        else
            shift_world(-(screen[BOX_BOTTOM] - max_y_screen), 0);
    }
    // A negative side counts only while the view can still move that way; at the chart's first
    // column there is nothing further to show.
    if (screen[BOX_LEFT] < 0 && start_drawing_col > start_col) {
        which |= 0x01;
        if (initialize)
            col_start = max_width / 2 + world[BOX_RIGHT] + 10;
        else
            shift_world(0, -screen[BOX_LEFT]);
    }
    if (screen[BOX_TOP] < 0 && start_drawing_row > start_row) {
        which |= 0x1000;
        if (initialize)
            row_start = max_height / 2 - world[BOX_TOP] + 10;
        else
            shift_world(-screen[BOX_TOP], 0);
    }

    if (which != 0) {
        if (initialize) {
            if ((which & 0x11) && Calculate_new_drawing(which & 0x11, col_start) == -1)
                return -1;
            if ((which & 0x1100) && Calculate_new_drawing(which & 0x1100, row_start) == -1)
                return -1;
        }
        // The earlier mapping is out of date once the world box or the view has moved, so all
        // sides are mapped again.
        box_sides_to_screen();
    } else if (initialize) {
        const int8_t rc = Show_new_size();
        box_to_screen();
        if (rc == -1)
            return -1;
    }
    // Commands that move or resize the box start from two equal groups.
    std::memcpy(corner_group(1), corner_group(0), 4 * sizeof(int16_t));
    if (!initialize)
        Draw_box(1);
    return 0;
}

// A pending rescale is committed when the user says yes; a failed commit reloads the
// picture from its file.
static void commit_rescale()
{
    if (Save_new_size(current_height, current_width) == -1) {
        Error_message(MSG_RESCALE_FAILED, MSG_ORDINARY);
        Restore_current_image();
    }
}

// The mouse pointer stays hidden while the viewer draws and is shown only around a dialog; the
// viewport is then set to the whole screen again.
static void show_hint()
{
    GRDISPLAYMOUSE(1);
    message(viewer.prompts[PR_HINT]);
    GRDISPLAYMOUSE(0);
    whole_screen();
}

// The save dialog: the chart to a file, the new size kept, or both. 0, or 1 when its
// window cannot be opened (the viewer then ends).
static int save_dialog()
{
    GRDISPLAYMOUSE(1);
    RECT r;
    SetRect(&r, left_window_corner, top_window_corner, left_window_corner + 320,
            top_window_corner + 10 * FONTDEEP, lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        whole_screen();
        GRDISPLAYMOUSE(0);
        return 1;
    }
    const int button_top = r.bottom - (2 * FONTDEEP + 5);
    BUTTON ok, cancel;
    addOkCancel(&w, &ok, &cancel, r.left + 40, button_top, 40);
    CHECKBOX to_file, to_table;
    addCheckbox(&w, &to_file, r.left + 5, r.top + 5, viewer.prompts[PR_SAVE_FILE], 0, 1, 'F',
                darkest_color);
    addCheckbox(&w, &to_table, r.left + 5, to_file.frame.bottom + 8, viewer.prompts[PR_SAVE_TABLE],
                0, 1, 'T', darkest_color);
    for (;;) {
        const DIALOG_PRESS press = dialogPass(&w, STD_Keyboard);
        if (press.hit & HIT_BUTTON) {
            const DIALOG_END end = dialogEnd(press, &ok, &cancel);
            // Cancel clears both ticks, so the code after the loop needs no separate case for it.
            if (end == END_CANCEL)
                to_file.select = to_table.select = 0;
            if (end != END_NONE)
                break;
        } else if (press.hit & HIT_CHECKBOX) {
            CHECKBOX *cb = pressedCheckbox(&w, press);
            if (!cb)
                continue;
            cb->select = cb->select ? 0 : 1;
            drawCheckbox(cb);
        }
    }
    CloseWindow(&w);
    // Both ticks are handled in turn, the file first. The rescale is attempted only if its box is
    // ticked.
    if (to_file.select)
        Show_file_name(TYPE_SAVE_CHART, WAY_SAVE);
    if (to_table.select && Save_new_size(current_height, current_width) == -1) {
        Error_message(MSG_RESCALE_FAILED, MSG_ORDINARY);
        Restore_current_image();
        // After the picture has been reloaded, the pending factors and target size no longer
        // apply, so they are cleared before the view is drawn again.
        clear_scale_state();
        current_height = Image_height;
        current_width = Image_width;
        Show_new_size();
    }
    whole_screen();
    GRDISPLAYMOUSE(0);
    return 0;
}

// The size dialog's new target (stitch_dimensions) as the pending rescale: the whole
// factors from the chart's own size to the target, the fine periods for the rest.
static void change_pending_size()
{
    clear_scale_state();
    current_height = Image_height;
    current_width = Image_width;
    // The height comes first in stitch_dimensions, then the width.
    const int target_h = stitch_dimensions[0], target_w = stitch_dimensions[1];
    // Widths of 0 are skipped, which also avoids dividing by zero. From 100, a target of 250 gives
    // scu 2 and a target of 30 gives scd 3; a target of 150 sets neither, leaving the whole change
    // to the fine periods.
    if (Image_width > 0 && target_w > 0) {
        if (2 * Image_width <= target_w)
            scu = uint8_t(target_w / Image_width);
        else if (Image_width / 2 >= target_w)
            scd = uint8_t(Image_width / target_w);
    }
    if (Image_height > 0 && target_h > 0) {
        if (2 * Image_height <= target_h)
            sru = uint8_t(target_h / Image_height);
        else if (Image_height / 2 >= target_h)
            srd = uint8_t(Image_height / target_h);
    }
    // Must come last, after the whole factors and the current size have been set.
    Size_calculations();
}

// The motif (input_file_name) placed at the box's top-left corner.
static void place_motif()
{
    const int16_t *world = corner_group(2);
    // These are picture positions, so the view's start isn't subtracted as it is for the screen.
    // They must be set before the reader runs, because the loading pointers lead to them.
    viewer.place_col = int16_t(max_width / 2 + world[BOX_LEFT]);
    viewer.place_row = int16_t(max_height / 2 - world[BOX_TOP]);
    // Takes the box off the screen before the picture under it changes; every way out below draws
    // it again.
    Draw_box(1);
    // The reader writes ceil(size / reduction) x enlargement cells: all must lie in the chart.
    const int wd = library_box_width_down ? library_box_width_down : 1;
    const int hd = library_box_height_down ? library_box_height_down : 1;
    // A motif 25 wide with reduction 2 and enlargement 3 takes (25 + 1) / 2 = 13 steps, times 3 =
    // 39 columns.
    const int cols = (Lib_width + wd - 1) / wd * library_box_width_up;
    const int rows = (Lib_height + hd - 1) / hd * library_box_height_up;
    // The end columns and rows are inclusive, hence the - 1: 39 columns from column 10 end at 48.
    if (viewer.place_col < start_col || viewer.place_row < start_row ||
        viewer.place_col + cols - 1 > end_col || viewer.place_row + rows - 1 > end_row) {
        Draw_box(1);
        Error_message(MSG_MOTIF_TOO_BIG, MSG_ORDINARY);
        return;
    }
    in_file = dos_fopen(input_file_name, "rb");
    // Stands as the result if the file doesn't open. A negative result from the reader is passed
    // over without a message.
    int8_t rc = MSG_CANNOT_OPEN;
    if (in_file) {
        uint8_t type = TYPE_PLACE_MOTIF;
        // the reader polls for Esc without a wait box
        kit_set_busy(1);
        rc = unpackgif(in_file, &type);
        kit_set_busy(0);
        std::fclose(in_file);
        in_file = nullptr;
    }
    Draw_box(1);
    if (rc == 0)
        DOSYMBOLS = 1;
    else if (rc > 0)
        Error_message(uint8_t(rc), MSG_ORDINARY);
}

static void choose_motif()
{
    GRDISPLAYMOUSE(1);
    // Erased with the old corners before the choice can change them. If no motif is chosen, the
    // call at the end puts the same box back.
    Draw_box(1);
    const int16_t rc = Show_file_name(TYPE_MOTIF_SIZE, WAY_OPEN);
    if (rc == 0) {
        box_width = Lib_width;
        box_height = Lib_height;
        fit_motif_box();
        box_to_screen();
        reset_factors();
    } else if (rc > 0) {
        Error_message(uint8_t(rc), MSG_ORDINARY);
    }
    Draw_box(1);
    GRDISPLAYMOUSE(0);
}

// Keeps the top-left corner and gives the box the motif's own size again, undoing any placement
// factors.
static void reset_motif_box()
{
    reset_factors();
    box_width = Lib_width;
    box_height = Lib_height;
    int16_t *world = corner_group(2);
    world[BOX_BOTTOM] = int16_t(world[BOX_TOP] - box_height);
    world[BOX_RIGHT] = int16_t(world[BOX_LEFT] + box_width);
    int16_t *old = corner_group(0), *now = corner_group(1);
    // Only the far sides are written; the top and left of group 1 already match group 0. Group 0
    // must keep the old box until Draw_box(2) has erased it.
    now[BOX_BOTTOM] = int16_t(old[BOX_TOP] + box_height);
    now[BOX_RIGHT] = int16_t(old[BOX_LEFT] + box_width);
    // drawing the same box twice would take it away
    if (std::memcmp(old, now, 4 * sizeof(int16_t)) != 0)
        Draw_box(2);
    std::memcpy(old, now, 4 * sizeof(int16_t));
}

static void print_part(int option)
{
    GRDISPLAYMOUSE(1);
    Print_it(option);
    whole_screen();
    GRDISPLAYMOUSE(0);
}

// One command of the viewer's menu; 0 keeps the viewer, anything else ends it.
static int run_command(int code, int *mode)
{
    int16_t *world = corner_group(2);
    switch (code) {
    case VIEWER_VIEW:
    case VIEWER_SIZE:
    case VIEWER_SCALE:
    case VIEWER_EDIT:
    case VIEWER_MOTIF:
    case VIEWER_PRINT: {
        // Going to sizing or scaling keeps the rescale pending; the other modes settle it first.
        // The comparison relies on editing, motifs and printing being numbered from VIEWER_EDIT
        // upwards.
        if ((code == VIEWER_VIEW || code >= VIEWER_EDIT) && Check_size() == 1)
            commit_rescale();
        // NO_BOX still belongs to the old mode here, so this must come before Do_headers_titles
        // changes it.
        if (!NO_BOX)
            Draw_box(1);  // the old mode's box goes; the new mode draws its own
        *mode = code;
        const int8_t rc = Do_headers_titles(code, 0);
        if (rc != 0)
            return rc;
        show_hint();
        return 0;
    }
    case VIEW_LEAVE:
        // 1 commits and leaves, 0 stays in the viewer, and any other answer leaves without
        // committing.
        switch (Check_size()) {
        case 1:
            commit_rescale();
            return 1;
        case 0:
            return 0;
        default:
            return 1;
        }
    case VIEW_PRINT_CHART:
        PRINT_TOP = TOP;
        PRINT_BOTTOM = BOTTOM;
        PRINT_LEFT = LEFT;
        PRINT_RIGHT = RIGHT;
        print_part(PRINT_WHOLE);
        return 0;
    case VIEW_SCROLL: {
        // The box is erased before the picture moves under it and drawn again afterwards, even if
        // the scroll reports that the viewer must end.
        Draw_box(1);
        const int rc = Scroll_image();
        Draw_box(1);
        return rc;
    }
    case VIEW_MOVE_BOX:
    case VIEW_MOVE_REGION:
    case VIEW_COPY_REGION:
    case VIEW_PLACEMENT_FACTORS:
    case VIEW_TOP_EDGE:
    case VIEW_BOTTOM_EDGE:
    case VIEW_LEFT_EDGE:
    case VIEW_RIGHT_EDGE:
        return Scroll_box(code);
    case VIEW_GO_TO_BOX: {
        const int16_t *saved = corner_group(4);
        // Moves the main grid window by the box's displacement, keeping its size: a saved right
        // side of 40 and a box at 60 give dx 20. Returning 1 ends the viewer, and the main screen
        // is then redrawn at the new place.
        const int dx = world[BOX_RIGHT] - saved[BOX_RIGHT];
        const int dy = world[BOX_TOP] - saved[BOX_TOP];
        world_ll_x = int16_t(world_ll_x + dx);
        world_ur_x = int16_t(world_ur_x + dx);
        world_ll_y = int16_t(world_ll_y + dy);
        world_ur_y = int16_t(world_ur_y + dy);
        return 1;
    }
    case VIEW_SAVE:
        return save_dialog();
    case VIEW_DROP_RESCALE: {
        clear_scale_state();
        current_height = Image_height;
        current_width = Image_width;
        if (Show_new_size() == -1)
            return -1;
        Draw_box(1);
        return 0;
    }
    case VIEW_SIZE_AGAIN:
    case VIEW_SCALE_AGAIN: {
        GRDISPLAYMOUSE(1);
        const int changed = code == VIEW_SIZE_AGAIN ? Size_menu() : Scale_menu();
        whole_screen();
        GRDISPLAYMOUSE(0);
        if (!changed)
            return 0;
        // The size dialog leaves only a target size, which has to become factors before the view
        // is redrawn.
        if (code == VIEW_SIZE_AGAIN)
            change_pending_size();
        if (Show_new_size() == -1)
            return -1;
        Draw_box(1);
        return 0;
    }
    case VIEW_PLACE_MOTIF:
        place_motif();
        return 0;
    case VIEW_CHOOSE_MOTIF:
        choose_motif();
        return 0;
    case VIEW_RESET_MOTIF_BOX:
        reset_motif_box();
        return 0;
    case VIEW_CLEAR_REGION: {
        const int16_t *screen = corner_group(0);
        // Row before column in both pairs: first the box's top-left corner on the screen, then the
        // same corner as a picture position.
        edit_corners[0][0] = screen[BOX_TOP];
        edit_corners[0][1] = screen[BOX_LEFT];
        edit_corners[1][0] = int16_t(max_height / 2 - world[BOX_TOP]);
        edit_corners[1][1] = int16_t(max_width / 2 + world[BOX_LEFT]);
        Save_edited_stuff(VIEW_CLEAR_REGION);
        return 0;
    }
    case VIEW_BOX_SIZE: {
        const std::string size = std::to_string(box_width) + viewer.prompts[PR_WIDE] +
                                 std::to_string(box_height) + viewer.prompts[PR_HIGH];
        // The text is cut to the length of a prompt slot.
        copy_cut(viewer.prompts[PR_SCRATCH], VIEW_PROMPT_CHARS, size);
        GRDISPLAYMOUSE(1);
        message(viewer.prompts[PR_SCRATCH]);
        GRDISPLAYMOUSE(0);
        whole_screen();
        return 0;
    }
    case VIEW_PRINT_BOX:
        // Prints only the part of the box that lies on the chart, as the viewing limits let it
        // reach 10 units outside. With RIGHT 50 and the box's right side at 58, printing stops at
        // 50.
        PRINT_TOP = world[BOX_TOP] < TOP ? world[BOX_TOP] : TOP;
        PRINT_BOTTOM = world[BOX_BOTTOM] > BOTTOM ? world[BOX_BOTTOM] : BOTTOM;
        PRINT_LEFT = world[BOX_LEFT] > LEFT ? world[BOX_LEFT] : LEFT;
        PRINT_RIGHT = world[BOX_RIGHT] < RIGHT ? world[BOX_RIGHT] : RIGHT;
        print_part(PRINT_BOX);
        return 0;
    default:
        return 0;
    }
}

void View_grid(int for_what)
{
    char *prompts[VIEW_PROMPTS];
    for (int k = 0; k < VIEW_PROMPTS; ++k) {
        // Each prompt starts as an empty string, so a slot that isn't filled still holds valid
        // text.
        viewer.prompts[k][0] = 0;
        prompts[k] = viewer.prompts[k];
    }
    Read_from_library(VIEW_PROMPTS, "view.pmt", prompts, VIEW_PROMPT_CHARS);
    SHOWING = 3;
    GRSETWORLD(0);
    GRDISPLAYMOUSE(0);
    GRSETCLIPPING(0);
    whole_screen();
    GRSETMOUSEPOS(max_x_screen / 2, max_y_screen / 2);

    start_loading_grid_col = &viewer.place_col;
    start_loading_grid_row = &viewer.place_row;
    start_drawing_row = start_row;
    start_drawing_col = start_col;
    // Do_headers_titles reads this group for the first box, and VIEW_GO_TO_BOX measures from it
    // later, so it must be saved before either runs.
    set_group(4, world_ll_y, world_ur_y, world_ll_x, world_ur_x);

    GRSETACTIVEPAGE(0);
    GXSETPAGE(0);
    GRCLEARVIEWPORT();
    active_page = 0;
    // The pending size has to be worked out before Do_headers_titles draws the view.
    if (for_what == VIEWER_SIZE)
        Size_calculations();

    int mode = for_what;
    int rc = Do_headers_titles(mode, 1);
    if (rc == 0) {
        Draw_box(1);
        show_hint();
    }
    while (rc == 0) {
        const int key = Get_input();
        // These keys leave without asking about a pending rescale; the clean-up below drops it.
        if (key == KEY_ESC || key == KEY_DEL)
            break;
        if (key != KEY_ENTER)
            continue;
        GRSETMOUSEPOS(max_x_screen / 2, max_y_screen / 2);
        GRDISPLAYMOUSE(1);
        int code = 0;
        if (GXFINDFILE(&pavlom_lib, menuarray[0].menu_file, &file_info, 0) == 0)
            code = doMenu(0);
        whole_screen();
        GRDISPLAYMOUSE(0);
        rc = run_command(code, &mode);
    }

    GRDISPLAYMOUSE(1);
    active_page = 0;
    GRCLEARVIEWPORT();
    menuindex = 0;
    // load_mode_record replaced the first menu title, so the titles are read again for the main
    // screen.
    read_menu_titles();
    // Ordinary loading must start from the chart's own corner again, not from the last motif's
    // place.
    start_loading_grid_col = &start_col;
    start_loading_grid_row = &start_row;
    Set_up_pages(0);
    // Anything still pending ends here, and the current size returns to that of the image in
    // memory.
    clear_scale_state();
    current_height = Image_height;
    current_width = Image_width;
    REDRAW = 1;
    SHOWING = 1;
}
