// gui/gui_state.h — the program-wide values the toolkit reads and writes: the display's
// size and fonts, the two colours of every window, the menu bar, the pending simulated
// press and the memory kinds that off-screen images try. They belong to the program's
// shared state (core/shared_state.h includes this header); they live here so that the
// toolkit needs nothing above itself.
#pragma once
#include <cstdint>

#include "gui/records.h"

enum { PATH_CHARS = 129 };  // every path buffer, terminating zero included

extern int16_t darkest_color;   // display slot of all text and frames
extern int16_t lightest_color;  // display slot of all window backgrounds
extern int16_t videomode;       // the kit's display type; -1 until chosen
extern int16_t max_x_screen;    // largest screen x, pixels
extern int16_t max_y_screen;
extern int16_t FONTDEEP;           // text height, 8, 14 or 16 pixels
extern int16_t MENUBARDEEP;        // FONTDEEP + 5
extern int16_t MENULINEDEEP;       // FONTDEEP + 5
extern int16_t default_text;       // the kit's text style for all text: 3, 2 or 6
extern int16_t max_files;          // lines of file choosers, menus and help pages: 4, 8 or 14
extern uint8_t active_page;        // the display page drawn on
extern int16_t top_window_corner;  // where dialogs open, pixels
extern int16_t left_window_corner;
extern WINDOW screenwindow;  // the whole screen as a window
extern int16_t viewport_left, viewport_top, viewport_right, viewport_bottom;  // the chart viewport
extern uint8_t TURN_WORLD_ON;      // world coordinates were on when a dialog switched them off
extern uint8_t USING_MOUSE;        // a mouse answered at start
extern POINT fakeMouseDown;        // pending simulated press; (-1, -1) when none
extern int16_t scroll_amount;      // paging step of the next scroll-bar press
extern char *original_edit_field;  // copy of the edited field's text for Esc; null when none
extern MENU menuarray[8];          // the menu bar titles
extern int16_t menuindex;          // their count
extern RECT menubarRect;
extern const char OK[];      // "OK"
extern const char CANCEL[];  // "CANCEL"
extern const char SELECT[];  // "(S)"
extern char
    errbuf[PATH_CHARS];  // the start directory; later the directory saved before a drive probe
extern int16_t diskErr;  // 1 when a drive probe failed
extern int16_t memory_to_use[4];    // memory kinds tried for every off-screen image, in order
extern int16_t max_memory_options;  // index of the last valid entry of memory_to_use

// Every value above back to its state before start-up; reset_shared_state calls it.
void gui_state_reset();
