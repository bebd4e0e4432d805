// core/chart_changes.cpp — the changed mark and the question before it is lost.
#include "core/chart_changes.h"

#include <cstdio>

#include "core/shared_state.h"

static struct {
    LEAVE_QUESTION ask = nullptr;  // the program's "save the changes?" question
} leave = {};

void mark_chart_changed()
{
    chart_changed = 1;
}

void mark_chart_saved(const char *path)
{
    chart_changed = 0;
    if (path)
        std::snprintf(chart_home, PATH_CHARS, "%s", path);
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
