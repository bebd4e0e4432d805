// features/sizing/size_menu.cpp — the size dialog: fabric count, strands, and the chart's
// height and width in stitches or in inches of that fabric. The stitch and inch fields
// of one direction always agree; the fabric count and the strands take effect as soon
// as they are left, also when the dialog is cancelled. No field ever holds a size of 0
// or one beyond the chart picture, and the fabric count is never 0, so it can always
// divide.
#include "features/sizing/size_menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/chart_changes.h"
#include "core/grid_geometry.h"
#include "core/input.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "features/print/census.h"
#include "gui/button.h"
#include "gui/dialog_loop.h"
#include "gui/editfield.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/gx_mouse.h"
#include "kit/keys.h"

enum {
    SIZE_PROMPTS = 7,
    SIZE_PROMPT_CHARS = 35,
    COUNT_CHARS = 12,  // room for the colour count after record 6
    STITCH_CHARS = 4,  // characters each field holds
    INCH_CHARS = 6,
    FABRIC_CHARS = 3,
    LARGEST_STRANDS = 6  // a skein has six strands
};

// Records of SIZE.BUT.
enum {
    TX_HEIGHT = 0,
    TX_HEIGHT_INCHES = 1,
    TX_WIDTH = 2,
    TX_WIDTH_INCHES = 3,
    TX_FABRIC = 4,
    TX_STRANDS = 5,
    TX_COLOURS = 6
};

int isfloatnumber(int ch)
{
    return ((ch >= '0' && ch <= '9') || ch == '.') ? ch : 0;
}

namespace {

// One direction: its stitches field and its inch field.
struct DIRECTION {
    EDITFIELD stitches_field, inches_field;
    TEXT stitches_label, inches_label;
    char stitches_text[16];
    char inches_text[16];
    char inches_form[16];  // the 6-character form of `inches`
    float inches;
    int element;      // of stitch_dimensions
    int largest;      // max_height or max_width
    uint8_t too_big;  // the message for a size beyond it
};

}  // namespace

static void inch_form(char *out, size_t room, float inches)
{
    char full[64];
    std::snprintf(full, sizeof full, "%f", double(inches));
    size_t n = std::strlen(full);
    if (n > size_t(INCH_CHARS))
        n = INCH_CHARS;
    if (n >= room)
        n = room - 1;
    std::memcpy(out, full, n);
    out[n] = 0;
}

static float inches_of(int stitches)
{
    return Evenweave > 0 ? float(stitches) / float(Evenweave) : 0.0f;
}

static void show_inches(DIRECTION &d, float inches)
{
    d.inches = inches;
    inch_form(d.inches_form, sizeof d.inches_form, inches);
    std::snprintf(d.inches_text, sizeof d.inches_text, "%s", d.inches_form);
    drawEditfield(&d.inches_field);
}

static void show_stitches(DIRECTION &d)
{
    std::snprintf(d.stitches_text, sizeof d.stitches_text, "%d", stitch_dimensions[d.element]);
    drawEditfield(&d.stitches_field);
}

// The text of a number field differs from value.
static bool changed(const char *text, int value)
{
    char shown[16];
    std::snprintf(shown, sizeof shown, "%d", value);
    return std::strcmp(text, shown) != 0;
}

// A stitches field that was left with a new number: a size of 1 up to the picture's is
// taken and the inch field follows; any other shows the size in use again.
static void check_stitches(DIRECTION &d)
{
    if (d.stitches_field.select || !changed(d.stitches_text, stitch_dimensions[d.element]))
        return;
    const int v = std::atoi(d.stitches_text);
    if (v > d.largest)
        Error_message(d.too_big, MSG_ORDINARY);
    if (v >= 1 && v <= d.largest)
        stitch_dimensions[d.element] = int16_t(v);
    show_stitches(d);
    show_inches(d, inches_of(stitch_dimensions[d.element]));
}

// An inch field that was left with a new value: taken when it makes 1 stitch or more
// and stays within the picture; the stitches field then shows the truncated count.
static void check_inches(DIRECTION &d)
{
    if (d.inches_field.select || std::strcmp(d.inches_text, d.inches_form) == 0)
        return;
    const float v = float(std::atof(d.inches_text));
    const float stitches = v * float(Evenweave);
    bool taken = false;
    if (stitches > float(d.largest))
        Error_message(d.too_big, MSG_ORDINARY);
    else if (Evenweave > 0 && int(stitches) >= 1)
        taken = true;
    // A refused value leaves the stitch count exactly as it was.
    show_inches(d, taken ? v : d.inches);
    if (taken) {
        stitch_dimensions[d.element] = int16_t(d.inches * float(Evenweave));
        show_stitches(d);
    }
}

static void add_direction(WINDOW *w, DIRECTION &d, char **prompt, int label, int x, int y,
                          int stitch_key, int inch_key)
{
    addText(w, &d.stitches_label, x, y, prompt[label], 1, 1, darkest_color);
    const int fx = x + 8 * int(std::strlen(prompt[label])) + 8;
    addEditField(w, &d.stitches_field, fx, y, STITCH_CHARS + 1, d.stitches_text, isnumber, 1,
                 uint8_t(stitch_key));
    const int y2 = d.stitches_field.frame.bottom + FONTDEEP;
    addText(w, &d.inches_label, x, y2, prompt[label + 1], 1, 1, darkest_color);
    const int fx2 = x + 8 * int(std::strlen(prompt[label + 1])) + 8;
    addEditField(w, &d.inches_field, fx2, y2, INCH_CHARS + 1, d.inches_text, isfloatnumber, 1,
                 uint8_t(inch_key));
}

int Size_menu()
{
    auto text = std::unique_ptr<char[]>(
        new (std::nothrow) char[size_t(SIZE_PROMPTS) * (SIZE_PROMPT_CHARS + COUNT_CHARS)]());
    auto dirs = std::unique_ptr<DIRECTION[]>(new (std::nothrow) DIRECTION[2]());
    if (!text || !dirs) {
        Error_message(MSG_NO_MEMORY, MSG_ORDINARY);
        return 0;
    }
    char *prompt[SIZE_PROMPTS];
    for (int i = 0; i < SIZE_PROMPTS; ++i)
        prompt[i] = &text[size_t(i) * (SIZE_PROMPT_CHARS + COUNT_CHARS)];
    Read_from_library(SIZE_PROMPTS, "SIZE.BUT", prompt, SIZE_PROMPT_CHARS);
    Find_all_symbols(start_col, end_col, start_row, end_row);
    const size_t used = std::strlen(prompt[TX_COLOURS]);
    char count[COUNT_CHARS];
    std::snprintf(count, sizeof count, "%d", int(total_num_symbols));
    std::memcpy(prompt[TX_COLOURS] + used, count, std::strlen(count) + 1);

    stitch_dimensions[0] = current_height;
    stitch_dimensions[1] = current_width;
    DIRECTION &height = dirs[0], &width = dirs[1];
    height.element = 0;
    height.largest = max_height;
    height.too_big = MSG_SIZE_TOO_TALL;
    width.element = 1;
    width.largest = max_width;
    width.too_big = MSG_SIZE_TOO_WIDE;
    for (DIRECTION *d : {&height, &width}) {
        std::snprintf(d->stitches_text, sizeof d->stitches_text, "%d",
                      stitch_dimensions[d->element]);
        d->inches = inches_of(stitch_dimensions[d->element]);
        inch_form(d->inches_form, sizeof d->inches_form, d->inches);
        std::snprintf(d->inches_text, sizeof d->inches_text, "%s", d->inches_form);
    }
    char fabric_text[16], strands_text[16];
    std::snprintf(fabric_text, sizeof fabric_text, "%d", Evenweave);
    std::snprintf(strands_text, sizeof strands_text, "%d", Strands);

    const int F = FONTDEEP;
    RECT r;
    SetRect(&r, 75, 25, 571, 25 + 13 * F, lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return 0;
    }
    BUTTON ok, cancel;
    addOkCancel(&w, &ok, &cancel, r.left + 40, r.bottom - 2 * F - 5, 40);
    const int middle = (r.left + r.right) / 2;
    add_direction(&w, height, prompt, TX_HEIGHT, r.left + 5, r.top + F, 'A', 'C');
    add_direction(&w, width, prompt, TX_WIDTH, middle, r.top + F, 'B', 'D');
    const int y = width.inches_field.frame.bottom + F;
    TEXT fabric_label, strands_label, colours;
    EDITFIELD fabric, strands;
    addText(&w, &fabric_label, r.left + 5, y, prompt[TX_FABRIC], 1, 1, darkest_color);
    addEditField(&w, &fabric, r.left + 5 + 8 * int(std::strlen(prompt[TX_FABRIC])) + 8, y,
                 FABRIC_CHARS + 1, fabric_text, isnumber, 1, 'E');
    addText(&w, &strands_label, middle, y, prompt[TX_STRANDS], 1, 1, darkest_color);
    addEditField(&w, &strands, middle + 8 * int(std::strlen(prompt[TX_STRANDS])) + 8, y,
                 FABRIC_CHARS + 1, strands_text, isnumber, 1, 'S');
    addText(&w, &colours, r.left + (r.right - r.left) / 4, strands.frame.bottom + F,
            prompt[TX_COLOURS], 1, 1, darkest_color);

    int answer = -1;
    while (answer < 0) {
        DIALOG_PRESS press = dialogPass(&w, STD_Keyboard);
        const uint16_t hit = press.hit;
        if (hit & HIT_BUTTON) {
            const DIALOG_END end = dialogEnd(press, &ok, &cancel);
            if (end != END_NONE)
                answer = end == END_OK ? 1 : 0;
        } else if (hit & HIT_EDITFIELD) {
            editPressedField(&w, press);
        }
        check_stitches(height);
        check_stitches(width);
        check_inches(height);
        check_inches(width);
        if (!fabric.select && changed(fabric_text, Evenweave)) {
            const int v = std::atoi(fabric_text);
            if (v >= 1) {
                if (Evenweave != v)
                    mark_chart_changed();
                Evenweave = int16_t(v);
                show_inches(height, inches_of(stitch_dimensions[0]));
                show_inches(width, inches_of(stitch_dimensions[1]));
            }
            std::snprintf(fabric_text, sizeof fabric_text, "%d", Evenweave);
            drawEditfield(&fabric);
        }
        if (!strands.select && changed(strands_text, Strands)) {
            const int v = std::atoi(strands_text);
            if (v >= 1 && v <= LARGEST_STRANDS) {
                if (Strands != v)
                    mark_chart_changed();
                Strands = int16_t(v);
            }
            std::snprintf(strands_text, sizeof strands_text, "%d", Strands);
            drawEditfield(&strands);
        }
    }
    CloseWindow(&w);
    std::free(original_edit_field);
    original_edit_field = nullptr;
    if (answer != 1)
        return 0;
    if (stitch_dimensions[0] == current_height && stitch_dimensions[1] == current_width)
        return 0;
    if (NUM_OF_SYMBOLS == 0) {
        Image_height = current_height = stitch_dimensions[0];
        Image_width = current_width = stitch_dimensions[1];
        New_size_no_symbols();
        return 0;
    }
    // Whole-number factors from the chart's size to the target; the fine periods do
    // the rest once the viewer works them out.
    const auto factor = [](int n) { return uint8_t(n > 255 ? 255 : n); };
    if (2 * Image_width <= stitch_dimensions[1])
        scu = factor(stitch_dimensions[1] / Image_width);
    else if (Image_width / 2 >= stitch_dimensions[1])
        scd = factor(Image_width / stitch_dimensions[1]);
    if (2 * Image_height <= stitch_dimensions[0])
        sru = factor(stitch_dimensions[0] / Image_height);
    else if (Image_height / 2 >= stitch_dimensions[0])
        srd = factor(Image_height / stitch_dimensions[0]);
    change_size = 0;
    return 1;
}
