// fuzz/library_fuzz.cpp — the resource library check on arbitrary bytes. An image that
// passes is opened from a file and every entry is found by name and read whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include "kit/gx_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    volatile int result = gx_library_check(data, size);
    if (result != 0)
        return 0;
    char path[] = "/tmp/library_fuzz_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    const bool written = write(fd, data, size) == ssize_t(size);
    close(fd);
    GXLIB lib;
    if (written && GXOPENLIB(&lib, path) == 0) {
        for (int32_t i = 0; i < lib.nfiles; i++) {
            GXFINFO e;
            result = GXFINDFILE(&lib, lib.dir[i].filename, &e, 0);
            std::vector<uint8_t> buf(size_t(e.filesize) + 1);
            result = GXLIBBUFFER(&lib, &e, 0, e.filesize, buf.data());
            result = GXLIBBUFFER(&lib, &e, 1, e.filesize, buf.data());
            volatile uint8_t first = e.filesize > 0 ? buf[0] : 0;
            (void)first;
        }
        GXCLOSELIB(&lib);
    }
    unlink(path);
    return 0;
}
