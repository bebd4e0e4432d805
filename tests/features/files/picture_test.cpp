// The picture import in-process: every format decodes to Pillow's own area average of
// the same source within a small tolerance, turned pictures stand upright, colour
// profiles are applied, transparent pixels are fabric, a paletted picture keeps its
// colours, a photograph gets at most 255, and damaged or oversized files are refused
// with their message before anything large is allocated.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/shared_state.h"
#include "features/files/picture_import.h"
#include "gui/file_chooser.h"
#include "kit/backend.h"
#include "kit/dos_files.h"
#include "support/headless_run.h"
#include "support/program_fixture.h"
#include "support/test_out_dir.h"

namespace fs = std::filesystem;

namespace {

// Set anew by each SetUp before the test body runs, so read() and the tests share one folder
// without passing it along.
fs::path fixtures;

// A file that cannot be opened gives an empty vector, not an error, so a missing fixture shows up
// only in the result of the call that gets the bytes.
std::vector<uint8_t> bytes_of(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The two limits catch different faults: one wrong stitch raises largest but hardly moves the
// mean, while a slight shift of the whole picture raises the mean first.
struct DIFF {
    int largest = 0;  // of any channel of any pixel
    double mean = 0;  // over every channel of every pixel
};

// pic's opaque colours against a reference PNG of the same size.
DIFF compare(const PICTURE &pic, const headless::IMAGE &ref)
{
    DIFF d;
    long total = 0, n = 0;
    // The loops take their bounds from ref but index pic by its own width, so callers must have
    // checked that the sizes agree. Alpha, the fourth byte of each pixel, is not compared.
    for (int y = 0; y < ref.height; y++)
        for (int x = 0; x < ref.width; x++) {
            const uint32_t c = ref.at(x, y);
            const uint8_t *p = &pic.rgba[(size_t(y) * size_t(pic.width) + size_t(x)) * 4];
            for (int a = 0; a < 3; a++) {
                // ref packs a pixel as 0xRRGGBB, so the shift is 16, 8, then 0. For 0xC80000
                // against a stored red of 198, the first pass gives 200 - 198 = 2.
                const int diff = std::abs(int(p[a]) - int((c >> (16 - 8 * a)) & 255));
                d.largest = std::max(d.largest, diff);
                total += diff;
                n++;
            }
        }
    // An empty reference leaves n at 0; the test avoids dividing by it.
    d.mean = n ? double(total) / double(n) : 0;
    return d;
}

class Picture : public ::testing::Test {
  protected:
    void SetUp() override
    {
        out_dir = testout::dir("picture");
        // Each test makes its own: ctest runs the tests of this file side by side.
        fixtures = out_dir / "fx";
        fs::create_directories(fixtures);
        const std::string cmd = "/usr/bin/python3 '" PAVLOM_SOURCE_DIR
                                "/tests/features/files/make_fixtures.py' '" +
                                fixtures.string() + "'";
        // A fatal failure here ends SetUp, and googletest then skips the test body, so no test
        // runs on a half-made set of fixtures.
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        programtest::begin("", out_dir.c_str());
        ASSERT_EQ(programtest::display(37), 0);
        programtest::dialog_values();
        lightest_color = 255;
        // The largest chart, 640 x 480 cells. The import test depends on it: its 20 x 10 GIF lies
        // within these limits and must not be imported.
        max_width = 640;
        max_height = 480;
    }

    // Returns 0 or the number of the message to show. A width and height of 0 ask for the
    // picture's own upright size. The file's bytes are gone on return, so tests look at pic after
    // its source is freed.
    uint8_t read(const char *name, int width, int height, PICTURE *pic)
    {
        const auto bytes = bytes_of(fixtures / name);
        return picture_read(bytes.data(), bytes.size(), width, height, pic);
    }

    fs::path out_dir;
};

}  // namespace

TEST_F(Picture, FormatsAreKnownByTheirContentNotTheirName)
{
    const struct {
        const char *file;
        uint8_t format;
    } cases[] = {{"photo.jpg", PICTURE_JPEG},   {"photo.png", PICTURE_PNG},
                 {"photo.webp", PICTURE_WEBP},  {"photo.tif", PICTURE_TIFF},
                 {"photo.bmp", PICTURE_BMP},    {"big.gif", PICTURE_GIF},
                 {"notes.jpg", PICTURE_UNKNOWN}};
    // notes.jpg carries a picture's extension and must still come out as unknown, which a check by
    // name would get wrong.
    for (const auto &c : cases) {
        const auto bytes = bytes_of(fixtures / c.file);
        EXPECT_EQ(picture_format(bytes.data(), bytes.size()), c.format) << c.file;
    }
}

TEST_F(Picture, EveryFormatAveragesLikePillowsBoxResize)
{
    const auto box = headless::read_png(fixtures / "box40.png");
    const auto grey = headless::read_png(fixtures / "grey40.png");
    ASSERT_EQ(box.width, 40);
    // Pillow averages the stored values, we average light: the two agree closely on
    // smooth colour. JPEG adds its own small losses.
    const struct {
        // ref is a reference to box or grey above, which saves copying the images and is valid
        // because both outlive the table.
        const char *file;
        const headless::IMAGE &ref;
        int largest;
        double mean;
    } cases[] = {
        {"photo.png", box, 6, 1.5}, {"photo.jpg", box, 10, 2.5},  {"photo.webp", box, 6, 1.5},
        {"photo.tif", box, 6, 1.5}, {"photo.bmp", box, 6, 1.5},   {"deep.png", box, 6, 1.5},
        {"grey.png", grey, 6, 1.5}, {"turned.jpg", box, 10, 2.5}, {"profiled.png", box, 10, 2.0}};
    for (const auto &c : cases) {
        // A fixture that was not made is reported without ending the test, so the remaining
        // formats are still compared.
        if (!fs::exists(fixtures / c.file)) {
            ADD_FAILURE() << c.file << " was not made";
            continue;
        }
        PICTURE pic;
        ASSERT_EQ(read(c.file, 40, 30, &pic), 0) << c.file;
        // These two must be fatal: compare() would index pic wrongly if its size were not 40 x 30.
        ASSERT_EQ(pic.width, 40) << c.file;
        ASSERT_EQ(pic.height, 30) << c.file;
        const DIFF d = compare(pic, c.ref);
        EXPECT_LE(d.largest, c.largest) << c.file;
        EXPECT_LE(d.mean, c.mean) << c.file;
    }
}

TEST_F(Picture, StitchesAverageLightNotStoredValues)
{
    PICTURE pic;
    ASSERT_EQ(read("checker.png", 20, 15, &pic), 0);
    for (size_t i = 0; i < pic.rgba.size(); i += 4) {
        // Half of white's light is 0.5, which sRGB encodes as about 0.735, or 188 of 255.
        // Averaging the stored values 0 and 255 would give about 128, far outside the tolerance of
        // 2.
        ASSERT_NEAR(pic.rgba[i], 188, 2) << i / 4;
        ASSERT_EQ(pic.rgba[i + 3], 255);
    }
}

TEST_F(Picture, ATurnedPhotographReportsAndDecodesItsUprightSize)
{
    const auto bytes = bytes_of(fixtures / "turned.jpg");
    PICTURE_SIZE size = {};
    ASSERT_EQ(picture_size(bytes.data(), bytes.size(), &size), 0);
    EXPECT_EQ(size.width, 120);
    EXPECT_EQ(size.height, 90);
    PICTURE pic;
    ASSERT_EQ(read("turned.jpg", 0, 0, &pic), 0);
    ASSERT_EQ(pic.width, 120);
    ASSERT_EQ(pic.height, 90);
    // The magenta block is at the top left again.
    const uint8_t *p = &pic.rgba[(5 * 120 + 5) * 4];
    // The pixel is column 5 of row 5, well inside the corner. The limits stop short of 255 and 0
    // to leave room for JPEG losses.
    EXPECT_GT(p[0], 230);
    EXPECT_LT(p[1], 25);
    EXPECT_GT(p[2], 230);
}

TEST_F(Picture, TransparentPixelsBecomeFabric)
{
    for (const char *file : {"alpha.png", "alpha16.png", "greyalpha.png"}) {
        PICTURE pic;
        ASSERT_EQ(read(file, 40, 30, &pic), 0) << file;
        // The caller supplies both buffers: one index byte per stitch, and 256 palette entries of
        // three bytes. Index 0 is bare fabric, which is why entry 0 must be white below.
        std::vector<uint8_t> cells(40 * 30);
        uint8_t palette[768];
        int colours = 0;
        ASSERT_EQ(picture_colours(&pic, palette, cells.data(), &colours), 0);
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 40; x++) {
                // 120 source columns become 40 stitches, three to one, so the transparent half of
                // 60 columns ends exactly at stitch 20 and no stitch mixes both halves.
                const uint8_t v = cells[size_t(y * 40 + x)];
                if (x < 20)
                    ASSERT_EQ(v, 0) << file << " " << x << "," << y;
                else
                    ASSERT_NE(v, 0) << file << " " << x << "," << y;
            }
        EXPECT_EQ(palette[0], 255);
        EXPECT_EQ(palette[1], 255);
        EXPECT_EQ(palette[2], 255);
    }
}

TEST_F(Picture, APalettedPictureKeepsItsColoursWhenHalved)
{
    PICTURE pic;
    ASSERT_EQ(read("palette.png", 60, 45, &pic), 0);
    ASSERT_EQ(pic.own_colours.size(), 5u);
    std::vector<uint8_t> cells(60 * 45);
    uint8_t palette[768];
    int colours = 0;
    ASSERT_EQ(picture_colours(&pic, palette, cells.data(), &colours), 0);
    ASSERT_EQ(colours, 5);
    const std::set<uint32_t> stripes = {0x0A141E, 0xFAF0E6, 0xC80000, 0x00A000, 0x1E3CFA};
    // Thread colours start at index 1. Comparing sets ignores their order, but a colour entered
    // twice would leave only four members and fail.
    std::set<uint32_t> in_palette;
    for (int i = 1; i <= colours; i++)
        in_palette.insert(uint32_t(palette[3 * i]) << 16 | uint32_t(palette[3 * i + 1]) << 8 |
                          palette[3 * i + 2]);
    EXPECT_EQ(in_palette, stripes);
    // Stripes of 24 pixels are 12 stitches: stitch 13 is of the second stripe.
    EXPECT_EQ(cells[13], 2);
    // 59 / 12 is 4, so the last stitch of the row is in the fifth stripe. With the check above,
    // this ties the index order to the order of the stripes.
    EXPECT_EQ(cells[59], 5);
}

TEST_F(Picture, APhotographGetsAtMost255ThreadColoursCloseToItsOwn)
{
    PICTURE pic;
    ASSERT_EQ(read("photo.jpg", 120, 90, &pic), 0);
    EXPECT_TRUE(pic.own_colours.empty());
    std::vector<uint8_t> cells(120 * 90);
    uint8_t palette[768];
    int colours = 0;
    ASSERT_EQ(picture_colours(&pic, palette, cells.data(), &colours), 0);
    // The lower bound keeps a much too coarse reduction from passing.
    EXPECT_GT(colours, 100);
    EXPECT_LE(colours, 255);
    long total = 0;
    for (size_t i = 0; i < cells.size(); i++) {
        // Nothing in the photograph is transparent, so index 0 may not occur, and an index above
        // colours would name an entry outside the returned count.
        ASSERT_GE(cells[i], 1);
        ASSERT_LE(cells[i], colours);
        for (int a = 0; a < 3; a++)
            total += std::abs(int(palette[3 * cells[i] + a]) - int(pic.rgba[4 * i + a]));
    }
    EXPECT_LT(double(total) / double(cells.size() * 3), 6.0);
}

TEST_F(Picture, DamagedUnknownAndOversizedFilesAreRefusedWithTheirMessage)
{
    const struct {
        const char *file;
        uint8_t msg;
    } cases[] = {{"cut.jpg", MSG_PICTURE_DAMAGED},     {"cut.png", MSG_PICTURE_DAMAGED},
                 {"cutdata.png", MSG_PICTURE_DAMAGED}, {"notes.jpg", MSG_PICTURE_UNKNOWN},
                 {"huge.png", MSG_PICTURE_TOO_LARGE},  {"huge.bmp", MSG_PICTURE_TOO_LARGE},
                 {"huge.gif", MSG_PICTURE_TOO_LARGE},  {"huge.tif", MSG_PICTURE_TOO_LARGE},
                 {"huge.jpg", MSG_PICTURE_TOO_LARGE}};
    for (const auto &c : cases) {
        PICTURE pic;
        // The size is read first: a cut picture may only fail once its pixels are.
        const auto bytes = bytes_of(fixtures / c.file);
        PICTURE_SIZE size = {};
        // Either call may give the message. The 40 x 30 asked for is small, so a too-large answer
        // has to come from the source's own size.
        uint8_t rc = picture_size(bytes.data(), bytes.size(), &size);
        if (rc == 0)
            rc = picture_read(bytes.data(), bytes.size(), 40, 30, &pic);
        EXPECT_EQ(rc, c.msg) << c.file;
    }
}

TEST_F(Picture, TheFileCommandTakesEveryPictureButGifsThatFitAndCharts)
{
    const struct {
        const char *file;
        bool import;
    } cases[] = {{"photo.jpg", true},
                 {"photo.bmp", true},
                 {"notes.jpg", true},
                 {"big.gif", true},
                 {"huge.gif", true}};
    for (const auto &c : cases) {
        FILE *f = std::fopen((fixtures / c.file).c_str(), "rb");
        ASSERT_NE(f, nullptr) << c.file;
        EXPECT_EQ(picture_needs_import(f), c.import) << c.file;
        // The stream must be back at its start, so that whatever reads f next sees the file from
        // its first byte.
        EXPECT_EQ(std::ftell(f), 0) << c.file;
        std::fclose(f);
    }
    // A GIF header by hand: the signature, then width and height with the low byte first, so 20, 0
    // is 20 and 10, 0 is 10. Three zero bytes close the header.
    const std::string small = std::string("GIF89a") + char(20) + char(0) + char(10) + char(0) +
                              std::string(3, '\0') + "chart";
    for (const std::string &text : {small, std::string("PAVV54") + std::string(20, '\0')}) {
        // The length comes from size() because the text holds zero bytes. The stream is opened for
        // reading only, so the string is not written through the cast.
        FILE *f = fmemopen(const_cast<char *>(text.data()), text.size(), "rb");
        EXPECT_FALSE(picture_needs_import(f)) << text.substr(0, 6);
        std::fclose(f);
    }
}

TEST_F(Picture, TheChooserListsEveryKindOfPictureAndNothingElse)
{
    for (const char *name : {"B.JPG", "A.GIF", "C.TXT", "photo.webp", "D.PNG", "E.BMP"})
        std::ofstream(out_dir / name) << "x";
    // S selects the first line, each Down the next; Enter takes the line selected.
    const struct {
        int downs;
        const char *name;
    } cases[] = {{0, "A.GIF"}, {1, "B.JPG"}, {2, "D.PNG"}, {3, "E.BMP"}, {4, "PHOTO~1.WEB"}};
    // C.TXT would sort between B.JPG and D.PNG, so if it were listed, two Downs would land on it
    // and not on D.PNG.
    for (const auto &c : cases) {
        std::string script = "key S\n";
        for (int k = 0; k < c.downs; k++)
            script += "key Down\n";
        // The keys have to be queued before choosePicture runs, and each case starts a fresh
        // script.
        kit_headless_begin((script + "key Enter\n").c_str(), out_dir.c_str());
        char spec[CHOOSER_SPEC_CHARS];
        std::snprintf(spec, sizeof spec, "C:%s\\*.GIF", out_dir.c_str());
        // Turns the host path into a DOS one: /tmp/x becomes C:\tmp\x\*.GIF. The pattern names
        // only GIFs, yet the other kinds of picture are expected too.
        for (char *p = spec; *p; ++p)
            if (*p == '/')
                *p = '\\';
        char name[CHOOSER_NAME_CHARS] = "";
        ASSERT_NE(choosePicture(spec, name, 50, 60, "C"), 0) << c.name;
        EXPECT_STREQ(name, c.name);
    }
}
