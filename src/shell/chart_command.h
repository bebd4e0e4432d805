// shell/chart_command.h — `pavlom chart PICTURE_OR_CHART --pdf OUT.pdf [options]`: the
// program's engine without a window. It starts as the program does (headless), opens
// the picture or chart file, rescales it to --width, reduces its colours, matches the
// flosses, counts the key and writes the PDF (and, on request, the chart file and
// PNG pictures). Messages that would open a box go to stderr and fail the run.
//   if (is_chart_command(argc, argv)) return chart_command(argc, argv);
#pragma once

enum { CHART_OK = 0, CHART_FAILED = 1, CHART_USAGE = 2 };  // exit statuses

// 1 when argv[1] is "chart".
int is_chart_command(int argc, char **argv);
// Runs the command; CHART_OK, CHART_FAILED (with a message on stderr) or CHART_USAGE.
int chart_command(int argc, char **argv);
// The usage lines of the command, for the program's --help.
const char *chart_command_usage();
