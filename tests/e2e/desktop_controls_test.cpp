// The real program with the library the build ships, driven as a user drives it: the
// mouse wheel against the scroll bars' arrows, lists that move with a held arrow or a
// dragged thumb, the answer keys of a question, typing into the chooser's name field,
// and the stitch symbols inside their squares on every display.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;
using headless::IMAGE;
using headless::num;
using headless::STATE;

// Screen places on the 640 x 480 display (type 37) with the shipped library.
constexpr int CHART_DOWN_ARROW_X = 629, CHART_DOWN_ARROW_Y = 455;
constexpr int CHART_RIGHT_ARROW_X = 615, CHART_RIGHT_ARROW_Y = 470;
constexpr int FLOSS_DOWN_ARROW_X = 370, FLOSS_DOWN_ARROW_Y = 310;
// Where the thumb stands while the list is at its top; the drag below starts here and pulls it
// down to y 200.
constexpr int FLOSS_THUMB_X = 370, FLOSS_THUMB_Y = 68;
constexpr int HELP_DOWN_ARROW_X = 552, HELP_DOWN_ARROW_Y = 285;

// All four edges belong to the area: same_area() runs up to and including right and bottom.
struct AREA {
    int left, top, right, bottom;
};
// The right edge, 356, stays short of the scroll bar at x 370, so a moved thumb or a pressed arrow
// cannot make two shots differ; only the lines of text count.
constexpr AREA FLOSS_LINES = {64, 46, 356, 316};
// Ends at x 540 for the same reason: the help page's bar is at x 552.
constexpr AREA HELP_LINES = {10, 30, 540, 290};

// "File" menu, "Help: File menu", OK: the help page of the File menu is open.
const char *const OPEN_FILE_HELP = "key F1\nclick 60 271\nclick 20 322\n";
// The picture chosen by typing its name; the floss list opened.
const char *const OPEN_COLOURS = "key Alt-G\nkey F\ntype COLOURS.GIF\nkey Enter\n";

// A test writes its files into dir, plays one script with go(), then reads back what the script
// left in dir/out: state() takes the dump and shot() the screenshot of the name given in the
// script.
class DesktopControls : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = headless::make_start_dir(
            ::testing::UnitTest::GetInstance()->current_test_info()->name(), true);
        // 30 colours, one stitch each (index 0 is no stitch): the floss list holds more
        // than one page
        std::vector<int> palette = {255, 255, 255}, cells;
        // The odd factor 53 gives each i a red value of its own modulo 256, so no two of the 30
        // colours are equal. White takes entry 0, which puts colour i at entry i: colour 1 is (53,
        // 97, 69).
        for (int i = 1; i <= 30; ++i) {
            palette.insert(palette.end(), {(i * 53) % 256, (i * 97) % 256, (i * 29 + 40) % 256});
            cells.push_back(i);
        }
        // 10 by 3 cells take the 30 indexes exactly, one stitch for each colour.
        ASSERT_EQ(headless::write_pillow_gif(dir / "COLOURS.GIF", 10, 3, palette, cells), 0);
    }
    void TearDown() override
    {
        // After a failure the screenshots and dumps stay on disk, where they can be compared by
        // eye.
        if (!HasFailure())
            fs::remove_all(dir);
    }
    headless::RUN go(const std::string &script) { return headless::run(dir, script); }
    STATE state(const std::string &name)
    {
        return headless::read_state(dir / "out" / (name + ".txt"));
    }
    IMAGE shot(const std::string &name)
    {
        return headless::read_png(dir / "out" / (name + ".png"));
    }
    fs::path dir;
};

// The pixels of an area of two screenshots are all the same.
bool same_area(const IMAGE &a, const IMAGE &b, const AREA &r)
{
    // Width 0 stands for a picture that could not be read, so two such pictures do not count as
    // equal. The area itself is not checked against the size and must lie inside both pictures.
    if (a.width == 0 || a.width != b.width || a.height != b.height)
        return false;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
            if (a.at(x, y) != b.at(x, y))
                return false;
    return true;
}

TEST_F(DesktopControls, TheWheelScrollsTheChartByTheArrowsStep)
{
    const std::string down_arrow = "click " + std::to_string(CHART_DOWN_ARROW_X) + " " +
                                   std::to_string(CHART_DOWN_ARROW_Y) + "\n";
    const std::string right_arrow = "click " + std::to_string(CHART_RIGHT_ARROW_X) + " " +
                                    std::to_string(CHART_RIGHT_ARROW_Y) + "\n";
    // One run plays all the steps, so the offsets add up: wheel 1 gives 1 row, the arrow 2, wheel
    // 3 gives 5 and wheel -4 goes back to 1. Shift turns the wheel sideways for column 1, and the
    // right arrow makes it 2.
    ASSERT_EQ(go("state start\nwheel 1\nstate wheel\n" + down_arrow + "state arrow\n" +
                 "wheel 3\nstate three\nwheel -4\nstate back\n" + "wheel Shift 1\nstate across\n" +
                 right_arrow + "state right\n")
                  .status,
              0);
    const STATE start = state("start");
    ASSERT_FALSE(start.empty());
    // Both numbers are distances from the start dump, not from the dump before.
    const struct {
        const char *dump;
        int rows_down, columns_right;
    } cases[] = {
        {"wheel", 1, 0}, {"arrow", 2, 0},  {"three", 5, 0},
        {"back", 1, 0},  {"across", 1, 1}, {"right", 1, 2},
    };
    for (const auto &c : cases) {
        const STATE s = state(c.dump);
        EXPECT_EQ(num(s, "up_and_down.cur") - num(start, "up_and_down.cur"), c.rows_down) << c.dump;
        // World y falls as the bar's position rises, hence the swapped operands. Upper and lower
        // edge must move by the same amount, or the window would change its height.
        EXPECT_EQ(num(start, "world_ur_y") - num(s, "world_ur_y"), c.rows_down) << c.dump;
        EXPECT_EQ(num(start, "world_ll_y") - num(s, "world_ll_y"), c.rows_down) << c.dump;
        EXPECT_EQ(num(s, "left_and_right.cur") - num(start, "left_and_right.cur"), c.columns_right)
            << c.dump;
        EXPECT_EQ(num(s, "world_ll_x") - num(start, "world_ll_x"), c.columns_right) << c.dump;
    }
}

TEST_F(DesktopControls, TheFlossListMovesWithItsArrowThumbWheelAndPgDn)
{
    // press leaves the button down until the script's release, which lets shots be taken while the
    // arrow is held; click does both at once.
    const std::string press_arrow = "press " + std::to_string(FLOSS_DOWN_ARROW_X) + " " +
                                    std::to_string(FLOSS_DOWN_ARROW_Y) + "\n";
    const std::string click_arrow = "click " + std::to_string(FLOSS_DOWN_ARROW_X) + " " +
                                    std::to_string(FLOSS_DOWN_ARROW_Y) + "\n";
    // held: one step at once, another after 500 ms, then one every 250 ms; DONE (Enter)
    // closes the list
    ASSERT_EQ(go(std::string(OPEN_COLOURS) + "key Alt-1\nshot top\n" + press_arrow +
                 "wait 100\nshot held\nwait 700\nshot held_longer\nrelease\nwait 300\n" +
                 "key Enter\nkey Alt-1\n" + click_arrow + "shot clicked\n" +
                 "key Enter\nkey Alt-1\nwheel 1\nshot wheeled\n" +
                 "key Enter\nkey Alt-1\nwheel 2\nshot two\nclick " +
                 std::to_string(FLOSS_DOWN_ARROW_X) + " " + std::to_string(FLOSS_DOWN_ARROW_Y) +
                 "\nshot three\n" + "key Enter\nkey Alt-1\nkey PgDn\nshot paged\n" +
                 "wheel -14\nshot paged_back\n" + "key Enter\nkey Alt-1\npress " +
                 std::to_string(FLOSS_THUMB_X) + " " + std::to_string(FLOSS_THUMB_Y) + "\ndrag " +
                 std::to_string(FLOSS_THUMB_X) +
                 " 200\nwait 50\nshot dragging\nrelease\nwait 50\nkey Enter\n")
                  .status,
              0);
    // The reference for three comparisons below, so the test stops here if it could not be read.
    const IMAGE top = shot("top");
    ASSERT_GT(top.width, 0);
    EXPECT_FALSE(same_area(top, shot("held"), FLOSS_LINES)) << "the held arrow's first step";
    // Shot 100 ms after the press, before the first repeat at 500 ms, so it shows a single step.
    // The next shot comes at about 800 ms, after the repeats due at 500 and 750 ms.
    EXPECT_FALSE(same_area(shot("held"), shot("held_longer"), FLOSS_LINES))
        << "the list keeps moving while the arrow is held, not only after the release";
    // The script closes and reopens the list before each new action. That starts every one from
    // the top, and only so can shots from different openings be compared.
    EXPECT_TRUE(same_area(shot("clicked"), shot("held"), FLOSS_LINES)) << "one click, one step";
    EXPECT_TRUE(same_area(shot("wheeled"), shot("clicked"), FLOSS_LINES))
        << "a notch of the wheel is one arrow step";
    EXPECT_FALSE(same_area(shot("two"), shot("three"), FLOSS_LINES));
    EXPECT_FALSE(same_area(shot("paged"), shot("three"), FLOSS_LINES)) << "PgDn is a page";
    // 30 flosses with 14 lines in view leave 16 steps, so PgDn can move its full 14 without
    // meeting the end, and 14 notches up undo it.
    EXPECT_TRUE(same_area(shot("paged_back"), top, FLOSS_LINES)) << "a page is 14 lines";
    // Taken before the release, so a list that only moved once the thumb was let go would fail.
    EXPECT_FALSE(same_area(shot("dragging"), top, FLOSS_LINES))
        << "the list follows the thumb while it is dragged";
}

TEST_F(DesktopControls, AFlossListOneLineTooLongScrollsByItsArrow)
{
    // index 0 is no stitch: 15 flosses from 1 ... 15
    std::vector<int> palette = {255, 255, 255}, cells;
    // Fifteen flosses are one more than the 14 lines in view, the shortest list that has to scroll
    // at all.
    for (int i = 1; i <= 15; ++i) {
        palette.insert(palette.end(), {(i * 53) % 256, (i * 97) % 256, (i * 29 + 40) % 256});
        cells.push_back(i);
    }
    ASSERT_EQ(headless::write_pillow_gif(dir / "FIFTEEN.GIF", 5, 3, palette, cells), 0);
    const std::string arrow =
        std::to_string(FLOSS_DOWN_ARROW_X) + " " + std::to_string(FLOSS_DOWN_ARROW_Y) + "\n";
    // Two clicks where there is room for one step: the first brings in floss 15, the second must
    // change nothing.
    ASSERT_EQ(go("key Alt-G\nkey F\ntype FIFTEEN.GIF\nkey Enter\nkey Alt-1\nshot top\nclick " +
                 arrow + "shot one\nclick " + arrow + "shot two\nkey Enter\n")
                  .status,
              0);
    EXPECT_FALSE(same_area(shot("top"), shot("one"), FLOSS_LINES)) << "the last floss comes in";
    EXPECT_TRUE(same_area(shot("one"), shot("two"), FLOSS_LINES)) << "and the list ends there";
}

TEST_F(DesktopControls, HelpPagesScrollInStepWithTheirBar)
{
    const std::string arrow =
        std::to_string(HELP_DOWN_ARROW_X) + " " + std::to_string(HELP_DOWN_ARROW_Y) + "\n";
    // As with the floss list, Enter closes the page and OPEN_FILE_HELP opens it again, so every
    // action starts from the first line.
    ASSERT_EQ(go(std::string(OPEN_FILE_HELP) + "shot page\npress " + arrow +
                 "wait 100\nshot held\nwait 700\nshot held_longer\nrelease\nwait 300\n" +
                 "key Enter\n" + OPEN_FILE_HELP + "click " + arrow + "shot clicked\n" +
                 "key Enter\n" + OPEN_FILE_HELP + "wheel 1\nshot wheeled\n" + "key Enter\n" +
                 OPEN_FILE_HELP + "key PgDn\nshot paged\nwheel -14\nshot back\nkey Enter\n")
                  .status,
              0);
    const IMAGE page = shot("page");
    ASSERT_GT(page.width, 0);
    EXPECT_FALSE(same_area(page, shot("held"), HELP_LINES));
    EXPECT_FALSE(same_area(shot("held"), shot("held_longer"), HELP_LINES))
        << "the text moves with the thumb while the arrow is held";
    // Held for 100 ms, clicked once and wheeled by one notch must all end on the same line.
    EXPECT_TRUE(same_area(shot("clicked"), shot("held"), HELP_LINES));
    EXPECT_TRUE(same_area(shot("wheeled"), shot("clicked"), HELP_LINES));
    EXPECT_FALSE(same_area(shot("paged"), page, HELP_LINES)) << "PgDn shows the next page";
    // The shot follows the wheel directly, with no key between, so a page redrawn only at the next
    // key would still show the old text.
    EXPECT_TRUE(same_area(shot("back"), page, HELP_LINES)) << "at once, not one key later";
}

TEST_F(DesktopControls, TheMatchAgainQuestionTakesYAndN)
{
    // a chart file of the picture, then opened again: the question comes
    ASSERT_EQ(go(std::string(OPEN_COLOURS) + "key Alt-Z\nkey Enter\n").status, 0);
    // Every run in the loop below opens this file, so without it none of the cases would mean
    // anything.
    ASSERT_TRUE(fs::exists(dir / "COLOURS.PAV"));
    // answered is 1 for a key that closes the question and 0 for one it must ignore.
    const struct {
        const char *key;
        int answered;
    } cases[] = {{"N", 1}, {"n", 1}, {"y", 1}, {"Esc", 1}, {"Enter", 1}, {"x", 0}};
    for (const auto &c : cases) {
        // The dump comes before the last Esc. After x the question is still open at that point, so
        // the type stays 1; the Esc then answers it, which lets the script end.
        ASSERT_EQ(go(std::string("key Alt-X\nkey F\ntype COLOURS.PAV\nkey Enter\nshot asked\n") +
                     "key " + c.key + "\nstate after\nkey Esc\n")
                      .status,
                  0);
        // the chart's type is set once the question is answered
        EXPECT_EQ(num(state("after"), "current_file_type"), c.answered ? 2 : 1) << c.key;
    }
}

TEST_F(DesktopControls, AClickIntoTheChoosersNameFieldTakesATypedName)
{
    // the chooser of the 640 x 480 display: the name field's frame at (350 ... 460, 141 ... 162)
    ASSERT_EQ(go("key Alt-G\nclick 400 150\ntype COLOURS.GIF\nstate typed\nkey Enter\n"
                 "state opened\n")
                  .status,
              0);
    EXPECT_EQ(state("opened").at("file_name"), "COLOURS.GIF");
    // 1 is the type after a picture is opened; a chart file gives 2, as in the test of the
    // question above.
    EXPECT_EQ(num(state("opened"), "current_file_type"), 1);
    EXPECT_EQ(state("opened").at("title"), "COLOURS.GIF - Pavlom");
}

TEST_F(DesktopControls, TheTitleMarksUnsavedChanges)
{
    // Enter with the pointer at the middle of the chart changes a stitch, which must put the star
    // before the name. Saving takes the star away and changes the name to the chart file's.
    ASSERT_EQ(go("key Alt-G\nkey F\ntype COLOURS.GIF\nkey Enter\nstate opened\nmove 320 240\n"
                 "key Enter\nstate stitched\nkey Alt-Z\nkey Enter\nkey Enter\nstate saved\n")
                  .status,
              0);
    EXPECT_EQ(state("opened").at("title"), "COLOURS.GIF - Pavlom");
    EXPECT_EQ(state("stitched").at("title"), "*COLOURS.GIF - Pavlom");
    EXPECT_EQ(state("saved").at("title"), "COLOURS.PAV - Pavlom");
}

TEST_F(DesktopControls, SymbolsStayInsideTheirSquaresOnEveryDisplay)
{
    // 120 x 60 stitches of 200 colours: the grid window is all chart, and the symbols
    // include the tall block and line glyphs; every display type
    std::vector<int> palette, cells;
    // 37 is odd, so the 200 red values, and with them the colours, all differ.
    for (int i = 0; i < 200; ++i)
        palette.insert(palette.end(), {(i * 37) % 256, (i * 91) % 256, (i * 13) % 256});
    // A stitch differs from its right neighbour by 1 and from the one below by 7, so different
    // symbols meet at every grid line. Rows 0 and 12 alone, with 0 to 119 and 84 to 199, hold all
    // 200 colours.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            cells.push_back((x + 7 * y) % 200);
    ASSERT_EQ(headless::write_pillow_gif(dir / "BIG.GIF", 120, 60, palette, cells), 0);
    for (const int type : {2, 5, 7, 36, 37, 39, 40}) {
        // The first field picks the display type for the next run. The stream is a temporary, so
        // the file is complete before go() starts the program.
        std::ofstream(dir / "pavlom2.cfg") << type << ",480,640,10,10\n";
        // colour 0 of the picture stays fabric (No to its question)
        ASSERT_EQ(
            go("key Alt-G\nkey F\ntype BIG.GIF\nkey Enter\nkey Esc\nstate s\nshot chart\n").status,
            0);
        const STATE s = state("s");
        // Makes sure the program really came up on the wanted display; otherwise the pixels below
        // would be counted for the wrong type.
        ASSERT_EQ(num(s, "videomode"), type);
        const IMAGE img = shot("chart");
        ASSERT_GT(img.width, 0);
        // The chart window differs from display to display, so its edges come from the dump. The
        // 12 pixels taken off each side keep its border out of the count.
        const AREA a = {num(s, "viewport_left") + 12, num(s, "viewport_top") + 12,
                        num(s, "viewport_right") - 12, num(s, "viewport_bottom") - 12};
        // the background is the commonest colour; a grid line is a row or column at
        // least half of whose pixels are black
        std::map<uint32_t, int> counts;
        // Every third pixel both ways, about a ninth of them all, is enough to find the commonest
        // colour.
        for (int y = a.top; y <= a.bottom; y += 3)
            for (int x = a.left; x <= a.right; x += 3)
                counts[img.at(x, y)]++;
        uint32_t background = 0;
        // counts[background] may add black with a count of 0 during the loop; a std::map allows
        // that, as inserting leaves its iterators valid. On a tie the colour found first stays.
        for (const auto &[colour, n] : counts)
            if (n > counts[background])
                background = colour;
        // Grid lines are black and empty squares have the background colour, so any other colour
        // is taken as part of a symbol.
        auto glyph_pixel = [&](int x, int y) {
            return img.at(x, y) != 0 && img.at(x, y) != background;
        };
        int lines = 0, covered = 0;
        for (int y = a.top; y <= a.bottom; ++y) {
            int black = 0;
            for (int x = a.left; x <= a.right; ++x)
                black += img.at(x, y) == 0;
            // Doubling the count avoids rounding a half: with a span of 101, 50 black pixels give
            // 100 and are passed over, 51 give 102 and make a line. A line partly hidden by
            // symbols is still recognised.
            if (2 * black < a.right - a.left)
                continue;
            lines++;
            for (int x = a.left; x <= a.right; ++x)
                covered += glyph_pixel(x, y);
        }
        // The same search by columns, adding to the same two totals.
        for (int x = a.left; x <= a.right; ++x) {
            int black = 0;
            for (int y = a.top; y <= a.bottom; ++y)
                black += img.at(x, y) == 0;
            if (2 * black < a.bottom - a.top)
                continue;
            lines++;
            for (int y = a.top; y <= a.bottom; ++y)
                covered += glyph_pixel(x, y);
        }
        // Without this, a picture in which no grid line was recognised would pass the next check
        // with nothing counted.
        EXPECT_GT(lines, 20) << "display type " << type;
        EXPECT_EQ(covered, 0) << "symbol pixels on the grid lines of display type " << type;
    }
}

}  // namespace
