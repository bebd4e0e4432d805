// features/chart/row_column_edit.h — adding, inserting, deleting and clipping whole rows and
// columns of the chart, and the digits-only filter that every number field uses.
// Row_column_edit (Alt-2) asks for the operation, the sides and the count, then asks
// the user to point at the place for each chosen side. Every operation leaves the
// outline, the sizes and NUM_OF_SYMBOLS consistent and the cells outside the chart blank.
#pragma once
#include <cstdint>

#include "gui/records.h"

int Row_column_edit();  // the dialog, then the chosen operation; 0

// The side boxes, in this order; Do_where points at four boxes, a side is chosen
// when its box is selected.
enum { SIDE_LEFT = 0, SIDE_RIGHT = 1, SIDE_TOP = 2, SIDE_BOTTOM = 3, SIDES = 4 };
enum { OP_ADD = 0, OP_INSERT = 1, OP_DELETE = 2, OP_CLIP = 3 };

void Add_to_edges(const CHECKBOX *Do_where, int this_many);
void Insert_here(const CHECKBOX *Do_where, int how_many);
void Delete_here(const CHECKBOX *Do_where, int how_many);
void Clip_to_here(const CHECKBOX *Do_where);
// Shows for_what after the pointing line and lets the user put the pointer on a cell
// of the chart (arrow keys, Home, End or the mouse): 0 on Enter or a click, -1 on Esc.
int8_t Pause_and_wait(const char *for_what);

// What the dialog's OK tests: 0 when operation op with the chosen sides and count n
// fits the picture, else the message to show (17 columns or 19 rows for add and
// insert, 25 columns or 14 rows for delete); -1 when nothing is to be done.
int Row_column_check(int op, const uint8_t chosen[SIDES], int n);

// One side of an operation at a place already chosen (world x for left and right,
// world y for top and bottom; a place beyond the chart counts as its edge). They
// update the outline, the sizes and NUM_OF_SYMBOLS; a count that does not fit
// changes nothing and gives its message number. The titles go on the wait boxes.
int Insert_at(int side, int place, int n, const char *title = "");
int Delete_at(int side, int place, int n, const char *moving = "", const char *clearing = "");
int Clip_at(int side, int place, const char *title = "");
