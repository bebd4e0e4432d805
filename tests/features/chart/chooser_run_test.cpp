// The real program with a picture opened: the symbol chooser reached from the menu bar's
// last title, by F8 and by a click, picking with keys and with the mouse, the chosen
// symbol placed by a click; the bulk dialog replacing, removing and filling.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <tuple>

#include "kit/gx_text.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

// A 4 x 3 picture, rows from the top: 1 2 3 4 / 5 0 1 2 / 0 3 3 1. Index 0 is white,
// the others distinct colours. Cells per index: 0:2 1:3 2:2 3:3 4:1 5:1, 10 stitches.
void write_picture(const fs::path &file)
{
    ASSERT_EQ(headless::write_pillow_gif(
                  file, 4, 3,
                  {255, 255, 255, 199, 43, 59, 70, 106, 142, 21, 111, 73, 255, 241, 175, 9, 4, 12},
                  {1, 2, 3, 4, 5, 0, 1, 2, 0, 3, 3, 1}),
              0);
}

const char *const OPEN = "key Alt-G\nkey F\ntype a.gif\nkey Enter\nkey Esc\n";

class Chooser : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = headless::make_start_dir("symbols", true);
        write_picture(dir / "A.GIF");
    }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(dir);
    }
    headless::STATE state(const char *name) const
    {
        return headless::read_state(out / (std::string(name) + ".txt"));
    }
    void run(const std::string &script)
    {
        const auto r = headless::run(dir, OPEN + script);
        EXPECT_EQ(r.status, 0);
        out = r.out;
    }
    fs::path dir, out;
};

// Cells of the 4 x 3 chart under the pointer: column x from -2 to 1, row y from 1 to -1.
// A square is 10 pixels wide and FONTDEEP + 2 = 16 high; cell (0, 0) has its middle at
// (315, 223) on display type 37.
int cell_x(int x)
{
    return 315 + 10 * x;
}
int cell_y(int y)
{
    return 223 - 16 * y;
}

}  // namespace

TEST_F(Chooser, KeysMoveFromTheCurrentSymbolAndStopAtTheEnds)
{
    // Every opening starts on the current symbol: 1 at start.
    run("key F8\nkey Right\nkey Down\nkey Enter\nstate a\n"  // 1 -> 2 -> 17
        "key F8\nkey End\nkey Right\nkey Enter\nstate b\n"   // 255, Right stays
        "key F8\nkey Home\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
        "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\n"
        "key Down\nkey Down\nkey Down\nkey Enter\nstate c\n"  // 0 + 16 * 15 = 240, then 255
        "key F8\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\n"
        "key Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Left\nkey Down\n"
        "key Enter\nstate d\n"                                      // 255 - 14 = 241, Down stays
        "key F8\nkey Home\nkey Up\nkey Left\nkey Enter\nstate e\n"  // 0 stays
        "key F8\nkey Home\nkey Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Down\n"
        "key Up\nkey Up\nkey Enter\nstate f\n"     // 5, 20, 5, and Up from 5 stays
        "key F8\nkey Right\nkey Esc\nstate g\n");  // cancelled
    EXPECT_EQ(headless::num(state("a"), "current_symbol"), 17);
    EXPECT_EQ(headless::num(state("b"), "current_symbol"), 255);
    EXPECT_EQ(headless::num(state("c"), "current_symbol"), 255);
    EXPECT_EQ(headless::num(state("d"), "current_symbol"), 241);
    EXPECT_EQ(headless::num(state("e"), "current_symbol"), 0);
    EXPECT_EQ(headless::num(state("f"), "current_symbol"), 5);
    EXPECT_EQ(headless::num(state("g"), "current_symbol"), 5);
    EXPECT_EQ(headless::num(state("g"), "NUM_OF_SYMBOLS"), 10);
}

// The chooser window opens at (MENUBARDEEP + 10, MENUBARDEEP + 10); box i sits in row
// i / 15, column i % 15, 37 pixels apart, FONTDEEP + 5 = 19 rows apart, its box frame
// from (x - 1, y - 1) with x = 31 + 37 * column, y = 49 + 19 * row on display type 37.
int box_x(int i)
{
    return 31 + 37 * (i % 15) + 4;
}
int box_y(int i)
{
    return 49 + 19 * (i / 15) + 4;
}

TEST_F(Chooser, MouseOnTheSymbolTitlePicksAndTheClickPlacesIt)
{
    const auto opened = headless::run(dir, std::string(OPEN) + "state opened\n");
    const auto s0 = headless::read_state(opened.out / "opened.txt");
    ASSERT_EQ(headless::num(s0, "NUM_OF_SYMBOLS"), 10);
    ASSERT_EQ(headless::num(s0, "menuindex"), 8);
    // the last title's frame: "menu7 Symbol none 0 LEFT RIGHT"
    const std::string title = s0.at("menu7");
    int left = 0, right = 0;
    ASSERT_EQ(std::sscanf(title.c_str(), "%*s %*s %*d %d %d", &left, &right), 2) << title;

    // Index 4 with the mouse, OK by Enter; then index 4 on the blank cell (-1, 0), on the
    // stitched (-2, 1) (index 1), and the right button on (1, -1) (index 1).
    auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
    run("shot before\nclick " + at((left + right) / 2, 5) + "\nshot chooser\nclick " +
        at(box_x(4), box_y(4)) + "\nshot picked\nkey Enter\nstate chosen\nshot bar\nclick " +
        at(cell_x(-1), cell_y(0)) + "\nstate blank\nclick " + at(cell_x(-2), cell_y(1)) +
        "\nstate stitched\nrclick " + at(cell_x(1), cell_y(-1)) + "\nstate erased\n");
    const auto chosen = state("chosen");
    EXPECT_EQ(headless::num(chosen, "current_symbol"), 4);
    EXPECT_EQ(headless::num(chosen, "NUM_OF_SYMBOLS"), 10);
    EXPECT_EQ(headless::num(state("blank"), "NUM_OF_SYMBOLS"), 11);
    const auto stitched = state("stitched");
    EXPECT_EQ(headless::num(stitched, "NUM_OF_SYMBOLS"), 11);
    EXPECT_EQ(stitched.count("color 1"), 1u) << "index 1 keeps two cells";
    const auto erased = state("erased");
    EXPECT_EQ(headless::num(erased, "NUM_OF_SYMBOLS"), 10);
    EXPECT_EQ(erased.count("color 1"), 1u) << "index 1 keeps (0, 0)";
    EXPECT_EQ(erased.count("color 4"), 1u);

    // The menu bar shows the new symbol right of the last title.
    const auto before = headless::read_png(out / "before.png");
    const auto bar = headless::read_png(out / "bar.png");
    ASSERT_GT(bar.width, 0);
    ASSERT_EQ(before.width, bar.width);
    int changed = 0;
    for (int y = 1; y < 15; ++y)
        for (int x = right + 8; x < right + 16; ++x)
            changed += before.at(x, y) != bar.at(x, y);
    EXPECT_GT(changed, 4) << "'!' became '$'";
    // The chooser shows box 4 ticked after the click: its diagonal is drawn.
    const auto picked = headless::read_png(out / "picked.png");
    const auto chooser = headless::read_png(out / "chooser.png");
    int ticks = 0;
    for (int y = box_y(4) - 4; y < box_y(4) + 12; ++y)
        for (int x = box_x(4) - 4; x < box_x(4) + 6; ++x)
            ticks += picked.at(x, y) != chooser.at(x, y);
    EXPECT_GT(ticks, 10) << "the cross in box 4";

    // Beside the boxes: " |" where the symbol's colour is the background's (index 0,
    // white, no symbol), the underscore of the symbols that carry it (222, 223, 255), as
    // they do on the chart, but not beside others (the caret of 62, the letter of 33).
    // The glyph c's dots that the glyph skip leaves free, dx right of box i's label.
    const uint32_t bg = chooser.at(box_x(0) + 10, box_y(0));
    auto dots_inked = [&](int i, int dx, char c, char skip, int *dots) {
        const int x = box_x(i) - 4 + 18 + dx, y = box_y(i) - 4 + 1;
        const uint8_t *g = gx_glyph(2, uint8_t(c));
        const uint8_t *s = gx_glyph(2, uint8_t(skip));
        int inked = 0;
        *dots = 0;
        for (int row = 0; row < 14; ++row)
            for (int col = 0; col < 8; ++col)
                if (((g[row] >> (7 - col)) & 1) && !((s[row] >> (7 - col)) & 1)) {
                    ++*dots;
                    inked += chooser.at(x + col, y + row) != bg;
                }
        return inked;
    };
    int dots = 0;
    EXPECT_EQ(dots_inked(0, 8, '|', ' ', &dots), dots) << "the bar beside box 0";
    for (const auto &[index, symbol, marked] :
         {std::tuple{222, char(0xFE), true}, std::tuple{223, '~', true},
          std::tuple{255, char(0x1F), true}, std::tuple{62, char(0x5E), false},
          std::tuple{33, 'A', false}}) {
        const int inked = dots_inked(index, 0, '_', symbol, &dots);
        ASSERT_GT(dots, 0) << index;
        EXPECT_EQ(inked, marked ? dots : 0) << "the underscore beside box " << index;
    }
}

// The bulk dialog, Alt-M: I clears, D removes, R replaces, F fills (each key ticks its
// box); Enter is OK. In the chooser Home and Right pick an index.
std::string pick(int index)
{
    std::string s = "key Home\n";
    for (int i = 0; i < index; ++i)
        s += "key Right\n";
    return s + "key Enter\n";
}

TEST_F(Chooser, BulkChangesKeepTheStitchCount)
{
    run("key Alt-M\nkey R\nkey Enter\n" + pick(1) + pick(3) + "state replaced\n" +
        "key Alt-M\nkey R\nkey Enter\n" + pick(2) + "key Esc\nstate second_cancelled\n" +
        "key Alt-M\nkey R\nkey Enter\n" + pick(2) + pick(2) + "state by_itself\n" +
        "key Alt-M\nkey D\nkey Enter\n" + pick(3) + "state removed\n" +
        "key Alt-M\nkey D\nkey Enter\n" + pick(0) + "state removed_blank\n" +
        "key Alt-M\nkey F\nkey Enter\n" + pick(4) + "state filled\nshot filled\n" +
        "key Alt-M\nkey F\nkey Esc\nstate bulk_cancelled\n" +
        "key Alt-M\nkey I\nkey Enter\nstate cleared\n" +
        "key Alt-M\nkey F\nkey Enter\nstate refused\nkey Enter\nstate after\n");
    const struct {
        const char *state;
        int stitches;
        const char *present, *absent;
    } cases[] = {
        {"replaced", 10, "color 3", "color 1"},          // 1 (3 cells) -> 3: six cells of 3
        {"second_cancelled", 10, "color 2", "color 1"},  // Esc in the second step
        {"by_itself", 10, "color 2", "color 1"},
        {"removed", 4, "color 2", "color 3"},  // the six cells of 3 leave
        {"removed_blank", 4, "color 2", "color 3"},
        {"filled", 12, "color 4", "color 3"},  // the eight blanks take 4
        {"bulk_cancelled", 12, "color 4", "color 3"},
        {"cleared", 0, "NUM_OF_SYMBOLS", "color 4"},
    };
    for (const auto &c : cases) {
        const auto s = state(c.state);
        EXPECT_EQ(headless::num(s, "NUM_OF_SYMBOLS"), c.stitches) << c.state;
        EXPECT_EQ(s.count(c.present), 1u) << c.state << " " << c.present;
        EXPECT_EQ(s.count(c.absent), 0u) << c.state << " " << c.absent;
    }
    // Filling an empty chart is refused with message 4; Enter dismisses it.
    EXPECT_EQ(headless::num(state("refused"), "shown_message"), 4);
    EXPECT_EQ(headless::num(state("after"), "shown_message"), -1);
    EXPECT_EQ(headless::num(state("after"), "NUM_OF_SYMBOLS"), 0);
}
