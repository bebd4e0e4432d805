// tests/features/files/files_fixture.h — a chart picture on a headless 640x480 screen of 256
// colours, charts placed from rows of text (one character per cell: '.' is 0, '1'-'9'
// and 'a'-'z' are 1-35), GIF pictures assembled from raw LZW codes, and the peers
// (Pillow through /usr/bin/python3, giflib's tools, ImageMagick).
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/page_bands.h"
#include "core/shared_state.h"
#include "features/files/gif_reader.h"
#include "features/files/gif_writer.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_text.h"
#include "kit/gx_virtual.h"
#include "shell/program_state.h"
#include "support/byte_files.h"
#include "support/chart_text.h"
#include "support/program_fixture.h"
#include "support/test_out_dir.h"

namespace filestest {

using bytefiles::Bytes;
using bytefiles::read_bytes;
using bytefiles::write_bytes;

using charttext::cell_value;

inline int run(const std::string &command)
{
    return std::system(command.c_str());
}

inline std::string dos_path(const std::filesystem::path &p)
{
    std::string s = "C:" + p.string();
    for (char &c : s)
        if (c == '/')
            c = '\\';
    return s;
}

// Little-endian helpers for assembling pictures by hand.
inline void put16(Bytes &b, int v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// Codes packed least significant bit first, with the widths a standard decoder reads
// them at (it adds a table entry for every code but the first after a clear), cut into
// sub-blocks of at most `block` bytes; no terminator.
inline Bytes pack_codes(int bits, const std::vector<int> &codes, size_t block = 255)
{
    const int clear = 1 << bits;
    int size = bits + 1, next = clear + 2;
    bool first = true;
    Bytes raw;
    uint32_t acc = 0;
    int n = 0;
    for (int code : codes) {
        acc |= uint32_t(code) << n;
        n += size;
        while (n >= 8) {
            raw.push_back(uint8_t(acc));
            acc >>= 8;
            n -= 8;
        }
        if (code == clear) {
            size = bits + 1;
            next = clear + 2;
            first = true;
            continue;
        }
        if (!first && next < 4096) {
            next++;
            if (next >= (1 << size) && size < 12)
                size++;
        }
        first = false;
    }
    if (n > 0)
        raw.push_back(uint8_t(acc));
    Bytes out;
    for (size_t k = 0; k < raw.size(); k += block) {
        const size_t m = std::min(block, raw.size() - k);
        out.push_back(uint8_t(m));
        out.insert(out.end(), raw.begin() + long(k), raw.begin() + long(k + m));
    }
    return out;
}

// Options of a picture assembled by hand.
struct GIFSPEC {
    int screen_w = 4, screen_h = 3;
    int image_w = -1, image_h = -1;  // -1: the screen's
    int table_bits = 2;              // 0: no colour table at all
    bool interlaced = false;
    int code_bits = 2;       // the code-size byte
    std::vector<int> codes;  // the LZW codes
    bool terminator = true;  // the zero-length block after the data
    bool trailer = true;
    const char *sig = "GIF89a";
};

inline Bytes make_gif(const GIFSPEC &s)
{
    Bytes b(s.sig, s.sig + 6);
    put16(b, s.screen_w);
    put16(b, s.screen_h);
    b.push_back(uint8_t(s.table_bits ? 0x80 | (s.table_bits - 1) : 0));
    b.push_back(0);
    b.push_back(0);
    for (int k = 0; s.table_bits && k < (1 << s.table_bits); k++) {
        b.push_back(uint8_t(10 + k));
        b.push_back(uint8_t(100 + k));
        b.push_back(uint8_t(200 + k));
    }
    b.push_back(',');
    put16(b, 0);
    put16(b, 0);
    put16(b, s.image_w < 0 ? s.screen_w : s.image_w);
    put16(b, s.image_h < 0 ? s.screen_h : s.image_h);
    b.push_back(uint8_t(s.interlaced ? 0x40 : 0));
    b.push_back(uint8_t(s.code_bits));
    const int bits = s.code_bits >= 2 && s.code_bits <= 8 ? s.code_bits : 2;
    const Bytes data = pack_codes(bits, s.codes);
    b.insert(b.end(), data.begin(), data.end());
    if (s.terminator)
        b.push_back(0);
    if (s.trailer)
        b.push_back(';');
    return b;
}

// Codes for pixels given one literal each (clear first, end last): simple and valid.
inline std::vector<int> literal_codes(int bits, const std::vector<int> &pixels)
{
    const int clear = 1 << bits;
    std::vector<int> codes = {clear};
    codes.insert(codes.end(), pixels.begin(), pixels.end());
    codes.push_back(clear + 1);
    return codes;
}

class Files : public ::testing::Test {
  protected:
    void SetUp() override { begin(640, 480); }

    void TearDown() override { programtest::end(); }

    void begin(int width, int height)
    {
        out_dir = testout::dir("files");
        ASSERT_EQ(programtest::chart_screen(out_dir.c_str(), width, height, &row), 0);
        viewport_top = 19;  // the grid window's viewport below the menu bar
        viewport_right = 620;
        viewport_bottom = 460;
    }

    void script(const std::string &text) { kit_headless_begin(text.c_str(), out_dir.c_str()); }

    // unpackgif over the bytes, as the file commands run it.
    int load(const Bytes &bytes, uint8_t type = 1)
    {
        FILE *f = bytes.empty() ? std::fopen("/dev/null", "rb")
                                : fmemopen(const_cast<uint8_t *>(bytes.data()), bytes.size(), "rb");
        EXPECT_NE(f, nullptr);
        uint8_t t = type;
        const int rc = unpackgif(f, &t);
        std::fclose(f);
        loaded_type = t;
        return rc;
    }

    int load_file(const std::filesystem::path &p, uint8_t type = 1)
    {
        return load(read_bytes(p), type);
    }

    // The chart outline for a chart of w x h cells, as a load sets it.
    static void outline(int w, int h) { charttext::outline(w, h); }

    // A chart from rows of cell values (or of cell characters), centred as a load places it.
    static void chart(const std::vector<Bytes> &rows) { charttext::place_chart(rows); }
    static void chart_text(const std::vector<std::string> &rows) { charttext::place_chart(rows); }

    // w x h cells of the picture from (col, row).
    static std::vector<Bytes> cells(int col, int top, int w, int h)
    {
        std::vector<uint8_t> buf(static_cast<size_t>(max_width));
        std::vector<Bytes> out;
        for (int y = top; y < top + h; y++) {
            GXGETVIRTUALSCANLINE(&all_symbols, y, buf.data());
            out.emplace_back(buf.begin() + col, buf.begin() + col + w);
        }
        return out;
    }

    static std::vector<Bytes> chart_cells()
    {
        return cells(start_col, start_row, Image_width, Image_height);
    }

    // Non-zero cells of the whole picture.
    static uint32_t picture_stitches()
    {
        std::vector<uint8_t> buf(static_cast<size_t>(max_width));
        uint32_t n = 0;
        for (int y = 0; y < max_height; y++) {
            GXGETVIRTUALSCANLINE(&all_symbols, y, buf.data());
            for (int x = 0; x < max_width; x++)
                n += buf[size_t(x)] != 0;
        }
        return n;
    }

    // Saves the chart as `type` into a file of this test's folder through the save helper.
    int save(uint8_t type, const std::string &name)
    {
        in_file = save_open(&save_target, dos_path(out_dir / name).c_str());
        EXPECT_NE(in_file, nullptr);
        return Save_now(type);
    }

    std::filesystem::path out_dir;
    std::vector<uint8_t> row;
    uint8_t loaded_type = 0;
};

}  // namespace filestest
