// kit/bios.cpp — keyboard queue, clock, delay, speaker and teletype text. The queue holds
// BIOS bytes: an ordinary key is one byte (its character), an extended key two (0, then
// its scan code), and a key is queued whole or not at all, so a reader that sees 0 always
// finds the scan code behind it.
#include "kit/bios.h"

#include <cstring>

#include "kit/backend.h"
#include "kit/gx_text.h"
#include "kit/input_state.h"
#include "kit/poll.h"
#include "kit/screen.h"

// Answers BIOS-style keyboard, time, speaker and teletype calls over two backends, headless and
// SDL. Keys enter the ring kit_input.keys through kit_key_push; bios_read_key polls, pops one byte
// and, while the ring is empty, blocks in the backend's wait and tries again. Whole-key functions
// use codes 0 to 511, where 256 and up stands for the two bytes of an extended key. Headless delay
// and clock share kit_input.virtual_ms, and teletype text moves the cursor in tty while drawing
// into the visible page.
KIT_INPUT kit_input;

// The teletype cursor of graphics mode, in 8x8 character cells.
static struct {
    int col = 0;
    int row = 0;
} tty;

// Scan codes of the letter keys A-Z, as Alt reports them.
static const uint8_t alt_letter_scan[26] = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44   // N-Z
};

void kit_input_reset()
{
    // Only the fields copied back below survive; queued keys and the virtual clock start afresh.
    const KIT_INPUT kept = kit_input;
    kit_input = KIT_INPUT{};
    kit_input.backend = kept.backend;
    kit_input.script_quits = kept.script_quits;
    kit_input.quit = kept.quit;
    kit_input.close = kept.close;
    kit_input.dump = kept.dump;
    kit_mouse_reset();
    kit_tty_reset();
}

// Letters of either case give 256 + scan code, so 'a' and 'A' both give 286. '1' to '9' give 376
// to 384 and '0' follows at 385; other characters give 0.
int kit_alt_code(int ascii)
{
    if (ascii >= 'a' && ascii <= 'z')
        ascii -= 'a' - 'A';
    if (ascii >= 'A' && ascii <= 'Z')
        return 256 + alt_letter_scan[ascii - 'A'];
    if (ascii == '0')
        return 256 + 129;
    if (ascii >= '1' && ascii <= '9')
        return 256 + 120 + (ascii - '1');
    return 0;
}

// Does not test for a full ring, so callers must check the room first.
static void queue_byte(uint8_t b)
{
    KIT_KEYS &q = kit_input.keys;
    q.bytes[(q.head + q.count) % sizeof q.bytes] = b;
    q.count++;
}

int kit_key_push(int code)
{
    KIT_KEYS &q = kit_input.keys;
    const int need = code >= 256 ? 2 : 1;
    // Room for both bytes is tested before either is written; code 286 needs two and goes in as 0,
    // 30.
    if (code < 0 || code > 511 || q.count + need > int(sizeof q.bytes))
        return -1;
    if (code >= 256) {
        queue_byte(0);
        queue_byte(uint8_t(code - 256));
    } else {
        queue_byte(uint8_t(code));
    }
    return 0;
}

int kit_key_pop()
{
    KIT_KEYS &q = kit_input.keys;
    // -1 means empty, since 0 is a valid byte that announces a scan code.
    if (q.count == 0)
        return -1;
    const int b = q.bytes[q.head];
    q.head = (q.head + 1) % int(sizeof q.bytes);
    q.count--;
    return b;
}

int bios_key_waiting()
{
    return kit_key_waiting();
}

int bios_read_key_code()
{
    const int c = bios_read_key();
    // The bytes 0, 30 come back as 286. A caller that took the 0 through bios_read_key must fetch
    // the scan code the same way, or it would be read here as a character.
    return c == 0 ? 256 + bios_read_key() : c;
}

int bios_peek_key_code()
{
    if (!kit_key_waiting())
        return -1;
    const KIT_KEYS &q = kit_input.keys;
    const int b = q.bytes[q.head];
    // The index wraps because a pair may straddle the end of the array.
    return b == 0 ? 256 + q.bytes[(q.head + 1) % int(sizeof q.bytes)] : b;
}

static void unqueue_byte(uint8_t b)
{
    KIT_KEYS &q = kit_input.keys;
    // Adding the size less one steps back without going negative: head 0 moves to the last index.
    q.head = (q.head + int(sizeof q.bytes) - 1) % int(sizeof q.bytes);
    q.bytes[q.head] = b;
    q.count++;
}

int bios_unread_key_code(int code)
{
    const KIT_KEYS &q = kit_input.keys;
    const int need = code >= 256 ? 2 : 1;
    if (code < 0 || code > 511 || q.count + need > int(sizeof q.bytes))
        return -1;
    if (code >= 256) {
        // Scan code first, then 0, because each byte lands in front of the one before.
        unqueue_byte(uint8_t(code - 256));
        unqueue_byte(0);
    } else {
        unqueue_byte(uint8_t(code));
    }
    return 0;
}

int bios_alt_char(int code)
{
    if (code < 256)
        return 0;
    // Searches kit_alt_code backwards, so both directions share one table: 286 gives 'A'.
    for (int c = 'A'; c <= 'Z'; ++c)
        if (kit_alt_code(c) == code)
            return c;
    for (int c = '0'; c <= '9'; ++c)
        if (kit_alt_code(c) == code)
            return c;
    return 0;
}

int bios_read_key()
{
    // A wait may end without a key in the ring, so every pass polls and pops again.
    for (;;) {
        kit_poll_keys();
        const int b = kit_key_pop();
        if (b >= 0) {
            if (kit_input.backend == KIT_BACKEND_HEADLESS)
                headless_key_read();
            return b;
        }
        if (kit_input.backend == KIT_BACKEND_HEADLESS) {
            if (headless_wait_key() < 0) {
                if (kit_input.script_quits)
                    kit_quit();
                // With no more headless keys to wait for, Escape is returned so that the caller is
                // not left blocked.
                return 27;
            }
        } else {
            sdl_wait_key();
        }
    }
}

void bios_delay(int ms)
{
    // A negative value cast to uint64_t would turn the virtual clock back.
    if (ms <= 0)
        return;
    if (kit_input.backend == KIT_BACKEND_HEADLESS)
        kit_input.virtual_ms += uint64_t(ms);
    else
        sdl_delay(ms);
}

uint32_t bios_clock_ms()
{
    // The cut to 32 bits wraps after about 49.7 days of virtual time.
    if (kit_input.backend == KIT_BACKEND_HEADLESS)
        return uint32_t(kit_input.virtual_ms);
    return sdl_clock_ms();
}

void bios_sound(int tone_hz)
{
    if (kit_input.backend == KIT_BACKEND_SDL)
        sdl_sound(tone_hz > 0 ? tone_hz : 0);
}

void bios_nosound()
{
    if (kit_input.backend == KIT_BACKEND_SDL)
        sdl_sound(0);
}

void kit_tty_reset()
{
    tty.col = 0;
    tty.row = 0;
}

// One 8x8 cell at the cursor: glyph pixels in colour 15 on colour 0, as the BIOS
// teletype writes them.
static void tty_draw(uint8_t *page, int width, uint8_t c)
{
    const uint8_t *glyph = gx_glyph(gxFONT_8X8, c);
    if (!glyph)
        return;
    for (int r = 0; r < 8; r++) {
        uint8_t *row = page + (tty.row * 8 + r) * width + tty.col * 8;
        // Bit 0x80 is the leftmost pixel; clear bits are written as 0 too, so the cell's old
        // content disappears.
        for (int b = 0; b < 8; b++)
            row[b] = (glyph[r] & (0x80 >> b)) ? 15 : 0;
    }
}

static void tty_scroll(uint8_t *page, int width, int height)
{
    // The regions overlap, hence memmove. The caller passes whole text rows as height, so leftover
    // pixel lines below them stay put.
    std::memmove(page, page + 8 * width, size_t(width) * size_t(height - 8));
    std::memset(page + size_t(width) * size_t(height - 8), 0, size_t(width) * 8);
}

void bios_tty_puts(const char *text)
{
    if (!text)
        return;
    uint8_t *page = kit_screen.graphics_on ? kit_screen.pages[kit_screen.visible_page] : nullptr;
    const int cols = kit_screen.width / 8;
    const int rows = kit_screen.height / 8;
    if (!page || cols <= 0 || rows <= 0) {
        std::fputs(text, stdout);
        std::fflush(stdout);
        return;
    }
    for (const char *s = text; *s; s++) {
        const uint8_t c = uint8_t(*s);
        if (c == '\n') {
            tty.col = 0;
            tty.row++;
        } else if (c == '\r') {
            tty.col = 0;
        } else if (c == '\b') {
            if (tty.col > 0)
                tty.col--;
        } else if (c == '\a') {
            continue;
        } else {
            // A newline or wrap can leave the row past the last one; scrolling before drawing
            // keeps tty_draw inside the page.
            if (tty.row >= rows) {
                tty_scroll(page, kit_screen.width, rows * 8);
                tty.row = rows - 1;
            }
            tty_draw(page, kit_screen.width, c);
            if (++tty.col >= cols) {
                tty.col = 0;
                tty.row++;
            }
        }
    }
    // A line end at the bottom scrolls now, as the BIOS does.
    if (tty.row >= rows) {
        tty_scroll(page, kit_screen.width, rows * 8);
        tty.row = rows - 1;
    }
    kit_screen.changes++;
}
