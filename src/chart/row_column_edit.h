// chart/row_column_edit.h — adding, inserting, deleting, clipping and shifting rows and
// columns, and the digits-only filter that every number field of the program uses.
#pragma once

int Row_column_edit();
int isnumber(int ch);                // ch when it is a decimal digit, else 0
