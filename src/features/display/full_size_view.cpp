// features/display/full_size_view.cpp — the full-size view: one screen pixel per stitch, from
// the view window's first column and row, through the stitch walk of the pending
// rescale. A source row is read and converted once however often it repeats; rows
// and columns that the walk drops are never read. Screen pixels the chart does not
// reach keep darkest_color, and no more than current_width columns and
// current_height rows of the rescaled chart are ever shown.
#include "features/display/full_size_view.h"

#include <cstring>
#include <memory>
#include <new>

#include "core/grid_geometry.h"
#include "core/input.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "kit/backend.h"
#include "kit/bios.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/keys.h"

enum { TONE_HZ = 500, TONE_MS = 500, FIRST_256_COLOUR_MODE = 37 };

int Walk_one_row(int k, int from_col, uint8_t *out, int room, int full, int *written)
{
    GXGETVIRTUALSCANLINE(&all_symbols, k, this_row);
    STITCH_WALK w;
    stitch_walk_begin(&w, WALK_COLUMNS, from_col);
    int n = 0, m = 0, times = 0;
    for (;;) {
        if (Check_abort() == KEY_ESC)
            return -1;
        if (!stitch_walk_next(&w, &m, &times))
            break;
        const uint8_t v = (m >= 0 && m < max_width) ? this_row[m] : 0;
        for (int t = 0; t < times; ++t, ++n)
            if (n < room)
                out[n] = v;
        if (n >= full)
            break;
    }
    *written = n < room ? n : room;
    return w.m;
}

uint8_t Get_one_row(int k, uint8_t *temp_row, uint8_t COLORS)
{
    int written = 0;
    const int next =
        Walk_one_row(k, start_drawing_col, temp_row, current_width, max_x_screen + 1, &written);
    if (next < 0)
        return 255;
    end_drawing_col = int16_t(next - 1);
    if (COLORS != 0) {
        for (int x = 0; x < written; ++x) {
            const uint8_t v = temp_row[x];
            if (v == 0)
                temp_row[x] =
                    uint8_t(BACKGROUND_STITCH ? symbol_table[0].symbol_color : lightest_color);
            else
                temp_row[x] = uint8_t(symbol_table[v].symbol_color);
        }
        // Columns past the chart's end show the screen behind it.
        for (int x = written; x < current_width; ++x)
            temp_row[x] = uint8_t(darkest_color);
    } else {
        for (int x = written; x < current_width; ++x)
            temp_row[x] = 0;
    }
    return 0;
}

void Show_one_row(int y, uint8_t *temp_row, GXHEADER *put_one_row)
{
    const int last = current_width - 1 < max_x_screen ? current_width - 1 : max_x_screen;
    if (last < 0)
        return;
    if (videomode >= FIRST_256_COLOUR_MODE && put_one_row && put_one_row->vptr) {
        GXSETVIRTUALSCANLINE(put_one_row, 0, temp_row);
        GXVIRTUALDISPLAY(put_one_row, 0, 0, 0, y, last, y, 0);
        return;
    }
    for (int x = 0; x <= last; ++x)
        GRPUTPIXEL(x, y, temp_row[x]);
}

static void tone()
{
    bios_sound(TONE_HZ);
    bios_delay(TONE_MS);
    bios_nosound();
}

// The row image of the 256-colour modes, in the first memory kind that holds it.
static bool create_row_image(GXHEADER *image)
{
    for (int i = 0; i <= max_memory_options && i < 4; ++i)
        if (GXCREATEVIRTUAL(memory_to_use[i], image, FIRST_256_COLOUR_MODE, current_width, 1) == 0)
            return true;
    return false;
}

int8_t Show_new_size()
{
    if (NUM_OF_SYMBOLS == 0 || current_width <= 0 || current_height <= 0) {
        end_drawing_row = int16_t(start_drawing_row + max_y_screen);
        end_drawing_col = int16_t(start_drawing_col + max_x_screen);
        return 0;
    }
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[size_t(current_width)]());
    if (!row) {
        Error_message(MSG_NO_MEMORY, MSG_ORDINARY);
        return 1;
    }
    GXHEADER image = {};
    const bool by_image = videomode >= FIRST_256_COLOUR_MODE;
    if (by_image && !create_row_image(&image)) {
        Error_message(MSG_NO_CHART_MEMORY, MSG_ORDINARY);
        return -1;
    }
    struct RELEASE {
        GXHEADER *image;
        ~RELEASE()
        {
            if (image->vptr)
                GXDESTROYVIRTUAL(image);
            kit_set_busy(0);
            GRDISPLAYMOUSE(1);
        }
    } release{&image};

    GRDISPLAYMOUSE(0);
    kit_set_busy(1);
    GRSETFILLSTYLE(gxSOLID_FILL, darkest_color, 0);
    if (MAX_ACTIVE_PAGE > 0) {
        GRSETACTIVEPAGE(1);
        GRDRAWRECT(0, 0, max_x_screen, max_y_screen, gxFILL);
    }
    GRSETACTIVEPAGE(0);
    GRDRAWRECT(0, 0, max_x_screen, max_y_screen, gxFILL);
    GXSETPAGE(0);

    STITCH_WALK w;
    stitch_walk_begin(&w, WALK_ROWS, start_drawing_row);
    int y = 0, shown = 0, k = 0, times = 0;
    int last_drawn = start_drawing_row - 1;
    bool cut = false;
    // A new source row starts only while y < max_y_screen; its repeats may reach the
    // screen's last row.
    while (y < max_y_screen && shown < current_height && stitch_walk_next(&w, &k, &times)) {
        if (Get_one_row(k, row.get(), 1) == 255)
            return -1;
        for (int t = 0; t < times && y <= max_y_screen && shown < current_height; ++t) {
            Show_one_row(y++, row.get(), &image);
            ++shown;
        }
        last_drawn = k;
        if (y > max_y_screen) {
            cut = true;
            break;
        }
    }
    // A row whose repeats ran off the screen does not count as shown.
    end_drawing_row = int16_t(cut ? last_drawn - 1 : w.m - 1);
    tone();
    return 0;
}

// Columns: 0x10 first column given, 0x01 last column given. Rows: 0x100 (or 0x1100)
// first row given, 0x1000 last row given.
int8_t Calculate_new_drawing(int which_way, int start_here)
{
    const int cols = which_way & 0x11;
    if (cols == 0x10) {
        start_drawing_col = int16_t(start_here);
        if (start_drawing_col < start_col)
            start_drawing_col = start_col;
        else
            Calculate_true_start_col();
        end_drawing_col = int16_t(start_drawing_col + max_x_screen - 1);
        if (end_drawing_col > end_col)
            end_drawing_col = end_col;
    } else if (cols == 0x01) {
        end_drawing_col = int16_t(start_here);
        start_drawing_col = int16_t(end_drawing_col - max_x_screen - 1);
        if (start_drawing_col < start_col)
            start_drawing_col = start_col;
        else
            Calculate_true_start_col();
    }
    if (cols == 0x10 || cols == 0x01) {
        // The view then starts two columns before the given one unless the chart's
        // first column stops it.
        if (end_drawing_col - start_drawing_col < max_x_screen) {
            start_drawing_col = int16_t(end_drawing_col - max_x_screen - 1);
            if (start_drawing_col < start_col)
                start_drawing_col = start_col;
        }
    }

    const int rows = which_way & 0x1100;
    if (rows == 0x100 || rows == 0x1100) {
        start_drawing_row = int16_t(start_here);
        if (start_drawing_row < start_row)
            start_drawing_row = start_row;
        else
            Calculate_true_start_row();
        end_drawing_row = int16_t(start_drawing_row + max_y_screen);
        if (end_drawing_row > end_row)
            end_drawing_row = end_row;
    } else if (rows == 0x1000) {
        end_drawing_row = int16_t(start_here);
        start_drawing_row = int16_t(end_drawing_row - max_y_screen);
        if (start_drawing_row < start_row)
            start_drawing_row = start_row;
        else
            Calculate_true_start_row();
    }
    if (rows != 0) {
        if (end_drawing_row - start_drawing_row < max_y_screen) {
            start_drawing_row = int16_t(end_drawing_row - max_y_screen);
            if (start_drawing_row < start_row)
                start_drawing_row = start_row;
        }
    }
    return Show_new_size();
}
