// features/print/chart_print.h — the print dialog, printing and print-to-file. Print_it asks
// whether the pages go to the printer or into a GIF picture and runs that; Print_Chart
// prints on the printer that pavlompt.cfg describes, in strips as wide as the paper and
// pages as high, with the colour key under each strip or as a strip of its own.
// Options (print_layout.h): PRINT_KEY_ONLY the colour key only, PRINT_WHOLE the whole
// chart, PRINT_BOX the selected box; the caller sets PRINT_TOP, PRINT_LEFT, PRINT_RIGHT
// and PRINT_BOTTOM for the last two.
#pragma once

#include "features/print/print_layout.h"

void Print_it(int option);
// Every outcome is reported by message: 40 no description, 6 a damaged description, a
// printer that failed or no memory.
void Print_Chart(unsigned char TYPE);
