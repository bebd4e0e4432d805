// print/chart_print.h — the print dialog, printing and print-to-file.
#pragma once

void Print_it(int option);
