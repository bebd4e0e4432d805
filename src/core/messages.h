// core/messages.h — the library's strings, the message box, the help viewer and the
// one way out of the program. Every string the user reads comes from an entry of
// pavlom.gxl; records end in "$", carriage return and line feed.
#pragma once
#include <cstdint>

// Message numbers of error.msg.
enum : uint8_t {
    MSG_NO_MEMORY = 2,             // no memory for a buffer
    MSG_REDUCE = 3,                // colour reduction cannot proceed
    MSG_NO_CHART = 4,              // the command needs a chart and none is loaded
    MSG_NOT_A_PICTURE = 5,         // neither a GIF picture nor a chart file
    MSG_PRINTER = 6,               // printer set-up or printing failed
    MSG_CONFIG_NO_ROOM = 8,        // the configured chart size fits no memory
    MSG_SIZE_TOO_WIDE = 9,         // size menu: wider than the largest chart
    MSG_PRINT_FILE_MEMORY = 10,    // no memory for the print-to-file buffers
    MSG_SAVE_ROW_MEMORY = 11,      // no memory for a row buffer while saving
    MSG_SIZE_TOO_TALL = 12,        // size menu: taller than the largest chart
    MSG_CONFIG_CHART_LOADED = 13,  // the chart size cannot change while a chart is loaded
    MSG_NO_ROWS_LEFT = 14,         // deleting would leave no row
    MSG_RESCALE_FAILED = 15,       // a pending rescale cannot be committed
    MSG_ROWS_AT_MAX = 16,          // the chart already has the most rows
    MSG_ROWS_TOO_MANY = 17,        // more rows than the picture holds
    MSG_COLUMNS_AT_MAX = 18,       // the chart already has the most columns
    MSG_COLUMNS_TOO_MANY = 19,     // more columns than the picture holds
    MSG_CANNOT_OPEN = 24,          // a file cannot be opened
    MSG_CUT_SHORT = 25,            // a picture or chart file is cut short
    MSG_NO_COLUMNS_LEFT = 25,      // deleting would leave no column
    MSG_TOO_TALL = 26,             // the picture is taller than the chart allows
    MSG_TOO_WIDE = 27,             // the picture is wider than the chart allows
    MSG_DAMAGED = 28,              // the compressed data is damaged
    MSG_NO_WINDOW = 29,            // a window cannot be opened
    MSG_DISPLAY_REFUSED = 30,      // the chosen display type cannot be set
    MSG_NO_GLYPHS = 33,            // prtgif.dta is missing
    MSG_BAD_GLYPHS = 34,           // prtgif.dta cannot be decoded
    MSG_NO_PRINTER_FILE = 40,      // pavlompt.cfg is missing
    MSG_MOTIF_TOO_BIG = 46,        // a motif is larger than the chart
    MSG_PRINTING = 53,             // printing failed
    MSG_NO_FLOSS_TABLE = 56,       // the floss table cannot be opened
    MSG_CANNOT_REOPEN = 57,        // the current picture cannot be reopened
    MSG_NO_CHART_MEMORY = 59       // no memory of any kind holds the chart picture
};

enum : uint8_t { MSG_ORDINARY = 0, MSG_FATAL = 1 };  // which_type of Error_message

// Fills the caller's number_to_read buffers with the strings of entry file_name, one
// "string$\r\n" record each. buffer_chars, when not 0, is the size of each buffer:
// longer strings are cut to fit (pass it; 0 trusts the library to fit). A missing
// entry or record leaves the buffer empty. Out of memory: message 2, fatal.
void Read_from_library(int number_to_read, const char *file_name, char **prompts_to_load,
                       int buffer_chars = 0);
// Shows message which_error. Ordinary: OK goes on, CANCEL ends the program; fatal: OK
// ends it. Returns only when the program goes on.
void Error_message(uint8_t which_error, uint8_t which_type);
// Where messages go when no one is at the screen (a command-line run): with a hook set,
// Error_message hands it the message's number, text and kind instead of showing a box,
// and returns when the hook does. Null restores the box.
using MESSAGE_HOOK = void (*)(uint8_t which_error, const char *text, uint8_t which_type);
void set_message_hook(MESSAGE_HOOK hook);
// Shows the help page numbered which_one (a code above 700) until OK.
void Help_stuff(int which_one);
// Releases everything and ends the program with status 0.
[[noreturn]] void quit_pgm();
// What quit_pgm releases, for a run that ends with a status of its own.
void release_program();

// For the state dump: the message box or help page on the screen now, -1 when none.
int shown_message();
int shown_help();
