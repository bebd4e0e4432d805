// shell/config.cpp — the configuration dialog. It shows the nine settings of a run and
// the free memory of each memory kind; nothing changes in the running program before
// OK. SAVE writes pavlom2.cfg in the start directory in the format start-up reads back
// (five numbers on the first line, then four paths of one word each), through the safe
// save, so a failed save leaves the old file as it was.
#include "shell/config.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/floss_match.h"
#include "core/grid_geometry.h"
#include "core/input.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/setup_pages.h"
#include "core/shared_state.h"
#include "features/chart/row_column_edit.h"
#include "features/print/printer_setup.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/editfield.h"
#include "gui/scrollbar.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_virtual.h"
#include "kit/keys.h"
#include "kit/save_file.h"
#include "shell/startup.h"

enum : uint8_t {
    MSG_PATH_NOT_ONE_WORD = 31,  // a path is empty or holds a space
};

enum {
    CONFIG_STRINGS = 30,
    CONFIG_CHARS = 50,
    NUMBER_CHARS = 12,  // a 32-bit amount in decimal and its zero
    DISPLAY_BOXES = 6,
    PATH_FIELD_LENGTH = 35
};

// Strings of config.BUT.
enum {
    TX_EXPLAIN = 0,  // 0, 1, 2
    TX_WIDTH = 3,
    TX_HEIGHT = 4,
    TX_MEMORY = 5,   // 5-8: extended, expanded, conventional, disk
    TX_DISPLAY = 9,  // 9-14: the check boxes
    TX_UNIT = 15,
    TX_TYPES = 16,  // 16-21: the display types offered
    TX_ACROSS = 22,
    TX_UP_DOWN = 23,
    TX_SAVE = 24,
    TX_PATHS = 25,  // 25-28: library, floss table, working, print
    TX_MATCHING = 29
};

// The memory kinds in the order of the free-memory lines.
static const int memory_line_kind[4] = {gxXMM, gxEMM, gxCMM, gxDMM};

// Which path fields hold a directory (shown without its closing backslash).
static const bool path_is_directory[4] = {true, false, true, true};
static const int path_key[4] = {'L', 'D', 'G', 'C'};

struct CONFIG_DIALOG {
    char strings[CONFIG_STRINGS][CONFIG_CHARS];
    char width[NUMBER_CHARS], height[NUMBER_CHARS];
    char across[NUMBER_CHARS], up_down[NUMBER_CHARS];
    char memory_lines[4][CONFIG_CHARS + NUMBER_CHARS + CONFIG_CHARS];
    char paths[4][PATH_CHARS];
    int offered[DISPLAY_BOXES];
    CHECKBOX boxes[DISPLAY_BOXES];
    CHECKBOX by_eye;  // flosses matched by CIEDE2000 rather than weighted RGB
};

static int field_value(const char *text)
{
    return int16_t(std::atoi(text));
}

static bool in_use(int kind)
{
    for (int i = 0; i <= max_memory_options && i < 4; ++i)
        if (memory_to_use[i] == kind)
            return true;
    return false;
}

// The display type of the selected box (the last selected one), else the one in use.
static int16_t chosen_type(const CONFIG_DIALOG &d)
{
    int16_t mode = videomode;
    for (int i = 0; i < DISPLAY_BOXES; ++i)
        if (d.boxes[i].select)
            mode = int16_t(d.offered[i]);
    return mode;
}

// A path that start-up can read back is one word: not empty, no blank in it.
static bool one_word(const char *path)
{
    if (!path[0])
        return false;
    for (const char *c = path; *c; ++c)
        if (*c == ' ' || *c == '\t')
            return false;
    return true;
}

// field + backslash for a directory, the field alone for the floss table.
static void path_from_field(char *out, const char *field, bool directory)
{
    char joined[PATH_CHARS + 2];
    std::snprintf(joined, sizeof joined, "%s%s", field, directory ? "\\" : "");
    copy_cut(out, PATH_CHARS, joined);
}

// The dialog draws on the whole screen, clipped to its window: a path longer than its
// field stays inside. A message box over the dialog resets both.
static void dialog_view(const WINDOW *w)
{
    GRSETVIEWPORT(0, 0, max_x_screen, max_y_screen);
    // inside the window's border: the frame's last five pixels hold the border and shadow
    GRSETCLIPREGION(w->frame.left + 1, w->frame.top + 1, w->frame.right - 5, w->frame.bottom - 5);
}

// SAVE: the fields as they stand, not what is in use, so a second SAVE writes the same.
static void save_configuration(const CONFIG_DIALOG &d, const WINDOW *w)
{
    char full[4][PATH_CHARS];
    for (int i = 0; i < 4; ++i) {
        path_from_field(full[i], d.paths[i], path_is_directory[i]);
        if (!one_word(d.paths[i]) || !one_word(full[i])) {
            Error_message(MSG_PATH_NOT_ONE_WORD, MSG_ORDINARY);
            dialog_view(w);
            return;
        }
    }
    char target[PATH_CHARS + 16];
    std::snprintf(target, sizeof target, "%spavlom2.cfg", files_here ? files_here : "");
    SAVEFILE s = {};
    FILE *out = save_open(&s, target);
    bool ok = out != nullptr;
    // Lines end in CR LF, as the file has always been written.
    if (ok)
        ok = std::fprintf(out, "%d,%d,%d,%d,%d\r\n", chosen_type(d), field_value(d.height),
                          field_value(d.width), field_value(d.across), field_value(d.up_down)) > 0;
    if (ok)
        ok = std::fprintf(out, "%s \r\n%s \r\n%s \r\n%s", full[0], full[1], full[2], full[3]) > 0;
    // the floss matching on a line of its own after the paths; files without it match
    // by weighted RGB
    if (ok)
        ok = std::fprintf(out, "\r\n%s",
                          d.by_eye.select ? FLOSS_MATCHING_WORDS[1] : FLOSS_MATCHING_WORDS[0]) > 0;
    // and the undo history's budget in megabytes, set only in the file
    if (ok)
        ok = std::fprintf(out, "\r\n%d", undo_budget_mb) > 0;
    if (ok)
        ok = save_commit(&s) == 0;
    else
        save_abort(&s);
    if (!ok) {
        report_save_failure(target, s.error, s.read_only);
        dialog_view(w);
    }
}

// The main screen laid out for the display now set, with start-up's formulas.
static void lay_out_main_screen()
{
    set_window_corners();
    // The bar and its titles follow the new text height and width.
    SetRect(&menubarRect, 0, 0, max_x_screen - 1, MENUBARDEEP, lightest_color);
    for (int i = 0; i < menuindex && i < 8; ++i)
        menuarray[i].frame.bottom = MENUBARDEEP;
    placeScrollbar(&up_and_down, max_x_screen - 16, MENUBARDEEP, max_y_screen - MENUBARDEEP - 16);
    placeScrollbar(&left_and_right, 0, max_y_screen - 16, max_x_screen - 16);
    set_main_view();
    // A new mode starts on cleared pages: the main window drawn on each as it was
    // opened at start-up, its outline just past the screen's last row and column.
    for (int page = 0; page <= MAX_ACTIVE_PAGE; ++page) {
        GRSETACTIVEPAGE(page);
        GRSETVIEWPORT(0, 0, max_x_screen, max_y_screen);
        GRSETFILLSTYLE(gxSOLID_FILL, lightest_color, 0);
        GRSETLINESTYLE(0xFFFF, 1);
        GRSETCOLOR(darkest_color);
        GRDRAWRECT(-1, -1, max_x_screen, max_y_screen, gxOUTFILL);
    }
    GRSETACTIVEPAGE(active_page);
}

// The display type of the boxes, when it differs from the one in use.
static void switch_display(const CONFIG_DIALOG &d, int16_t type_at_open)
{
    bool change = false;
    for (int i = 0; i < DISPLAY_BOXES; ++i)
        if (d.boxes[i].select && d.offered[i] != videomode) {
            videomode = int16_t(d.offered[i]);
            change = true;
        }
    if (!change)
        return;
    GRDISPLAYMOUSE(0);
    GRSETWORLD(0);
    const int rc = Set_Video_Stuff();
    const bool switched_off = rc != 0 && GXGETDISPLAY() != type_at_open;
    if (switched_off) {
        // The new type was taken but its mode could not be set: the old screen is
        // gone, so the display in use before comes back and is laid out afresh.
        videomode = type_at_open;
        if (Set_Video_Stuff() != 0)
            quit_pgm();
    }
    // a new mode shows and draws on page 0, and may have only that one
    if (active_page > MAX_ACTIVE_PAGE)
        active_page = 0;
    GRSETMOUSEPOS(max_x_screen / 2, max_y_screen / 2);
    SetRect(&grid_window.frame, 0, 0, max_x_screen - 1, max_y_screen - 1, lightest_color);
    SetRect(&screenwindow.frame, 0, 0, max_x_screen - 1, max_y_screen - 1, lightest_color);
    Find_darkest_lightest(1);
    if (rc != 0 && !switched_off) {
        GRDISPLAYMOUSE(1);
        GRSETWORLD(1);
        // back first: the message box saves the screen in the images of the type in use
        videomode = type_at_open;
        Error_message(MSG_DISPLAY_REFUSED, MSG_ORDINARY);
        return;
    }
    grid_window_rect = grid_window.frame;
    lay_out_main_screen();
    GRDISPLAYMOUSE(1);
    Set_up_pages(0);
    Calculate_Gauge();
    REDRAW = 1;
    if (switched_off)
        Error_message(MSG_DISPLAY_REFUSED, MSG_ORDINARY);
}

// The message when the width or the height of the chart is 0 (or less).
static const char SIZE_AT_LEAST_ONE[] = "The width and the height must be at least 1";

static bool size_given(const CONFIG_DIALOG &d)
{
    return field_value(d.width) >= 1 && field_value(d.height) >= 1;
}

// A chart picture of the new size; false (message 8) when no memory kind has room.
// A side of 0 is refused with SIZE_AT_LEAST_ONE: no picture can be made of it.
static bool resize_chart(int w, int h, uint32_t largest)
{
    if (w == max_width && h == max_height)
        return true;
    if (w <= 0 || h <= 0) {
        message(SIZE_AT_LEAST_ONE);
        return false;
    }
    if (uint32_t(w) * uint32_t(h) > largest) {
        Error_message(MSG_CONFIG_NO_ROOM, MSG_ORDINARY);
        return false;
    }
    std::free(this_row);
    this_row = nullptr;
    max_width = int16_t(w);
    max_height = int16_t(h);
    GXDESTROYVIRTUAL(&all_symbols);
    bool created = false;
    for (int i = 0; i <= max_memory_options && i < 4 && !created; ++i) {
        all_symbols = {};
        created = GXCREATEVIRTUAL(memory_to_use[i], &all_symbols, 37, max_width, max_height) == 0;
    }
    if (!created)
        Error_message(MSG_NO_CHART_MEMORY, MSG_FATAL);
    this_row = static_cast<uint8_t *>(std::calloc(size_t(max_width), 1));
    if (!this_row)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    // A count above 0 makes the grid clear the new picture; the chart is gone.
    NUM_OF_SYMBOLS = 1;
    Initialize_grid();
    return true;
}

// OK: paths, spacings, then the size and the display type.
static void apply_configuration(const CONFIG_DIALOG &d, int16_t type_at_open, uint32_t largest)
{
    char *targets[4] = {library_files_here, rgb_file_here, current_directory, print_files_here};
    for (int i = 0; i < 4; ++i)
        if (targets[i])
            path_from_field(targets[i], d.paths[i], path_is_directory[i]);
    const int16_t across = int16_t(field_value(d.across));
    const int16_t up_down = int16_t(field_value(d.up_down));
    // the patterned lines of the grid move: the main loop draws it afresh
    if (across != Dash_line_across || up_down != Dash_line_up_down)
        REDRAW = 1;
    Dash_line_across = across;
    Dash_line_up_down = up_down;
    floss_matching = d.by_eye.select ? FLOSS_MATCH_CIEDE2000 : FLOSS_MATCH_RGB;
    if (!resize_chart(field_value(d.width), field_value(d.height), largest))
        return;
    switch_display(d, type_at_open);
}

// The vertical gaps of the dialog. The roomy one is the usual layout; the compact one,
// with the free-memory lines two to a row, is used where the roomy one would run into
// the buttons (a 16-pixel font on a 400-line screen).
struct CONFIG_LAYOUT {
    int spacing_gap;  // below the width field's frame to the spacing fields
    int paths_gap;    // below the spacing fields' frames to the first path
    int path_step;
    int boxes_gap;  // below the last path field's frame to the check boxes
    int memory_step;
    int memory_columns;
};

bool config_compact(int font_height, int top, int bottom)
{
    const int F = font_height;
    const int spacing_gap = F, paths_gap = F + 5, path_step = 2 * F, boxes_gap = 2 * F,
              memory_step = F + 5;  // the roomy layout's gaps
    // the frame of an edit field at y ends at y + F + 5
    const int width_bottom = top + 3 * (F + 1) + 5 + F + 5;
    const int spacing_bottom = width_bottom + spacing_gap + F + 5;
    const int print_bottom = spacing_bottom + paths_gap + 3 * path_step + F + 5;
    const int memory_top = print_bottom + boxes_gap + 3 * (F + 5);
    const int memory_bottom = memory_top + 3 * memory_step + F;
    const int buttons_top = bottom - 2 * F - 5;
    return !(memory_bottom + 3 < buttons_top);
}

static CONFIG_LAYOUT choose_layout(int T, int B)
{
    const int F = FONTDEEP;
    const CONFIG_LAYOUT roomy = {F, F + 5, 2 * F, 2 * F, F + 5, 1};
    const CONFIG_LAYOUT compact = {4, 5, F + 10, F / 2, F + 3, 2};
    return config_compact(F, T, B) ? compact : roomy;
}

int config_press(int control, bool chart_loaded)
{
    switch (control) {
    case CFG_OK:
        return CFG_APPLY;
    case CFG_CANCEL:
        return CFG_CLOSE;
    case CFG_SAVE:
        return CFG_WRITE;
    case CFG_SIZE_FIELD:
        return chart_loaded ? CFG_REFUSE : CFG_EDIT;
    case CFG_DISPLAY_BOX:
        return CFG_CHOOSE;
    case CFG_MATCHING_BOX:
        return CFG_TOGGLE;
    default:  // the other fields are reached by their keys
        return CFG_NOTHING;
    }
}

static void add_label(WINDOW *w, TEXT *t, int x, int y, const char *s)
{
    addText(w, t, x, y, s, 1, 0, darkest_color);
}

// x of a field placed after its label at x.
static int after(int x, const char *label)
{
    return x + 8 * int(std::strlen(label)) + 8;
}

// The dialog's texts from the running program and the library; the largest amount of
// free memory, which bounds a new chart's size.
static uint32_t read_settings(CONFIG_DIALOG &d)
{
    uint32_t largest = 0;
    char amounts[4][NUMBER_CHARS];
    for (int k = 0; k < 4; ++k) {
        const uint32_t free_bytes =
            in_use(memory_line_kind[k]) ? GXVIRTUALFREE(memory_line_kind[k]) : 0;
        if (free_bytes > largest)
            largest = free_bytes;
        std::snprintf(amounts[k], sizeof amounts[k], "%lu", static_cast<unsigned long>(free_bytes));
    }
    char *strings[CONFIG_STRINGS];
    for (int i = 0; i < CONFIG_STRINGS; ++i)
        strings[i] = d.strings[i];
    Read_from_library(CONFIG_STRINGS, "config.BUT", strings, CONFIG_CHARS);
    std::snprintf(d.height, sizeof d.height, "%d", max_height);
    std::snprintf(d.width, sizeof d.width, "%d", max_width);
    std::snprintf(d.across, sizeof d.across, "%d", Dash_line_across);
    std::snprintf(d.up_down, sizeof d.up_down, "%d", Dash_line_up_down);
    for (int i = 0; i < DISPLAY_BOXES; ++i)
        d.offered[i] = std::atoi(d.strings[TX_TYPES + i]);
    const char *sources[4] = {library_files_here, rgb_file_here, current_directory,
                              print_files_here};
    for (int i = 0; i < 4; ++i) {
        copy_cut(d.paths[i], PATH_CHARS, sources[i] ? sources[i] : "");
        const size_t n = std::strlen(d.paths[i]);
        // only a closing backslash is cut: the field + backslash gives the path back
        if (path_is_directory[i] && n > 0 && d.paths[i][n - 1] == '\\')
            d.paths[i][n - 1] = 0;
    }
    for (int k = 0; k < 4; ++k)
        std::snprintf(d.memory_lines[k], sizeof d.memory_lines[k], "%s%s%s",
                      d.strings[TX_MEMORY + k], amounts[k], d.strings[TX_UNIT]);
    return largest;
}

// The dialog's controls other than the display boxes (which CONFIG_DIALOG holds).
struct CONFIG_CONTROLS {
    BUTTON ok, cancel, save;
    TEXT explain[3];
    TEXT width_label, height_label, across_label, up_down_label;
    EDITFIELD width_field, height_field, across_field, up_down_field;
    TEXT path_labels[4];
    EDITFIELD path_fields[4];
    TEXT memory_text[4];
};

// Adds and draws the controls in the window w, whose client area is r.
static void add_controls(WINDOW *w, const RECT &r, CONFIG_DIALOG &d, CONFIG_CONTROLS *c)
{
    const int L = r.left, T = r.top, B = r.bottom;
    const int M = L + (r.right - L) / 2;
    const int F = FONTDEEP;
    addButton(w, &c->ok, OK, 1, KEY_ENTER, L + 40, B - 2 * F - 5);
    addButton(w, &c->cancel, CANCEL, 1, KEY_ESC, c->ok.frame.right + 40, c->ok.frame.top);
    addButton(w, &c->save, d.strings[TX_SAVE], 1, 'S', c->cancel.frame.right + 40, c->ok.frame.top);
    add_label(w, &c->explain[0], L + 5, T + 5, d.strings[TX_EXPLAIN]);
    add_label(w, &c->explain[1], L + 5, T + F + 6, d.strings[TX_EXPLAIN + 1]);
    add_label(w, &c->explain[2], L + 5, T + 2 * (F + 1) + 5, d.strings[TX_EXPLAIN + 2]);

    const int y4 = T + 3 * (F + 1) + 5;
    add_label(w, &c->width_label, L + 5, y4, d.strings[TX_WIDTH]);
    addEditField(w, &c->width_field, after(L + 5, d.strings[TX_WIDTH]), y4, 5, d.width, isnumber, 1,
                 'W');
    add_label(w, &c->height_label, M, y4, d.strings[TX_HEIGHT]);
    addEditField(w, &c->height_field, after(M, d.strings[TX_HEIGHT]), y4, 5, d.height, isnumber, 1,
                 'H');
    const CONFIG_LAYOUT lay = choose_layout(T, B);
    const int y5 = c->width_field.frame.bottom + lay.spacing_gap;
    add_label(w, &c->across_label, L + 5, y5, d.strings[TX_ACROSS]);
    addEditField(w, &c->across_field, after(L + 5, d.strings[TX_ACROSS]), y5, 4, d.across, isnumber,
                 1, 'A');
    add_label(w, &c->up_down_label, M, y5, d.strings[TX_UP_DOWN]);
    addEditField(w, &c->up_down_field, after(M, d.strings[TX_UP_DOWN]), y5, 4, d.up_down, isnumber,
                 1, 'U');

    int y = c->up_down_field.frame.bottom + lay.paths_gap;
    for (int i = 0; i < 4; ++i) {
        // A path longer than the field gets a field that holds it whole, so that
        // neither the field nor the copy Esc restores ever cuts it.
        const int need = int(std::strlen(d.paths[i])) + 1;
        int length = need > PATH_FIELD_LENGTH ? need : PATH_FIELD_LENGTH;
        if (length > PATH_CHARS - 1)
            length = PATH_CHARS - 1;
        add_label(w, &c->path_labels[i], L + 5, y, d.strings[TX_PATHS + i]);
        addEditField(w, &c->path_fields[i], after(L + 5, d.strings[TX_PATHS + i]), y, length,
                     d.paths[i], istext, 1, uint8_t(path_key[i]));
        y += lay.path_step;
    }

    y = c->path_fields[3].frame.bottom + lay.boxes_gap;
    for (int i = 0; i < DISPLAY_BOXES; ++i) {
        addCheckbox(w, &d.boxes[i], i % 2 ? M : L + 5, y, d.strings[TX_DISPLAY + i],
                    d.offered[i] == videomode ? 0xFF : 0, 1, '1' + i, darkest_color);
        if (i % 2)
            y += F + 5;
    }
    // y is now one row below the last row of boxes
    for (int k = 0; k < 4; ++k) {
        const int row = k / lay.memory_columns, column = k % lay.memory_columns;
        add_label(w, &c->memory_text[k], column ? M : L + 5, y + row * lay.memory_step,
                  d.memory_lines[k]);
    }
    // beside the free-memory lines, or where they take both columns beside the buttons
    const bool beside_buttons = lay.memory_columns > 1;
    addCheckbox(w, &d.by_eye, M, beside_buttons ? c->ok.frame.top + 3 : y, d.strings[TX_MATCHING],
                floss_matching == FLOSS_MATCH_CIEDE2000 ? 0xFF : 0, 1, 'E', darkest_color);
}

void Configuration()
{
    CONFIG_DIALOG *dp = static_cast<CONFIG_DIALOG *>(std::calloc(1, sizeof(CONFIG_DIALOG)));
    if (!dp) {
        Error_message(MSG_NO_MEMORY, MSG_ORDINARY);
        return;
    }
    CONFIG_DIALOG &d = *dp;
    const int16_t type_at_open = videomode;
    const uint32_t largest = read_settings(d);

    const int world_was_on = GRGETWORLD();
    RECT r;
    SetRect(&r, 10, MENUBARDEEP, 610, max_y_screen - 15, lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        std::free(dp);
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return;
    }
    dialog_view(&w);
    CONFIG_CONTROLS c;
    add_controls(&w, r, d, &c);

    bool accepted = false;
    for (bool open = true; open;) {
        DIALOG_PRESS press = dialogPass(&w, STD_Keyboard);
        int control = -1;
        EDITFIELD *f = nullptr;
        CHECKBOX *cb = nullptr;
        if (press.hit & HIT_BUTTON) {
            const BUTTON *b = press.button;
            control = b == &c.ok       ? CFG_OK
                      : b == &c.cancel ? CFG_CANCEL
                      : b == &c.save   ? CFG_SAVE
                                       : -1;
        } else if (press.hit & HIT_EDITFIELD) {
            f = findEditfield(&w, &press.p);
            control =
                f == &c.width_field || f == &c.height_field ? CFG_SIZE_FIELD : CFG_OTHER_FIELD;
        } else if (press.hit & HIT_CHECKBOX) {
            cb = findCheckbox(&w, &press.p);
            control = !cb ? -1 : cb == &d.by_eye ? CFG_MATCHING_BOX : CFG_DISPLAY_BOX;
        }
        switch (config_press(control, NUM_OF_SYMBOLS != 0)) {
        case CFG_APPLY:
            // a size of 0 is refused here, so that the dialog stays open to correct it
            if (!size_given(d)) {
                message(SIZE_AT_LEAST_ONE);
                dialog_view(&w);
                break;
            }
            accepted = true;
            open = false;
            break;
        case CFG_CLOSE:
            open = false;
            break;
        case CFG_WRITE:
            save_configuration(d, &w);
            break;
        case CFG_REFUSE:
            Error_message(MSG_CONFIG_CHART_LOADED, MSG_ORDINARY);
            dialog_view(&w);
            break;
        case CFG_EDIT:
            trackEditfield(f);
            drawEditfield(f);
            break;
        case CFG_TOGGLE:
            trackCheckbox(cb);
            cb->select = cb->select ? 0 : 0xFF;
            drawCheckbox(cb);
            break;
        case CFG_CHOOSE:
            trackCheckbox(cb);
            for (auto &box : d.boxes)
                box.select = &box == cb ? 0xFF : 0;
            for (auto &box : d.boxes)
                drawCheckbox(&box);
            break;
        default:
            break;
        }
    }
    CloseWindow(&w);
    // A message shown over the dialog leaves world coordinates off when it closes.
    if (world_was_on)
        GRSETWORLD(1);
    std::free(original_edit_field);
    original_edit_field = nullptr;
    if (accepted)
        apply_configuration(d, type_at_open, largest);
    std::free(dp);
}
