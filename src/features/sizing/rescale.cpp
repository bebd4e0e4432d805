// features/sizing/rescale.cpp — the pending rescale and its commit. A target is reached by the
// whole-number factors where they can, and the fine periods of single-stitch
// insertions or removals make up the rest. At most one of the grow and shrink bits of
// each direction is set, and a direction that a factor alone brings to its target has
// no fine periods. A commit builds the whole new chart aside before it touches the
// chart picture, so a stop or a failure leaves the chart, its outline, the view and the
// scale state as they were; afterwards NUM_OF_SYMBOLS counts the new chart's stitches
// and every cell outside it is blank.
#include "features/sizing/rescale.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/chart_changes.h"
#include "core/grid_geometry.h"
#include "core/input.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "features/display/full_size_view.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/editfield.h"
#include "gui/menubar.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/bios.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_virtual.h"
#include "kit/keys.h"

enum {
    TONE_HZ = 500,
    TONE_MS = 500,
    SCALE_PROMPTS = 11,
    SCALE_PROMPT_CHARS = 31,
    CHECK_PROMPT_CHARS = 60,
    NEWSIZE_PROMPT_CHARS = 25,
    FACTOR_CHARS = 3,  // digits of a factor field
    LARGEST_FACTOR = 255
};

// Records of SCALE.BUT.
enum {
    TX_ROWS_UP = 0,
    TX_ROWS_DOWN = 1,
    TX_COLS_UP = 2,
    TX_COLS_DOWN = 3,
    TX_TIMES_ROWS = 4,
    TX_STITCHES = 8,
    TX_INCHES = 9,
    TX_BY = 10
};

// ⌈x / y⌉ in floating point, rounded up through single precision.
static int ceil_div(int x, int y)
{
    return int(std::ceil(float(x) / float(y)));
}

static bool multiple(int n, int period)
{
    return period != 0 && std::fmod(double(n), double(period)) == 0.0;
}

// One direction of the scale state.
struct AXIS {
    int16_t *current;    // current_height or current_width
    int image;           // Image_height or Image_width
    int target;          // stitch_dimensions element
    uint8_t *up, *down;  // sru/srd or scu/scd
    int16_t *period, *period_2;
    int16_t grow, shrink;  // the bits of change_size
};

static AXIS rows_axis()
{
    return {&current_height,
            Image_height,
            stitch_dimensions[0],
            &sru,
            &srd,
            &change_rows,
            &change_rows_2,
            0x10,
            0x20};
}

static AXIS columns_axis()
{
    return {&current_width, Image_width, stitch_dimensions[1],
            &scu,           &scd,        &change_cols,
            &change_cols_2, 0x40,        0x80};
}

static void clear_fine(const AXIS &a)
{
    change_size = int16_t(change_size & ~(a.grow | a.shrink));
    *a.period = 0;
    *a.period_2 = 0;
}

static void fine_periods(const AXIS &a)
{
    const int H = a.image, T = a.target;
    if (*a.current == T || T < 1 || H < 1)
        return;
    const int h0 = *a.up > 0 ? H * *a.up : *a.down > 0 ? ceil_div(H, *a.down) : H;
    const int d = h0 - T;
    if (d == 0) {
        if (change_size & (a.grow | a.shrink))
            clear_fine(a);
    } else if (d < 0) {
        const int add = -d;
        change_size = int16_t((change_size & ~a.shrink) | a.grow);
        *a.period = int16_t(ceil_div(H, add));
        *a.period_2 = 0;
        if (!multiple(H, add)) {
            const int rest = T - (H / *a.period + h0);
            if (rest != 0)
                *a.period_2 = int16_t(H / rest);
        }
    } else {
        change_size = int16_t((change_size & ~a.grow) | a.shrink);
        *a.period = int16_t(ceil_div(T, d) + 1);
        *a.period_2 = 0;
        if (!multiple(T, d)) {
            const int e = h0 - h0 / *a.period - T;
            if (e != 0)
                *a.period_2 = int16_t(H / e);
        }
    }
    *a.current = int16_t(T);
}

void Size_calculations()
{
    fine_periods(rows_axis());
    fine_periods(columns_axis());
}

void Do_scale_calculations(uint8_t *opposite_direction, uint8_t *this_direction,
                           uint8_t *inputed_value, int16_t *current_size, int16_t *Image_size,
                           uint8_t UP, uint8_t this_dimension)
{
    const int F = *inputed_value, C = *current_size, I = *Image_size;
    if (F < 1 || C < 1 || I < 1)
        return;
    int O = *opposite_direction, P = *this_direction, S = 0;
    bool exact = false;
    if (O == 0) {
        P = P > 0 ? P * F : F;
        if (UP) {
            S = C * F;
            if (S != I * P) {
                if (S > I * P) {
                    while (S - I * P >= I)
                        ++P;
                } else {
                    P = 0;
                }
            }
            exact = S == I * P;
        } else {
            S = ceil_div(C, F);
            exact = S == ceil_div(I, P);
            if (!exact && S < ceil_div(I, P))
                P = 0;
        }
    } else if (O >= F) {
        O -= F;
        if (O > 0) {
            S = UP ? C * F : ceil_div(C, F);
            const int by_opposite = UP ? ceil_div(I, O) : I * O;
            exact = S == by_opposite;
            if (!exact && S < by_opposite)
                O = 0;
        } else {
            P = 0;
            if (UP) {
                S = C * F;
                if (S > I)
                    while (S - I * P >= I)
                        ++P;
                exact = S == I || S == I * P;
            } else {
                // No reduce factor makes the chart larger than it is: the fine periods
                // take it from the chart's own size.
                S = ceil_div(C, F);
                exact = S == I;
            }
        }
    } else {
        P = F - O;
        O = 0;
        S = UP ? C * F : ceil_div(C, F);
        const int by_factor = UP ? I * P : ceil_div(I, P);
        exact = S == by_factor;
        if (!exact && S < by_factor)
            P = 0;
    }
    if (P > LARGEST_FACTOR) {
        P = 0;
        exact = false;
    }
    if (S > 0x7FFF)
        S = 0x7FFF;
    *opposite_direction = uint8_t(O);
    *this_direction = uint8_t(P);
    stitch_dimensions[this_dimension] = int16_t(S);
    if (exact) {
        *current_size = int16_t(S);
        clear_fine(this_dimension == 0 ? rows_axis() : columns_axis());
        return;
    }
    Size_calculations();
}

// --- the scale dialog -------------------------------------------------------------------

// The first `chars` characters of the "%f" form of x.
static void float_form(char *out, size_t room, double x, int chars)
{
    char full[64];
    std::snprintf(full, sizeof full, "%f", x);
    size_t n = std::strlen(full);
    if (n > size_t(chars))
        n = size_t(chars);
    if (n >= room)
        n = room - 1;
    std::memcpy(out, full, n);
    out[n] = 0;
}

static double inches(int stitches)
{
    return Evenweave > 0 ? double(float(stitches) / float(Evenweave)) : 0.0;
}

namespace {

struct FACTOR_BOX {
    CHECKBOX box;
    TEXT label;
    EDITFIELD field;
    char text[16];
    char hidden[1];   // what the field shows while its box is clear
    int value;        // the factor the field stands for
    uint8_t *factor;  // scale_rows_up ...
    bool up;          // an enlarging box: its value is checked against the maximum
    bool rows;
};

struct SCALE_DIALOG {
    char *prompt[SCALE_PROMPTS];
    FACTOR_BOX f[4];  // rows up, rows down, columns up, columns down
    RECT r;
    char line[2][96];  // the size and the inch lines as shown
};

}  // namespace

static void show_factor(FACTOR_BOX &b, int value)
{
    b.value = value;
    std::snprintf(b.text, sizeof b.text, "%d", value);
    drawEditfield(&b.field);
}

static void set_box(FACTOR_BOX &b, bool on)
{
    b.box.select = on ? 1 : 0;
    b.label.active = on ? 1 : 0;
    b.field.active = on ? 1 : 0;
    b.field.text = on ? b.text : b.hidden;
    if (!on)
        b.field.select = 0;
    drawCheckbox(&b.box);
    drawText(&b.label);
    drawEditfield(&b.field);
}

static void summary_lines(const SCALE_DIALOG &d, char line[2][96])
{
    int h = current_height, w = current_width;
    if (d.f[0].box.select)
        h = current_height * d.f[0].value;
    else if (d.f[1].box.select)
        h = ceil_div(current_height, d.f[1].value);
    if (d.f[2].box.select)
        w = current_width * d.f[2].value;
    else if (d.f[3].box.select)
        w = ceil_div(current_width, d.f[3].value);
    std::snprintf(line[0], 96, "%d%s%d%s", w, d.prompt[TX_BY], h, d.prompt[TX_STITCHES]);
    char iw[8], ih[8];
    float_form(iw, sizeof iw, inches(w), 5);
    float_form(ih, sizeof ih, inches(h), 5);
    std::snprintf(line[1], 96, "%s%s%s%s", iw, d.prompt[TX_BY], ih, d.prompt[TX_INCHES]);
}

// The two lines centred at the bottom of the window; a changed line is redrawn.
static void draw_summary(SCALE_DIALOG &d, bool force)
{
    char now[2][96];
    summary_lines(d, now);
    const int F = FONTDEEP;
    const int width = d.r.right - d.r.left;
    for (int i = 0; i < 2; ++i) {
        if (!force && std::strcmp(now[i], d.line[i]) == 0)
            continue;
        const int y = d.r.bottom - (i == 0 ? 2 * F + 5 : F + 5);
        GRDISPLAYMOUSE(0);
        if (d.line[i][0]) {
            const int old = 8 * int(std::strlen(d.line[i]));
            const int x = d.r.left + (width - old) / 2;
            GRSETFILLSTYLE(gxSOLID_FILL, lightest_color, 0);
            GRDRAWRECT(x, y, x + old, y + F - 1, gxFILL);
        }
        std::snprintf(d.line[i], sizeof d.line[i], "%s", now[i]);
        const int x = d.r.left + (width - 8 * int(std::strlen(now[i]))) / 2;
        DrawString(x, y, now[i], 1);
        GRDISPLAYMOUSE(1);
    }
}

// A click on box i (0 rows up, 1 rows down, 2 columns up, 3 columns down).
static void click_box(SCALE_DIALOG &d, int i)
{
    FACTOR_BOX &b = d.f[i];
    FACTOR_BOX &other = d.f[i ^ 1];
    const bool rows = b.rows;
    const int size = rows ? current_height : current_width;
    const int largest = rows ? max_height : max_width;
    if (b.up && !b.box.select) {
        if (size == largest) {
            Error_message(rows ? MSG_ROWS_AT_MAX : MSG_COLUMNS_AT_MAX, MSG_ORDINARY);
        } else if (size * *b.factor > largest) {
            if (size * 2 > largest) {
                Error_message(rows ? MSG_ROWS_TOO_MANY : MSG_COLUMNS_TOO_MANY, MSG_ORDINARY);
            } else {
                *b.factor = 2;
                show_factor(b, 2);
            }
        } else {
            set_box(b, true);
        }
    } else {
        set_box(b, !b.box.select);
    }
    if (other.box.select && (b.up || b.box.select))
        set_box(other, false);
}

// A factor field that is not being edited and no longer shows its value: a factor of
// 1 to 255 is taken, an enlarging one only while the chart stays within the picture;
// otherwise the field shows the stored factor again.
static void check_field(FACTOR_BOX &b)
{
    if (b.field.select)
        return;
    const int v = std::atoi(b.text);
    char shown[16];
    std::snprintf(shown, sizeof shown, "%d", b.value);
    if (v == b.value && std::strcmp(shown, b.text) == 0)
        return;
    const int size = b.rows ? current_height : current_width;
    const int largest = b.rows ? max_height : max_width;
    if (b.up && v * size > largest) {
        Error_message(b.rows ? MSG_ROWS_TOO_MANY : MSG_COLUMNS_TOO_MANY, MSG_ORDINARY);
        show_factor(b, *b.factor);
    } else if (v < 1 || v > LARGEST_FACTOR) {
        show_factor(b, *b.factor);
    } else {
        show_factor(b, v);
    }
}

int Scale_menu()
{
    auto text = std::unique_ptr<char[]>(
        new (std::nothrow) char[size_t(SCALE_PROMPTS) * SCALE_PROMPT_CHARS]());
    auto dialog = std::unique_ptr<SCALE_DIALOG>(new (std::nothrow) SCALE_DIALOG());
    if (!text || !dialog) {
        Error_message(MSG_NO_MEMORY, MSG_ORDINARY);
        return 0;
    }
    SCALE_DIALOG &d = *dialog;
    for (int i = 0; i < SCALE_PROMPTS; ++i)
        d.prompt[i] = &text[size_t(i) * SCALE_PROMPT_CHARS];
    Read_from_library(SCALE_PROMPTS, "SCALE.BUT", d.prompt, SCALE_PROMPT_CHARS);

    const int F = FONTDEEP;
    SetRect(&d.r, 75, 25, 595, 25 + 15 * F, lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &d.r, 1)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return 0;
    }
    BUTTON ok, cancel;
    addOkCancel(&w, &ok, &cancel, d.r.left + 40, d.r.bottom - 2 * F - 5, 40);

    static const struct {
        int key, field_key;
        bool up, rows;
    } kinds[4] = {{'U', 'R', true, true},
                  {'D', 'R', false, true},
                  {'O', 'C', true, false},
                  {'I', 'C', false, false}};
    uint8_t *factors[4] = {&scale_rows_up, &scale_rows_down, &scale_cols_up, &scale_cols_down};
    const int middle = (d.r.left + d.r.right) / 2;
    int y = d.r.top + 5;
    for (int i = 0; i < 4; ++i) {
        FACTOR_BOX &b = d.f[i];
        if (i == 2)
            y = d.r.top + 5;
        const int x = i < 2 ? d.r.left + 5 : middle + 10;
        b.factor = factors[i];
        b.up = kinds[i].up;
        b.rows = kinds[i].rows;
        b.value = *b.factor;
        std::snprintf(b.text, sizeof b.text, "%d", b.value);
        addCheckbox(&w, &b.box, x, y, d.prompt[TX_ROWS_UP + i], 0, 1, kinds[i].key, darkest_color);
        const int label_y = b.box.frame.bottom + 8;
        const char *label = d.prompt[TX_TIMES_ROWS + i];
        addText(&w, &b.label, x + 16, label_y, label, 0, 1, darkest_color);
        b.hidden[0] = 0;
        addEditField(&w, &b.field, x + 16 + 8 * int(std::strlen(label)) + 8, label_y,
                     FACTOR_CHARS + 1, b.hidden, isnumber, 0, uint8_t(kinds[i].field_key));
        y = b.field.frame.bottom + 8;
    }
    draw_summary(d, true);

    int answer = -1;
    while (answer < 0) {
        DIALOG_PRESS press = dialogPass(&w, STD_Keyboard);
        const uint16_t hit = press.hit;
        if (hit & HIT_BUTTON) {
            const DIALOG_END end = dialogEnd(press, &ok, &cancel);
            if (end != END_NONE)
                answer = end == END_OK ? 1 : 0;
        } else if (hit & HIT_CHECKBOX) {
            if (CHECKBOX *cb = pressedCheckbox(&w, press)) {
                for (int i = 0; i < 4; ++i)
                    if (cb == &d.f[i].box)
                        click_box(d, i);
            }
        } else if (hit & HIT_EDITFIELD) {
            editPressedField(&w, press);
        }
        for (FACTOR_BOX &b : d.f)
            check_field(b);
        draw_summary(d, false);
    }
    CloseWindow(&w);
    std::free(original_edit_field);
    original_edit_field = nullptr;
    if (answer != 1)
        return 0;

    // The direction no box names keeps its pending size as its target.
    stitch_dimensions[0] = current_height;
    stitch_dimensions[1] = current_width;
    for (int i = 0; i < 4; ++i) {
        FACTOR_BOX &b = d.f[i];
        if (!b.box.select)
            continue;
        *b.factor = uint8_t(b.value);
        if (b.rows)
            Do_scale_calculations(b.up ? &srd : &sru, b.up ? &sru : &srd, b.factor, &current_height,
                                  &Image_height, b.up ? 1 : 0, 0);
        else
            Do_scale_calculations(b.up ? &scd : &scu, b.up ? &scu : &scd, b.factor, &current_width,
                                  &Image_width, b.up ? 1 : 0, 1);
    }
    return 1;
}

// --- committing -------------------------------------------------------------------------

int Check_size()
{
    if (current_height == Image_height && current_width == Image_width)
        return 2;
    char first[CHECK_PROMPT_CHARS] = "", second[CHECK_PROMPT_CHARS] = "";
    char *lines[2] = {first, second};
    Read_from_library(2, "chksize.pmt", lines, CHECK_PROMPT_CHARS);
    GRDISPLAYMOUSE(1);
    const int answer = yesnomaybe(first, second);
    GRSETVIEWPORT(0, 0, max_x_screen, max_y_screen);
    GRDISPLAYMOUSE(0);
    return answer;
}

namespace {

// The outline of a chart of w x h stitches centred in the picture.
struct OUTLINE {
    int16_t left, right, top, bottom;
    int16_t start_col, end_col, start_row, end_row;
};

OUTLINE outline_for(int w, int h)
{
    OUTLINE o;
    if (std::fmod(double(w), 2.0) == 0.0) {
        o.left = int16_t(-(w / 2));
        o.right = int16_t(w / 2 - 1);
    } else {
        o.left = int16_t(-((w + 1) / 2));
        o.right = int16_t((w - 1) / 2 - 1);
    }
    if (std::fmod(double(h), 2.0) == 0.0) {
        o.top = int16_t(h / 2);
        o.bottom = int16_t(-(h / 2 - 1));
    } else {
        o.top = int16_t((h - 1) / 2);
        o.bottom = int16_t(-((h + 1) / 2 - 1));
    }
    o.start_col = int16_t(max_width / 2 + o.left);
    o.end_col = int16_t(max_width / 2 + o.right);
    o.start_row = int16_t(max_height / 2 - o.top);
    o.end_row = int16_t(max_height / 2 - o.bottom);
    return o;
}

struct COMMIT {
    GXHEADER image = {};  // the new chart, w x h
    WINDOW *wait = nullptr;
    ~COMMIT()
    {
        closeWait(wait);
        if (image.vptr)
            GXDESTROYVIRTUAL(&image);
    }
};

}  // namespace

static void clear_scale_state()
{
    scu = scd = sru = srd = 0;
    change_size = 0;
    change_cols = change_cols_2 = change_rows = change_rows_2 = 0;
}

// Builds the rescaled rows into c.image; false when the user stopped it.
static bool build_new_chart(COMMIT &c, int h, int w, uint8_t *row, const char *title)
{
    c.wait = openWait(title, 1);
    STITCH_WALK walk;
    stitch_walk_begin(&walk, WALK_ROWS, start_row);
    int out = 0, k = 0, times = 0;
    while (out < h && stitch_walk_next(&walk, &k, &times)) {
        updateWait(c.wait, k - start_row, end_row - start_row);
        int written = 0;
        if (Walk_one_row(k, start_col, row, w, w, &written) < 0)
            return false;
        for (; times > 0 && out < h; --times)
            GXSETVIRTUALSCANLINE(&c.image, out++, row);
    }
    closeWait(c.wait);
    c.wait = nullptr;
    return true;
}

int Save_new_size(int current_height, int current_width)
{
    const int h = current_height, w = current_width;
    if (h < 1 || w < 1 || h > max_height || w > max_width || !this_row)
        return -1;
    char first[NEWSIZE_PROMPT_CHARS] = "", second[NEWSIZE_PROMPT_CHARS] = "";
    char *titles[2] = {first, second};
    Read_from_library(2, "newsize.pmt", titles, NEWSIZE_PROMPT_CHARS);
    const OUTLINE o = outline_for(w, h);

    COMMIT c;
    bool created = false;
    for (int i = 0; i <= max_memory_options && i < 4 && !created; ++i)
        created = GXCREATEVIRTUAL(memory_to_use[i], &c.image, 37, w, h) == 0;
    if (!created) {
        Error_message(MSG_SAVE_ROW_MEMORY, MSG_ORDINARY);
        return -1;
    }
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[size_t(w)]());
    if (!row) {
        Error_message(MSG_NO_MEMORY, MSG_ORDINARY);
        return -1;
    }
    // Rows the walk does not reach stay empty.
    for (int i = 0; i < h; ++i)
        GXSETVIRTUALSCANLINE(&c.image, i, row.get());
    if (!build_new_chart(c, h, w, row.get(), first))
        return -1;

    // The view keeps its place in the rescaled chart.
    if (start_drawing_col == start_col)
        start_drawing_col = o.start_col;
    else
        Calculate_new_start_drawing_col(o.start_col);
    if (start_drawing_row == start_row)
        start_drawing_row = o.start_row;
    else
        Calculate_new_start_drawing_row(o.start_row);
    Image_width = int16_t(w);
    Image_height = int16_t(h);
    LEFT = o.left;
    RIGHT = o.right;
    TOP = o.top;
    BOTTOM = o.bottom;
    start_col = o.start_col;
    end_col = o.end_col;
    start_row = o.start_row;
    end_row = o.end_row;
    end_drawing_col = int16_t(
        start_drawing_col + max_x_screen < end_col ? start_drawing_col + max_x_screen : end_col);
    end_drawing_row = int16_t(
        start_drawing_row + max_y_screen < end_row ? start_drawing_row + max_y_screen : end_row);
    clear_scale_state();
    ::current_width = Image_width;
    ::current_height = Image_height;

    // Every picture row is written once: the chart's rows with the new stitches, all
    // other cells blank.
    c.wait = openWait(second, 0);
    NUM_OF_SYMBOLS = 0;
    for (int y = 0; y < max_height; ++y) {
        std::memset(this_row, 0, size_t(max_width));
        if (y >= start_row && y <= end_row) {
            const int i = y - start_row;
            updateWait(c.wait, i, h);
            GXGETVIRTUALSCANLINE(&c.image, i, row.get());
            for (int x = 0; x < w; ++x) {
                this_row[start_col + x] = row[size_t(x)];
                NUM_OF_SYMBOLS += row[size_t(x)] != 0;
            }
        }
        GXSETVIRTUALSCANLINE(&all_symbols, y, this_row);
    }
    mark_chart_changed();
    closeWait(c.wait);
    c.wait = nullptr;
    Calculate_Gauge();
    bios_sound(TONE_HZ);
    bios_delay(TONE_MS);
    bios_nosound();
    return 0;
}
