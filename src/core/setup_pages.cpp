// core/setup_pages.cpp — the main screen's frame on every display page: the menu bar
// and, right of its last title, the current symbol. Leaves the chart viewport, its
// clipping and its world window in force, as the main loop expects them. The menu titles
// come from the resource library's "headers.hdr".
#include "core/setup_pages.h"

#include <cstring>
#include <string_view>

#include "core/library_text.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "core/symbol_table.h"
#include "gui/menubar.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_text.h"

void Set_up_pages(uint8_t WHICH_SETUP)
{
    GRDISPLAYMOUSE(0);
    GRSETWORLD(0);
    for (int page = 0; page <= MAX_ACTIVE_PAGE; ++page) {
        GRSETACTIVEPAGE(page);
        GRSETVIEWPORT(0, 0, max_x_screen, max_y_screen);
        GRSETCLIPPING(1);
        if (WHICH_SETUP != 1)
            DrawMenuBar();
        if (menuindex < 1)
            continue;
        const symbol_colors &s = symbol_table[current_symbol];
        const int x = menuarray[menuindex - 1].frame.right + 8;
        GRSETCOLOR(BLACK_AND_WHITE ? darkest_color : s.symbol_color);
        GRSETTEXTJUSTIFY(gxJUSTIFY_LEFT, gxJUSTIFY_LEFT);
        draw_symbol(x, 1, s, default_text, gxTEXT_OPAQUE, true);
    }
    GRSETTEXTSTYLE(default_text, gxTEXT_TRANSPARENT);
    GRDISPLAYMOUSE(1);
    GRSETVIEWPORT(viewport_left, viewport_top, viewport_right, viewport_bottom);
    GRSETCLIPPING(1);
    GRSETACTIVEPAGE(active_page);
    GRSETVIEWWORLD(world_ll_x, world_ll_y, world_ur_x, world_ur_y);
    GRSETWORLD(1);
}

void read_menu_titles()
{
    LIBRARY_TEXT text;
    if (read_library_text("headers.hdr", &text) == MSG_NO_MEMORY)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    const std::string_view bytes = text.view();
    size_t pos = 0;
    int x = 8;
    for (int i = 0; i < 8; ++i) {
        std::string_view title, file, count;
        if (!next_word(bytes, &pos, &title) || !next_word(bytes, &pos, &file) ||
            !next_word(bytes, &pos, &count))
            break;
        MENU &m = menuarray[i];
        copy_cut(m.title, int(sizeof m.title), title);
        copy_cut(m.menu_file, int(sizeof m.menu_file), file);
        const int len = int(std::strlen(m.title));
        m.frame.left = int16_t(x);
        m.frame.right = int16_t(x + 8 * len);
        m.frame.top = 0;
        m.frame.bottom = MENUBARDEEP;
        m.frame.color = lightest_color;
        x += 8 * len + 16;
        m.count = word_value(count);
        ++menuindex;
    }
}
