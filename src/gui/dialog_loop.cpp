// gui/dialog_loop.cpp — the pass every modal dialog loop repeats. It reads at most one
// key and handles at most one press, so a dialog's loop stays responsive and a key that
// queued a press is reported in the same pass that read it.
#include "gui/dialog_loop.h"

#include "gui/button.h"
#include "gui/window.h"

// The keys step of every dialog: which handler reads the waiting key. Each dialog's own
// handler offers the key to its controls, an edited field among them, in their order.
static void keysStep(WINDOW *w, const DIALOG_KEYS &keys)
{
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
