// shell/startup.h — what main does before its loop: the command-line letters, the
// directories, and initialize, which sets the display, finds the memory kinds, opens
// the resource library, loads the start-up palette, symbols, printer glyphs and menu
// titles, creates the empty chart and opens the main window with its scroll bars.
// initialize ends the program itself when no display or no library can be had.
#pragma once
#include <cstdint>
#include <cstdio>

// The letters of argv[1..]: L left-handed, E/V/S display types 5/7/37, Pn printer port
// n-1; only the first character counts, in any case; later letters win. Sets
// PRINTERPORT and videomode (-1 when no display letter), upper-cases the arguments
// in place, returns LEFTIE.
uint8_t read_command_letters(int argc, char **argv);
// The start, working, library and print directories and the floss-table path from the
// DOS directory start_dir ("C:\HOME\ANNA" or "C:\"); LIB and PAVPRT are created when
// missing. Points the five path variables at buffers that live for the whole run. A
// start directory that is empty (unknown) or too long to leave room for the paths built
// from it is ".\", the current directory.
void set_up_directories(const char *start_dir);
// The same for an installed program (DOS directories): files_here is user_dir, which
// holds the settings, LIB and PAVPRT; data_files_here is data_dir; the working
// directory is work_dir. The floss table is user_dir's MASTER.DMC when there is one,
// else data_dir's.
// -1, with nothing set, when a folder is too deep for the files built in it.
int set_up_installed_directories(const char *user_dir, const char *data_dir, const char *work_dir);

void initialize(uint8_t LEFTIE);
// The settings of an open pavlom2.cfg: the display type, the largest chart, the grid-line
// spacings and the four paths (library, floss table, working, print directory), each
// taken only when present and sensible.
void read_configuration_from(FILE *cfg);
int select_video_mode();  // 0 when a mode is set, else the kit's error
int setmode();            // -1 for an adapter older than EGA, else 0
int Set_Video_Stuff();    // 0 or the kit's error
void Check_for_memory();
// The largest chart a run takes: each side at most what the settings dialog can set.
enum { MAX_CHART_SIDE = 9999 };
// Cuts max_width and max_height to MAX_CHART_SIDE and to free_bytes cells, keeping the
// chart's shape; 1 when either was cut.
int cap_chart_size(uint32_t free_bytes);
void Set_original_palette(int z);  // 1 palette and symbols, 2 the palette only
void init_print_stuff();
// The menu titles of headers.hdr into menuarray (titles, files, counts and frames).
// Where dialogs open: 150 pixels left of and above the screen's centre, the top below
// the menu bar when the screen is less than 300 pixels high.
void set_window_corners();
// The main window over the whole screen with its two scroll bars, then set_main_view
// and the bars' ranges from the chart's start and end col/row.
void open_main_window();
// The chart viewport between the menu bar and the two scroll bars, and the grid window
// of squares centred on it.
void set_main_view();
// Back to the start state (no chart size cut at start); for start-up and tests.
void startup_reset();
