// tools/window_probe.cpp — a small program on the kit for the window smoke test. It
// sets display type 37, fills the screen blue with a red rectangle at (100, 100)-(299,
// 199), and then polls: "x" turns the background green, a left press paints a yellow
// 10 x 10 square at the pointer, "p" shows the pointer (hidden until then, so the
// pixels are the page's) in yellow at (50, 50), Esc ends it (status 0). It polls
// without pause, as the program's own loops do, so the kit alone decides when it
// sleeps. With a file name as its argument, "c" appends a line to that file: the passes
// of the loop so far, the kit's idle waits, and the input events that led to a changed
// frame with the longest and the summed time from the event to that frame (us).
#include <cinttypes>
#include <cstdio>

#include "kit/backend.h"
#include "kit/bios.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/input_state.h"

enum { BLUE = 1, RED = 2, GREEN = 3, YELLOW = 4 };

static void fill(int colour, int x1, int y1, int x2, int y2)
{
    GRSETFILLSTYLE(gxSOLID_FILL, colour, gxOPAQUE);
    GRSETCOLOR(colour);
    GRDRAWRECT(x1, y1, x2, y2, gxOUTFILL);
}

static void draw_screen(int background)
{
    fill(background, 0, 0, GRMAXX(), GRMAXY());
    fill(RED, 100, 100, 299, 199);
}

static void write_counts(const char *path, long passes)
{
    FILE *f = path && *path ? std::fopen(path, "a") : nullptr;
    if (!f)
        return;
    const SDL_IDLE_STATS s = sdl_idle_stats();
    std::fprintf(f, "%ld %d %d %d %" PRId64 "\n", passes, s.idle_waits, s.latency_count,
                 s.latency_max_us, s.latency_sum_us);
    std::fclose(f);
}

int main(int argc, char **argv)
{
    if (kit_start(argc, argv) != 0)
        return 1;
    const char *counts = argc > 1 ? argv[1] : nullptr;
    long passes = 0;
    if (GXSETDISPLAY(37) != 0 || GXSETMODE(1) != 0) {
        std::fprintf(stderr, "window_probe: no window\n");
        return 2;
    }
    GXSETPALETTERGB(BLUE, 0, 0, 63);
    GXSETPALETTERGB(RED, 63, 0, 0);
    GXSETPALETTERGB(GREEN, 0, 63, 0);
    GXSETPALETTERGB(YELLOW, 63, 63, 0);
    GRINITMOUSE();
    draw_screen(BLUE);
    for (;;) {
        if (bios_key_waiting()) {
            const int c = bios_read_key();
            if (c == 0)
                bios_read_key();
            else if (c == 'x')
                draw_screen(GREEN);
            else if (c == 'p') {
                GRSETMOUSESTYLE(0, YELLOW);
                GRSETMOUSEPOS(50, 50);
                GRDISPLAYMOUSE(1);
            } else if (c == 'c') {
                write_counts(counts, passes);
            } else if (c == 27)
                break;
        }
        if (GRGETMOUSEBUTTONS() & 1) {
            int x = 0, y = 0;
            GRGETMOUSEPOS(&x, &y);
            fill(YELLOW, x, y, x + 9, y + 9);
        }
        passes++;
    }
    GXSETMODE(0);
    return 0;
}
