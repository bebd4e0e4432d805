// gui/editfield.cpp — one-line edit fields. The text lives in the caller's buffer of
// `length` bytes; curpos is a character index 0 ... text length. Keys are applied by
// the keyboard handlers; a press anywhere in the window ends editing (whereMouse).
#include "gui/editfield.h"

#include <cstdlib>
#include <cstring>

#include "gui/gui_state.h"
#include "gui/menubar.h"
#include "gui/window.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/keys.h"

void addEditField(WINDOW *w, EDITFIELD *t, int x, int y, int length, char *text, int (*proc)(int),
                  int active, uint8_t key_stroke)
{
    t->head.type = OBJ_EDITFIELD;
    t->head.next = nullptr;
    t->x = x;
    t->y = y;
    t->length = length;
    t->curpos = 0;
    t->proc = proc;
    t->select = 0;
    // The frame leaves 8 pixels for each of `length` bytes although one byte is the terminator, so
    // the cursor still fits after the last character: with length 13, 12 characters end at x + 96
    // and the frame at x + 106.
    SetRect(&t->frame, x - 3, y - 3, x + 8 * length + 2, y + FONTDEEP + 5, lightest_color);
    t->text = text;
    t->active = unsigned(active);
    t->key_stroke = key_stroke;
    appendObject(w, t);
    drawEditfield(t);
}

void drawEditfield(EDITFIELD *t)
{
    const RECT &f = t->frame;
    GRDISPLAYMOUSE(0);
    GRSETFILLSTYLE(gxSOLID_FILL, lightest_color, 0);
    GRSETLINESTYLE(0xFFFF, 1);
    // An inactive field gets its border in the background colour, so the border vanishes while the
    // text stays visible.
    GRSETCOLOR(t->active ? darkest_color : lightest_color);
    GRDRAWRECT(f.left, f.top, f.right, f.bottom, gxOUTFILL);
    DrawString(t->x, t->y, t->text, 1);
    if (t->active && t->select) {
        // The cursor stands one pixel left of the character at curpos, since the frame starts 3
        // pixels before the text: curpos 2 gives x + 15.
        const int x = f.left + 8 * t->curpos + 2;
        GRSETCOLOR(darkest_color);
        GRDRAWLINE(x, f.top + 2, x, f.bottom - 2);
    }
    GRDISPLAYMOUSE(1);
}

// The copy is taken even if the user never types into the field.
EDITFIELD *findEditfield(WINDOW *w, POINT *p)
{
    for (auto *obj = &w->head; obj; obj = static_cast<OBJECTHEAD *>(obj->next)) {
        if (obj->type != OBJ_EDITFIELD)
            continue;
        auto *t = reinterpret_cast<EDITFIELD *>(obj);
        if (!PointInRect(p, &t->frame) || t->active != 1)
            continue;
        // One copy is held at a time, so the previous one is released first. It stays null when
        // length is 0 or the allocation fails.
        std::free(original_edit_field);
        original_edit_field = nullptr;
        if (t->length > 0) {
            original_edit_field = static_cast<char *>(std::malloc(size_t(t->length)));
            if (original_edit_field) {
                std::strncpy(original_edit_field, t->text, size_t(t->length) - 1);
                // strncpy writes no terminator when the text fills all length - 1 bytes.
                original_edit_field[t->length - 1] = 0;
            }
        }
        return t;
    }
    return nullptr;
}

// Tests where the pointer is now, not where the press was; outside the frame, select and curpos
// stay unchanged.
void trackEditfield(EDITFIELD *t)
{
    POINT p = {};
    MouseLoc(&p);
    if (PointInRect(&p, &t->frame)) {
        t->select = 0xFF;
        t->curpos = 0;
    }
}

int editFieldKey(EDITFIELD *t, int k)
{
    char *s = t->text;
    const int len = int(std::strlen(s));
    // The buffer belongs to the caller, who may have put a shorter text in it since the last key.
    t->curpos = t->curpos < 0 ? 0 : (t->curpos > len ? len : t->curpos);
    switch (k) {
    case KEY_DEL:
        if (t->curpos < len)
            std::memmove(s + t->curpos, s + t->curpos + 1, size_t(len - t->curpos));
        return 1;
    case KEY_HOME:
        t->curpos = 0;
        return 1;
    case KEY_END:
        t->curpos = len;
        return 1;
    case KEY_LEFT:
        // An x of -1 means that no press is queued.
        fakeMouseDown = {-1, -1};
        if (t->curpos > 0)
            --t->curpos;
        return 1;
    case KEY_RIGHT:
        fakeMouseDown = {-1, -1};
        if (t->curpos < len)
            ++t->curpos;
        return 1;
    case KEY_BACKSPACE:
        if (t->curpos > 0) {
            // The count includes the terminator: in "ABCD" with curpos 2, the 3 bytes "CD" and 0
            // move down one, giving "ACD".
            std::memmove(s + t->curpos - 1, s + t->curpos, size_t(len - t->curpos + 1));
            --t->curpos;
        }
        return 1;
    default:
        return 0;
    }
}

int editFieldInsert(EDITFIELD *t, int ch)
{
    char *s = t->text;
    const int len = int(std::strlen(s));
    // One byte is kept for the terminator: with length 13, a text of 12 characters refuses the
    // insertion.
    if (t->length <= len + 1)
        return 0;
    std::memmove(s + t->curpos + 1, s + t->curpos, size_t(len - t->curpos + 1));
    s[t->curpos] = char(ch);
    ++t->curpos;
    return 1;
}

int isTypedKey(int k)
{
    return k >= 32 && k <= 254 && k != 127;
}

// A filter may also change the character: isname turns 'a' into 'A' and refuses '*'. Without one,
// codes above 126 give 0, even those isTypedKey counts as typed.
int editFieldChar(const EDITFIELD *t, int k)
{
    if (t->proc)
        return t->proc(k);
    return k >= 32 && k <= 126 ? k : 0;
}

EDITFIELD *editedField(WINDOW *w)
{
    // The chain mixes all kinds of control, so the type is checked before the cast.
    for (auto *obj = static_cast<OBJECTHEAD *>(w->head.next); obj;
         obj = static_cast<OBJECTHEAD *>(obj->next))
        if (obj->type == OBJ_EDITFIELD && reinterpret_cast<EDITFIELD *>(obj)->select != 0)
            return reinterpret_cast<EDITFIELD *>(obj);
    return nullptr;
}
