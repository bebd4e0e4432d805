// kit/backend.h — the backends under the kit and the program's hooks into them.
//   SDL2:     a real window showing the visible page, scaled by whole factors (or
//             smoothly, in a window they would leave largely empty), with keyboard,
//             mouse, wheel and speaker; presented at most 60 times a second; asleep
//             while the program only polls and nothing happens.
//   headless: the same pages in memory, input from a script, PNG screenshots, state
//             dumps and printer files in the output folder. Time is virtual.
// kit_start takes the options that begin with "--" (--headless, --script=FILE,
// --out=DIR) out of argv: the other arguments move up in order and the freed slots at
// the end hold empty strings, so the caller's argc stays valid.
//
// Headless script, one event a line:
//   key NAME | type TEXT | move X Y | click X Y | rclick X Y | press X Y | drag X Y |
//   release | wheel [Shift] STEPS | wait MS | shot NAME | state NAME | close | # comment
// NAME of a key: one printable character, or Enter, Esc, Tab, Shift-Tab, Backspace,
// Space, Ins, Del, Home, End, PgUp, PgDn, Up, Down, Left, Right, F1-F10, Alt-A..Alt-Z,
// Alt-0..Alt-9, Ctrl-A..Ctrl-Z, Ctrl-Shift-Z (read as Ctrl-Y), Ctrl-Home, Ctrl-End, Ctrl-PgUp,
// Ctrl-PgDn, Ctrl-Left, Ctrl-Right (names in any case). `type` takes the rest of the line, one key
// a character. X Y are screen pixels; shot and state names are file names (letters, digits, "-",
// "_", "."). `wheel` rolls the mouse wheel by STEPS notches (1 to 1000, or -1 to -1000): positive
// toward the end of the list or chart (down), negative back (up); with Shift the steps go across
// (positive to the right), as Shift and the wheel do in the window. A bad line fails the start with
// "FILE:LINE: why: text". The virtual clock advances 1 ms per input poll and by every bios_delay.
// At most one input event is delivered per input poll, once the previous one is consumed (a key:
// all its bytes read; a click: seen held by a button read, then released 20 ms later;
// press: seen held; drag: the position or motion read, or 20 ms; wheel: read by the
// program, kit_take_wheel). After a key, a wheel or a click the next line (and the
// quit) also waits until the program asks for a key again (bios_key_waiting,
// bios_read_key) or 1 s went by: it has finished with that input then, so `key Alt-W` + `shot x`
// shows the message the key opened. Untimed lines wait while a wait box is open (kit_set_busy); a
// `wait MS` line is taken busy or not, and the line after it is due MS ms later and delivered then
// even during a long operation, so a script can stop one with Esc. bios_read_key waiting for a key
// takes events while busy too. shot, state and wait take no poll of their own. An event the program
// never takes counts as consumed after 60 s of virtual time (with a note on stderr). When the
// script is used up, the next idle poll (not busy, or inside bios_read_key) calls the quit hook.
// Long operations without a wait box that poll for Esc should also call kit_set_busy, or a shot
// after them comes at their first poll.
#pragma once
#include <cstdint>
#include <cstdio>

int kit_start(int argc, char **argv);  // 0, or -1 with a message on stderr
// For tests: switch to the headless backend with the script lines in `script` (same
// format as a script file) and output folder out_dir; resets the clock, the queues and
// the mouse, and starts the printer files afresh. The quit hook is not called when such
// a script runs out: polls then just find nothing (and bios_read_key returns 27, Esc).
// 0, or -1 when a line is bad (the message on stderr; the old script is then dropped).
// Before kit_start or this call the kit runs headless with an empty script.
int kit_headless_begin(const char *script, const char *out_dir);
int kit_headless();                      // 1 under the headless backend
void kit_set_quit_hook(void (*quit)());  // must not return
// The window's close button (headless: a `close` line) asks close: 1 when the program
// takes it up (the kit then queues an Esc, to end any dialog open), 2 when it has taken
// it up already, 0 to quit at once.
void kit_set_close_hook(int (*close)());
void kit_set_state_hook(void (*dump)(FILE *out));  // writes `name value` lines
void kit_set_busy(int busy);                       // 1 while a wait box is open
void kit_poll_events();                            // the input polls call this; cheap when recent
const char *kit_out_dir();                         // headless output folder ("." by default)
// The window's title names the open file: "NAME - Pavlom", with a leading "*" when
// `changed` (unsaved changes); "Pavlom" (or "*Pavlom") for a null or empty name. The path's
// folders are left out. Headless runs keep it for the state dump (kit_title).
void kit_set_title(const char *file_name, int changed);
const char *kit_title();
int kit_screenshot(const char *png_path);  // the visible page as PNG
// The pixels of a page (palette slots), for tests and the backends.
const uint8_t *kit_page(int page, int *width, int *height);
