// features/files/restore_image.cpp — reloading the current picture. A reload that the
// reader refuses leaves the whole picture outlined and shown as coloured squares; a
// photograph that cannot be opened again leaves the chart as it was.
#include "features/files/restore_image.h"

#include <cstdio>

#include "core/chart_changes.h"
#include "core/floss_match.h"
#include "core/grid_geometry.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "features/files/colour_zero.h"
#include "features/files/file_types.h"
#include "features/files/gif_reader.h"
#include "features/files/picture_import.h"
#include "gui/dialogs.h"
#include "kit/dos_files.h"
#include "kit/gx_mouse.h"

enum { OVERRIDE_CHARS = 32 };

static void match_flosses()
{
    in_file = rgb_file_here ? dos_fopen(rgb_file_here, "rb") : nullptr;
    if (!in_file) {
        Error_message_about(MSG_NO_FLOSS_TABLE, MSG_ORDINARY, rgb_file_here);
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
    // A photograph opens again at the size chosen for it; a failure keeps the chart.
    const bool imported = current_file_type == TYPE_GIF && picture_was_imported(input_file_name);
    if (imported) {
        fclose(in_file);
        in_file = nullptr;
    }
    const int8_t rc =
        imported ? open_picture(input_file_name, true) : unpackgif(in_file, &current_file_type);
    if (in_file)
        fclose(in_file);
    in_file = nullptr;
    GRDISPLAYMOUSE(1);
    if (imported && rc > 0) {
        Error_message(uint8_t(rc), MSG_ORDINARY);
        return 0;
    }
    if (rc != 0) {
        if (rc > 0)
            Error_message(uint8_t(rc), MSG_ORDINARY);
        // the chart after a failed reload: the whole picture, shown as coloured squares
        whole_picture_outline();
        DOSYMBOLS = 0;
        mark_chart_saved(nullptr);
        return 0;
    }
    mark_chart_saved(input_file_name);
    if (current_file_type == TYPE_GIF) {
        Offer_colour_zero();
        match_flosses();
    } else if (current_file_type == TYPE_CHART) {
        char first[OVERRIDE_CHARS] = {}, second[OVERRIDE_CHARS] = {};
        char *lines[2] = {first, second};
        Read_from_library(2, "override.pmt", lines, OVERRIDE_CHARS);
        if (yesno(first, second) == 1) {
            match_flosses();
            mark_chart_changed();
        }
    }
    return 0;
}
