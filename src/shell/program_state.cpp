// shell/program_state.cpp — every module's reset, called in one place. A module with a
// record of its own adds its reset here.
#include "shell/program_state.h"

#include "core/floss_match.h"
#include "core/input.h"
#include "core/messages.h"
#include "core/page_bands.h"
#include "core/shared_state.h"
#include "core/symbol_table.h"
#include "core/undo.h"
#include "features/colour/reduce.h"
#include "features/files/gif_reader.h"
#include "features/files/gif_writer.h"
#include "features/files/picture_import.h"
#include "features/print/pdf_dialog.h"
#include "features/print/printer_setup.h"
#include "features/viewer/chart_viewer.h"
#include "gui/dialogs.h"
#include "kit/dos_files.h"
#include "kit/gx_convert.h"
#include "kit/gx_text.h"
#include "shell/commands.h"
#include "shell/startup.h"
#include "shell/undo_commands.h"

void reset_program_state()
{
    // the kit's own records that no start or mode change resets
    gx_text_reset();
    gx_convert_reset();
    dos_files_reset();
    // the toolkit
    dialogs_reset();
    // the core services; reset_shared_state also resets the toolkit's values
    reset_shared_state();
    input_reset();
    messages_reset();
    symbol_table_reset();
    floss_match_reset();
    page_bands_reset();
    undo_reset();
    // the features
    gif_reader_reset();
    gif_writer_reset();
    picture_import_reset();
    reset_reduce_state();
    printer_setup_reset();
    pdf_dialog_reset();
    chart_viewer_reset();
    // the shell
    commands_reset();
    undo_commands_reset();
    startup_reset();
}
