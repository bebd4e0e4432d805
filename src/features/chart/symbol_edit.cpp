// features/chart/symbol_edit.cpp — single stitches, the symbol chooser and bulk changes. A single
// cell is drawn at once in the chart view and written into all_symbols; bulk changes go
// row by row through this_row and leave the redraw to the main loop. NUM_OF_SYMBOLS
// follows every blank cell that gains a stitch and every stitch that is erased.
#include "features/chart/symbol_edit.h"

#include <cctype>
#include <memory>
#include <new>

#include "core/chart_changes.h"
#include "core/grid_geometry.h"
#include "core/input.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/setup_pages.h"
#include "core/shared_state.h"
#include "core/symbol_table.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/menubar.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/bios.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_text.h"
#include "kit/gx_virtual.h"
#include "kit/keys.h"

enum { KEY_ERASE = 339 };

// GROUTTEXT takes a zero-terminated string, so the single character gets a two-byte one. Colour,
// text style and justification are whatever the caller has set.
static void out_symbol(int x, int y, char c)
{
    const char s[2] = {c, 0};
    GRMOVETO(x, y);
    GROUTTEXT(s);
}

// Every key but KEY_ERASE places current_symbol. When that is itself 0 the call works as an erase,
// because only index matters from here on.
void Edit_symbols(int key_input)
{
    const uint8_t index = key_input == KEY_ERASE ? 0 : current_symbol;
    DOSYMBOLS = 1;
    // Two tests are needed: this one keeps the cursor inside the grid bounds, the one on col and
    // row keeps the index into this_row and the scanline number inside the chart.
    if (world_mouse_x < LEFT || world_mouse_x > RIGHT || world_mouse_y < BOTTOM ||
        world_mouse_y > TOP)
        return;
    // The world's origin is the middle of the chart and y grows upwards while rows count
    // downwards. In a chart 100 wide and 80 high, the cell at (-50, 40) is column 0, row 0, and
    // the one at (0, 0) is column 50, row 40.
    const int col = max_width / 2 + world_mouse_x;
    const int row = max_height / 2 - world_mouse_y;
    if (col < 0 || col >= max_width || row < 0 || row >= max_height)
        return;

    GRSETTEXTSTYLE(default_text, gxTEXT_OPAQUE);
    GRSETTEXTJUSTIFY(gxJUSTIFY_CENTER, gxJUSTIFY_CENTER);
    // Twice the grid window: the centre of the cursor cell is a whole point.
    GRSETVIEWWORLD(2 * world_ll_x, 2 * world_ll_y, 2 * world_ur_x, 2 * world_ur_y);
    // Cell 3 runs from 3 to 4, so its centre is 3.5, which the doubled window can name exactly as
    // 2 * 3 + 1 = 7.
    const int x = 2 * world_mouse_x + 1, y = 2 * world_mouse_y + 1;

    GXGETVIRTUALSCANLINE(&all_symbols, row, this_row);
    // The old value is kept before the row is altered: the erase below draws over its character,
    // and the stitch count depends on both old and new.
    const uint8_t old = this_row[col];

    GRDISPLAYMOUSE(0);
    GRSETCOLOR(BLACK_AND_WHITE ? darkest_color
                               : symbol_ink(symbol_table[index].symbol_color, lightest_color));
    // With BACKGROUND_STITCH on, index 0 has a look of its own and is drawn like any other entry.
    if (index != 0 || BACKGROUND_STITCH) {
        draw_symbol(x, y, symbol_table[index], default_text, gxTEXT_OPAQUE);
    } else {
        // the old symbol in the background colour, its cell wiped with it
        GRSETCOLOR(lightest_color);
        out_symbol(x, y, symbol_table[old].symbol[0]);
    }
    GRDISPLAYMOUSE(1);

    this_row[col] = index;
    GXSETVIRTUALSCANLINE(&all_symbols, row, this_row);
    // Placing the symbol a cell already holds redraws it but does not count as a change. One
    // stitch put over another marks the chart changed and leaves NUM_OF_SYMBOLS alone.
    if (old != index)
        mark_chart_changed();
    if (old == 0 && index != 0)
        ++NUM_OF_SYMBOLS;
    else if (old != 0 && index == 0)
        --NUM_OF_SYMBOLS;

    // The style, justification and single-size window set here undo the settings made above, so
    // the next call can again double a normal mapping.
    GRSETTEXTSTYLE(default_text, gxTEXT_TRANSPARENT);
    GRSETTEXTJUSTIFY(gxJUSTIFY_LEFT, gxJUSTIFY_LEFT);
    GRSETVIEWWORLD(world_ll_x, world_ll_y, world_ur_x, world_ur_y);
}

// --- the symbol chooser ----------------------------------------------------------------

enum {
    // One box for each value a uint8_t can hold, so a box's position in the array is its palette
    // index.
    BOXES = 256,
    BOXES_PER_ROW = 15,
    BOX_STEP_X = 37,
    HEADING_CHARS = 36,
    HEADINGS = 5,
    SECOND_STEP_HEADING = 3
};

// The values also pick the heading in Show_symbols. 3 is left out because that heading belongs to
// the second step of a replace.
enum : uint8_t { CHOOSE_CURRENT = 0, CHOOSE_REMOVE = 1, CHOOSE_REPLACE = 2, CHOOSE_FILL = 4 };

// The marks beside box i: a bar for a symbol shown in darkest_color because its own colour
// is too close to the background's, and the mark of a symbol that has one.
static void box_marks(const CHECKBOX &cb, int i)
{
    const int x = cb.frame.right + 8, y = cb.frame.top + 2;
    GRSETTEXTSTYLE(default_text, gxTEXT_TRANSPARENT);
    GRSETCOLOR(darkest_color);
    const int own = symbol_table[i].symbol_color;
    if (symbol_ink(own, lightest_color) != own) {
        GRMOVETO(x, y);
        // The leading space leaves the first character position free for the symbol's own mark,
        // which is drawn from the same point.
        GROUTTEXT(" |");
    }
    if (symbol_table[i].symbol[1] != 0) {
        const char mark[2] = {symbol_table[i].symbol[1], 0};
        GRMOVETO(x, y);
        GROUTTEXT(mark);
    }
}

static void select_box(CHECKBOX *boxes, int i, uint8_t on)
{
    boxes[i].select = on;
    drawCheckbox(&boxes[i]);
    // The marks are not part of the checkbox, so they are drawn again after it.
    box_marks(boxes[i], i);
}

// The selection is never changed here. A key only queues a press at a point inside a button or
// box, and the loop in Show_symbols then handles it as it would a click.
int Symbol_Keyboard(WINDOW *w, CHECKBOX *all_boxes, int this_one_selected)
{
    if (!bios_key_waiting())
        return 0;
    const int k = GUI_GetKey();
    if (k < 255) {
        // The typed letter is turned to upper case before the comparison, so a button's key_stroke
        // has to be an upper-case letter to match.
        const int u = std::toupper(k);
        for (auto *o = static_cast<OBJECTHEAD *>(w->head.next); o;
             o = static_cast<OBJECTHEAD *>(o->next)) {
            if (o->type != OBJ_BUTTON)
                continue;
            auto *b = reinterpret_cast<BUTTON *>(o);
            if (u == b->key_stroke) {
                fakeMouseDown = {int16_t(b->frame.left + 1), int16_t(b->frame.top + 1)};
                break;
            }
        }
        return 0;
    }
    const int i = this_one_selected;
    // -1 stands for no move, so an arrow that would leave the boxes does nothing.
    int to = -1;
    switch (k) {
    case KEY_HOME:
        to = 0;
        break;
    case KEY_END:
        to = BOXES - 1;
        break;
    case KEY_LEFT:
        // Left and right run on across row ends: right from box 14 goes to box 15, the first of
        // the next row.
        to = i > 0 ? i - 1 : -1;
        break;
    case KEY_RIGHT:
        to = i < BOXES - 1 ? i + 1 : -1;
        break;
    case KEY_UP:
        to = i >= BOXES_PER_ROW ? i - BOXES_PER_ROW : -1;
        break;
    case KEY_DOWN:
        // The last row holds box 255 alone. Down from 240 reaches it, while down from 241 would
        // give 256 and is refused.
        to = i + BOXES_PER_ROW <= BOXES - 1 ? i + BOXES_PER_ROW : -1;
        break;
    default:
        break;
    }
    if (to < 0)
        return 0;
    POINT p = {int16_t(all_boxes[to].frame.left + 5), int16_t(all_boxes[to].frame.top + 5)};
    fakeMouseDown = p;
    MoveMouse(&p);
    return 0;
}

// Returns -1 when the window cannot be opened and 0 otherwise, so a caller cannot tell a cancel
// from a choice.
int Show_symbols(uint8_t message)
{
    // The window works on these boxes by address, so the array has to outlive it, up to
    // CloseWindow.
    std::unique_ptr<CHECKBOX[]> boxes(new (std::nothrow) CHECKBOX[BOXES]);
    if (!boxes)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    char text[HEADINGS][HEADING_CHARS] = {};
    char *records[HEADINGS];
    for (int i = 0; i < HEADINGS; ++i)
        records[i] = text[i];
    Read_from_library(HEADINGS, "showsym.pmt", records, HEADING_CHARS);
    // An out-of-range message gets heading 0, but the switch at the end still does nothing for it.
    const int heading = message < HEADINGS ? int(message) : int(CHOOSE_CURRENT);

    // The dialog is laid out in screen points, so world coordinates go off here and must come back
    // on each way out, including the failed OpenWindow.
    const bool world_was_on = GRGETWORLD() != 0;
    GRDISPLAYMOUSE(0);
    GRSETWORLD(0);
    // The buttons and the two notes go below the last row of boxes; the window grows
    // to hold them where the font is tall.
    const int boxes_top = MENUBARDEEP + 10 + 2 + FONTDEEP + 4;
    // Rounded up: (256 + 14) / 15 = 18 rows.
    const int rows = (BOXES + BOXES_PER_ROW - 1) / BOXES_PER_ROW;
    const int buttons_top = boxes_top + (rows - 1) * (FONTDEEP + 5) + FONTDEEP + 2 + 4;
    int bottom = 19 * (FONTDEEP + 5) + MENUBARDEEP + 40;
    // The first formula is enough up to a FONTDEEP of 12. At 16 it gives MENUBARDEEP + 439, but
    // the buttons start at MENUBARDEEP + 411 and need the window to reach MENUBARDEEP + 447.
    if (bottom < buttons_top + 2 * FONTDEEP + 4)
        bottom = buttons_top + 2 * FONTDEEP + 4;
    RECT r;
    SetRect(&r, MENUBARDEEP + 10, MENUBARDEEP + 10, MENUBARDEEP + 565, bottom, lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        if (world_was_on)
            GRSETWORLD(1);
        GRDISPLAYMOUSE(1);
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return -1;
    }
    GRDISPLAYMOUSE(0);
    TEXT title;
    BUTTON ok, cancel;
    addText(&w, &title, r.left + 2, r.top + 2, text[heading], 1, 1, darkest_color);
    addOkCancel(&w, &ok, &cancel, r.left + 5, buttons_top, 5);
    // This y must equal boxes_top, from which the place of the buttons was worked out.
    int x = r.left + 2, y = r.top + 2 + FONTDEEP + 4;
    char labels[BOXES][2] = {};  // each box's symbol character, without its mark
    for (int i = 0; i < BOXES; ++i) {
        const symbol_colors &s = symbol_table[i];
        const int colour = symbol_ink(s.symbol_color, lightest_color);
        labels[i][0] = s.symbol[0];
        addCheckbox(&w, &boxes[i], x, y, labels[i], 0, 1, 0, colour);
        box_marks(boxes[i], i);
        x += BOX_STEP_X;
        // This wrap has to agree with BOXES_PER_ROW, or the up and down keys land in the wrong
        // column. The window is 555 wide: box 14 starts at 2 + 14 * 37 = 520 and fits, the next
        // would start at 557 and wraps.
        if (x >= r.right) {
            x = r.left + 2;
            y += FONTDEEP + 5;
        }
    }
    // The other modes start with no box ticked but with index 0 selected. OK pressed at once in
    // remove or fill therefore ends in Replace_symbols(0, 0), which does nothing.
    int selected = 0;
    if (message == CHOOSE_CURRENT) {
        selected = current_symbol;
        select_box(boxes.get(), selected, 1);
    }
    const int note_x = cancel.frame.right + 5;
    DrawString(note_x, buttons_top, "| indicates that symbol color is same as background color", 1);
    DrawString(note_x, buttons_top + FONTDEEP + 1,
               "but is shown here with darkest color to be visible", 1);
    POINT at = {int16_t(boxes[selected].frame.left + 5), int16_t(boxes[selected].frame.top + 5)};
    MoveMouse(&at);
    GRDISPLAYMOUSE(1);

    bool cancelled = false;
    int first = -1;  // the index to be replaced, once the first step of a replace is done
    for (;;) {
        // a press on a box is the box's, whatever button lies under it too
        DIALOG_PRESS press = dialogPass(
            &w, [&](WINDOW *win) { Symbol_Keyboard(win, boxes.get(), selected); }, HIT_CHECKBOX);
        const uint16_t rt = press.hit;
        if (rt & HIT_CHECKBOX) {
            CHECKBOX *cb = pressedCheckbox(&w, press);
            if (!cb)
                continue;
            select_box(boxes.get(), selected, 0);
            // The box's distance from the start of the array is its palette index.
            selected = int(cb - boxes.get());
            select_box(boxes.get(), selected, 1);
        } else if (rt & HIT_BUTTON) {
            const DIALOG_END end = dialogEnd(press, &ok, &cancel);
            if (end == END_CANCEL) {
                cancelled = true;
                break;
            }
            if (end != END_OK)
                continue;
            // The first OK of a replace only stores the index and stays in the loop; the second
            // finds first set and leaves. Choosing 7, OK, 12, OK ends in Replace_symbols(7, 12).
            if (message == CHOOSE_REPLACE && first < 0) {
                first = selected;
                select_box(boxes.get(), selected, 0);
                GRDISPLAYMOUSE(0);
                GRSETFILLSTYLE(gxSOLID_FILL, lightest_color, 0);
                // Only the heading strip is wiped, one point inside the frame, so that the new
                // heading does not mix with the old.
                GRDRAWRECT(r.left + 1, r.top + 1, r.right - 1, r.top + FONTDEEP + 2, gxFILL);
                title.text = text[SECOND_STEP_HEADING];
                drawText(&title);
                GRDISPLAYMOUSE(1);
                continue;
            }
            break;
        }
    }
    // Closed before the choice is carried out, since Remap_symbols opens a wait window of its own.
    CloseWindow(&w);

    if (!cancelled) {
        const auto chosen = uint8_t(selected);
        switch (message) {
        case CHOOSE_CURRENT:
            current_symbol = chosen;
            Set_up_pages(1);
            break;
        case CHOOSE_REMOVE:
            Replace_symbols(chosen, 0);
            REDRAW = 1;
            break;
        case CHOOSE_REPLACE:
            // first is at least 0 here, because a replace cannot leave the loop by OK before its
            // first step has set it.
            Replace_symbols(uint8_t(first), chosen);
            REDRAW = 1;
            break;
        case CHOOSE_FILL:
            Replace_symbols(0, chosen);
            REDRAW = 1;
            break;
        default:
            break;
        }
    }
    if (world_was_on)
        GRSETWORLD(1);
    return 0;
}

void Replace_symbols(uint8_t this_one, uint8_t by_this_one)
{
    // Besides saving the work, this keeps a pointless wait window from appearing.
    if (this_one == by_this_one)
        return;
    uint8_t to[256];
    for (int v = 0; v < 256; ++v)
        to[v] = uint8_t(v);
    to[this_one] = by_this_one;
    Remap_symbols(to, "Replacing Symbols");
}

// Each cell is looked up once by its old value, so entries do not chain: a table with to[3] = 5
// and to[5] = 3 swaps the two symbols.
void Remap_symbols(const uint8_t *to, const char *wait_text)
{
    WINDOW *wait = openWait(wait_text, 0);
    int64_t change = 0;
    // Only the block from start_row and start_col to end_row and end_col is visited, both ends
    // included. Parts of it that lie off the chart are skipped.
    for (int r = start_row; r <= end_row; ++r) {
        updateWait(wait, r - start_row, end_row - start_row);
        if (r < 0 || r >= max_height)
            continue;
        GXGETVIRTUALSCANLINE(&all_symbols, r, this_row);
        for (int c = start_col; c <= end_col; ++c) {
            if (c < 0 || c >= max_width)
                continue;
            const uint8_t v = this_row[c];
            // With unchanged values gone, to[v] == 0 below can only mean a stitch lost, and v == 0
            // only a stitch gained.
            if (to[v] == v)
                continue;
            // a stitch mapped onto the background stitch leaves a blank cell
            change += (to[v] == 0) ? -1 : (v == 0 ? 1 : 0);
            this_row[c] = to[v];
            mark_chart_changed();
        }
        GXSETVIRTUALSCANLINE(&all_symbols, r, this_row);
    }
    // The change may be negative while NUM_OF_SYMBOLS is unsigned, so the sum is made in 64 signed
    // bits: 10 stitches with a change of -3 leave 7.
    NUM_OF_SYMBOLS = uint32_t(int64_t(NUM_OF_SYMBOLS) + change);
    closeWait(wait);
}

// --- the bulk dialog -------------------------------------------------------------------

enum { BULK_CHOICES = 4, BULK_CHARS = 37 };

void Mass_symbol_update()
{
    char text[BULK_CHOICES][BULK_CHARS] = {};
    char *records[BULK_CHOICES];
    for (int i = 0; i < BULK_CHOICES; ++i)
        records[i] = text[i];
    Read_from_library(BULK_CHOICES, "Edit.BUT", records, BULK_CHARS);
    const int F = FONTDEEP;
    RECT r;
    SetRect(&r, left_window_corner, top_window_corner, left_window_corner + 360,
            top_window_corner + 11 * F, lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return;
    }
    BUTTON ok, cancel;
    addOkCancel(&w, &ok, &cancel, r.left + 40, r.bottom - 2 * F - 5, 40);
    CHECKBOX choice[BULK_CHOICES];
    // The order of the choices is shared by these keys, the texts read from the library, the test
    // for choice 0 and the mode table below.
    const int keys[BULK_CHOICES] = {'I', 'D', 'R', 'F'};
    int y = top_window_corner + 5;
    for (int i = 0; i < BULK_CHOICES; ++i) {
        addCheckbox(&w, &choice[i], left_window_corner + 5, y, text[i], 0, 1, keys[i],
                    darkest_color);
        y = choice[i].frame.bottom + 5;
    }

    // Stays -1 until a box is ticked, so OK without a choice ends the dialog with nothing done.
    int chosen = -1;
    bool go = false;
    for (;;) {
        DIALOG_PRESS press = dialogPass(&w, STD_Keyboard, HIT_CHECKBOX);
        const uint16_t rt = press.hit;
        if (rt & HIT_CHECKBOX) {
            CHECKBOX *cb = pressedCheckbox(&w, press);
            // one group: the pressed box alone is ticked
            if (cb && selectAlone(choice, BULK_CHOICES, cb))
                chosen = int(cb - choice);
        } else if (rt & HIT_BUTTON) {
            const DIALOG_END end = dialogEnd(press, &ok, &cancel);
            if (end != END_NONE) {
                go = end == END_OK;
                break;
            }
        }
    }
    CloseWindow(&w);
    if (!go || chosen < 0)
        return;
    // Clearing comes before the test for an empty chart and so also runs when there are no
    // stitches. The other three choices, filling included, are refused then.
    if (chosen == 0) {
        Initialize_grid();
        return;
    }
    if (NUM_OF_SYMBOLS == 0) {
        Error_message(MSG_NO_CHART, MSG_ORDINARY);
        return;
    }
    // Turns the ticked row into the chooser's message: row 3 gives CHOOSE_FILL, which is 4. Entry
    // 0 is never read, as that choice has already returned.
    const uint8_t mode[BULK_CHOICES] = {0, CHOOSE_REMOVE, CHOOSE_REPLACE, CHOOSE_FILL};
    Show_symbols(mode[chosen]);
}
