// kit/backend_sdl.cpp — the window. The visible page goes to the screen in three steps:
// page bytes (palette slots) -> a 256-entry RGBA table built from the palette ->
// a streaming texture of the page's size, which the renderer scales by whole factors
// (kx across, ky down; ky is chosen so the picture keeps a 4:3 shape) to the window.
// The pointer is drawn into the texture after the page, never into the page itself.
// Input polls look at the event queue every few milliseconds at most and present at
// most 60 times a second, only when the page, the palette or the pointer changed.
#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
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

static struct {
    int video_ok = 0;
    int video_failed = 0;  // no display: later mode changes fail at once
    SDL_Window *window = nullptr;
    SDL_Renderer *renderer = nullptr;
    SDL_Texture *texture = nullptr;
    int shown = 0;  // the window shows a graphics mode
    int tex_w = 0, tex_h = 0;
    int kx = 1, ky = 1;  // whole scale factors across and down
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
    SDL_RenderClear(sdl.renderer);
    SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr);
    SDL_RenderPresent(sdl.renderer);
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
    kit_mouse_move(wx / sdl.kx, wy / sdl.ky);
}

static void handle_event(const SDL_Event &e)
{
    switch (e.type) {
    case SDL_QUIT:
        kit_close_window();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            kit_close_window();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            kit_input.mouse.buttons = 0;
        sdl.dirty = 1;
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

void sdl_pump()
{
    if (!sdl.video_ok)
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        handle_event(e);
    present_if_due(now_ms(CLOCK_MONOTONIC));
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
    sdl.next_pump_us = us + 1000 * PUMP_EVERY_MS;
    sdl_pump();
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
    if (sdl.shown && SDL_GetMouseFocus() == sdl.window)
        SDL_WarpMouseInWindow(sdl.window, x * sdl.kx + sdl.kx / 2, y * sdl.ky + sdl.ky / 2);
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

void sdl_sound(int tone_hz)
{
    sdl.tone_hz.store(tone_hz);
    if (tone_hz > 0 && !sdl.audio_tried) {
        sdl.audio_tried = 1;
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
        }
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
        int ky = (2 * k * w * 3 + 4 * h) / (8 * h);  // k * (w * 3 / 4) / h, rounded
        if (ky < 1)
            ky = 1;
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
        sdl.window = SDL_CreateWindow("Pavlom", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      w * sdl.kx, h * sdl.ky, SDL_WINDOW_HIDDEN);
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
    SDL_ShowCursor(SDL_DISABLE);
    SDL_ShowWindow(sdl.window);
    SDL_RaiseWindow(sdl.window);
    SDL_StartTextInput();
    sdl.shown = 1;
    sdl.dirty = 1;
    present(now_ms(CLOCK_MONOTONIC));
    return 0;
}
