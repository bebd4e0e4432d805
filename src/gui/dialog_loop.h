// gui/dialog_loop.h — one pass of a modal dialog's loop. Every dialog repeats
//     for (;;) { DIALOG_PRESS press = dialogPass(&w, its_keyboard); ...act on press... }
// until a press ends it; keys and clicks reach it alike, since a key that stands for a
// control queues a simulated press that the same pass then reports.
//
// dialogPass(w, keyboard, before_buttons), in the order of its steps:
//   step         what happens                                      the record afterwards
//   keys         at most one waiting key: while a field is being   -
//                edited a typed character is the field's; other
//                keys go to the dialog's keyboard handler, where a
//                control's key queues a press (Alt with a letter or
//                digit is that letter or digit, also while typing)
//   MouseDown    no queued or real press                           pressed false, hit 0,
//                                                                  button null
//   whereMouse   ends the editing of every field of w; the HIT_*   hit = the bits, p the press
//                bits under the press (0 outside w, HIT_MENUBAR
//                over the bar)
//   findButton   hit has HIT_BUTTON and no bit of before_buttons;  button = the first active
//                otherwise the step and the next one are skipped   button under p, or null
//   trackButton  a button was found: inverted while held inside    button kept, even when the
//                                                                  pointer slid off before release
// The dialog acts on the button found, whatever trackButton answered. Presses on the
// other kinds of control (check boxes, fields, lists, bars) are the dialog's own: it
// finds and tracks them from hit and p.
#pragma once
#include <cstdint>

#include "gui/records.h"

// What one pass saw.
struct DIALOG_PRESS {
    bool pressed;    // MouseDown reported a press (queued or real)
    POINT p;         // the press as MouseDown reported it; the pointer when there was none
    uint16_t hit;    // whereMouse's HIT_* bits; 0 when there was no press
    BUTTON *button;  // the active button under the press, already tracked; null when none
};

// The keyboard handler of one dialog: handler(w, data) is called once per pass with the
// dialog's window. dialogPass makes it from a plain handler or a lambda.
struct DIALOG_KEYS {
    void (*handler)(WINDOW *w, void *data);
    void *data;
};

// One pass with the keyboard handler keys; before_buttons are the HIT_* kinds whose
// press the dialog takes before any button under it (0: buttons first).
DIALOG_PRESS dialogPassWith(WINDOW *w, DIALOG_KEYS keys, uint16_t before_buttons);

// One pass with keyboard(w) as the keys step: a handler such as Dialog_Keyboard, or a
// lambda that hands the dialog's handler its own controls. keyboard lives for the pass.
template <class Keyboard>
DIALOG_PRESS dialogPass(WINDOW *w, Keyboard keyboard, uint16_t before_buttons = 0)
{
    const DIALOG_KEYS keys = {[](WINDOW *win, void *k) { (*static_cast<Keyboard *>(k))(win); },
                              &keyboard};
    return dialogPassWith(w, keys, before_buttons);
}

// Which of a dialog's OK and CANCEL buttons the press of a pass was on.
enum DIALOG_END { END_NONE, END_OK, END_CANCEL };
DIALOG_END dialogEnd(const DIALOG_PRESS &press, const BUTTON *ok, const BUTTON *cancel);

// The active check box under the press of a pass, already tracked; null when none. The
// dialog decides what the press does to it (see selectAlone in gui/checkbox.h).
CHECKBOX *pressedCheckbox(WINDOW *w, const DIALOG_PRESS &press);

// The active field under the press of a pass, its editing started and the field redrawn;
// null when none.
EDITFIELD *editPressedField(WINDOW *w, const DIALOG_PRESS &press);
