// The information dialog before an open, and motifs: their size, and placing one.
#include "files_fixture.h"
#include "kit/gx_library.h"

namespace filestest {
namespace {

Bytes small_picture()
{
    GIFSPEC s;
    s.screen_w = 3, s.screen_h = 2;
    s.codes = literal_codes(2, {1, 2, 3, 3, 2, 1});
    return make_gif(s);
}

TEST_F(Files, InformationDialogOpensOnOkAndReadsNothingOnCancel)
{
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
    ASSERT_EQ(GXOPENLIB(&pavlom_lib, PAVLOM_RUN_DIR "/pavlom.gxl"), 0);
    for (int k = 0; k < 256; k++)
        GXSETPALETTERGB(k, k / 4, k / 4, k / 4);
    // The dialog is looked at while it waits for its key.
    script("shot info\nkey Enter\n");
    Evenweave = 14;
    EXPECT_EQ(load(small_picture(), 7), 0);
    GXCLOSELIB(&pavlom_lib);
    ASSERT_TRUE(std::filesystem::exists(out_dir / "info.png"));
    // The two lines of text: dark glyphs on the light window, at (80, 30) and (80, 49).
    const std::string count =
        "/usr/bin/python3 -c \"import sys; from PIL import Image; "
        "im = Image.open(sys.argv[1]).convert('L'); "
        "ok = all(sum(1 for x in range(80, 300) for y in range(t, t + 14) "
        "if im.getpixel((x, y)) < 30) > 100 and sum(1 for x in range(80, 300) "
        "for y in range(t, t + 14) if im.getpixel((x, y)) > 200) > 100 for t in (30, 49)); "
        "sys.exit(0 if ok else 1)\" " +
        (out_dir / "info.png").string();
    EXPECT_EQ(run(count), 0);
}

TEST_F(Files, MotifIsPlacedScaledAndCounted)
{
    chart_text({"..........", "..........", "..........", "....1....."});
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
    EXPECT_EQ(NUM_OF_SYMBOLS, 13u);
    start_loading_grid_col = start_loading_grid_row = nullptr;
}

// The printer glyph file that ships: every image of it goes to the glyph table.
TEST_F(Files, PrinterGlyphFileLoads)
{
    FILE *f = std::fopen(PAVLOM_RUN_DIR "/prtgif.dta", "rb");
    ASSERT_NE(f, nullptr);
    uint8_t type = 18;
    image_number = 0;
    EXPECT_EQ(unpackgif(f, &type), 0);
    std::fclose(f);
    EXPECT_GT(image_number, 200);
}

}  // namespace
}  // namespace filestest
