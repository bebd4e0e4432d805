// tests/features/print/print_fixture.h — a chart picture on a headless 640x480 screen of 256
// colours with charts placed from rows of text (one character per cell: '.' is 0,
// '1'-'9' and 'a'-'z' are 1-35), for the census, the band renderer and the printer.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/page_bands.h"
#include "core/shared_state.h"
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

namespace printtest {

using bytefiles::Bytes;
using bytefiles::read_bytes;

using charttext::cell_value;

inline void write_text(const std::filesystem::path &p, const std::string &s)
{
    std::ofstream f(p, std::ios::binary);
    f << s;
}

class Print : public ::testing::Test {
  protected:
    void SetUp() override { begin(640, 480); }

    void TearDown() override { programtest::end(); }

    void begin(int width, int height)
    {
        out_dir = testout::dir("print");
        ASSERT_EQ(programtest::chart_screen(out_dir.c_str(), width, height, &row), 0);
    }

    void script(const std::string &text) { kit_headless_begin(text.c_str(), out_dir.c_str()); }

    // The chart outline for a chart of w x h cells, as a load sets it.
    static void outline(int w, int h) { charttext::outline(w, h); }

    // A chart from rows of cell values (or of cell characters), centred as a load places it.
    static void chart(const std::vector<Bytes> &rows) { charttext::place_chart(rows); }
    static void chart_text(const std::vector<std::string> &rows) { charttext::place_chart(rows); }

    // A chart of w x h cells all holding v.
    static void chart_filled(int w, int h, uint8_t v)
    {
        chart(std::vector<Bytes>(size_t(h), Bytes(size_t(w), v)));
    }

    // A chart 500 cells wide holding n cells of v, the rest of its last row empty.
    static void chart_count(int n, uint8_t v)
    {
        std::vector<Bytes> rows(size_t((n + 499) / 500), Bytes(500, v));
        for (int k = n; k < int(rows.size()) * 500; k++)
            rows.back()[size_t(k % 500)] = 0;
        chart(rows);
    }

    std::filesystem::path out_dir;
    std::vector<uint8_t> row;
};

}  // namespace printtest
