// kit/gx_mouse.cpp — the mouse services over the kit's input record. The position always
// lies within the bounds; motion counts grow by the pixels the pointer really moved
// (a move the program makes with GRSETMOUSEPOS counts nothing, as with a driver).
#include "kit/gx_mouse.h"

#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/input_state.h"
#include "kit/poll.h"
#include "kit/screen.h"

// Needs lo <= hi; GRSETMOUSEBOUNDS keeps it so by refusing inverted bounds.
static int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Tells the SDL backend that something about the pointer changed; with other backends it does
// nothing.
static void pointer_changed()
{
    if (kit_input.backend == KIT_BACKEND_SDL)
        sdl_pointer_changed();
}

// Puts all mouse state back to its defaults except present and tracking, which are saved around
// the assignment. Bounds become the whole screen, or stay at the defaults while the screen has no
// size.
void kit_mouse_reset()
{
    KIT_MOUSE &m = kit_input.mouse;
    const int present = m.present;
    const int tracking = m.tracking;
    m = KIT_MOUSE{};
    m.present = present;
    m.tracking = tracking;
    if (kit_screen.width > 0 && kit_screen.height > 0) {
        m.right = kit_screen.width - 1;
        m.bottom = kit_screen.height - 1;
    }
    // Bounds are inclusive, so the + 1 turns them into a size: 0 to 319 gives x = 160.
    m.x = (m.left + m.right + 1) / 2;
    m.y = (m.top + m.bottom + 1) / 2;
}

// Clamps first and counts the difference afterwards, so pushing against an edge adds no motion.
// With right = 319 and x = 315, a move to 330 ends at 319 and counts 4.
void kit_mouse_move(int x, int y)
{
    KIT_MOUSE &m = kit_input.mouse;
    x = clamp(x, m.left, m.right);
    y = clamp(y, m.top, m.bottom);
    if (x == m.x && y == m.y)
        return;
    m.motion_x += x - m.x;
    m.motion_y += y - m.y;
    m.x = x;
    m.y = y;
    pointer_changed();
}

int GRINITMOUSE()
{
    kit_mouse_reset();
    kit_input.mouse.present = 1;
    pointer_changed();
    return gxSUCCESS;
}

int GRTRACKMOUSE(int on)
{
    kit_input.mouse.tracking = on ? 1 : 0;
    pointer_changed();
    return gxSUCCESS;
}

// Hides nest: after two hides the first show leaves hide_depth at 1 and the pointer still hidden.
// Extra shows stop at 0, so the next hide always takes effect.
int GRDISPLAYMOUSE(int show)
{
    KIT_MOUSE &m = kit_input.mouse;
    if (show) {
        if (m.hide_depth > 0)
            m.hide_depth--;
    } else {
        m.hide_depth++;
    }
    pointer_changed();
    return gxSUCCESS;
}

int gx_mouse_visible()
{
    const KIT_MOUSE &m = kit_input.mouse;
    return m.present && m.hide_depth == 0;
}

int GRGETMOUSEPOS(int *x, int *y)
{
    kit_poll_events();
    if (x)
        *x = kit_input.mouse.x;
    if (y)
        *y = kit_input.mouse.y;
    if (kit_input.backend == KIT_BACKEND_HEADLESS)
        headless_position_read();
    return gxSUCCESS;
}

// Writes the position directly instead of through kit_mouse_move, which would count the jump as
// motion. The window pointer is warped to the clamped position, not the requested one.
int GRSETMOUSEPOS(int x, int y)
{
    KIT_MOUSE &m = kit_input.mouse;
    m.x = clamp(x, m.left, m.right);
    m.y = clamp(y, m.top, m.bottom);
    if (kit_input.backend == KIT_BACKEND_SDL) {
        sdl_warp(m.x, m.y);
        sdl_pointer_changed();
    }
    return gxSUCCESS;
}

int GRGETMOUSEBUTTONS()
{
    return kit_mouse_buttons();
}

// Joins the buttons held now with the latched ones, then clears the latch. A left click already
// released gives 0 | 1 = 1 on this read and 0 on the next.
int kit_take_buttons()
{
    KIT_MOUSE &m = kit_input.mouse;
    const int mask = m.buttons | m.latched;
    m.latched = 0;
    if (kit_input.backend == KIT_BACKEND_HEADLESS)
        headless_buttons_read(mask);
    return mask;
}

int GRGETMOUSEMOTION(int *dx, int *dy)
{
    // Polling comes before the read so that motion still waiting is included in the counts and
    // cleared with them.
    kit_poll_events();
    KIT_MOUSE &m = kit_input.mouse;
    if (dx)
        *dx = m.motion_x;
    if (dy)
        *dy = m.motion_y;
    m.motion_x = 0;
    m.motion_y = 0;
    if (kit_input.backend == KIT_BACKEND_HEADLESS)
        headless_position_read();
    return gxSUCCESS;
}

int GRSETMOUSEBOUNDS(int left, int top, int right, int bottom)
{
    if (left > right || top > bottom)
        return gxERR_BADARG;
    KIT_MOUSE &m = kit_input.mouse;
    m.left = left;
    m.top = top;
    m.right = right;
    m.bottom = bottom;
    // Pulls the pointer inside the new bounds without counting motion.
    m.x = clamp(m.x, left, right);
    m.y = clamp(m.y, top, bottom);
    pointer_changed();
    return gxSUCCESS;
}

int GRGETMOUSESTYLE(int *style, int *colour)
{
    if (style)
        *style = kit_input.mouse.style;
    if (colour)
        *colour = kit_input.mouse.colour;
    return gxSUCCESS;
}

int GRSETMOUSESTYLE(int style, int colour)
{
    if (colour < 0 || colour > 255)
        return gxERR_BADARG;
    kit_input.mouse.style = style;
    kit_input.mouse.colour = colour;
    pointer_changed();
    return gxSUCCESS;
}

int GRSTOPMOUSE()
{
    KIT_MOUSE &m = kit_input.mouse;
    m.present = 0;
    m.buttons = 0;
    m.latched = 0;
    // One hide is left standing, as at the start, rather than whatever depth had built up.
    m.hide_depth = 1;
    pointer_changed();
    return gxSUCCESS;
}

enum { WHEEL_STALE_MS = 250 };

// No poll of its own: the loops that read the wheel poll the buttons beside it, and a
// headless poll is a tick of the clock.
int kit_take_wheel(int *across, int *down)
{
    KIT_MOUSE &m = kit_input.mouse;
    const int a = m.wheel_across, d = m.wheel_down;
    if (across)
        *across = a;
    if (down)
        *down = d;
    if (a == 0 && d == 0)
        return 0;
    // Cleared before the age test, so stale steps are discarded as well as fresh ones.
    m.wheel_across = 0;
    m.wheel_down = 0;
    // Steps a screen without a wheel left unread are not the next screen's to take.
    if (kit_input.backend == KIT_BACKEND_SDL && sdl_clock_ms() - m.wheel_ms > WHEEL_STALE_MS) {
        // The outputs already hold the stale steps and must be zeroed again to agree with the 0
        // returned.
        if (across)
            *across = 0;
        if (down)
            *down = 0;
        return 0;
    }
    if (kit_input.backend == KIT_BACKEND_HEADLESS)
        headless_wheel_read();
    return 1;
}
