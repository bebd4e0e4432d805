// The information dialog before an open, and motifs: their size, and placing one.
#include "files_fixture.h"

namespace filestest {
namespace {

// The second row is the first one reversed, so swapped rows or a mirrored row show up when the
// cells are compared.
Bytes small_picture()
{
    GIFSPEC s;
    s.screen_w = 3, s.screen_h = 2;
    s.codes = literal_codes(2, {1, 2, 3, 3, 2, 1});
    return make_gif(s);
}

TEST_F(Files, InformationDialogOpensOnOkAndReadsNothingOnCancel)
{
    // Each case gives the key pressed, the type passed to load, the expected return code and the
    // value expected in loaded_type. On Esc the type stays as it was passed, while Enter turns 7
    // into 1 and 6 into 2, the latter even though that load fails.
    const struct {
        const char *keys;
        uint8_t type;
        int rc;
        uint8_t type_after;
    } cases[] = {
        {"key Enter\n", 7, 0, 1},
        {"key Esc\n", 7, -1, 7},
        {"key Enter\n", 6, 25, 2},  // a picture is no chart file: its chart data is missing
        {"key Esc\n", 6, -1, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        SCOPED_TRACE(int(c.type));
        begin(640, 480);
        // A width the picture does not have (it is 3 wide), so a cancelled load that touched the
        // chart's size would be noticed below.
        Image_width = 50;
        script(c.keys);
        EXPECT_EQ(load(small_picture(), c.type), c.rc);
        EXPECT_EQ(loaded_type, c.type_after);
        if (c.rc == 0) {
            EXPECT_EQ(chart_cells(), (std::vector<Bytes>{{1, 2, 3}, {3, 2, 1}}));
        } else if (c.rc == -1) {
            EXPECT_EQ(Image_width, 50);
            EXPECT_EQ(NUM_OF_SYMBOLS, 0u);
        }
    }
}

TEST_F(Files, InformationDialogShowsSizeInStitchesAndInches)
{
    // The shot is taken before Enter closes the dialog. Only the presence of the image is checked,
    // not what it shows.
    script("shot info\nkey Enter\n");
    Evenweave = 14;
    EXPECT_EQ(load(small_picture(), 7), 0);
    EXPECT_TRUE(std::filesystem::exists(out_dir / "info.png"));
}

TEST_F(Files, MotifIsPlacedScaledAndCounted)
{
    chart_text({"..........", "..........", "..........", "....1....."});
    // The motif's corner goes to column 2, row 1 of the chart, counted from zero.
    int16_t col = int16_t(start_col + 2), row_at = int16_t(start_row + 1);
    start_loading_grid_col = &col;
    start_loading_grid_row = &row_at;
    corners[0][1] = 100;
    corners[0][2] = 10;
    corners[0][3] = 20;
    library_box_width_up = 2;
    library_box_height_up = 1;
    ASSERT_EQ(load(small_picture(), 14), 0);
    EXPECT_EQ(Lib_width, 3);
    EXPECT_EQ(Lib_height, 2);
    ASSERT_EQ(load(small_picture(), 13), 0);
    EXPECT_EQ(chart_cells(), (std::vector<Bytes>{{0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                                 {0, 0, 1, 1, 2, 2, 3, 3, 0, 0},
                                                 {0, 0, 3, 3, 2, 2, 1, 1, 0, 0},
                                                 {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}}));
    // The 3 x 2 motif at double width fills 12 cells, and the stitch already in the last row makes
    // 13.
    EXPECT_EQ(NUM_OF_SYMBOLS, 13u);
    // Both pointers refer to locals of this test, so they are cleared before those go out of
    // scope.
    start_loading_grid_col = start_loading_grid_row = nullptr;
}

}  // namespace
}  // namespace filestest
