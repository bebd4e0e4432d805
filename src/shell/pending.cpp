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
void View_grid(int) {}
int8_t Show_new_size() { return 0; }
uint8_t Get_one_row(int, uint8_t *, uint8_t) { return 0; }
void Show_one_row(int, uint8_t *, GXHEADER *) {}
int8_t Calculate_new_drawing(int, int) { return 0; }
int Scroll_box(int) { return 0; }
int Scroll_image() { return 0; }
int Save_edited_stuff(int) { return 0; }

// shell, sizing, print
int Size_menu() { return 0; }
int Scale_menu() { return 0; }
int isfloatnumber(int) { return 0; }
void Size_calculations() {}
int Check_size() { return 2; }
int Save_new_size(int, int) { return -1; }
void Print_it(int) {}
