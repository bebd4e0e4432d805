// kit/keys.h — the key codes the program sees: an ordinary key is its character, an
// extended key 256 + its PC scan code (so F1 is 315 and Del 339). The keyboard queue,
// the menus and every dialog speak these codes.
#pragma once

enum : int {
    KEY_BACKSPACE = 8,
    KEY_CTRL_L = 12,
    KEY_ENTER = 13,
    KEY_CTRL_R = 18,
    KEY_CTRL_Y = 25,  // redo (Ctrl-Shift-Z too)
    KEY_CTRL_Z = 26,  // undo
    KEY_ESC = 27,
    KEY_SHIFT_TAB = 256 + 15,
    KEY_F1 = 256 + 59,  // F1-F10 are 256 + 59 ... 256 + 68
    KEY_F8 = 256 + 66,
    KEY_HOME = 256 + 71,
    KEY_UP = 256 + 72,
    KEY_PGUP = 256 + 73,
    KEY_LEFT = 256 + 75,
    KEY_RIGHT = 256 + 77,
    KEY_END = 256 + 79,
    KEY_DOWN = 256 + 80,
    KEY_PGDN = 256 + 81,
    KEY_INS = 256 + 82,
    KEY_DEL = 256 + 83,
    KEY_CTRL_LEFT = 256 + 115,
    KEY_CTRL_RIGHT = 256 + 116,
    KEY_CTRL_END = 256 + 117,
    KEY_CTRL_PGDN = 256 + 118,
    KEY_CTRL_HOME = 256 + 119,
    KEY_CTRL_PGUP = 256 + 132
};

// A key as shortcuts compare it: letters upper-cased, every other code as it is.
inline int key_upper(int k)
{
    return k >= 'a' && k <= 'z' ? k - ('a' - 'A') : k;
}
