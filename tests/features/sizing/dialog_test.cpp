// The size and scale dialogs worked from the keyboard: sizes in stitches and inches,
// the fabric count and strands, the whole factors they leave, the refusals with their
// messages, and the filter of the inch fields.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "features/sizing/rescale.h"
#include "features/sizing/size_menu.h"
#include "gui/menubar.h"
#include "kit/backend.h"
#include "kit/gx_draw.h"
#include "sizing_fixture.h"

namespace {

using sizingtest::seen_message;
using sizingtest::Sizing;

// Keys that start editing the field with hot key `key`, clear it and type text.
std::string retype(char key, const std::string &text)
{
    // Seven Del presses come before the typing, so that no old digits mix with the new text. The
    // closing Enter ends only the field: callers add another Enter to accept the dialog, or Esc to
    // cancel it.
    return std::string("key ") + key + "\nkey Del\nkey Del\nkey Del\nkey Del\nkey Del\nkey Del\n" +
           "key Del\ntype " + text + "\nkey Enter\n";
}

}  // namespace

// The filter hands back an accepted character itself and 0 for a refused one. '/' and ':' stand
// just before '0' and just after '9' in ASCII, so they catch a range that is off by one.
TEST(SizeFields, InchFieldsTakeDigitsAndThePoint)
{
    const struct {
        int ch, out;
    } cases[] = {{'0', '0'}, {'9', '9'}, {'.', '.'}, {',', 0}, {'-', 0},
                 {'a', 0},   {' ', 0},   {'/', 0},   {':', 0}, {13, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(isfloatnumber(c.ch), c.out) << char(c.ch);
}

// A whole factor is set where one fits: 100 to 200 gives scu 2, and 300 to 100 gives scd 3. 100 to
// 350 is 3.5 and leaves 3, while 300 to 200 leaves both at 0; the dialog still returns 1, and the
// exact target stands in stitch_dimensions.
TEST_F(Sizing, WholeFactorsFromTheNewWidth)
{
    begin(640, 480);
    const struct {
        int width, target;
        int scu, scd;
    } cases[] = {{100, 200, 2, 0}, {300, 100, 0, 3}, {300, 200, 0, 0}, {100, 350, 3, 0}};
    for (const auto &c : cases) {
        plain_chart(c.width, 10);
        // The factors are globals that outlive a pass of the loop, so each case starts from none.
        // change_size gets a nonzero value to show that the dialog clears it.
        scu = scd = sru = srd = 0;
        change_size = 0x80;
        script(retype('B', std::to_string(c.target)) + "key Enter\n");
        EXPECT_EQ(Size_menu(), 1) << c.width << " to " << c.target;
        EXPECT_EQ(scu, c.scu) << c.width << " to " << c.target;
        EXPECT_EQ(scd, c.scd) << c.width << " to " << c.target;
        EXPECT_EQ(sru | srd, 0);
        EXPECT_EQ(change_size, 0);
        EXPECT_EQ(stitch_dimensions[1], c.target);
        EXPECT_EQ(stitch_dimensions[0], 10);
        // The dialog only records the wanted size; the chart itself keeps its width.
        EXPECT_EQ(Image_width, c.width);
    }
}

// 5 inches times 14 stitches is 70, half of the chart's 140, hence scd 2. Index 1 is the width and
// index 0 the height.
TEST_F(Sizing, FiveInchesOfFourteenCountAreSeventyStitches)
{
    begin(640, 480);
    plain_chart(140, 100);
    Evenweave = 14;
    script(retype('D', "5") + "key Enter\n");
    EXPECT_EQ(Size_menu(), 1);
    EXPECT_EQ(stitch_dimensions[1], 70);
    EXPECT_EQ(stitch_dimensions[0], 100);
    EXPECT_EQ(scd, 2);
}

TEST_F(Sizing, LeavingAnInchFieldUnchangedKeepsItsStitches)
{
    begin(640, 480);
    plain_chart(140, 100);
    Evenweave = 14;
    // 100 / 14 shows as 7.1428, which times 14 would be 99.99.
    script("key C\nkey Enter\nkey D\nkey Enter\nkey Enter\n");
    EXPECT_EQ(Size_menu(), 0);
    EXPECT_EQ(stitch_dimensions[0], 100);
    EXPECT_EQ(stitch_dimensions[1], 140);
}

// 481 is one row more than the screen's 480. The first Enter after the state dump answers the
// message and the second closes the dialog, which returns 0 because the old height stands.
TEST_F(Sizing, AHeightBeyondThePictureIsRefused)
{
    begin(640, 480);
    plain_chart(100, 100);
    script(retype('A', "481") + "state seen\nkey Enter\nkey Enter\n");
    EXPECT_EQ(Size_menu(), 0);
    EXPECT_EQ(seen_message(), 12);
    EXPECT_EQ(stitch_dimensions[0], 100);
    EXPECT_EQ(scu | scd | sru | srd, 0);
}

// Both values are stored when their field is left, so the Esc that ends the dialog does not undo
// them. The second run starts from the 18 and 2 of the first.
TEST_F(Sizing, FabricAndStrandsTakeEffectAlsoWhenCancelled)
{
    begin(640, 480);
    plain_chart(140, 100);
    Evenweave = 14;
    script(retype('E', "18") + retype('S', "2") + "key Esc\n");
    EXPECT_EQ(Size_menu(), 0);
    EXPECT_EQ(Evenweave, 18);
    EXPECT_EQ(Strands, 2);
    EXPECT_EQ(stitch_dimensions[0], 100);
    EXPECT_EQ(stitch_dimensions[1], 140);
    // A fabric count of 0 and more strands than a skein has are not taken.
    script(retype('E', "0") + retype('S', "7") + "key Esc\n");
    EXPECT_EQ(Size_menu(), 0);
    EXPECT_EQ(Evenweave, 18);
    EXPECT_EQ(Strands, 2);
}

// Accepting sizes that were not edited must not wipe a doubling that still waits to be applied.
TEST_F(Sizing, UnchangedSizesLeaveAPendingRescale)
{
    begin(640, 480);
    plain_chart(100, 100);
    scu = 2;
    current_width = 200;
    script("key Enter\n");
    EXPECT_EQ(Size_menu(), 0);
    EXPECT_EQ(scu, 2);
    EXPECT_EQ(current_width, 200);
    EXPECT_EQ(Image_width, 100);
}

TEST_F(Sizing, AnEmptyChartTakesTheNewSizeAtOnce)
{
    begin(640, 480);
    plain_chart(640, 480);
    // Without symbols there is nothing to rescale, so the new size goes straight into the chart
    // and no factor is left pending.
    NUM_OF_SYMBOLS = 0;
    script(retype('B', "100") + retype('A', "100") + "key Enter\n");
    EXPECT_EQ(Size_menu(), 0);
    EXPECT_EQ(Image_width, 100);
    EXPECT_EQ(Image_height, 100);
    EXPECT_EQ(current_width, 100);
    EXPECT_EQ(current_height, 100);
    // The chart is centred again: (640 - 100) / 2 = 270 and 270 + 99 = 369; for the rows, (480 -
    // 100) / 2 = 190 and 190 + 99 = 289.
    EXPECT_EQ(start_col, 270);
    EXPECT_EQ(end_col, 369);
    EXPECT_EQ(start_row, 190);
    EXPECT_EQ(end_row, 289);
    EXPECT_EQ(scu | scd | sru | srd, 0);
}

TEST_F(Sizing, ScaleDialogDoublesTheRows)
{
    begin(640, 480);
    plain_chart(50, 100);
    script("key U\nkey Enter\n");
    EXPECT_EQ(Scale_menu(), 1);
    EXPECT_EQ(current_height, 200);
    EXPECT_EQ(sru, 2);
    EXPECT_EQ(change_size, 0);
    EXPECT_EQ(change_rows | change_rows_2, 0);
    EXPECT_EQ(current_width, 50);
    EXPECT_EQ(scu | scd | srd, 0);
}

// 200 rows times 3 would be 600, beyond the 480 available. The factor stays at 2, and the last
// Enter accepts that, giving 400.
TEST_F(Sizing, ScaleDialogRefusesAFactorBeyondThePicture)
{
    begin(640, 480);
    plain_chart(50, 200);
    script("key U\n" + retype('R', "3") + "state seen\nkey Enter\nkey Enter\n");
    EXPECT_EQ(Scale_menu(), 1);
    EXPECT_EQ(seen_message(), 17);
    EXPECT_EQ(scale_rows_up, 2);
    EXPECT_EQ(sru, 2);
    EXPECT_EQ(current_height, 400);
}

TEST_F(Sizing, ScaleDialogBoxesOfOneDirectionExcludeEachOther)
{
    begin(640, 480);
    plain_chart(90, 100);
    // Rows up, then rows down instead; columns down by 3.
    script("key U\nkey D\nkey I\n" + retype('C', "3") + "key Enter\n");
    EXPECT_EQ(Scale_menu(), 1);
    EXPECT_EQ(sru, 0);
    EXPECT_EQ(srd, 2);
    EXPECT_EQ(current_height, 50);
    EXPECT_EQ(scd, 3);
    EXPECT_EQ(scale_cols_down, 3);
    EXPECT_EQ(current_width, 30);
}

// Even the factor 2 would need 960 rows, so the box is refused as soon as it is chosen, with a
// different message from that for a typed factor.
TEST_F(Sizing, ScaleDialogAtTheLargestHeight)
{
    begin(64, 480);
    plain_chart(10, 480);
    script("key U\nstate seen\nkey Enter\nkey Esc\n");
    EXPECT_EQ(Scale_menu(), 0);
    EXPECT_EQ(seen_message(), 16);
    EXPECT_EQ(current_height, 480);
    EXPECT_EQ(sru, 0);
}

TEST_F(Sizing, TheQuestionBeforeKeepingANewSize)
{
    plain_chart(3, 2);
    EXPECT_EQ(Check_size(), 2);  // nothing pending: no question
    // Set once for all three answers: a later case passes only if Check_size leaves the new width
    // pending after the earlier ones.
    current_width = 6;
    const struct {
        const char *key;
        int answer;
    } cases[] = {{"Y", 1}, {"N", 2}, {"C", 0}};
    for (const auto &c : cases) {
        script(std::string("key ") + c.key + "\n");
        EXPECT_EQ(Check_size(), c.answer) << c.key;
        EXPECT_EQ(gx_mouse_visible(), 0) << c.key;
    }
}

namespace {

std::vector<uint8_t> &kept_screen()
{
    static std::vector<uint8_t> s;
    return s;
}

// Runs at the script's state step, while the dialog is still open, and copies the page because
// later drawing overwrites it.
void keep_screen(FILE *)
{
    int w = 0, h = 0;
    const uint8_t *p = kit_page(0, &w, &h);
    kept_screen().assign(p, p + size_t(w) * size_t(h));
}

// The pixels of a text line of `chars` characters at (x, y).
std::vector<uint8_t> text_pixels(const std::vector<uint8_t> &screen, int x, int y, int chars)
{
    // The 640 is the row length of the screen, so this fits only pictures of that width.
    std::vector<uint8_t> out;
    for (int j = 0; j < FONTDEEP; ++j)
        for (int i = 0; i < 8 * chars; ++i)
            out.push_back(screen[size_t(y + j) * 640 + size_t(x + i)]);
    return out;
}

}  // namespace

TEST_F(Sizing, InchesShowTheirFirstSixCharacters)
{
    begin(640, 480);
    plain_chart(140, 100);
    Evenweave = 14;
    script("state open\nkey Esc\n");
    kit_set_state_hook(keep_screen);
    EXPECT_EQ(Size_menu(), 0);
    ASSERT_FALSE(kept_screen().empty());
    // Where the inch fields' text stands: after their labels, two rows down.
    const int y = 25 + FONTDEEP + (FONTDEEP + 5) + FONTDEEP;
    const struct {
        int x;
        const char *text;
    } cases[] = {{80 + 8 * 19 + 8, "7.1428"}, {323 + 8 * 18 + 8, "10.000"}};
    // The expected text is drawn on a plain background at the same place, then compared pixel by
    // pixel. Seven characters are compared for a text of six, so a seventh digit in the dialog
    // would show up.
    for (const auto &c : cases) {
        GRSETFILLSTYLE(gxSOLID_FILL, sizingtest::LIGHT, 0);
        GRDRAWRECT(0, 0, 639, 479, gxFILL);
        DrawString(c.x, y, c.text, 1);
        int w = 0, h = 0;
        const uint8_t *p = kit_page(0, &w, &h);
        const std::vector<uint8_t> want(p, p + size_t(w) * size_t(h));
        EXPECT_EQ(text_pixels(kept_screen(), c.x, y, 7), text_pixels(want, c.x, y, 7)) << c.text;
    }
}
