// core/messages.cpp — prompt strings from the library, the message box, the help
// viewer and quitting. Every buffer these read into is released on every way out;
// quit_pgm is the program's only end after start-up.
#include "core/messages.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "core/input.h"
#include "core/library_text.h"
#include "core/shared_state.h"
#include "gui/button.h"
#include "gui/dialog_loop.h"
#include "gui/list.h"
#include "gui/scrollbar.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/printer_port.h"

enum { ERROR_PROMPT_CHARS = 50, HELP_LINE_CHARS = 66 };

static struct {
    int message_open = -1;  // number of the message box on the screen, -1 when none
    int help_open = -1;     // help page on the screen, -1 when none
} shown = {};

int shown_message()
{
    return shown.message_open;
}
int shown_help()
{
    return shown.help_open;
}

void Read_from_library(int number_to_read, const char *file_name, char **prompts_to_load,
                       int buffer_chars)
{
    LIBRARY_TEXT text;
    const int rc = read_library_text(file_name, &text);
    if (rc == MSG_NO_MEMORY)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    const std::string_view bytes = text.view();
    size_t pos = 0;
    for (int i = 0; i < number_to_read; ++i) {
        std::string_view s;
        if (!next_prompt(bytes, &pos, &s))
            s = {};
        if (buffer_chars > 0) {
            copy_cut(prompts_to_load[i], buffer_chars, s);
        } else {
            if (!s.empty())
                std::memcpy(prompts_to_load[i], s.data(), s.size());
            prompts_to_load[i][s.size()] = 0;
        }
    }
}

// The text of message e from error.msg ("NUMBER text$\r\n" records), cut to fit.
static void message_text(uint8_t e, char *out, int size)
{
    out[0] = 0;
    LIBRARY_TEXT text;
    if (read_library_text("error.msg", &text) == MSG_NO_MEMORY)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    const std::string_view bytes = text.view();
    size_t pos = 0;
    std::string_view number, body;
    while (next_word(bytes, &pos, &number) && next_prompt(bytes, &pos, &body)) {
        if (word_value(number) == e) {
            copy_cut(out, size, body);
            return;
        }
    }
}

static MESSAGE_HOOK message_hook = nullptr;

void set_message_hook(MESSAGE_HOOK hook)
{
    message_hook = hook;
}

void Error_message(uint8_t which_error, uint8_t which_type)
{
    if (message_hook) {
        char text[128];
        message_text(which_error, text, int(sizeof text));
        message_hook(which_error, text, which_type);
        return;
    }
    char prompts[3][ERROR_PROMPT_CHARS] = {};
    char *lines[3] = {prompts[0], prompts[1], prompts[2]};
    Read_from_library(3, "error.pmt", lines, ERROR_PROMPT_CHARS);
    char body[128];
    message_text(which_error, body, int(sizeof body));

    int w = int(std::strlen(body)) + 2;
    if (w < 30)
        w = 30;
    WINDOW win;
    RECT r;
    SetRect(&r, left_window_corner, top_window_corner, left_window_corner + 8 * w,
            top_window_corner + 8 * FONTDEEP, lightest_color);
    bool end_program = which_type != MSG_ORDINARY;
    if (!OpenWindow(&win, &r, 1)) {
        if (end_program)
            quit_pgm();
        return;
    }
    const int saved_message = shown.message_open;
    shown.message_open = which_error;
    BUTTON ok, cancel;
    TEXT t_body, t_first, t_second;
    addButton(&win, &ok, OK, 1, 13, r.left + 40, r.bottom - 2 * FONTDEEP - 5);
    if (which_type == MSG_ORDINARY)
        addButton(&win, &cancel, CANCEL, 1, 27, ok.frame.right + 40, ok.frame.top);
    addText(&win, &t_body, r.left + 10, r.top + 10, body, 1, 1, darkest_color);
    if (which_type == MSG_ORDINARY) {
        addText(&win, &t_first, r.left + 10, r.top + FONTDEEP + 12, prompts[0], 1, 1,
                darkest_color);
        addText(&win, &t_second, r.left + 10, r.top + 2 * FONTDEEP + 14, prompts[1], 1, 1,
                darkest_color);
    } else {
        addText(&win, &t_first, r.left + 10, r.top + FONTDEEP + 12, prompts[2], 1, 1,
                darkest_color);
    }

    for (;;) {
        // the box acts on the button found, even if the pointer slid off before the release
        BUTTON *b = dialogPass(&win, STD_Keyboard).button;
        if (!b)
            continue;
        if (b == &ok)
            break;
        if (which_type == MSG_ORDINARY && b == &cancel) {
            end_program = true;
            break;
        }
    }
    CloseWindow(&win);
    shown.message_open = saved_message;
    if (end_program)
        quit_pgm();
}

void Help_stuff(int which_one)
{
    char page_name[13] = {};
    int line_count = -1;
    {
        LIBRARY_TEXT index;
        if (read_library_text("help.fle", &index) == MSG_NO_MEMORY)
            Error_message(MSG_NO_MEMORY, MSG_FATAL);
        const std::string_view bytes = index.view();
        size_t pos = 0;
        std::string_view number, name, lines;
        while (next_word(bytes, &pos, &number) && next_word(bytes, &pos, &name) &&
               next_word(bytes, &pos, &lines)) {
            if (word_value(number) == which_one) {
                copy_cut(page_name, int(sizeof page_name), name);
                line_count = word_value(lines);
                break;
            }
        }
    }
    if (line_count < 0)
        return;  // no such page in the index

    LIBRARY_TEXT page;
    if (read_library_text(page_name, &page) == MSG_NO_MEMORY)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    std::unique_ptr<char[]> lines(
        new (std::nothrow) char[size_t(line_count) * HELP_LINE_CHARS + 1]);
    if (!lines)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    {
        const std::string_view bytes = page.view();
        size_t pos = 0;
        for (int i = 0; i < line_count; ++i) {
            std::string_view s;
            if (!next_prompt(bytes, &pos, &s))
                s = {};
            copy_cut(&lines[size_t(i) * HELP_LINE_CHARS], HELP_LINE_CHARS, s);
        }
    }
    page.bytes.reset();

    WINDOW win;
    RECT r;
    const int x0 = menuarray[0].frame.left;
    SetRect(&r, x0, MENUBARDEEP + 10, x0 + 600, MENUBARDEEP + 10 + MENULINEDEEP * (max_files + 2),
            lightest_color);
    if (!OpenWindow(&win, &r, 1)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return;
    }
    const int saved_help = shown.help_open;
    shown.help_open = which_one;
    LIST list;
    SCROLLBAR bar;
    BUTTON ok;
    addList(&win, &list, r.left + 1, r.top + 1, HELP_LINE_CHARS - 1, max_files, 1, line_count, 0,
            '0', lines.get());
    const bool scrolls = line_count > max_files;
    addVertScroll(&win, &bar, list.frame.right, list.frame.top, list.frame.bottom - list.frame.top,
                  0, scrolls ? line_count - max_files : 0, 0, scrolls ? 1 : 0);
    addButton(&win, &ok, OK, 1, 13, r.left + 1, r.bottom - 2 * FONTDEEP);

    for (;;) {
        // a press on the bar is the bar's, whatever button lies under it too
        DIALOG_PRESS press = dialogPass(&win, STD_Keyboard, HIT_VSCROLL);
        const uint16_t rt = press.hit;
        if (rt & HIT_VSCROLL) {
            SCROLLBAR *sb = findScrollbar(&win, &press.p);
            if (sb) {
                scroll_amount = max_files;
                trackScrollbar(sb, rt);
                list.top = sb->cur;
                drawList(&list);
            }
        } else if (press.button == &ok) {
            break;
        }
    }
    CloseWindow(&win);
    shown.help_open = saved_help;
}

void release_program()
{
    std::free(original_edit_field);
    original_edit_field = nullptr;
    if (all_symbols.vptr)
        GXDESTROYVIRTUAL(&all_symbols);
    GRSETWORLD(0);
    GRSETCLIPPING(0);
    if (pavlom_lib.fp)
        GXCLOSELIB(&pavlom_lib);
    std::free(this_row);
    this_row = nullptr;
    std::free(available_drives);
    available_drives = nullptr;
    for (int i = 0; i <= max_memory_options && i < 4; ++i) {
        if (memory_to_use[i] == gxXMM)
            GXREMOVEXMM();
        else if (memory_to_use[i] == gxDMM)
            GXREMOVEDMM();
    }
    if (in_file) {
        std::fclose(in_file);
        in_file = nullptr;
    }
    printer_close_all();
    GRSTOPMOUSE();
    GXSETMODE(0);
}

void quit_pgm()
{
    release_program();
    std::exit(0);
}
