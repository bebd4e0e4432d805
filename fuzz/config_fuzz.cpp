// Fuzz target: the reader of pavlom2.cfg, over any bytes, into the shared state.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "core/shared_state.h"
#include "shell/program_state.h"
#include "shell/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static char paths[4][PATH_CHARS];
    reset_program_state();
    library_files_here = paths[0];
    rgb_file_here = paths[1];
    current_directory = paths[2];
    print_files_here = paths[3];
    FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "r");
    if (!f)
        return 0;
    read_configuration_from(f);
    std::fclose(f);
    volatile int seen = max_width + max_height + Dash_line_across + Dash_line_up_down + videomode;
    for (const auto &p : paths)
        seen = seen + p[PATH_CHARS - 1];  // every path stays terminated within its buffer
    (void)seen;
    return 0;
}
