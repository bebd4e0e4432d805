// The real program's colour list (Alt-1): the census with floss numbers and names read
// off the screen, scrolling by PgDn, saving a corrected floss, and merging the entries
// that share a floss, with and without the background stitch.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "kit/gx_text.h"
#include "support/headless_run.h"

namespace fs = std::filesystem;

namespace {

// Display type 37: text style 2, 8 x 14 glyphs; lines MENULINEDEEP = 19 apart.
const int FONT = 14, LINE = 19, STYLE = 2;

// A w x h picture of the palette entries (r, g, b) with the given cells.
void write_picture(const fs::path &file, int w, int h, const std::vector<int> &palette,
                   const std::vector<int> &cells)
{
    ASSERT_EQ(headless::write_pillow_gif(file, w, h, palette, cells), 0);
}

// 0 white, 1 red, 2 blue, 3 green, 4 the same blue as 2, 5 white again.
// Rows 1 2 3 4 / 5 0 1 2 / 0 3 4 1: ten stitches, index 4 twice, index 5 once.
const std::vector<int> DUPLICATES = {255, 255, 255, 199, 43,  59,  70,  106, 142,
                                     21,  111, 73,  70,  106, 142, 255, 255, 255};
const std::vector<int> DUPLICATE_CELLS = {1, 2, 3, 4, 5, 0, 1, 2, 0, 3, 4, 1};

// A state dump's colour line: "i r g b symbol_color slot code floss N name".
struct COLOUR_LINE {
    int index = -1, floss = -1;
    char symbol = 0;
    std::string name;
};
std::vector<COLOUR_LINE> colour_lines(const fs::path &file)
{
    std::vector<COLOUR_LINE> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 6, "color ") != 0)
            continue;
        std::istringstream s(line.substr(6));
        COLOUR_LINE c;
        int r, g, b, slot, code;
        std::string word;
        s >> c.index >> r >> g >> b >> word >> slot >> code >> word >> c.floss;
        c.symbol = char(code);
        std::getline(s >> std::ws, c.name);
        out.push_back(c);
    }
    return out;
}

// Whether the text of s stands at (x, y) of the shot: every glyph dot set where the
// font sets it, and only there, against the background colour bg.
int mismatches(const headless::IMAGE &img, int x, int y, const std::string &s, uint32_t bg)
{
    int bad = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        const uint8_t *g = gx_glyph(STYLE, uint8_t(s[k]));
        for (int row = 0; row < FONT; ++row)
            for (int col = 0; col < 8; ++col) {
                const bool dot = (g[row] >> (7 - col)) & 1;
                const bool ink = img.at(x + 8 * int(k) + col, y + row) != bg;
                bad += dot != ink;
            }
    }
    return bad;
}

// The dots of a black-and-white picture, '#' ink and '.' paper, read by Pillow through
// the text file info.
std::vector<std::string> picture_rows(const fs::path &picture, const fs::path &info)
{
    const std::string cmd = "/usr/bin/python3 -c \"from PIL import Image\nim = Image.open('" +
                            picture.string() + "').convert('L')\nw, h = im.size\nf = open('" +
                            info.string() +
                            "', 'w')\nfor y in range(h):\n"
                            "    f.write(''.join('#' if im.getpixel((x, y)) < 128 else '.' for x "
                            "in range(w)) + '\\n')\"";
    std::vector<std::string> rows;
    if (std::system(cmd.c_str()) != 0)
        return rows;
    std::ifstream in(info);
    std::string line;
    while (std::getline(in, line))
        rows.push_back(line);
    return rows;
}

class Viewer : public ::testing::Test {
  protected:
    void SetUp() override { dir = headless::make_start_dir("viewer", true); }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(dir);
    }
    // Esc answers the question about colour 0, for pictures that use it.
    void run(const std::string &script, bool uses_colour_zero = true)
    {
        const auto r = headless::run(dir, std::string("key Alt-G\nkey F\ntype a.gif\nkey Enter\n") +
                                              (uses_colour_zero ? "key Esc\n" : "") +
                                              "state opened\n" + script);
        EXPECT_EQ(r.status, 0);
        out = r.out;
        opened = headless::read_state(out / "opened.txt");
        // the window's left edge is the second title's; the list's text starts 16 further
        int l = 0, rt = 0;
        std::sscanf(opened["menu1"].c_str(), "%*s %*s %*d %d %d", &l, &rt);
        text_x = l + 16;
        text_y = headless::num(opened, "MENUBARDEEP") + 1 + 2 * FONT;
    }
    headless::STATE state(const char *name) const
    {
        return headless::read_state(out / (std::string(name) + ".txt"));
    }
    // The line of a colour, after its symbol: " number name".
    static std::string after_symbol(const COLOUR_LINE &c)
    {
        return " " + std::to_string(c.floss) + " " + c.name;
    }
    fs::path dir, out;
    headless::STATE opened;
    int text_x = 0, text_y = 0;
};

}  // namespace

TEST_F(Viewer, ListsTheCensusWithFlossNumbersAndNames)
{
    write_picture(dir / "A.GIF", 4, 3, DUPLICATES, DUPLICATE_CELLS);
    // A click on the third line copies its floss into the two fields.
    run("key Alt-1\nshot list\nclick 200 " + std::to_string(48 + 2 * LINE + 5) +
        "\nshot clicked\nkey Enter\nstate closed\n");
    const auto colours = colour_lines(out / "opened.txt");
    ASSERT_EQ(colours.size(), 5u);
    const auto shot = headless::read_png(out / "list.png");
    ASSERT_GT(shot.width, 0);
    const uint32_t bg = shot.at(text_x - 9, text_y + 3);  // inside the list's frame
    for (size_t i = 0; i < colours.size(); ++i) {
        const int y = text_y + LINE * int(i);
        EXPECT_EQ(mismatches(shot, text_x + 8, y, after_symbol(colours[i]), bg), 0)
            << "line " << i << ":" << after_symbol(colours[i]);
        // the symbol itself in front, in its colour (or darkest_color on the background's)
        EXPECT_LT(mismatches(shot, text_x, y, std::string(1, colours[i].symbol), bg), 3)
            << "symbol of line " << i;
    }
    // below the last entry the list is empty
    EXPECT_EQ(mismatches(shot, text_x, text_y + LINE * 5, "     ", bg), 0);
    // the fields: "Floss name (1):" and "Floss number (2):" then 8 pixels, below the list
    const auto clicked = headless::read_png(out / "clicked.png");
    const int field_y = text_y + 14 * LINE + 2 + 8;
    EXPECT_EQ(mismatches(clicked, text_x + 8 * 15, field_y, colours[2].name, bg), 0);
    EXPECT_EQ(mismatches(clicked, text_x + 8 * 17, field_y + FONT + 5 + 8,
                         std::to_string(colours[2].floss), bg),
              0);
    EXPECT_EQ(headless::num(state("closed"), "NUM_OF_SYMBOLS"), 10);
    EXPECT_EQ(headless::num(state("closed"), "REDRAW"), 0) << "nothing changed, nothing redrawn";
}

TEST_F(Viewer, MergeGivesSharedFlossesTheFirstIndex)
{
    write_picture(dir / "A.GIF", 4, 3, DUPLICATES, DUPLICATE_CELLS);
    run("key Alt-1\nkey M\nshot merged\nkey Enter\nstate merged\n"
        // with the background stitch index 5, white as the background, becomes a blank
        "key Alt-B\nkey Alt-1\nshot background\nkey M\nkey Enter\nstate background\n");
    const auto merged = colour_lines(out / "merged.txt");
    std::vector<int> indices;
    for (const auto &c : merged)
        indices.push_back(c.index);
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 3, 5})) << "index 4 went into 2";
    EXPECT_EQ(headless::num(state("merged"), "NUM_OF_SYMBOLS"), 10);

    const auto shot = headless::read_png(out / "merged.png");
    const uint32_t bg = shot.at(text_x - 9, text_y + 3);
    for (size_t i = 0; i < merged.size(); ++i)
        EXPECT_EQ(mismatches(shot, text_x + 8, text_y + LINE * int(i), after_symbol(merged[i]), bg),
                  0)
            << "line " << i << " after the merge";
    EXPECT_EQ(mismatches(shot, text_x, text_y + LINE * 4, "     ", bg), 0)
        << "the old fifth line is gone";

    const auto background = state("background");
    EXPECT_EQ(headless::num(background, "BACKGROUND_STITCH"), 1);
    EXPECT_EQ(headless::num(background, "NUM_OF_SYMBOLS"), 9) << "index 5's stitch became blank";
    const auto after = colour_lines(out / "background.txt");
    indices.clear();
    for (const auto &c : after)
        indices.push_back(c.index);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3}));
}

// The dots of '_' that the glyph of c leaves free, at the symbol's place of list line i.
int free_underscore_dots(const headless::IMAGE &img, int x, int y, char c, uint32_t bg, int *inked)
{
    const uint8_t *u = gx_glyph(STYLE, uint8_t('_'));
    const uint8_t *g = gx_glyph(STYLE, uint8_t(c));
    int dots = 0;
    *inked = 0;
    for (int row = 0; row < FONT; ++row)
        for (int col = 0; col < 8; ++col) {
            if (!((u[row] >> (7 - col)) & 1) || ((g[row] >> (7 - col)) & 1))
                continue;
            ++dots;
            *inked += img.at(x + col, y + row) != bg;
        }
    return dots;
}

TEST_F(Viewer, LookAlikesCarryAnUnderscore)
{
    // 0xDE, 0xDF and 0xFF are underscored in the list, and index 0 as a background
    // stitch; 0xE0 and 0x5E are not (the chart and the chooser mark others). Index 0 is
    // dark here so that its apostrophe shows.
    std::vector<int> palette;
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(),
                       {i == 1 ? 255 : (i * 7) % 128 + 20, i == 1 ? 255 : (i * 13) % 128 + 20,
                        i == 1 ? 255 : (i * 29) % 128 + 20});
    write_picture(dir / "A.GIF", 6, 1, palette, {0x5E, 0xDE, 0xDF, 0xE0, 0xFF, 0});
    run("key Alt-1\nshot list\nkey Enter\nkey Alt-B\nkey Alt-1\nshot background\nkey Enter\n"
        "state background\n");
    for (const char *name : {"opened", "background"}) {
        const auto colours = colour_lines(out / (std::string(name) + ".txt"));
        ASSERT_EQ(colours.size(), std::string(name) == "opened" ? 5u : 6u);
        const auto shot = headless::read_png(
            out / (std::string(name) == "opened" ? "list.png" : "background.png"));
        const uint32_t bg = shot.at(text_x - 9, text_y + 3);
        for (size_t i = 0; i < colours.size(); ++i) {
            const int s = colours[i].index;
            const bool marked = s == 0 || s == 0xDE || s == 0xDF || s == 0xFF;
            int inked = 0;
            const int dots = free_underscore_dots(shot, text_x, text_y + LINE * int(i),
                                                  colours[i].symbol, bg, &inked);
            ASSERT_GT(dots, 0) << name << " index " << s;
            EXPECT_EQ(inked, marked ? dots : 0) << name << " index " << s;
        }
    }
}

TEST_F(Viewer, PageDownScrollsOnlyALongList)
{
    // 20 colours in a 5 x 4 picture, one stitch each; then the first 14 of them alone.
    std::vector<int> palette = {255, 255, 255};
    std::vector<int> cells;
    for (int i = 1; i <= 20; ++i) {
        palette.insert(palette.end(), {(i * 53) % 256, (i * 97) % 256, (i * 151) % 256});
        cells.push_back(i);
    }
    write_picture(dir / "A.GIF", 5, 4, palette, cells);
    run("key Alt-1\nkey PgDn\nshot paged\nkey PgDn\nshot again\nkey Enter\n", false);
    const auto colours = colour_lines(out / "opened.txt");
    ASSERT_EQ(colours.size(), 20u);
    const auto paged = headless::read_png(out / "paged.png");
    const uint32_t bg = paged.at(text_x - 9, text_y + 3);
    // a page is 14 lines but the bar ends at 20 - 14 + 1 = 7: the last floss on line 12,
    // an empty line below it
    EXPECT_EQ(mismatches(paged, text_x + 8, text_y, after_symbol(colours[7]), bg), 0);
    EXPECT_EQ(mismatches(paged, text_x + 8, text_y + 12 * LINE, after_symbol(colours[19]), bg), 0);
    const auto again = headless::read_png(out / "again.png");
    EXPECT_EQ(mismatches(again, text_x + 8, text_y, after_symbol(colours[7]), bg), 0);

    std::vector<int> few(cells.begin(), cells.begin() + 14);
    for (int i = 0; i < 6; ++i)
        few.push_back(0);
    write_picture(dir / "A.GIF", 5, 4, palette, few);
    run("key Alt-1\nkey PgDn\nshot short\nkey Enter\n");
    const auto short_colours = colour_lines(out / "opened.txt");
    ASSERT_EQ(short_colours.size(), 14u);
    const auto shot = headless::read_png(out / "short.png");
    EXPECT_EQ(mismatches(shot, text_x + 8, text_y, after_symbol(short_colours[0]), bg), 0)
        << "14 entries fit: the bar does not move";
}

TEST_F(Viewer, SavedFlossChangesOnlyThatEntry)
{
    write_picture(dir / "A.GIF", 4, 3, DUPLICATES, DUPLICATE_CELLS);
    // Line 1 (index 2) by the list's keys: S selects the first line, Down the second.
    // 1 edits the name: End, then five Backspaces cut "Delft Blue Dark" to "Delft Blue";
    // typed letters come out in upper case. Enter ends the editing; 2 edits the number:
    // End, three Backspaces, "336". Enter ends it, the next Enter saves, the last one
    // closes the list.
    run("key Alt-1\nkey S\nkey Down\nkey 1\nkey End\nkey Backspace\nkey Backspace\n"
        "key Backspace\nkey Backspace\nkey Backspace\ntype x\nkey Enter\nkey 2\nkey End\n"
        "key Backspace\nkey Backspace\nkey Backspace\ntype 336\nkey Enter\nshot editing\n"
        "key Enter\nshot saved\nkey Enter\nstate saved\n");
    const auto before = colour_lines(out / "opened.txt");
    const auto after = colour_lines(out / "saved.txt");
    ASSERT_EQ(before.size(), 5u);
    ASSERT_EQ(after.size(), 5u);
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i].index == 2) {
            EXPECT_EQ(after[i].floss, 336);
            EXPECT_EQ(after[i].name, "Delft BlueX");
        } else {
            EXPECT_EQ(after[i].floss, before[i].floss) << "index " << after[i].index;
            EXPECT_EQ(after[i].name, before[i].name) << "index " << after[i].index;
        }
    }
    EXPECT_EQ(after[3].floss, 798) << "index 4 keeps the floss it shared";
    // The saved line ends after the name: no skeins until the lines are rebuilt.
    const auto shot = headless::read_png(out / "saved.png");
    const uint32_t bg = shot.at(text_x - 9, text_y + 3);
    EXPECT_EQ(mismatches(shot, text_x + 8, text_y + LINE, " 336 Delft BlueX  ", bg), 0);
}

namespace {

std::string keys(const char *key, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::string("key ") + key + "\n";
    return s;
}

}  // namespace

TEST_F(Viewer, TypedDigitsAndLettersStayInTheFields)
{
    write_picture(dir / "A.GIF", 4, 3, DUPLICATES, DUPLICATE_CELLS);
    // Line 1 (index 2): 2 edits the number, 3712 replaces it; Alt-1 goes on to the name
    // while the number is edited, and "s12 blue" holds the list's key S and the fields'
    // keys 1 and 2. Enter ends the editing, Enter saves. Then line 2 (index 3) gets 221.
    run("key Alt-1\nkey S\nkey Down\nkey 2\nkey End\n" + keys("Backspace", 4) +
        "type 3712\nkey Alt-1\nkey End\n" + keys("Backspace", 19) +
        "type s12 blue\nshot typed\nkey Enter\nkey Enter\nkey Down\nkey 2\nkey End\n" +
        keys("Backspace", 4) + "type 221\nkey Enter\nkey Enter\nshot saved\nstate saved\n" +
        // P prints the colour key alone, here into the picture PAVPRT\A.GIF
        "key P\nkey G\nkey Enter\nkey Enter\n");
    const auto before = colour_lines(out / "opened.txt");
    const auto after = colour_lines(out / "saved.txt");
    ASSERT_EQ(after.size(), 5u);
    for (size_t i = 0; i < after.size(); ++i) {
        const int s = after[i].index;
        EXPECT_EQ(after[i].floss, s == 2 ? 3712 : s == 3 ? 221 : before[i].floss) << s;
        EXPECT_EQ(after[i].name, s == 2 ? "S12 BLUE" : before[i].name) << s;
    }
    const auto saved = headless::read_png(out / "saved.png");
    const uint32_t bg = saved.at(text_x - 9, text_y + 3);
    EXPECT_EQ(mismatches(saved, text_x + 8, text_y + LINE, " 3712 S12 BLUE", bg), 0);
    EXPECT_EQ(mismatches(saved, text_x + 8, text_y + 2 * LINE, " 221 " + before[2].name, bg), 0);
    // while typing, the fields showed what was typed (the cursor stands on the name's
    // last column)
    const auto typed = headless::read_png(out / "typed.png");
    const int field_y = text_y + 14 * LINE + 2 + 8;
    EXPECT_EQ(mismatches(typed, text_x + 8 * 15, field_y, "S12 BLU", bg), 0);
    EXPECT_EQ(mismatches(typed, text_x + 8 * 17, field_y + FONT + 5 + 8, "3712", bg), 0);

    // The printed key: two entries a line of 35 squares of 11 dots, 10 dots a line; the
    // text of square s on line l is the 8 x 8 glyph one dot in from (1 + 11 s, 10 l).
    const auto rows = picture_rows(dir / "PAVPRT" / "A.GIF", out / "key.txt");
    ASSERT_FALSE(rows.empty());
    const auto printed = [&](int square, int line, const std::string &text) {
        int bad = 0;
        for (size_t k = 0; k < text.size(); ++k) {
            const uint8_t *g = gx_glyph(gxFONT_8X8, uint8_t(text[k]));
            const int x0 = 1 + 11 * (square + int(k)) + 1, y0 = 10 * line + 1;
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 8; ++c)
                    bad += (((g[r] >> (7 - c)) & 1) != 0) !=
                           (rows[size_t(y0 + r)][size_t(x0 + c)] == '#');
        }
        return bad;
    };
    EXPECT_EQ(printed(35 + 2, 0, "3712"), 0) << "index 2's number on the key";
    EXPECT_EQ(printed(35 + 8, 0, "S12 BLUE"), 0) << "index 2's name on the key";
    EXPECT_EQ(printed(2, 1, "221"), 0) << "index 3's number on the key";
}

TEST_F(Viewer, ACorrectionIsSavedOrDroppedOnlyAsAnswered)
{
    write_picture(dir / "A.GIF", 4, 3, DUPLICATES, DUPLICATE_CELLS);
    const auto plain = [&](const std::string &then) {
        // 221 typed for line 1 (index 2); Down chooses line 2 before it is saved.
        run("key Alt-1\nkey S\nkey Down\nkey 2\nkey End\n" + keys("Backspace", 4) +
            "type 221\nkey Down\nshot asked\n" + then + "state after\nkey Esc\nkey Enter\n");
        return colour_lines(out / "after.txt");
    };
    const struct {
        const char *then;
        bool saved;  // index 2 has 221 afterwards
        const char *why;
    } cases[] = {
        {"key Y\n", true, "saved to the line it was typed for"},
        {"key N\n", false, "dropped as asked"},
        // Cancel keeps the typed number; saving then goes to the line it belongs to,
        // although the list has moved on
        {"key C\nkey Enter\nkey Enter\n", true, "kept, then saved"},
    };
    for (const auto &c : cases) {
        const auto after = plain(c.then);
        const auto before = colour_lines(out / "opened.txt");
        ASSERT_EQ(after.size(), 5u) << c.why;
        ASSERT_EQ(before.size(), 5u) << c.why;
        for (size_t i = 0; i < after.size(); ++i) {
            const bool corrected = after[i].index == 2 && c.saved;
            EXPECT_EQ(after[i].floss, corrected ? 221 : before[i].floss)
                << c.why << ": index " << after[i].index;
        }
        // the question was on the screen
        const auto asked = headless::read_png(out / "asked.png");
        ASSERT_GT(asked.width, 0);
        const int x = headless::num(opened, "left_window_corner") + 2;
        const int y = headless::num(opened, "top_window_corner") + 10;
        EXPECT_EQ(mismatches(asked, x, y, "The floss of this colour was corrected.",
                             asked.at(x - 1, y - 2)),
                  0)
            << c.why;
    }
}

// A floss corrected in the list survives a later edit of another colour: only the
// edited colour is matched again.
TEST_F(Viewer, ACorrectedFlossSurvivesAnEditOfAnotherColour)
{
    write_picture(dir / "A.GIF", 4, 3, DUPLICATES, DUPLICATE_CELLS);
    // 3712 for line 1 (index 2), saved; Done; then the current colour's red set to 200
    run("key Alt-1\nkey S\nkey Down\nkey 2\nkey End\n" + keys("Backspace", 4) +
        "type 3712\nkey Enter\nkey Enter\nkey Enter\nstate corrected\n"
        "key Alt-P\nkey Enter\nkey R\nkey Del\nkey Del\nkey Del\ntype 200\nkey Enter\n"
        "key Enter\nstate edited\n");
    const auto corrected = colour_lines(out / "corrected.txt");
    const auto edited = colour_lines(out / "edited.txt");
    ASSERT_EQ(corrected.size(), edited.size());
    const auto before = headless::read_state(out / "corrected.txt");
    const auto after = headless::read_state(out / "edited.txt");
    // "I R G B symbol_color ..." up to the symbol colour: the palette colour
    const auto colour_of = [](const headless::STATE &state, int index) {
        const std::string &line = state.at("color " + std::to_string(index));
        return line.substr(0, line.find(" symbol_color"));
    };
    int changed = 0;
    for (size_t i = 0; i < edited.size(); ++i) {
        const int s = edited[i].index;
        if (s == 2) {
            EXPECT_EQ(edited[i].floss, 3712) << "the correction stays";
        }
        if (colour_of(before, s) != colour_of(after, s)) {
            ++changed;
            EXPECT_NE(s, 2) << "the test edits another colour than the corrected one";
            continue;
        }
        EXPECT_EQ(edited[i].floss, corrected[i].floss) << s;
        EXPECT_EQ(edited[i].name, corrected[i].name) << s;
    }
    EXPECT_EQ(changed, 1) << "one colour was edited";
}
