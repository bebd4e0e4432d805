// files/picture_size_dialog.cpp — the size dialog of a picture being opened. Four fields
// (width and height in stitches, width and height in inches) always describe one size
// of the picture's shape: whichever field the user types in, the other three follow at
// once, and so do the lines with the chart's size and its finished size. Only OK with a
// size within the chart picture ends the dialog with that size.
#include "features/files/picture_size_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/input.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "gui/button.h"
#include "gui/dialog_loop.h"
#include "gui/editfield.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/gx_draw.h"
#include "kit/keys.h"

namespace {

enum { PROMPTS = 13, PROMPT_CHARS = 32, LINE_CHARS = 61, STITCH_CHARS = 4, INCH_CHARS = 6 };

// Records of picsize.but.
enum {
    TX_PICTURE = 0,
    TX_WIDTH = 1,
    TX_HEIGHT = 2,
    TX_WIDTH_INCHES = 3,
    TX_HEIGHT_INCHES = 4,
    TX_CHART = 5,
    TX_FINISHED = 6,
    TX_INCHES_ON = 7,
    TX_COUNT_FABRIC = 8,
    TX_LARGEST = 9,
    TX_PIXELS = 10,
    TX_STITCHES = 11,
    TX_TOO_LARGE = 12
};

// The four fields, in the order of their texts below.
enum { F_WIDTH = 0, F_HEIGHT = 1, F_WIDTH_INCHES = 2, F_HEIGHT_INCHES = 3, FIELDS = 4 };

struct SIZE_DIALOG {
    int pic_width, pic_height;  // pixels
    int width, height;          // the size the fields show, stitches
    char text[FIELDS][16];      // what each field holds
    char shown[FIELDS][16];     // what each field held after the last pass
    EDITFIELD field[FIELDS];
    char chart_line[LINE_CHARS];
    char finished_line[LINE_CHARS];
    char prompt[PROMPTS][PROMPT_CHARS];
};

// snprintf cut to a line of the dialog.
template <typename... Args> void put_line(char *line, size_t room, const char *format, Args... args)
{
    char full[256];
    std::snprintf(full, sizeof full, format, args...);
    full[room - 1] = 0;
    std::memcpy(line, full, std::strlen(full) + 1);
}

int digits_only(int ch)
{
    return (ch >= '0' && ch <= '9') ? ch : 0;
}

int digits_and_point(int ch)
{
    return ((ch >= '0' && ch <= '9') || ch == '.') ? ch : 0;
}

int fabric_count()
{
    return Evenweave > 0 ? Evenweave : 1;
}

// The other direction of a size `across` in one direction, keeping the picture's shape.
int follow(int across, int pic_across, int pic_other)
{
    const long v = std::lround(double(across) * double(pic_other) / double(pic_across));
    return int(std::clamp<long>(v, 1, 99999));
}

void inch_form(char *out, int stitches)
{
    char full[64];
    std::snprintf(full, sizeof full, "%f", double(stitches) / fabric_count());
    full[INCH_CHARS] = 0;
    std::memcpy(out, full, INCH_CHARS + 1);
}

bool fits(const SIZE_DIALOG &d)
{
    return d.width >= 1 && d.height >= 1 && d.width <= max_width && d.height <= max_height;
}

// Lines padded to the same length, so that a shorter one covers a longer one.
void pad(char *line)
{
    const size_t n = std::strlen(line);
    std::memset(line + n, ' ', size_t(LINE_CHARS - 1) - n);
    line[LINE_CHARS - 1] = 0;
}

void compose_lines(SIZE_DIALOG &d)
{
    put_line(d.chart_line, LINE_CHARS, "%s %d x %d %s%s%s", d.prompt[TX_CHART], d.width, d.height,
             d.prompt[TX_STITCHES], fits(d) ? "" : ", ", fits(d) ? "" : d.prompt[TX_TOO_LARGE]);
    pad(d.chart_line);
    put_line(d.finished_line, LINE_CHARS, "%s %.1f x %.1f %s %d %s", d.prompt[TX_FINISHED],
             double(d.width) / fabric_count(), double(d.height) / fabric_count(),
             d.prompt[TX_INCHES_ON], fabric_count(), d.prompt[TX_COUNT_FABRIC]);
    pad(d.finished_line);
}

// Every field but `except` shows the size in use.
void fill_fields(SIZE_DIALOG &d, int except)
{
    for (int f = 0; f < FIELDS; f++) {
        if (f == except)
            continue;
        const int stitches = (f == F_WIDTH || f == F_WIDTH_INCHES) ? d.width : d.height;
        if (f == F_WIDTH || f == F_HEIGHT)
            std::snprintf(d.text[f], sizeof d.text[f], "%d", stitches);
        else
            inch_form(d.text[f], stitches);
    }
}

// The size that the text of field f asks for; false when it asks for none (empty, 0).
bool size_from(const SIZE_DIALOG &d, int f, int *width, int *height)
{
    int stitches = 0;
    if (f == F_WIDTH || f == F_HEIGHT)
        stitches = std::atoi(d.text[f]);
    else
        stitches = int(std::atof(d.text[f]) * fabric_count());
    if (stitches < 1)
        return false;
    if (f == F_WIDTH || f == F_WIDTH_INCHES) {
        *width = stitches;
        *height = follow(stitches, d.pic_width, d.pic_height);
    } else {
        *height = stitches;
        *width = follow(stitches, d.pic_height, d.pic_width);
    }
    return true;
}

void draw_line(TEXT *t)
{
    const int background = GRGETBKCOLOR();
    GRSETBKCOLOR(lightest_color);
    drawText(t);
    GRSETBKCOLOR(background);
}

}  // namespace

void picture_size_offered(int pic_width, int pic_height, int *width, int *height)
{
    *width = pic_width;
    *height = pic_height;
    if (*width > max_width) {
        *width = max_width;
        *height = follow(*width, pic_width, pic_height);
    }
    if (*height > max_height) {
        *height = max_height;
        *width = follow(*height, pic_height, pic_width);
    }
}

int Picture_size_dialog(int pic_width, int pic_height, int *width, int *height)
{
    auto d = std::make_unique<SIZE_DIALOG>();
    d->pic_width = std::max(pic_width, 1);
    d->pic_height = std::max(pic_height, 1);
    char *prompts[PROMPTS];
    for (int k = 0; k < PROMPTS; k++)
        prompts[k] = d->prompt[k];
    Read_from_library(PROMPTS, "picsize.but", prompts, PROMPT_CHARS);
    picture_size_offered(d->pic_width, d->pic_height, &d->width, &d->height);
    fill_fields(*d, -1);
    std::memcpy(d->shown, d->text, sizeof d->shown);
    compose_lines(*d);
    char picture_line[LINE_CHARS], largest_line[LINE_CHARS];
    put_line(picture_line, sizeof picture_line, "%s %d x %d %s", d->prompt[TX_PICTURE], pic_width,
             pic_height, d->prompt[TX_PIXELS]);
    put_line(largest_line, sizeof largest_line, "%s %d x %d %s", d->prompt[TX_LARGEST],
             int(max_width), int(max_height), d->prompt[TX_STITCHES]);

    const int F = FONTDEEP;
    RECT r;
    SetRect(&r, 75, 25, 571, 25 + 14 * F, lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return 0;
    }
    BUTTON ok, cancel;
    addOkCancel(&w, &ok, &cancel, r.left + 40, r.bottom - 2 * F - 5, 40);
    const int middle = (r.left + r.right) / 2;
    TEXT picture, labels[FIELDS], chart, finished, largest;
    addText(&w, &picture, r.left + 5, r.top + F / 2, picture_line, 1, 1, darkest_color);
    static const struct {
        int text, key, chars;
        bool right, inches;
    } layout[FIELDS] = {{TX_WIDTH, 'B', STITCH_CHARS, false, false},
                        {TX_HEIGHT, 'A', STITCH_CHARS, true, false},
                        {TX_WIDTH_INCHES, 'D', INCH_CHARS, false, true},
                        {TX_HEIGHT_INCHES, 'C', INCH_CHARS, true, true}};
    int y = r.top + 2 * F + F / 2;
    for (int f = 0; f < FIELDS; f++) {
        if (f == F_WIDTH_INCHES)
            y = d->field[F_WIDTH].frame.bottom + F;
        const int x = layout[f].right ? middle : r.left + 5;
        const char *label = d->prompt[layout[f].text];
        addText(&w, &labels[f], x, y, label, 1, 1, darkest_color);
        addEditField(&w, &d->field[f], x + 8 * int(std::strlen(label)) + 8, y, layout[f].chars + 1,
                     d->text[f], layout[f].inches ? digits_and_point : digits_only, 1,
                     uint8_t(layout[f].key));
    }
    y = d->field[F_WIDTH_INCHES].frame.bottom + F;
    // Opaque lines: each new one covers the old.
    addText(&w, &chart, r.left + 5, y, d->chart_line, 1, 0, darkest_color);
    draw_line(&chart);
    addText(&w, &finished, r.left + 5, y + F + 4, d->finished_line, 1, 0, darkest_color);
    draw_line(&finished);
    addText(&w, &largest, r.left + 5, y + 2 * F + 8, largest_line, 1, 1, darkest_color);

    int answer = -1;
    while (answer < 0) {
        DIALOG_PRESS press = dialogPass(&w, STD_Keyboard);
        if (press.hit & HIT_BUTTON) {
            if (press.button == &cancel) {
                answer = 0;
            } else if (press.button == &ok) {
                if (fits(*d))
                    answer = 1;
                else
                    Error_message(d->width > max_width ? MSG_SIZE_TOO_WIDE : MSG_SIZE_TOO_TALL,
                                  MSG_ORDINARY);
            }
        } else if (press.hit & HIT_EDITFIELD) {
            editPressedField(&w, press);
        }
        // The field typed in sets the size; the others and the lines follow at once.
        for (int f = 0; f < FIELDS; f++) {
            if (std::strcmp(d->text[f], d->shown[f]) == 0)
                continue;
            int nw = 0, nh = 0;
            if (size_from(*d, f, &nw, &nh)) {
                d->width = nw;
                d->height = nh;
                fill_fields(*d, f);
                for (int g = 0; g < FIELDS; g++)
                    if (g != f)
                        drawEditfield(&d->field[g]);
                compose_lines(*d);
                draw_line(&chart);
                draw_line(&finished);
            }
            std::memcpy(d->shown, d->text, sizeof d->shown);
            break;
        }
    }
    CloseWindow(&w);
    std::free(original_edit_field);
    original_edit_field = nullptr;
    if (answer != 1)
        return 0;
    *width = d->width;
    *height = d->height;
    return 1;
}
