// core/messages.cpp — prompt strings from the library, the message box, the help
// viewer and quitting. Every buffer these read into is released on every way out;
// quit_pgm is the program's only end after start-up.
#include "core/messages.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "core/chart_changes.h"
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

// Both sizes include the closing zero, so a help line shows at most 65 characters.
enum { ERROR_PROMPT_CHARS = 50, HELP_LINE_CHARS = 66 };
enum { MESSAGE_BODY_CHARS = 256, MESSAGE_LINES = 6, MESSAGE_LINE_CHARS = 128 };

// What is on the screen now, and the status quit_pgm will exit with. The message box and the help
// viewer save their fields on opening and put them back on closing, so the outer one is reported
// again after a nested one.
static struct {
    int message_open = -1;     // number of the message box on the screen, -1 when none
    std::string message_text;  // its lines, for the state dump
    int help_open = -1;        // help page on the screen, -1 when none
    int exit_status = 0;       // 1 once a fatal failure was reported
} shown = {};

void messages_reset()
{
    shown = {};
}

static const char *skip_spaces(const char *s)
{
    while (*s == ' ')
        ++s;
    return s;
}

int shown_message()
{
    return shown.message_open;
}
const char *shown_message_text()
{
    return shown.message_open < 0 ? "" : shown.message_text.c_str();
}
int shown_help()
{
    return shown.help_open;
}

// Once the records run out, next_prompt keeps failing and each remaining buffer gets an empty
// string, so the caller finds all its buffers terminated. With buffer_chars 0 the string is copied
// whole, and the caller's buffers must be large enough for it.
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
            // An empty view may have a null data pointer, which memcpy must not be given even for
            // 0 bytes.
            if (!s.empty())
                std::memcpy(prompts_to_load[i], s.data(), s.size());
            prompts_to_load[i][s.size()] = 0;
        }
    }
}

// The text of message e from error.msg ("NUMBER text$\r\n" records), cut to fit.
static void message_text(uint8_t e, char *out, int size)
{
    // Set first, so that a number without a record, or an entry that cannot be read, leaves an
    // empty text.
    out[0] = 0;
    LIBRARY_TEXT text;
    if (read_library_text("error.msg", &text) == MSG_NO_MEMORY)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    const std::string_view bytes = text.view();
    size_t pos = 0;
    std::string_view number, body;
    // The two walkers share pos: for "24 Cannot open$" next_word takes "24" and next_prompt the
    // rest up to the dollar, " Cannot open". The body thus keeps the space after the number, which
    // message_lines counts on when it lines up the other lines.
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

// The lines of a message box: the text split at "|", the detail on the "@" line or
// under the first, each cut to max_chars (a detail keeps its end, where the name is).
static int message_lines(const char *body, const char *detail, int max_chars,
                         char lines[][MESSAGE_LINE_CHARS])
{
    int n = 0;
    bool placed = false;
    // At least 8, so that a shortened detail has room for a leading space, the three dots and four
    // characters of its end.
    if (max_chars < 8)
        max_chars = 8;
    // copy_cut below gets max_chars + 1 as the buffer size, so this limit keeps it inside a row of
    // lines.
    if (max_chars > MESSAGE_LINE_CHARS - 2)
        max_chars = MESSAGE_LINE_CHARS - 2;
    auto add = [&](std::string_view s, bool is_detail) {
        // Lines past MESSAGE_LINES are dropped, the detail among them if it comes that late.
        if (n == MESSAGE_LINES)
            return;
        // The text starts with a space; the lines under it stand in line with it.
        std::string line = n > 0 && !s.empty() && s[0] != ' ' ? " " : "";
        // With max_chars 30 and a detail of 40 characters on a later line, the leading space and
        // the dots take 4, so the last 26 characters are kept and the line is exactly 30 long.
        if (is_detail && int(line.size() + s.size()) > max_chars)
            line +=
                "..." + std::string(s.substr(s.size() - size_t(max_chars - 3 - int(line.size()))));
        else
            line += s;
        copy_cut(lines[n], max_chars + 1, line);
        ++n;
    };
    std::string_view rest(body);
    for (;;) {
        const size_t bar = rest.find('|');
        std::string_view line = rest.substr(0, bar);
        std::string_view trimmed = line;
        while (!trimmed.empty() && trimmed.front() == ' ')
            trimmed.remove_prefix(1);
        if (trimmed == "@") {
            // without a detail the line is left out
            if (detail)
                add(detail, true);
            placed = true;
        } else {
            add(line, false);
        }
        // rest still begins with the line just added, so an "@" anywhere in the text holds the
        // detail back from this place. Only a text without one gets the detail under its first
        // line.
        if (n == 1 && detail && !placed && rest.find('@') == std::string_view::npos) {
            add(detail, true);
            placed = true;
        }
        if (bar == std::string_view::npos)
            break;
        rest.remove_prefix(bar + 1);
    }
    return n;
}

// The status is set even when text is null or empty; only the output to standard error depends on
// it.
void set_failure_exit(const char *text)
{
    shown.exit_status = 1;
    if (text && *text)
        std::fprintf(stderr, "pavlom: %s\n", text);
}

void clear_failure_exit()
{
    shown.exit_status = 0;
}

void Error_message(uint8_t which_error, uint8_t which_type)
{
    Error_message_about(which_error, which_type, nullptr);
}

// Composes the text, sizes the box to it, and runs the box until a button is chosen. A fatal
// message does not return unless a hook is set; an ordinary one returns after OK, after a CANCEL
// that may_leave turns down, or when no window can be opened.
void Error_message_about(uint8_t which_error, uint8_t which_type, const char *detail, long number)
{
    if (message_hook) {
        char plain[MESSAGE_BODY_CHARS];
        message_text(which_error, plain, int(sizeof plain));
        std::string text = plain;
        if (detail)
            text += std::string(" ") + detail;
        // The hook gets the text unsplit with the detail after a space. This path sets no exit
        // status and never quits, so even after a fatal message the caller runs on and must cope
        // with the failure itself.
        message_hook(which_error, text.c_str(), which_type);
        return;
    }
    char prompts[3][ERROR_PROMPT_CHARS] = {};
    char *prompt_lines[3] = {prompts[0], prompts[1], prompts[2]};
    // The first two prompts go under an ordinary message, the third under a fatal one.
    Read_from_library(3, "error.pmt", prompt_lines, ERROR_PROMPT_CHARS);
    char text[MESSAGE_BODY_CHARS];
    message_text(which_error, text, int(sizeof text));
    std::string with_number;
    for (const char *c = text; *c; ++c) {
        if (*c == '#' && number >= 0)
            with_number += std::to_string(number);
        else
            with_number += *c;
    }
    const char *body = with_number.c_str();

    // The box opens at the dialogs' corner and stays on the screen.
    int fit = (max_x_screen - left_window_corner) / 8 - 1;
    // fit counts characters of 8 pixels. With max_x_screen 640 and the corner at 80 it is 560 / 8
    // - 1 = 69, and a line may then hold 67 characters.
    if (fit < 30)
        fit = 30;
    char lines[MESSAGE_LINES][MESSAGE_LINE_CHARS] = {};
    const int count = message_lines(body, detail, fit - 2, lines);
    int w = 0;
    // The 2 added here match the 2 taken off fit above, so the box never gets wider than fit
    // characters.
    for (int i = 0; i < count; ++i)
        w = std::max(w, int(std::strlen(lines[i])) + 2);
    if (w < 30)
        w = 30;

    // A fatal message is the program's end: the exit status says so, whatever ends it.
    bool end_program = which_type != MSG_ORDINARY;
    // Done before the window is opened, so that the text reaches standard error and the status is
    // 1 even when OpenWindow fails and the program quits at once.
    if (end_program) {
        std::string all;
        for (int i = 0; i < count; ++i)
            all += std::string(i ? " " : "") + skip_spaces(lines[i]);
        set_failure_exit(all.c_str());
    }

    const int step = FONTDEEP + 2;
    WINDOW win;
    RECT r;
    // Each line after the first adds one step to the height, and below moves the prompts down by
    // the same amount, so they keep their distance from the last line and from the buttons.
    SetRect(&r, left_window_corner, top_window_corner, left_window_corner + 8 * w,
            top_window_corner + 8 * FONTDEEP + (count - 1) * step, lightest_color);
    if (!OpenWindow(&win, &r, 1)) {
        if (end_program)
            quit_pgm();
        return;
    }
    const int saved_message = shown.message_open;
    const std::string saved_text = shown.message_text;
    shown.message_open = which_error;
    shown.message_text.clear();
    for (int i = 0; i < count; ++i)
        shown.message_text += std::string(i ? " / " : "") + skip_spaces(lines[i]);
    BUTTON ok, cancel;
    TEXT t_lines[MESSAGE_LINES], t_first, t_second;
    addButton(&win, &ok, OK, 1, 13, r.left + 40, r.bottom - 2 * FONTDEEP - 5);
    if (which_type == MSG_ORDINARY)
        addButton(&win, &cancel, CANCEL, 1, 27, ok.frame.right + 40, ok.frame.top);
    for (int i = 0; i < count; ++i)
        addText(&win, &t_lines[i], r.left + 10, r.top + 10 + i * step, lines[i], 1, 1,
                darkest_color);
    const int below = r.top + (count - 1) * step;
    if (which_type == MSG_ORDINARY) {
        addText(&win, &t_first, r.left + 10, below + FONTDEEP + 12, prompts[0], 1, 1,
                darkest_color);
        addText(&win, &t_second, r.left + 10, below + 2 * FONTDEEP + 14, prompts[1], 1, 1,
                darkest_color);
    } else {
        addText(&win, &t_first, r.left + 10, below + FONTDEEP + 12, prompts[2], 1, 1,
                darkest_color);
    }

    for (;;) {
        // the box acts on the button found, even if the pointer slid off before the release
        BUTTON *b = dialogPass(&win, STD_Keyboard).button;
        if (!b)
            continue;
        if (b == &ok)
            break;
        // A fatal box never adds cancel, so the kind is tested before the button is compared.
        if (which_type == MSG_ORDINARY && b == &cancel) {
            end_program = true;
            break;
        }
    }
    // The box is gone and the outer message is reported again before may_leave is asked or the
    // program quits.
    CloseWindow(&win);
    shown.message_open = saved_message;
    shown.message_text = saved_text;
    // CANCEL leaves the program, unless that would lose changes the user wants to keep.
    if (end_program && (which_type != MSG_ORDINARY || may_leave()))
        quit_pgm();
}

// read_only wins over errno, so the user is told about the read-only target whatever the system
// reported. Codes not listed, 0 among them, give MSG_SAVE_FAILED.
uint8_t save_failure_message(int error, int read_only)
{
    if (read_only)
        return MSG_SAVE_READ_ONLY;
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return MSG_SAVE_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
        return MSG_SAVE_NO_PERMISSION;
    case ENOENT:
    case ENOTDIR:
        return MSG_SAVE_NO_FOLDER;
    case ENAMETOOLONG:
        return MSG_PATH_TOO_LONG;
    default:
        return MSG_SAVE_FAILED;
    }
}

void report_save_failure(const char *path, int error, int read_only)
{
    const uint8_t m = save_failure_message(error, read_only);
    // A null path becomes an empty detail, not a missing one, so the message still keeps its "@"
    // line.
    std::string detail = path ? path : "";
    if (m == MSG_SAVE_FAILED && error != 0)
        detail += std::string(" (") + std::strerror(error) + ")";
    Error_message_about(m, MSG_ORDINARY, detail.c_str());
}

// Looks the page up in the index help.fle, copies its lines into rows of fixed width, and shows
// them in a scrolling list until OK. A page missing from the index is passed over silently; one
// that is listed but cannot be read shows blank lines.
void Help_stuff(int which_one)
{
    // Room for an 8.3 file name, 12 characters, and its zero; a longer name in the index is cut.
    char page_name[13] = {};
    int line_count = -1;
    {
        // The index lives only in this block, so its buffer is released before the page is read.
        // page_name is a copy for that reason: name points into the buffer.
        LIBRARY_TEXT index;
        if (read_library_text("help.fle", &index) == MSG_NO_MEMORY)
            Error_message(MSG_NO_MEMORY, MSG_FATAL);
        const std::string_view bytes = index.view();
        size_t pos = 0;
        std::string_view number, name, lines;
        // Each index entry is three words: page number, entry name, number of lines. All three are
        // read before the number is compared, which keeps the walk in step from one entry to the
        // next.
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
    // One block of rows, each HELP_LINE_CHARS wide: row 2 starts at byte 132. The list is given
    // the block with a line length one less, leaving out the zero.
    std::unique_ptr<char[]> lines(
        new (std::nothrow) char[size_t(line_count) * HELP_LINE_CHARS + 1]);
    if (!lines)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    {
        const std::string_view bytes = page.view();
        size_t pos = 0;
        for (int i = 0; i < line_count; ++i) {
            std::string_view s;
            // The index decides how many lines are shown, so a page with fewer records is filled
            // up with empty lines.
            if (!next_prompt(bytes, &pos, &s))
                s = {};
            copy_cut(&lines[size_t(i) * HELP_LINE_CHARS], HELP_LINE_CHARS, s);
        }
    }
    // The rows hold copies, so the page's own buffer is not needed while the window is open.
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

    // the page moves with the thumb, at every step of a held arrow or trough
    const SCROLLFOLLOW follow = {listFollowsBar, &list};
    for (;;) {
        // a press on the bar is the bar's, whatever button lies under it too
        DIALOG_PRESS press = dialogPass(&win, STD_Keyboard, HIT_VSCROLL);
        // The wheel moves the bar without a press, so it is asked on every pass, and the list is
        // then brought to the bar's new place.
        if (wheelScrollbars(&bar, nullptr))
            listFollowsBar(&bar, &list);
        const uint16_t rt = press.hit;
        if (rt & HIT_VSCROLL) {
            SCROLLBAR *sb = findScrollbar(&win, &press.p);
            if (sb) {
                scroll_amount = max_files;
                trackScrollbarFollowed(sb, rt, sb == &bar ? &follow : nullptr);
                // Tracking ends with the bar's final value in cur, and the list is set to it and
                // redrawn once more whether or not it followed on the way.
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

// Pointers freed here are set to null and the library and the chart are tested first, so a run
// that stopped early in start-up can be released too.
void release_program()
{
    std::free(original_edit_field);
    original_edit_field = nullptr;
    // The virtual image goes before the memory managers are removed below, since its pixels may
    // lie in the memory they manage.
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
    // max_memory_options is the last index in use, not a count, hence the "<="; the second test
    // stops at four entries.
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

// std::exit does not unwind the stack, so destructors of the callers' local objects do not run;
// what must be given back has to be in release_program.
void quit_pgm()
{
    release_program();
    std::exit(shown.exit_status);
}
