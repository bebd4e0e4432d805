// core/start_files.cpp — paths of the files opened by a fixed name: a folder ending in
// a backslash and the name, cut to a path buffer.
#include "core/start_files.h"

#include <cstdio>

#include "core/shared_state.h"
#include "kit/dos_files.h"

static void join(char *out, const char *dir, const char *name)
{
    std::snprintf(out, PATH_CHARS, "%s%s", dir ? dir : "", name);
}

void data_file_path(const char *name, char *out)
{
    join(out, data_files_here ? data_files_here : files_here, name);
}

void user_or_data_file_path(const char *name, char *out)
{
    join(out, files_here, name);
    if (data_files_here && !dos_exists(out, 0))
        data_file_path(name, out);
}
