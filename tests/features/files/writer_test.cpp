// The pictures and chart files we write: giflib and Pillow decode them to our cells,
// the smallest one is exact to the byte, and a chart file brings everything back.
#include <random>
#include <sstream>

#include "files_fixture.h"

namespace filestest {
namespace {

// Writes charts with save() and checks the result from three sides: other decoders, exact bytes at
// known offsets, and our own reader. The helpers fill the palette and make cells that are noisy or
// regular. A typical test sets the chart, the bits per pixel and the palette, saves, calls begin()
// again and loads the bytes, so that what it compares has passed through the file. Hand-built
// files cover the older chart layouts, which the writer does not produce.
void set_palette(int entries)
{
    for (int k = 0; k < entries; k++) {
        // 37 is odd, so the red byte differs for each of up to 256 entries, and a wrong index
        // shows up as a wrong colour.
        fi.palette[3 * k] = uint8_t(k * 37 + 5);
        fi.palette[3 * k + 1] = uint8_t(k * 11 + 90);
        fi.palette[3 * k + 2] = uint8_t(255 - k * 3);
    }
}

std::vector<Bytes> random_rows(int w, int h, int colours, unsigned seed)
{
    // The standard fixes the output of mt19937 for a given seed, so the noise is the same on every
    // platform; a library distribution would not promise that.
    std::mt19937 rnd(seed);
    std::vector<Bytes> rows(static_cast<size_t>(h), Bytes(static_cast<size_t>(w)));
    for (auto &r : rows)
        for (auto &c : r)
            c = uint8_t(rnd() % unsigned(colours));
    return rows;
}

std::vector<Bytes> pattern_rows(int w, int h, int colours)
{
    std::vector<Bytes> rows(static_cast<size_t>(h), Bytes(static_cast<size_t>(w)));
    // Blocks 7 wide and 5 high, disturbed by x * y % 3, give the coder both repeats and breaks.
    // With 16 colours, x = 8 and y = 6 give 3 + 5 + 0 = 8.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            rows[size_t(y)][size_t(x)] =
                uint8_t(((x / 7) * 3 + (y / 5) * 5 + (x * y) % 3) % colours);
    return rows;
}

TEST_F(Files, OurPicturesDecodeToOurCellsInGiflibAndPillow)
{
    // The sizes aim at the LZW coder: 30000 equal cells build ever longer strings, while 307200
    // cells of noise overrun the 4096 codes again and again. The bits must cover the largest cell
    // value, as 7 does not fit in two bits.
    const struct {
        const char *what;
        std::vector<Bytes> rows;
        int bits;
    } cases[] = {
        {"one cell", {{1}}, 1},
        {"3x2 of six colours", {{1, 2, 3}, {4, 5, 6}}, 3},
        {"a 16-colour pattern", pattern_rows(37, 23, 16), 4},
        {"one colour (long strings, code growth)", std::vector<Bytes>(150, Bytes(200, 7)), 8},
        {"noise filling the table many times", random_rows(640, 480, 256, 1), 8},
        {"four colours of noise", random_rows(301, 203, 4, 2), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        begin(640, 480);
        chart(c.rows);
        bits_per_pixel = uint8_t(c.bits);
        set_palette(1 << c.bits);
        script("");
        // save() and load() number the formats differently: a picture is 4 to save and 1 to load,
        // a chart file 3 to save and 2 to load.
        ASSERT_EQ(save(4, "out.gif"), 0);
        const std::filesystem::path gif = out_dir / "out.gif";
        const int w = int(c.rows[0].size()), h = int(c.rows.size());

        ASSERT_EQ(run("giftext " + gif.string() + " >/dev/null"), 0);
        // With -1 the tool writes one file of RGB triplets, hence three bytes for each cell.
        ASSERT_EQ(run("gif2rgb -1 -o " + (out_dir / "out.rgb").string() + " " + gif.string()), 0);
        const Bytes rgb = read_bytes(out_dir / "out.rgb");
        ASSERT_EQ(rgb.size(), size_t(3 * w * h));
        // giflib's output has colours, not indices, so this comparison tests the palette and the
        // cells together.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                for (int k = 0; k < 3; k++)
                    ASSERT_EQ(rgb[size_t(3 * (y * w + x) + k)],
                              fi.palette[3 * c.rows[size_t(y)][size_t(x)] + k])
                        << "giflib, cell " << x << "," << y;

        // Pillow keeps a palette image as one index byte per pixel, so tobytes() can be compared
        // with the cells directly, without the palette.
        const std::string cmd = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                                "im = Image.open(sys.argv[1]); im.load(); "
                                "open(sys.argv[2], 'wb').write(im.tobytes())\" " +
                                gif.string() + " " + (out_dir / "pil.bin").string();
        ASSERT_EQ(run(cmd), 0);
        const Bytes pil = read_bytes(out_dir / "pil.bin");
        ASSERT_EQ(pil.size(), size_t(w * h));
        for (int y = 0; y < h; y++)
            ASSERT_EQ(Bytes(pil.begin() + y * w, pil.begin() + (y + 1) * w), c.rows[size_t(y)])
                << "Pillow, row " << y;

        // and we read back what we wrote
        const Bytes ours = read_bytes(gif);
        begin(640, 480);
        ASSERT_EQ(load(ours, 1), 0);
        EXPECT_EQ(chart_cells(), c.rows);
    }
}

TEST_F(Files, OneCellChartIsExactToTheByte)
{
    chart({{1}});
    bits_per_pixel = 1;
    fi.background = 0;
    fi.palette[0] = 1, fi.palette[1] = 2, fi.palette[2] = 3;
    fi.palette[3] = 4, fi.palette[4] = 5, fi.palette[5] = 6;
    ASSERT_EQ(save(4, "one.gif"), 0);
    // The flag byte 0x80 announces a colour table of two entries. The codes are packed from the
    // lowest bit up: 256 sets bit 8, pixel 1 sets bit 9, and 257 sets bits 18 and 26, which gives
    // 00 03 04 04. The code size is 8 although the picture has one bit per pixel.
    const Bytes want = {'G', 'I',  'F',  '8',  '7',  'a', 1, 0, 1, 0, 0x80, 0, 0,  // screen
                        1,   2,    3,    4,    5,    6,                            // two colours
                        ',', 0,    0,    0,    0,    1,   0, 1, 0, 0,              // the image
                        8,                                                         // code size
                        4,   0x00, 0x03, 0x04, 0x04,  // clear 256, pixel 1, end 257: 9 bits each
                        0,   ';'};
    EXPECT_EQ(read_bytes(out_dir / "one.gif"), want);
    // a motif is the same picture
    ASSERT_EQ(save(15, "one.mot"), 0);
    EXPECT_EQ(read_bytes(out_dir / "one.mot"), want);
}

TEST_F(Files, ChartFileBringsBackPaletteSymbolsFabricAndFlosses)
{
    // The cells use all 16 colours, so none of the four-bit values goes untested.
    chart({{1, 2, 3, 0, 15}, {4, 5, 6, 7, 8}, {9, 10, 11, 12, 13}, {14, 0, 1, 2, 3}});
    bits_per_pixel = 4;
    set_palette(16);
    for (int k = 0; k < 256; k++) {
        symbol_table[k].symbol_color = int16_t((k * 7 + 3) & 255);
        // One negative number checks that the sign survives the two-byte field; its low byte is
        // the 0xFE looked for below.
        symbol_table[k].dmc_symbol_color = int16_t(k == 5 ? -2 : 300 + k * 3);
        std::memset(symbol_table[k].dmc_color_name, 'A' + k % 26, 20);  // not terminated
        // The text and its zero take at most 10 bytes, so the letters from the memset remain
        // behind them and show whether all 20 bytes are kept.
        snprintf(symbol_table[k].dmc_color_name, 12, "Floss %d", k);
    }
    Strands = 2;
    Evenweave = 14;
    fi.background = 9;
    ASSERT_EQ(save(3, "chart.pav"), 0);
    const Bytes file = read_bytes(out_dir / "chart.pav");
    // 16 colours: 48 bytes of table, the chart data at 71, the code size after it
    ASSERT_GT(file.size(), 71u + 5890u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "PAVV54");
    EXPECT_EQ(file[10], 0x83);
    EXPECT_EQ(file[11], 9);
    EXPECT_EQ(file[61], ',');
    EXPECT_EQ(file[71], 3);
    EXPECT_EQ(file[71 + 256], 2);
    EXPECT_EQ(file[71 + 257], 14);
    EXPECT_EQ(file[71 + 258 + 5 * 22], 0xFE);
    EXPECT_EQ(file[71 + 5890], 8);
    EXPECT_EQ(file.back(), ';');

    const std::vector<Bytes> cells_before = chart_cells();
    const std::vector<symbol_colors> table_before(symbol_table, symbol_table + 256);
    Bytes palette_before(fi.palette, fi.palette + 48);
    begin(640, 480);
    // Cleared so that the entries compared below can only come from the file.
    std::memset(symbol_table, 0, sizeof symbol_table);
    ASSERT_EQ(load(file, 2), 0);
    EXPECT_EQ(chart_cells(), cells_before);
    EXPECT_EQ(Bytes(fi.palette, fi.palette + 48), palette_before);
    EXPECT_EQ(bits_per_pixel, 4);
    EXPECT_EQ(Strands, 2);
    EXPECT_EQ(Evenweave, 14);
    for (int k = 0; k < 256; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(symbol_table[k].symbol_color, table_before[size_t(k)].symbol_color);
        EXPECT_EQ(symbol_table[k].dmc_symbol_color, table_before[size_t(k)].dmc_symbol_color);
        // Compared as raw bytes, since a string comparison would stop at the first zero.
        EXPECT_EQ(0, std::memcmp(symbol_table[k].dmc_color_name,
                                 table_before[size_t(k)].dmc_color_name, 20));
    }
}

// Chart files of the older layouts: symbol colours of 1-253 before version 50, the
// fabric count at different places, and 30-byte floss names before version 54.
TEST_F(Files, OlderChartFilesAreRead)
{
    // Version 29 has no fabric count, 31 and 49 have one followed by 3 or 5 skipped bytes, and 52
    // has one followed by the flosses, with no Strands byte before it.
    const struct {
        int version;
        int colours;       // symbol colours stored
        int fabric_bytes;  // Evenweave and the skipped bytes before 50
        int name_bytes;    // 0: no flosses
    } cases[] = {{29, 253, 0, 0}, {31, 253, 4, 0}, {49, 253, 6, 0}, {52, 256, 0, 30}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        begin(640, 480);
        std::memset(symbol_table, 0, sizeof symbol_table);
        Evenweave = 10;
        GIFSPEC s;
        s.screen_w = 2, s.screen_h = 1;
        s.codes = literal_codes(2, {1, 2});
        s.sig = "PAVV00";
        Bytes gif = make_gif(s);
        // The version is two decimal digits that end the signature, so 31 becomes PAVV31.
        gif[4] = uint8_t('0' + c.version / 10);
        gif[5] = uint8_t('0' + c.version % 10);
        // Header 13, four colours 12 and descriptor 10 make 35, the place of the code size byte;
        // the chart data is pushed in before it.
        const size_t at = 13 + 12 + 10;  // after the image descriptor
        Bytes data;
        for (int k = 0; k < c.colours; k++)
            data.push_back(uint8_t(k + 1));
        if (c.fabric_bytes) {
            data.push_back(18);
            // The filler would spoil the picture data if the reader skipped too few bytes.
            data.insert(data.end(), size_t(c.fabric_bytes - 1), 0xEE);
        }
        if (c.name_bytes) {
            data.push_back(16);
            for (int k = 0; k < 256; k++) {
                put16(data, 500 + k);
                for (int n = 0; n < c.name_bytes; n++)
                    data.push_back(uint8_t(n < 20 ? 'a' + (k + n) % 26 : 'Z'));
            }
        }
        gif.insert(gif.begin() + long(at), data.begin(), data.end());
        ASSERT_EQ(load(gif, 2), 0);
        EXPECT_EQ(chart_cells(), (std::vector<Bytes>{{1, 2}}));
        // The old layout starts at entry 1 and the new one at entry 0, so the same first byte
        // lands in different places.
        if (c.colours == 253) {
            EXPECT_EQ(symbol_table[1].symbol_color, 1);
            EXPECT_EQ(symbol_table[253].symbol_color, 253);
        } else {
            EXPECT_EQ(symbol_table[0].symbol_color, 1);
            EXPECT_EQ(symbol_table[255].symbol_color, 0);  // 256 & 255
        }
        // Version 29 leaves the 10 that was set before the load.
        EXPECT_EQ(Evenweave, c.fabric_bytes ? 18 : c.name_bytes ? 16 : 10);
        if (c.name_bytes) {
            EXPECT_EQ(symbol_table[7].dmc_symbol_color, 507);
            EXPECT_EQ(symbol_table[7].dmc_color_name[0], 'h');
            EXPECT_EQ(symbol_table[7].dmc_color_name[19], 'a' + (7 + 19) % 26);
        }
    }
}

// A pending rescale: the picture has the rescaled size and every row is the walk's.
TEST_F(Files, RescaledChartIsWrittenAtItsNewSize)
{
    chart({{1, 2, 3}, {4, 5, 6}});
    bits_per_pixel = 3;
    set_palette(8);
    // The factors alone do not give the new size: current_width and current_height must agree with
    // them, here 3 * 2 and 2 * 2.
    scu = 2;
    sru = 2;
    current_width = 6;
    current_height = 4;
    ASSERT_EQ(save(4, "big.gif"), 0);
    const Bytes file = read_bytes(out_dir / "big.gif");
    begin(640, 480);
    ASSERT_EQ(load(file, 1), 0);
    // Each source cell has become a block of two by two.
    EXPECT_EQ(chart_cells(),
              (std::vector<Bytes>{
                  {1, 1, 2, 2, 3, 3}, {1, 1, 2, 2, 3, 3}, {4, 4, 5, 5, 6, 6}, {4, 4, 5, 5, 6, 6}}));
}

}  // namespace
}  // namespace filestest
