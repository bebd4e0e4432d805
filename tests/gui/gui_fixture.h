// tests/gui/gui_fixture.h — a 640x480 screen of 256 colours with the toolkit's shared
// values, an input script per test, and helpers that read the page back.
#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/shared_state.h"
#include "gui/menubar.h"
#include "gui/window.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_text.h"
#include "shell/program_state.h"
#include "support/program_fixture.h"
#include "support/test_out_dir.h"

namespace guitest {

enum { BACKGROUND = 7, LIGHT = 15, DARK = 0 };

inline std::vector<uint8_t> &probe()
{
    static std::vector<uint8_t> saved;
    return saved;
}

inline std::vector<uint8_t> screen()
{
    int w = 0, h = 0;
    const uint8_t *p = kit_page(0, &w, &h);
    return std::vector<uint8_t>(p, p + size_t(w) * size_t(h));
}

// A `state NAME` line of the script keeps the screen as it is at that moment.
inline void keepScreen(FILE *)
{
    probe() = screen();
}

inline int px(int x, int y)
{
    int w = 0, h = 0;
    const uint8_t *p = kit_page(0, &w, &h);
    if (x < 0 || y < 0 || x >= w || y >= h)
        return -1;
    return p[size_t(y) * size_t(w) + size_t(x)];
}

inline int at(const std::vector<uint8_t> &s, int x, int y)
{
    return s[size_t(y) * 640 + size_t(x)];
}

// Pixels of colour c in the screen rectangle, both ends included.
inline int countColour(int c, int x1, int y1, int x2, int y2)
{
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            n += px(x, y) == c;
    return n;
}

class GuiKit : public ::testing::Test {
  protected:
    void SetUp() override
    {
        reset_program_state();
        out_dir = testout::dir("gui");
        ASSERT_EQ(programtest::display(37), 0);
        script("");
        lightest_color = LIGHT;
        darkest_color = DARK;
        programtest::dialog_values();
        active_page = 0;
        USING_MOUSE = 1;
        scroll_amount = 1;
        clear(BACKGROUND);
    }

    void TearDown() override
    {
        std::free(original_edit_field);
        original_edit_field = nullptr;
    }

    // Starts the input script of the test (resets clock, queues and mouse).
    void script(const std::string &text)
    {
        kit_headless_begin(text.c_str(), out_dir.c_str());
        kit_set_state_hook(keepScreen);
        GRINITMOUSE();
        GRDISPLAYMOUSE(1);  // the pointer starts hidden once
    }

    static void clear(int colour)
    {
        GRSETFILLSTYLE(gxSOLID_FILL, colour, 0);
        GRDRAWRECT(0, 0, 639, 479, gxFILL);
    }

    // Every pixel a different-looking value, so a shifted or mirrored restore shows.
    static void pattern()
    {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                GRPUTPIXEL(x, y, (x * 7 + y * 13 + (x * y) % 5) % 256);
    }

    // An open window over the client area (l, t)-(r, b) in lightest_color.
    void open(WINDOW *w, int l, int t, int r, int b)
    {
        RECT rc;
        SetRect(&rc, l, t, r, b, LIGHT);
        ASSERT_EQ(OpenWindow(w, &rc, 1), 1);
    }

    std::filesystem::path out_dir;
};

inline POINT pt(int x, int y)
{
    return POINT{int16_t(x), int16_t(y)};
}

inline std::string rectText(const RECT &r)
{
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

}  // namespace guitest
