// chart/row_column_edit.h — adding, inserting, deleting, clipping and shifting rows and columns.
#pragma once

int Row_column_edit();
