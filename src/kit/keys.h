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

// Alt with a letter or digit: 256 + the key's scan code, whatever the case of the letter.
enum : int {
    KEY_ALT_Q = 256 + 16,
    KEY_ALT_W = 256 + 17,
    KEY_ALT_E = 256 + 18,
    KEY_ALT_R = 256 + 19,
    KEY_ALT_T = 256 + 20,
    KEY_ALT_Y = 256 + 21,
    KEY_ALT_U = 256 + 22,
    KEY_ALT_I = 256 + 23,
    KEY_ALT_O = 256 + 24,
    KEY_ALT_P = 256 + 25,
    KEY_ALT_A = 256 + 30,
    KEY_ALT_S = 256 + 31,
    KEY_ALT_D = 256 + 32,
    KEY_ALT_F = 256 + 33,
    KEY_ALT_G = 256 + 34,
    KEY_ALT_H = 256 + 35,
    KEY_ALT_J = 256 + 36,
    KEY_ALT_K = 256 + 37,
    KEY_ALT_L = 256 + 38,
    KEY_ALT_Z = 256 + 44,
    KEY_ALT_X = 256 + 45,
    KEY_ALT_C = 256 + 46,
    KEY_ALT_V = 256 + 47,
    KEY_ALT_B = 256 + 48,
    KEY_ALT_N = 256 + 49,
    KEY_ALT_M = 256 + 50,
    KEY_ALT_1 = 256 + 120,  // Alt-1 ... Alt-9 are 256 + 120 ... 256 + 128
    KEY_ALT_2 = 256 + 121,
    KEY_ALT_3 = 256 + 122,
    KEY_ALT_4 = 256 + 123,
    KEY_ALT_5 = 256 + 124,
    KEY_ALT_6 = 256 + 125,
    KEY_ALT_7 = 256 + 126,
    KEY_ALT_8 = 256 + 127,
    KEY_ALT_9 = 256 + 128,
    KEY_ALT_0 = 256 + 129
};

// A key as shortcuts compare it: letters upper-cased, every other code as it is.
inline int key_upper(int k)
{
    return k >= 'a' && k <= 'z' ? k - ('a' - 'A') : k;
}
