// Floss matching: the weighted distance, ties, the table reader's damaged tables and Esc.
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/colour_difference.h"
#include "core/floss_match.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "shell/program_state.h"
#include "support/grid_screen.h"

// The expected value is a position in the table counted from 0, not the floss number given as the
// fourth argument: "blue off" has number 3 but is expected as 2.
TEST(NearestFloss, WeightedDistancesWorkedByHand)
{
    // For (100, 100, 100): red off by 10 costs 300, green 400, blue 200.
    const std::vector<DMC_RECORD> three = {floss(110, 100, 100, 1, "red off"),
                                           floss(100, 110, 100, 2, "green off"),
                                           floss(100, 100, 110, 3, "blue off")};
    // (120, 100, 100) is 1200 from (100,...), (100, 95, 100) is 100 away.
    const std::vector<DMC_RECORD> mixed = {floss(120, 100, 100, 1, "a"), floss(0, 0, 0, 2, "b"),
                                           floss(100, 95, 100, 3, "c")};
    // Searched twice below: with a count of 2 the third record is out of reach and the tie at 300
    // decides, with a count of 3 the distance of 200 wins.
    const std::vector<DMC_RECORD> tie = {floss(90, 100, 100, 1, "first"),    // 300
                                         floss(110, 100, 100, 2, "second"),  // 300
                                         floss(100, 100, 90, 3, "third")};   // 200, then tie
    // From (4, 5, 6) the first record is 3 x 9 + 4 x 9 + 2 x 9 = 81 away and the second 0, so a
    // search that settled for a near match would answer 0.
    const std::vector<DMC_RECORD> exact = {floss(1, 2, 3, 1, "near"), floss(4, 5, 6, 2, "equal")};
    const struct {
        uint8_t r, g, b;
        const std::vector<DMC_RECORD> *table;
        int count, expected;
        const char *why;
    } cases[] = {
        {100, 100, 100, &three, 3, 2, "blue weighs least"},
        {100, 100, 100, &mixed, 3, 2, "the smallest distance wins wherever it stands"},
        {100, 100, 100, &tie, 2, 0, "equal distances: the earlier record"},
        {100, 100, 100, &tie, 3, 2, "a smaller distance after a tie"},
        {4, 5, 6, &exact, 2, 1, "an exact match has distance 0"},
        {255, 255, 255, &three, 0, 0, "no record: position 0"},
    };
    // The count is passed apart from the vector, so a case can search only the front of its table.
    // With a count of 0 the answer is still 0, which a caller can't tell from a match on the first
    // record.
    for (const auto &c : cases)
        EXPECT_EQ(Find_nearest_dmc(c.r, c.g, c.b, c.table->data(), c.count), c.expected) << c.why;
}

TEST(NearestFloss, EveryRecordOfALongTableTakesPart)
{
    // 400 records don't fit an 8-bit index. Record 333 would come back as 77 if its position were
    // cut to one byte.
    std::vector<DMC_RECORD> table(400, floss(0, 0, 0, 1, "black"));
    table[333] = floss(200, 10, 30, 333, "late");
    EXPECT_EQ(Find_nearest_dmc(201, 10, 30, table.data(), int(table.size())), 333);
    // The largest distance, 9 x 255^2, still beats the start value.
    std::vector<DMC_RECORD> one = {floss(0, 0, 0, 7, "black")};
    // The weights 3 + 4 + 2 times 65025 make 585225, which needs more than 16 bits.
    EXPECT_EQ(Find_nearest_dmc(255, 255, 255, one.data(), 1), 0);
}

// Gives each palette entry a recognisable old floss before the matcher runs, so a test can tell
// entries that were matched from those left alone. Tests call begin themselves instead of using
// SetUp, because each one may need its own key script; TearDown closes the screen for all of them.
class FlossTable : public ::testing::Test {
  protected:
    GRID_SCREEN screen;
    void begin(const char *script = "")
    {
        grid_screen_begin(&screen, script);
        // Entry i becomes the colour (i, 0, 0), a ramp of reds whose distances to black and pure
        // red can be worked out by hand. The old number 1000 + i differs for each entry, so a
        // value copied from the wrong entry shows.
        for (int i = 0; i < 256; ++i) {
            symbol_table[i].dmc_symbol_color = int16_t(1000 + i);
            std::strcpy(symbol_table[i].dmc_color_name, "old");
            fi.palette[3 * i] = uint8_t(i);
            fi.palette[3 * i + 1] = 0;
            fi.palette[3 * i + 2] = 0;
        }
    }
    void TearDown() override { grid_screen_end(&screen); }
    std::string path(const char *name) const { return screen.out_dir + "/" + name; }
    // The table reaches the matcher through the global in_file, since Assign_dmc_to_rgb takes no
    // arguments. A failed ASSERT_NE returns only from this helper; the calling test runs on to its
    // own checks.
    void match(const std::string &file)
    {
        in_file = std::fopen(file.c_str(), "rb");
        ASSERT_NE(in_file, nullptr);
        Assign_dmc_to_rgb();
        EXPECT_EQ(in_file, nullptr) << "the matcher closes the table";
    }
};

TEST_F(FlossTable, EveryPaletteEntryGetsItsNearestFloss)
{
    begin();
    match(write_floss_table(path("t.dmc"), 2,
                            {floss(0, 0, 0, 310, "Black"), floss(255, 0, 0, 666, "Bright Red")}));
    // Red 0..127 is nearer black, 128..255 nearer red (3 x 127^2 < 3 x 128^2).
    EXPECT_EQ(symbol_table[0].dmc_symbol_color, 310);
    // Entry 127 is 3 x 127^2 = 48387 from black and 49152 from red; entry 128 has the two the
    // other way round. The middle lies at 127.5, so no entry is tied.
    EXPECT_STREQ(symbol_table[127].dmc_color_name, "Black");
    EXPECT_EQ(symbol_table[128].dmc_symbol_color, 666);
    EXPECT_STREQ(symbol_table[255].dmc_color_name, "Bright Red");
}

TEST_F(FlossTable, EscWhileReadingChangesNothing)
{
    // Esc comes almost at once, and 300 records keep the reader busy long enough to notice it. A
    // reading that was broken off must not lead to matching with the records read so far.
    begin("wait 1\nkey Esc\n");
    std::vector<DMC_RECORD> many(300, floss(0, 0, 0, 310, "Black"));
    match(write_floss_table(path("long.dmc"), int(many.size()), many));
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(symbol_table[i].dmc_symbol_color, 1000 + i);
        EXPECT_STREQ(symbol_table[i].dmc_color_name, "old");
    }
}

TEST_F(FlossTable, EscWhileMatchingKeepsTheEntriesMatchedSoFar)
{
    // Reading three records takes a few polls; Esc falls into the matching.
    begin("wait 60\nkey Esc\n");
    match(write_floss_table(
        path("t.dmc"), 3,
        {floss(9, 9, 9, 1, "a"), floss(9, 9, 9, 2, "b"), floss(9, 9, 9, 3, "c")}));
    // The three flosses have the same colour, so the tie rule gives number 1. Entry 0 has been
    // matched by then and entry 255 has not, which shows that Esc stops the loop without undoing
    // earlier entries.
    EXPECT_EQ(symbol_table[0].dmc_symbol_color, 1);
    EXPECT_EQ(symbol_table[255].dmc_symbol_color, 1255);
    EXPECT_STREQ(symbol_table[255].dmc_color_name, "old");
}

// A table as bytes: the count, then records of 29 bytes; name 20 bytes as given.
static std::string table_bytes(int count, const std::vector<std::string> &names)
{
    // The low byte of the count goes first. A count of -3 becomes FD FF, which the reader has to
    // take as a signed 16-bit number to see that it is negative.
    std::string t;
    t += char(count & 0xFF);
    t += char((count >> 8) & 0xFF);
    for (const auto &n : names) {
        // 39 30 is 0x3039, or 12345, low byte first.
        std::string rec("\x0a\x14\x1e\x39\x30", 5);  // (10, 20, 30), number 12345
        std::string name = n;
        // A short name is filled up with zero bytes. A name of exactly 20 characters is left
        // without a terminator, which is what the bad-name cases rely on.
        name.resize(20, '\0');
        rec += name;
        // The length is given because the text holds zero bytes; without it the string would end
        // after two bytes and the record would fall short of 5 + 20 + 4 = 29.
        rec += std::string("\x34\x12\x00\x00", 4);
        t += rec;
    }
    return t;
}

TEST(FlossReader, DamagedTablesAreRefusedWhole)
{
    // This is 2 + 2 x 29 = 60 bytes. Cutting off 19 leaves 41: the count, one whole record and 10
    // bytes of the second.
    const std::string two = table_bytes(2, {"Salmon", "Black"});
    const struct {
        std::string bytes;
        int result;
        uint8_t fault;
        const char *why;
    } cases[] = {
        {two, 2, 0, "a sound table"},
        {two + "extra bytes", 2, 0, "bytes after the records are ignored"},
        {"", 0, MSG_FLOSS_EMPTY, "an empty file"},
        {"\x01", 0, MSG_FLOSS_EMPTY, "half a count"},
        {table_bytes(0, {}), 0, MSG_FLOSS_BAD_COUNT, "no flosses"},
        {table_bytes(-3, {"Salmon"}), 0, MSG_FLOSS_BAD_COUNT, "a negative count"},
        {table_bytes(32767, {"a", "b", "c"}), 0, MSG_FLOSS_CUT_SHORT, "32767 over 3 records"},
        {two.substr(0, two.size() - 19), 0, MSG_FLOSS_CUT_SHORT, "a cut last record"},
        {table_bytes(1, {std::string(20, 'A')}), 0, MSG_FLOSS_BAD_NAME, "a name without its end"},
        {table_bytes(2, {"Salmon", std::string(20, 'B')}), 0, MSG_FLOSS_BAD_NAME,
         "the second name without its end"},
    };
    for (const auto &c : cases) {
        // fmemopen wants a writable buffer and the cases are const. The copy has to outlive fp,
        // which is closed before the end of each pass.
        std::string bytes = c.bytes;
        // fmemopen may refuse a size of 0, so the empty file is a real temporary one.
        FILE *fp = bytes.empty() ? std::tmpfile() : fmemopen(bytes.data(), bytes.size(), "rb");
        ASSERT_NE(fp, nullptr);
        std::vector<DMC_RECORD> r;
        uint8_t fault = 0;
        EXPECT_EQ(dmc_read_table(fp, &r, nullptr, &fault), c.result) << c.why;
        EXPECT_EQ(fault, c.fault) << c.why;
        // A refusal leaves no records behind, even when the first one was sound.
        EXPECT_EQ(r.size(), size_t(c.result)) << c.why;
        fclose(fp);
        // r is empty after a refusal, so r[0] may be read only for accepted tables.
        if (c.result > 0) {
            EXPECT_EQ(r[0].RED, 10);
            EXPECT_EQ(r[0].GREEN, 20);
            EXPECT_EQ(r[0].BLUE, 30);
            EXPECT_EQ(r[0].DMC_NUMBER, 12345);
            EXPECT_STREQ(r[0].DMC_NAME, "Salmon");
            EXPECT_EQ(r[0].num_records_next_RED, 0x1234);
        }
    }
}

TEST(NearestFloss, Ciede2000MatchingPicksTheFlossTheEyeFindsNearest)
{
    std::vector<DMC_RECORD> table;
    FILE *f = std::fopen(PAVLOM_RUN_DIR "/MASTER.DMC", "rb");
    ASSERT_NE(f, nullptr);
    const int n = dmc_read_table(f, &table, nullptr);
    std::fclose(f);
    ASSERT_GT(n, 400);
    // the nearest floss by the published formula, looked for one floss at a time
    auto by_eye = [&](uint8_t r, uint8_t g, uint8_t b) {
        const LAB want = srgb_to_lab(r, g, b);
        int best = 0;
        // The strict comparison keeps the earlier floss when two are equally near, the same tie
        // rule that Find_nearest_dmc is held to.
        for (int k = 1; k < n; k++)
            if (colour_de2000(want, srgb_to_lab(table[size_t(k)].RED, table[size_t(k)].GREEN,
                                                table[size_t(k)].BLUE)) <
                colour_de2000(want, srgb_to_lab(table[size_t(best)].RED, table[size_t(best)].GREEN,
                                                table[size_t(best)].BLUE)))
                best = k;
        return best;
    };
    // The matching rule is a global, so an earlier test could have left it changed. The assertion
    // fixes RGB as the rule after a reset.
    reset_program_state();
    ASSERT_EQ(floss_matching, FLOSS_MATCH_RGB);
    int disagree = 0;
    // v holds three 4-bit components, each spread over 0 to 255 by 17. For v = 37, or 0x025, the
    // colour is (0, 34, 85). Steps of 37 give 111 colours.
    for (int v = 0; v < 4096; v += 37) {
        const uint8_t r = uint8_t((v >> 8) * 17), g = uint8_t(((v >> 4) & 15) * 17),
                      b = uint8_t((v & 15) * 17);
        floss_matching = FLOSS_MATCH_RGB;
        const int rgb = Find_nearest_dmc(r, g, b, table.data(), n);
        floss_matching = FLOSS_MATCH_CIEDE2000;
        const int eye = Find_nearest_dmc(r, g, b, table.data(), n);
        EXPECT_EQ(eye, by_eye(r, g, b)) << int(r) << "," << int(g) << "," << int(b);
        disagree += rgb != eye;
    }
    EXPECT_GT(disagree, 10) << "the two rules disagree on many colours";
    // ties still go to the earlier record
    const std::vector<DMC_RECORD> twins = {floss(9, 9, 9, 1, "one"), floss(9, 9, 9, 2, "two")};
    // The loop left CIEDE2000 switched on, so this checks the tie rule of that mode.
    EXPECT_EQ(Find_nearest_dmc(0, 0, 0, twins.data(), 2), 0);
    // Puts the RGB rule back for tests that run later in the same process.
    reset_program_state();
}
