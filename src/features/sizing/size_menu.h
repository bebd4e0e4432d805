// features/sizing/size_menu.h — fabric count, strands and the chart's size in inches.
#pragma once

int Size_menu();            // 1 when a rescale of a chart with stitches is pending
int isfloatnumber(int ch);  // ch for a decimal digit or the point, else 0
