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
#include "display/grid_draw.h"
#include "display/grid_geometry.h"
#include "files/gif_reader.h"
#include "files/gif_writer.h"
#include "print/chart_print.h"
#include "print/page_bands.h"
#include "shell/config.h"
#include "shell/shared_state.h"
#include "sizing/rescale.h"
#include "sizing/size_menu.h"

// files

// colour
void Assign_dmc_to_rgb()
{
    if (in_file) {
        fclose(in_file);
        in_file = nullptr;
    }
}
int Find_nearest_dmc(uint8_t, uint8_t, uint8_t, const DMC_RECORD *, int) { return 0; }
int Find_darkest_lightest(uint8_t) { return 0; }
int set_vga_palette(const uint8_t *, const uint8_t *) { return 0; }
int set_one_palette(const uint8_t *, int) { return 0; }
int Show_colors(uint8_t) { return 0; }

// chart
void init_big_table() {}
int Load_Prt_table(uint8_t *, int, int) { return 0; }
uint8_t Restore_current_image() { return 0; }
void Edit_symbols(int) {}
int Show_symbols(uint8_t) { return 0; }
void Mass_symbol_update() {}
void View_symbols() {}
int Row_column_edit() { return 0; }

// display
void Initialize_grid() {}
void New_size_no_symbols() {}
void Calculate_Gauge() {}
void Calculate_true_start_col() {}
void Calculate_true_start_row() {}
void Calculate_new_start_drawing_col(int) {}
void Calculate_new_start_drawing_row(int) {}
void Draw_grid()
{
    REDRAW = 0;
    SHOWING = 1;
}
void Do_symbols() {}
void View_grid(int) {}

// shell, sizing, print
void Configuration() {}
int Size_menu() { return 0; }
int Scale_menu() { return 0; }
void Print_it(int) {}
