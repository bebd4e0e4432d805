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
    MSG_NO_COLUMNS_LEFT = 20,      // deleting would leave no column
    MSG_CANNOT_OPEN = 24,          // a file cannot be opened
    MSG_CUT_SHORT = 25,            // a picture or chart file is cut short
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
    MSG_NO_CHART_MEMORY = 59,      // no memory of any kind holds the chart picture
    // Messages about one file; Error_message_about names it.
    MSG_SAVE_DISK_FULL = 60,      // a save found no room on the disk
    MSG_SAVE_NO_PERMISSION = 61,  // a save may not write into the folder
    MSG_SAVE_NO_FOLDER = 62,      // a save's folder does not exist
    MSG_SAVE_READ_ONLY = 63,      // a save would replace a read-only file
    MSG_SAVE_FAILED = 64,         // a save failed for another reason (given with it)
    MSG_PATH_TOO_LONG = 65,       // a path built from a folder and a name does not fit
    MSG_FLOSS_EMPTY = 66,         // the floss table holds not even its count
    MSG_FLOSS_BAD_COUNT = 67,     // the floss table's count is 0 or negative
    MSG_FLOSS_CUT_SHORT = 68,     // the floss table ends before its last record
    MSG_FLOSS_BAD_NAME = 69,      // a floss name has no end mark within its 20 bytes
    MSG_PRINTER_DAMAGED = 70,     // a line of the printer description is damaged
    MSG_CHART_SIZE_CUT = 71,      // the configured largest chart was cut to fit
    MSG_PRINTER_INCOMPLETE = 72,  // the description lacks a resolution, or II or GL
    MSG_PICTURE_UNKNOWN = 80,     // a file opened as a picture is of no format we read
    MSG_PICTURE_DAMAGED = 81,     // a picture that cannot be decoded whole
    MSG_PICTURE_TOO_LARGE = 82    // a picture beyond the pixels or the memory we have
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
// Error_message about one file or setting: detail (a path, or a path and what in it)
// takes the message's "@" line, or stands under its first line; a detail longer than
// the box is shown by its end. A "|" in a message's text starts a new line, and a "#"
// stands for number (when it is not negative).
void Error_message_about(uint8_t which_error, uint8_t which_type, const char *detail,
                         long number = -1);
// A fatal message or start-up failure ends the program with this status (1) and writes
// its text to standard error as well; an ordinary end is 0.
void set_failure_exit(const char *text);
void clear_failure_exit();  // the status back to 0, after a failure that was overcome
// The message for a save that failed with errno error (read_only: the target is
// read-only), one of the MSG_SAVE_ numbers.
uint8_t save_failure_message(int error, int read_only);
// Shows it, naming path; for MSG_SAVE_FAILED the system's reason follows the path.
void report_save_failure(const char *path, int error, int read_only);
// Shows the help page numbered which_one (a code above 700) until OK.
void Help_stuff(int which_one);
// Releases everything and ends the program: status 0, or 1 after a fatal failure.
[[noreturn]] void quit_pgm();
// What quit_pgm releases, for a run that ends with a status of its own.
void release_program();

// For the state dump: the message box or help page on the screen now, -1 when none.
int shown_message();
const char *shown_message_text();  // its lines joined by " / ", "" when none
int shown_help();
// Back to the start state (no message or help page shown); for start-up and tests.
void messages_reset();
