// gui/dialog_loop.cpp — the pass every modal dialog loop repeats. It reads at most one
// key and handles at most one press, so a dialog's loop stays responsive and a key that
// queued a press is reported in the same pass that read it.
#include "gui/dialog_loop.h"

#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/editfield.h"
#include "gui/gui_state.h"
#include "gui/window.h"
#include "kit/bios.h"

// The keys step of every dialog: which handler reads the waiting key, and as what.
//   waiting key                  a field is being edited          no field is edited
//   typed character (isTypedKey) the field's: inserted when its   the dialog's handler
//                                filter takes it and there is
//                                room, else dropped; never a hot
//                                key of another control
//   Alt with a letter or digit   the dialog's handler reads that  the dialog's handler
//                                character with the field's       reads that character
//                                editing set aside
//   any other key (Enter, Esc,   the dialog's handler             the dialog's handler
//   editing and paging keys)
// So a control's hot key works while no field is edited, and with Alt at any time. The
// field's editing comes back after an Alt key that no control took.
static void keysStep(WINDOW *w, const DIALOG_KEYS &keys)
{
    const int k = bios_peek_key_code();
    EDITFIELD *t = k >= 0 ? editedField(w) : nullptr;
    if (t && isTypedKey(k)) {
        bios_read_key_code();
        if (const int ch = editFieldChar(t, k); ch != 0)
            editFieldInsert(t, ch);
        cancelPress();  // a typed character is text, never a press
        drawEditfield(t);
        return;
    }
    const int hot = k >= 0 ? bios_alt_char(k) : 0;
    if (hot == 0) {
        keys.handler(w, keys.data);
        return;
    }
    bios_read_key_code();
    bios_unread_key_code(hot);
    const int select = t ? t->select : 0;
    if (t)
        t->select = 0;
    keys.handler(w, keys.data);
    if (!t)
        return;
    if (!editedField(w) && fakeMouseDown.x == -1)
        t->select = select;
    else
        drawEditfield(t);  // its editing ended here: the cursor goes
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

DIALOG_END dialogEnd(const DIALOG_PRESS &press, const BUTTON *ok, const BUTTON *cancel)
{
    if (press.button && press.button == ok)
        return END_OK;
    if (press.button && press.button == cancel)
        return END_CANCEL;
    return END_NONE;
}

CHECKBOX *pressedCheckbox(WINDOW *w, const DIALOG_PRESS &press)
{
    POINT p = press.p;
    CHECKBOX *cb = findCheckbox(w, &p);
    if (cb)
        trackCheckbox(cb);
    return cb;
}

EDITFIELD *editPressedField(WINDOW *w, const DIALOG_PRESS &press)
{
    POINT p = press.p;
    EDITFIELD *e = findEditfield(w, &p);
    if (e) {
        trackEditfield(e);
        drawEditfield(e);
    }
    return e;
}
