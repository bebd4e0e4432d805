// shell/command_line.h — the options that end the program before it starts: --help
// and --version print to stdout and end with status 0; an option ("--...") the program
// does not know ends it with a short hint on stderr and status 2. Everything else (the display,
// mouse and printer letters, and the --headless options of the kit) is left in argv
// for the start-up.
//   switch (command_line_action(argc, argv)) { case CMDLINE_RUN: ...; default: exit }
#pragma once
#include <cstdio>

enum { CMDLINE_RUN = 0, CMDLINE_DONE = 1, CMDLINE_BAD = 2 };

// Looks at argv[1..argc-1] without changing it; prints the help, the version or the
// complaint. CMDLINE_RUN when the program is to start.
int command_line_action(int argc, char **argv, FILE *out, FILE *err);
void print_usage(FILE *out);    // the --help text
void print_version(FILE *out);  // the --version text
