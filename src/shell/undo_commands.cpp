// shell/undo_commands.cpp — the main screen's commands as the undo history sees them.
// A command that changes the chart is one step; one that opens a chart (or another
// floss table's picture) ends the history; moving about, printing and saving are
// neither. Stitches are recorded row by row, so a long drag costs a few rows a stitch.
#include "shell/undo_commands.h"

#include <cstdio>
#include <string>

#include "core/messages.h"
#include "core/shared_state.h"
#include "core/undo.h"
#include "kit/keys.h"

namespace {

// The records of undo.pmt: the menu words, then the names of the steps.
enum {
    NAME_STITCHES = 2,
    NAME_ERASE,
    NAME_REDUCE,  // with the number of colours in place of its "%d"
    NAME_SYMBOLS,
    NAME_ROWS,
    NAME_BACKGROUND,
    NAME_FLOSSES,
    NAME_SYMBOL_COLOUR,
    NAME_COLOUR,
    NAME_SCALE,
    NAME_VIEW,
    NAME_MOTIF,
    NAME_FLOSS_TABLE,
    NAME_RESIZE,
    NAME_STRAYS,
    NAMES,
    NAME_CHARS = 32
};

enum KIND { NONE, CHANGES, OPENS, STITCH };

struct COMMAND {
    int code;
    KIND kind;
    int name;
};
const COMMAND commands[] = {
    {KEY_ENTER, STITCH, NAME_STITCHES},
    {KEY_DEL, STITCH, NAME_ERASE},
    {KEY_ALT_N, CHANGES, NAME_REDUCE},
    {KEY_ALT_M, CHANGES, NAME_SYMBOLS},
    {KEY_ALT_2, CHANGES, NAME_ROWS},
    {KEY_ALT_B, CHANGES, NAME_BACKGROUND},
    {KEY_ALT_1, CHANGES, NAME_FLOSSES},
    {KEY_ALT_3, CHANGES, NAME_SYMBOL_COLOUR},
    {KEY_ALT_P, CHANGES, NAME_COLOUR},
    {KEY_ALT_S, CHANGES, NAME_SCALE},
    {KEY_ALT_E, CHANGES, NAME_VIEW},
    {KEY_ALT_C, CHANGES, NAME_VIEW},
    {KEY_ALT_V, CHANGES, NAME_VIEW},
    {KEY_ALT_8, CHANGES, NAME_MOTIF},
    {KEY_ALT_D, CHANGES, NAME_FLOSS_TABLE},
    {KEY_ALT_F, CHANGES, NAME_RESIZE},  // a new chart size makes a new picture
    {KEY_ALT_K, CHANGES, NAME_STRAYS},
    {KEY_ALT_G, OPENS, 0},
    {KEY_ALT_X, OPENS, 0},
    {KEY_ALT_R, OPENS, 0},
    {KEY_ALT_6, OPENS, 0},
};

const COMMAND *find(int code)
{
    for (const COMMAND &c : commands)
        if (c.code == code)
            return &c;
    return nullptr;
}

const char *name(int n)
{
    static char text[NAMES][NAME_CHARS];
    static bool read = false;
    if (!read) {
        char *lines[NAMES];
        for (int k = 0; k < NAMES; k++)
            lines[k] = text[k];
        Read_from_library(NAMES, "undo.pmt", lines, NAME_CHARS);
        read = true;
    }
    return n >= 0 && n < NAMES ? text[n] : "";
}

// The reduction's name with its number of colours where the text says "%d".
std::string reduce_name()
{
    std::string s = name(NAME_REDUCE);
    const size_t at = s.find("%d");
    if (at != std::string::npos)
        s.replace(at, 2, std::to_string(1 << bits_per_pixel));
    return s;
}

struct {
    const COMMAND *running = nullptr;
    uint8_t bits_before = 0;
} state;

}  // namespace

void undo_commands_reset()
{
    state = {};
}

void undo_command_before(int code)
{
    const COMMAND *c = find(code);
    state.running = c;
    if (!c)
        return;
    state.bits_before = bits_per_pixel;
    switch (c->kind) {
    case STITCH:
        undo_before_stitch(max_width / 2 + world_mouse_x, max_height / 2 - world_mouse_y);
        break;
    case CHANGES:
    case OPENS:
        undo_before(name(c->name));
        break;
    case NONE:
        break;
    }
}

void undo_command_after(int code)
{
    const COMMAND *c = state.running;
    state.running = nullptr;
    if (!c || c->code != code)
        return;
    if (c->kind == OPENS) {
        undo_after_open();
        return;
    }
    if (c->kind == STITCH) {
        undo_after();
        return;
    }
    if (c->name == NAME_REDUCE)
        undo_rename(reduce_name().c_str());
    undo_after();
}

void undo_title_before(int m)
{
    undo_before(name(m == 4 ? NAME_SCALE : NAME_SYMBOLS));
}

void undo_title_after(int)
{
    undo_after();
}
