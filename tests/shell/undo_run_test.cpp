// Undo and redo through the real program: each change applied to a small chart, then
// Ctrl-Z gives back the state dump and the saved picture of before the change, and
// Ctrl-Y (or Ctrl-Shift-Z) those of after it; a run of stitches is one step; opening
// another chart ends the history; the Chart menu names the step and greys what cannot
// be done.
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

// Everything in a dump about the chart: not where the pointer is, nor the file saved last.
headless::STATE chart_state(const fs::path &file)
{
    headless::STATE s = headless::read_state(file);
    for (auto it = s.begin(); it != s.end();) {
        const std::string &n = it->first;
        // the pointer, and which file the chart was saved to last and whether it differs
        // from it (the saves of the test move those on)
        const bool pointer = n.rfind("world_mouse", 0) == 0 || n.rfind("mouse_pos", 0) == 0 ||
                             n == "file_name" || n == "chart_home" || n == "chart_changed" ||
                             n == "title";
        it = pointer ? s.erase(it) : std::next(it);
    }
    return s;
}

// The names whose values differ between two dumps, with both values.
std::string differences(const headless::STATE &a, const headless::STATE &b)
{
    std::string out;
    for (const auto &[name, value] : a) {
        auto it = b.find(name);
        if (it == b.end())
            out += "  " + name + ": " + value + " / (none)\n";
        else if (it->second != value)
            out += "  " + name + ": " + value + " / " + it->second + "\n";
    }
    for (const auto &[name, value] : b)
        if (!a.count(name))
            out += "  " + name + ": (none) / " + value + "\n";
    return out;
}

// Saves the chart as NAME.GIF (the name offered is CHART.GIF).
std::string save_gif(const std::string &name)
{
    std::string keys = "key Alt-A\nkey F\nkey End\n";
    for (int k = 0; k < 12; k++)
        keys += "key Backspace\n";
    // the message that says where it went
    return keys + "type " + name + ".GIF\nkey Enter\nkey Enter\n";
}

std::string bytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Undo : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dir = headless::make_start_dir("undo", true);
        // 12 x 8: six colours and a few blank cells, index 0 unused
        std::vector<int> palette = {255, 255, 255, 200, 30,  30, 30, 160, 40, 40, 40,
                                    200, 230, 200, 60,  120, 60, 20, 20,  20, 20};
        std::vector<int> cells;
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 12; x++)
                cells.push_back((x + y) % 9 == 0 ? 0 : 1 + (x / 2 + y) % 6);
        ASSERT_EQ(headless::write_pillow_gif(dir / "CHART.GIF", 12, 8, palette, cells), 0);
    }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(dir);
    }
    fs::path dir;
};

// the picture's colour 0 stays fabric (No to its question)
const std::string OPEN = "key Alt-G\nkey F\ntype chart.gif\nkey Enter\nkey Esc\n";

}  // namespace

TEST_F(Undo, EveryChangeComesBackAndGoesAgain)
{
    const struct {
        const char *what, *keys;
        bool empties = false;  // the chart is gone afterwards: there is nothing to save
    } changes[] = {
        {"a run of stitches", "move 320 240\nkey Enter\nkey Right\nkey Enter\nkey Right\nkey "
                              "Enter\n"},
        {"an erased stitch", "move 320 240\nkey Del\n"},
        {"a reduction", "key Alt-N\nkey 1\nkey Enter\n"},
        {"clearing every symbol", "key Alt-M\nkey I\nkey Enter\n", true},
        {"two columns added", "key Alt-2\nkey A\nkey L\nkey #\nkey Del\ntype 2\nkey Enter\nkey "
                              "Enter\n"},
        {"the background stitch", "key Alt-B\n"},
        // the rescale shown in the viewer, then kept on leaving it
        {"a rescale", "key Alt-S\nkey U\nkey Enter\nkey Enter\nkey Enter\nkey S\nkey Down\nkey "
                      "Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nkey Y\n"},
        {"a colour changed", "key Alt-P\nkey Enter\nkey R\nkey PgUp\nkey PgUp\nkey Up\nkey "
                             "Enter\nkey Enter\n"},
    };
    for (const auto &c : changes) {
        const auto r = headless::run(
            dir, OPEN + "state before\n" + save_gif("BEFORE") + c.keys + "state after\n" +
                     (c.empties ? "" : save_gif("AFTER")) + "key Ctrl-Z\nstate undone\n" +
                     save_gif("UNDONE") + "key Ctrl-Y\nstate redone\n" +
                     (c.empties ? "" : save_gif("REDONE")) +
                     "key Ctrl-Z\nkey Ctrl-Shift-Z\nstate again\nkey Esc\n");
        ASSERT_EQ(r.status, 0) << c.what;
        const auto before = chart_state(r.out / "before.txt");
        const auto after = chart_state(r.out / "after.txt");
        ASSERT_FALSE(before.empty()) << c.what;
        EXPECT_TRUE(before != after || bytes(dir / "BEFORE.GIF") != bytes(dir / "AFTER.GIF"))
            << c.what << " changed nothing";
        EXPECT_EQ(differences(chart_state(r.out / "undone.txt"), before), "") << c.what;
        EXPECT_EQ(differences(chart_state(r.out / "redone.txt"), after), "") << c.what;
        EXPECT_EQ(differences(chart_state(r.out / "again.txt"), after), "") << c.what;
        EXPECT_FALSE(bytes(dir / "BEFORE.GIF").empty()) << c.what;
        EXPECT_TRUE(bytes(dir / "UNDONE.GIF") == bytes(dir / "BEFORE.GIF")) << c.what;
        if (!c.empties) {
            EXPECT_TRUE(bytes(dir / "REDONE.GIF") == bytes(dir / "AFTER.GIF")) << c.what;
        }
        for (const char *f : {"BEFORE.GIF", "AFTER.GIF", "UNDONE.GIF", "REDONE.GIF"})
            fs::remove(dir / f);
    }
}

TEST_F(Undo, StitchesApartInTimeAreStepsOfTheirOwnAndOpeningEndsTheHistory)
{
    const auto r = headless::run(
        dir, OPEN +
                 "state opened\nkey Enter\nstate one\nwait 3000\nkey Right\nkey Enter\n"
                 "state two\nkey Ctrl-Z\nstate back_one\nkey Ctrl-Z\nstate back_none\n"
                 "key Ctrl-Z\nstate still_none\nkey Ctrl-Y\nkey Alt-G\nkey N\nkey F\ntype "
                 "chart.gif\nkey Enter\nkey Esc\nstate reopened\nkey Ctrl-Z\nstate after_reopen\n"
                 "key Esc\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(chart_state(r.out / "back_one.txt"), chart_state(r.out / "one.txt"));
    EXPECT_EQ(chart_state(r.out / "back_none.txt"), chart_state(r.out / "opened.txt"));
    EXPECT_EQ(chart_state(r.out / "still_none.txt"), chart_state(r.out / "opened.txt"));
    // the reopened chart's history is empty: Ctrl-Z leaves it as opened
    EXPECT_EQ(chart_state(r.out / "after_reopen.txt"), chart_state(r.out / "reopened.txt"));
}

TEST_F(Undo, UndoingBackToTheLastSaveClearsTheChangedMark)
{
    const auto r = headless::run(
        dir, OPEN + "move 320 240\nkey Enter\n" + save_gif("SAVED") +
                 "state saved\nmove 335 240\nkey Del\nstate changed\nkey Ctrl-Z\n"
                 "state back\nkey Ctrl-Z\nstate before_save\nkey Ctrl-Y\nstate again\n"
                 "key Esc\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(headless::num(headless::read_state(r.out / "saved.txt"), "chart_changed"), 0);
    EXPECT_EQ(headless::num(headless::read_state(r.out / "changed.txt"), "chart_changed"), 1);
    EXPECT_EQ(headless::num(headless::read_state(r.out / "back.txt"), "chart_changed"), 0);
    EXPECT_EQ(headless::read_state(r.out / "back.txt").at("title"), "SAVED.GIF - Pavlom");
    EXPECT_EQ(headless::num(headless::read_state(r.out / "before_save.txt"), "chart_changed"), 1);
    EXPECT_EQ(headless::num(headless::read_state(r.out / "again.txt"), "chart_changed"), 0);
}

TEST_F(Undo, TheChartMenuNamesTheStepAndGreysWhatCannotBeDone)
{
    const auto r = headless::run(dir, OPEN + "key F3\nshot fresh\nkey Esc\nkey Alt-N\nkey 1\n"
                                             "key Enter\nkey F3\nshot reduced\nkey Esc\n"
                                             "key Ctrl-Z\nkey F3\nshot undone\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.status, 0);
    const auto fresh = headless::read_png(r.out / "fresh.png");
    const auto reduced = headless::read_png(r.out / "reduced.png");
    const auto undone = headless::read_png(r.out / "undone.png");
    ASSERT_EQ(fresh.width, 640);
    // the first two lines of the menu, Undo and Redo, as dark and light pixels (the
    // display colours follow the chart's palette); each changes with the history
    auto line = [](const headless::IMAGE &im, int k) {
        std::string s;
        const int top = 36 + 19 * k, bottom = top + 18;  // the list frame starts at 35
        for (int y = top; y < bottom; y++)
            for (int x = 120; x < 450; x++) {
                const uint32_t c = im.at(x, y);
                s += ((c >> 16 & 255) + (c >> 8 & 255) + (c & 255)) < 384 ? '#' : '.';
            }
        return std::to_string(std::hash<std::string>()(s));
    };
    EXPECT_NE(line(fresh, 0), line(reduced, 0)) << "Undo becomes \"Undo reduce to 8 colors\"";
    EXPECT_EQ(line(fresh, 1), line(reduced, 1)) << "Redo stays greyed";
    EXPECT_NE(line(reduced, 1), line(undone, 1)) << "Redo names the reduction";
    EXPECT_EQ(line(fresh, 0), line(undone, 0)) << "Undo is greyed again";
}
