// features/colour/colour_editor.cpp — the colour chooser and the RGB editor. The chooser's check
// box k stands for display slot k; on a 256-colour display its boxes come in two pages
// that share their places on the screen, only the page shown being active. The editor's
// components reach fi.palette only through OK; until then only the display slot that
// previews them changes.
#include "features/colour/colour_editor.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/chart_changes.h"
#include "core/floss_match.h"
#include "core/input.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/setup_pages.h"
#include "core/shared_state.h"
#include "features/chart/symbol_edit.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/editfield.h"
#include "gui/scrollbar.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/bios.h"
#include "kit/dos_files.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/keys.h"

// Runs two modal dialogs that share one pattern: build a window, then loop on dialogPass, whose
// callback handles keys and whose result names the control pressed. Show_colors lets the user pick
// a display slot and then, depending on its argument, either gives that slot to the current symbol
// or passes it to Do_RGB_color to change the colour itself. Do_RGB_color keeps three working
// components, each tied to an edit field and a scroll bar, and every accepted change is copied to
// the other control and to the display slot. Keys simulate button presses through the shared
// fakeMouseDown, while the text to restore after an abandoned edit sits in the shared
// original_edit_field.
enum { TITLE_CHARS = 33, ALL_BOXES = 256, BOX_STEP = 37 };

static const char BLOCK[] = "\xDB";
static const char NEXT_PAGE[] = "NEXT PAGE(N)";
static const char PREV_PAGE[] = "PREV PAGE(P)";

// The square in slot k beside box b.
static void colour_square(const CHECKBOX &b, int k)
{
    GRSETCOLOR(darkest_color);
    GRSETLINESTYLE(0xFFFF, 1);
    // The slot number itself is the fill colour, so the square shows whatever colour that slot
    // currently holds.
    GRSETFILLSTYLE(gxSOLID_FILL, k, 0);
    GRDRAWRECT(b.frame.right + 2, b.frame.top, b.frame.right + 18, b.frame.top + 16, gxOUTFILL);
}

// Shows one page of the chooser. num_squares is the offset of the last box, not a count: 0 with
// 149 shows slots 0 to 149, and 150 with 105 shows slots 150 to 255. Select marks are left alone,
// so a box chosen on one page is still marked when that page comes back.
int Draw_squares(CHECKBOX *all_boxes, RECT *r, uint8_t first_color_this_page, uint8_t num_squares)
{
    GRDISPLAYMOUSE(0);
    // All boxes are made inactive first, because boxes of the two pages lie on the same spots and
    // a press must find only one of them.
    for (int k = 0; k <= Max_palette_colors; ++k)
        all_boxes[k].active = 0;
    GRSETFILLSTYLE(gxSOLID_FILL, lightest_color, 0);
    // The fill stops above the bottom strip of 2 * FONTDEEP + 7 pixels, so the row of buttons
    // survives a page change.
    GRDRAWRECT(r->left + 2, r->top + 2, r->right - 1, r->bottom - (2 * FONTDEEP + 7), gxFILL);
    const int last = first_color_this_page + num_squares;
    // k is an int because the second page ends at 255, where a uint8_t counter would wrap to 0 and
    // never pass last.
    for (int k = first_color_this_page; k <= last && k < ALL_BOXES; ++k) {
        all_boxes[k].active = 1;
        drawCheckbox(&all_boxes[k]);
        colour_square(all_boxes[k], k);
    }
    GRDISPLAYMOUSE(1);
    return 0;
}

// A box, redrawn with its square, when it lies on the page shown.
static void redraw_box(CHECKBOX *all, int k, int first, int count)
{
    // Drawing a box of the hidden page would paint over the box of the shown page in the same
    // place. As in Draw_squares, the upper bound first + count is included.
    if (k < first || k > first + count)
        return;
    drawCheckbox(&all[k]);
    colour_square(all[k], k);
}

// Argument 0 assigns the chosen slot to the current symbol; any other value opens the RGB editor
// on the chosen colour. The return value is 0 on every path, so a caller cannot tell a cancel or a
// failure from a choice.
int Show_colors(uint8_t message)
{
    char title_buffers[2][TITLE_CHARS] = {};
    char *titles[2] = {title_buffers[0], title_buffers[1]};
    Read_from_library(2, "docolors.pmt", titles, TITLE_CHARS);
    // Each entry is the offset of a page's last box: 15 means 16 boxes on one page, while 149 and
    // 105 mean 150 and 106 boxes, together the 256 slots.
    uint8_t num_squares[2] = {15, 0};
    int num_pages = 1, num_rows = 2;
    if (Max_palette_colors != 15) {
        num_squares[0] = 149;
        num_squares[1] = 105;
        num_pages = 2;
        num_rows = 10;
    }
    // The boxes are linked into the window, so the array has to outlive CloseWindow. The nothrow
    // form turns a failed allocation into the null tested below, and the trailing parentheses zero
    // every box.
    std::unique_ptr<CHECKBOX[]> all_colors(new (std::nothrow) CHECKBOX[ALL_BOXES]());
    if (!all_colors) {
        Error_message(MSG_NO_MEMORY, MSG_ORDINARY);
        return 0;
    }
    CHECKBOX *all = all_colors.get();
    // The window below switches world coordinates off; they come back on at the end.
    const uint8_t world_was_on = GRGETWORLD() ? 1 : 0;
    TURN_WORLD_ON = world_was_on;
    if (world_was_on)
        GRSETWORLD(0);
    GRDISPLAYMOUSE(0);

    const int F = FONTDEEP;
    RECT r;
    SetRect(&r, 5, MENUBARDEEP + 5, 597, (2 * F + 5) * num_rows + MENUBARDEEP + 45, lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        // A failed open has to undo what was done above: the mouse pointer is shown again and
        // world coordinates return if they were on.
        GRDISPLAYMOUSE(1);
        if (world_was_on)
            GRSETWORLD(1);
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return 0;
    }
    TEXT title;
    addText(&w, &title, r.left + 2, r.top + 2, titles[message ? 1 : 0], 1, 1, darkest_color);
    const int button_y = r.bottom - (2 * F + 5);
    BUTTON ok, cancel, next_group, prev_group;
    addOkCancel(&w, &ok, &cancel, r.left + 5, button_y, 5);
    addButton(&w, &next_group, NEXT_PAGE, 0, 'N', cancel.frame.right + 5, button_y);
    addButton(&w, &prev_group, PREV_PAGE, 0, 'P', next_group.frame.right + 5, button_y);
    // Both page buttons start inactive, and the first page is the one shown, so only the button
    // leading forward is enabled, and only when there is a second page.
    if (num_pages == 2) {
        next_group.active = 1;
        drawButton(&next_group);
    }

    // k runs on across the pages while the position restarts on each, which keeps the box index
    // equal to the slot number.
    int k = 0;
    for (int page = 0; page < num_pages; ++page) {
        int x = r.left + 5, y = r.top + F + 4;
        for (int n = 0; n <= num_squares[page] && k <= Max_palette_colors; ++n, ++k) {
            addCheckbox(&w, &all[k], x, y, BLOCK, 0, page == 0 ? 1 : 0, 0, k);
            if (page == 0)
                colour_square(all[k], k);
            x += BOX_STEP;
            // With the window from 5 to 597, x starts at 10 and the row breaks once x reaches 560.
            // The fifteenth box is at 528 and the next would be at 565, so a row holds 15 boxes
            // and 150 boxes fill the 10 rows allowed for in the height.
            if (x >= r.right - BOX_STEP) {
                x = r.left + 5;
                y += 2 * F + 5;
            }
        }
    }

    int first_color_this_page = 0;
    int shown_count = num_squares[0];
    int this_color_selected = symbol_table[current_symbol].symbol_color;
    // The value indexes the box array just below, so a slot outside the display's range falls back
    // to 0.
    if (this_color_selected < 0 || this_color_selected > Max_palette_colors)
        this_color_selected = 0;
    all[this_color_selected].select = 0xFF;
    // A selected slot on the second page is marked but not drawn here; its mark appears when
    // Draw_squares shows that page.
    redraw_box(all, this_color_selected, 0, num_squares[0]);
    POINT at = {int16_t(all[this_color_selected].x), int16_t(all[this_color_selected].y)};
    MoveMouse(&at);
    GRDISPLAYMOUSE(1);

    for (;;) {
        DIALOG_PRESS press =
            dialogPass(&w, [&](WINDOW *win) { Symbol_Keyboard(win, all, this_color_selected); });
        POINT &p = press.p;
        const uint16_t rt = press.hit;
        if (rt & HIT_BUTTON) {
            BUTTON *b = press.button;
            if (!b)
                continue;
            if (b == &cancel) {
                // -1 marks a cancel; the code after the loop tests for it before using the slot as
                // an index.
                this_color_selected = -1;
                break;
            }
            if (b == &ok)
                break;
            const bool to_second = b == &next_group;
            if (!to_second && b != &prev_group)
                continue;
            // The second page starts one past the last offset of the first: 149 + 1 = 150.
            first_color_this_page = to_second ? num_squares[0] + 1 : 0;
            shown_count = num_squares[to_second ? 1 : 0];
            Draw_squares(all, &r, uint8_t(first_color_this_page), uint8_t(shown_count));
            // the page's area takes the title with it
            drawText(&title);
            prev_group.active = to_second ? 1 : 0;
            next_group.active = to_second ? 0 : 1;
            drawButton(&next_group);
            drawButton(&prev_group);
        } else if (rt & HIT_CHECKBOX) {
            CHECKBOX *cb = findCheckbox(&w, &p);
            if (!cb || !trackCheckbox(cb))
                continue;
            // The old box is cleared before the new one is set, so pressing the box already chosen
            // leaves it selected.
            all[this_color_selected].select = 0;
            redraw_box(all, this_color_selected, first_color_this_page, shown_count);
            // The window's check boxes all come from this one array, so the pointer difference is
            // the slot number.
            this_color_selected = int(cb - all);
            cb->select = 0xFF;
            redraw_box(all, this_color_selected, first_color_this_page, shown_count);
        }
    }
    CloseWindow(&w);

    const int c = this_color_selected;
    if (c >= 0) {
        // The slot is translated to its palette entry before any call to Set_up_pages, since that
        // rebuild can move colours to other slots.
        const uint8_t p = color_table[c].fi_entry;
        if (message == 0) {
            symbol_colors &s = symbol_table[current_symbol];
            // Choosing the slot the symbol already has does not mark the chart as changed.
            if (s.symbol_color != c)
                mark_chart_changed();
            s.symbol_color = int16_t(c);
            Set_up_pages(1);
            // The symbol takes over the floss number and name of the palette entry behind the
            // slot, so that its floss agrees with its new colour.
            s.dmc_symbol_color = symbol_table[p].dmc_symbol_color;
            std::memcpy(s.dmc_color_name, symbol_table[p].dmc_color_name, sizeof s.dmc_color_name);
            REDRAW = 1;
        } else if (Do_RGB_color(p, uint8_t(c)) != -1) {
            mark_chart_changed();
            Find_darkest_lightest(1);
            // in_file is shared state and is set before the floss assignment. A null file name
            // becomes an empty one, which cannot be opened, so it ends in the error message like a
            // missing file; the entry then keeps its floss.
            in_file = dos_fopen(rgb_file_here ? rgb_file_here : "", "rb");
            if (!in_file)
                Error_message_about(MSG_NO_FLOSS_TABLE, MSG_ORDINARY, rgb_file_here);
            else
                Assign_dmc_to_entry(p);  // the other colours keep their flosses
            // the current symbol's slot may have moved with the rebuild
            Set_up_pages(1);
        }
    }
    // Any choice ended with OK asks for a redraw when there are symbols, even if the RGB editor
    // was then cancelled.
    if (c >= 0 && NUM_OF_SYMBOLS > 0)
        REDRAW = 1;
    if (world_was_on)
        GRSETWORLD(1);
    // The pointer is shared with the field code, so it is cleared after the free to keep a later
    // free from hitting the same block.
    std::free(original_edit_field);
    original_edit_field = nullptr;
    return 0;
}

// --- the RGB editor ---------------------------------------------------------------------

static int text_value(const char *text)
{
    // An empty field counts as 0, since atoi returns 0 when it finds no digits.
    return std::atoi(text);
}

static void show_value(EDITFIELD *f, int v)
{
    std::snprintf(f->text, size_t(f->length), "%d", v);
    drawEditfield(f);
}

// The bar runs from 0 at the top to 255 at the bottom while a component grows upwards, hence the
// reversal: component 200 gives position 55. The thumb is erased before cur changes, while its old
// place is still known.
static void place_thumb(SCROLLBAR *sb, int component)
{
    eraseThumb(sb);
    sb->cur = 255 - component;
    adjustThumb(sb, 0);
    drawThumb(sb);
}

// Only one copy exists at a time, so starting an edit discards the previous one. If the allocation
// fails the pointer stays null, and edit_key then leaves the text as typed.
static void fresh_copy(EDITFIELD *f)
{
    std::free(original_edit_field);
    original_edit_field = static_cast<char *>(std::malloc(size_t(f->length)));
    if (original_edit_field)
        copy_cut(original_edit_field, f->length, f->text);
}

static void release_copy()
{
    std::free(original_edit_field);
    original_edit_field = nullptr;
}

// One key for a field being edited; true when the field takes it.
static bool edit_key(EDITFIELD *f, SCROLLBAR *bar, int k, uint8_t *component,
                     const uint8_t *these_values, uint8_t display_palette_entry)
{
    // The bar can shorten the text under the cursor, for instance from 100 to 92, so the cursor is
    // pulled back before it is used as an offset.
    const int len = int(std::strlen(f->text));
    if (f->curpos > len)
        f->curpos = len;
    bool taken = true;
    switch (k) {
    case KEY_DEL:
        if (f->curpos < len)
            std::memmove(f->text + f->curpos, f->text + f->curpos + 1, size_t(len - f->curpos));
        break;
    case KEY_HOME:
        f->curpos = 0;
        break;
    case KEY_END:
        f->curpos = len;
        break;
    case KEY_LEFT:
        if (f->curpos > 0)
            --f->curpos;
        break;
    case KEY_RIGHT:
        if (f->curpos + 1 <= len)
            ++f->curpos;
        break;
    case KEY_BACKSPACE:
        if (f->curpos > 0 && len > 0) {
            // One byte more than the tail is moved, to carry the terminator along.
            std::memmove(f->text + f->curpos - 1, f->text + f->curpos, size_t(len - f->curpos + 1));
            --f->curpos;
        }
        break;
    case KEY_ENTER:
    case KEY_ESC:
        // Ending the edit settles text, component, bar and preview together. With Enter, 300 is
        // refused and the old text returns, while 255 is kept. Esc also undoes changes made with
        // the bar during the edit, because the component is read back from the restored text.
        f->select = 0;
        // Esc always, Enter for a value no colour has: the text before editing
        if ((k == KEY_ESC || text_value(f->text) > 255) && original_edit_field)
            copy_cut(f->text, f->length, original_edit_field);
        release_copy();
        *component = uint8_t(text_value(f->text) & 0xFF);
        place_thumb(bar, *component);
        // component points into these_values, so the preview already includes the value stored
        // above.
        set_one_palette(these_values, display_palette_entry);
        break;
    default: {
        const int ch = isnumber(k);
        if (ch == 0) {
            taken = false;
            break;
        }
        // One place is kept for the terminator, so a field of length 4 holds three digits. In a
        // full field a digit is dropped but still counts as taken.
        if (f->length > len + 1) {
            std::memmove(f->text + f->curpos + 1, f->text + f->curpos, size_t(len - f->curpos + 1));
            f->text[f->curpos] = char(ch);
            ++f->curpos;
        }
        break;
    }
    }
    drawEditfield(f);
    return taken;
}

// Up, PgUp, Down and PgDn on the bar of the field being edited; true when it moved.
static bool bar_key(SCROLLBAR *sb, int k)
{
    // A negative step moves the thumb up and so raises the component. Up and Down test the thumb's
    // pixels against the trough, whereas PgUp and PgDn test the value against the bar's range.
    int n = 0;
    // at its start the thumb sits one pixel below the trough's top
    if (k == KEY_UP && sb->thumb.top > sb->jump.top + 1)
        n = -1;
    else if (k == KEY_PGUP && sb->cur > sb->min)
        n = -8;
    else if (k == KEY_DOWN && sb->thumb.bottom < sb->jump.bottom)
        n = 1;
    else if (k == KEY_PGDN && sb->cur < sb->max)
        n = 8;
    if (n == 0)
        return false;
    eraseThumb(sb);
    adjustThumb(sb, n);
    drawThumb(sb);
    return true;
}

// Handles at most one waiting key per dialog pass. R, G or B starts an edit; the key then travels
// along the window's chain until a field or bar takes it. A bar responds only while its own field
// is being edited.
void RGB_Keyboard(WINDOW *w, EDITFIELD *r, EDITFIELD *g, EDITFIELD *b, SCROLLBAR *r_bar,
                  SCROLLBAR *g_bar, SCROLLBAR *b_bar, uint8_t *these_values,
                  uint8_t display_palette_entry)
{
    if (!bios_key_waiting())
        return;
    int k = GUI_GetKey();
    EDITFIELD *fields[3] = {r, g, b};
    SCROLLBAR *bars[3] = {r_bar, g_bar, b_bar};
    // Codes from 0x80 up are kept away from toupper and cannot match a colour letter.
    if (k < 0x80) {
        const int u = std::toupper(k);
        const int i = u == 'R' ? 0 : u == 'G' ? 1 : u == 'B' ? 2 : -1;
        if (i >= 0) {
            fields[i]->select = 0xFF;
            fields[i]->curpos = 0;
            fresh_copy(fields[i]);
            drawEditfield(fields[i]);
        }
    }
    for (auto *o = static_cast<OBJECTHEAD *>(w->head.next); o;
         o = static_cast<OBJECTHEAD *>(o->next)) {
        bool stop = false;
        if (o->type == OBJ_BUTTON) {
            auto *button = reinterpret_cast<BUTTON *>(o);
            if (k >= 32 && k <= 126)
                k = std::toupper(k);
            // The simulated press lands one pixel inside the button's frame. The walk goes on, so
            // a field being edited can still claim the same key.
            if (k == button->key_stroke)
                fakeMouseDown = {int16_t(button->frame.left + 1), int16_t(button->frame.top + 1)};
        } else if (o->type == OBJ_VSCROLL) {
            for (int i = 0; i < 3; ++i) {
                if (static_cast<void *>(o) != bars[i] || fields[i]->select == 0)
                    continue;
                stop = bar_key(bars[i], k);
                // the field shows the bar's value, whatever the key did
                these_values[i] = uint8_t(255 - bars[i]->cur);
                show_value(fields[i], these_values[i]);
                set_one_palette(these_values, display_palette_entry);
            }
        } else if (o->type == OBJ_EDITFIELD) {
            for (int i = 0; i < 3; ++i) {
                if (static_cast<void *>(o) != fields[i] || fields[i]->select == 0)
                    continue;
                if (edit_key(fields[i], bars[i], k, &these_values[i], these_values,
                             display_palette_entry)) {
                    // OK and Cancel were added before the fields and answer to Enter and Esc, so
                    // they may already have set a simulated press. Withdrawing it makes the key
                    // end the edit instead of the dialog.
                    fakeMouseDown = {-1, -1};
                    stop = true;
                }
            }
        }
        if (stop)
            break;
    }
    // An x of -1 means no press is simulated, so the pointer is left where it is.
    if (fakeMouseDown.x != -1) {
        POINT p = fakeMouseDown;
        MoveMouse(&p);
    }
}

// Returns 1 after OK, when the palette entry has been overwritten, and -1 after Cancel or when the
// window cannot open, with the entry untouched.
int8_t Do_RGB_color(uint8_t fi_palette_entry, uint8_t display_palette_entry)
{
    uint8_t these_values[3];
    // Entries are three consecutive bytes in red, green, blue order, so entry 10 occupies bytes 30
    // to 32. All editing is done on this copy.
    std::memcpy(these_values, &fi.palette[3 * fi_palette_entry], 3);
    char RED_COLOR[4], GREEN_COLOR[4], BLUE_COLOR[4];
    std::snprintf(RED_COLOR, sizeof RED_COLOR, "%d", these_values[0]);
    std::snprintf(GREEN_COLOR, sizeof GREEN_COLOR, "%d", these_values[1]);
    std::snprintf(BLUE_COLOR, sizeof BLUE_COLOR, "%d", these_values[2]);

    const int F = FONTDEEP;
    RECT B;
    SetRect(&B, MENUBARDEEP + 10, MENUBARDEEP + 10, MENUBARDEEP + 565,
            19 * (F + 5) + MENUBARDEEP + 40, lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &B, 1)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return -1;
    }
    BUTTON ok, cancel;
    addButton(&w, &ok, OK, 1, KEY_ENTER, B.right - 140, B.top + 2);
    addButton(&w, &cancel, CANCEL, 1, KEY_ESC, B.right - 140, ok.frame.bottom + 8);
    EDITFIELD red, green, blue;
    SCROLLBAR red_bar, green_bar, blue_bar;
    TEXT red_label, green_label, blue_label;
    addEditField(&w, &red, B.left + 8, B.top + 5, 4, RED_COLOR, isnumber, 1, 'R');
    const int bar_y = red.frame.bottom + 2;
    // The bars stop 20 pixels above the window's bottom edge, leaving room for the labels beneath
    // them.
    const int bar_length = B.bottom - 20 - bar_y;
    addVertScroll(&w, &red_bar, red.frame.left + 4, bar_y, bar_length, 0, 255, 0, 1);
    addText(&w, &red_label, red.frame.left, red_bar.frame.bottom + 2, "Red (R)", 1, 1,
            darkest_color);
    addEditField(&w, &green, red.frame.right + 40, B.top + 5, 4, GREEN_COLOR, isnumber, 1, 'G');
    addVertScroll(&w, &green_bar, green.frame.left + 4, red_bar.frame.top, bar_length, 0, 255, 0,
                  1);
    addText(&w, &green_label, green.frame.left, green_bar.frame.bottom + 2, "Green (G)", 1, 1,
            darkest_color);
    addEditField(&w, &blue, green.frame.right + 40, B.top + 5, 4, BLUE_COLOR, isnumber, 1, 'B');
    addVertScroll(&w, &blue_bar, blue.frame.left + 4, red_bar.frame.top, bar_length, 0, 255, 0, 1);
    addText(&w, &blue_label, blue.frame.left, blue_bar.frame.bottom + 2, "Blue (B)", 1, 1,
            darkest_color);
    EDITFIELD *fields[3] = {&red, &green, &blue};
    SCROLLBAR *bars[3] = {&red_bar, &green_bar, &blue_bar};
    for (int i = 0; i < 3; ++i)
        place_thumb(bars[i], these_values[i]);

    GRDISPLAYMOUSE(0);
    GRSETCOLOR(darkest_color);
    GRSETLINESTYLE(0xFFFF, 1);
    // The sample area is filled with the display slot being edited, so a change to that slot
    // recolours it without drawing it again.
    GRSETFILLSTYLE(gxSOLID_FILL, display_palette_entry, 0);
    GRDRAWRECT(blue.frame.right + 8, B.top + 2, ok.frame.left - 8, blue_bar.frame.bottom,
               gxOUTFILL);
    GRDISPLAYMOUSE(1);

    int8_t result = -1;
    for (;;) {
        DIALOG_PRESS press = dialogPass(&w, [&](WINDOW *win) {
            RGB_Keyboard(win, &red, &green, &blue, &red_bar, &green_bar, &blue_bar, these_values,
                         display_palette_entry);
        });
        POINT &p = press.p;
        const uint16_t rt = press.hit;
        if (rt & HIT_BUTTON) {
            BUTTON *b = press.button;
            if (!b)
                continue;
            if (b == &ok) {
                // This is the only place where the edited components reach the palette.
                std::memcpy(&fi.palette[3 * fi_palette_entry], these_values, 3);
                result = 1;
                break;
            }
            if (b == &cancel)
                break;
        } else if (rt & HIT_VSCROLL) {
            scroll_amount = 10;
            SCROLLBAR *sb = findScrollbar(&w, &p);
            if (!sb)
                continue;
            trackScrollbar(sb, rt);
            // The bar's index gives both its component and its field, so a thumb at 55 stores 200,
            // updates the preview and writes "200" in the field.
            for (int i = 0; i < 3; ++i) {
                if (sb != bars[i])
                    continue;
                these_values[i] = uint8_t(255 - sb->cur);
                set_one_palette(these_values, display_palette_entry);
                show_value(fields[i], these_values[i]);
            }
        } else if (rt & HIT_EDITFIELD) {
            EDITFIELD *f = findEditfield(&w, &p);
            if (!f)
                continue;
            f->select = 0xFF;
            f->curpos = 0;
            drawEditfield(f);
        }
    }
    CloseWindow(&w);
    return result;
}
