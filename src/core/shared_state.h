// core/shared_state.h — everything one run of the program knows, as program-wide
// variables that every subsystem reads and writes in place. Invariants that every
// operation restores before it returns:
//   - NUM_OF_SYMBOLS counts the non-zero cells of the chart; 0 means no chart.
//   - Image_width = RIGHT - LEFT + 1 = end_col - start_col + 1, and
//     Image_height = TOP - BOTTOM + 1 = end_row - start_row + 1, with
//     start_col = max_width / 2 + LEFT and start_row = max_height / 2 - TOP.
//   - After every palette rebuild darkest_color is 0, lightest_color is
//     Max_palette_colors and color_table inverts the symbol_color mapping.
//   - At most one file is open at a time, through in_file.
// World coordinates: one unit per stitch, origin at the centre of the chart picture,
// y upwards: picture column = max_width / 2 + x, picture row = max_height / 2 - y.
#pragma once
#include <cstdint>
#include <cstdio>

#include "core/records.h"
#include "gui/gui_state.h"
#include "gui/records.h"
#include "kit/gx_library.h"
#include "kit/gx_virtual.h"
#include "kit/save_file.h"

// --- A. The chart picture and its palette ---------------------------------------------
extern GXHEADER all_symbols;  // the chart picture: max_width x max_height cells, one byte each
extern int16_t max_width;     // cells; 640 at start (the largest possible chart)
extern int16_t max_height;    // cells; 480 at start
extern uint8_t *this_row;     // the one row buffer of max_width bytes for all_symbols
extern FILEINFO fi;  // the picture description filled by the reader; its palette is the chart's
extern uint8_t bits_per_pixel;          // depth of the chart palette: 2^bits_per_pixel entries
extern uint8_t system_bits_per_pixel;   // the display's colour depth, 4 or 8
extern uint8_t Max_palette_colors;      // the display's last palette slot, 15 or 255
extern palette_x_ref color_table[256];  // display slot -> chart palette index it shows

// --- B. The chart's outline and size ---------------------------------------------------
extern int16_t Image_width;  // stitches
extern int16_t Image_height;
extern int16_t LEFT, RIGHT, TOP, BOTTOM;  // world units: first and last column, top and bottom row
extern int16_t start_col, end_col;        // picture cells, both ends included
extern int16_t start_row, end_row;
extern uint32_t NUM_OF_SYMBOLS;  // non-zero cells of the chart; 0 = no chart
extern int16_t current_width;    // size after the pending rescale
extern int16_t current_height;
extern int16_t *this_width;  // size used by the reader's row callbacks: the chart's or the motif's
extern int16_t *this_height;
extern int16_t *start_loading_grid_col;  // where the reader puts a loaded picture's first pixel
extern int16_t *start_loading_grid_row;

// --- C. Symbols, flosses and the census ------------------------------------------------
extern symbol_colors symbol_table[256];  // per chart palette index
extern uint8_t current_symbol;           // palette index the stitch editor puts; 1 at start
extern uint8_t these_symbols[256];       // the census: palette indices present, ascending
extern int16_t total_num_symbols;        // valid entries of these_symbols
extern int16_t num_skeins[256];          // skeins for the index at the same census position
extern int16_t print_stuff[257]
                          [10];    // printer glyphs: slot n = character 32 + n, bit 9 leftmost dot
extern int16_t print_symbols[10];  // dot masks 0x200, 0x100, ... 1
extern int16_t image_number;       // glyph slot being filled while prtgif.dta is read

// --- D. Fabric and the pending rescale -------------------------------------------------
extern int16_t Evenweave;             // fabric count, stitches per inch; 10
extern int16_t Strands;               // strands of floss per stitch; 3
extern int16_t stitch_dimensions[2];  // target size in stitches: height, width
extern uint8_t scu, scd, sru, srd;    // whole column/row enlarge and reduce factors; 0 = none
extern int16_t change_size;           // 0x40/0x80 columns grow/shrink, 0x10/0x20 rows grow/shrink
extern int16_t change_cols, change_cols_2, change_rows, change_rows_2;  // fine rescale periods
extern uint8_t scale_rows_up, scale_rows_down, scale_cols_up,
    scale_cols_down;  // offered factors; 2

// --- E. The main screen and the display ------------------------------------------------
extern uint8_t MAX_ACTIVE_PAGE;  // the highest page, 0 or 1
extern WINDOW grid_window;       // the main chart window
extern RECT grid_window_rect;
extern SCROLLBAR up_and_down;     // the main window's vertical scroll bar
extern SCROLLBAR left_and_right;  // and its horizontal one
extern int16_t world_ll_x, world_ll_y, world_ur_x,
    world_ur_y;                    // visible part of the chart, world units
extern int16_t Dash_line_across;   // squares between patterned vertical lines; 0 = none; 10
extern int16_t Dash_line_up_down;  // squares between patterned horizontal lines; 10
extern uint8_t floss_matching;     // FLOSS_MATCH_RGB (start) or FLOSS_MATCH_CIEDE2000
extern int16_t undo_budget_mb;     // megabytes the undo history may hold; 64
extern uint8_t REDRAW;             // the main loop redraws the chart at its next pass
extern uint8_t DOSYMBOLS;          // the chart shows symbols
extern uint8_t BLACK_AND_WHITE;    // symbols drawn in darkest_color
extern uint8_t BACKGROUND_STITCH;  // palette index 0 is a stitch with its own symbol
extern uint8_t SHOWING;            // 1 main screen, 3 chart viewer

// --- F. The chart viewer ---------------------------------------------------------------
extern int16_t start_drawing_col, start_drawing_row, end_drawing_col,
    end_drawing_row;           // full-size view, cells
extern int16_t corners[4][5];  // 0 box on screen, 1 working copy, 2 box in world units, 3 limits
extern int16_t edit_corners[2][4];     // source and destination corners of a move or copy
extern int16_t box_width, box_height;  // stitches
extern uint8_t NO_BOX;
extern int16_t Lib_width, Lib_height;                         // size of a motif to place
extern uint8_t library_box_width_up, library_box_width_down;  // motif factors; 1
extern uint8_t library_box_height_up, library_box_height_down;
extern int16_t PRINT_TOP, PRINT_BOTTOM, PRINT_LEFT,
    PRINT_RIGHT;  // world units: the region to print

// --- G. Printing and print-to-file -----------------------------------------------------
extern int16_t PRINTERPORT;    // BIOS printer number, 0 = first port
extern uint8_t *init_printer;  // the printer's command strings for one job
extern uint8_t *graphics_data_next_1;
extern uint8_t *graphics_data_next_2;
extern uint8_t *graphics_data_done;
extern uint8_t *color_command;
extern char copyright_info[26];                     // the page-header line, at most 25 characters
extern int16_t start_printing_i, end_printing_i;    // columns of the area printed, cells, inclusive
extern int16_t start_printing_j, end_printing_j;    // its rows
extern int16_t Square_width, Square_height;         // squares printed across and down
extern int16_t max_squares_wide;                    // squares per printed strip
extern int16_t start_this_square, end_this_square;  // the current strip's squares, end excluded
extern int16_t num_symbols_per_line, total_num_symbol_lines;  // colour-key layout
extern uint8_t *print_line;                                   // one printer dot row
extern char *page_info;                                       // the page-header text
extern uint16_t *encode_prt_stuff;  // one dot row of the page: a 10-dot glyph row per square
extern uint16_t *beginning_encode_prt_stuff;
extern uint16_t *end_encode_prt_stuff;
extern uint8_t *space_maker;  // separator dots of the current dot row, 0 or 1 each
extern uint8_t *space2;
extern uint8_t *space3;
extern uint8_t *dash_maker;
extern uint8_t *load_this_row;     // symbols of the chart row or key line being rendered
extern uint8_t *encode_gif_stuff;  // one output row of palette indices for the picture writer
extern uint8_t *beginning_encode_gif_stuff;
extern uint8_t *end_encode_gif_stuff;

// --- H. Input, mouse and the GUI -------------------------------------------------------
extern int16_t my_left_button;   // select button mask: 1, or 2 when left-handed
extern int16_t my_right_button;  // erase/cancel button mask
extern POINT mouse_pos;          // pointer, pixels; y relative to viewport_top while world is on
extern int16_t world_mouse_x, world_mouse_y;            // the cursor cell
extern int16_t view_mouse_moved_x, view_mouse_moved_y;  // counts since the last viewer move

// --- I. Files, paths and the resource library ------------------------------------------
extern char *files_here;          // the start directory, ending in a backslash
extern char *data_files_here;     // the shipped data; files_here unless the program is installed
extern char *current_directory;   // directory of the last opened or saved picture or chart
extern char *library_files_here;  // the motif library: start directory + "LIB\"
extern char *print_files_here;    // print-to-file pictures: working directory + "PAVPRT\"
extern char *rgb_file_here;       // full path of the floss table
extern char file_name[13];        // 8.3 name of the last opened or saved picture or chart
extern char lib_file_name[13];    // and of the last motif
extern char input_file_name[PATH_CHARS];  // full path of the last opened file
extern char *open_this_file;              // scratch path
extern uint8_t current_file_type;    // 1 the chart came from a GIF picture, 2 from a chart file
extern uint8_t chart_changed;        // 1 when the chart changed since it was opened or saved
extern char chart_home[PATH_CHARS];  // the file it was opened from or last saved to; "" for none
extern FILE *in_file;                // the one open file of the program
extern SAVEFILE save_target;         // a save in progress: in_file writes its temporary file
extern GXLIB pavlom_lib;             // the open resource library
extern GXFINFO file_info;            // the library entry last found
extern char *available_drives;       // drive letters, "A" onwards

// Every value above back to its state before start-up (zero, null or its start value).
// main calls it first; test fixtures call it so that no case inherits another's state.
void reset_shared_state();
