// Key codes: every key name of the input script, and the window's key presses, against
// the codes the program's command table expects (extended keys are 256 + scan code).
#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>

#include "kit/backend.h"
#include "kit/bios.h"
#include "kit/input_state.h"
#include "kit/keys.h"

// The length goes in separately and leaves out the ending zero, so an empty name arrives with
// length 0.
static int code_of(const char *name)
{
    return headless_key_code(name, int(std::strlen(name)));
}

TEST(ScriptKeyNames, NamedKeysGiveTheirCodes)
{
    // Codes above 255 are 256 plus the scan code: Home is 256 + 71 = 327. Named keys ignore case,
    // as enter and ESC show, but a single character stands for itself, so a and A stay apart.
    const struct {
        const char *name;
        int code;
    } cases[] = {
        {"Enter", 13},      {"Esc", 27},         {"Tab", 9},         {"Backspace", 8},
        {"Space", 32},      {"Shift-Tab", 271},  {"Ins", 338},       {"Del", 339},
        {"Home", 327},      {"End", 335},        {"PgUp", 329},      {"PgDn", 337},
        {"Up", 328},        {"Down", 336},       {"Left", 331},      {"Right", 333},
        {"Ctrl-Home", 375}, {"Ctrl-End", 373},   {"Ctrl-PgUp", 388}, {"Ctrl-PgDn", 374},
        {"Ctrl-Left", 371}, {"Ctrl-Right", 372}, {"enter", 13},      {"ESC", 27},
        {"a", 'a'},         {"A", 'A'},          {",", ','},         {"~", '~'},
        {"1", '1'},
    };
    for (const auto &c : cases)
        EXPECT_EQ(code_of(c.name), c.code) << c.name;
}

TEST(ScriptKeyNames, FunctionKeysAreF1ToF10)
{
    for (int n = 1; n <= 10; n++) {
        // F1 has scan code 59 and F10 has 68, giving 315 to 324.
        const std::string name = "F" + std::to_string(n);
        EXPECT_EQ(code_of(name.c_str()), 256 + 58 + n) << name;
    }
    // F11 does not continue the run, and F01 is refused although its digits would read as 1.
    for (const char *bad : {"F0", "F11", "F01", "Fx"})
        EXPECT_EQ(code_of(bad), -1) << bad;
}

TEST(ScriptKeyNames, AltLettersFollowTheKeyboardRows)
{
    // The scan codes run along the rows QWERTYUIOP, ASDFGHJKL, ZXCVBNM.
    const char *rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    // Scan codes of Q, A and Z; the others follow by position. G is at index 4 of the second row,
    // so Alt-G is 256 + 30 + 4 = 290.
    const int first_scan[] = {16, 30, 44};
    for (int r = 0; r < 3; r++) {
        for (int i = 0; rows[r][i]; i++) {
            for (const char *prefix : {"Alt-", "alt-"}) {
                const char letter[2] = {rows[r][i], 0};
                std::string name = std::string(prefix) + letter;
                EXPECT_EQ(code_of(name.c_str()), 256 + first_scan[r] + i) << name;
                // Adding 32 turns an ASCII capital into its small letter, so both the prefix and
                // the letter are tried in either case.
                name = std::string(prefix) + char(rows[r][i] + 32);
                EXPECT_EQ(code_of(name.c_str()), 256 + first_scan[r] + i) << name;
            }
        }
    }
    // The codes the command table names.
    EXPECT_EQ(code_of("Alt-Q"), 272);
    EXPECT_EQ(code_of("Alt-G"), 290);
    EXPECT_EQ(code_of("Alt-F"), 289);
    EXPECT_EQ(code_of("Alt-Z"), 300);
    EXPECT_EQ(code_of("Alt-M"), 306);
}

TEST(ScriptKeyNames, AltDigitsAndCtrlLetters)
{
    // Alt-1 to Alt-9 are 376 to 384. Zero comes after nine, as on the keyboard, so it is checked
    // apart: the formula would give 375 for it, which is Ctrl-Home.
    for (int d = 1; d <= 9; d++) {
        const std::string name = "Alt-" + std::to_string(d);
        EXPECT_EQ(code_of(name.c_str()), 375 + d) << name;
    }
    EXPECT_EQ(code_of("Alt-0"), 385);
    for (char c = 'A'; c <= 'Z'; c++) {
        const std::string name = std::string("Ctrl-") + c;
        // Control codes 1 to 26, below the extended range. Some equal named keys: Ctrl-H is 8 like
        // Backspace, Ctrl-I is 9 like Tab and Ctrl-M is 13 like Enter.
        EXPECT_EQ(code_of(name.c_str()), c - 'A' + 1) << name;
    }
    EXPECT_EQ(code_of("Ctrl-l"), 12);
}

TEST(ScriptKeyNames, UnknownNamesAreRefused)
{
    // A name has to match as a whole: a prefix without its key, an extra letter or a Ctrl digit
    // gives -1. A lone blank is refused too, though other single characters are accepted; that key
    // is written Space.
    for (const char *bad : {"", "Foo", "Alt-", "Alt-!", "Ctrl-1", "Ctrl-", "Enterr", "Fx", " "})
        EXPECT_EQ(code_of(bad), -1) << "'" << bad << "'";
}

TEST(ScriptKeyNames, ExtendedKeysReadAsZeroThenScanCode)
{
    // Ctrl-PgUp is 388, so it takes two reads: 0, then 388 - 256 = 132. The x behind it shows that
    // exactly two reads were used up.
    ASSERT_EQ(kit_headless_begin("key Ctrl-PgUp\nkey x\n", "."), 0);
    EXPECT_EQ(bios_read_key(), 0);
    EXPECT_EQ(bios_read_key(), 132);
    EXPECT_EQ(bios_read_key(), 'x');
}

TEST(WindowKeys, PressesMapToTheProgramsCodes)
{
    // Three kinds of answer: a positive code, 0 for a key whose character arrives as text instead,
    // and -1 for a press that gives no code. A 0 keeps a typed letter from being entered twice.
    // Right Alt together with KMOD_MODE is AltGr, which types characters on many layouts, so it
    // must not count as Alt. Num Lock decides whether the keypad moves or types.
    const struct {
        int sym, mod, code;
        const char *why;
    } cases[] = {
        {SDLK_q, KMOD_LALT, 272, "Alt-Q"},
        {SDLK_q, KMOD_RALT, 272, "right Alt"},
        {SDLK_q, KMOD_RALT | KMOD_MODE, 0, "AltGr types"},
        {SDLK_1, KMOD_LALT, 376, "Alt-1"},
        {SDLK_0, KMOD_LALT, 385, "Alt-0"},
        {SDLK_F1, 0, 315, "F1"},
        {SDLK_F10, KMOD_LSHIFT, 324, "F10"},
        {SDLK_PAGEUP, KMOD_LCTRL, 388, "Ctrl-PgUp"},
        {SDLK_PAGEDOWN, KMOD_RCTRL, 374, "Ctrl-PgDn"},
        {SDLK_HOME, KMOD_LCTRL, 375, "Ctrl-Home"},
        {SDLK_END, KMOD_LCTRL, 373, "Ctrl-End"},
        {SDLK_LEFT, KMOD_LCTRL, 371, "Ctrl-Left"},
        {SDLK_RIGHT, 0, 333, "Right"},
        {SDLK_DELETE, 0, 339, "Del"},
        {SDLK_INSERT, 0, 338, "Ins"},
        {SDLK_RETURN, 0, 13, "Enter"},
        {SDLK_KP_ENTER, 0, 13, "keypad Enter"},
        {SDLK_ESCAPE, 0, 27, "Esc"},
        {SDLK_BACKSPACE, 0, 8, "Backspace"},
        {SDLK_TAB, 0, 9, "Tab"},
        {SDLK_TAB, KMOD_LSHIFT, 271, "Shift-Tab"},
        {SDLK_a, KMOD_LCTRL, 1, "Ctrl-A"},
        {SDLK_l, KMOD_LCTRL, 12, "Ctrl-L"},
        {SDLK_r, KMOD_RCTRL, 18, "Ctrl-R"},
        {SDLK_a, 0, 0, "a comes as text"},
        {SDLK_a, KMOD_LSHIFT, 0, "A comes as text"},
        {SDLK_SPACE, 0, 0, "space comes as text"},
        {SDLK_KP_8, 0, 328, "keypad Up without Num Lock"},
        {SDLK_KP_9, KMOD_LCTRL, 388, "keypad Ctrl-PgUp"},
        {SDLK_KP_8, KMOD_NUM, 0, "keypad 8 with Num Lock comes as text"},
        {SDLK_LSHIFT, KMOD_LSHIFT, -1, "a modifier alone"},
        {SDLK_COMMA, KMOD_LALT, -1, "Alt with punctuation"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sdl_key_code(c.sym, c.mod), c.code) << c.why;
}

// The page's place in the window: whole factors when they nearly fill it, else the
// largest 4:3 picture, smoothly; always centred.
TEST(WindowPlacement, WholeFactorsWhenTheyNearlyFillTheWindow)
{
    // The last number of a placement is the smooth flag. In 1400 x 1000 the largest 4:3 picture is
    // 1333 wide and twice the page is 1280, near enough to stay sharp, with margins (1400 - 1280)
    // / 2 = 60 and 20. In 1000 x 750 a factor of one fills only 640 of 1000, so the page is
    // stretched smoothly. The two directions may take different factors, and an odd margin rounds
    // down: (400 - 375) / 2 gives 12.
    const struct {
        int page_w, page_h, win_w, win_h;
        SDL_PLACEMENT want;
        const char *why;
    } cases[] = {
        {640, 480, 1280, 960, {0, 0, 1280, 960, 0}, "exactly twice"},
        {640, 480, 1280, 992, {0, 16, 1280, 960, 0}, "twice, a strip above and below"},
        {640, 480, 1400, 1000, {60, 20, 1280, 960, 0}, "twice is within a tenth of 1333"},
        {640, 480, 1000, 750, {0, 0, 1000, 750, 1}, "once would leave a third empty"},
        {640, 480, 500, 400, {0, 12, 500, 375, 1}, "smaller than the page"},
        {640, 350, 1280, 1050, {0, 0, 1280, 1050, 0}, "2 x 3 keeps 4:3 for 640 x 350"},
        {640, 200, 640, 480, {0, 40, 640, 400, 0}, "1 x 2 for 640 x 200"},
        {1024, 768, 1024, 768, {0, 0, 1024, 768, 0}, "the page's own size"},
    };
    for (const auto &c : cases) {
        // The fields are compared one at a time, so a failure names the one that is off.
        const SDL_PLACEMENT p = sdl_place_page(c.page_w, c.page_h, c.win_w, c.win_h);
        EXPECT_EQ(p.x, c.want.x) << c.why;
        EXPECT_EQ(p.y, c.want.y) << c.why;
        EXPECT_EQ(p.w, c.want.w) << c.why;
        EXPECT_EQ(p.h, c.want.h) << c.why;
        EXPECT_EQ(p.smooth, c.want.smooth) << c.why;
    }
}

TEST(ScriptKeyNames, AltConstantsAreTheKitsAltCodes)
{
    // All 26 letters and ten digits, asked of kit_alt_code directly and not through a script name.
    // The tests above fix the numbers; this one ties the KEY_ALT_ constants to the same function,
    // so code that compares against a constant sees the value the kit delivers.
    const struct {
        char key;
        int code;
    } cases[] = {
        {'Q', KEY_ALT_Q}, {'W', KEY_ALT_W}, {'E', KEY_ALT_E}, {'R', KEY_ALT_R}, {'T', KEY_ALT_T},
        {'Y', KEY_ALT_Y}, {'U', KEY_ALT_U}, {'I', KEY_ALT_I}, {'O', KEY_ALT_O}, {'P', KEY_ALT_P},
        {'A', KEY_ALT_A}, {'S', KEY_ALT_S}, {'D', KEY_ALT_D}, {'F', KEY_ALT_F}, {'G', KEY_ALT_G},
        {'H', KEY_ALT_H}, {'J', KEY_ALT_J}, {'K', KEY_ALT_K}, {'L', KEY_ALT_L}, {'Z', KEY_ALT_Z},
        {'X', KEY_ALT_X}, {'C', KEY_ALT_C}, {'V', KEY_ALT_V}, {'B', KEY_ALT_B}, {'N', KEY_ALT_N},
        {'M', KEY_ALT_M}, {'1', KEY_ALT_1}, {'2', KEY_ALT_2}, {'3', KEY_ALT_3}, {'4', KEY_ALT_4},
        {'5', KEY_ALT_5}, {'6', KEY_ALT_6}, {'7', KEY_ALT_7}, {'8', KEY_ALT_8}, {'9', KEY_ALT_9},
        {'0', KEY_ALT_0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kit_alt_code(c.key), c.code) << "Alt-" << c.key;
}
