// The resource library reader: entries found ignoring case, reads kept inside their
// entry, and every damaged container refused before anything of it is used.
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "kit/gx_display.h"
#include "kit/gx_library.h"

namespace {

// One entry for build. Strings carry their own length, so the bytes may be empty or hold zeros.
struct Item {
    std::string name, bytes;
};

// Low byte first, by shifts, so the image is the same whatever the byte order of the host. The
// vector must already reach at + 1.
void put16(std::vector<uint8_t> &v, size_t at, uint16_t x)
{
    v[at] = uint8_t(x);
    v[at + 1] = uint8_t(x >> 8);
}

void put32(std::vector<uint8_t> &v, size_t at, uint32_t x)
{
    put16(v, at, uint16_t(x));
    put16(v, at + 2, uint16_t(x >> 16));
}

// The top byte is made unsigned before its shift: a uint8_t promotes to int, where a byte of 0x80
// or more shifted by 24 would reach the sign bit.
uint32_t get32(const std::vector<uint8_t> &v, size_t at)
{
    return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (uint32_t(v[at + 3]) << 24);
}

// A library image in the container layout: 20-byte header, 26-byte directory slots, data.
std::vector<uint8_t> build(const std::vector<Item> &items)
{
    // Data begins right after the directory: for the four items of kItems that is 20 + 104 = 124.
    const size_t start = 20 + 26 * items.size();
    size_t total = start;
    for (const auto &i : items)
        total += i.bytes.size();
    // The zero fill supplies what is not written below: the flags at 10, the end of each name and
    // the padding byte at slot + 13.
    std::vector<uint8_t> v(total, 0);
    std::memcpy(v.data(), "PAVGXL\x1a\0", 8);
    put16(v, 8, 1);
    put32(v, 12, uint32_t(items.size()));
    put32(v, 16, uint32_t(total));
    size_t pos = start;
    for (size_t k = 0; k < items.size(); k++) {
        const size_t slot = 20 + 26 * k;
        // The name field is 13 bytes with its ending zero, so a name may have 12 characters; one
        // of 13 would fill the field and leave no end.
        std::memcpy(&v[slot], items[k].name.c_str(), std::min<size_t>(items[k].name.size(), 13));
        put32(v, slot + 14, uint32_t(pos));
        put32(v, slot + 18, uint32_t(items[k].bytes.size()));
        // The packed DOS date: years since 1980 from bit 9, the month from bit 5, the day in the
        // low five bits, here 23143. The time beside it packs hours from bit 11 and minutes from
        // bit 5.
        put16(v, slot + 22, (45 << 9) | (3 << 5) | 7);
        put16(v, slot + 24, (12 << 11) | (30 << 5));
        std::memcpy(&v[pos], items[k].bytes.data(), items[k].bytes.size());
        pos += items[k].bytes.size();
    }
    return v;
}

// The tests rely on this order and these sizes: 14, 14, 0 and 7 bytes at offsets 124, 138, 152 and
// 152, 159 bytes in all. The empty entry shares its offset with the next one, which a check for
// overlaps has to allow.
const std::vector<Item> kItems = {{"info.BUT", "OK$\r\nCANCEL$\r\n"},
                                  {"error.msg", "2 No memory$\r\n"},
                                  {"empty.pmt", ""},
                                  {"wait.pmt", "Wait$\r\n"}};

// Gives each test a library file of its own and an initially zeroed GXLIB. TearDown closes lib
// whether the test opened it, failed to open it or has closed it already.
class Library : public ::testing::Test {
  protected:
    std::string path;
    GXLIB lib = {};
    // The process id keeps test programs running side by side off each other's file.
    void SetUp() override { path = "/tmp/lib" + std::to_string(getpid() % 100000) + ".gxl"; }
    void TearDown() override
    {
        GXCLOSELIB(&lib);
        unlink(path.c_str());
    }
    // A failed ASSERT_ in here returns from this helper only; the test that called it runs on.
    void write(const std::vector<uint8_t> &v)
    {
        FILE *fp = std::fopen(path.c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        std::fwrite(v.data(), 1, v.size(), fp);
        std::fclose(fp);
    }
};

TEST(LibraryCheck, AcceptsWellFormedImages)
{
    EXPECT_EQ(gx_library_check(build(kItems).data(), build(kItems).size()), 0);
    // A header with no entries, 20 bytes long, is a valid library.
    const auto none = build({});
    EXPECT_EQ(gx_library_check(none.data(), none.size()), 0);
    EXPECT_EQ(gx_library_check(nullptr, 0), gxERR_BADLIB);
}

TEST(LibraryCheck, TruncatedAtEveryOffsetIsRefused)
{
    const auto v = build(kItems);
    // The header records the full 159 bytes, so every shorter length contradicts it, including
    // cuts inside the header or the directory.
    for (size_t n = 0; n < v.size(); n++)
        EXPECT_EQ(gx_library_check(v.data(), n), gxERR_BADLIB) << "cut to " << n;
    auto longer = v;
    longer.push_back(0);
    EXPECT_EQ(gx_library_check(longer.data(), longer.size()), gxERR_BADLIB) << "trailing byte";
}

TEST(LibraryCheck, DamagedFieldsAreRefused)
{
    const auto good = build(kItems);
    // Slot 0 starts at 20, these at 46, 72 and 98. They are constants, so the lambdas below can
    // use them without a capture and still convert to plain function pointers.
    const size_t slot1 = 20 + 26, slot2 = 20 + 2 * 26, slot3 = 20 + 3 * 26;
    // Each case does its damage to one aspect of a good image. The overlap moves the second entry
    // to 125, inside the first one's 124 to 137. INFO.BUT is copied with its zero because the name
    // it replaces, empty.pmt, is nine letters long and would otherwise leave its last t behind.
    const struct {
        const char *why;
        void (*damage)(std::vector<uint8_t> &);
    } cases[] = {
        {"magic", [](std::vector<uint8_t> &v) { v[0] = 'X'; }},
        {"version", [](std::vector<uint8_t> &v) { put16(v, 8, 2); }},
        {"flags", [](std::vector<uint8_t> &v) { put16(v, 10, 1); }},
        {"count one more", [](std::vector<uint8_t> &v) { put32(v, 12, get32(v, 12) + 1); }},
        {"count one less", [](std::vector<uint8_t> &v) { put32(v, 12, get32(v, 12) - 1); }},
        {"count huge", [](std::vector<uint8_t> &v) { put32(v, 12, 0xffffffffu); }},
        {"size field", [](std::vector<uint8_t> &v) { put32(v, 16, get32(v, 16) - 1); }},
        {"offset past the end", [](std::vector<uint8_t> &v) { put32(v, 20 + 14, 0x7fffff00); }},
        {"size past the end", [](std::vector<uint8_t> &v) { put32(v, 20 + 18, 0xffffffffu); }},
        {"offset inside the directory", [](std::vector<uint8_t> &v) { put32(v, 20 + 14, 4); }},
        {"overlapping entries",
         [](std::vector<uint8_t> &v) { put32(v, slot1 + 14, get32(v, 20 + 14) + 1); }},
        {"same place twice",
         [](std::vector<uint8_t> &v) {
             put32(v, slot3 + 14, get32(v, 20 + 14));
             put32(v, slot3 + 18, get32(v, 20 + 18));
         }},
        {"name without its end", [](std::vector<uint8_t> &v) { std::memset(&v[20], 'A', 13); }},
        {"empty name", [](std::vector<uint8_t> &v) { v[20] = 0; }},
        {"byte after the name", [](std::vector<uint8_t> &v) { v[20 + 11] = 'Z'; }},
        {"padding byte", [](std::vector<uint8_t> &v) { v[20 + 13] = 1; }},
        {"control character in a name", [](std::vector<uint8_t> &v) { v[20] = '\n'; }},
        {"path in a name", [](std::vector<uint8_t> &v) { v[20 + 1] = '\\'; }},
        {"same name ignoring case",
         [](std::vector<uint8_t> &v) { std::memcpy(&v[slot2], "INFO.BUT\0", 9); }},
    };
    for (const auto &c : cases) {
        // A fresh copy for every case, so damage does not add up and hide which check refused it.
        auto v = good;
        c.damage(v);
        EXPECT_EQ(gx_library_check(v.data(), v.size()), gxERR_BADLIB) << c.why;
    }
}

TEST_F(Library, FindsEntriesIgnoringCaseAndReadsThem)
{
    write(build(kItems));
    ASSERT_EQ(GXOPENLIB(&lib, path.c_str()), 0);
    EXPECT_EQ(lib.nfiles, 4);
    GXFINFO e;
    for (const char *name : {"info.BUT", "INFO.BUT", "info.but", "Info.But"}) {
        ASSERT_EQ(GXFINDFILE(&lib, name, &e, 0), 0) << name;
        // The stored spelling comes back, not the one asked for.
        EXPECT_STREQ(e.filename, "info.BUT");
    }
    EXPECT_EQ(e.filesize, 14);
    EXPECT_EQ(e.filedate, (45 << 9) | (3 << 5) | 7);
    char buf[32] = {};
    ASSERT_EQ(GXLIBBUFFER(&lib, &e, 0, e.filesize, buf), 0);
    EXPECT_STREQ(buf, "OK$\r\nCANCEL$\r\n");
    // The read brings no ending zero of its own, so without this the rest of the earlier text
    // would follow CANCEL. Offset 5 skips the five bytes of the first record, OK$ with CR LF.
    std::memset(buf, 0, sizeof buf);
    ASSERT_EQ(GXLIBBUFFER(&lib, &e, 5, 6, buf), 0);
    EXPECT_STREQ(buf, "CANCEL");
    // A name one letter short and one letter long: neither a prefix nor an extension may match.
    EXPECT_EQ(GXFINDFILE(&lib, "info.BU", &e, 0), gxERR_NOTFOUND);
    EXPECT_EQ(GXFINDFILE(&lib, "info.BUTT", &e, 0), gxERR_NOTFOUND);
    EXPECT_EQ(GXFINDFILE(&lib, "", &e, 0), gxERR_NOTFOUND);
    ASSERT_EQ(GXFINDFILE(&lib, "EMPTY.PMT", &e, 0), 0);
    EXPECT_EQ(GXLIBBUFFER(&lib, &e, 0, 0, buf), 0);
}

TEST_F(Library, ReadsStayInsideTheEntry)
{
    write(build(kItems));
    ASSERT_EQ(GXOPENLIB(&lib, path.c_str()), 0);
    GXFINFO e;
    ASSERT_EQ(GXFINDFILE(&lib, "error.msg", &e, 0), 0);
    char buf[64];
    // The entry has 14 bytes, so reading nothing at offset 14 is still allowed. In the last case
    // the sum would wrap to -2 in 32 bits and look small, so the bounds check must not rely on it.
    const struct {
        int32_t offset, length;
        int rc;
    } cases[] = {
        {0, e.filesize, 0},
        {e.filesize, 0, 0},
        {0, e.filesize + 1, gxERR_BADARG},
        {1, e.filesize, gxERR_BADARG},
        {-1, 1, gxERR_BADARG},
        {0, -1, gxERR_BADARG},
        {0x7fffffff, 0x7fffffff, gxERR_BADARG},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GXLIBBUFFER(&lib, &e, c.offset, c.length, buf), c.rc)
            << c.offset << "+" << c.length;
    // The altered record claims 34 bytes from offset 138, beyond the 159-byte file; a size handed
    // in by the caller must not be enough to allow the read.
    GXFINFO forged = e;
    forged.filesize += 20;
    EXPECT_EQ(GXLIBBUFFER(&lib, &forged, 0, forged.filesize, buf), gxERR_BADARG);
    ASSERT_EQ(GXCLOSELIB(&lib), 0);
    EXPECT_EQ(lib.fp, nullptr);
    // A record found earlier is useless once its library is closed, and a search then reports a
    // bad argument, not a missing entry.
    EXPECT_EQ(GXLIBBUFFER(&lib, &e, 0, 1, buf), gxERR_BADARG);
    EXPECT_EQ(GXFINDFILE(&lib, "error.msg", &e, 0), gxERR_BADARG);
}

TEST_F(Library, OpenRefusesMissingAndDamagedFiles)
{
    EXPECT_EQ(GXOPENLIB(&lib, "C:\\NOWHERE\\PAVLOM.GXL"), gxERR_FILE);
    EXPECT_EQ(lib.fp, nullptr);
    auto v = build(kItems);
    // One byte short of the size in the header, so the file opens but its content fails the check.
    v.pop_back();
    write(v);
    EXPECT_EQ(GXOPENLIB(&lib, path.c_str()), gxERR_BADLIB);
    // A refused open leaves neither file nor directory in lib, so the caller has nothing to
    // release.
    EXPECT_EQ(lib.fp, nullptr);
    EXPECT_EQ(lib.dir, nullptr);
}

}  // namespace
