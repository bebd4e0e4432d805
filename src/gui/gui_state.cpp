// gui/gui_state.cpp — the toolkit's program-wide values and their start values.
#include "gui/gui_state.h"

#include <cstring>

// Storage for the toolkit's shared values, with one function that puts them all back to their
// start state. The definitions carry no initialisers, so before the first gui_state_reset they are
// all zero, including those whose start value is not.
int16_t darkest_color;
int16_t lightest_color;
int16_t videomode;
int16_t max_x_screen;
int16_t max_y_screen;
int16_t FONTDEEP;
int16_t MENUBARDEEP;
int16_t MENULINEDEEP;
int16_t default_text;
int16_t max_files;
uint8_t active_page;
int16_t top_window_corner;
int16_t left_window_corner;
WINDOW screenwindow;
int16_t viewport_left;
int16_t viewport_top;
int16_t viewport_right;
int16_t viewport_bottom;
uint8_t TURN_WORLD_ON;
uint8_t USING_MOUSE;
POINT fakeMouseDown;
int16_t scroll_amount;
char *original_edit_field;
MENU menuarray[8];
int16_t menuindex;
RECT menubarRect;
char errbuf[PATH_CHARS];
int16_t diskErr;
int16_t memory_to_use[4];
int16_t max_memory_options;
// A const at namespace scope is private to its file by default; the extern declarations in the
// header make these three linkable elsewhere.
const char OK[] = "OK";
const char CANCEL[] = "CANCEL";
const char SELECT[] = "(S)";

void gui_state_reset()
{
    darkest_color = {};
    lightest_color = {};
    videomode = {};
    max_x_screen = {};
    max_y_screen = {};
    FONTDEEP = {};
    MENUBARDEEP = {};
    // trackList and trackMenu divide by this, so it must be set again before a list tracks the
    // pointer.
    MENULINEDEEP = {};
    default_text = {};
    max_files = {};
    active_page = {};
    top_window_corner = {};
    left_window_corner = {};
    screenwindow = {};
    viewport_left = {};
    viewport_top = {};
    viewport_right = {};
    viewport_bottom = {};
    TURN_WORLD_ON = {};
    USING_MOUSE = {};
    fakeMouseDown = {};
    scroll_amount = {};
    original_edit_field = {};
    // Arrays cannot be assigned from {}, hence memset here.
    std::memset(&menuarray, 0, sizeof menuarray);
    menuindex = {};
    menubarRect = {};
    std::memset(&errbuf, 0, sizeof errbuf);
    diskErr = {};
    std::memset(&memory_to_use, 0, sizeof memory_to_use);
    max_memory_options = {};

    // start values that are not zero
    videomode = -1;
    lightest_color = 15;
    // (0, 0) is a real screen position, so zero could not mean that no press is pending.
    fakeMouseDown = {-1, -1};
}
