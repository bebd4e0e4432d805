// gui/dialogs.cpp — the ready-made dialogs, the wait box and the dialog keyboard
// handler. Each ready-made dialog is a loop of dialogPass with Dialog_Keyboard as its
// keyboard handler.
#include "gui/dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/button.h"
#include "gui/dialog_loop.h"
#include "gui/editfield.h"
#include "gui/gui_state.h"
#include "gui/menubar.h"
#include "gui/scrollbar.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/backend.h"
#include "kit/bios.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/keys.h"

enum { FULL_BLOCK = 219, WAIT_STEPS = 20 };

// One pass of a dialog loop: the button pressed in this pass, or null.
static BUTTON *pressedButton(WINDOW *w, void (*keyboard)(WINDOW *w) = Dialog_Keyboard)
{
    return dialogPass(w, keyboard).button;
}

void message(const char *s)
{
    const int F = FONTDEEP;
    RECT r;
    SetRect(&r, left_window_corner, top_window_corner,
            left_window_corner + 8 * (int(std::strlen(s)) + 5), top_window_corner + 5 * F,
            lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1))
        return;
    BUTTON ok;
    TEXT text;
    addButton(&w, &ok, OK, 1, KEY_ENTER, r.right - 40, r.bottom - 2 * F);
    addText(&w, &text, r.left + 10, r.top + 10, s, 1, 1, darkest_color);
    while (pressedButton(&w) != &ok) {
    }
    CloseWindow(&w);
}

// The keyboard of a question: a button's own key, or the first letter of its label
// (Y for "Yes", N for "No"), queues a press on it.
static void questionKeyboard(WINDOW *w)
{
    if (!bios_key_waiting())
        return;
    const int k = GUI_GetKey();
    const int upper = k < 255 ? key_upper(k) : k;
    for (auto *obj = &w->head; obj; obj = static_cast<OBJECTHEAD *>(obj->next)) {
        if (obj->type != OBJ_BUTTON)
            continue;
        const auto *b = reinterpret_cast<BUTTON *>(obj);
        const int initial = b->text ? key_upper(uint8_t(b->text[0])) : 0;
        if (k == b->key_stroke || (upper >= 'A' && upper <= 'Z' && upper == initial)) {
            queuePress(b->frame.left + 1, b->frame.top + 1);
            POINT p = fakeMouseDown;
            MoveMouse(&p);
            return;
        }
    }
}

static void questionRect(RECT *r, const char *first_line, const char *second_line)
{
    const int L = int(std::max(std::strlen(first_line), std::strlen(second_line)));
    SetRect(r, left_window_corner, top_window_corner, left_window_corner + 8 * (L + 15),
            top_window_corner + 7 * FONTDEEP, lightest_color);
}

static void questionLines(WINDOW *w, TEXT *t1, TEXT *t2, const RECT &r, const char *first_line,
                          const char *second_line)
{
    addText(w, t1, r.left + 2, r.top + 10, first_line, 1, 1, darkest_color);
    addText(w, t2, r.left + 2, r.top + MENULINEDEEP + 10, second_line, 1, 1, darkest_color);
}

// Without a window nothing was asked: the answer is No.
uint8_t yesno(const char *first_line, const char *second_line)
{
    const int F = FONTDEEP;
    RECT r;
    questionRect(&r, first_line, second_line);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1))
        return 0;
    BUTTON yes, no;
    TEXT t1, t2;
    addButton(&w, &yes, "Yes", 1, KEY_ENTER, r.left + 48, r.bottom - 2 * F);
    addButton(&w, &no, "No", 1, KEY_ESC, r.left + 96, r.bottom - 2 * F);
    questionLines(&w, &t1, &t2, r, first_line, second_line);
    uint8_t answer = 0;
    for (;;) {
        BUTTON *b = pressedButton(&w, questionKeyboard);
        if (b == &yes || b == &no) {
            answer = b == &yes ? 1 : 0;
            break;
        }
    }
    CloseWindow(&w);
    return answer;
}

// The row of buttons ends at left + 351 whatever the window's width, so a question
// shorter than 29 characters leaves the last button partly outside the window.
// Without a window nothing was asked: the answer is Cancel.
uint8_t yesnomaybe(const char *first_line, const char *second_line)
{
    const int F = FONTDEEP;
    RECT r;
    questionRect(&r, first_line, second_line);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1))
        return 0;
    BUTTON save, discard, cancel;
    TEXT t1, t2;
    const int top = r.bottom - 2 * F;
    addButton(&w, &save, "Yes Save (Y)", 1, 'Y', r.left + 5, top);
    addButton(&w, &discard, "No don't save (N)", 1, 'N', save.frame.right + 5, top);
    addButton(&w, &cancel, "Cancel (C)", 1, 'C', discard.frame.right + 5, top);
    questionLines(&w, &t1, &t2, r, first_line, second_line);
    uint8_t answer = 0;
    for (;;) {
        BUTTON *b = pressedButton(&w);
        if (b == &save || b == &discard || b == &cancel) {
            answer = b == &save ? 1 : b == &discard ? 2 : 0;
            break;
        }
    }
    CloseWindow(&w);
    return answer;
}

// The bar drawn last, so that a call that would draw the same bar again draws nothing
// (loops update the bar once per row or so).
static struct {
    const WINDOW *window = nullptr;
    int64_t steps = -1;
} wait_bar;

void dialogs_reset()
{
    wait_bar = {};
}

WINDOW *openWait(const char *s, uint8_t ESC_MSG)
{
    GRDISPLAYMOUSE(0);
    const int width = std::max(8 * int(std::strlen(s)) + 16, 176);
    RECT r;
    SetRect(&r, left_window_corner, top_window_corner, left_window_corner + width,
            top_window_corner + 60, lightest_color);
    auto *w = static_cast<WINDOW *>(std::calloc(1, sizeof(WINDOW)));
    if (!w)
        return nullptr;
    if (!OpenWindow(w, &r, 1)) {
        std::free(w);
        return nullptr;
    }
    DrawString(r.left + 8, r.top + 10, s, 1);
    if (ESC_MSG)
        DrawString(r.left + 8, r.top + 20, "Hit ESC To Abort", 1);
    GRSETFILLSTYLE(gxSOLID_FILL, lightest_color, 1);
    GRSETCOLOR(darkest_color);
    GRSETLINESTYLE(0xFFFF, 1);
    GRDRAWRECT(w->frame.left + 8, w->frame.top + 36, w->frame.left + 168,
               w->frame.top + 36 + FONTDEEP, gxOUTFILL);
    wait_bar.window = w;
    wait_bar.steps = -1;
    kit_set_busy(1);
    return w;
}

// The bar has 20 steps of 8 pixels in the 160-pixel box; n = max gives 21, shown as 20.
void updateWait(WINDOW *w, int n, int max)
{
    if (!w || max <= 0)
        return;
    int64_t i = int64_t(n) * (WAIT_STEPS + 1) / max;
    i = std::clamp<int64_t>(i, 0, WAIT_STEPS);
    if (w == wait_bar.window && i == wait_bar.steps)
        return;
    wait_bar.window = w;
    wait_bar.steps = i;
    const std::string bar(static_cast<size_t>(i), static_cast<char>(FULL_BLOCK));
    DrawString(w->frame.left + 8, w->frame.top + 36, bar.c_str(), 1);
}

void closeWait(WINDOW *w)
{
    wait_bar.window = nullptr;
    if (w) {
        CloseWindow(w);
        std::free(w);
    }
    GRDISPLAYMOUSE(1);
    kit_set_busy(0);
}

int GUI_GetKey()
{
    return bios_read_key_code();
}

static void invertListLine(LIST *l, int e)
{
    if (e < 0)
        return;
    RECT r;
    SetRect(&r, l->frame.left + 1, l->frame.top + e * MENULINEDEEP, l->frame.right - 1,
            l->frame.top + (e + 1) * MENULINEDEEP, lightest_color);
    InvertRect(&r);
}

static int listMiddleX(const LIST *l)
{
    return l->frame.left + (l->frame.right - l->frame.left) / 2;
}

static EDITFIELD *firstEditfield(WINDOW *w)
{
    for (auto *obj = &w->head; obj; obj = static_cast<OBJECTHEAD *>(obj->next))
        if (obj->type == OBJ_EDITFIELD)
            return reinterpret_cast<EDITFIELD *>(obj);
    return nullptr;
}

enum class Walk { GoOn, Stop };

// The list's shortcut toggles its keyboard mode; in that mode Up and Down move the
// selection by queuing a press on the neighbouring line.
static Walk listKey(WINDOW *w, LIST *l, int k)
{
    if (k < 255 && key_upper(k) == int(l->key_stroke)) {
        if (l->active) {
            l->active = 0;
            l->this_entry = -1;
        } else {
            l->active = 0xFF;
            l->this_entry = 0;
            queuePress(listMiddleX(l), l->frame.top + 2);
        }
        // So that the list press that follows never looks like a second press on the
        // same entry.
        if (EDITFIELD *t = firstEditfield(w); t && t->text && t->length >= 2)
            std::strcpy(t->text, " ");
        return Walk::Stop;
    }
    if (!l->active)
        return Walk::GoOn;
    int e = l->this_entry;
    if (k == KEY_DOWN && e + 1 < l->depth && e + 1 < l->count) {
        invertListLine(l, e);
        l->this_entry = int8_t(++e);
    } else if (k == KEY_UP && e >= 1) {
        invertListLine(l, e);
        l->this_entry = int8_t(--e);
    } else {
        return Walk::GoOn;
    }
    queuePress(listMiddleX(l), l->frame.top + e * MENULINEDEEP + MENULINEDEEP / 2);
    return Walk::Stop;
}

// Keys that edit or move the cursor are the field's; Enter ends the editing and goes on
// to later objects (a button with the Enter shortcut), as does a code the filter refused.
static Walk editKey(EDITFIELD *t, int k)
{
    if (k < 255 && key_upper(k) == t->key_stroke && t->active == 1 && !t->select) {
        t->select = 0xFF;
        drawEditfield(t);
        return Walk::Stop;
    }
    if (!t->select)
        return Walk::GoOn;
    Walk walk = Walk::Stop;
    if (editFieldKey(t, k)) {
        // the field keeps the cursor and deletion keys
    } else if (k == KEY_ENTER) {
        t->select = 0;
        walk = Walk::GoOn;
    } else {
        const int ch = t->proc ? t->proc(k) : (k >= 32 && k <= 126 ? k : 0);
        walk = ch != 0 && editFieldInsert(t, ch) ? Walk::Stop : Walk::GoOn;
        cancelPress();
    }
    drawEditfield(t);
    return walk;
}

// Dialog_Keyboard(w): one waiting key, offered to the window's objects in the order
// they were added until one takes it:
//   check box    its shortcut (a printable key, upper-cased) queues a press on it
//   button       upper-cases the key for every later object; its shortcut queues a press
//   list         shortcut toggles keyboard mode; Up/Down in that mode move the selection
//   vertical bar PgUp/PgDn queue a press on the trough before/after the thumb
//   edit field   shortcut starts editing; while editing the key edits the text
// A queued press is reported by the dialog's next MouseDown, exactly like a click.
void Dialog_Keyboard(WINDOW *w)
{
    if (!bios_key_waiting())
        return;
    int k = GUI_GetKey();
    for (auto *obj = &w->head; obj; obj = static_cast<OBJECTHEAD *>(obj->next)) {
        Walk walk = Walk::GoOn;
        switch (obj->type) {
        case OBJ_CHECKBOX: {
            auto *cb = reinterpret_cast<CHECKBOX *>(obj);
            if (k >= 32 && k <= 126 && key_upper(k) == cb->key_stroke) {
                queuePress(cb->frame.left + 1, cb->frame.top + 1);
                walk = Walk::Stop;
            }
            break;
        }
        case OBJ_BUTTON: {
            auto *b = reinterpret_cast<BUTTON *>(obj);
            k = key_upper(k);
            if (k == b->key_stroke) {
                queuePress(b->frame.left + 1, b->frame.top + 1);
                walk = Walk::Stop;
            }
            break;
        }
        case OBJ_LIST:
            walk = listKey(w, reinterpret_cast<LIST *>(obj), k);
            break;
        case OBJ_VSCROLL:
            if (scrollbarPageKey(reinterpret_cast<SCROLLBAR *>(obj), k))
                walk = Walk::Stop;
            break;
        case OBJ_EDITFIELD:
            walk = editKey(reinterpret_cast<EDITFIELD *>(obj), k);
            break;
        default:  // the window head, static text, text fields, horizontal bars
            break;
        }
        if (walk == Walk::Stop)
            break;
    }
    if (fakeMouseDown.x != -1) {
        POINT p = fakeMouseDown;
        MoveMouse(&p);
    }
}
