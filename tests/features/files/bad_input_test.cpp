// Damaged and unusual pictures end as a load result (a message number where it is an
// error), never with a crash, a hang or a cell written outside the chart.
#include "files_fixture.h"

namespace filestest {
namespace {

using charttext::stitches_outside;

// Builds small pictures in memory, damages them in one chosen way and checks the number that load
// returns and the cells left in the chart. The pictures come from a GIFSPEC through make_gif, or
// from files saved by the program and cut short. After a load the tests compare the stitches found
// in the picture with NUM_OF_SYMBOLS and look for cells outside the chart, so both must start from
// an empty chart. Later tests check the row order and the size limit for motifs.
TEST_F(Files, DamagedPicturesEndAsTheirResultSays)
{
    const auto gif = [](auto change) {
        GIFSPEC s;
        // Twelve pixels fill a chart of 4 x 3. With a code size of 2 the codes 0 to 3 are pixels,
        // 4 clears the table, 5 ends the data and 6 is the first table entry.
        s.codes = literal_codes(2, {1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0});
        change(s);
        return make_gif(s);
    };
    // The sizes used follow the layout: header and screen descriptor take 13 bytes, four colours
    // 12 more and the image descriptor 10. So 12 cuts the screen descriptor, 20 the colours, 30
    // the image descriptor, and 35 stops just before the code-size byte.
    const auto cut = [](Bytes b, size_t n) {
        b.resize(n);
        return b;
    };
    const Bytes good = gif([](GIFSPEC &) {});
    const struct {
        const char *what;
        Bytes bytes;
        int rc;
    } cases[] = {
        {"a good picture", good, 0},
        {"not a picture", Bytes{'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 5},
        {"a chart-file signature is a picture", gif([](GIFSPEC &s) { s.sig = "PAVV54"; }), 0},
        {"empty file", Bytes{}, 25},
        {"screen descriptor cut short", cut(good, 12), 25},
        {"colour table cut short", cut(good, 20), 25},
        {"image descriptor cut short", cut(good, 30), 25},
        {"code-size byte missing", cut(good, 35), 25},
        {"code size 0", gif([](GIFSPEC &s) { s.code_bits = 0; }), 28},
        {"code size 1", gif([](GIFSPEC &s) { s.code_bits = 1; }), 28},
        {"code size 9", gif([](GIFSPEC &s) { s.code_bits = 9; }), 28},
        {"code size 12", gif([](GIFSPEC &s) { s.code_bits = 12; }), 28},
        {"a code beyond the table", gif([](GIFSPEC &s) { s.codes = {4, 1, 2, 3, 15, 5}; }), 28},
        {"a first code that refers to the table", gif([](GIFSPEC &s) {
             // Right after a clear the table holds no entry 6 yet, so there is nothing to expand.
             s.codes = {4, 6, 5};
         }),
         28},
        {"a first code that is a pixel, not a clear",
         gif([](GIFSPEC &s) { s.codes = {1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 5}; }), 0},
        {"data ends before the end code", gif([](GIFSPEC &s) {
             // Only 3 of the 12 pixels are there and the file itself runs out, which gives 25; the
             // next case keeps its terminator and so ends as bad data, 28.
             s.codes = {4, 1, 2, 3};
             s.terminator = s.trailer = false;
         }),
         25},
        {"a zero-length block before the end code", gif([](GIFSPEC &s) {
             s.codes = {4, 1, 2};
         }),
         28},
        {"a block longer than the file", cut(good, good.size() - 4), 25},
        {"every pixel, then the data stops without an end code",
         gif([](GIFSPEC &s) { s.codes.pop_back(); }), 0},
        {"every pixel, no end code, no terminator and no trailer", gif([](GIFSPEC &s) {
             // The missing end code does no harm here because all 12 pixels have been read by
             // then.
             s.codes.pop_back();
             s.terminator = s.trailer = false;
         }),
         0},
        {"all but the last pixel, then no end code", gif([](GIFSPEC &s) {
             // Two codes go, the end code and the twelfth pixel, which leaves the chart one pixel
             // short.
             s.codes.pop_back();
             s.codes.pop_back();
         }),
         28},
        {"end code, then no terminator and no trailer",
         gif([](GIFSPEC &s) { s.terminator = s.trailer = false; }), 0},
        {"garbage after the trailer",
         [&] {
             // 0x2C is the byte that opens another image, so this also shows that reading stops at
             // the trailer.
             Bytes b = good;
             b.insert(b.end(), {0x2C, 1, 2, 3});
             return b;
         }(),
         0},
        {"no colour table at all", gif([](GIFSPEC &s) { s.table_bits = 0; }), 0},
        {"a pixel index past the colour table", gif([](GIFSPEC &s) {
             // Three-bit pixels run up to 7, far past the end of a one-bit colour table; the index
             // is still a valid cell value.
             s.table_bits = 1;
             s.code_bits = 3;
             s.codes = literal_codes(3, {7, 6, 5, 4, 3, 2, 1, 0, 7, 6, 5, 4});
         }),
         0},
        {"a 65535x65535 screen", gif([](GIFSPEC &s) {
             // Both sides are too large, and the result is the one for the height, 26, not 27 for
             // the width.
             s.screen_w = s.screen_h = 65535;
             s.image_w = 4, s.image_h = 3;
         }),
         26},
        {"a screen one cell too tall", gif([](GIFSPEC &s) { s.screen_h = 481; }), 26},
        {"a screen one cell too wide", gif([](GIFSPEC &s) { s.screen_w = 641; }), 27},
        {"an image larger than the screen", gif([](GIFSPEC &s) {
             s.screen_w = 3, s.screen_h = 2;
             s.image_w = 5, s.image_h = 4;
             s.codes = literal_codes(2, std::vector<int>(20, 3));
         }),
         0},
        {"an image of 65535x65535 in a small screen",
         gif([](GIFSPEC &s) { s.image_w = s.image_h = 65535; }), 0},
        {"more pixel data than the image holds",
         gif([](GIFSPEC &s) { s.codes = literal_codes(2, std::vector<int>(500, 1)); }), 0},
        {"an image of no width", gif([](GIFSPEC &s) { s.image_w = 0; }), 0},
        {"an interlaced picture of 3 rows", gif([](GIFSPEC &s) {
             s.interlaced = true;
             s.screen_h = 3;
         }),
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        begin(640, 480);
        EXPECT_EQ(load(c.bytes, 1), c.rc);
        // With 28 the fault lies in the pixel data, when some cells may already be written, so the
        // count has to agree there too.
        if (c.rc == 0 || c.rc == 28) {
            EXPECT_EQ(stitches_outside(), 0);
            EXPECT_EQ(picture_stitches(), NUM_OF_SYMBOLS);
        }
    }
}

TEST_F(Files, SurplusAndMissingPixelsStayInsideTheChart)
{
    GIFSPEC s;
    s.screen_w = 3, s.screen_h = 2;
    s.image_w = 5, s.image_h = 4;
    std::vector<int> px;
    // Row 1 of the image is pixels 5 to 9, that is 1 2 3 0 1. A reader that did not skip the
    // surplus two pixels of row 0 would start it with 3 0 instead.
    for (int k = 0; k < 20; k++)
        px.push_back(k % 4);
    s.codes = literal_codes(2, px);
    ASSERT_EQ(load(make_gif(s), 1), 0);
    // rows of 5 cut to the chart's 3 columns, the last two rows dropped
    EXPECT_EQ(chart_cells(), (std::vector<Bytes>{{0, 1, 2}, {1, 2, 3}}));

    begin(640, 480);
    GIFSPEC n;
    n.screen_w = 4, n.screen_h = 3;
    n.image_w = 2, n.image_h = 2;
    n.codes = literal_codes(2, {1, 2, 3, 1});
    ASSERT_EQ(load(make_gif(n), 1), 0);
    // a narrower image leaves the rest of the chart empty
    EXPECT_EQ(chart_cells(), (std::vector<Bytes>{{1, 2, 0, 0}, {3, 1, 0, 0}, {0, 0, 0, 0}}));
    EXPECT_EQ(NUM_OF_SYMBOLS, 4u);
}

TEST_F(Files, InterlacedRowsComeInTheirPassOrder)
{
    // Up to 17 rows cover passes that have no row at all, and 17 is the first height at which the
    // first pass takes three rows: 0, 8 and 16.
    for (int rows = 1; rows <= 17; rows++) {
        SCOPED_TRACE(rows);
        begin(640, 480);
        GIFSPEC s;
        s.screen_w = 1, s.screen_h = rows;
        s.interlaced = true;
        s.code_bits = 5;
        std::vector<int> order;
        for (int pass = 0; pass < 4; pass++) {
            // Five rows come as 0, 4, 2, 1, 3, so the pixels sent are 1, 5, 3, 2, 4 and the chart
            // must read 1 to 5 downwards.
            const int first[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
            for (int y = first[pass]; y < rows; y += step[pass])
                order.push_back(y + 1);  // the cell says its row
        }
        s.codes = literal_codes(5, order);
        ASSERT_EQ(load(make_gif(s), 1), 0);
        std::vector<Bytes> want;
        for (int y = 0; y < rows; y++)
            want.push_back({uint8_t(y + 1)});
        EXPECT_EQ(chart_cells(), want);
    }
}

// Empties the cells and the stitch count together; if only one were reset, the comparison after
// the next load would fail.
void clear_picture()
{
    std::vector<uint8_t> zero(static_cast<size_t>(max_width));
    for (int y = 0; y < max_height; y++)
        GXSETVIRTUALSCANLINE(&all_symbols, y, zero.data());
    NUM_OF_SYMBOLS = 0;
}

TEST_F(Files, TruncatedAtEveryOffsetNeverEscapesTheChart)
{
    // a chart file of a small chart with a long enough data stream
    begin(64, 48);
    std::vector<Bytes> rows(9, Bytes(21));
    // The values 0 to 6 fit the three bits per pixel set below, and the zeros among them put blank
    // cells into the data.
    for (int y = 0; y < 9; y++)
        for (int x = 0; x < 21; x++)
            rows[size_t(y)][size_t(x)] = uint8_t((x * 5 + y * 3) % 7);
    chart(rows);
    bits_per_pixel = 3;
    ASSERT_EQ(save(3, "t.pav"), 0);
    const Bytes chart_file = read_bytes(out_dir / "t.pav");
    ASSERT_EQ(save(4, "t.gif"), 0);
    const Bytes picture = read_bytes(out_dir / "t.gif");
    for (const Bytes *file : {&picture, &chart_file}) {
        const uint8_t type = file == &picture ? 1 : 2;
        // Runs from the empty file up to and including the whole one, which alone must load with
        // 0.
        for (size_t n = 0; n <= file->size(); n++) {
            SCOPED_TRACE(n);
            clear_picture();
            const Bytes part(file->begin(), file->begin() + long(n));
            const int rc = load(part, type);
            // A cut near the end may still give 0, since the pixels can be complete before the
            // last bytes.
            EXPECT_TRUE(rc == 0 || rc == 25 || rc == 28) << rc;
            EXPECT_EQ(stitches_outside(), 0);
            EXPECT_EQ(picture_stitches(), NUM_OF_SYMBOLS);
            if (n == file->size()) {
                EXPECT_EQ(rc, 0);
            }
            // Stops at the first bad offset, so that its trace is not buried under the failures of
            // later ones.
            if (HasFailure())
                return;
        }
    }
}

TEST_F(Files, MotifLargerThanTheChartIsRefused)
{
    outline(10, 6);
    GIFSPEC s;
    s.screen_w = 11, s.screen_h = 6;
    // 66 pixels fill 11 x 6 exactly, so only the width, one more than the outline's 10, can be the
    // reason for 46.
    s.codes = literal_codes(2, std::vector<int>(66, 1));
    EXPECT_EQ(load(make_gif(s), 14), 46);
    s.screen_w = 10, s.screen_h = 7;
    EXPECT_EQ(load(make_gif(s), 13), 46);
    s.screen_w = 10, s.screen_h = 6;
    // A motif exactly as large as the outline fits; the six surplus pixels do not matter.
    EXPECT_EQ(load(make_gif(s), 14), 0);
    EXPECT_EQ(Lib_width, 10);
    EXPECT_EQ(Lib_height, 6);
}

}  // namespace
}  // namespace filestest
