// core/input.h — turns the keyboard and the mouse into command codes and into presses
// on dialog controls. A key that stands for a control never calls the control: it
// queues a simulated press in fakeMouseDown and moves the pointer there, and the next
// MouseDown reports it like a click, so every dialog handles keys and clicks alike.
// Key codes: an ordinary key is its character, an extended key 256 + its scan code.
#pragma once

#include "core/shared_state.h"
#include "gui/records.h"
#include "kit/bios.h"
#include "kit/keys.h"
#include "kit/poll.h"

// The command code of one pass of the main loop, 0 when there is none. Refreshes
// mouse_pos and the cursor cell; F1-F8 on the main screen become presses on the titles.
int Get_input();
// The code of the mouse buttons held now: 13 select, 339 erase (main screen), the
// viewer's code while it runs, 0 when none.
int Check_mouse();
// The poll of long operations: 27 Esc or the cancel button, 13 the select button,
// another key's code, 0 when nothing happened. Inline, since loops call it per stitch.
inline int Check_abort()
{
    if (USING_MOUSE) {
        const int buttons = kit_mouse_buttons();
        if (buttons & my_right_button)
            return KEY_ESC;
        if (buttons & my_left_button)
            return KEY_ENTER;
    }
    if (kit_key_waiting()) [[unlikely]]
        return bios_read_key_code();
    return 0;
}
// 1 when n calls of Check_abort would all answer 0: they are then counted as made (the
// clock moves as they would move it). 0 when one of them might find something; nothing
// has happened then, and the loop calls Check_abort itself.
inline int Check_abort_quiet(int n)
{
    return kit_polls_quiet(USING_MOUSE ? 2 * n : n, USING_MOUSE);
}
// The viewer's mouse code for the buttons this_button: 13, 27, or 900-903 when the
// summed motion passed 10 counts up, down, left or right.
int Check_view_mouse(int this_button);
// The keyboard handler of every ordinary dialog window; one waiting key per call. Behind
// the dialog pass it sees no typed character while a field is edited.
void STD_Keyboard(WINDOW *w);
// The keyboard handler of a drop-down menu window.
void Menu_Keyboard(WINDOW *w);
// The command code chosen from drop-down menu m, 0 when none. The caller has found the
// menu file with GXFINDFILE, so file_info holds its size.
int doMenu(int m);

// For the state dump: the drop-down menu on the screen now, -1 when none.
int shown_menu();

// Edit-field filter of the number fields: ch when it is a decimal digit, else 0.
int isnumber(int ch);
// Back to the start state (no menu on the screen); for start-up and tests.
void input_reset();
