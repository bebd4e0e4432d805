// fuzz/picture_fuzz.cpp — the picture import over every format it reads: the bytes are
// a file as the user might open it. The first byte picks the size asked for (the
// picture's own, or a few stitches across), so both the straight copy and the
// averaging run; every picture that decodes is turned into chart colours (through
// the median cut when it has more than 255).
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/shared_state.h"
#include "features/files/picture_import.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "shell/program_state.h"
#include "support/program_fixture.h"

// The headless screen, for the wait box of the median cut.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    programtest::bare_display("/tmp");
    programtest::bare_screen_values();
    max_width = 640;
    max_height = 480;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int across = data[0] & 0x3F;
    std::vector<uint8_t> bytes(data + 1, data + size);
    PICTURE_SIZE s = {};
    volatile uint8_t rc = picture_size(bytes.data(), bytes.size(), &s);
    if (rc != 0)
        return 0;
    PICTURE pic;
    const int width = across == 0 ? 0 : across;
    const int height = across == 0 ? 0 : 1 + (data[0] >> 6) * 7;
    rc = picture_read(bytes.data(), bytes.size(), width, height, &pic);
    if (rc != 0 || pic.width * pic.height > 1 << 22)
        return 0;
    std::vector<uint8_t> cells(size_t(pic.width) * size_t(pic.height));
    uint8_t palette[768];
    int colours = 0;
    volatile int r = picture_colours(&pic, palette, cells.data(), &colours);
    (void)r;
    volatile uint8_t first = cells.empty() ? 0 : cells[0];
    (void)first;
    return 0;
}
