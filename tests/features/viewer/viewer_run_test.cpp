// tests/features/viewer/viewer_run_test.cpp — the chart viewer driven through the real program:
// entering and leaving it, its menu, the box moved with keys and with the mouse, parts
// of the chart moved and copied in edit mode, a motif placed from the library. Charts
// are written by Pillow; saved charts are read back by Pillow.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/headless_run.h"

using namespace headless;

namespace {

const int W = 100, H = 60;  // the big chart: wider and higher than the grid window

// Stitch value of cell (x, y) of the big chart; some cells are bare.
int cell(int x, int y)
{
    return (x * y) % 7 == 0 ? 0 : 1 + (x * 3 + y * 5) % 5;
}

const std::vector<int> PALETTE = {255, 255, 255, 200, 0,   0,  0,   160, 0,
                                  0,   0,   220, 230, 200, 20, 120, 40,  160};

// Opens the viewer's menu and chooses its entry n.
std::string menu_entry(int n)
{
    std::string s = "key Enter\nkey S\n";
    for (int i = 0; i < n; ++i)
        s += "key Down\n";
    return s + "key Enter\n";
}

const std::string OPEN_BIG = "key Alt-G\nkey F\ntype B.GIF\nkey Enter\nkey Esc\n";
// Saves the chart as OUT.GIF (the name offered is B.GIF).
const std::string SAVE_OUT = "key Alt-A\nkey F\nkey End\nkey Backspace\nkey Backspace\nkey "
                             "Backspace\nkey Backspace\nkey Backspace\ntype OUT.GIF\nkey Enter\n";

struct Viewer : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        dir = make_start_dir("viewer", true);
        fs::create_directories(dir / "LIB");
        std::vector<int> cells;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                cells.push_back(cell(x, y));
        ASSERT_EQ(write_pillow_gif(dir / "B.GIF", W, H, PALETTE, cells), 0);
        ASSERT_EQ(write_pillow_gif(dir / "LIB" / "M.GIF", 4, 3, PALETTE,
                                   {5, 5, 5, 4, 5, 0, 0, 5, 3, 3, 3, 3}),
                  0);
    }
    void TearDown() override { fs::remove_all(dir); }
    RUN go(const std::string &script) { return run(dir, script); }
    STATE state(const std::string &name) { return read_state(dir / "out" / (name + ".txt")); }

    // The big chart after edits, as a table of rows; checks the saved OUT.GIF against it
    // and the stitch count against its non-zero cells.
    void expect_chart(const std::vector<std::vector<int>> &want, const STATE &s)
    {
        const std::vector<int> got = pillow_indices(dir / "OUT.GIF", true);
        ASSERT_EQ(got.size(), size_t(2 + W * H));
        EXPECT_EQ(got[0], W);
        EXPECT_EQ(got[1], H);
        int stitches = 0, wrong = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                stitches += want[size_t(y)][size_t(x)] != 0;
                if (got[size_t(2 + y * W + x)] != want[size_t(y)][size_t(x)] && wrong++ < 5)
                    ADD_FAILURE() << "cell (" << x << ", " << y << ") is "
                                  << got[size_t(2 + y * W + x)] << ", wanted "
                                  << want[size_t(y)][size_t(x)];
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(num(s, "NUM_OF_SYMBOLS"), stitches);
    }
};

std::vector<std::vector<int>> big_chart()
{
    std::vector<std::vector<int>> c(size_t(H), std::vector<int>(size_t(W), 0));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            c[size_t(y)][size_t(x)] = cell(x, y);
    return c;
}

// The grid window of the big chart in its own columns and rows: world x -31 ... 31 and
// y 13 ... -14 with LEFT -50 and TOP 30.
const int BOX_COL = 19, BOX_ROW = 17, BOX_COLS = 63, BOX_ROWS = 28;

TEST_F(Viewer, EntersShowsItsMenuAndLeaves)
{
    const RUN r = go(OPEN_BIG + "state opened\nkey Alt-V\nstate inside\nkey Enter\nshot view\n" +
                     "key Enter\nstate menu\nshot menu\nkey Esc\nkey Esc\nstate left\n");
    EXPECT_EQ(r.status, 0);
    const STATE opened = state("opened"), inside = state("inside"), left = state("left");
    ASSERT_EQ(num(opened, "NUM_OF_SYMBOLS"), num(left, "NUM_OF_SYMBOLS"));
    EXPECT_EQ(num(opened, "world_ll_x"), -31);
    EXPECT_EQ(num(opened, "world_ur_y"), 13);
    EXPECT_EQ(num(inside, "SHOWING"), 3);
    EXPECT_EQ(num(inside, "menuindex"), 0);
    EXPECT_EQ(num(state("menu"), "shown_menu"), 0);
    EXPECT_EQ(num(left, "SHOWING"), 1);
    EXPECT_EQ(num(left, "menuindex"), 8);
    EXPECT_EQ(left.at("menu0").substr(0, 4), "File");
    EXPECT_EQ(num(left, "world_ll_x"), -31) << "leaving with Esc keeps the grid window";

    // The viewing mode's menu lists its eleven entries from the top-left corner.
    const IMAGE menu = read_png(dir / "out" / "menu.png");
    ASSERT_GT(menu.width, 0);
    const IMAGE view = read_png(dir / "out" / "view.png");
    ASSERT_EQ(view.width, 640);
    // The box is the grid window, drawn one pixel outside it: (18, 16) to (82, 45).
    // Exclusive-or with the lightest slot shows every box pixel unlike its neighbour inside.
    for (int x = 20; x <= 80; x += 6) {
        EXPECT_NE(view.at(x, 16), view.at(x, 17)) << "top edge at " << x;
        EXPECT_NE(view.at(x, 45), view.at(x, 44)) << "bottom edge at " << x;
    }
    for (int y = 20; y <= 42; y += 5) {
        EXPECT_NE(view.at(18, y), view.at(19, y)) << "left edge at " << y;
        EXPECT_NE(view.at(82, y), view.at(81, y)) << "right edge at " << y;
    }
}

TEST_F(Viewer, FullSizeViewShowsTheStitchesInTheirColours)
{
    go(OPEN_BIG + "key Alt-V\nkey Enter\nshot view\nstate inside\nkey Esc\n");
    const IMAGE view = read_png(dir / "out" / "view.png");
    ASSERT_EQ(view.width, 640);
    const STATE s = state("inside");
    // one pixel per stitch from the chart's top-left corner, away from the box
    int checked = 0;
    for (int y = 1; y < H; y += 5)
        for (int x = 0; x < W; x += 3) {
            if ((x >= 17 && x <= 83 && (y >= 15 && y <= 46)) || cell(x, y) == 0)
                continue;
            const std::string line = s.at("color " + std::to_string(cell(x, y)));
            int index = 0, r = 0, g = 0, b = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%d %d %d %d", &index, &r, &g, &b), 4);
            const uint32_t got = view.at(x, y);
            const int gr = int(got >> 16), gg = int((got >> 8) & 0xFF), gb = int(got & 0xFF);
            EXPECT_NEAR(gr, r, 4) << x << ", " << y;
            EXPECT_NEAR(gg, g, 4) << x << ", " << y;
            EXPECT_NEAR(gb, b, 4) << x << ", " << y;
            ++checked;
        }
    EXPECT_GT(checked, 20);
    // beyond the chart the screen keeps the darkest colour
    EXPECT_EQ(view.at(300, 300), view.at(600, 400));
    EXPECT_NE(view.at(300, 300), view.at(1, 1));
}

TEST_F(Viewer, MovesAndCopiesPartsInEditMode)
{
    // vedit.mnu: entry 5 moves the part, entry 6 copies it
    go(OPEN_BIG + "key Alt-E\nkey Enter\n" + menu_entry(5) +
       "key Right\nkey Right\nkey Right\nkey Right\nkey Right\nkey Enter\nshot moved\n" +
       menu_entry(6) + "key Down\nkey Down\nkey Down\nkey Enter\nkey Esc\nstate left\n" + SAVE_OUT);
    std::vector<std::vector<int>> want = big_chart();
    const std::vector<std::vector<int>> before = want;
    for (int y = BOX_ROW; y < BOX_ROW + BOX_ROWS; ++y)
        for (int x = BOX_COL; x < BOX_COL + BOX_COLS; ++x)
            want[size_t(y)][size_t(x)] = 0;
    for (int y = BOX_ROW; y < BOX_ROW + BOX_ROWS; ++y)
        for (int x = BOX_COL; x < BOX_COL + BOX_COLS; ++x)
            want[size_t(y)][size_t(x + 5)] = before[size_t(y)][size_t(x)];
    // the copy starts where the move ended and overlaps it: its rows go bottom-up
    const std::vector<std::vector<int>> moved = want;
    for (int y = BOX_ROW; y < BOX_ROW + BOX_ROWS; ++y)
        for (int x = BOX_COL + 5; x < BOX_COL + 5 + BOX_COLS; ++x)
            want[size_t(y + 3)][size_t(x)] = moved[size_t(y)][size_t(x)];
    const STATE s = state("left");
    EXPECT_EQ(num(s, "SHOWING"), 1);
    expect_chart(want, s);

    // On the screen the five columns left behind are bare fabric, the moved part in colour.
    const IMAGE shot = read_png(dir / "out" / "moved.png");
    ASSERT_EQ(shot.width, 640);
    const uint32_t fabric = shot.at(BOX_COL + 1, BOX_ROW + 5);
    for (int y = BOX_ROW + 2; y < BOX_ROW + BOX_ROWS - 2; y += 3)
        for (int x = BOX_COL + 1; x < BOX_COL + 5; ++x)
            EXPECT_EQ(shot.at(x, y), fabric) << x << ", " << y;
    EXPECT_EQ(fabric, 0xFFFFFFu) << "the lightest slot of the start-up palette is white";
}

TEST_F(Viewer, ClearsTheBoxedPart)
{
    // edit mode: the left edge 20 squares right, then the part cleared (entry 7)
    go(OPEN_BIG + "key Alt-E\nkey Enter\n" + menu_entry(3) + "key Ctrl-R\nkey Ctrl-R\nkey Enter\n" +
       menu_entry(7) + "key Esc\nstate left\n" + SAVE_OUT);
    std::vector<std::vector<int>> want = big_chart();
    for (int y = BOX_ROW; y < BOX_ROW + BOX_ROWS; ++y)
        for (int x = BOX_COL + 20; x < BOX_COL + BOX_COLS; ++x)
            want[size_t(y)][size_t(x)] = 0;
    expect_chart(want, state("left"));
}

TEST_F(Viewer, TheMouseMovesTheBoxAndTheGridWindowGoesToIt)
{
    // Move the box (entry 1); each pointer move of more than 10 pixels right is one
    // step of 10 squares; then "go to the box" (entry 2) leaves the viewer.
    go(OPEN_BIG + "key Alt-V\nkey Enter\n" + menu_entry(1) +
       "move 100 300\nwait 100\nmove 111 300\nwait 100\nkey Enter\n" + menu_entry(2) +
       "state left\n");
    const STATE s = state("left");
    EXPECT_EQ(num(s, "SHOWING"), 1);
    EXPECT_EQ(num(s, "world_ll_x"), -11);
    EXPECT_EQ(num(s, "world_ur_x"), 51);
    EXPECT_EQ(num(s, "world_ll_y"), -14);
    EXPECT_EQ(num(s, "world_ur_y"), 13);
}

TEST_F(Viewer, EscapeRestoresTheBox)
{
    go(OPEN_BIG + "key Alt-V\nkey Enter\n" + menu_entry(1) + "key Left\nkey Up\nkey Esc\n" +
       menu_entry(2) + "state left\n");
    const STATE s = state("left");
    EXPECT_EQ(num(s, "world_ll_x"), -31);
    EXPECT_EQ(num(s, "world_ur_y"), 13);
}

TEST_F(Viewer, PlacesAMotifFromTheLibrary)
{
    // Alt-8 chooses the motif; its box starts at the grid window's top-left corner;
    // the motif mode's first entry places it.
    go(OPEN_BIG + "key Alt-8\nkey F\ntype M.GIF\nkey Enter\nstate inside\nkey Enter\n" +
       menu_entry(0) + "shot placed\nkey Esc\nstate left\n" + SAVE_OUT);
    EXPECT_EQ(num(state("inside"), "SHOWING"), 3);
    std::vector<std::vector<int>> want = big_chart();
    const int motif[3][4] = {{5, 5, 5, 4}, {5, 0, 0, 5}, {3, 3, 3, 3}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            want[size_t(BOX_ROW + y)][size_t(BOX_COL + x)] = motif[y][x];
    const STATE s = state("left");
    EXPECT_EQ(num(s, "SHOWING"), 1);
    expect_chart(want, s);
}

}  // namespace

namespace {

// Alt-S with rows up (U) at the offered factor 2 previews the chart 120 rows high in the
// scale mode; its menu: 2 drops the new size, 3 scrolls the view, 7 leaves.
const std::string SCALE_ROWS_UP = "key Alt-S\nkey U\nkey Enter\nkey Enter\n";

struct SCALE_CASE {
    const char *why;
    std::string keys;
    int showing, image_height, current_height;
};

TEST_F(Viewer, TheScaleModeKeepsOrDropsTheNewSize)
{
    const SCALE_CASE cases[] = {
        {"Esc drops the new size", "key Esc\n", 1, H, H},
        {"dropped inside the viewer", menu_entry(2), 3, H, H},
        {"leaving, cancel stays", menu_entry(7) + "key C\n", 3, H, 2 * H},
        {"leaving, no drops the new size", menu_entry(7) + "key N\n", 1, H, H},
        {"leaving, yes keeps it", menu_entry(7) + "key Y\n", 1, 2 * H, 2 * H},
    };
    for (const auto &c : cases) {
        go(OPEN_BIG + SCALE_ROWS_UP + "state inside\n" + c.keys + "state after\n");
        const STATE inside = state("inside"), after = state("after");
        EXPECT_EQ(num(inside, "SHOWING"), 3) << c.why;
        EXPECT_EQ(num(inside, "current_height"), 2 * H) << c.why;
        EXPECT_EQ(num(after, "SHOWING"), c.showing) << c.why;
        EXPECT_EQ(num(after, "Image_height"), c.image_height) << c.why;
        EXPECT_EQ(num(after, "current_height"), c.current_height) << c.why;
        // every row of a kept size is there twice
        EXPECT_EQ(num(after, "NUM_OF_SYMBOLS"), num(inside, "NUM_OF_SYMBOLS") * c.image_height / H)
            << c.why;
    }
}

// On the 640 x 350 display a chart of 60 rows shown six times as high is taller than the
// screen: the view gets a vertical bar, and PgDn pages to the bar's end, ten rows before
// the chart's last row. Esc on the bars puts the screen back as it was.
TEST_F(Viewer, ScrollBarsPageATallPreview)
{
    const std::string six_times = "key Alt-S\nkey U\nkey R\nkey Del\ntype 6\nkey Enter\nkey "
                                  "Enter\nkey Enter\nshot view\n";
    const RUN r = run(dir,
                      OPEN_BIG + six_times + menu_entry(3) + "shot bars\nkey Esc\nshot back\n" +
                          menu_entry(3) + "key PgDn\nshot paged\nstate paged\n",
                      "E");
    EXPECT_EQ(r.status, 0);
    const STATE s = state("paged");
    ASSERT_EQ(num(s, "max_y_screen"), 349);
    EXPECT_EQ(num(s, "current_height"), 6 * H);
    const IMAGE view = read_png(dir / "out" / "view.png"),
                bars = read_png(dir / "out" / "bars.png"),
                back = read_png(dir / "out" / "back.png"),
                paged = read_png(dir / "out" / "paged.png");
    ASSERT_EQ(view.height, 350);
    ASSERT_EQ(back.rgb, view.rgb) << "the strips under the bars are put back";
    // the bar's arrow box and thumb at its top
    int bar_pixels = 0;
    for (int y = 0; y < 30; ++y)
        bar_pixels += bars.at(630, y) != view.at(630, y);
    EXPECT_GT(bar_pixels, 10) << "the vertical bar";
    // Paged: screen row y shows chart row 49 + y / 6, which the first view showed on
    // screen row 6 * (49 + y / 6); below the chart the darkest colour.
    int wrong = 0;
    for (int y = 0; y < 54; ++y)
        for (int x = 0; x < W; ++x)
            wrong += paged.at(x, y) != view.at(x, 6 * (49 + y / 6));
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(paged.at(50, 100), paged.at(300, 300));
}

}  // namespace

namespace {

// On the 640 x 350 display a chart of 450 rows in bands of 7 rows; the grid window
// jumped to the chart's bottom lies below the screen's edge, so the view starts 10 rows
// above the box's top, pulled up as far as the screen's height needs.
TEST_F(Viewer, EnteringBeyondTheBottomEdgeMovesTheView)
{
    const int rows = 450;
    std::vector<int> cells;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < W; ++x)
            cells.push_back(1 + (y / 7) % 5);
    ASSERT_EQ(write_pillow_gif(dir / "T.GIF", W, rows, PALETTE, cells), 0);
    run(dir,
        "key Alt-G\nkey F\ntype T.GIF\nkey Enter\nkey Ctrl-PgDn\nstate main\nkey Alt-V\nkey "
        "Enter\nshot view\nstate inside\n",
        "E");
    const STATE s = state("main");
    ASSERT_EQ(num(s, "max_y_screen"), 349);
    const int max_y = 349, start_row = num(s, "start_row"), end_row = num(s, "end_row");
    const int row_start = num(s, "max_height") / 2 - num(s, "world_ur_y") - 10;
    ASSERT_GT(row_start + max_y, end_row) << "the case where the view is pulled up";
    int first = end_row - max_y;
    if (first < start_row)
        first = start_row;
    first -= start_row;  // the chart row on the screen's first row
    const IMAGE view = read_png(dir / "out" / "view.png");
    ASSERT_EQ(view.height, 350);
    int wrong = 0;
    for (int y = 1; y < max_y; ++y) {
        const bool boundary = (first + y) % 7 == 0;
        wrong += (view.at(90, y) != view.at(90, y - 1)) != boundary;
    }
    EXPECT_EQ(wrong, 0) << "chart row " << first << " on the screen's first row";
    EXPECT_EQ(num(state("inside"), "SHOWING"), 3);
}

}  // namespace

namespace {

// Stretching the motif (entry 3 of the motif mode: Right doubles its width) and placing
// it; a motif stretched past the chart's right edge is refused with message 46.
TEST_F(Viewer, StretchedMotifsArePlacedOnlyInsideTheChart)
{
    const std::string place = "key Alt-8\nkey F\ntype M.GIF\nkey Enter\nkey Enter\n";
    go(OPEN_BIG + place + menu_entry(3) + "key Right\nkey Enter\n" + menu_entry(0) +
       "key Esc\nstate left\n" + SAVE_OUT);
    std::vector<std::vector<int>> want = big_chart();
    const int motif[3][4] = {{5, 5, 5, 4}, {5, 0, 0, 5}, {3, 3, 3, 3}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x)
            want[size_t(BOX_ROW + y)][size_t(BOX_COL + x)] = motif[y][x / 2];
    expect_chart(want, state("left"));

    // 4 columns times 21 from column 19 would end past column 99
    std::string wider;
    for (int i = 0; i < 20; ++i)
        wider += "key Right\n";
    fs::remove(dir / "OUT.GIF");  // else the save asks before it replaces the first run's
    go(OPEN_BIG + place + menu_entry(3) + wider + "key Enter\n" + menu_entry(0) +
       "state refused\nkey Enter\nkey Esc\nstate left\n" + SAVE_OUT);
    EXPECT_EQ(num(state("refused"), "shown_message"), 46);
    expect_chart(big_chart(), state("left"));
}

}  // namespace
