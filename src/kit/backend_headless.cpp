// kit/backend_headless.cpp — input from a script, time virtual. The script is parsed
// whole before it runs; at each input poll the runner delivers at most one input event,
// and only once the one before it was consumed:
//
//   event            delivered as                      consumed when
//   key, type        the key's bytes in the queue      the program read them all
//   move, drag       the pointer moved                 move: at once; drag: a position
//                                                      or motion read, or 20 ms
//   click, rclick    pointer moved, button down        a button read saw it held, and
//                                                      20 ms later it is released
//   press            pointer moved, left button down   a button read saw it held
//   release          every button up                   at once
//   wheel            wheel steps waiting to be read    the program read the wheel
//   wait MS          the next event is due MS ms on    at once (also while busy)
//   shot, state      a file in the output folder       at once
//
// Once a key or the wheel was read or a click released, the next event (and the quit) waits until
// the program asks for a key again (bios_key_waiting, bios_read_key), or 1 s went by:
// it has then finished with that input, so a shot after a key shows what the key did,
// and a click after a key reaches the dialog the key opened.
// An untimed event waits while a wait box is open (kit_set_busy); a wait line itself
// and the event right after it run when due, busy or not, so a script can stop a long
// operation.
// bios_read_key waiting for a key lets untimed events through too: the program is idle
// then, whatever the flag says. An event the program never takes (a key nobody reads, a
// press no button read sees) counts as consumed after a minute of virtual time, with a
// note on stderr, so a script can never hang the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kit/backend.h"
#include "kit/input_state.h"

enum EventKind {
    EV_KEY,
    EV_MOVE,
    EV_CLICK,
    EV_RCLICK,
    EV_PRESS,
    EV_DRAG,
    EV_RELEASE,
    EV_WHEEL,
    EV_WAIT,
    EV_SHOT,
    EV_STATE,
    EV_CLOSE
};

struct EVENT {
    EventKind kind;
    int a, b;          // key code; x and y; wait ms; wheel steps and 1 across
    std::string name;  // shot and state file name
    int line;
};

// What the program still has to do with the last delivered event.
enum Phase { PH_NONE, PH_KEY, PH_CLICK_UNSEEN, PH_CLICK_SEEN, PH_PRESS_UNSEEN, PH_DRAG, PH_WHEEL };

static const uint64_t NEVER = ~uint64_t(0);
static const uint64_t GIVE_UP_MS = 60000;
static const uint64_t CLICK_HOLD_MS = 20;
static const uint64_t GATE_MS = 1000;

static struct {
    std::vector<EVENT> events;
    size_t next = 0;  // the first event not yet delivered
    Phase phase = PH_NONE;
    int phase_line = 0;
    uint64_t phase_until = 0;  // click release time, drag or give-up deadline
    int click_button = 0;
    int timed = 0;  // the next event follows a wait
    uint64_t due_ms = 0;
    int gate = 0;             // the last key or click was taken: wait for a keyboard poll
    uint64_t gate_until = 0;  // ... or this time, whichever comes first
    int waiting_for_key = 0;  // inside bios_read_key
    int stepping = 0;         // re-entry guard (hooks may poll)
    int quitting = 0;
    std::string out_dir = ".";
} hl;

void headless_reset()
{
    const std::string out = hl.out_dir;
    hl.events.clear();
    hl.next = 0;
    hl.phase = PH_NONE;
    hl.phase_line = 0;
    hl.phase_until = 0;
    hl.click_button = 0;
    hl.timed = 0;
    hl.due_ms = 0;
    hl.gate = 0;
    hl.gate_until = 0;
    kit_input.key_poll_wakes = 0;
    hl.waiting_for_key = 0;
    hl.stepping = 0;
    hl.quitting = 0;
    hl.out_dir = out;
    kit_input.wake_ms = 0;
}

void headless_set_out_dir(const char *dir)
{
    hl.out_dir = dir && *dir ? dir : ".";
}

const char *headless_out_dir()
{
    return hl.out_dir.c_str();
}

// ---- key names -------------------------------------------------------------------------

static const struct {
    const char *name;
    int code;
} named_keys[] = {
    {"Enter", 13},
    {"Esc", 27},
    {"Tab", 9},
    {"Backspace", 8},
    {"Space", 32},
    {"Shift-Tab", KEY_SHIFT_TAB},
    {"Ins", KEY_INS},
    {"Del", KEY_DEL},
    {"Home", KEY_HOME},
    {"End", KEY_END},
    {"PgUp", KEY_PGUP},
    {"PgDn", KEY_PGDN},
    {"Up", KEY_UP},
    {"Down", KEY_DOWN},
    {"Left", KEY_LEFT},
    {"Right", KEY_RIGHT},
    {"Ctrl-Home", KEY_CTRL_HOME},
    {"Ctrl-End", KEY_CTRL_END},
    {"Ctrl-PgUp", KEY_CTRL_PGUP},
    {"Ctrl-PgDn", KEY_CTRL_PGDN},
    {"Ctrl-Left", KEY_CTRL_LEFT},
    {"Ctrl-Right", KEY_CTRL_RIGHT},
    {"Ctrl-Shift-Z", KEY_CTRL_Y},  // as the window reads it
};

static int same_ignoring_case(const char *a, int alen, const char *b)
{
    const int blen = int(std::strlen(b));
    if (alen != blen)
        return 0;
    for (int i = 0; i < alen; i++) {
        int x = uint8_t(a[i]), y = uint8_t(b[i]);
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return 0;
    }
    return 1;
}

int headless_key_code(const char *name, int length)
{
    if (!name || length <= 0)
        return -1;
    if (length == 1)
        return uint8_t(name[0]) >= 33 && uint8_t(name[0]) <= 126 ? uint8_t(name[0]) : -1;
    for (const auto &k : named_keys)
        if (same_ignoring_case(name, length, k.name))
            return k.code;
    // F1-F10
    if ((name[0] == 'F' || name[0] == 'f') && length <= 3) {
        int n = 0;
        for (int i = 1; i < length; i++) {
            if (name[i] < '0' || name[i] > '9')
                return -1;
            n = n * 10 + (name[i] - '0');
        }
        return n >= 1 && n <= 10 && name[1] != '0' ? KEY_F1 + n - 1 : -1;
    }
    // Alt-letter, Alt-digit, Ctrl-letter
    if (length == 5 && same_ignoring_case(name, 4, "Alt-"))
        return kit_alt_code(uint8_t(name[4])) ? kit_alt_code(uint8_t(name[4])) : -1;
    if (length == 6 && same_ignoring_case(name, 5, "Ctrl-")) {
        int c = uint8_t(name[5]);
        if (c >= 'a' && c <= 'z')
            c -= 32;
        return c >= 'A' && c <= 'Z' ? c - 'A' + 1 : -1;
    }
    return -1;
}

// ---- the parser ------------------------------------------------------------------------

static int parse_error(const char *source, int line, const char *what, const std::string &text)
{
    std::fprintf(stderr, "%s:%d: %s: %s\n", source, line, what, text.c_str());
    return -1;
}

// Whole decimal numbers only; sets *v. 0 or -1.
static int parse_number(const char *s, const char *end, int lo, int hi, int *v)
{
    if (s >= end)
        return -1;
    long n = 0;
    for (const char *p = s; p < end; p++) {
        if (*p < '0' || *p > '9')
            return -1;
        n = n * 10 + (*p - '0');
        if (n > hi)
            return -1;
    }
    if (n < lo)
        return -1;
    *v = int(n);
    return 0;
}

// Splits `rest` at blanks into at most `max` words.
static int split_words(const std::string &rest, std::string *words, int max)
{
    int n = 0;
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t'))
            i++;
        if (i >= rest.size())
            break;
        size_t j = i;
        while (j < rest.size() && rest[j] != ' ' && rest[j] != '\t')
            j++;
        if (n == max)
            return max + 1;
        words[n++] = rest.substr(i, j - i);
        i = j;
    }
    return n;
}

static int valid_file_name(const std::string &s)
{
    if (s.empty() || s == "." || s == "..")
        return 0;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.'))
            return 0;
    return 1;
}

static int parse_line(const std::string &raw, int line, const char *source, std::vector<EVENT> *out)
{
    std::string s = raw;
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t'))
        start++;
    if (start >= s.size() || s[start] == '#')
        return 0;
    size_t cmd_end = start;
    while (cmd_end < s.size() && s[cmd_end] != ' ' && s[cmd_end] != '\t')
        cmd_end++;
    const std::string cmd = s.substr(start, cmd_end - start);
    // `type` keeps its text exactly: one blank after the word, the rest as typed.
    if (cmd == "type") {
        if (cmd_end + 1 >= s.size())
            return parse_error(source, line, "type needs a text", s);
        const std::string text = raw.substr(cmd_end + 1);
        std::string t = text;
        while (!t.empty() && (t.back() == '\r' || t.back() == '\n'))
            t.pop_back();
        for (char c : t) {
            const uint8_t u = uint8_t(c);
            if (u < 32 || u > 126)
                return parse_error(source, line, "type takes printable characters only", s);
            out->push_back({EV_KEY, u, 0, {}, line});
        }
        return 0;
    }
    std::string words[3];
    const int n = split_words(s.substr(cmd_end), words, 2);
    auto number = [&](const std::string &w, int lo, int hi, int *v) {
        return parse_number(w.data(), w.data() + w.size(), lo, hi, v);
    };
    if (cmd == "key") {
        if (n != 1)
            return parse_error(source, line, "key needs one key name", s);
        const int code = headless_key_code(words[0].data(), int(words[0].size()));
        if (code < 0)
            return parse_error(source, line, "unknown key name", words[0]);
        out->push_back({EV_KEY, code, 0, {}, line});
        return 0;
    }
    static const struct {
        const char *word;
        EventKind kind;
    } pointed[] = {{"move", EV_MOVE},
                   {"click", EV_CLICK},
                   {"rclick", EV_RCLICK},
                   {"press", EV_PRESS},
                   {"drag", EV_DRAG}};
    for (const auto &p : pointed) {
        if (cmd != p.word)
            continue;
        int x = 0, y = 0;
        if (n != 2 || number(words[0], 0, 32767, &x) || number(words[1], 0, 32767, &y))
            return parse_error(source, line, "needs two pixel coordinates X Y", s);
        out->push_back({p.kind, x, y, {}, line});
        return 0;
    }
    if (cmd == "close") {
        if (n != 0)
            return parse_error(source, line, "close takes nothing", s);
        out->push_back({EV_CLOSE, 0, 0, {}, line});
        return 0;
    }
    if (cmd == "release") {
        if (n != 0)
            return parse_error(source, line, "release takes nothing", s);
        out->push_back({EV_RELEASE, 0, 0, {}, line});
        return 0;
    }
    if (cmd == "wheel") {
        // wheel [Shift] STEPS: steps > 0 toward the end (down; with Shift to the right)
        int across = 0, at = 0;
        if (n == 2 && same_ignoring_case(words[0].data(), int(words[0].size()), "Shift"))
            across = at = 1;
        int steps = 0;
        const std::string &w = words[at];
        const bool minus = n == at + 1 && !w.empty() && w[0] == '-';
        if (n != at + 1 || number(minus ? w.substr(1) : w, 1, 1000, &steps))
            return parse_error(source, line, "wheel needs steps, 1 to 1000 or -1 to -1000", s);
        out->push_back({EV_WHEEL, minus ? -steps : steps, across, {}, line});
        return 0;
    }
    if (cmd == "wait") {
        int ms = 0;
        if (n != 1 || number(words[0], 0, 100000000, &ms))
            return parse_error(source, line, "wait needs milliseconds", s);
        out->push_back({EV_WAIT, ms, 0, {}, line});
        return 0;
    }
    if (cmd == "shot" || cmd == "state") {
        if (n != 1 || !valid_file_name(words[0]))
            return parse_error(source, line,
                               "needs one file name of letters, digits, '-', '_' and '.'", s);
        out->push_back({cmd == "shot" ? EV_SHOT : EV_STATE, 0, 0, words[0], line});
        return 0;
    }
    return parse_error(source, line, "unknown event", cmd);
}

int headless_load(const char *text, const char *source)
{
    std::vector<EVENT> events;
    int line = 0;
    int bad = 0;
    const char *p = text ? text : "";
    while (*p) {
        const char *e = std::strchr(p, '\n');
        const size_t len = e ? size_t(e - p) : std::strlen(p);
        line++;
        if (parse_line(std::string(p, len), line, source, &events) != 0)
            bad = 1;
        p += len;
        if (*p == '\n')
            p++;
    }
    if (bad)
        return -1;
    hl.events = std::move(events);
    hl.next = 0;
    hl.phase = PH_NONE;
    hl.timed = 0;
    kit_input.wake_ms = 0;
    return 0;
}

// ---- the runner ------------------------------------------------------------------------

static std::string out_path(const std::string &name, const char *ext)
{
    return hl.out_dir + "/" + name + ext;
}

static void write_state(const EVENT &e)
{
    const std::string path = out_path(e.name, ".txt");
    FILE *f = std::fopen(path.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "script line %d: cannot write %s\n", e.line, path.c_str());
        return;
    }
    if (kit_input.dump)
        kit_input.dump(f);
    std::fclose(f);
}

static void give_up(const char *what)
{
    std::fprintf(stderr, "script line %d: %s within %d s; going on\n", hl.phase_line, what,
                 int(GIVE_UP_MS / 1000));
}

// The program has taken a key or a click; what comes next waits until it asks for a key.
static void close_gate(uint64_t now)
{
    hl.gate = 1;
    hl.gate_until = now + GATE_MS;
    kit_input.key_poll_wakes = 1;
    kit_input.wake_ms = hl.gate_until;
}

// Moves the last event on as far as time allows. 1 when it is consumed.
static int settle_phase(uint64_t now)
{
    switch (hl.phase) {
    case PH_NONE:
        return 1;
    case PH_KEY:
        if (kit_input.keys.count == 0) {
            close_gate(now);
            break;
        }
        if (now >= hl.phase_until) {
            give_up("the program read no key");
            break;
        }
        kit_input.wake_ms = hl.phase_until;
        return 0;
    case PH_CLICK_UNSEEN:
    case PH_PRESS_UNSEEN:
        if (now >= hl.phase_until) {
            give_up("no button read saw the press");
            if (hl.phase == PH_CLICK_UNSEEN)
                kit_input.mouse.buttons &= ~hl.click_button;
            break;
        }
        kit_input.wake_ms = hl.phase_until;
        return 0;
    case PH_CLICK_SEEN:
        if (now >= hl.phase_until) {
            kit_input.mouse.buttons &= ~hl.click_button;
            hl.phase = PH_NONE;
            close_gate(now);
            return 0;  // the release has this poll to itself
        }
        kit_input.wake_ms = hl.phase_until;
        return 0;
    case PH_DRAG:
        if (now >= hl.phase_until)
            break;
        kit_input.wake_ms = hl.phase_until;
        return 0;
    case PH_WHEEL:
        if (kit_input.mouse.wheel_down == 0 && kit_input.mouse.wheel_across == 0) {
            close_gate(now);
            break;
        }
        if (now >= hl.phase_until) {
            give_up("the program read no wheel");
            kit_input.mouse.wheel_down = kit_input.mouse.wheel_across = 0;
            break;
        }
        kit_input.wake_ms = hl.phase_until;
        return 0;
    }
    hl.phase = PH_NONE;
    return 1;
}

static void start_phase(Phase phase, int line, uint64_t until)
{
    hl.phase = phase;
    hl.phase_line = line;
    hl.phase_until = until;
    kit_input.wake_ms = until;
}

// Delivers one event; 1 when it was an input event (the poll's one).
static int deliver(const EVENT &e, uint64_t now)
{
    switch (e.kind) {
    case EV_KEY:
        if (kit_key_push(e.a) != 0)
            return 1;  // cannot happen: one key at a time
        start_phase(PH_KEY, e.line, now + GIVE_UP_MS);
        return 1;
    case EV_MOVE:
        kit_mouse_move(e.a, e.b);
        return 1;
    case EV_CLICK:
    case EV_RCLICK:
        kit_mouse_move(e.a, e.b);
        hl.click_button = e.kind == EV_CLICK ? 1 : 2;
        kit_input.mouse.buttons |= hl.click_button;
        start_phase(PH_CLICK_UNSEEN, e.line, now + GIVE_UP_MS);
        return 1;
    case EV_PRESS:
        kit_mouse_move(e.a, e.b);
        kit_input.mouse.buttons |= 1;
        hl.click_button = 1;
        start_phase(PH_PRESS_UNSEEN, e.line, now + GIVE_UP_MS);
        return 1;
    case EV_DRAG:
        kit_mouse_move(e.a, e.b);
        start_phase(PH_DRAG, e.line, now + CLICK_HOLD_MS);
        return 1;
    case EV_RELEASE:
        kit_input.mouse.buttons = 0;
        return 1;
    case EV_WHEEL:
        (e.b ? kit_input.mouse.wheel_across : kit_input.mouse.wheel_down) += e.a;
        start_phase(PH_WHEEL, e.line, now + GIVE_UP_MS);
        return 1;
    case EV_WAIT:
        hl.due_ms = now + uint64_t(e.a);
        return 0;
    case EV_SHOT: {
        const std::string path = out_path(e.name, ".png");
        if (!kit_page(0, nullptr, nullptr))
            std::fprintf(stderr, "script line %d: no screen to shoot yet\n", e.line);
        else if (kit_screenshot(path.c_str()) != 0)
            std::fprintf(stderr, "script line %d: cannot write %s\n", e.line, path.c_str());
        return 0;
    }
    case EV_STATE:
        write_state(e);
        return 0;
    case EV_CLOSE:
        // As the window's close button: a question it opens waits like a key's.
        kit_close_window();
        start_phase(PH_KEY, e.line, now + GIVE_UP_MS);
        return 1;
    }
    return 0;
}

void headless_step(int key_poll)
{
    if (hl.stepping || hl.quitting)
        return;
    hl.stepping = 1;
    const uint64_t now = kit_input.virtual_ms;
    kit_input.wake_ms = NEVER;
    for (;;) {
        if (!settle_phase(now))
            break;
        if (hl.gate) {
            if (!key_poll && now < hl.gate_until) {
                kit_input.wake_ms = hl.gate_until;
                break;
            }
            hl.gate = 0;
            kit_input.key_poll_wakes = 0;
        }
        if (hl.next >= hl.events.size()) {
            // Used up: an idle poll ends the program.
            if (kit_input.script_quits && (!kit_input.busy || hl.waiting_for_key)) {
                hl.quitting = 1;
                hl.stepping = 0;
                kit_quit();
            }
            break;
        }
        const EVENT &e = hl.events[hl.next];
        if (hl.timed) {
            if (now < hl.due_ms) {
                kit_input.wake_ms = hl.due_ms;
                break;
            }
        } else if (kit_input.busy && !hl.waiting_for_key && e.kind != EV_WAIT) {
            break;  // kit_set_busy wakes us
        }
        hl.next++;
        hl.timed = e.kind == EV_WAIT;
        if (deliver(e, now)) {
            if (hl.phase == PH_NONE)
                kit_input.wake_ms = now + 1;  // the next event at the next poll
            break;
        }
    }
    hl.stepping = 0;
}

void headless_key_read()
{
    if (hl.phase == PH_KEY && kit_input.keys.count == 0)
        kit_input.wake_ms = 0;
}

void headless_buttons_read(int mask)
{
    if (hl.phase == PH_CLICK_UNSEEN && (mask & hl.click_button)) {
        start_phase(PH_CLICK_SEEN, hl.phase_line, kit_input.virtual_ms + CLICK_HOLD_MS);
    } else if (hl.phase == PH_PRESS_UNSEEN && (mask & 1)) {
        hl.phase = PH_NONE;
        kit_input.wake_ms = 0;
    }
}

void headless_wheel_read()
{
    if (hl.phase == PH_WHEEL)
        kit_input.wake_ms = 0;
}

void headless_position_read()
{
    if (hl.phase == PH_DRAG) {
        hl.phase = PH_NONE;
        kit_input.wake_ms = 0;
    }
}

int headless_wait_key()
{
    hl.waiting_for_key = 1;
    headless_step(1);
    hl.waiting_for_key = 0;
    if (kit_input.keys.count > 0)
        return 0;
    const int used_up = hl.next >= hl.events.size() && hl.phase == PH_NONE;
    return used_up ? -1 : 0;
}
