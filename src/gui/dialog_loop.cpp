// gui/dialog_loop.cpp — the pass every modal dialog loop repeats. It reads at most one
// key and handles at most one press, so a dialog's loop stays responsive and a key that
// queued a press is reported in the same pass that read it.
#include "gui/dialog_loop.h"

#include "gui/button.h"
#include "gui/editfield.h"
#include "gui/gui_state.h"
#include "gui/window.h"
#include "kit/bios.h"

// The keys step of every dialog: which handler reads the waiting key.
//   waiting key                  a field is being edited          no field is edited
//   typed character (isTypedKey) the field's: inserted when its   the dialog's handler
//                                filter takes it and there is
//                                room, else dropped; never a hot
//                                key of another control
//   Alt with a letter or digit   the dialog's handler reads that  the dialog's handler
//                                character with the field's       (as the Alt key)
//                                editing set aside: the hot key
//                                of a control, also while typing
//   any other key (Enter, Esc,   the dialog's handler             the dialog's handler
//   editing and paging keys)
// The field's editing comes back after an Alt key that nothing took.
static void keysStep(WINDOW *w, const DIALOG_KEYS &keys)
{
    EDITFIELD *t = editedField(w);
    const int k = t ? bios_peek_key_code() : -1;
    if (k >= 0 && isTypedKey(k)) {
        bios_read_key_code();
        if (const int ch = editFieldChar(t, k); ch != 0)
            editFieldInsert(t, ch);
        cancelPress();  // a typed character is text, never a press
        drawEditfield(t);
        return;
    }
    if (const int hot = k >= 0 ? bios_alt_char(k) : 0; hot != 0) {
        bios_read_key_code();
        bios_unread_key_code(hot);
        const int select = t->select;
        t->select = 0;
        keys.handler(w, keys.data);
        if (!editedField(w) && fakeMouseDown.x == -1)
            t->select = select;
        return;
    }
    keys.handler(w, keys.data);
}

DIALOG_PRESS dialogPassWith(WINDOW *w, DIALOG_KEYS keys, uint16_t before_buttons)
{
    DIALOG_PRESS press = {};
    keysStep(w, keys);
    press.pressed = MouseDown(&press.p) != 0;
    if (!press.pressed)
        return press;
    press.hit = whereMouse(&press.p, w);
    if (!(press.hit & HIT_BUTTON) || (press.hit & before_buttons))
        return press;
    press.button = findButton(w, &press.p);
    // The dialog acts on the button found even when the pointer slid off before release.
    if (press.button)
        trackButton(press.button);
    return press;
}
