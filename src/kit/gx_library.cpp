// kit/gx_library.cpp — the resource library file. Layout, all numbers little-endian:
//   header    20 bytes: "PAVGXL\x1a\0", version u16 (1), flags u16 (0), entry count u32,
//             file size u32 (the whole file)
//   directory count x 26 bytes: name 13 bytes (NUL-terminated, zero-padded), 1 zero
//             byte, offset u32, size u32, DOS date u16, DOS time u16
//   data      the entries' bytes, one after another in some order, without gaps or
//             overlaps, up to the end of the file
// A library is used only after gx_library_check has accepted every one of these rules.
#include "kit/gx_library.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kit/dos_files.h"
#include "kit/gx_display.h"

namespace {
constexpr uint8_t kMagic[8] = {'P', 'A', 'V', 'G', 'X', 'L', 0x1a, 0};
constexpr size_t kHeader = 20, kEntry = 26;
// Bounds both the entries vector that check allocates from a count read out of the file and its
// pairwise name comparison, about 8.4 million pairs at the limit.
constexpr uint32_t kMaxEntries = 4096;
// At 64 MiB every accepted position and size fits in int32_t, so the narrowing casts in check and
// GXOPENLIB lose nothing.
constexpr long kMaxLibrary = 64L << 20;
}  // namespace

static uint16_t get16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

static uint32_t get32(const uint8_t *p)
{
    // Each byte is widened before its shift; a plain int would overflow at p[3] << 24 once that
    // byte reaches 0x80.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Compares without regard to case. A name that is a prefix of the other fails at its terminator,
// so neither string is read past its end.
static bool same_name(const char *a, const char *b)
{
    for (;; a++, b++) {
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
        if (*a == 0)
            return true;
    }
}

// Checks the image and, when dir is given, fills it with the entries.
static int check(const uint8_t *bytes, size_t size, std::vector<GXFINFO> *dir)
{
    if (bytes == nullptr || size < kHeader || size > size_t(kMaxLibrary))
        return gxERR_BADLIB;
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0 || get16(bytes + 8) != 1 ||
        get16(bytes + 10) != 0)
        return gxERR_BADLIB;
    const uint32_t count = get32(bytes + 12);
    if (get32(bytes + 16) != size || count > kMaxEntries)
        return gxERR_BADLIB;
    // Worked out in 64 bits before any entry is read, so the loop below stays inside the image.
    // Two entries give 20 + 2 * 26 = 72.
    const uint64_t data_start = kHeader + uint64_t(count) * kEntry;
    if (data_start > size)
        return gxERR_BADLIB;
    std::vector<GXFINFO> entries(count);
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t *e = bytes + kHeader + size_t(i) * kEntry;
        // The terminator must lie within the 13 bytes, so a name has 1 to 12 characters.
        const void *nul = std::memchr(e, 0, 13);
        if (nul == nullptr || nul == e || e[13] != 0)
            return gxERR_BADLIB;
        const size_t len = size_t(static_cast<const uint8_t *>(nul) - e);
        for (size_t k = 0; k < 13; k++) {
            const bool printable = e[k] > 0x20 && e[k] < 0x7f && e[k] != '\\' && e[k] != '/';
            if (k < len ? !printable : e[k] != 0)
                return gxERR_BADLIB;
        }
        const uint64_t pos = get32(e + 14), len_bytes = get32(e + 18);
        // Both values are 64-bit, so a huge size cannot wrap the sum round to something that
        // passes.
        if (pos < data_start || pos + len_bytes > size)
            return gxERR_BADLIB;
        GXFINFO &f = entries[i];
        std::memcpy(f.filename, e, 13);
        f.filepos = int32_t(pos);
        f.filesize = int32_t(len_bytes);
        f.filedate = get16(e + 22);
        f.filetime = get16(e + 24);
    }
    // Pointers are sorted rather than the entries, so dir keeps the order of the file's directory.
    std::vector<const GXFINFO *> order;
    for (const auto &f : entries)
        order.push_back(&f);
    std::sort(order.begin(), order.end(), [](const GXFINFO *a, const GXFINFO *b) {
        // At equal positions the smaller size goes first, which lets an empty entry share its
        // position with the next one. Sizes 0 and 10 at 72 move expected from 72 to 72 to 82; the
        // other way round, the empty entry would be refused.
        return a->filepos != b->filepos ? a->filepos < b->filepos : a->filesize < b->filesize;
    });
    // The entries tile the data exactly: no gaps, no overlaps, nothing after the last.
    uint64_t expected = data_start;
    for (const GXFINFO *f : order) {
        if (uint64_t(f->filepos) != expected)
            return gxERR_BADLIB;
        expected += uint64_t(f->filesize);
    }
    if (expected != size)
        return gxERR_BADLIB;
    // Names differing only in case count as duplicates, because GXFINDFILE ignores case and stops
    // at its first match.
    for (size_t i = 0; i < entries.size(); i++)
        for (size_t k = i + 1; k < entries.size(); k++)
            if (same_name(entries[i].filename, entries[k].filename))
                return gxERR_BADLIB;
    // Reached only once every rule holds, so a refused image leaves the caller's vector untouched.
    if (dir != nullptr)
        *dir = std::move(entries);
    return gxSUCCESS;
}

int gx_library_check(const uint8_t *bytes, size_t size)
{
    return check(bytes, size, nullptr);
}

// Reads the whole file once to check it, then keeps only the directory and the open stream;
// GXLIBBUFFER reads entry data from that stream on demand. On failure the stream is closed and lib
// stays empty.
int GXOPENLIB(GXLIB *lib, const char *dos_path)
{
    if (lib == nullptr)
        return gxERR_BADARG;
    *lib = GXLIB{};
    FILE *fp = dos_fopen(dos_path, "rb");
    if (fp == nullptr)
        return gxERR_FILE;
    long size = -1;
    if (std::fseek(fp, 0, SEEK_END) == 0)
        size = std::ftell(fp);
    if (size < 0 || size > kMaxLibrary || std::fseek(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        return size > kMaxLibrary ? gxERR_BADLIB : gxERR_FILE;
    }
    std::vector<uint8_t> image(static_cast<size_t>(size));
    // An empty file skips the read and is refused by check as shorter than a header.
    if (size > 0 && std::fread(image.data(), 1, image.size(), fp) != image.size()) {
        std::fclose(fp);
        return gxERR_FILE;
    }
    std::vector<GXFINFO> dir;
    if (check(image.data(), image.size(), &dir) != gxSUCCESS) {
        std::fclose(fp);
        return gxERR_BADLIB;
    }
    // The extra element keeps the request above zero bytes for a library without entries, so a
    // null result means only that memory ran out. GXCLOSELIB releases the block with free.
    GXFINFO *copy = static_cast<GXFINFO *>(std::malloc(sizeof(GXFINFO) * (dir.size() + 1)));
    if (copy == nullptr) {
        std::fclose(fp);
        return gxERR_NOMEMORY;
    }
    std::copy(dir.begin(), dir.end(), copy);
    lib->fp = fp;
    lib->nfiles = int32_t(dir.size());
    lib->dir = copy;
    lib->libsize = int32_t(size);
    return gxSUCCESS;
}

int GXFINDFILE(GXLIB *lib, const char *name, GXFINFO *entry, int)
{
    if (lib == nullptr || lib->fp == nullptr || name == nullptr)
        return gxERR_BADARG;
    for (int32_t i = 0; i < lib->nfiles; i++)
        if (same_name(lib->dir[i].filename, name)) {
            if (entry != nullptr)
                *entry = lib->dir[i];
            return gxSUCCESS;
        }
    return gxERR_NOTFOUND;
}

int GXLIBBUFFER(GXLIB *lib, const GXFINFO *entry, int32_t offset, int32_t length, void *buffer)
{
    if (lib == nullptr || lib->fp == nullptr || entry == nullptr || offset < 0 || length < 0 ||
        (buffer == nullptr && length > 0))
        return gxERR_BADARG;
    // Only an entry of this library, and only inside it.
    bool known = false;
    // Matched by position and size, not by name, so a caller's own copy of an entry is accepted.
    for (int32_t i = 0; i < lib->nfiles && !known; i++)
        known = lib->dir[i].filepos == entry->filepos && lib->dir[i].filesize == entry->filesize;
    // The 64-bit sum keeps a large offset plus length from overflowing past the test.
    if (!known || int64_t(offset) + length > entry->filesize)
        return gxERR_BADARG;
    if (length == 0)
        return gxSUCCESS;
    // Seeks on every call because all reads share one stream position. A failed read may leave the
    // buffer partly filled.
    if (std::fseek(lib->fp, long(entry->filepos) + offset, SEEK_SET) != 0 ||
        std::fread(buffer, 1, size_t(length), lib->fp) != size_t(length))
        return gxERR_FILE;
    return gxSUCCESS;
}

int GXCLOSELIB(GXLIB *lib)
{
    if (lib == nullptr)
        return gxERR_BADARG;
    if (lib->fp != nullptr)
        std::fclose(lib->fp);
    // The directory may be null here, which free ignores; with the reset below, closing the same
    // library again succeeds and does nothing.
    std::free(lib->dir);
    *lib = GXLIB{};
    return gxSUCCESS;
}
