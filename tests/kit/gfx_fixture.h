// tests/kit/gfx_fixture.h — a 640x480 screen of 256 colours on the headless
// backend, every drawing setting at its start value, and helpers that read it back.
#pragma once
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_text.h"
#include "kit/gx_virtual.h"
#include "kit/screen.h"
#include "shell/program_state.h"

namespace gfxtest {

using Points = std::set<std::pair<int, int>>;

class Screen : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_EQ(kit_headless_begin("", "/tmp"), 0);
        ASSERT_EQ(GXSETDISPLAY(37), gxSUCCESS);
        ASSERT_EQ(GXSETMODE(1), gxSUCCESS);
        gx_draw_reset();
        reset_program_state();
    }
    void TearDown() override { GXSETMODE(0); }

    static int pix(int x, int y)
    {
        int w = 0, h = 0;
        const uint8_t *p = kit_page(0, &w, &h);
        if (!p || x < 0 || y < 0 || x >= w || y >= h)
            return -1;
        return p[size_t(y) * size_t(w) + size_t(x)];
    }
    // Every pixel of colour c on page 0.
    static Points where(int c)
    {
        int w = 0, h = 0;
        const uint8_t *p = kit_page(0, &w, &h);
        Points out;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (p[size_t(y) * size_t(w) + size_t(x)] == c)
                    out.insert({x, y});
        return out;
    }
    static std::vector<uint8_t> page0()
    {
        int w = 0, h = 0;
        const uint8_t *p = kit_page(0, &w, &h);
        return std::vector<uint8_t>(p, p + size_t(w) * size_t(h));
    }
    static Points rect_points(int x1, int y1, int x2, int y2)
    {
        Points out;
        for (int y = y1; y <= y2; y++)
            for (int x = x1; x <= x2; x++)
                out.insert({x, y});
        return out;
    }
    static void wipe()
    {
        int w = 0, h = 0;
        uint8_t *p = const_cast<uint8_t *>(kit_page(0, &w, &h));
        std::fill(p, p + size_t(w) * size_t(h), uint8_t(0));
    }
    // A screen that is not all one colour, so that exclusive-or and copies show.
    static void scribble()
    {
        int w = 0, h = 0;
        uint8_t *p = const_cast<uint8_t *>(kit_page(0, &w, &h));
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                p[size_t(y) * size_t(w) + size_t(x)] = uint8_t((x * 7 + y * 13) ^ (x >> 3));
    }
};

}  // namespace gfxtest
