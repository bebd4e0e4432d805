// shell/state_dump.cpp — writes the shared values for the headless `state` event.
// Reads the chart through its own row buffer, so this_row is never disturbed.
#include "shell/state_dump.h"

#include <memory>
#include <new>

#include "core/input.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "features/print/printer_setup.h"
#include "kit/backend.h"

// Taking a long lets byte-sized and wider globals share one format, so a uint8_t such as SHOWING
// prints as a decimal number and not as a character.
static void value(FILE *out, const char *name, long v)
{
    std::fprintf(out, "%s %ld\n", name, v);
}
// A null pointer gives the name, a space and nothing more, the same line as an empty string, so a
// reader of the dump cannot tell the two apart.
static void text(FILE *out, const char *name, const char *s)
{
    std::fprintf(out, "%s %s\n", name, s ? s : "");
}

// Makes four one-number lines and one four-number line from a scroll bar, each name prefixed with
// the bar's: up_and_down gives up_and_down.cur, up_and_down.min and so on. The thumb's numbers are
// in the order left, top, right, bottom.
static void bar(FILE *out, const char *name, const SCROLLBAR &sb)
{
    std::fprintf(out, "%s.cur %d\n%s.min %d\n%s.max %d\n%s.active %u\n", name, sb.cur, name, sb.min,
                 name, sb.max, name, sb.active);
    std::fprintf(out, "%s.thumb %d %d %d %d\n", name, sb.thumb.left, sb.thumb.top, sb.thumb.right,
                 sb.thumb.bottom);
}

// The palette indices present among the chart's cells; 0 only as a background stitch.
static void colours(FILE *out)
{
    // Without a chart image there is nothing to scan. A max_width above zero also keeps the buffer
    // size below positive before it is cast to size_t.
    if (!all_symbols.vptr || max_width <= 0)
        return;
    // One flag for each value a byte can hold, so any cell can index it unchecked and a colour is
    // listed once, in index order, however many cells use it.
    bool seen[256] = {};
    // The buffer has the larger of bplin and max_width, so the column loop, which stops at
    // max_width, stays inside it even when bplin is the smaller.
    std::unique_ptr<uint8_t[]> row(
        new (std::nothrow)
            uint8_t[size_t(all_symbols.bplin > max_width ? all_symbols.bplin : max_width)]);
    // With no memory for the row the dump just lacks its colour lines; the values written before
    // it stand.
    if (!row)
        return;
    // Only the chart's own rectangle is scanned, and end_row and end_col belong to it, hence the
    // <= in both loops.
    for (int r = start_row; r <= end_row; ++r) {
        // The range test comes first, so the kit is asked only for rows inside the image. A row it
        // cannot deliver is skipped and the scan goes on with the next.
        if (r < 0 || r >= max_height || GXGETVIRTUALSCANLINE(&all_symbols, r, row.get()) != 0)
            continue;
        for (int c = start_col; c <= end_col; ++c)
            if (c >= 0 && c < max_width)
                seen[row[size_t(c)]] = true;
    }
    for (int i = BACKGROUND_STITCH ? 0 : 1; i < 256; ++i) {
        if (!seen[i])
            continue;
        // The palette index is also the index of the symbol table, so colour, symbol and floss
        // come from the same i.
        const symbol_colors &s = symbol_table[i];
        // The name may fill its whole array without a closing zero. The copy is one byte longer
        // and starts zeroed, so it is terminated even then and can be printed with %s.
        char name[sizeof s.dmc_color_name + 1] = {};
        for (size_t k = 0; k < sizeof s.dmc_color_name && s.dmc_color_name[k]; ++k)
            name[k] = s.dmc_color_name[k];
        // The palette has three bytes a colour, so index 5 is read from bytes 15, 16 and 17. The
        // cast keeps symbol codes above 127 positive: 0xF4 prints as 244, not -12. The name stands
        // last because it may contain spaces.
        std::fprintf(out, "color %d %d %d %d symbol_color %d %d floss %d %s\n", i,
                     fi.palette[3 * i], fi.palette[3 * i + 1], fi.palette[3 * i + 2],
                     s.symbol_color, static_cast<unsigned char>(s.symbol[0]), s.dmc_symbol_color,
                     name);
    }
}

void dump_state(FILE *out)
{
    value(out, "NUM_OF_SYMBOLS", long(NUM_OF_SYMBOLS));
    value(out, "Image_width", Image_width);
    value(out, "Image_height", Image_height);
    value(out, "current_width", current_width);
    value(out, "current_height", current_height);
    value(out, "LEFT", LEFT);
    value(out, "RIGHT", RIGHT);
    value(out, "TOP", TOP);
    value(out, "BOTTOM", BOTTOM);
    value(out, "start_col", start_col);
    value(out, "end_col", end_col);
    value(out, "start_row", start_row);
    value(out, "end_row", end_row);
    value(out, "bits_per_pixel", bits_per_pixel);
    value(out, "system_bits_per_pixel", system_bits_per_pixel);
    value(out, "Max_palette_colors", Max_palette_colors);
    value(out, "videomode", videomode);
    value(out, "max_width", max_width);
    value(out, "max_height", max_height);
    value(out, "max_x_screen", max_x_screen);
    value(out, "max_y_screen", max_y_screen);
    value(out, "FONTDEEP", FONTDEEP);
    value(out, "MENUBARDEEP", MENUBARDEEP);
    value(out, "default_text", default_text);
    value(out, "max_files", max_files);
    value(out, "MAX_ACTIVE_PAGE", MAX_ACTIVE_PAGE);
    value(out, "active_page", active_page);
    value(out, "DOSYMBOLS", DOSYMBOLS);
    value(out, "BACKGROUND_STITCH", BACKGROUND_STITCH);
    value(out, "BLACK_AND_WHITE", BLACK_AND_WHITE);
    value(out, "current_symbol", current_symbol);
    value(out, "Evenweave", Evenweave);
    value(out, "Strands", Strands);
    value(out, "world_ll_x", world_ll_x);
    value(out, "world_ll_y", world_ll_y);
    value(out, "world_ur_x", world_ur_x);
    value(out, "world_ur_y", world_ur_y);
    value(out, "viewport_left", viewport_left);
    value(out, "viewport_top", viewport_top);
    value(out, "viewport_right", viewport_right);
    value(out, "viewport_bottom", viewport_bottom);
    value(out, "world_mouse_x", world_mouse_x);
    value(out, "world_mouse_y", world_mouse_y);
    value(out, "mouse_pos.x", mouse_pos.x);
    value(out, "mouse_pos.y", mouse_pos.y);
    bar(out, "up_and_down", up_and_down);
    bar(out, "left_and_right", left_and_right);
    value(out, "darkest_color", darkest_color);
    value(out, "lightest_color", lightest_color);
    value(out, "top_window_corner", top_window_corner);
    value(out, "left_window_corner", left_window_corner);
    value(out, "Dash_line_across", Dash_line_across);
    value(out, "Dash_line_up_down", Dash_line_up_down);
    value(out, "floss_matching", floss_matching);
    value(out, "undo_budget_mb", undo_budget_mb);
    value(out, "REDRAW", REDRAW);
    value(out, "SHOWING", SHOWING);
    value(out, "USING_MOUSE", USING_MOUSE);
    value(out, "my_left_button", my_left_button);
    value(out, "my_right_button", my_right_button);
    value(out, "PRINTERPORT", PRINTERPORT);
    value(out, "menuindex", menuindex);
    // At most eight titles are listed, while menuindex above prints in full: a value of 10 still
    // gives only menu0 to menu7.
    for (int i = 0; i < menuindex && i < 8; ++i)
        std::fprintf(out, "menu%d %s %s %d %d %d\n", i, menuarray[i].title, menuarray[i].menu_file,
                     menuarray[i].count, menuarray[i].frame.left, menuarray[i].frame.right);
    value(out, "max_memory_options", max_memory_options);
    // max_memory_options is the highest index in use, not a count, so the loop includes it: a
    // value of 0 still prints memory_to_use0.
    for (int i = 0; i <= max_memory_options && i < 4; ++i)
        std::fprintf(out, "memory_to_use%d %d\n", i, memory_to_use[i]);
    value(out, "image_number", image_number);
    value(out, "current_file_type", current_file_type);
    value(out, "chart_changed", chart_changed);
    // Empty estimates are left out, so the lines may have gaps; the k in the name, not the line's
    // position, tells which choice it belongs to.
    for (int k = 0; k < MAX_DPI_CHOICES; ++k)
        if (shown_dpi_estimate(k)[0])
            std::fprintf(out, "dpi_estimate_%d %s\n", k, shown_dpi_estimate(k));
    text(out, "chart_home", chart_home);
    text(out, "file_name", file_name);
    text(out, "title", kit_title());
    text(out, "input_file_name", input_file_name);
    text(out, "current_directory", current_directory);
    text(out, "files_here", files_here);
    text(out, "data_files_here", data_files_here);
    text(out, "library_files_here", library_files_here);
    text(out, "print_files_here", print_files_here);
    text(out, "rgb_file_here", rgb_file_here);
    text(out, "available_drives", available_drives);
    value(out, "shown_menu", shown_menu());
    value(out, "shown_message", shown_message());
    text(out, "shown_message_text", shown_message_text());
    value(out, "shown_help", shown_help());
    colours(out);
}
