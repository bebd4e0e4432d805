// core/undo.cpp — the history of changes. Invariants: `done` holds the steps that can be
// undone, oldest first, `undone` those that can be redone, the next first; a step's
// `before` and `after` are the whole small state and every row that differs, so applying
// a step's rows and state in either direction gives exactly the state it recorded. Rows
// are whole rows of the chart picture (max_width cells), and a change of the picture's
// own size (a new chart picture) ends the history, since its rows no longer line up.
#include "core/undo.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/palette.h"
#include "core/setup_pages.h"
#include "core/shared_state.h"
#include "kit/bios.h"
#include "kit/gx_virtual.h"

namespace {

// Stitches placed within this time of the last one join its step.
constexpr uint32_t STITCH_RUN_MS = 1500;

// Everything but the cells that a change to the chart can touch.
struct SMALL_STATE {
    uint8_t palette[768];
    uint8_t bits_per_pixel;
    uint8_t BACKGROUND_STITCH, DOSYMBOLS;
    uint8_t scu, scd, sru, srd;
    symbol_colors symbols[256];
    palette_x_ref colours[256];
    int16_t darkest_color, lightest_color;
    uint32_t NUM_OF_SYMBOLS;
    int16_t Image_width, Image_height, LEFT, RIGHT, TOP, BOTTOM;
    int16_t start_col, end_col, start_row, end_row, current_width, current_height;
    int16_t stitch_dimensions[2];
    int16_t change_size, change_cols, change_cols_2, change_rows, change_rows_2;
    int16_t Evenweave, Strands;
};

// Where the chart was on the screen: put back with the chart, but no change by itself.
struct BAR_STATE {
    RECT thumb;
    unsigned active;
    int min, max, cur;
};
struct VIEW_STATE {
    BAR_STATE bars[2];
    int16_t world_ll_x, world_ll_y, world_ur_x, world_ur_y;
};

void capture_view(VIEW_STATE *v)
{
    const SCROLLBAR *bars[2] = {&up_and_down, &left_and_right};
    for (int k = 0; k < 2; k++)
        v->bars[k] = {bars[k]->thumb, bars[k]->active, bars[k]->min, bars[k]->max, bars[k]->cur};
    v->world_ll_x = world_ll_x, v->world_ll_y = world_ll_y;
    v->world_ur_x = world_ur_x, v->world_ur_y = world_ur_y;
}

void restore_view(const VIEW_STATE &v)
{
    SCROLLBAR *bars[2] = {&up_and_down, &left_and_right};
    for (int k = 0; k < 2; k++) {
        bars[k]->thumb = v.bars[k].thumb;
        bars[k]->active = v.bars[k].active;
        bars[k]->min = v.bars[k].min;
        bars[k]->max = v.bars[k].max;
        bars[k]->cur = v.bars[k].cur;
    }
    world_ll_x = v.world_ll_x, world_ll_y = v.world_ll_y;
    world_ur_x = v.world_ur_x, world_ur_y = v.world_ur_y;
}

void capture(SMALL_STATE *s)
{
    std::memset(s, 0, sizeof *s);  // padding too, so that two captures compare by bytes
    std::memcpy(s->palette, fi.palette, sizeof s->palette);
    s->bits_per_pixel = bits_per_pixel;
    s->BACKGROUND_STITCH = BACKGROUND_STITCH;
    s->DOSYMBOLS = DOSYMBOLS;
    s->scu = scu, s->scd = scd, s->sru = sru, s->srd = srd;
    std::memcpy(s->symbols, symbol_table, sizeof s->symbols);
    std::memcpy(s->colours, color_table, sizeof s->colours);
    s->darkest_color = darkest_color, s->lightest_color = lightest_color;
    s->NUM_OF_SYMBOLS = NUM_OF_SYMBOLS;
    s->Image_width = Image_width, s->Image_height = Image_height;
    s->LEFT = LEFT, s->RIGHT = RIGHT, s->TOP = TOP, s->BOTTOM = BOTTOM;
    s->start_col = start_col, s->end_col = end_col, s->start_row = start_row, s->end_row = end_row;
    s->current_width = current_width, s->current_height = current_height;
    std::memcpy(s->stitch_dimensions, stitch_dimensions, sizeof s->stitch_dimensions);
    s->change_size = change_size, s->change_cols = change_cols, s->change_cols_2 = change_cols_2;
    s->change_rows = change_rows, s->change_rows_2 = change_rows_2;
    s->Evenweave = Evenweave, s->Strands = Strands;
}

void restore(const SMALL_STATE &s)
{
    std::memcpy(fi.palette, s.palette, sizeof s.palette);
    bits_per_pixel = s.bits_per_pixel;
    BACKGROUND_STITCH = s.BACKGROUND_STITCH;
    DOSYMBOLS = s.DOSYMBOLS;
    scu = s.scu, scd = s.scd, sru = s.sru, srd = s.srd;
    NUM_OF_SYMBOLS = s.NUM_OF_SYMBOLS;
    Image_width = s.Image_width, Image_height = s.Image_height;
    LEFT = s.LEFT, RIGHT = s.RIGHT, TOP = s.TOP, BOTTOM = s.BOTTOM;
    start_col = s.start_col, end_col = s.end_col, start_row = s.start_row, end_row = s.end_row;
    current_width = s.current_width, current_height = s.current_height;
    std::memcpy(stitch_dimensions, s.stitch_dimensions, sizeof stitch_dimensions);
    change_size = s.change_size, change_cols = s.change_cols, change_cols_2 = s.change_cols_2;
    change_rows = s.change_rows, change_rows_2 = s.change_rows_2;
    Evenweave = s.Evenweave, Strands = s.Strands;
    // the display palette follows the chart palette; then the symbols' own colours,
    // which a user may have chosen, come back exactly as they were
    Find_darkest_lightest(1);
    std::memcpy(symbol_table, s.symbols, sizeof symbol_table);
    std::memcpy(color_table, s.colours, sizeof color_table);
    darkest_color = s.darkest_color, lightest_color = s.lightest_color;
}

struct ROW_CHANGE {
    int row;
    std::vector<uint8_t> before, after;
};

struct STEP {
    std::string name;
    SMALL_STATE before, after;
    VIEW_STATE view_before, view_after;
    std::vector<ROW_CHANGE> rows;
    long serial = 0;
    bool stitches = false;  // a run of single stitches that more may join
    uint8_t stitch_index = 0;
    uint32_t last_ms = 0;

    long bytes() const
    {
        long n = long(sizeof *this) + long(name.size());
        for (const ROW_CHANGE &r : rows)
            n += long(sizeof r) + long(r.before.size() + r.after.size());
        return n;
    }
};

struct PENDING {
    int depth = 0;  // nested undo_before calls; only the outermost records
    std::string name;
    SMALL_STATE small;
    VIEW_STATE view;
    int width = 0, height = 0;
    int first_row = 0;             // rows kept: first_row ... first_row + rows - 1
    std::vector<uint8_t> picture;  // rows x width cells
    bool stitch = false;
    int stitch_col = 0;
};

struct HISTORY {
    std::deque<STEP> done;
    std::vector<STEP> undone;
    long bytes = 0;
    long next_serial = 1;
    long saved_serial = 0;  // serial of the newest step done when last saved; 0 = none
    PENDING pending;
    std::vector<uint8_t> row;  // one row as the kit reads it
};
HISTORY &history()
{
    static HISTORY h;
    return h;
}

uint8_t *row_buffer()
{
    HISTORY &h = history();
    const size_t n = size_t(std::max<int>(std::max<int>(all_symbols.bplin, max_width), 1));
    if (h.row.size() < n)
        h.row.assign(n, 0);
    return h.row.data();
}

bool read_row(int r, uint8_t *out, int width)
{
    uint8_t *buf = row_buffer();
    if (GXGETVIRTUALSCANLINE(&all_symbols, r, buf) != 0)
        return false;
    std::memcpy(out, buf, size_t(width));
    return true;
}

void write_row(int r, const std::vector<uint8_t> &cells)
{
    uint8_t *buf = row_buffer();
    if (GXGETVIRTUALSCANLINE(&all_symbols, r, buf) != 0)
        return;
    std::memcpy(buf, cells.data(), cells.size());
    GXSETVIRTUALSCANLINE(&all_symbols, r, buf);
}

void begin(const char *name, int first_row, int rows, bool stitch, int col)
{
    HISTORY &h = history();
    PENDING &p = h.pending;
    if (p.depth++ > 0)
        return;
    p.name = name ? name : "";
    p.stitch = stitch;
    p.stitch_col = col;
    capture(&p.small);
    capture_view(&p.view);
    p.width = max_width;
    p.height = max_height;
    p.first_row = 0;
    p.picture.clear();
    if (!all_symbols.vptr || max_width <= 0 || max_height <= 0)
        return;
    first_row = std::clamp(first_row, 0, int(max_height));
    rows = std::clamp(rows, 0, int(max_height) - first_row);
    p.first_row = first_row;
    p.picture.assign(size_t(rows) * size_t(max_width), 0);
    for (int r = 0; r < rows; r++)
        read_row(first_row + r, &p.picture[size_t(r) * size_t(max_width)], max_width);
}

void push(STEP step)
{
    HISTORY &h = history();
    for (const STEP &s : h.undone)
        h.bytes -= s.bytes();
    h.undone.clear();
    step.serial = h.next_serial++;
    h.bytes += step.bytes();
    h.done.push_back(std::move(step));
    const long budget = long(undo_budget_mb) * 1024 * 1024;
    while (h.done.size() > 1 && h.bytes > budget) {
        h.bytes -= h.done.front().bytes();
        h.done.pop_front();
    }
}

void apply(const STEP &s, bool forwards)
{
    for (const ROW_CHANGE &r : s.rows)
        write_row(r.row, forwards ? r.after : r.before);
    restore(forwards ? s.after : s.before);
    restore_view(forwards ? s.view_after : s.view_before);
    Set_up_pages(0);
    REDRAW = 1;
}

}  // namespace

void undo_reset()
{
    HISTORY &h = history();
    const int depth = h.pending.depth;
    h.done.clear();
    h.undone.clear();
    h.bytes = 0;
    h.saved_serial = 0;
    // a reset inside a command (opening a chart) also drops that command's step
    h.pending.picture.clear();
    h.pending.width = -1;
    h.pending.depth = depth;
}

void undo_before(const char *name)
{
    begin(name, 0, max_height, false, 0);
}

void undo_before_stitch(int col, int row)
{
    begin("stitches", row, 1, true, col);
}

void undo_after()
{
    HISTORY &h = history();
    PENDING &p = h.pending;
    if (p.depth == 0 || --p.depth > 0)
        return;
    // the picture itself was made anew, or a chart opened: nothing lines up any more
    if (p.width != max_width || p.height != max_height) {
        if (p.width >= 0)
            undo_reset();
        return;
    }
    STEP step;
    step.name = p.name;
    step.before = p.small;
    capture(&step.after);
    step.view_before = p.view;
    capture_view(&step.view_after);
    const int rows = p.width > 0 ? int(p.picture.size() / size_t(p.width)) : 0;
    std::vector<uint8_t> now(size_t(std::max(p.width, 1)));
    for (int r = 0; r < rows; r++) {
        if (!read_row(p.first_row + r, now.data(), p.width))
            continue;
        const uint8_t *was = &p.picture[size_t(r) * size_t(p.width)];
        if (std::memcmp(was, now.data(), size_t(p.width)) == 0)
            continue;
        step.rows.push_back({p.first_row + r, std::vector<uint8_t>(was, was + p.width), now});
    }
    p.picture.clear();
    if (step.rows.empty() && std::memcmp(&step.before, &step.after, sizeof step.before) == 0)
        return;  // nothing changed: no step

    const uint32_t now_ms = bios_clock_ms();
    if (p.stitch) {
        step.stitches = true;
        step.stitch_index = step.rows.empty() ? 0 : step.rows[0].after[size_t(p.stitch_col)];
        step.last_ms = now_ms;
        // a stitch soon after the last one, with the same symbol, joins its step
        if (!h.done.empty() && h.undone.empty()) {
            STEP &last = h.done.back();
            if (last.stitches && last.stitch_index == step.stitch_index &&
                now_ms - last.last_ms <= STITCH_RUN_MS) {
                h.bytes -= last.bytes();
                for (ROW_CHANGE &r : step.rows) {
                    auto same = std::find_if(last.rows.begin(), last.rows.end(),
                                             [&](const ROW_CHANGE &o) { return o.row == r.row; });
                    if (same != last.rows.end())
                        same->after = std::move(r.after);
                    else
                        last.rows.push_back(std::move(r));
                }
                last.after = step.after;
                last.view_after = step.view_after;
                last.last_ms = now_ms;
                h.bytes += last.bytes();
                return;
            }
        }
    }
    push(std::move(step));
}

void undo_after_open()
{
    HISTORY &h = history();
    if (h.pending.depth != 1) {
        undo_after();
        return;
    }
    const size_t steps = h.done.size() + h.undone.size();
    const long newest = h.done.empty() ? 0 : h.done.back().serial;
    undo_after();
    // a step came of it, or the picture was made anew: either way another chart is open
    if (h.done.size() + h.undone.size() != steps ||
        (h.done.empty() ? 0 : h.done.back().serial) != newest)
        undo_reset();
}

void undo_rename(const char *name)
{
    history().pending.name = name ? name : "";
}

int Undo()
{
    HISTORY &h = history();
    if (h.done.empty())
        return -1;
    STEP s = std::move(h.done.back());
    h.done.pop_back();
    apply(s, false);
    s.stitches = false;  // a stitch placed after an undo starts a step of its own
    h.undone.push_back(std::move(s));
    return 0;
}

int Redo()
{
    HISTORY &h = history();
    if (h.undone.empty())
        return -1;
    STEP s = std::move(h.undone.back());
    h.undone.pop_back();
    apply(s, true);
    h.done.push_back(std::move(s));
    return 0;
}

const char *undo_name()
{
    const HISTORY &h = history();
    return h.done.empty() ? nullptr : h.done.back().name.c_str();
}

const char *redo_name()
{
    const HISTORY &h = history();
    return h.undone.empty() ? nullptr : h.undone.back().name.c_str();
}

void undo_mark_saved()
{
    HISTORY &h = history();
    h.saved_serial = h.done.empty() ? 0 : h.done.back().serial;
    if (!h.done.empty())
        h.done.back().stitches = false;  // stitches after a save are a change of their own
}

bool undo_at_saved()
{
    const HISTORY &h = history();
    return (h.done.empty() ? 0 : h.done.back().serial) == h.saved_serial;
}

long undo_bytes()
{
    return history().bytes;
}

int undo_steps()
{
    return int(history().done.size());
}
