// The floss table and the printer glyph file of the start directory, read by our own
// readers and by Pillow, and the program's start-up with a missing floss table or a
// glyph file that does not decode.
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "core/floss_match.h"
#include "core/shared_state.h"
#include "core/symbol_table.h"
#include "features/files/gif_reader.h"
#include "kit/gx_text.h"
#include "shell/program_state.h"
#include "support/grid_screen.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

// An unopenable file yields an empty table, which the caller's size check then reports; the result
// of dmc_read_table itself is not looked at.
static std::vector<DMC_RECORD> shipped_flosses()
{
    FILE *fp = std::fopen((fs::path(PAVLOM_RUN_DIR) / "MASTER.DMC").c_str(), "rb");
    std::vector<DMC_RECORD> r;
    if (fp) {
        dmc_read_table(fp, &r, nullptr);
        std::fclose(fp);
    }
    return r;
}

TEST(ShippedFlossTable, EveryFlossHasItsOwnNumberAndName)
{
    const std::vector<DMC_RECORD> table = shipped_flosses();
    // An ASSERT, not an EXPECT: with a wrong or empty table the checks below would say little, so
    // the test ends here.
    ASSERT_EQ(table.size(), 489u);
    std::set<int> numbers;
    std::set<std::string> names;
    for (const DMC_RECORD &d : table) {
        // insert() returns false in second when the value is already in the set, so one pass finds
        // every repeated number.
        EXPECT_TRUE(numbers.insert(d.DMC_NUMBER).second) << "number " << d.DMC_NUMBER;
        const std::string name = d.DMC_NAME;
        EXPECT_FALSE(name.empty()) << d.DMC_NUMBER;
        // The limit counts characters without the closing zero; "Dusty Rose Ult V Dk" below uses
        // all 19.
        EXPECT_LE(name.size(), 19u) << name;
        EXPECT_TRUE(names.insert(name).second) << name;
        EXPECT_EQ(name.find("  "), std::string::npos) << name;
    }
    const struct {
        int number;
        const char *name;
        int r, g, b;
    } known[] = {
        {310, "Black", 0, 0, 0},
        {5200, "Snow White", 255, 255, 255},
        {5201, "White", 252, 251, 248},
        {5202, "Ecru", 240, 234, 218},
        {1, "White Tin", 227, 227, 230},
        {9, "Cocoa Very Dark", 85, 32, 14},
        {150, "Dusty Rose Ult V Dk", 171, 2, 73},
        {158, "Cornflwr Bl M V D", 76, 82, 110},
        {3865, "Winter White", 249, 247, 241},
        {19, "Autumn Gold Med Lt", 247, 201, 95},
    };
    for (const auto &k : known) {
        // Without this flag a number absent from the table would pass, since the inner loop would
        // then compare nothing.
        bool found = false;
        for (const DMC_RECORD &d : table)
            if (d.DMC_NUMBER == k.number) {
                found = true;
                EXPECT_STREQ(d.DMC_NAME, k.name) << k.number;
                EXPECT_EQ(d.RED, k.r) << k.number;
                EXPECT_EQ(d.GREEN, k.g) << k.number;
                EXPECT_EQ(d.BLUE, k.b) << k.number;
            }
        EXPECT_TRUE(found) << k.number;
    }
}

TEST(ShippedGlyphFile, PillowReadsTwoHundredFiftySixImages)
{
    // 2>&1 sends Python's error text down the same pipe, so a missing Pillow or an unreadable file
    // shows up in the compared line.
    const std::string cmd = "/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" +
                            (fs::path(PAVLOM_RUN_DIR) / "prtgif.dta").string() +
                            "'); print(im.n_frames, im.size[0], im.size[1])\" 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[200] = {};
    ASSERT_NE(fgets(line, sizeof line, p), nullptr);
    pclose(p);
    // fgets keeps the line end, hence the \n: 256 frames, each 10 by 10.
    EXPECT_STREQ(line, "256 10 10\n");
}

// Row r of a 10-dot glyph: the 8x8 font glyph one dot in from the left and top.
static int16_t font_row(uint8_t code, int r)
{
    // Rows 0 and 9 are the blank margin; the test also keeps r - 1 inside the font glyph's rows 0
    // to 7.
    if (r < 1 || r > 8)
        return 0;
    // The leftmost of ten dots is 0x200. A font byte's left dot 0x80 becomes 0x100, the second
    // dot, and its right dot 0x01 becomes 0x002, which leaves the last dot clear.
    return int16_t(gx_glyph(gxFONT_8X8, code)[r - 1] << 1);
}

TEST(ShippedGlyphFile, OurReaderFillsEverySlot)
{
    GRID_SCREEN screen;
    grid_screen_begin(&screen);
    // One mask per dot, 0x200 for dot 0 down to 0x001 for dot 9; the expected rows below are
    // written in these bits.
    for (int n = 0; n < 10; ++n)
        print_symbols[n] = int16_t(0x200 >> n);
    // Counting starts at 0 and the first image lands in slot 1, so 256 images fill slots 1 to 256.
    image_number = 0;
    // Rows of all ones mark a slot the reader did not fill. Slot 0 is cleared instead, because the
    // last loop checks that it is still zero.
    std::memset(print_stuff, 0xFF, sizeof print_stuff);
    std::memset(print_stuff[0], 0, sizeof print_stuff[0]);
    FILE *fp = std::fopen((fs::path(PAVLOM_RUN_DIR) / "prtgif.dta").c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    uint8_t type = 18;
    EXPECT_EQ(unpackgif(fp, &type), 0);
    std::fclose(fp);
    EXPECT_EQ(image_number, 256);
    // In these cases the code is the slot plus 32 up to slot 212: slot 33 gives 65, 'A'. Slot 224
    // holds 255, and slot 225 starts again at code 1, the slot less 224.
    const struct {
        int slot;
        uint8_t code;
    } cases[] = {{1, '!'},  {2, '"'},    {33, 'A'},  {64, '`'}, {95, 127},
                 {94, '~'}, {212, 0xF4}, {224, 255}, {225, 1},  {187, 0xDB}};
    for (const auto &c : cases)
        for (int r = 0; r < 10; ++r)
            EXPECT_EQ(print_stuff[c.slot][r], font_row(c.code, r))
                << "slot " << c.slot << " row " << r;
    // The marked symbols carry a bar on paper as on the screen: 223 shares 94's tilde.
    for (const auto &[slot, code] :
         {std::pair{223, '~'}, std::pair{222, char(254)}, std::pair{255, char(31)}}) {
        // Row 9 is left out because it carries the bar. The cast back to uint8_t matters where
        // char is signed: char(254) would otherwise be negative.
        for (int r = 0; r < 9; ++r)
            EXPECT_EQ(print_stuff[slot][r], font_row(uint8_t(code), r)) << slot << " row " << r;
        // 0x0FC is bits 7 to 2, so the bar covers dots 2 to 7 and leaves two dots free at either
        // side.
        EXPECT_EQ(print_stuff[slot][9], 0x0FC) << slot;
    }
    // Equal glyphs fall together in the set, so its size reaches 255 only if no two slots match;
    // the bar is what tells 223 from 94.
    std::set<std::vector<int16_t>> glyphs;
    for (int n = 1; n <= 255; ++n)
        glyphs.insert(std::vector<int16_t>(print_stuff[n], print_stuff[n] + 10));
    EXPECT_EQ(glyphs.size(), 255u) << "every index prints its own glyph";
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(print_stuff[256][r], font_row('\'', r)) << "background row " << r;
    EXPECT_EQ(print_stuff[256][9], 0x0FC) << "the bar under the apostrophe";
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(print_stuff[0][r], 0);
    grid_screen_end(&screen);
}

TEST(GlyphTable, OnlyTenDotsOfTenRowsCount)
{
    // The reset must come first: slot 2 is expected to be 0 further down, and nothing else in this
    // test clears it.
    reset_program_state();
    for (int n = 0; n < 10; ++n)
        print_symbols[n] = int16_t(0x200 >> n);
    std::vector<uint8_t> row(12, 1);
    fi.width = 12;
    image_number = 0;
    // The third argument is 1 for row 0 alone and starts a new image, so twelve rows raise
    // image_number just once.
    for (int r = 0; r < 12; ++r)
        Load_Prt_table(row.data(), r, r == 0);
    EXPECT_EQ(image_number, 1);
    // 0x3FF is ten dots set; the eleventh and twelfth of the row are dropped.
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(print_stuff[1][r], 0x3FF) << r;
    EXPECT_EQ(print_stuff[2][0], 0) << "rows past the tenth go nowhere";
    fi.width = 3;  // a narrow image: its own three dots only
    // The buffer still holds twelve ones, so the width alone sets the limit: 0x200 + 0x100 + 0x080
    // = 0x380.
    Load_Prt_table(row.data(), 0, 1);
    EXPECT_EQ(print_stuff[2][0], 0x380);
    // The next image takes the count from 256 to 257; its second row, passed with 0, must not
    // raise it again.
    image_number = 256;
    Load_Prt_table(row.data(), 0, 1);
    Load_Prt_table(row.data(), 1, 0);
    EXPECT_EQ(image_number, 257) << "a 258th image is read and dropped";
}

// Each test has a start directory named after itself, so it can remove or spoil a file there
// before the program runs.
class StartUp : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = headless::make_start_dir(
            std::string("grid-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        // A failed test keeps its directory, with the dumps, for a look afterwards.
        if (!HasFailure())
            fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(StartUp, MissingFlossTableShowsMessage56AndGoesOn)
{
    fs::remove(dir / "MASTER.DMC");
    // The first dump is taken while the message is up, the second once Enter has closed it.
    const auto r = headless::run(dir, "state message\nkey Enter\nstate after\n");
    EXPECT_EQ(r.status, 0);
    const auto at_message = headless::read_state(r.out / "message.txt");
    EXPECT_EQ(headless::num(at_message, "shown_message"), 56);
    const auto after = headless::read_state(r.out / "after.txt");
    EXPECT_EQ(headless::num(after, "shown_message"), -1);
    EXPECT_EQ(headless::num(after, "SHOWING"), 1) << "the main screen is up";
}

// With a minimum code size of 2 the first code is three bits wide. The data bytes of 255 make it
// 7, while 4 is the clear code, 5 the end code and 6 the first free entry.
TEST_F(StartUp, GlyphFileThatDoesNotDecodeShowsMessage34)
{
    // A well-formed header and image whose first code lies beyond the code table.
    const unsigned char bad[] = {'G', 'I', 'F', '8', '7', 'a', 10,  0,   10,  0,   0x80, 0,  0,
                                 255, 255, 255, 0,   0,   0,   ',', 0,   0,   0,   0,    10, 0,
                                 10,  0,   0,   2,   5,   255, 255, 255, 255, 255, 0,    ';'};
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before the program starts.
    std::ofstream(dir / "prtgif.dta", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(bad), sizeof bad);
    // The glyph file is read after the flosses: the dump is due once start-up is long past.
    const auto r = headless::run(dir, "wait 20000\nstate message\n");
    EXPECT_EQ(r.status, 1) << "a fatal start-up failure";
    const auto s = headless::read_state(r.out / "message.txt");
    EXPECT_EQ(headless::num(s, "shown_message"), 34);
}
