// shell/command_line.cpp — --help, --version and the check of the "--" options. The
// help lists every form the program is started in, then the letters, then the options.
#include "shell/command_line.h"

#include <cstring>

#ifndef PAVLOM_VERSION
#define PAVLOM_VERSION "1.0"
#endif

namespace {

// One line per way of starting the program; other forms (commands that run without the
// screen) are added here, each with its own lines in the help below.
const char *const USAGE_FORMS[] = {
    "pavlom [OPTION]... [LETTER]...",
    "pavlom chart PICTURE_OR_CHART --pdf OUT.pdf [OPTION]...",
};

const char HELP_TEXT[] =
    "Turn a picture into a counted cross-stitch chart: open a GIF picture, reduce its\n"
    "colours, match them to DMC flosses, edit, print and save the chart. The chart\n"
    "command makes the chart's PDF without a window; 'pavlom chart --help' lists its\n"
    "options.\n"
    "\n"
    "Letters (the first character of each argument counts, in any case):\n"
    "  L          swap the mouse buttons for a left-handed user\n"
    "  E          EGA screen: 640x350, 16 colours\n"
    "  V          VGA screen: 640x480, 16 colours\n"
    "  S          super-VGA screen: 640x480, 256 colours (chosen when no letter and no\n"
    "             setting in pavlom2.cfg says otherwise)\n"
    "  P1, P2     print on printer port 1 (the default) or 2\n"
    "A screen letter also makes the program leave the screen settings of pavlom2.cfg\n"
    "alone for this run.\n"
    "\n"
    "Options:\n"
    "      --headless       run without a window, taking input from a script\n"
    "      --script=FILE    the script of a headless run, one input event a line\n"
    "      --out=DIR        where a headless run writes screenshots, state dumps and\n"
    "                       printer output (the current folder by default)\n"
    "  -h, --help           display this help and exit\n"
    "      --version        output version information and exit\n"
    "\n"
    "Files: an installed program reads its data from PREFIX/share/pavlom and keeps the\n"
    "settings pavlom2.cfg, the motif library LIB and the print pictures PAVPRT in\n"
    "$XDG_CONFIG_HOME/pavlom (~/.config/pavlom); charts are opened and saved in the\n"
    "current folder. Run from its build folder, it keeps every file in the current\n"
    "folder.\n"
    "\n"
    "Exit status: 0 when the program ends, 1 when it could not start or met a fatal\n"
    "error, 2 for an option it does not know. See pavlom(1).\n";

bool starts_with(const char *s, const char *prefix)
{
    return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

// An option of the kit: --headless, or --script=FILE / --out=DIR with a value.
bool kit_option(const char *arg)
{
    return std::strcmp(arg, "--headless") == 0 || (starts_with(arg, "--script=") && arg[9] != 0) ||
           (starts_with(arg, "--out=") && arg[6] != 0);
}

}  // namespace

void print_usage(FILE *out)
{
    for (size_t i = 0; i < sizeof USAGE_FORMS / sizeof USAGE_FORMS[0]; ++i)
        std::fprintf(out, "%s %s\n", i == 0 ? "Usage:" : "  or: ", USAGE_FORMS[i]);
    std::fputs(HELP_TEXT, out);
}

void print_version(FILE *out)
{
    std::fputs("pavlom " PAVLOM_VERSION "\n"
               "Copyright (C) 2026 the Pavlom developers\n"
               "License GPL-2.0-or-later: GNU GPL version 2 or later "
               "<https://gnu.org/licenses/gpl.html>.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n",
               out);
}

int command_line_action(int argc, char **argv, FILE *out, FILE *err)
{
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        if (!arg)
            continue;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            print_usage(out);
            return CMDLINE_DONE;
        }
        if (std::strcmp(arg, "--version") == 0) {
            print_version(out);
            return CMDLINE_DONE;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const char *arg = argv[i];
        // a word with one dash is no letter and, like every other such word, ignored
        if (!arg || !starts_with(arg, "--") || kit_option(arg))
            continue;
        std::fprintf(err, "pavlom: unrecognized option '%s'\n", arg);
        std::fputs("Try 'pavlom --help' for more information.\n", err);
        return CMDLINE_BAD;
    }
    return CMDLINE_RUN;
}
