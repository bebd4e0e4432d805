// kit/gx_library.h — the resource library: one file holding named entries (our own
// container, built by tools/pack_library). GXOPENLIB reads and checks the whole
// directory; every offset and size is checked against the file before it is used.
// Names are found ignoring case.
#pragma once
#include <cstdint>
#include <cstdio>

struct GXFINFO {
    char filename[13];  // 8.3 name
    int32_t filepos;    // offset of the bytes in the library file
    int32_t filesize;
    uint16_t filedate;  // DOS date and time of the source file
    uint16_t filetime;
};

struct GXLIB {
    FILE *fp;  // null while closed
    int32_t nfiles;
    GXFINFO *dir;     // nfiles entries, allocated by GXOPENLIB
    int32_t libsize;  // bytes in the library file
};

// gxERR_FILE (cannot read), gxERR_BADLIB (damaged), gxERR_NOMEMORY; lib is closed then.
int GXOPENLIB(GXLIB *lib, const char *dos_path);
// flags are not used. gxERR_NOTFOUND, or gxERR_BADARG when the library is not open.
int GXFINDFILE(GXLIB *lib, const char *name, GXFINFO *entry, int flags);
// length bytes of the entry from offset into buffer; gxERR_BADARG past its end, for an
// entry that is not one of this library's, or when closed; gxERR_FILE when reading fails.
int GXLIBBUFFER(GXLIB *lib, const GXFINFO *entry, int32_t offset, int32_t length, void *buffer);
int GXCLOSELIB(GXLIB *lib);
// Checks a library image in memory; 0 when it would open. Used by GXOPENLIB and the fuzzer.
int gx_library_check(const uint8_t *bytes, size_t size);
