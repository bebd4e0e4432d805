// kit/backend_sdl.cpp — the window. The visible page goes to the screen in three steps:
// page bytes (palette slots) -> a 256-entry RGBA table built from the palette ->
// a streaming texture of the page's size, which the renderer scales into the window,
// centred on black (sdl_place_page): by whole factors (kx across, ky down; ky keeps the
// mode's 4:3 shape) when they nearly fill the window, so every pixel is kx by ky;
// otherwise smoothly to the largest 4:3 picture that fits, so every grid line still
// comes out the same width. The pointer is drawn into the texture after the page, never
// into the page itself.
// Input polls look at the event queue every few milliseconds at most and present at
// most 60 times a second, only when the page, the palette or the pointer changed.
// When the program only polls (no wait box open) and nothing arrived for a few
// milliseconds, a poll sleeps until the next event or a short timeout instead.
#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "kit/backend.h"
#include "kit/gx_mouse.h"
#include "kit/input_state.h"
#include "kit/screen.h"

static const int PUMP_EVERY_MS = 3;
static const int PRESENT_EVERY_MS = 16;
static const int TITLE_BAR_ALLOWANCE = 48;
static const int IDLE_AFTER_MS = 8;   // quiet this long, and the polls start to sleep
static const int IDLE_WAIT_MS = 100;  // the longest sleep; an event ends it at once
static const int ANSWER_MS = 50;      // after an input event, pump every millisecond this long

static struct {
    int video_ok = 0;
    int video_failed = 0;  // no display: later mode changes fail at once
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    int shown = 0;  // the window shows a graphics mode
    int tex_w = 0, tex_h = 0;
    int kx = 1, ky = 1;           // whole scale factors across and down the window was made for
    SDL_Rect dst = {0, 0, 0, 0};  // where the page lands, in window coordinates
    int smooth = 0;               // dst is not a whole multiple of the page
    char title[160] = "Pavlom";
    int64_t last_input_us = 0;  // the last event taken from the queue
    int64_t input_wait_us = 0;  // an input event not yet followed by a changed frame
    SDL_IDLE_STATS stats = {};
    uint32_t presented_changes = 0;
    int dirty = 1;  // present even if the page did not change
    int64_t last_present_ms = -PRESENT_EVERY_MS;
    int64_t next_pump_us = 0;
    int64_t last_look_us = 0;  // the last time sdl_poll read the clock
    int polls_per_look = 1;
    int drop_text = 0;  // the key press was taken whole; skip its text event
    int audio_tried = 0;
    SDL_AudioDeviceID audio = 0;
    int audio_rate = 0;
    double audio_phase = 0;  // touched by the audio thread only
    std::atomic<int> tone_hz{0};
} sdl;

static int64_t now_ms(clockid_t clock)
{
    timespec ts;
    clock_gettime(clock, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

static int64_t now_us(clockid_t clock)
{
    timespec ts;
    clock_gettime(clock, &ts);
    return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

uint32_t sdl_clock_ms()
{
    static const int64_t start = now_ms(CLOCK_MONOTONIC);
    return uint32_t(now_ms(CLOCK_MONOTONIC) - start);
}

// ---- keys ------------------------------------------------------------------------------

int sdl_key_code(int sym, int mod)
{
    const int alt = (mod & KMOD_ALT) && !(mod & KMOD_MODE);
    const int ctrl = (mod & KMOD_CTRL) != 0;
    const int shift = (mod & KMOD_SHIFT) != 0;
    const int numlock = (mod & KMOD_NUM) != 0;
    if (sym >= SDLK_F1 && sym <= SDLK_F10)
        return KEY_F1 + (sym - SDLK_F1);
    switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_ESCAPE:
        return 27;
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return shift ? KEY_SHIFT_TAB : 9;
    case SDLK_HOME:
        return ctrl ? KEY_CTRL_HOME : KEY_HOME;
    case SDLK_END:
        return ctrl ? KEY_CTRL_END : KEY_END;
    case SDLK_PAGEUP:
        return ctrl ? KEY_CTRL_PGUP : KEY_PGUP;
    case SDLK_PAGEDOWN:
        return ctrl ? KEY_CTRL_PGDN : KEY_PGDN;
    case SDLK_LEFT:
        return ctrl ? KEY_CTRL_LEFT : KEY_LEFT;
    case SDLK_RIGHT:
        return ctrl ? KEY_CTRL_RIGHT : KEY_RIGHT;
    case SDLK_UP:
        return KEY_UP;
    case SDLK_DOWN:
        return KEY_DOWN;
    case SDLK_INSERT:
        return KEY_INS;
    case SDLK_DELETE:
        return KEY_DEL;
    default:
        break;
    }
    // The keypad without Num Lock is a second set of cursor keys.
    if (!numlock) {
        static const struct {
            int sym, plain, with_ctrl;
        } pad[] = {
            {SDLK_KP_7, KEY_HOME, KEY_CTRL_HOME},   {SDLK_KP_8, KEY_UP, KEY_UP},
            {SDLK_KP_9, KEY_PGUP, KEY_CTRL_PGUP},   {SDLK_KP_4, KEY_LEFT, KEY_CTRL_LEFT},
            {SDLK_KP_6, KEY_RIGHT, KEY_CTRL_RIGHT}, {SDLK_KP_1, KEY_END, KEY_CTRL_END},
            {SDLK_KP_2, KEY_DOWN, KEY_DOWN},        {SDLK_KP_3, KEY_PGDN, KEY_CTRL_PGDN},
            {SDLK_KP_0, KEY_INS, KEY_INS},          {SDLK_KP_PERIOD, KEY_DEL, KEY_DEL},
        };
        for (const auto &p : pad)
            if (sym == p.sym)
                return ctrl ? p.with_ctrl : p.plain;
    } else if ((sym >= SDLK_KP_1 && sym <= SDLK_KP_0) || sym == SDLK_KP_PERIOD) {
        return 0;  // Num Lock: the digit comes as text
    }
    if ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9)) {
        if (alt)
            return kit_alt_code(sym);
        // Ctrl-Shift-Z reads as Ctrl-Y: both are the redo key of desktop programs
        if (ctrl && sym == SDLK_z && (mod & KMOD_SHIFT))
            return KEY_CTRL_Y;
        if (ctrl && sym >= SDLK_a)
            return sym - SDLK_a + 1;
        if (ctrl)
            return -1;
        return 0;
    }
    if (sym >= 32 && sym < 127)
        return (alt || ctrl) ? -1 : 0;  // punctuation: text input brings the character
    return -1;
}

static void push_text(const char *text)
{
    for (const char *p = text; *p; p++) {
        const uint8_t c = uint8_t(*p);
        if (c >= 32 && c < 127)
            kit_key_push(c);
    }
}

// ---- presenting ------------------------------------------------------------------------

// The arrow, hot spot at the top-left: 'X' outline, '#' the pointer's colour.
static const char *const arrow[] = {
    "X          ", "XX         ", "X#X        ", "X##X       ", "X###X      ", "X####X     ",
    "X#####X    ", "X######X   ", "X#######X  ", "X########X ", "X#####XXXXX", "X##X##X    ",
    "X#X X##X   ", "XX  X##X   ", "X    X##X  ", "     X##X  ", "      XX   ",
};

static void draw_pointer(uint32_t *pixels, int pitch_words, int w, int h, const uint32_t *lut)
{
    const KIT_MOUSE &m = kit_input.mouse;
    const uint32_t fill = lut[m.colour & 255];
    const int r = (fill >> 16) & 255, g = (fill >> 8) & 255, b = fill & 255;
    const uint32_t outline = (r * 3 + g * 6 + b) / 10 > 96 ? 0xFF000000u : 0xFFFFFFFFu;
    for (int dy = 0; dy < int(sizeof arrow / sizeof arrow[0]); dy++) {
        const int y = m.y + dy;
        if (y < 0 || y >= h)
            continue;
        for (int dx = 0; arrow[dy][dx]; dx++) {
            const int x = m.x + dx;
            if (x < 0 || x >= w || arrow[dy][dx] == ' ')
                continue;
            pixels[y * pitch_words + x] = arrow[dy][dx] == 'X' ? outline : fill;
        }
    }
}

static void present(int64_t ms)
{
    int w = 0, h = 0;
    const uint8_t *page = kit_page(kit_screen.visible_page, &w, &h);
    if (!sdl.texture || !page || w != sdl.tex_w || h != sdl.tex_h)
        return;
    uint32_t lut[256];
    for (int s = 0; s < 256; s++) {
        uint8_t rgb[3];
        kit_slot_rgb(s, rgb);
        lut[s] = 0xFF000000u | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    }
    void *pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(sdl.texture, nullptr, &pixels, &pitch) != 0)
        return;
    uint32_t *out = static_cast<uint32_t *>(pixels);
    const int pitch_words = pitch / 4;
    for (int y = 0; y < h; y++) {
        const uint8_t *src = page + size_t(y) * size_t(w);
        uint32_t *dst = out + size_t(y) * size_t(pitch_words);
        for (int x = 0; x < w; x++)
            dst[x] = lut[src[x]];
    }
    if (gx_mouse_visible())
        draw_pointer(out, pitch_words, w, h, lut);
    SDL_UnlockTexture(sdl.texture);
    SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &sdl.dst);
    SDL_RenderPresent(sdl.renderer);
    if (sdl.input_wait_us != 0 && sdl.presented_changes != kit_screen.changes) {
        const int64_t us = now_us(CLOCK_MONOTONIC) - sdl.input_wait_us;
        sdl.stats.latency_count++;
        sdl.stats.latency_sum_us += us;
        sdl.stats.latency_max_us =
            std::max(sdl.stats.latency_max_us, int(std::min<int64_t>(us, 1 << 30)));
        sdl.input_wait_us = 0;
    }
    sdl.presented_changes = kit_screen.changes;
    sdl.dirty = 0;
    sdl.last_present_ms = ms;
}

static void present_if_due(int64_t ms)
{
    if (!sdl.shown)
        return;
    if (!sdl.dirty && sdl.presented_changes == kit_screen.changes)
        return;
    if (ms - sdl.last_present_ms < PRESENT_EVERY_MS)
        return;
    present(ms);
}

// ---- events ----------------------------------------------------------------------------

static int button_bit(int sdl_button)
{
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

static void pointer_at(int wx, int wy)
{
    const SDL_Rect &d = sdl.dst;
    if (d.w <= 0 || d.h <= 0 || sdl.tex_w <= 0 || sdl.tex_h <= 0)
        return;
    // floor division, so a pointer on the black border left or above stays outside
    const int64_t px = int64_t(wx - d.x) * sdl.tex_w, py = int64_t(wy - d.y) * sdl.tex_h;
    const int x = int(px >= 0 ? px / d.w : -((-px + d.w - 1) / d.w));
    const int y = int(py >= 0 ? py / d.h : -((-py + d.h - 1) / d.h));
    kit_mouse_move(x, y);  // kept within the bounds
}

// Whole factors (kx, ky) that keep the mode's 4:3 shape for a page w x h: ky from kx.
static int shape_ky(int kx, int w, int h)
{
    const int ky = (2 * kx * w * 3 + 4 * h) / (8 * h);  // kx * (w * 3 / 4) / h, rounded
    return ky < 1 ? 1 : ky;
}

// The page's place in a window of win_w x win_h: the largest 4:3 picture that fits,
// centred. When the largest whole factors that fit come within a tenth of that size
// they are used, sharp, and every page pixel is kx x ky window pixels; otherwise the
// picture is scaled smoothly, so that every grid line still comes out the same width.
SDL_PLACEMENT sdl_place_page(int page_w, int page_h, int win_w, int win_h)
{
    SDL_PLACEMENT p = {0, 0, 1, 1, 1};
    if (page_w <= 0 || page_h <= 0 || win_w <= 0 || win_h <= 0)
        return p;
    // the shape one whole step makes, shrunk or grown to fit
    const int64_t shape_w = page_w, shape_h = page_h * int64_t(shape_ky(1, page_w, page_h));
    int fit_w = win_w, fit_h = int(int64_t(win_w) * shape_h / shape_w);
    if (fit_h > win_h) {
        fit_h = win_h;
        fit_w = int(int64_t(win_h) * shape_w / shape_h);
    }
    int kx = 0, ky = 0;
    for (int k = 1; k <= 16; k++) {
        const int y = shape_ky(k, page_w, page_h);
        if (page_w * k > win_w || page_h * y > win_h)
            break;
        kx = k;
        ky = y;
    }
    if (kx > 0 && 10 * page_w * kx >= 9 * fit_w) {
        p.w = page_w * kx;
        p.h = page_h * ky;
        p.smooth = 0;
    } else {
        p.w = fit_w < 1 ? 1 : fit_w;
        p.h = fit_h < 1 ? 1 : fit_h;
        p.smooth = 1;
    }
    p.x = (win_w - p.w) / 2;
    p.y = (win_h - p.h) / 2;
    return p;
}

static void place_page(int win_w, int win_h)
{
    if (sdl.tex_w <= 0 || sdl.tex_h <= 0 || win_w <= 0 || win_h <= 0)
        return;
    const SDL_PLACEMENT p = sdl_place_page(sdl.tex_w, sdl.tex_h, win_w, win_h);
    sdl.dst = {p.x, p.y, p.w, p.h};
    sdl.smooth = p.smooth;
    if (sdl.texture)
        SDL_SetTextureScaleMode(sdl.texture,
                                sdl.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    sdl.dirty = 1;
}

static void window_resized()
{
    int ww = 0, wh = 0;
    SDL_GetWindowSize(sdl.window, &ww, &wh);
    place_page(ww, wh);
}

// A notch of the wheel toward the user scrolls toward the end; Shift turns it sideways.
static void wheel(const SDL_MouseWheelEvent &e)
{
    int down = -e.y, across = e.x;
    if (e.direction == SDL_MOUSEWHEEL_FLIPPED) {
        down = -down;
        across = -across;
    }
    if (SDL_GetModState() & KMOD_SHIFT) {
        across += down;
        down = 0;
    }
    kit_input.mouse.wheel_down += down;
    kit_input.mouse.wheel_across += across;
    kit_input.mouse.wheel_ms = sdl_clock_ms();
}

static void handle_event(const SDL_Event &e)
{
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
        if (sdl.input_wait_us == 0)
            sdl.input_wait_us = now_us(CLOCK_MONOTONIC);
        break;
    default:
        break;
    }
    sdl.last_input_us = now_us(CLOCK_MONOTONIC);
    switch (e.type) {
    case SDL_QUIT:
        kit_close_window();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            kit_close_window();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            kit_input.mouse.buttons = 0;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            window_resized();
        sdl.dirty = 1;
        break;
    case SDL_MOUSEWHEEL:
        wheel(e.wheel);
        break;
    case SDL_KEYDOWN: {
        const int code = sdl_key_code(int(e.key.keysym.sym), int(e.key.keysym.mod));
        sdl.drop_text = 0;
        if (code > 0) {
            kit_key_push(code);
            const int sym = int(e.key.keysym.sym);
            sdl.drop_text = sym >= 32 && sym < 127;
        } else if (code < 0) {
            sdl.drop_text = 1;
        }
        break;
    }
    case SDL_TEXTINPUT:
        if (sdl.drop_text)
            sdl.drop_text = 0;
        else
            push_text(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        pointer_at(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN: {
        pointer_at(e.button.x, e.button.y);
        const int bit = button_bit(e.button.button);
        kit_input.mouse.buttons |= bit;
        kit_input.mouse.latched |= bit;
        break;
    }
    case SDL_MOUSEBUTTONUP:
        pointer_at(e.button.x, e.button.y);
        kit_input.mouse.buttons &= ~button_bit(e.button.button);
        break;
    default:
        break;
    }
}

// The events waiting; how many there were.
static int take_events()
{
    int n = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        handle_event(e);
        n++;
    }
    return n;
}

void sdl_pump()
{
    if (!sdl.video_ok)
        return;
    take_events();
    present_if_due(now_ms(CLOCK_MONOTONIC));
}

// The program is only polling: show what it drew, then sleep until an event comes, or
// until the next frame is due when the page changed since the last one shown.
static void idle_wait()
{
    const int64_t ms = now_ms(CLOCK_MONOTONIC);
    present_if_due(ms);
    int timeout = IDLE_WAIT_MS;
    if (sdl.dirty || sdl.presented_changes != kit_screen.changes)
        timeout = int(
            std::clamp<int64_t>(sdl.last_present_ms + PRESENT_EVERY_MS - ms, 1, PRESENT_EVERY_MS));
    sdl.stats.idle_waits++;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout))
        handle_event(e);
    take_events();
    present_if_due(now_ms(CLOCK_MONOTONIC));
}

SDL_IDLE_STATS sdl_idle_stats()
{
    return sdl.stats;
}

// Reading the clock costs more than a poll of a pixel loop, so polls look at it only
// once in polls_per_look: doubled (up to 64) while looks come less than half a
// millisecond apart, halved when they come more than two apart, so that a slow loop
// still pumps about as often as a pump is due.
void sdl_poll()
{
    const int64_t us = now_us(CLOCK_MONOTONIC);
    const int64_t since = us - sdl.last_look_us;
    sdl.last_look_us = us;
    if (since < 500)
        sdl.polls_per_look = std::min(sdl.polls_per_look * 2, 64);
    else if (since > 2000)
        sdl.polls_per_look = std::max(sdl.polls_per_look / 2, 1);
    kit_input.sdl_polls_left = sdl.polls_per_look;
    if (!sdl.video_ok || us < sdl.next_pump_us)
        return;
    // Just after an input event the frame it leads to is shown sooner.
    const bool answering = sdl.input_wait_us != 0 && us - sdl.input_wait_us < 1000 * ANSWER_MS;
    sdl.next_pump_us = us + (answering ? 1000 : 1000 * PUMP_EVERY_MS);
    if (take_events() == 0 && sdl.shown && !kit_input.busy &&
        us - sdl.last_input_us > 1000 * IDLE_AFTER_MS) {
        idle_wait();
        // the time asleep says nothing about how fast the program polls
        sdl.last_look_us = now_us(CLOCK_MONOTONIC);
        sdl.polls_per_look = 1;
        kit_input.sdl_polls_left = 1;
        return;
    }
    present_if_due(now_ms(CLOCK_MONOTONIC));
}

// Without a window the keyboard is the terminal's: one byte, unbuffered and silent.
static void read_terminal_key()
{
    termios saved;
    const int tty = isatty(0) && tcgetattr(0, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(0, TCSANOW, &raw);
    }
    unsigned char c = 0;
    const ssize_t n = read(0, &c, 1);
    if (tty)
        tcsetattr(0, TCSANOW, &saved);
    kit_key_push(n == 1 ? (c == '\n' ? 13 : c) : 27);
}

int sdl_wait_key()
{
    if (!sdl.shown) {
        read_terminal_key();
        return 0;
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, PRESENT_EVERY_MS))
        handle_event(e);
    sdl_pump();
    return 0;
}

void sdl_delay(int ms)
{
    const int64_t end = now_ms(CLOCK_MONOTONIC) + ms;
    for (;;) {
        sdl_pump();
        const int64_t left = end - now_ms(CLOCK_MONOTONIC);
        if (left <= 0)
            break;
        const int64_t step = left < 4 ? left : 4;
        timespec ts = {0, long(step) * 1000000L};
        nanosleep(&ts, nullptr);
    }
}

void sdl_pointer_changed()
{
    sdl.dirty = 1;
}

void sdl_warp(int x, int y)
{
    if (!sdl.shown || SDL_GetMouseFocus() != sdl.window || sdl.tex_w <= 0 || sdl.tex_h <= 0)
        return;
    // the middle of the page pixel's area in the window
    const SDL_Rect &d = sdl.dst;
    const int wx = d.x + int((int64_t(2 * x + 1) * d.w) / (2 * sdl.tex_w));
    const int wy = d.y + int((int64_t(2 * y + 1) * d.h) / (2 * sdl.tex_h));
    SDL_WarpMouseInWindow(sdl.window, wx, wy);
}

void sdl_set_title(const char *title)
{
    SDL_strlcpy(sdl.title, title ? title : "Pavlom", sizeof sdl.title);
    if (sdl.window)
        SDL_SetWindowTitle(sdl.window, sdl.title);
}

// ---- sound -----------------------------------------------------------------------------

static void audio_fill(void *, Uint8 *stream, int len)
{
    int16_t *out = reinterpret_cast<int16_t *>(stream);
    const int n = len / 2;
    const int hz = sdl.tone_hz.load();
    for (int i = 0; i < n; i++) {
        if (hz <= 0 || sdl.audio_rate <= 0) {
            out[i] = 0;
            continue;
        }
        sdl.audio_phase += double(hz) / sdl.audio_rate;
        if (sdl.audio_phase >= 1.0)
            sdl.audio_phase -= 1.0;
        out[i] = sdl.audio_phase < 0.5 ? 3000 : -3000;
    }
}

// The sound libraries under SDL print their own complaints on stderr when there is no
// sound device; the program's answer to that is a silent tone, so they go to /dev/null
// while the device is looked for.
static void open_audio()
{
    std::fflush(stderr);
    const int saved = dup(2);
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && null_fd >= 0)
        dup2(null_fd, 2);
    if (null_fd >= 0)
        close(null_fd);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want = {}, have = {};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = audio_fill;
        sdl.audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (sdl.audio)
            sdl.audio_rate = have.freq;
        else
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (saved >= 0) {
        dup2(saved, 2);
        close(saved);
    }
}

void sdl_sound(int tone_hz)
{
    sdl.tone_hz.store(tone_hz);
    if (tone_hz > 0 && !sdl.audio_tried) {
        sdl.audio_tried = 1;
        open_audio();
    }
    if (sdl.audio)
        SDL_PauseAudioDevice(sdl.audio, tone_hz > 0 ? 0 : 1);
}

// ---- the window ------------------------------------------------------------------------

// The largest whole factors that fit the desktop; ky keeps the 4:3 shape of the mode.
static void choose_scale(int w, int h)
{
    SDL_Rect usable = {0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        usable = {0, 0, 1024, 768};
    const int avail_w = usable.w;
    const int avail_h =
        usable.h > 2 * TITLE_BAR_ALLOWANCE ? usable.h - TITLE_BAR_ALLOWANCE : usable.h;
    sdl.kx = 1;
    sdl.ky = 1;
    for (int k = 1; k <= 8; k++) {
        const int ky = shape_ky(k, w, h);
        if (k > 1 && (w * k > avail_w || h * ky > avail_h))
            break;
        sdl.kx = k;
        sdl.ky = ky;
    }
}

static void hide_window()
{
    if (sdl.window && sdl.shown)
        SDL_HideWindow(sdl.window);
    sdl.shown = 0;
}

int sdl_mode_changed()
{
    int w = 0, h = 0;
    if (!kit_screen.graphics_on || !kit_page(kit_screen.visible_page, &w, &h)) {
        hide_window();
        return 0;
    }
    if (sdl.video_failed)
        return -1;  // said once; start-up tries several types
    if (!sdl.video_ok) {
        sdl.video_failed = 1;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "no window: %s\n", SDL_GetError());
            return -1;
        }
        // SDL falls back to drivers that show nothing when there is no display.
        const char *driver = SDL_GetCurrentVideoDriver();
        if (!driver || SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            std::fprintf(stderr, "no window: no display to show it on\n");
            return -1;
        }
        sdl.video_ok = 1;
        sdl.video_failed = 0;
        std::atexit(SDL_Quit);
    }
    choose_scale(w, h);
    if (!sdl.window) {
        sdl.window =
            SDL_CreateWindow(sdl.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w * sdl.kx,
                             h * sdl.ky, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
        if (!sdl.window) {
            std::fprintf(stderr, "no window: %s\n", SDL_GetError());
            return -1;
        }
    } else {
        SDL_SetWindowSize(sdl.window, w * sdl.kx, h * sdl.ky);
        SDL_SetWindowPosition(sdl.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    if (!sdl.renderer) {
        sdl.renderer = SDL_CreateRenderer(sdl.window, -1, 0);
        if (!sdl.renderer)
            sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
        if (!sdl.renderer) {
            std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
            return -1;
        }
    }
    if (sdl.texture && (sdl.tex_w != w || sdl.tex_h != h)) {
        SDL_DestroyTexture(sdl.texture);
        sdl.texture = nullptr;
    }
    if (!sdl.texture) {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ARGB8888,
                                        SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!sdl.texture) {
            std::fprintf(stderr, "no texture: %s\n", SDL_GetError());
            return -1;
        }
        sdl.tex_w = w;
        sdl.tex_h = h;
    }
    place_page(w * sdl.kx, h * sdl.ky);  // the size asked for; a resize event corrects it
    SDL_ShowCursor(SDL_DISABLE);
    SDL_ShowWindow(sdl.window);
    SDL_RaiseWindow(sdl.window);
    SDL_StartTextInput();
    sdl.shown = 1;
    sdl.dirty = 1;
    present(now_ms(CLOCK_MONOTONIC));
    return 0;
}
