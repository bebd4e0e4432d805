// core/input.cpp — command codes from the keyboard and the mouse, the keyboard
// handlers of dialogs and menus, and the drop-down menus. Keys that stand for a
// control queue a simulated press in fakeMouseDown; the next MouseDown reports it.
#include "core/input.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "core/library_text.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "core/undo.h"
#include "gui/button.h"
#include "gui/dialog_loop.h"
#include "gui/editfield.h"
#include "gui/list.h"
#include "gui/menubar.h"
#include "gui/scrollbar.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/bios.h"
#include "kit/gx_draw.h"
#include "kit/gx_library.h"
#include "kit/gx_mouse.h"
#include "kit/keys.h"

static struct {
    int menu_open = -1;  // the drop-down menu on the screen, -1 when none
} input = {};

void input_reset()
{
    input = {};
}

int shown_menu()
{
    return input.menu_open;
}

int Get_input()
{
    int code = USING_MOUSE ? Check_mouse() : 0;
    int x = 0, y = 0;
    GRGETMOUSEPOS(&x, &y);
    mouse_pos.x = int16_t(x);
    mouse_pos.y = int16_t(y);
    if (GRGETWORLD())
        mouse_pos.y = int16_t(mouse_pos.y - viewport_top);
    world_mouse_x = int16_t(GRLOCALWORLDX(mouse_pos.x));
    world_mouse_y = int16_t(GRLOCALWORLDY(mouse_pos.y));
    if (code == 0) {
        if (!bios_key_waiting())
            return 0;
        code = bios_read_key_code();
    }
    if (SHOWING == 1 && code >= KEY_F1 && code <= KEY_F8) {
        const MENU &m = menuarray[code - KEY_F1];
        queuePress(m.frame.left + 2, m.frame.top + 2);
    }
    if (fakeMouseDown.x != -1) {
        // the key or button of this pass is dropped: the press acts instead
        GRSETMOUSEPOS(fakeMouseDown.x, fakeMouseDown.y);
        return 0;
    }
    return code;
}

int Check_mouse()
{
    const int buttons = GRGETMOUSEBUTTONS();
    if (SHOWING == 1 || SHOWING == 2) {
        if (buttons & my_right_button)
            return KEY_DEL;  // the erase button wins when both are down
        if (buttons & my_left_button)
            return KEY_ENTER;
        return 0;
    }
    if (SHOWING == 3)
        return Check_view_mouse(buttons);
    return 0;
}

int Check_view_mouse(int this_button)
{
    int result = 0;
    if (this_button & my_left_button)
        result = KEY_ENTER;
    if (this_button & my_right_button)
        return KEY_ESC;
    int dx = 0, dy = 0;
    GRGETMOUSEMOTION(&dx, &dy);
    view_mouse_moved_y = int16_t(view_mouse_moved_y + dy);
    if (view_mouse_moved_y > 10) {
        view_mouse_moved_y = 0;
        result = 901;
    } else if (view_mouse_moved_y < -10) {
        view_mouse_moved_y = 0;
        result = 900;
    }
    view_mouse_moved_x = int16_t(view_mouse_moved_x + dx);
    if (view_mouse_moved_x > 10) {
        view_mouse_moved_x = 0;
        result = 903;
    } else if (view_mouse_moved_x < -10) {
        view_mouse_moved_x = 0;
        result = 902;
    }
    return result;
}

static void move_to_press()
{
    if (fakeMouseDown.x != -1) {
        POINT p = fakeMouseDown;  // MoveMouse may shift its argument
        MoveMouse(&p);
    }
}

static bool any_field_editing(WINDOW *w)
{
    for (auto *o = static_cast<OBJECTHEAD *>(w->head.next); o;
         o = static_cast<OBJECTHEAD *>(o->next))
        if (o->type == OBJ_EDITFIELD && reinterpret_cast<EDITFIELD *>(o)->select != 0)
            return true;
    return false;
}

static void discard_copy()
{
    std::free(original_edit_field);
    original_edit_field = nullptr;
}

// One key for an edit field of STD_Keyboard. true when the scan stops here.
static bool edit_field_key(WINDOW *w, EDITFIELD *f, int k)
{
    if (f->select == 0) {
        if (key_upper(k) == f->key_stroke && k < 255 && f->active && !any_field_editing(w)) {
            discard_copy();
            original_edit_field =
                static_cast<char *>(std::malloc(size_t(f->length > 0 ? f->length : 1)));
            if (original_edit_field)
                copy_cut(original_edit_field, f->length > 0 ? f->length : 1, f->text);
            f->select = 0xFF;
            f->curpos = 0;
            drawEditfield(f);
            return true;
        }
        return false;
    }
    bool stop = true;
    if (editFieldKey(f, k)) {
        // the field keeps the cursor and deletion keys
    } else if (k == KEY_ENTER) {
        f->select = 0;
        discard_copy();
        cancelPress();
    } else if (k == KEY_ESC) {
        f->select = 0;
        if (original_edit_field && f->length > 0)
            copy_cut(f->text, f->length, original_edit_field);
        discard_copy();
        cancelPress();
        f->curpos = 0;
        stop = false;  // the controls after the field still see the Esc
    } else {
        const int ch = f->proc ? f->proc(k) : (k >= 32 && k <= 126 ? k : 0);
        if (ch == 0) {
            stop = false;
        } else {
            editFieldInsert(f, ch);
            cancelPress();  // a typed character is text, never a button's shortcut
        }
    }
    drawEditfield(f);
    return stop;
}

// Reads the waiting key and offers it to the window's controls in chain order until one
// keeps it (offer returns true), then moves the pointer onto a queued press.
static void offer_key(WINDOW *w, bool (*offer)(WINDOW *w, OBJECTHEAD *o, int k))
{
    if (!bios_key_waiting())
        return;
    const int k = bios_read_key_code();
    for (auto *o = static_cast<OBJECTHEAD *>(w->head.next); o;
         o = static_cast<OBJECTHEAD *>(o->next))
        if (offer(w, o, k))
            break;
    move_to_press();
}

// A button's shortcut queues a press on it; the walk goes on, so a later button with
// the same key wins.
static void button_key(const BUTTON *b, int k)
{
    if (k < 255 && key_upper(k) == b->key_stroke)
        queuePress(b->frame.left + 1, b->frame.top + 1);
}

static bool std_key(WINDOW *w, OBJECTHEAD *o, int k)
{
    switch (o->type) {
    case OBJ_EDITFIELD:
        return edit_field_key(w, reinterpret_cast<EDITFIELD *>(o), k);
    case OBJ_BUTTON:
        button_key(reinterpret_cast<BUTTON *>(o), k);
        return false;
    case OBJ_VSCROLL: {
        auto *sb = reinterpret_cast<SCROLLBAR *>(o);
        if (sb->active != 1)
            return false;
        // at its start the thumb sits one pixel below the trough's top
        if (k == KEY_PGUP && sb->thumb.top > sb->jump.top + 1) {
            queuePress(sb->frame.left + 1, sb->jump.top + 1);
            return true;
        }
        if (k == KEY_PGDN && sb->thumb.bottom < sb->jump.bottom) {
            queuePress(sb->frame.left + 1, sb->jump.bottom - 1);
            return true;
        }
        return false;
    }
    case OBJ_CHECKBOX: {
        auto *cb = reinterpret_cast<CHECKBOX *>(o);
        if (k >= 32 && k <= 126 && key_upper(k) == cb->key_stroke) {
            queuePress(cb->frame.left + 1, cb->frame.top + 1);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void STD_Keyboard(WINDOW *w)
{
    offer_key(w, std_key);
}

static bool menu_key(WINDOW *, OBJECTHEAD *o, int k)
{
    if (o->type == OBJ_BUTTON) {
        button_key(reinterpret_cast<BUTTON *>(o), k);
    } else if (o->type == OBJ_LIST) {
        auto *l = reinterpret_cast<LIST *>(o);
        const int mid_x = (l->frame.left + l->frame.right) / 2;
        if (k < 255 && key_upper(k) == l->key_stroke) {
            if (l->active) {
                l->active = 0;
                l->this_entry = -1;
            } else {
                l->active = 0xFF;
                l->this_entry = -1;
                queuePress(mid_x, l->frame.top + 2);
            }
            return true;
        }
        if (l->active && k == KEY_DOWN && l->this_entry + 1 < l->depth &&
            l->this_entry + 1 < l->count) {
            const int line = l->this_entry + 1;
            queuePress(mid_x, l->frame.top + line * MENULINEDEEP + MENULINEDEEP / 2);
            return true;
        }
        if (l->active && k == KEY_UP && l->this_entry >= 1) {
            const int line = l->this_entry - 1;
            queuePress(mid_x, l->frame.top + line * MENULINEDEEP + MENULINEDEEP / 2);
            return true;
        }
    } else if (o->type == OBJ_VSCROLL) {
        // a menu's scroll bar steps while its value can move, wherever the thumb is
        auto *sb = reinterpret_cast<SCROLLBAR *>(o);
        if (sb->active == 1 && k == KEY_PGUP && sb->cur > sb->min) {
            queuePress(sb->frame.left + 1, sb->jump.top + 1);
            return true;
        }
        if (sb->active == 1 && k == KEY_PGDN && sb->cur < sb->max) {
            queuePress(sb->frame.left + 1, sb->jump.bottom - 1);
            return true;
        }
    }
    return false;
}

void Menu_Keyboard(WINDOW *w)
{
    offer_key(w, menu_key);
}

// The Undo and Redo entries of a menu say which step they would take ("Undo reduce to
// 16 colors"), in the entry's text columns before its key; with no such step the entry
// is greyed. The greyed entries as a mask of entries 0-31.
static uint32_t name_undo_entries(const int *codes, char *entries, int count, int width)
{
    enum { KEY_COLUMNS = 10, WORD_CHARS = 16 };
    char words[2][WORD_CHARS] = {"Undo", "Redo"};
    char *lines[2] = {words[0], words[1]};
    bool read = false;
    uint32_t greyed = 0;
    for (int i = 0; i < count && i < 32; ++i) {
        if (codes[i] != KEY_CTRL_Z && codes[i] != KEY_CTRL_Y)
            continue;
        const bool undo = codes[i] == KEY_CTRL_Z;
        const char *step = undo ? undo_name() : redo_name();
        if (!step) {
            greyed |= 1u << i;
            continue;
        }
        if (!read) {
            Read_from_library(2, "undo.pmt", lines, WORD_CHARS);
            read = true;
        }
        const int columns = width - KEY_COLUMNS;
        if (columns < 2)
            continue;
        char *slot = entries + size_t(i) * size_t(width + 1);
        char label[128];
        std::snprintf(label, sizeof label, "%s %s", words[undo ? 0 : 1], step);
        // cut to the text columns, one space kept before the key
        const int n = int(std::strlen(label)) < columns - 1 ? int(std::strlen(label)) : columns - 1;
        std::memset(slot, ' ', size_t(columns));
        std::memcpy(slot, label, size_t(n));
    }
    return greyed;
}

int doMenu(int m)
{
    if (m < 0 || m >= 8)
        return 0;
    const int count = menuarray[m].count > 0 ? menuarray[m].count : 0;
    const int32_t size = file_info.filesize > 0 ? file_info.filesize : 0;
    std::unique_ptr<int[]> codes(new (std::nothrow) int[size_t(count) + 1]);
    std::unique_ptr<char[]> file(new (std::nothrow) char[size_t(size) + 1]);
    if (!codes || !file)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    if (size > 0 && GXLIBBUFFER(&pavlom_lib, &file_info, 0, size, file.get()) != 0)
        return 0;
    file[size_t(size)] = 0;
    const std::string_view bytes(file.get(), size_t(size));
    size_t first_dollar = bytes.find('$');
    const int width = first_dollar == std::string_view::npos ? 0 : int(first_dollar);
    std::unique_ptr<char[]> entries(new (std::nothrow) char[size_t(count) * size_t(width + 1) + 1]);
    if (!entries)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    std::memset(entries.get(), 0, size_t(count) * size_t(width + 1) + 1);

    size_t pos = 0;
    for (int i = 0; i < count; ++i) {
        char *slot = &entries[size_t(i) * size_t(width + 1)];
        codes[size_t(i)] = 0;
        // "entry$code" and a line end: the next record starts 3 past the two
        if (pos >= bytes.size())
            break;
        const size_t dollar = bytes.find('$', pos);
        if (dollar == std::string_view::npos)
            break;
        const std::string_view text = bytes.substr(pos, dollar - pos);
        size_t code_end = dollar + 1;
        while (code_end < bytes.size() && bytes[code_end] > ' ')
            ++code_end;
        const std::string_view code = bytes.substr(dollar + 1, code_end - dollar - 1);
        pos = code_end + 2;
        copy_cut(slot, width + 1, text);
        const int n = int(text.size() < size_t(width) ? text.size() : size_t(width));
        // an entry that does not end in a space shows glyph 4 before its last character
        if (n >= 2 && slot[n - 1] != ' ')
            slot[n - 2] = 4;
        codes[size_t(i)] = word_value(code);
    }

    const uint32_t greyed = name_undo_entries(codes.get(), entries.get(), count, width);

    const int rows = count < max_files ? count : max_files;
    WINDOW win;
    RECT r;
    const int left = menuarray[m].frame.left;
    const int top = menubarRect.bottom + 1;
    SetRect(&r, left, top, left + 8 * width + 35, top + MENULINEDEEP * rows + 5 * FONTDEEP,
            lightest_color);
    if (!OpenWindow(&win, &r, 1)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return 0;
    }
    const int saved_menu = input.menu_open;
    input.menu_open = m;
    TEXT label;
    LIST list;
    SCROLLBAR bar;
    BUTTON ok, cancel;
    addText(&win, &label, left + 1, top + 2, SELECT, 1, 1, darkest_color);
    addList(&win, &list, left + 1, top + 2 + FONTDEEP + 1, width, rows, 0, count, 0, 'S',
            entries.get());
    addVertScroll(&win, &bar, list.frame.right, list.frame.top, list.frame.bottom - list.frame.top,
                  0, 0, 0, 0);
    addButton(&win, &ok, OK, 1, KEY_ENTER, left + 1, r.bottom - 2 * FONTDEEP);
    addButton(&win, &cancel, CANCEL, 1, KEY_ESC, ok.frame.right + 5, ok.frame.top);
    if (count > max_files) {
        bar.max = count - max_files;
        bar.active = 1;
    }
    adjustThumb(&bar, 0);
    list.greyed = greyed;
    drawList(&list);
    drawVertScroll(&bar);

    for (;;) {
        DIALOG_PRESS press = dialogPass(&win, Menu_Keyboard);
        if (wheelScrollbars(&bar, nullptr)) {
            list.this_entry = -1;
            listFollowsBar(&bar, &list);
        }
        POINT &p = press.p;
        const uint16_t rt = press.hit;
        if (rt & HIT_BUTTON) {
            list.active = 0;
            BUTTON *b = press.button;
            if (!b)
                continue;
            if (b == &cancel) {
                list.this_entry = -1;
                break;
            }
            if (b == &ok)
                break;
        } else if (rt & HIT_VSCROLL) {
            list.this_entry = -1;
            scroll_amount = max_files;
            SCROLLBAR *sb = findScrollbar(&win, &p);
            const SCROLLFOLLOW follow = {listFollowsBar, &list};
            trackScrollbarFollowed(sb, rt, sb == &bar ? &follow : nullptr);
            if (sb == &bar) {
                list.top = bar.cur;
                drawList(&list);
            }
        } else if (rt & HIT_LIST) {
            if (list.active)
                fakeMouseDown = p;  // trackMenu starts from the press just reported
            trackMenu(&list);
        }
    }
    CloseWindow(&win);
    input.menu_open = saved_menu;
    const int chosen = list.this_entry >= 0 ? list.top + list.this_entry : -1;
    if (chosen >= 0 && chosen < 32 && (greyed >> chosen & 1))
        return 0;
    if (chosen >= 0 && chosen < count)
        return codes[size_t(chosen)];
    return 0;
}

int isnumber(int ch)
{
    return ch >= '0' && ch <= '9' ? ch : 0;
}
