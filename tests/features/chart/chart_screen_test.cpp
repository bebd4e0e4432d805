// The real program with a picture opened: the chart's symbols in the flosses' display
// colours, the nearest flosses in the state dump, a click placing a stitch and a right
// click erasing it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "core/floss_match.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

struct COLOUR {
    int r, g, b;
};
// Five flosses' own colours and one near black; index 0 (white) is the blank cell.
const COLOUR picture[6] = {{255, 255, 255}, {199, 43, 59},   {70, 106, 142},
                           {21, 111, 73},   {255, 241, 175}, {9, 4, 12}};

void write_picture(const fs::path &file)
{
    std::vector<int> pal;
    for (const COLOUR &c : picture)
        pal.insert(pal.end(), {c.r, c.g, c.b});
    ASSERT_EQ(headless::write_pillow_gif(file, 3, 2, pal, {1, 2, 3, 4, 5, 0}), 0);
}

// The floss of a state dump's "color" line: "i r g b symbol_color s c floss N name".
int floss_of(const headless::STATE &s, int index)
{
    const auto it = s.find("color " + std::to_string(index));
    if (it == s.end())
        return -1;
    std::istringstream in(it->second);
    std::string word;
    while (in >> word)
        if (word == "floss" && in >> word)
            return std::stoi(word);
    return -1;
}

class ChartScreen : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = headless::make_start_dir(
            std::string("grid-") + ::testing::UnitTest::GetInstance()->current_test_info()->name(),
            true);
        write_picture(dir / "A.GIF");
    }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(dir);
    }
    fs::path dir;
};

}  // namespace

TEST_F(ChartScreen, OpenedPictureShowsSymbolsAndTakesStitches)
{
    // Cell (0, 0), the blank bottom-right cell of the 3 x 2 chart, is at (315, 223).
    const auto r =
        headless::run(dir, "key Alt-G\nkey F\ntype a.gif\nkey Enter\nkey Esc\nstate opened\n"
                           "shot opened\nclick 315 223\nstate placed\nshot placed\n"
                           "rclick 315 223\nstate erased\n");
    EXPECT_EQ(r.status, 0);
    const auto opened = headless::read_state(r.out / "opened.txt");
    ASSERT_EQ(headless::num(opened, "NUM_OF_SYMBOLS"), 5);
    EXPECT_EQ(headless::num(opened, "DOSYMBOLS"), 1);

    std::vector<DMC_RECORD> table;
    FILE *fp = std::fopen((dir / "MASTER.DMC").c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    const int n = dmc_read_table(fp, &table, nullptr);
    std::fclose(fp);
    const int exact[6] = {0, 321, 798, 909, 727, 310};
    for (int i = 1; i < 6; ++i) {
        const COLOUR &c = picture[i];
        const int k = Find_nearest_dmc(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), table.data(), n);
        EXPECT_EQ(floss_of(opened, i), table[size_t(k)].DMC_NUMBER) << "index " << i;
        EXPECT_EQ(floss_of(opened, i), exact[i]) << "index " << i;
    }

    const auto placed = headless::read_state(r.out / "placed.txt");
    EXPECT_EQ(headless::num(placed, "NUM_OF_SYMBOLS"), 6);
    EXPECT_EQ(headless::num(placed, "world_mouse_x"), 0);
    EXPECT_EQ(headless::num(placed, "world_mouse_y"), 0);
    const auto erased = headless::read_state(r.out / "erased.txt");
    EXPECT_EQ(headless::num(erased, "NUM_OF_SYMBOLS"), 5);

    // The placed symbol (index 1, "!") shows in index 1's display colour in its square.
    const headless::IMAGE shot = headless::read_png(r.out / "placed.png");
    ASSERT_GT(shot.width, 0);
    const uint32_t red_ish = shot.at(0, 0);  // the background
    int ink = 0;
    for (int y = 216; y < 231; ++y)
        for (int x = 311; x < 320; ++x)
            ink += shot.at(x, y) != red_ish;
    EXPECT_GT(ink, 4);
}
