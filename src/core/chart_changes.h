// core/chart_changes.h — whether the chart holds work that no file has. Every command
// that changes the chart (stitches, palette, symbol colours, flosses, fabric) calls
// mark_chart_changed; opening and saving call mark_chart_saved with the file. Anything
// that would leave or replace the chart asks may_leave first.
#pragma once
#include <cstdint>

void mark_chart_changed();  // chart_changed := 1; the window's title gets its "*"
// chart_changed := 0; chart_home := path (the chart is now that file's), unless null;
// the window's title names chart_home ("" for none).
void mark_chart_saved(const char *path);

// The question asked before changes are lost: 1 go on (saved, or the user let them go),
// 0 stay. Installed by the program; without one, nothing is asked.
using LEAVE_QUESTION = int (*)();
void set_leave_question(LEAVE_QUESTION ask);
// 1 when the chart is unchanged, else the question's answer.
int may_leave();
