// shell/commands.h — the main screen's command table. A command code (a key, or the code
// a menu entry gives) names one action; main_command says which, and run_command does
// it. Codes above 700 open help pages; a code the table does not hold does nothing.
//   const MAIN_COMMAND *c = main_command(code);   // the decision, for tests too
//   run_command(code);                             // the decision, then the doing
#pragma once
#include <cstdint>

enum MAIN_ACTION : uint8_t {
    DO_NOTHING,
    DO_HELP,               // the help pages of the code
    DO_QUIT,               // end the program
    DO_CENTRE,             // the grid window back around the chart's centre
    DO_CURSOR_UP,          // the cursor one cell, within the chart
    DO_CURSOR_DOWN,        //
    DO_CURSOR_LEFT,        //
    DO_CURSOR_RIGHT,       //
    DO_CURSOR_HOME,        // the pointer to the view's (or the chart's) first column
    DO_CURSOR_END,         // and to its last
    DO_PAGE_UP,            // a page of the bars, as a press on their jump areas
    DO_PAGE_DOWN,          //
    DO_PAGE_LEFT,          //
    DO_PAGE_RIGHT,         //
    DO_FIRST_ROW,          // a bar to its end
    DO_LAST_ROW,           //
    DO_FIRST_COLUMN,       //
    DO_LAST_COLUMN,        //
    DO_EDIT_STITCH,        // Edit_symbols with the code: put or erase the cursor's stitch
    DO_UNDO,               // the last change to the chart taken back
    DO_REDO,               // and made again
    DO_PRINT_CHART,        // print the whole chart
    DO_VIEWER,             // the chart viewer in mode arg
    DO_RELOAD,             // the chart again from its file; nothing without a chart
    DO_BLACK_AND_WHITE,    // symbols drawn in black and white, or in colour again
    DO_BACKGROUND_STITCH,  // index 0 a stitch with its own symbol, or no stitch again
    DO_FILE,               // Show_file_name(arg, way)
    DO_PLACE_MOTIF,        // choose a motif, then the viewer places it
    DO_COLOURS,            // Show_colors(arg)
    DO_SCALE_MENU,         // the scale dialog, then the viewer
    DO_CONFIGURATION,      // the configuration dialog
    DO_REDUCE,             // colour reduction
    DO_MASS_UPDATE,        // the bulk symbol dialog
    DO_STRAY_STITCHES,     // isolated stitches merged into their neighbours
    DO_VIEW_SYMBOLS,       // the symbol list with its flosses
    DO_ROW_COLUMN_EDIT     // rows and columns added or taken away
};

struct MAIN_COMMAND {
    int code;
    MAIN_ACTION action;
    bool needs_chart;  // refused with message 4 while there is no chart
    int arg;           // the viewer mode, the file type, Show_colors' message
    uint8_t way;       // for DO_FILE: WAY_OPEN or WAY_SAVE
};

// The entry of code: null for a code that does nothing. Codes above 700 all give one
// DO_HELP entry.
const MAIN_COMMAND *main_command(int code);
// The command of code carried out to its end (a quit that is allowed does not return).
void run_command(int code);
// The screen row of the middle of the cursor cell in row y of the grid.
int16_t cell_middle_y(int y);

// Leaving the program. Esc, Alt-Q and the window's close button end it at once while
// the chart is unchanged; a changed chart is asked about first (may_leave).
// window_closed is the kit's close hook: 0 end now, 1 the main loop asks once it has
// control again (close_pending), 2 a close is pending already.
int window_closed();
int close_pending();
void leave_if_allowed();  // returns when the user keeps the changed chart
// Back to the start state (no close pending); for start-up and tests.
void commands_reset();
