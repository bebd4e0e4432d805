// chart/symbol_table.cpp — clearing the chart picture, the printer glyphs and reloading
// the current picture. The glyph table is only written here, while prtgif.dta is read
// at start-up; slot image_number is the glyph being filled and never passes 256.
#include "chart/symbol_table.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "colour/floss_match.h"
#include "display/grid_geometry.h"
#include "files/gif_reader.h"
#include "gui/dialogs.h"
#include "kit/dos_files.h"
#include "kit/gx_mouse.h"
#include "kit/gx_virtual.h"
#include "kit/keys.h"
#include "shell/input.h"
#include "shell/messages.h"
#include "shell/shared_state.h"

enum { GLYPH_DOTS = 10, LAST_GLYPH = 256, OVERRIDE_CHARS = 32 };

static struct {
    int row = 0;  // dot row of the glyph being filled
} glyph = {};

void init_big_table()
{
    std::vector<uint8_t> zero(size_t(max_width > 0 ? max_width : 1), 0);
    WINDOW *wait = openWait("Initializing symbol table", 1);
    for (int i = 0; i < max_height; ++i) {
        if (Get_input() == KEY_ESC) {
            closeWait(wait);
            quit_pgm();
        }
        GXSETVIRTUALSCANLINE(&all_symbols, i, zero.data());
        updateWait(wait, i, max_height);
    }
    closeWait(wait);
    NUM_OF_SYMBOLS = 0;
}

int Load_Prt_table(uint8_t *pixels, int, int RESET_STUFF)
{
    if (RESET_STUFF == 1) {
        // Images past the last slot are read but have nowhere to go.
        if (image_number < LAST_GLYPH + 1)
            ++image_number;
        if (image_number <= LAST_GLYPH)
            std::memset(print_stuff[image_number], 0, sizeof print_stuff[image_number]);
        glyph.row = 0;
    }
    if (Check_abort() == KEY_ESC)
        quit_pgm();
    if (image_number >= 1 && image_number <= LAST_GLYPH && glyph.row < GLYPH_DOTS) {
        const int dots = fi.width < int(GLYPH_DOTS) ? fi.width : int(GLYPH_DOTS);
        for (int k = 0; k < dots; ++k)
            if (pixels[k] != 0)
                print_stuff[image_number][glyph.row] |= print_symbols[k];
    }
    ++glyph.row;
    return 0;
}

static void match_flosses()
{
    in_file = rgb_file_here ? dos_fopen(rgb_file_here, "rb") : nullptr;
    if (!in_file) {
        Error_message(MSG_NO_FLOSS_TABLE, MSG_ORDINARY);
        return;
    }
    Assign_dmc_to_rgb();
}

uint8_t Restore_current_image()
{
    if (open_this_file && open_this_file != input_file_name) {
        std::snprintf(open_this_file, PATH_CHARS, "%s", input_file_name);
    }
    in_file = dos_fopen(input_file_name, "rb");
    if (!in_file) {
        Error_message(MSG_CANNOT_REOPEN, MSG_ORDINARY);
        return 0xFF;
    }
    GRDISPLAYMOUSE(0);
    const int8_t rc = unpackgif(in_file, &current_file_type);
    fclose(in_file);
    in_file = nullptr;
    GRDISPLAYMOUSE(1);
    if (rc != 0) {
        if (rc > 0)
            Error_message(uint8_t(rc), MSG_ORDINARY);
        // the chart after a failed reload: the whole picture, shown as coloured squares
        whole_picture_outline();
        DOSYMBOLS = 0;
        return 0;
    }
    if (current_file_type == 1) {
        match_flosses();
    } else if (current_file_type == 2) {
        char first[OVERRIDE_CHARS] = {}, second[OVERRIDE_CHARS] = {};
        char *lines[2] = {first, second};
        Read_from_library(2, "override.pmt", lines, OVERRIDE_CHARS);
        if (yesno(first, second) == 1)
            match_flosses();
    }
    return 0;
}
