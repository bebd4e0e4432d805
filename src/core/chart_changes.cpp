// core/chart_changes.cpp — the changed mark and the question before it is lost.
#include "core/chart_changes.h"

#include <cstdio>

#include "core/shared_state.h"
#include "core/undo.h"
#include "kit/backend.h"

static struct {
    LEAVE_QUESTION ask = nullptr;  // the program's "save the changes?" question
} leave = {};

// The window's title follows the mark: the chart's file, starred while it has changes.
void mark_chart_changed()
{
    // every stitch marks the chart: the title changes only with the first
    if (chart_changed)
        return;
    chart_changed = 1;
    kit_set_title(chart_home, 1);
}

void mark_chart_saved(const char *path)
{
    chart_changed = 0;
    if (path) {
        std::snprintf(chart_home, PATH_CHARS, "%s", path);
        undo_mark_saved();  // undoing back to here is undoing back to the file
    }
    kit_set_title(chart_home, 0);
}

void set_leave_question(LEAVE_QUESTION ask)
{
    leave.ask = ask;
}

int may_leave()
{
    if (!chart_changed || !leave.ask)
        return 1;
    return leave.ask();
}
