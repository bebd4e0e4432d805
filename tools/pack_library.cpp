// tools/pack_library.cpp — builds the resource library pavlom.gxl from text files, one
// file per entry, named as the entry. Line ends become CR LF (records end in "$", CR,
// LF) and a last line without an end gets one. Entries are stored sorted by name, and
// the result is checked with the same reader the program uses.
//   pack_library OUTPUT.gxl FILE...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "kit/gx_library.h"

namespace {

// Packs text files into one library image: a 20-byte header, a directory of 26 bytes per entry,
// then the contents end to end. main takes each path through leaf, fits_entry_name and read_entry
// into an Entry, sorts the entries, and builds the whole image in memory with put16 and put32. The
// directory and the contents are written by two loops over the same sorted list, and the offsets
// are right only while both keep that order. Nothing reaches the disk until gx_library_check has
// accepted the image.
struct Entry {
    std::string name;
    std::vector<uint8_t> bytes;
    // Both stay 0 when the file's time cannot be read or its year does not fit.
    uint16_t date = 0, time = 0;
};

// Low byte first whatever the machine: 0x1234 is stored as 34 12.
void put16(std::vector<uint8_t> &out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t> &out, uint32_t v)
{
    put16(out, uint16_t(v));
    put16(out, uint16_t(v >> 16));
}

// A path ending in a slash gives an empty name, which main skips.
std::string leaf(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fits_entry_name(const std::string &name)
{
    const size_t dot = name.find('.');
    if (name.empty() || name.size() > 12 || dot == 0 || dot > 8)
        return false;
    // The extension has at most 3 characters and there is no second dot, so A.B.C is refused.
    if (dot != std::string::npos &&
        (name.size() - dot - 1 > 3 || name.find('.', dot + 1) != std::string::npos))
        return false;
    if (dot == std::string::npos && name.size() > 8)
        return false;
    for (char c : name)
        if (c <= 0x20 || c >= 0x7f || c == '\\' || c == '/')
            return false;
    return true;
}

bool read_entry(const std::string &path, Entry &e)
{
    FILE *fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr)
        return false;
    std::vector<uint8_t> raw;
    // An int, so that a byte 0xff is not taken for EOF.
    int c;
    while ((c = std::fgetc(fp)) != EOF)
        raw.push_back(uint8_t(c));
    const bool ok = std::ferror(fp) == 0;
    std::fclose(fp);
    if (!ok)
        return false;
    for (size_t i = 0; i < raw.size(); i++) {
        // Only a bare LF gains a CR; an existing CR LF passes unchanged. "a", LF, "b" becomes "a",
        // CR, LF, "b", CR, LF.
        if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r'))
            e.bytes.push_back('\r');
        e.bytes.push_back(raw[i]);
    }
    // An empty file stays an empty entry.
    if (!e.bytes.empty() && e.bytes.back() != '\n') {
        e.bytes.push_back('\r');
        e.bytes.push_back('\n');
    }
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        struct tm t;
        // tm_year counts from 1900 and the packed year from 1980 in 7 bits, hence 80 to 207.
        if (localtime_r(&st.st_mtime, &t) != nullptr && t.tm_year >= 80 && t.tm_year < 208) {
            e.date = uint16_t(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
            // Seconds are stored in steps of two to fit 5 bits: 13:30:10 gives 13 << 11 | 30 << 5
            // | 5 = 0x6bc5.
            e.time = uint16_t((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2));
        }
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: pack_library OUTPUT.gxl FILE...\n");
        return 2;
    }
    const std::string output = argv[1];
    std::vector<Entry> entries;
    for (int i = 2; i < argc; i++) {
        Entry e;
        e.name = leaf(argv[i]);
        // This comes before the name test, so that hidden files are passed over and do not stop
        // the run.
        if (e.name == "README.md" || e.name.empty() || e.name[0] == '.')
            continue;
        if (!fits_entry_name(e.name)) {
            std::fprintf(stderr, "pack_library: %s: entry names are 8.3 names\n", argv[i]);
            return 1;
        }
        if (!read_entry(argv[i], e)) {
            std::fprintf(stderr, "pack_library: cannot read %s\n", argv[i]);
            return 1;
        }
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.name < b.name; });

    // Offsets count from the start of the file: with 2 entries the contents begin at 20 + 52 = 72.
    const uint32_t data_start = uint32_t(20 + 26 * entries.size());
    uint32_t total = data_start;
    for (const auto &e : entries)
        total += uint32_t(e.bytes.size());
    std::vector<uint8_t> out = {'P', 'A', 'V', 'G', 'X', 'L', 0x1a, 0};
    put16(out, 1);
    put16(out, 0);
    put32(out, uint32_t(entries.size()));
    put32(out, total);
    uint32_t pos = data_start;
    for (const auto &e : entries) {
        char name[14] = {};
        // copy adds no terminator; the zeroed array supplies at least two zero bytes after 12
        // characters.
        e.name.copy(name, 12);
        out.insert(out.end(), name, name + 14);
        put32(out, pos);
        put32(out, uint32_t(e.bytes.size()));
        put16(out, e.date);
        put16(out, e.time);
        pos += uint32_t(e.bytes.size());
    }
    for (const auto &e : entries)
        out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    if (gx_library_check(out.data(), out.size()) != 0) {
        std::fprintf(stderr, "pack_library: the library does not check (duplicate names?)\n");
        return 1;
    }

    // Written beside the target and then renamed, so a failed write leaves an earlier library as
    // it was.
    const std::string tmp = output + ".tmp";
    FILE *fp = std::fopen(tmp.c_str(), "wb");
    if (fp == nullptr) {
        std::fprintf(stderr, "pack_library: cannot create %s\n", tmp.c_str());
        return 1;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), fp) == out.size();
    // fclose stands first so that it runs even after a short write.
    ok = std::fclose(fp) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), output.c_str()) != 0) {
        std::remove(tmp.c_str());
        std::fprintf(stderr, "pack_library: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
