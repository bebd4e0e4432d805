// features/chart/symbol_viewer.cpp — the colour list and the merging of entries that share a
// floss. The census (these_symbols, num_skeins) is taken when the dialog opens and again
// after a merge; line k of the store always describes census entry k. Floss numbers and
// names are the only part of the symbol table the dialog changes.
//
// Button states (colour_list_buttons; merge stays active throughout):
//   state                                   done  can  save  print
//   browsing (start, after can, after save)  on    off  off   on
//   editing (after a press on a field)       off   on   on    off
// So Enter, the key of both done and save, ends the dialog while browsing and saves
// while editing; Esc works only while editing. colour_list_press decides each press on
// a button or a field; View_symbols draws and does what it says.
#include "features/chart/symbol_viewer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/chart_changes.h"
#include "core/input.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/shared_state.h"
#include "core/symbol_table.h"
#include "features/chart/row_column_edit.h"
#include "features/chart/symbol_edit.h"
#include "features/print/census.h"
#include "features/print/chart_print.h"
#include "gui/button.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/editfield.h"
#include "gui/file_chooser.h"
#include "gui/list.h"
#include "gui/menubar.h"
#include "gui/scrollbar.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/bios.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_text.h"
#include "kit/gx_virtual.h"
#include "kit/keys.h"

enum {
    LINE_BYTES = 36,  // a store row: at most 35 characters and the zero
    LINE_CHARS = 35,
    STRINGS = 7,
    STRING_BYTES = 30,
    NAME_BYTES = 20,   // a floss name of at most 19 characters
    NUMBER_BYTES = 5,  // at most 4 digits
    NAME_FIELD_CHARS = 36
};

// The question before a correction not saved yet would be lost, and the message when a
// correction is saved before a line was chosen.
static const char CORRECTION_FIRST_LINE[] = "The floss of this colour was corrected.";
static const char CORRECTION_SECOND_LINE[] = "Save the correction first?";
static const char CHOOSE_COLOUR_FIRST[] = "Choose the colour in the list first";

enum { STR_DONE = 0, STR_SAVE, STR_PRINT, STR_NAME, STR_NUMBER, STR_SEPARATOR, STR_MERGE };

static std::string cut(const std::string &s, size_t n)
{
    return s.size() > n ? s.substr(0, n) : s;
}

static std::string floss_name(uint8_t s)
{
    const char *n = symbol_table[s].dmc_color_name;
    return std::string(n, strnlen(n, sizeof symbol_table[s].dmc_color_name));
}

// Index s's floss number as the number field shows it.
static std::string number_text(uint8_t s)
{
    return cut(std::to_string(symbol_table[s].dmc_symbol_color), 4);
}

// The name field's filter: a file name's characters (letters turned to upper case,
// digits, the full stop) and the space that floss names hold between their words.
static int isflossname(int k)
{
    return k == ' ' ? k : isname(k);
}

// The line of census entry k: symbol, separator, floss number, separator, floss name
// and, unless the line was just saved, the skeins in brackets; cut to the store's row.
static void build_line(uint8_t *line, int k, const char *separator, bool with_skeins)
{
    const uint8_t s = these_symbols[k];
    const char c = symbol_table[s].symbol[0];
    std::string t(1, c ? c : ' ');
    t += separator;
    t += number_text(s);
    t += separator;
    t += floss_name(s);
    if (with_skeins)
        t += " (" + cut(std::to_string(num_skeins[k]), 4) + ")";
    t = cut(t, LINE_CHARS);
    std::memset(line, 0, LINE_BYTES);
    std::memcpy(line, t.data(), t.size());
}

// --- the super list --------------------------------------------------------------------

void addSuperList(WINDOW *w, SUPERLIST *l, int x, int y, int width, int depth, int active,
                  int count, int top, uint8_t key_stroke, GXHEADER *store_list_here,
                  uint8_t *get_entry)
{
    appendObject(w, l);
    l->x = x;
    l->y = y;
    l->length = width;
    l->depth = depth;
    l->count = count;
    l->top = top;
    l->key_stroke = key_stroke;
    l->store_list_here = store_list_here;
    l->get_entry = get_entry;
    l->active = uint16_t(active);
    listFrame(&l->frame, x, y, width, depth);
    l->head.type = OBJ_LIST;
    l->head.next = nullptr;
    l->this_entry = -1;
    drawSuperList(l);
}

void drawSuperList(SUPERLIST *l)
{
    GRDISPLAYMOUSE(0);
    clearListFrame(l->frame);
    if (l->store_list_here && l->get_entry) {
        for (int i = 0; i < l->depth && l->top + i < l->count; ++i) {
            const int e = l->top + i;
            if (e < 0 || e >= 256 || e >= l->store_list_here->vres)
                break;
            const uint8_t s = these_symbols[e];
            const int y = l->y + i * MENULINEDEEP;
            GXGETVIRTUALSCANLINE(l->store_list_here, e, l->get_entry);
            l->get_entry[LINE_CHARS] = 0;
            DrawString(l->x + 8, y, reinterpret_cast<const char *>(l->get_entry), 1);
            // the symbol again, in its own colour, over the line's first character
            const int colour = symbol_table[s].symbol_color;
            GRSETCOLOR(symbol_ink(colour, lightest_color));
            draw_symbol(l->x + 8, y, symbol_table[s], default_text, gxTEXT_OPAQUE, true);
        }
    }
    GRSETTEXTSTYLE(default_text, gxTEXT_TRANSPARENT);
    GRDISPLAYMOUSE(1);
}

SUPERLIST *findSuperList(WINDOW *w, POINT *p)
{
    // the list finder takes super lists too: they share the leading members
    return reinterpret_cast<SUPERLIST *>(findList(w, p));
}

static void invert_line(SUPERLIST *l, int e)
{
    RECT r;
    listLine(&r, l->frame, e);
    InvertRect(&r);
}

// The shown line under p that holds an entry, or -1.
static int line_under(SUPERLIST *l, POINT *p)
{
    if (!PointInRect(p, &l->frame))
        return -1;
    const int n = (p->y - l->frame.top) / MENULINEDEEP;
    return (n < l->depth && l->top + n < l->count) ? n : -1;
}

// trackSuperList(l):
//   pointer while held               highlight          this_entry after release
//   over line n holding an entry     exactly line n     n when released inside the frame
//   over empty lines or outside      last line touched  unchanged when released outside
// Lines without an entry are never highlighted nor chosen. Redrawing the list removes
// the highlight but keeps this_entry.
void trackSuperList(SUPERLIST *l)
{
    int i = l->this_entry;
    int computed = -1;
    POINT p = {};
    while (MouseDown(&p)) {
        const int n = line_under(l, &p);
        if (n < 0)
            continue;
        computed = n;
        if (n != i) {
            if (i != -1)
                invert_line(l, i);
            invert_line(l, n);
            i = n;
        }
    }
    if (!PointInRect(&p, &l->frame))
        return;
    int n = computed >= 0 ? computed : line_under(l, &p);
    if (n < 0)
        return;
    if (computed < 0 && n != i) {
        if (i != -1)
            invert_line(l, i);
        invert_line(l, n);
    }
    l->this_entry = int8_t(n);
}

// --- merging ---------------------------------------------------------------------------

static int census_size()
{
    return total_num_symbols < 0 ? 0 : total_num_symbols > 256 ? 256 : total_num_symbols;
}

void Find_duplicates(uint8_t *new_symbols)
{
    const int n = census_size();
    for (int k = 0; k < n; ++k)
        new_symbols[k] = these_symbols[k];
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (new_symbols[i] != new_symbols[j] &&
                symbol_table[new_symbols[i]].dmc_symbol_color ==
                    symbol_table[new_symbols[j]].dmc_symbol_color)
                new_symbols[j] = new_symbols[i];
}

int Merge_duplicates(uint8_t *new_symbols)
{
    // index -> its value after the merge, from the first census entry of each index
    // (an index the census does not list keeps its value)
    uint8_t to[256];
    for (int v = 0; v < 256; ++v)
        to[v] = uint8_t(v);
    for (int k = census_size() - 1; k >= 0; --k)
        to[these_symbols[k]] = new_symbols[k];
    Remap_symbols(to, "Merging Symbols");
    GRSETVIEWPORT(0, 0, max_x_screen, max_y_screen);
    return 0;
}

// --- the keyboard ----------------------------------------------------------------------

enum class Walk { GoOn, Stop };

static Walk field_key(EDITFIELD *t, int k)
{
    if (k < 255 && key_upper(k) == t->key_stroke && t->active == 1) {
        t->select = 0xFF;
        queuePress(t->frame.right - 1, t->frame.top + 1);
        return Walk::Stop;
    }
    if (!t->select)
        return Walk::GoOn;
    Walk walk = Walk::Stop;
    if (editFieldKey(t, k)) {
        // the field keeps the cursor and deletion keys
    } else if (k == KEY_ENTER) {
        t->select = 0;
    } else {
        const int ch = t->proc ? t->proc(k) : (k >= 32 && k <= 126 ? k : 0);
        if (ch == 0) {
            walk = Walk::GoOn;  // refused: a later control may take it
        } else {
            editFieldInsert(t, ch);
            cancelPress();
        }
    }
    drawEditfield(t);
    return walk;
}

static int line_middle_y(const SUPERLIST *l, int e)
{
    return l->frame.top + e * MENULINEDEEP + MENULINEDEEP / 2;
}

static Walk list_key(SUPERLIST *l, int k)
{
    const int mid_x = l->frame.left + (l->frame.right - l->frame.left) / 2;
    if (k < 255 && key_upper(k) == l->key_stroke) {
        if (l->active) {
            l->active = 0;
            l->this_entry = -1;
            cancelPress();
        } else {
            l->active = 0xFF;
            l->this_entry = -1;
            queuePress(mid_x, l->frame.top + 2);
        }
        return Walk::Stop;
    }
    if (!l->active)
        return Walk::GoOn;
    if (k == KEY_DOWN && l->this_entry + 1 < l->depth && l->this_entry + 1 < l->count) {
        queuePress(mid_x, line_middle_y(l, l->this_entry + 1));
        return Walk::Stop;
    }
    if (k == KEY_UP && l->this_entry - 1 >= 0) {
        queuePress(mid_x, line_middle_y(l, l->this_entry - 1));
        POINT p = fakeMouseDown;
        MoveMouse(&p);
        return Walk::Stop;
    }
    return Walk::GoOn;
}

void Dmc_keyboard(WINDOW *w)
{
    if (!bios_key_waiting())
        return;
    const int k = GUI_GetKey();
    for (auto *o = static_cast<OBJECTHEAD *>(w->head.next); o;
         o = static_cast<OBJECTHEAD *>(o->next)) {
        Walk walk = Walk::GoOn;
        switch (o->type) {
        case OBJ_EDITFIELD:
            walk = field_key(reinterpret_cast<EDITFIELD *>(o), k);
            break;
        case OBJ_BUTTON: {
            auto *b = reinterpret_cast<BUTTON *>(o);
            if (k < 255 && key_upper(k) == b->key_stroke && b->active == 1) {
                queuePress(b->frame.left + 1, b->frame.top + 1);
                walk = Walk::Stop;
            }
            break;
        }
        case OBJ_LIST:
            walk = list_key(reinterpret_cast<SUPERLIST *>(o), k);
            break;
        case OBJ_VSCROLL:
            if (scrollbarPageKey(reinterpret_cast<SCROLLBAR *>(o), k))
                walk = Walk::Stop;
            break;
        default:
            break;
        }
        if (walk == Walk::Stop)
            break;
    }
    if (fakeMouseDown.x != -1) {
        POINT p = fakeMouseDown;
        MoveMouse(&p);
    }
}

// --- the dialog ------------------------------------------------------------------------

// The floss list shows from the bar's cur on as the bar moves.
static void super_list_follows_bar(SCROLLBAR *bar, void *data)
{
    auto *l = static_cast<SUPERLIST *>(data);
    if (l->top == bar->cur)
        return;
    l->top = bar->cur;
    drawSuperList(l);
}

static void store_lines(GXHEADER *store, uint8_t *line, int count, const char *separator)
{
    for (int k = 0; k < count && k < store->vres; ++k) {
        build_line(line, k, separator, true);
        GXSETVIRTUALSCANLINE(store, k, line);
    }
}

COLOUR_LIST_BUTTONS colour_list_buttons(bool editing)
{
    return {!editing, editing, editing, !editing, true};
}

COLOUR_LIST_PRESS colour_list_press(bool editing, int control)
{
    const COLOUR_LIST_BUTTONS on = colour_list_buttons(editing);
    const COLOUR_LIST_PRESS nothing = {CL_NOTHING, editing};
    switch (control) {
    case CL_FIELD:
        return {CL_EDIT, true};
    case CL_DONE:
        return on.done ? COLOUR_LIST_PRESS{CL_END, editing} : nothing;
    case CL_CAN:
        return on.can ? COLOUR_LIST_PRESS{CL_DROP_EDIT, false} : nothing;
    case CL_SAVE:
        return on.save ? COLOUR_LIST_PRESS{CL_SAVE_ENTRY, false} : nothing;
    case CL_PRINT:
        return on.print ? COLOUR_LIST_PRESS{CL_END_PRINT_KEY, editing} : nothing;
    case CL_MERGE:
        return on.merge ? COLOUR_LIST_PRESS{CL_MERGE_ENTRIES, editing} : nothing;
    default:
        return nothing;
    }
}

// The dialog's controls, in the order they join its window.
struct COLOUR_LIST_CONTROLS {
    SUPERLIST list;
    TEXT select_label, name_label, number_label;
    EDITFIELD s_name, s_number;
    SCROLLBAR sb;
    BUTTON done, can, save, print, merge;
};

// The controls of the window opened at (L, T), drawn as they are added, browsing.
static void add_controls(WINDOW *w, COLOUR_LIST_CONTROLS *c, int L, int T, int total,
                         GXHEADER *store, uint8_t *line, char strings[][STRING_BYTES], char *name,
                         char *number)
{
    const int F = FONTDEEP;
    addSuperList(w, &c->list, L + 8, T + 2 * F, LINE_CHARS, max_files, 0, total, 0, 'S', store,
                 line);
    addText(w, &c->select_label, L + 8, c->list.frame.top - F - 2, SELECT, 1, 1, darkest_color);
    addText(w, &c->name_label, L + 8, c->list.frame.bottom + 8, strings[STR_NAME], 1, 1,
            darkest_color);
    // The field is as wide as the list's names on the screen, but holds no more than a
    // floss name's 19 characters.
    addEditField(w, &c->s_name, L + 16 + 8 * int(std::strlen(strings[STR_NAME])),
                 c->list.frame.bottom + 8, NAME_BYTES, name, isflossname, 1, '1');
    c->s_name.frame.right = int16_t(c->s_name.x + 8 * NAME_FIELD_CHARS + 2);
    drawEditfield(&c->s_name);
    addText(w, &c->number_label, L + 8, c->s_name.frame.bottom + 8, strings[STR_NUMBER], 1, 1,
            darkest_color);
    addEditField(w, &c->s_number, L + 16 + 8 * int(std::strlen(strings[STR_NUMBER])),
                 c->s_name.frame.bottom + 8, NUMBER_BYTES, number, isnumber, 1, '2');
    // The bar reaches one line past the last page, as the file chooser's does: a click on
    // its end arrow never takes the last step, so without that line the last floss could
    // not be brought into view by the arrow (and a list one line too long not at all).
    const bool scrolls = c->list.count > max_files;
    addVertScroll(w, &c->sb, c->list.frame.right, c->list.frame.top,
                  c->list.frame.bottom - c->list.frame.top, 0,
                  scrolls ? c->list.count - max_files + 1 : 0, 0, scrolls ? 1 : 0);
    const int bx = c->sb.frame.right + 8;
    const COLOUR_LIST_BUTTONS on = colour_list_buttons(false);
    addButton(w, &c->done, strings[STR_DONE], on.done, KEY_ENTER, bx, T + F + 2);
    addButton(w, &c->can, CANCEL, on.can, KEY_ESC, bx, c->done.frame.bottom + F + 2);
    addButton(w, &c->save, strings[STR_SAVE], on.save, KEY_ENTER, bx, c->can.frame.bottom + F + 2);
    addButton(w, &c->print, strings[STR_PRINT], on.print, 'P', bx, c->save.frame.bottom + F + 2);
    addButton(w, &c->merge, strings[STR_MERGE], on.merge, 'M', bx, c->print.frame.bottom + F + 2);
    adjustThumb(&c->sb, 0);
    drawVertScroll(&c->sb);
}

// The store of the list's lines, in the first memory kind that has room; false when none.
static bool make_store(GXHEADER *store, int total)
{
    bool stored = false;
    for (int i = 0; i <= max_memory_options && !stored; ++i) {
        *store = {};
        stored = GXCREATEVIRTUAL(memory_to_use[i], store, 37, LINE_BYTES, total) == 0;
    }
    return stored;
}

// The fields show census entry e's floss name and number, the cursor at their start.
static void entry_to_fields(int e, char *name, char *number, EDITFIELD *s_name, EDITFIELD *s_number)
{
    const uint8_t s = these_symbols[e];
    std::snprintf(name, NAME_BYTES, "%s", floss_name(s).c_str());
    const std::string n = number_text(s);
    std::memcpy(number, n.c_str(), n.size() + 1);
    s_name->curpos = s_number->curpos = 0;
}

// Merge: every entry takes the first entry's index with its floss number; the census
// and the list are taken afresh.
static void merge_entries(SUPERLIST *list, GXHEADER *store, uint8_t *line, int total,
                          const char *separator)
{
    std::vector<uint8_t> new_symbols(256, 0);  // one per census position
    Find_duplicates(new_symbols.data());
    Merge_duplicates(new_symbols.data());
    Find_all_symbols(start_col, end_col, start_row, end_row);
    GRSETVIEWPORT(0, 0, max_x_screen, max_y_screen);
    list->count = total_num_symbols < total ? total_num_symbols : total;
    store_lines(store, line, list->count, separator);
    list->this_entry = 0;
    drawSuperList(list);
    REDRAW = 1;
}

// Save: palette index s takes the fields' floss; its census line shows no skeins until
// the next census.
static void save_entry(uint8_t s, const char *name, const char *number, GXHEADER *store,
                       uint8_t *line, const char *separator)
{
    std::snprintf(symbol_table[s].dmc_color_name, sizeof symbol_table[s].dmc_color_name, "%s",
                  name);
    symbol_table[s].dmc_symbol_color = int16_t(std::atoi(number));
    mark_chart_changed();
    for (int e = 0; e < census_size() && e < store->vres; ++e) {
        if (these_symbols[e] != s)
            continue;
        build_line(line, e, separator, false);
        GXSETVIRTUALSCANLINE(store, e, line);
        break;
    }
}

// Whether the fields hold something else than index s's floss (s -1: anything at all).
static bool fields_differ(int s, const char *name, const char *number)
{
    if (s < 0)
        return name[0] != 0 || number[0] != 0;
    return floss_name(uint8_t(s)) != name || number_text(uint8_t(s)) != number;
}

void View_symbols()
{
    Find_all_symbols(start_col, end_col, start_row, end_row);
    if (total_num_symbols <= 0)
        return;
    const int total = total_num_symbols > 256 ? 256 : total_num_symbols;

    GXHEADER dmc_list = {};
    if (!make_store(&dmc_list, total)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return;
    }

    char name[NAME_BYTES] = {};
    char number[NUMBER_BYTES] = {};
    char strings[STRINGS][STRING_BYTES] = {};
    char *records[STRINGS];
    for (int i = 0; i < STRINGS; ++i)
        records[i] = strings[i];
    Read_from_library(STRINGS, "viewsym.but", records, STRING_BYTES);
    std::vector<uint8_t> line(LINE_BYTES + 1, 0);
    const char *separator = strings[STR_SEPARATOR];
    store_lines(&dmc_list, line.data(), total, separator);

    const int F = FONTDEEP;
    const int L = menuindex > 1 ? menuarray[1].frame.left : left_window_corner;
    const int T = menubarRect.bottom + 1;
    RECT r;
    SetRect(&r, L, T, L + 510, T + max_files * MENULINEDEEP + 9 * F, lightest_color);
    // The merge's wait box is a window of its own: world coordinates come back here.
    const bool world_was_on = GRGETWORLD() != 0;
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        GXDESTROYVIRTUAL(&dmc_list);
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return;
    }

    COLOUR_LIST_CONTROLS c;
    add_controls(&w, &c, L, T, total, &dmc_list, line.data(), strings, name, number);
    SUPERLIST &list = c.list;
    EDITFIELD &s_name = c.s_name, &s_number = c.s_number;
    SCROLLBAR &sb = c.sb;
    BUTTON &done = c.done, &can = c.can, &save = c.save, &print = c.print, &merge = c.merge;

    bool editing = false;
    auto set_mode = [&](bool now_editing) {
        editing = now_editing;
        const COLOUR_LIST_BUTTONS on = colour_list_buttons(editing);
        done.active = on.done ? 1 : 0;
        can.active = on.can ? 1 : 0;
        save.active = on.save ? 1 : 0;
        print.active = on.print ? 1 : 0;
        merge.active = on.merge ? 1 : 0;
    };
    // The palette index whose floss the fields show and a save changes, -1 before a
    // line was chosen. Scrolling and the list's keyboard mode leave it alone.
    int edited = -1;
    auto empty_fields = [&]() {
        name[0] = 0;
        number[0] = 0;
        s_name.curpos = s_number.curpos = 0;
        drawEditfield(&s_name);
        drawEditfield(&s_number);
    };
    auto current_entry = [&]() {
        const int e = list.top + list.this_entry;
        return (list.this_entry >= 0 && e < list.count) ? e : -1;
    };
    auto save_fields = [&]() {
        save_entry(uint8_t(edited), name, number, &dmc_list, line.data(), separator);
        drawSuperList(&list);
    };
    // Before the fields are refilled or the census remade, a correction typed but not
    // saved is saved or dropped as the user answers; false when they cancel.
    auto settle_correction = [&]() {
        if (!editing || edited < 0 || !fields_differ(edited, name, number))
            return true;
        switch (yesnomaybe(CORRECTION_FIRST_LINE, CORRECTION_SECOND_LINE)) {
        case 1:
            save_fields();
            break;
        case 2:
            break;
        default:
            return false;
        }
        set_mode(false);
        return true;
    };

    bool print_key = false;
    for (bool running = true; running;) {
        DIALOG_PRESS press = dialogPass(&w, Dmc_keyboard);
        if (wheelScrollbars(&sb, nullptr)) {
            list.active = 0;
            list.this_entry = 0;
            super_list_follows_bar(&sb, &list);
        }
        if (!press.pressed)
            continue;
        POINT &p = press.p;
        const uint16_t rt = press.hit;
        if (rt & HIT_LIST) {
            if (SUPERLIST *l = findSuperList(&w, &p)) {
                if (l->active)
                    fakeMouseDown = p;  // tracking starts from the press just reported
                trackSuperList(l);
                if (const int e = current_entry(); e >= 0) {
                    if (editing && edited < 0 && fields_differ(-1, name, number)) {
                        edited = these_symbols[e];  // typed first: the line chosen takes it
                    } else if (settle_correction()) {
                        edited = these_symbols[e];
                        entry_to_fields(e, name, number, &s_name, &s_number);
                    }
                }
                drawEditfield(&s_name);
                drawEditfield(&s_number);
            }
        }
        if (rt & HIT_VSCROLL) {
            list.active = 0;
            list.this_entry = 0;
            SCROLLBAR *bar = findScrollbar(&w, &p);
            scroll_amount = max_files;
            const SCROLLFOLLOW follow = {super_list_follows_bar, &list};
            trackScrollbarFollowed(bar, rt, bar == &sb ? &follow : nullptr);
            if (bar == &sb) {
                list.top = sb.cur;
                drawSuperList(&list);
            }
        }
        if (BUTTON *b = press.button) {
            const int control = b == &done    ? CL_DONE
                                : b == &can   ? CL_CAN
                                : b == &save  ? CL_SAVE
                                : b == &print ? CL_PRINT
                                              : CL_MERGE;
            COLOUR_LIST_PRESS step = colour_list_press(editing, control);
            if (step.action == CL_SAVE_ENTRY && edited < 0) {
                message(CHOOSE_COLOUR_FIRST);  // the typed floss stays in the fields
                step = {CL_NOTHING, editing};
            }
            if (step.action == CL_MERGE_ENTRIES && !settle_correction())
                step = {CL_NOTHING, editing};
            switch (step.action) {
            case CL_END:
                running = false;
                break;
            case CL_END_PRINT_KEY:
                running = false;
                print_key = true;
                break;
            case CL_MERGE_ENTRIES:
                // the census is new: no line is chosen, the fields are empty
                merge_entries(&list, &dmc_list, line.data(), total, separator);
                step.editing = false;
                edited = -1;
                empty_fields();
                break;
            case CL_SAVE_ENTRY:
                save_fields();
                break;
            default:
                break;
            }
            set_mode(step.editing);
            if (step.action == CL_DROP_EDIT || step.action == CL_SAVE_ENTRY) {
                edited = -1;  // the fields are empty and belong to no line
                empty_fields();
            }
        }
        if (rt & HIT_EDITFIELD) {
            set_mode(colour_list_press(editing, CL_FIELD).editing);
            editPressedField(&w, press);
        }
        drawButton(&print);
        drawButton(&done);
        drawButton(&can);
        drawButton(&save);
    }

    CloseWindow(&w);
    if (world_was_on)
        GRSETWORLD(1);
    GXDESTROYVIRTUAL(&dmc_list);
    std::free(original_edit_field);
    original_edit_field = nullptr;
    if (print_key)
        Print_it(PRINT_KEY_ONLY);
}
