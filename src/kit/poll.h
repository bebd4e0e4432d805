// kit/poll.h — the key and button polls of long operations, inline: when nothing is due
// and nothing is pending a poll costs a few instructions, so a loop can poll before
// every pixel. They do exactly what bios_key_waiting and GRGETMOUSEBUTTONS do.
#pragma once

#include "kit/input_state.h"

// 1 when a key is in the queue (bios_key_waiting).
inline int kit_key_waiting()
{
    kit_poll_inline(1);
    return kit_input.keys.count > 0;
}

int kit_take_buttons();  // the buttons down or latched, unlatched and reported read

// The mouse buttons held or pressed since the last read (GRGETMOUSEBUTTONS).
inline int kit_mouse_buttons()
{
    kit_poll_inline(0);
    if ((kit_input.mouse.buttons | kit_input.mouse.latched) == 0) [[likely]]
        return 0;
    return kit_take_buttons();
}

// When the next `ticks` polls (key or button polls alike) would all find nothing, counts
// them as made, exactly as making them would, and answers 1; else answers 0 and leaves
// the clock as it was, for the loop to make its polls one by one. `buttons`: whether the
// caller's polls read the mouse buttons too (a held or latched button counts as found).
inline int kit_polls_quiet(int ticks, int buttons)
{
    if (kit_input_pending(buttons))
        return 0;
    if (kit_input.backend == KIT_BACKEND_HEADLESS) {
        if (kit_input.key_poll_wakes || kit_input.virtual_ms + uint64_t(ticks) >= kit_input.wake_ms)
            return 0;
        kit_input.virtual_ms += uint64_t(ticks);
        return 1;
    }
    // In a window the first of the polls would look at the events when a look is due.
    if (kit_input.sdl_polls_left <= ticks) {
        sdl_poll();
        if (kit_input_pending(buttons))
            return 0;
    }
    kit_input.sdl_polls_left -= ticks;
    return 1;
}
