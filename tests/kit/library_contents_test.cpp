// The shipped resource library: every entry the program reads is there, in its record
// format, with strings that fit the buffers their readers give them.
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/gx_library.h"

namespace {

class Shipped : public ::testing::Test {
  protected:
    GXLIB lib = {};
    void SetUp() override
    {
        ASSERT_EQ(GXOPENLIB(&lib, PAVLOM_RUN_DIR "/pavlom.gxl"), 0) << PAVLOM_RUN_DIR;
    }
    void TearDown() override { GXCLOSELIB(&lib); }
    std::string entry(const std::string &name)
    {
        GXFINFO e;
        if (GXFINDFILE(&lib, name.c_str(), &e, 0) != 0)
            return "(missing)";
        std::string s(size_t(e.filesize), 0);
        EXPECT_EQ(GXLIBBUFFER(&lib, &e, 0, e.filesize, s.data()), 0);
        return s;
    }
    // The pieces of an entry that each end in ending, whose first LF is the ending's own;
    // a piece (called what) that breaks the form fails the test.
    std::vector<std::string> pieces(const std::string &name, const std::string &ending,
                                    const char *what, const char *shown)
    {
        const std::string s = entry(name);
        std::vector<std::string> out;
        size_t pos = 0;
        while (pos < s.size()) {
            const size_t end = s.find(ending, pos);
            if (end == std::string::npos || s.find('\n', pos) != end + ending.size() - 1) {
                ADD_FAILURE() << name << ": " << what << " " << out.size() << " does not end in "
                              << shown;
                break;
            }
            out.push_back(s.substr(pos, end - pos));
            pos = end + ending.size();
        }
        return out;
    }
    // The "text$\r\n" records of an entry; a record that breaks the form fails the test.
    std::vector<std::string> records(const std::string &name)
    {
        return pieces(name, "$\r\n", "record", "$ CR LF");
    }
    // The lines of an entry, each ending in CR LF.
    std::vector<std::string> lines(const std::string &name)
    {
        return pieces(name, "\r\n", "line", "CR LF");
    }
    // The space-separated lines of an entry, each ending in CR LF.
    std::vector<std::vector<std::string>> word_lines(const std::string &name)
    {
        const std::string s = entry(name);
        std::vector<std::vector<std::string>> out;
        size_t pos = 0;
        while (pos < s.size()) {
            const size_t end = s.find("\r\n", pos);
            if (end == std::string::npos) {
                ADD_FAILURE() << name << ": last line has no CR LF";
                break;
            }
            std::vector<std::string> words;
            const std::string line = s.substr(pos, end - pos);
            size_t i = 0;
            while (i <= line.size()) {
                const size_t sp = line.find(' ', i);
                words.push_back(
                    line.substr(i, sp == std::string::npos ? std::string::npos : sp - i));
                if (sp == std::string::npos)
                    break;
                i = sp + 1;
            }
            out.push_back(words);
            pos = end + 2;
        }
        return out;
    }
};

TEST_F(Shipped, PromptEntriesHoldTheirStringsWithinTheirBuffers)
{
    const struct {
        const char *name;
        size_t count, max_chars;
    } cases[] = {
        {"decode.pmt", 4, 27},  {"info.BUT", 5, 29},    {"encode.pmt", 4, 24},
        {"error.pmt", 3, 28},   {"config.BUT", 30, 49}, {"docolors.pmt", 2, 32},
        {"dither.but", 20, 36}, {"viewsym.but", 7, 29}, {"showsym.pmt", 5, 35},
        {"Edit.BUT", 4, 36},    {"rowcol.but", 10, 15}, {"delcur.pmt", 8, 36},
        {"stray.but", 5, 47},   {"undo.pmt", 17, 31},   {"delete.pmt", 12, 25},
        {"insert.pmt", 8, 25},  {"wait.pmt", 1, 43},    {"override.pmt", 2, 31},
        {"view.pmt", 6, 39},    {"SIZE.BUT", 7, 34},    {"SCALE.BUT", 11, 30},
        {"newsize.pmt", 2, 24}, {"chksize.pmt", 2, 59}, {"print.but", 5, 37},
        {"print.pmt", 6, 24},   {"dpi.pmt", 15, 24},    {"pdf.but", 14, 59},
        {"pdf.pmt", 23, 63},    {"colour0.pmt", 3, 60}, {"changes.pmt", 2, 60},
        {"replace.pmt", 3, 60}, {"printed.pmt", 2, 60},
    };
    for (const auto &c : cases) {
        const auto r = records(c.name);
        ASSERT_EQ(r.size(), c.count) << c.name;
        for (const auto &s : r) {
            EXPECT_FALSE(s.empty()) << c.name;  // "%[^$]" reads nothing from an empty record
            EXPECT_LE(s.size(), c.max_chars) << c.name << ": " << s;
        }
    }
    // The composed sizes of the information box cut just after each number.
    const auto info = records("info.BUT");
    EXPECT_EQ(info[1].size() + 6, 17u);
    EXPECT_EQ(17 + info[2].size() + 6, 27u);
    EXPECT_LE(records("print.but")[1].size(), 16u);
    const auto dpi = records("dpi.pmt");
    EXPECT_EQ(dpi[6], "GL");
    EXPECT_EQ(dpi[7], "GI");
    const auto config = records("config.BUT");
    const std::set<std::string> types = {"2", "5", "7", "36", "37", "39", "40"};
    for (int i = 16; i <= 21; i++)
        EXPECT_TRUE(types.count(config[size_t(i)])) << config[size_t(i)];
}

TEST_F(Shipped, MenuBarAndMenusReachEveryCommand)
{
    const auto titles = word_lines("headers.hdr");
    ASSERT_EQ(titles.size(), 8u);
    int x = 8;
    std::set<int> codes;
    for (size_t m = 0; m < titles.size(); m++) {
        ASSERT_EQ(titles[m].size(), 3u) << m;
        const std::string &title = titles[m][0], &file = titles[m][1];
        EXPECT_LE(title.size(), 14u);
        EXPECT_LE(file.size(), 12u);
        x += 8 * int(title.size()) + 16;
        if (m == 4 || m == 7)
            continue;  // the size dialog and the symbol chooser open no menu file
        const auto r = lines(file);
        EXPECT_EQ(std::to_string(r.size()), titles[m][2]) << file;
        ASSERT_FALSE(r.empty()) << file;
        const size_t width = r[0].find('$');
        bool help = false;
        for (const auto &s : r) {
            const size_t dollar = s.find('$');
            ASSERT_NE(dollar, std::string::npos) << file;
            EXPECT_EQ(dollar, width) << file << ": " << s;
            EXPECT_EQ(s[dollar - 1], ' ') << file << ": " << s;
            const int code = std::stoi(s.substr(dollar + 1));
            codes.insert(code);
            help |= code > 701;
        }
        EXPECT_TRUE(help) << file << " has no help entry";
        // The menu window, 8 pixels a character plus 35, stays on a 640-pixel screen.
        EXPECT_LE(x - 8 * int(title.size()) - 16 + 8 * int(width) + 35, 640) << file;
    }
    // The current symbol is drawn 8 pixels right of the last title.
    EXPECT_LE(x + 8, 640);
    const int commands[] = {12,  13,  18,  67,  68,  69,  72,  76,  82,  85,  272,
                            273, 274, 275, 276, 279, 281, 286, 287, 288, 289, 290,
                            292, 300, 301, 302, 303, 304, 305, 306, 329, 337, 339,
                            373, 374, 375, 376, 377, 378, 381, 382, 383, 388};
    for (int c : commands)
        EXPECT_TRUE(codes.count(c)) << "no menu returns " << c;
}

TEST_F(Shipped, ViewerModesHaveTheirMenus)
{
    const auto modes = word_lines("views.hdr");
    const std::set<int> viewer_codes = {10,  20,  30,  40,  50,  60,  199, 200, 201, 202,
                                        203, 204, 206, 207, 208, 210, 211, 212, 213, 214,
                                        215, 216, 217, 220, 221, 222, 223, 224};
    std::set<int> seen_modes, seen_codes;
    for (const auto &m : modes) {
        ASSERT_EQ(m.size(), 4u);
        seen_modes.insert(std::stoi(m[0]));
        EXPECT_LE(m[1].size(), 14u);
        EXPECT_LE(m[2].size(), 12u);
        const auto r = lines(m[2]);
        EXPECT_EQ(std::to_string(r.size()), m[3]) << m[2];
        for (const auto &s : r) {
            const int code = std::stoi(s.substr(s.find('$') + 1));
            EXPECT_TRUE(viewer_codes.count(code)) << m[2] << ": " << code;
            seen_codes.insert(code);
        }
    }
    EXPECT_EQ(seen_modes, (std::set<int>{10, 20, 30, 40, 50, 60}));
    for (int c : viewer_codes) {
        if (c != 20 && c != 30) {
            EXPECT_TRUE(seen_codes.count(c)) << "no viewer menu returns " << c;
        }
    }
}

TEST_F(Shipped, HelpIndexAndPages)
{
    const auto index = word_lines("help.fle");
    ASSERT_FALSE(index.empty());
    for (const auto &h : index) {
        ASSERT_EQ(h.size(), 3u);
        EXPECT_GT(std::stoi(h[0]), 701);
        const auto lines = records(h[1]);
        EXPECT_EQ(std::to_string(lines.size()), h[2]) << h[1];
        for (const auto &l : lines) {
            EXPECT_FALSE(l.empty()) << h[1];
            EXPECT_LE(l.size(), 65u) << h[1] << ": " << l;
        }
    }
}

TEST_F(Shipped, EveryMessageNumberHasItsText)
{
    std::map<int, std::string> texts;
    for (const auto &r : records("error.msg")) {
        const size_t sp = r.find(' ');
        ASSERT_NE(sp, std::string::npos) << r;
        texts[std::stoi(r.substr(0, sp))] = r.substr(sp);
    }
    for (int n : {2,  3,  4,  5,  6,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                  20, 24, 25, 26, 27, 28, 29, 30, 33, 34, 40, 46, 53, 56, 57, 59, 60,
                  61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 80, 81, 82}) {
        ASSERT_TRUE(texts.count(n)) << "message " << n;
        EXPECT_GT(texts[n].size(), 5u) << n;
        // Every line of the box: 8 pixels a character plus 2, from the dialog corner at
        // 170 on a 640 screen (the lines under the first are indented by its space).
        size_t from = 0;
        for (;;) {
            const size_t bar = texts[n].find('|', from);
            const std::string line = texts[n].substr(from, bar - from);
            EXPECT_LE(line.size() + (from ? 1 : 0) + 2, 58u) << n << ": " << line;
            if (bar == std::string::npos)
                break;
            from = bar + 1;
        }
    }
    // The two meanings that once shared a number have one each.
    EXPECT_EQ(texts[25].find("column"), std::string::npos);
    EXPECT_NE(texts[20].find("column"), std::string::npos);
    // Messages about a file say where its name goes.
    for (int n : {24, 56, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72})
        EXPECT_NE(texts[n].find("|@"), std::string::npos) << n;
}

TEST_F(Shipped, StartUpPaletteHas256Colours)
{
    const auto rows = word_lines("svgargb.dta");
    ASSERT_EQ(rows.size(), 256u);
    std::set<std::vector<std::string>> distinct;
    for (const auto &r : rows) {
        ASSERT_EQ(r.size(), 3u);
        for (const auto &c : r) {
            EXPECT_GE(std::stoi(c), 0);
            EXPECT_LE(std::stoi(c), 255);
        }
        distinct.insert(r);
    }
    EXPECT_EQ(distinct.size(), 256u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"255", "255", "255"}));  // the empty cell
    EXPECT_EQ(rows[1], (std::vector<std::string>{"0", "0", "0"}));        // the first symbol
}

}  // namespace
