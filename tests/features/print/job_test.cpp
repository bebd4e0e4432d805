// Whole print jobs driven through the real program headless: a chart opened from a GIF
// picture, Alt-W, the print dialog and the resolution dialog answered by keys, and the
// printer's bytes read back (against a golden dump for a tiny job, and by strips and
// pages for the layout), print-to-file pictures decoded by Pillow, and the failures: a
// printer that takes nothing, a damaged description, none at all.
#include <chrono>
#include <sys/stat.h>

#include "print_fixture.h"
#include "support/headless_run.h"

namespace printtest {
namespace {

namespace fs = std::filesystem;

const char ESC = '\x1b';

// A GIF picture of w x h pixels with the palette (r, g, b each) and the pixels, by Pillow.
void make_picture(const fs::path &file, int w, int h, const std::vector<int> &palette,
                  const std::string &pixels_python)
{
    std::string pal;
    for (int v : palette)
        pal += std::to_string(v) + ",";
    const std::string cmd = "/usr/bin/python3 -c \"from PIL import Image\n"
                            "im = Image.new('P', (" +
                            std::to_string(w) + ", " + std::to_string(h) + "))\nim.putpalette([" +
                            pal + "] + [0] * (768 - " + std::to_string(palette.size()) +
                            "))\nim.putdata(" + pixels_python + ")\nim.save('" + file.string() +
                            "', optimize=False)\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

// A start directory with the real library, the printer description (none when empty)
// and the picture A.GIF of w x h pixels.
fs::path start_dir(const std::string &description, int w, int h, const std::string &pixels)
{
    const fs::path dir = headless::make_start_dir("print", true);
    if (!description.empty())
        write_text(dir / "pavlompt.cfg", description);
    make_picture(dir / "A.GIF", w, h, {255, 255, 255, 0, 0, 0, 255, 226, 226, 0, 0, 200}, pixels);
    return dir;
}

const std::string OPEN = "key Alt-G\nkey F\ntype A.GIF\nkey Enter\n";
// Print dialog: to the printer; resolution dialog: the first resolution.
const std::string PRINT = "key Alt-W\nkey P\nkey Enter\nkey 1\nkey Enter\n";

std::string pcl(const std::string &size_line)
{
    return size_line + "\nII 0,2,0," + ESC + "E NONE 0\nGI 100,7,0," + ESC +
           "*t100R NONE 0\nGL 0,3,1," + ESC + "*baW NONE 0\nGE 0,4,0," + ESC + "*rB NONE 0\n";
}

// The printer's bytes cut into escape sequences (ESC up to its capital letter), the
// data of each raster row, and single control bytes.
std::vector<Bytes> tokens(const Bytes &b)
{
    std::vector<Bytes> out;
    size_t i = 0;
    while (i < b.size()) {
        if (b[i] != 0x1B) {
            out.push_back({b[i++]});
            continue;
        }
        size_t j = i + 1;
        while (j < b.size() && !(b[j] >= '@' && b[j] <= 'Z'))
            j++;
        Bytes seq(b.begin() + long(i), b.begin() + long(std::min(j + 1, b.size())));
        out.push_back(seq);
        i = j + 1;
        if (seq.size() > 3 && seq[1] == '*' && seq[2] == 'b' && seq.back() == 'W') {
            const int n = std::atoi(std::string(seq.begin() + 3, seq.end() - 1).c_str());
            const size_t end = std::min(b.size(), i + size_t(n));
            out.emplace_back(b.begin() + long(i), b.begin() + long(end));
            i = end;
        }
    }
    return out;
}

std::string dump(const std::vector<Bytes> &t)
{
    std::string s;
    char hex[4];
    for (const Bytes &line : t) {
        for (size_t k = 0; k < line.size(); k++) {
            std::snprintf(hex, sizeof hex, k ? " %02x" : "%02x", line[k]);
            s += hex;
        }
        s += '\n';
    }
    return s;
}

// The raster rows of each strip (a form feed ends a strip or a page).
std::vector<std::vector<Bytes>> strips(const Bytes &printed)
{
    const std::vector<Bytes> t = tokens(printed);
    std::vector<std::vector<Bytes>> out(1);
    for (size_t k = 0; k < t.size(); k++) {
        if (t[k] == Bytes{12}) {
            out.emplace_back();
        } else if (t[k].size() > 3 && t[k][0] == 0x1B && t[k][2] == 'b') {
            out.back().push_back(k + 1 < t.size() ? t[k + 1] : Bytes{});
            k++;
        }
    }
    out.pop_back();  // after the last form feed come only the closing codes
    return out;
}

int ones(const Bytes &row)
{
    int n = 0;
    for (uint8_t b : row)
        n += __builtin_popcount(b);
    return n;
}

TEST(PrintJob, TinyJobMatchesTheGolden)
{
    const std::string description = std::string("TEST?PCL?1,1.5,11,75,8\nII 0,2,0,") + ESC +
                                    "E NONE 0\nGI 75,6,0," + ESC + "*t75R NONE 0\nGL 0,3,1," + ESC +
                                    "*baW NONE 0\nGE 0,4,0," + ESC + "*rB NONE 0\n";
    const fs::path dir = start_dir(description, 2, 1, "[1, 2]");
    const auto r = headless::run(dir, OPEN + PRINT + "state end\n");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(headless::read_state(r.out / "end.txt")["shown_message"], "-1");
    const Bytes golden_file =
        read_bytes(fs::path(PAVLOM_SOURCE_DIR) / "tests/features/print/golden/tiny-job.txt");
    std::string golden(golden_file.begin(), golden_file.end());
    golden = golden.substr(golden.find('\n') + 1);  // the comment line
    const std::string got = dump(tokens(read_bytes(r.out / "printer-1.prn")));
    EXPECT_EQ(got, golden)
        << "rebuild with tests/features/print/golden/rebuild.py and read the diff";
    fs::remove_all(dir);
}

TEST(PrintJob, StripsAsWideAsThePaperAllows)
{
    // 6.5 inches less half an inch at 100 dpi: 600 dots, 50 squares a strip.
    const struct {
        int width;
        std::vector<int> squares;
    } cases[] = {{160, {50, 50, 50, 10}}, {51, {50, 1}}, {50, {50}}, {3, {3}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        const fs::path dir = start_dir(pcl("TEST?PCL?1,6.5,11,100,8"), c.width, 2,
                                       "[1, 2] * " + std::to_string(c.width));
        const auto r = headless::run(dir, OPEN + PRINT + "state end\n");
        const auto s = strips(read_bytes(r.out / "printer-1.prn"));
        ASSERT_EQ(s.size(), c.squares.size());
        for (size_t k = 0; k < s.size(); k++) {
            // Header 10, the line under it, 2 chart rows of 11, the closing line, the
            // blank band, and a key line for each of the two symbols.
            ASSERT_EQ(s[k].size(), size_t(10 + 1 + 22 + 1 + 10 + 20)) << "strip " << k;
            EXPECT_EQ(s[k][0].size(), size_t(75));
            // The first grid line: the border dot and 11 dots a square.
            EXPECT_EQ(ones(s[k][11]), 1 + 11 * c.squares[k]) << "strip " << k;
        }
        fs::remove_all(dir);
    }
}

TEST(PrintJob, OnContinuousPaperTheKeyIsAStripOfItsOwn)
{
    const fs::path dir = start_dir(pcl("TEST?PCL?1,6.5,0,100,8"), 60, 2, "[1, 2] * 60");
    const auto r = headless::run(dir, OPEN + PRINT + "state end\n");
    const auto s = strips(read_bytes(r.out / "printer-1.prn"));
    ASSERT_EQ(s.size(), size_t(3));
    EXPECT_EQ(s[0].size(), size_t(10 + 1 + 22 + 1 + 10));
    EXPECT_EQ(s[1].size(), size_t(10 + 1 + 22 + 1 + 10));
    EXPECT_EQ(s[2].size(), size_t(20)) << "two key lines and nothing else";
    EXPECT_EQ(ones(s[1][11]), 1 + 11 * 10);
    fs::remove_all(dir);
}

TEST(PrintJob, AChartTallerThanAPageBreaksIntoPages)
{
    // 2.5 inches high less half an inch at 100 rows an inch: (200 / 11 - 1) x 11 = 187
    // rows a page, so 40 chart rows (440 dot rows) take three pages and the key its own strip.
    const fs::path dir = start_dir(pcl("TEST?PCL?1,6.5,2.5,100,8"), 4, 40, "[1, 2, 3, 1] * 40");
    const auto r = headless::run(dir, OPEN + PRINT + "state end\n");
    const auto s = strips(read_bytes(r.out / "printer-1.prn"));
    // Pages of 187 rows, then the rest of the strip, then the key strip of 3 lines.
    const size_t chart_rows = 10 + 1 + 40 * 11 + 1 + 10;
    ASSERT_GE(s.size(), size_t(4));
    EXPECT_EQ(s[0].size(), size_t(187));
    EXPECT_EQ(s[1].size(), size_t(187));
    EXPECT_EQ(s.back().size(), size_t(30));
    size_t total = 0;
    for (size_t k = 0; k + 1 < s.size(); k++)
        total += s[k].size();
    // Each new page starts with its header again (10 rows and the line under it) and
    // prints the current chart row again from its top.
    EXPECT_GT(total, chart_rows);
    fs::remove_all(dir);
}

TEST(PrintJob, APrinterThatTakesNothingEndsTheJobWithAMessage)
{
    const fs::path dir = start_dir(pcl("TEST?PCL?1,6.5,11,100,8"), 3, 2, "[1, 2, 3] * 2");
    // A pipe nobody reads: the port cannot be opened.
    ASSERT_EQ(mkfifo((dir / "out" / "printer-1.prn").c_str(), 0600), 0);
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = headless::run(dir, OPEN + PRINT + "state message\nkey Enter\nstate end\n");
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t0)
            .count();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(headless::read_state(r.out / "message.txt")["shown_message"], "6");
    EXPECT_EQ(headless::read_state(r.out / "end.txt")["shown_message"], "-1");
    EXPECT_LT(seconds, 20) << "no waiting on a failed port";
    fs::remove_all(dir);
}

TEST(PrintJob, ADamagedDescriptionSaysSoAndNamesItsLine)
{
    const std::string II = std::string("II 0,2,0,") + ESC + "E\n";
    const std::string GI = std::string("GI 100,7,0,") + ESC + "*t100R\n";
    const std::string GL = std::string("GL 0,3,1,") + ESC + "*baW\n";
    const struct {
        std::string description;
        int message, line;  // line 0: the message names no line
        const char *why;
    } cases[] = {
        {"TEST?PCL?1,6.5,11,100,8\n" + II + std::string("GI 100,60,0,") + ESC + "*t100R\n" + GL, 70,
         3, "a command length beyond its code word"},
        {"TEST?PCL?7,6.5,11,100,8\n" + II + GI + GL, 70, 1, "7 bits a dot"},
        {"TEST?PCL?1,6.5\n" + II + GI + GL, 70, 1, "a description line cut short"},
        {"TEST?PCL?1,6.5,11,100,8\n" + II + GI + "GL 0,3\n", 70, 4, "a record cut short"},
        {"TEST?PCL?1,6.5,11,100,8\n" + II + GI + GI + GI + GI + GI + GI + GL, 70, 8,
         "a sixth resolution"},
        {"TEST?PCL?1,6.5,11,100,8\n", 72, 0, "no records at all"},
        {"TEST?PCL?1,6.5,11,100,8\n" + GI + GL, 72, 0, "no II record"},
    };
    for (const auto &c : cases) {
        const fs::path dir = start_dir(c.description, 3, 2, "[1, 2, 3] * 2");
        const auto r = headless::run(dir, OPEN + "key Alt-W\nkey P\nkey Enter\nstate message\n"
                                                 "key Enter\nstate end\n");
        EXPECT_EQ(r.status, 0) << c.why;
        auto shown = headless::read_state(r.out / "message.txt");
        EXPECT_EQ(shown["shown_message"], std::to_string(c.message)) << c.why;
        const std::string text = shown["shown_message_text"];
        EXPECT_NE(text.find("pavlompt.cfg"), std::string::npos) << c.why << ": " << text;
        if (c.line > 0) {
            EXPECT_NE(text.find("line " + std::to_string(c.line) + "."), std::string::npos)
                << c.why << ": " << text;
        }
        EXPECT_EQ(headless::read_state(r.out / "end.txt")["shown_message"], "-1") << c.why;
        EXPECT_EQ(read_bytes(r.out / "printer-1.prn").size(), size_t(0)) << c.why;
        fs::remove_all(dir);
    }
}

TEST(PrintJob, WithoutADescriptionTheDialogOffersTheFileAndThePrinterSaysSo)
{
    const fs::path dir = start_dir("", 3, 2, "[1, 2, 3] * 2");
    const auto r = headless::run(dir, OPEN + "key Alt-W\nshot dialog\nkey P\nkey Enter\n"
                                             "state message\nkey Enter\nstate end\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(headless::read_state(r.out / "message.txt")["shown_message"], "40");
    fs::remove_all(dir);
}

TEST(PrintJob, PagesPrintedIntoAPicture)
{
    const fs::path dir = start_dir(pcl("TEST?PCL?1,6.5,11,100,8"), 3, 2, "[1, 2, 3, 3, 0, 1]");
    // Esc: colour 0 stays the fabric.
    const auto r =
        headless::run(dir, OPEN + "key Esc\nkey Alt-W\nkey G\nkey Enter\nkey Enter\nstate end\n");
    ASSERT_EQ(r.status, 0);
    const fs::path picture = dir / "PAVPRT" / "A.GIF";
    ASSERT_TRUE(fs::exists(picture));
    // Width 35 x 11 + 1 (a chart narrower than 35 squares); height 2 chart rows and the
    // key lines of 3 symbols and one more, 11 dots each.
    const fs::path info = r.out / "picture.txt";
    const std::string cmd = "/usr/bin/python3 -c \"from PIL import Image\nim = Image.open('" +
                            picture.string() + "').convert('L')\nw, h = im.size\nf = open('" +
                            info.string() +
                            "', 'w')\nf.write('%d %d\\n' % (w, h))\nfor y in range(h):\n"
                            "    f.write(''.join('#' if im.getpixel((x, y)) < 128 else '.' for x "
                            "in range(w)) + '\\n')\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(info);
    int w = 0, h = 0;
    in >> w >> h;
    EXPECT_EQ(w, 386);
    EXPECT_EQ(h, 2 * 11 + (3 + 1) * 11);
    std::vector<std::string> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
        rows.push_back(line);
    ASSERT_EQ(rows.size(), size_t(h));
    const std::string full = std::string(34, '#') + std::string(386 - 34, '.');
    EXPECT_EQ(rows[0], full) << "grid line: border, 3 squares and their separators";
    EXPECT_EQ(rows[11], full);
    EXPECT_EQ(rows[22], full) << "closing grid line";
    for (int y = 1; y <= 10; y++) {
        EXPECT_EQ(rows[size_t(y)][0], '#') << y;
        EXPECT_EQ(rows[size_t(y)][11], '#') << y;
        EXPECT_EQ(rows[size_t(y)].substr(34), std::string(386 - 34, '.')) << y;
    }
    for (int y = 23; y < 33; y++)
        EXPECT_EQ(rows[size_t(y)], std::string(386, '.')) << "blank band " << y;
    EXPECT_EQ(rows[33][0], '.') << "the key has no border";
    EXPECT_EQ(rows[h - 1], std::string(386, '.')) << "the rows after the key are white";
    fs::remove_all(dir);
}

}  // namespace
}  // namespace printtest

namespace printtest {
namespace {

// The resolution dialog's estimate for the resolution chosen is what the job prints: as
// many strips (their pages each end with a form feed, the strips too) and pages as it
// says, for paper sizes and resolutions that give one strip and one page, several pages,
// several strips, and a key strip of its own.
TEST(PrintJob, TheDialogsEstimateIsWhatTheJobPrints)
{
    const struct {
        const char *paper;  // width, height (0: continuous)
        int w, h;           // the chart
        int choice;         // 1: 75 dpi, 2: 100, 3: 150
    } cases[] = {
        {"6.5,11", 3, 2, 1},   {"6.5,11", 3, 2, 3}, {"4,3", 30, 40, 1},     {"4,3", 30, 40, 2},
        {"8.5,11", 60, 90, 3}, {"3,0", 40, 20, 2},  {"8.5,14", 120, 60, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.paper) + " " + std::to_string(c.w) + "x" + std::to_string(c.h) +
                     " choice " + std::to_string(c.choice));
        const std::string description =
            std::string("TEST?PCL?1,") + c.paper + ",100,8\nII 0,2,0," + ESC +
            "E NONE 0\nGI 75,6,0," + ESC + "*t75R NONE 0\nGI 100,7,0," + ESC +
            "*t100R NONE 0\nGI 150,7,0," + ESC + "*t150R NONE 0\nGL 0,3,1," + ESC +
            "*baW NONE 0\nGE 0,4,0," + ESC + "*rB NONE 0\n";
        const fs::path dir =
            start_dir(description, c.w, c.h,
                      "[1 + (i % 3) for i in range(" + std::to_string(c.w * c.h) + ")]");
        const auto r = headless::run(dir, OPEN + "key Alt-W\nkey P\nkey Enter\nstate dialog\nkey " +
                                              std::to_string(c.choice) +
                                              "\nkey Enter\nstate done\nkey Enter\n");
        ASSERT_EQ(r.status, 0);
        const auto dialog = headless::read_state(r.out / "dialog.txt");
        const std::string estimate = dialog.count("dpi_estimate_" + std::to_string(c.choice - 1))
                                         ? dialog.at("dpi_estimate_" + std::to_string(c.choice - 1))
                                         : "";
        int strips_said = 0, pages_said = 0;
        char strip_word[16] = "", page_word[16] = "";
        ASSERT_EQ(std::sscanf(estimate.c_str(), "%d %15[a-z], %d %15[a-z]", &strips_said,
                              strip_word, &pages_said, page_word),
                  4)
            << estimate;
        EXPECT_STREQ(strip_word, strips_said == 1 ? "strip" : "strips");
        EXPECT_STREQ(page_word, pages_said == 1 ? "page" : "pages");

        // A sheet ends with every form feed.
        const auto sheets = strips(read_bytes(r.out / "printer-1.prn"));
        EXPECT_EQ(int(sheets.size()), pages_said) << estimate;
        const auto done = headless::read_state(r.out / "done.txt");
        EXPECT_EQ(headless::num(done, "shown_message"), -1);
        fs::remove_all(dir);
    }
}

}  // namespace
}  // namespace printtest
