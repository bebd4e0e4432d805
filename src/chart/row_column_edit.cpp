// chart/row_column_edit.cpp — row and column editing.
#include "chart/row_column_edit.h"

int isnumber(int ch)
{
    return ch >= '0' && ch <= '9' ? ch : 0;
}
