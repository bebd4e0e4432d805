// shell/pending.cpp — commands whose modules have not landed yet. Each does nothing
// and reports nothing, so the command table can call every command by its name.
// A module that lands removes its entries here.
#include "chart/row_column_edit.h"
#include "chart/symbol_edit.h"
#include "chart/symbol_table.h"
#include "chart/symbol_viewer.h"
#include "colour/colour_editor.h"
#include "colour/floss_match.h"
#include "colour/palette.h"
#include "colour/reduce.h"
#include "display/chart_viewer.h"
#include "display/full_size_view.h"
#include "display/viewer_box.h"
#include "display/grid_draw.h"
#include "display/grid_geometry.h"
#include "files/gif_reader.h"
#include "files/gif_writer.h"
#include "print/chart_print.h"
#include "print/census.h"
#include "print/page_bands.h"
#include "shell/config.h"
#include "shell/shared_state.h"
#include "sizing/rescale.h"
#include "sizing/size_menu.h"

// files

// colour

// chart

// display

// shell, sizing, print
