// kit/input_state.h — kit-internal: the input state shared by the BIOS and mouse services
// and the two backends that feed them. The services read it after kit_poll_events();
// the backends write it (keys pushed, the pointer moved, buttons pressed) and are told
// when the program consumed something (a key read, a button or position read).
// Not for the program: only src/kit and the kit's own tests include it, and kit/poll.h,
// whose inline polls the program's pixel loops use.
#pragma once
#include <cstdint>
#include <cstdio>

#include "kit/keys.h"

enum { KIT_BACKEND_HEADLESS = 0, KIT_BACKEND_SDL = 1 };

struct KIT_KEYS {
    uint8_t bytes[256] = {};  // ring of BIOS bytes: a character, or 0 then a scan code
    int head = 0;
    int count = 0;
};

struct KIT_MOUSE {
    int present = 0;  // GRINITMOUSE done and no GRSTOPMOUSE since
    int x = 320, y = 240;
    int buttons = 0;  // held now (1 left, 2 right, 4 middle)
    int latched = 0;  // pressed since the last button read (a quick click is still seen)
    int motion_x = 0, motion_y = 0;  // pixels moved since the last GRGETMOUSEMOTION
    int left = 0, top = 0, right = 639, bottom = 479;
    int hide_depth = 1;  // hides not yet undone; the pointer shows at 0
    int tracking = 0;
    int style = 0, colour = 15;
    int wheel_down = 0, wheel_across = 0;  // wheel steps not yet read (toward the end > 0)
    uint32_t wheel_ms = 0;                 // window: when the last of them came
};

struct KIT_INPUT {
    int backend = KIT_BACKEND_HEADLESS;
    int script_quits = 0;  // the quit hook runs when the script is used up
    void (*quit)() = nullptr;
    int (*close)() = nullptr;  // the window's close button; not 0 when the program takes it up
    void (*dump)(FILE *out) = nullptr;
    int busy = 0;             // a wait box is open
    uint64_t virtual_ms = 0;  // the headless clock
    uint64_t wake_ms = 0;     // headless: nothing can change before this time
    int key_poll_wakes = 0;   // headless: the next keyboard poll runs the script
    int sdl_polls_left = 0;   // SDL: polls until the backend looks at the clock again
    KIT_KEYS keys;
    KIT_MOUSE mouse;
};

// The one input record of the kit.
extern KIT_INPUT kit_input;

void kit_input_reset();  // empty queues, mouse at rest, clock 0; keeps hooks
void kit_mouse_reset();  // the mouse as a driver reset leaves it
void kit_quit();         // the quit hook, else exit(0)
// The window's close button: the close hook takes it up (an Esc goes into the key
// queue to end any dialog), or the program ends through kit_quit.
void kit_close_window();

// Key queue (bios.cpp). A key goes in whole or not at all.
int kit_key_push(int code);  // 0, or -1 when the queue is full
int kit_key_pop();           // next byte, -1 when empty
// 256 + the scan code of Alt with a letter or digit (either case), else 0.
int kit_alt_code(int ascii);

// Mouse (gx_mouse.cpp): move within the bounds, counting the pixels moved.
void kit_mouse_move(int x, int y);

// Printer ports: flush and close them, and let headless files start empty again.
void printer_new_session();
// For tests: how long a write that makes no progress may take (30 s normally).
void printer_set_timeout_ms(int ms);

// Tty cursor back to the top-left (a mode change does it).
void kit_tty_reset();

// Defined by the display owner's header too; the backends implement it.
int kit_backend_mode_changed();

// Headless backend (backend_headless.cpp).
// Replaces the script; errors name `source` and the line. 0 or -1 (message on stderr).
int headless_load(const char *text, const char *source);
void headless_reset();
void headless_step(int key_poll);  // a poll found the clock at the wake time
void kit_poll_keys();              // kit_poll_events for the keyboard polls
// SDL backend: pumps the events when a few ms went by, and sets sdl_polls_left.
void sdl_poll();

// The body of kit_poll_events (key_poll 0) and kit_poll_keys (1), inlined where the
// input is polled once per pixel. Headless, a poll is one tick of the clock and the
// script runs only when its time has come (or, for a key poll, when it waits for one);
// in a window the backend looks at the clock once in a few polls (sdl_poll says how
// many).
inline void kit_poll_inline(int key_poll)
{
    if (kit_input.backend == KIT_BACKEND_HEADLESS) {
        if (++kit_input.virtual_ms >= kit_input.wake_ms || (key_poll && kit_input.key_poll_wakes))
            [[unlikely]]
            headless_step(key_poll);
    } else if (--kit_input.sdl_polls_left <= 0) [[unlikely]] {
        sdl_poll();
    }
}

// Something a poll would report: a key queued, or (when `buttons`) a button held or
// pressed since the last read.
inline bool kit_input_pending(int buttons)
{
    return kit_input.keys.count > 0 ||
           (buttons && (kit_input.mouse.buttons | kit_input.mouse.latched) != 0);
}
void headless_key_read();  // the program took a byte from the queue
void headless_buttons_read(int mask);
void headless_position_read();
void headless_wheel_read();
int headless_wait_key();  // bios_read_key has nothing: 0 go on, -1 script used up
void headless_set_out_dir(const char *dir);
const char *headless_out_dir();
// The key code of a script key name, -1 for an unknown name.
int headless_key_code(const char *name, int length);

// SDL backend (backend_sdl.cpp).
void sdl_pump();     // look at the events now and present if due
int sdl_wait_key();  // waits for events; 0, or 27 when no window can take keys
void sdl_delay(int ms);
uint32_t sdl_clock_ms();
void sdl_sound(int tone_hz);  // 0 silence
void sdl_pointer_changed();   // the pointer moved, showed or hid
void sdl_warp(int x, int y);  // the program moved the pointer
int sdl_mode_changed();
void sdl_set_title(const char *title);
// Where a page of page_w x page_h lands in a window of win_w x win_h (window pixels):
// the whole factors of the mode's 4:3 shape when they come within a tenth of the
// largest 4:3 picture that fits, else that picture, scaled smoothly; centred.
struct SDL_PLACEMENT {
    int x, y, w, h;
    int smooth;  // 1 when w x h is not a whole multiple of the page
};
SDL_PLACEMENT sdl_place_page(int page_w, int page_h, int win_w, int win_h);
// What the window measured since it opened, for the smoke test and measurements.
struct SDL_IDLE_STATS {
    int idle_waits;          // waits for an event because the program sat idle
    int latency_count;       // input events followed by a changed frame
    int latency_max_us;      // event taken to that frame shown, the longest
    int64_t latency_sum_us;  // and their sum
};
SDL_IDLE_STATS sdl_idle_stats();
// The BIOS code of a key press (SDL keycode and modifiers): > 0 a code, 0 left to
// text input (a plain printable character), -1 no code at all.
int sdl_key_code(int sym, int mod);
