// The PDF chart read back by poppler: the symbols are text of the embedded symbol font,
// the key lists every colour with its census count and skeins, the pages and their
// overlap are as laid out, and a rendered chart page shows its grid on the squares.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/symbol_table.h"
#include "features/print/census.h"
#include "features/print/pdf_chart.h"
#include "features/print/system_printer.h"
#include "kit/gx_library.h"
#include "print_fixture.h"

namespace printtest {
namespace {

namespace fs = std::filesystem;

// The writers under test are given DOS paths, so /tmp/x/A.PDF becomes C:\tmp\x\A.PDF. The path has
// to be absolute: without its leading slash the result would have no root after the drive.
std::string dos_path(const fs::path &p)
{
    std::string s = "C:" + p.string();
    for (char &c : s)
        if (c == '/')
            c = '\\';
    return s;
}

// The standard output of a shell command.
std::string output_of(const std::string &cmd)
{
    // A command that cannot start or that fails shows only as empty or short text, because its
    // exit status is dropped; the caller's search in the text then fails. The command's error
    // output is not captured.
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// Pages count from 1, and the same number as first and last picks out one page. The -layout option
// keeps what stands side by side on one text line, which the key test needs to split a row into
// words; the closing dash sends the text to standard output.
std::string page_text(const fs::path &pdf, int page)
{
    const std::string n = std::to_string(page);
    return output_of("pdftotext -layout -f " + n + " -l " + n + " '" + pdf.string() + "' -");
}

int page_count(const fs::path &pdf)
{
    // The 6 steps over "Pages:" and atoi skips the blanks before the number. A file pdfinfo cannot
    // read gives no such line and so -1, which matches no expected count.
    const std::string info = output_of("pdfinfo '" + pdf.string() + "'");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Three bytes are the most it makes, so u must not pass 0xFFFF. For example 0x22A0 gives E2 8A A0:
// the top 4 bits, the middle 6 and the low 6.
std::string utf8(uint32_t u)
{
    std::string s;
    if (u < 0x80) {
        s += char(u);
    } else if (u < 0x800) {
        s += char(0xC0 | (u >> 6));
        s += char(0x80 | (u & 0x3F));
    } else {
        s += char(0xE0 | (u >> 12));
        s += char(0x80 | ((u >> 6) & 0x3F));
        s += char(0x80 | (u & 0x3F));
    }
    return s;
}

class Pdf : public Print {
  protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, with the symbol library opened and
        // closed inside that span.
        Print::SetUp();
        ASSERT_EQ(GXOPENLIB(&pavlom_lib, PAVLOM_RUN_DIR "/pavlom.gxl"), 0);
        // Every index gets a colour, code, floss number and name of its own, so a mixed-up entry
        // shows in the output. The colour sums wrap at 256; index 1 gives (7, 252, 13), which the
        // PNG test looks for. The longest name, "Floss number 255", is 16 characters and fits the
        // 20 bytes with its end.
        for (int v = 0; v < 256; v++) {
            fi.palette[3 * v] = uint8_t(v * 7);
            fi.palette[3 * v + 1] = uint8_t(255 - v * 3);
            fi.palette[3 * v + 2] = uint8_t(v * 13);
            symbol_table[v].symbol[0] = char(v);
            symbol_table[v].dmc_symbol_color = int16_t(100 + v);
            std::snprintf(symbol_table[v].dmc_color_name, 20, "Floss number %d", v);
        }
    }
    void TearDown() override
    {
        GXCLOSELIB(&pavlom_lib);
        Print::TearDown();
    }

    // The whole chart as it prints, and its PDF in the test's folder.
    fs::path write(const PDF_OPTIONS &o, PDF_CHART *c, const char *name = "CHART.PDF")
    {
        // The printing range is copied from the bounds of the current chart, so a test must build
        // its chart before it calls write.
        start_printing_i = start_col;
        end_printing_i = end_col;
        start_printing_j = start_row;
        end_printing_j = end_row;
        // EXPECT is used because ASSERT cannot return from a function that gives a value. After a
        // failure the path still comes back, and the file may not be there.
        EXPECT_EQ(pdf_take_chart(c, Image_width, Image_height), 0);
        const fs::path file = out_dir / name;
        EXPECT_EQ(pdf_write(c, &o, dos_path(file).c_str()), 0);
        return file;
    }

    static PDF_OPTIONS options(int paper = PDF_PAPER_A4, int overlap = 2, int colour = 0)
    {
        return PDF_OPTIONS{paper, overlap, colour};
    }
};

TEST_F(Pdf, SymbolsAreTextOfTheEmbeddedSymbolFont)
{
    // Six symbols of the PC's set, each row different, so a swapped or mirrored row shows.
    const uint8_t codes[6] = {0x01, 0x03, 0xDB, 0xF4, 'A', 0x9C};
    // Symbols start at 1 because cell value 0 is the bare background, hence codes[v - 1]. This
    // replaces the codes SetUp gave, and has to happen before the chart is taken.
    for (int v = 1; v <= 6; v++)
        symbol_table[v].symbol[0] = char(codes[v - 1]);
    chart_text({"123", "456"});
    PDF_CHART c;
    const fs::path pdf = write(options(), &c);
    PDF_LAYOUT l;
    const PDF_OPTIONS o = options();
    // The layout is worked out again from the same chart and options as the file, to learn on
    // which page the chart begins.
    pdf_layout(&c, &o, &l);
    const std::string text = page_text(pdf, l.first_chart_page);
    std::string row1, row2;
    // Symbols 1 to 3 make the top row and 4 to 6 the one below. Each row is searched for as one
    // unbroken string, so a wrong order within a row fails too.
    for (int k = 0; k < 3; k++) {
        row1 += utf8(pdf_symbol_unicode(codes[k]));
        row2 += utf8(pdf_symbol_unicode(codes[3 + k]));
    }
    EXPECT_NE(text.find(row1), std::string::npos) << text;
    EXPECT_NE(text.find(row2), std::string::npos) << text;
    EXPECT_LT(text.find(row1), text.find(row2)) << "the top row comes first";
    // The symbols are glyphs of an embedded Type 3 font (the program's own glyphs); the
    // other text is DejaVu Sans, embedded too.
    const std::string fonts = output_of("pdffonts '" + pdf.string() + "'");
    EXPECT_NE(fonts.find("Type 3"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    std::istringstream lines(fonts);
    std::string line;
    // The first two lines of pdffonts are its column titles and a rule of dashes, not fonts.
    std::getline(lines, line);
    std::getline(lines, line);
    while (std::getline(lines, line))
        EXPECT_NE(line.find(" yes "), std::string::npos) << "every font embedded: " << line;
}

TEST_F(Pdf, LookAlikeTildesAreToldApartAndCode255IsTheSquaredTimes)
{
    // The built-in symbols of 94 and 223 are both the tilde; 224 has code 255.
    for (int v : {94, 223, 224}) {
        // The second character is the mark that tells look-alikes apart. It comes out in the text
        // as an underscore after the second tilde, so 94 reads as "~" and 223 as "~_".
        symbol_table[v].symbol[0] = char(builtin_symbol_code(v));
        symbol_table[v].symbol[1] = builtin_symbol_mark(v);
    }
    chart({{94, 223, 224}});
    PDF_CHART c;
    const fs::path pdf = write(options(), &c);
    PDF_LAYOUT l;
    const PDF_OPTIONS o = options();
    pdf_layout(&c, &o, &l);
    const std::string text = page_text(pdf, l.first_chart_page);
    EXPECT_NE(text.find("~~_" + utf8(0x22A0)), std::string::npos) << text;
}

TEST_F(Pdf, TheKeyListsEveryColourWithItsCensusAndSkeins)
{
    // The skein estimate depends on the strands and the fabric count, so both are set before the
    // census; the limit of 1785 stitches holds for these values.
    Strands = 2;
    Evenweave = 14;
    // 1785 stitches of 7 (a skein gives 1785: two skeins), 1784 of 9 (one), 31 of 4.
    std::vector<Bytes> rows(8, Bytes(500, 7));
    // The 1784 stitches fill rows 3 to 5 and 284 squares of row 6. Row 7 then gets 31 of symbol 4
    // and 400 bare squares, which leaves 8 * 500 - 1784 - 31 - 400 = 1785 of symbol 7.
    for (int k = 0; k < 1784; k++)
        rows[size_t(3 + (k / 500))][size_t(k % 500)] = 9;
    for (int k = 0; k < 31; k++)
        rows[7][size_t(k)] = 4;
    for (int k = 100; k < 500; k++)
        rows[7][size_t(k)] = 0;
    chart(rows);
    // The census fills these_symbols and num_skeins in rising symbol order, here 4, 7, 9, with the
    // background left out. The checks below rely on the chart's own key having the same order.
    Find_all_symbols(start_col, end_col, start_row, end_row);
    ASSERT_EQ(total_num_symbols, 3);
    PDF_CHART c;
    const fs::path pdf = write(options(), &c);
    const std::string key = page_text(pdf, 2);
    for (int k = 0; k < total_num_symbols; k++) {
        const int v = these_symbols[k];
        const std::string name = "Floss number " + std::to_string(v);
        // The name is found as plain text, so no listed name may begin another: with symbol 47 in
        // the chart, "Floss number 4" could match the wrong row.
        const size_t at = key.find(name);
        ASSERT_NE(at, std::string::npos) << name << "\n" << key;
        // On the first line of the page rfind finds nothing, and npos + 1 wraps to 0, the start of
        // the text.
        const size_t start = key.rfind('\n', at) + 1;
        std::istringstream line(key.substr(start, key.find('\n', at) - start));
        std::vector<std::string> words;
        for (std::string w; line >> w;)
            words.push_back(w);
        // The name is three words and the two counts follow it, so a shorter row cannot be a whole
        // one; the check also keeps the indexing from the end within the vector.
        ASSERT_GE(words.size(), 5u) << name;
        EXPECT_EQ(words[words.size() - 1], std::to_string(num_skeins[k])) << name;
        EXPECT_EQ(words[words.size() - 2], std::to_string(c.key_stitches[k])) << name;
        EXPECT_NE(std::find(words.begin(), words.end(), std::to_string(100 + v)), words.end())
            << "the floss number of " << name;
    }
    EXPECT_EQ(c.key_stitches[0], 31u);
    EXPECT_EQ(num_skeins[1], 2) << "1785 stitches of symbol 7";
    EXPECT_EQ(num_skeins[2], 1) << "1784 stitches of symbol 9";
    EXPECT_NE(key.find("Strands: 2"), std::string::npos) << key;
}

TEST_F(Pdf, PagesAndTheirOverlapAreAsLaidOut)
{
    const struct {
        int w, h, paper, overlap;
    } cases[] = {
        {150, 100, PDF_PAPER_A4, 2},
        {150, 100, PDF_PAPER_A4, 0},
        {150, 100, PDF_PAPER_LETTER, 5},
        {40, 30, PDF_PAPER_A4, 2},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(std::to_string(t.w) + "x" + std::to_string(t.h) + " overlap " +
                     std::to_string(t.overlap) + (t.paper ? " Letter" : " A4"));
        chart_filled(t.w, t.h, 5);
        PDF_CHART c;
        const PDF_OPTIONS o = options(t.paper, t.overlap);
        const fs::path pdf = write(o, &c);
        PDF_LAYOUT l;
        pdf_layout(&c, &o, &l);
        // Each page but the first of a row of pages starts `overlap` columns before the
        // previous one ends; the last reaches the chart's edge.
        const auto pages = [&](int size, int per_page) {
            // This is a division rounded up, and needs per_page greater than the overlap. With 150
            // columns, 50 a page and overlap 2, it gives 1 + (100 + 48 - 1) / 48 = 4 pages,
            // starting at columns 1, 49, 97 and 145.
            return size <= per_page ? 1
                                    : 1 + (size - per_page + (per_page - t.overlap) - 1) /
                                              (per_page - t.overlap);
        };
        const int across = pages(t.w, l.columns), down = pages(t.h, l.rows);
        // The two extra pages are the size page and the key, which come before the chart; chart
        // page p, counted from 0, is therefore page 3 + p of the file.
        EXPECT_EQ(page_count(pdf), 2 + across * down);
        for (int p = 0; p < across * down; p++) {
            // Pages run left to right, then down. Columns and rows are printed counting from 1,
            // and the last page of a row or column is cut off at the chart's edge by the min
            // below.
            const int col = (p % across) * (l.columns - t.overlap) + 1;
            const int row = (p / across) * (l.rows - t.overlap) + 1;
            const int last_col = std::min(t.w, col + l.columns - 1);
            const int last_row = std::min(t.h, row + l.rows - 1);
            const std::string head = "columns " + std::to_string(col) + "-" +
                                     std::to_string(last_col) + ", rows " + std::to_string(row) +
                                     "-" + std::to_string(last_row);
            const std::string text = page_text(pdf, 3 + p);
            EXPECT_NE(text.find(head), std::string::npos) << head << "\n" << text.substr(0, 200);
            EXPECT_NE(text.find("Page " + std::to_string(3 + p) + " of"), std::string::npos);
        }
        const std::string size = page_text(pdf, 1);
        EXPECT_NE(size.find(std::to_string(t.w) + " x " + std::to_string(t.h) + " stitches"),
                  std::string::npos)
            << size;
    }
}

// A grey picture of a rendered page: width, height and one byte a pixel.
struct GREY {
    // The width stays 0 when no picture was made, which the caller checks before reading pixels.
    // The bytes run row by row from the top, and at() expects x and y inside the picture.
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    int at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

GREY render(const fs::path &pdf, int page, int dpi)
{
    const fs::path stem = pdf.parent_path() / ("page" + std::to_string(page));
    const std::string n = std::to_string(page);
    std::system(("pdftoppm -gray -r " + std::to_string(dpi) + " -f " + n + " -l " + n + " '" +
                 pdf.string() + "' '" + stem.string() + "'")
                    .c_str());
    GREY g;
    // pdftoppm adds the page number itself, padded to suit the document, so the file is looked for
    // by its beginning. The dash in the prefix keeps page1 from matching page10.
    for (const auto &e : fs::directory_iterator(pdf.parent_path())) {
        const std::string f = e.path().filename().string();
        if (f.rfind(stem.filename().string() + "-", 0) != 0 || e.path().extension() != ".pgm")
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::string magic;
        int maxval;
        in >> magic >> g.w >> g.h >> maxval;
        // Exactly one blank separates the header from the pixels. It is taken with get(), since
        // skipping blanks would also swallow leading pixels whose value happens to be that of a
        // blank.
        in.get();
        g.px.resize(size_t(g.w) * size_t(g.h));
        in.read(reinterpret_cast<char *>(g.px.data()), std::streamsize(g.px.size()));
    }
    return g;
}

TEST_F(Pdf, ARenderedChartPageShowsTheGridOnTheSquares)
{
    // 25 x 12 empty squares but one stitch, of a full block (0xDB), at column 13, row 4.
    std::vector<std::string> rows(12, std::string(25, '.'));
    rows[3][12] = '1';
    symbol_table[1].symbol[0] = char(0xDB);
    chart_text(rows);
    PDF_CHART c;
    const PDF_OPTIONS o = options();
    const fs::path pdf = write(o, &c);
    PDF_LAYOUT l;
    pdf_layout(&c, &o, &l);
    const int dpi = 144;
    const GREY g = render(pdf, l.first_chart_page, dpi);
    ASSERT_GT(g.w, 0);
    const double k = dpi / 72.0;
    // The layout is in points of 1/72 inch; at 144 dpi a point is two pixels.
    const auto px = [k](double pt) { return int(std::lround(pt * k)); };
    // Darkest pixel within a pixel of a line, and the width of its dark run.
    const auto darkest_near = [&](int x, int y, bool across) {
        // One pixel either side allows for rounding in the renderer. With across set the steps go
        // along x, as a vertical line needs.
        int d = 255;
        for (int e = -1; e <= 1; e++)
            d = std::min(d, across ? g.at(x + e, y) : g.at(x, y + e));
        return d;
    };
    const auto dark_run = [&](int x, int y, bool across) {
        // Seven pixels around the line are counted when darker than 110. A heavy line has at least
        // two such pixels, a thin one at most one.
        int n = 0;
        for (int e = -3; e <= 3; e++)
            n += (across ? g.at(x + e, y) : g.at(x, y + e)) < 110;
        return n;
    };
    // Row 6 holds no stitch, so whatever is dark along it belongs to the grid.
    const int mid_row_y = px(l.grid_top + 5.5 * l.square);  // inside row 6
    // 25 columns have 26 lines, counting both edges; those at 0, 10, 20 and 25 are heavy.
    for (int x = 0; x <= 25; x++) {
        SCOPED_TRACE("vertical line " + std::to_string(x));
        const int lx = px(l.grid_left + x * l.square);
        EXPECT_LT(darkest_near(lx, mid_row_y, true), 170) << "a line at every square";
        const bool heavy = x % 10 == 0 || x == 25;
        EXPECT_EQ(dark_run(lx, mid_row_y, true) >= 2, heavy) << "heavy every ten, and the edge";
    }
    // The middle of column 3 is well clear of the stitch in column 13.
    const int mid_col_x = px(l.grid_left + 2.5 * l.square);
    for (int y = 0; y <= 12; y++) {
        SCOPED_TRACE("horizontal line " + std::to_string(y));
        const int ly = px(l.grid_top + y * l.square);
        EXPECT_LT(darkest_near(mid_col_x, ly, false), 170);
        EXPECT_EQ(dark_run(mid_col_x, ly, false) >= 2, y % 10 == 0 || y == 12);
    }
    // Square centres: white but for the one stitch, whose block fills its middle.
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 25; x++) {
            const int v =
                g.at(px(l.grid_left + (x + 0.5) * l.square), px(l.grid_top + (y + 0.5) * l.square));
            if (x == 12 && y == 3)
                EXPECT_LT(v, 60) << "the stitch";
            else
                EXPECT_GT(v, 200) << x << "," << y;
        }
    // Nothing is drawn right of the chart's last column.
    EXPECT_GT(g.at(px(l.grid_left + 27.5 * l.square), mid_row_y), 240);
}

TEST_F(Pdf, PagesAsPngAt300DpiAndTheChartAsOnePicture)
{
    chart_text({"123", "456"});
    PDF_CHART c;
    const PDF_OPTIONS o = options(PDF_PAPER_LETTER, 2, 1);
    // This call also fills c, which both PNG writers below draw from.
    write(o, &c);
    ASSERT_EQ(pdf_write_page_pngs(&c, &o, dos_path(out_dir / "PAGE").c_str()), 0);
    ASSERT_EQ(pdf_write_chart_png(&c, &o, 20, dos_path(out_dir / "WHOLE.PNG").c_str()), 0);
    const auto size = [](const fs::path &png) {
        return output_of("/usr/bin/python3 -c \"from PIL import Image; im = Image.open('" +
                         png.string() + "'); print(im.size[0], im.size[1], im.getpixel((" +
                         "4, 4)))\"");
    };
    // A chart this small makes three pages: the size, the key and one of chart. PAGE-04 must
    // therefore not exist.
    for (int n = 1; n <= 3; n++) {
        char name[16];
        std::snprintf(name, sizeof name, "PAGE-%02d.png", n);
        EXPECT_EQ(size(out_dir / name).substr(0, 10), "2550 3300 ") << name;  // 8.5 x 11 in
    }
    EXPECT_FALSE(fs::exists(out_dir / "PAGE-04.png"));
    // 3 x 2 squares of 20 pixels and a border of 2; pixel (4, 4) lies in square 1, left of its
    // symbol, whose colour is palette entry 1.
    EXPECT_EQ(size(out_dir / "WHOLE.PNG"), "64 44 (7, 252, 13)\n");
}

TEST_F(Pdf, TheChartIsTakenAsItPrintsThroughThePendingRescale)
{
    // write() would pass the unscaled size, so the chart is taken directly here. The printing
    // range stays in the chart's own squares, while the size asked for is the rescaled one: 2 * 2
    // = 4 wide and 2 * 3 = 6 high.
    chart_text({"12", "3."});
    start_printing_i = start_col;
    end_printing_i = end_col;
    start_printing_j = start_row;
    end_printing_j = end_row;
    scu = 2;  // every column twice
    sru = 3;  // every row three times
    PDF_CHART c;
    ASSERT_EQ(pdf_take_chart(&c, 4, 6), 0);
    EXPECT_EQ(c.width, 4);
    EXPECT_EQ(c.height, 6);
    EXPECT_EQ(c.cells, (std::vector<uint8_t>{1, 1, 2, 2, 1, 1, 2, 2, 1, 1, 2, 2,
                                             3, 3, 0, 0, 3, 3, 0, 0, 3, 3, 0, 0}));
    // The key counts what is printed; the background is no stitch.
    ASSERT_EQ(c.key_count, 3);
    // Symbol 1 covers one square of the chart, which prints as 2 * 3 = 6 stitches.
    EXPECT_EQ(c.key_stitches[0], 6u);
    EXPECT_EQ(c.key_index[2], 3);
}

TEST_F(Pdf, AFailedWriteLeavesTheOldFile)
{
    chart_text({"12"});
    PDF_CHART c;
    // The chart is first written with success, so the failure that follows comes from the missing
    // folder and not from the chart.
    write(options(), &c);
    const PDF_OPTIONS o = options();
    EXPECT_EQ(pdf_write(&c, &o, dos_path(out_dir / "NOFOLDER" / "X.PDF").c_str()), -1);
    // A chart that was never filled is refused as well, and the file already under that name must
    // keep its three bytes.
    PDF_CHART empty;
    std::ofstream(out_dir / "OLD.PDF") << "old";
    EXPECT_EQ(pdf_write(&empty, &o, dos_path(out_dir / "OLD.PDF").c_str()), -1);
    EXPECT_EQ(read_bytes(out_dir / "OLD.PDF"), (Bytes{'o', 'l', 'd'}));
}

TEST_F(Pdf, WithoutASchedulerThereIsNoQueue)
{
    // The variable points at a socket that does not exist, so a scheduler running on the test
    // machine is not found.
    setenv("CUPS_SERVER", (out_dir / "no-such.sock").c_str(), 1);
    PRINT_QUEUES q;
    EXPECT_EQ(list_print_queues(&q), 0);
    // It starts at 1 so that the 0 expected below can only have been set by the failed call.
    int job = 1;
    char reason[128];
    EXPECT_EQ(print_on_queue("PAVPDF", "/dev/null", "x", &job, reason, int(sizeof reason)), -1);
    EXPECT_EQ(job, 0);
    // The environment belongs to the whole process, so it is cleared for the tests that run after
    // this one.
    unsetenv("CUPS_SERVER");
}

}  // namespace
}  // namespace printtest
