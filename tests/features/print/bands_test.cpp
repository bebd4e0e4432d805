// The band renderer: what each dot row of a printed page shows (header, grid lines,
// rows of squares, the blank band and the colour key) and the separator dots between
// squares, worked from the band table on small charts.
#include <string>

#include "features/print/census.h"
#include "print_fixture.h"

namespace printtest {
namespace {

// Glyph g row r: a pattern distinct for every glyph and row.
uint16_t glyph(int g, int r)
{
    return uint16_t((g * 37 + r * 11 + 5) & 0x3FF);
}

enum Band { GRID, DASHED, SQUARES, BLANK, KEY, HEADER, UNDER };

struct ROW {
    int rc;
    std::vector<uint16_t> patterns;
    int space_maker, dash_maker, space3, space2;
};

class Bands : public Print {
  protected:
    void SetUp() override
    {
        Print::SetUp();
        for (int g = 0; g < 257; g++)
            for (int r = 0; r < 10; r++)
                print_stuff[g][r] = int16_t(glyph(g, r));
        for (int n = 0; n < 10; n++)
            print_symbols[n] = int16_t(0x200 >> n);
        Strands = 3;
        Evenweave = 10;
    }

    // Sets up a strip of the whole chart, squares wide, and renders it to the end.
    std::vector<ROW> render(int squares, int start_re_init = 1, int NO_SYMBOL_TABLE = 0,
                            int PAGE_TOO = 0)
    {
        start_printing_i = start_col;
        end_printing_i = end_col;
        start_printing_j = start_row;
        end_printing_j = end_row;
        Find_all_symbols(start_col, end_col, start_row, end_row);
        max_squares_wide = int16_t(squares);
        Square_width = current_width;
        start_this_square = 0;
        end_this_square = int16_t(Square_width < squares ? Square_width : squares);
        num_symbols_per_line = int16_t(squares / 35 > 0 ? squares / 35 : 1);
        patterns.assign(size_t(squares), 0xFFFF);
        symbols.assign(size_t(squares > Square_width ? squares : Square_width) + 1, 0);
        header.assign(size_t(squares) + 1, ' ');
        encode_prt_stuff = beginning_encode_prt_stuff = patterns.data();
        end_encode_prt_stuff = patterns.data() + squares;
        load_this_row = symbols.data();
        page_info = header.data();
        space_maker = &sep[0];
        space2 = &sep[1];
        space3 = &sep[2];
        dash_maker = &sep[3];
        std::vector<ROW> rows;
        for (int init = start_re_init;; init = 0) {
            const int rc = Print_chart(init, uint8_t(NO_SYMBOL_TABLE), uint8_t(PAGE_TOO));
            if (rc < 0 && rc != -3)
                break;
            rows.push_back({rc, patterns, sep[0], sep[3], sep[2], sep[1]});
            if (rows.size() > 2000)
                break;
        }
        return rows;
    }

    std::vector<uint16_t> patterns;
    std::vector<uint8_t> symbols;
    std::vector<char> header;
    uint8_t sep[4] = {};
};

// The patterns of the squares 0 ... N - 1 of a band row; every further position is 0.
std::vector<uint16_t> strip_row(Band b, const std::vector<int> &cells, int r, int positions)
{
    std::vector<uint16_t> p(size_t(positions), 0);
    for (size_t k = 0; k < cells.size(); k++) {
        if (b == GRID)
            p[k] = 0x3FF;
        else if (b == DASHED)
            p[k] = 0x01F;
        else if (b == SQUARES)
            p[k] = glyph(cells[k], r);
    }
    return p;
}

void expect_band(const ROW &row, Band b, int r, const std::string &why)
{
    SCOPED_TRACE(why);
    switch (b) {
    case GRID:
    case DASHED:
        EXPECT_EQ(row.space_maker, 1);
        EXPECT_EQ(row.dash_maker, 1);
        EXPECT_EQ(row.space3, 0);
        EXPECT_EQ(row.space2, 1);
        break;
    case SQUARES:
        EXPECT_EQ(row.space_maker, 1);
        EXPECT_EQ(row.dash_maker, r >= 5 ? 1 : 0);
        EXPECT_EQ(row.space3, 0);
        EXPECT_EQ(row.space2, 0);
        break;
    default:
        EXPECT_EQ(row.space_maker + row.dash_maker + row.space3 + row.space2, 0);
        break;
    }
    EXPECT_EQ(row.rc, b == KEY ? -3 : 1);
}

TEST_F(Bands, AStripIsGridAndSquaresPerRowThenTheBlankBandAndTheKey)
{
    chart_text({"12", "3.", "21"});
    const std::vector<std::vector<int>> cells = {{1, 2}, {3, 0}, {2, 1}};
    symbol_table[1].dmc_symbol_color = 310;
    std::snprintf(symbol_table[1].dmc_color_name, 20, "%s", "BLACK");
    symbol_table[2].dmc_symbol_color = 3865;
    std::snprintf(symbol_table[2].dmc_color_name, 20, "%s", "WINTER WHITE");
    symbol_table[3].dmc_symbol_color = 1;
    std::snprintf(symbol_table[3].dmc_color_name, 20, "%s", "");
    const std::vector<ROW> rows = render(35);
    // 3 chart rows of a grid line and 10 square rows, the closing line, 10 blank rows
    // and a key line of 10 rows per symbol.
    ASSERT_EQ(rows.size(), size_t(3 * 11 + 1 + 10 + 3 * 10));
    size_t at = 0;
    for (int y = 0; y < 3; y++) {
        expect_band(rows[at], GRID, 0, "grid line above row " + std::to_string(y));
        EXPECT_EQ(rows[at++].patterns, strip_row(GRID, cells[size_t(y)], 0, 35));
        for (int r = 0; r < 10; r++) {
            const std::string why = "row " + std::to_string(y) + " dot row " + std::to_string(r);
            expect_band(rows[at], SQUARES, r, why);
            EXPECT_EQ(rows[at++].patterns, strip_row(SQUARES, cells[size_t(y)], r, 35)) << why;
        }
    }
    expect_band(rows[at], GRID, 0, "closing grid line");
    EXPECT_EQ(rows[at++].patterns, strip_row(GRID, cells[0], 0, 35));
    for (int r = 0; r < 10; r++) {
        expect_band(rows[at], BLANK, r, "blank band");
        EXPECT_EQ(rows[at++].patterns, std::vector<uint16_t>(35, 0));
    }
    // Key lines: symbol, blank, floss number from square 2, name from square 8, then a
    // blank, "(", the skeins and ")". Characters are glyph (code - 32).
    const struct {
        int symbol;
        const char *text;
    } key[] = {
        {1, "  310   BLACK (1)"},
        {2, "  3865  WINTER WHITE (1)"},
        {3, "  1      (1)"},
    };
    for (const auto &k : key) {
        for (int r = 0; r < 10; r++) {
            std::vector<uint16_t> want(35, glyph(0, r));
            want[0] = glyph(k.symbol, r);
            for (size_t c = 2; k.text[c]; c++)
                want[c] = glyph(k.text[c] - 32, r);
            expect_band(rows[at], KEY, r, std::string("key ") + k.text);
            EXPECT_EQ(rows[at++].patterns, want) << k.text << " row " << r;
        }
    }
}

TEST_F(Bands, EveryTenthGridLineIsDashed)
{
    chart_filled(1, 25, 4);
    const std::vector<ROW> rows = render(35, 1, 1);
    // Grid line k (0 above the first row) sits at row 11 k; 25 rows give 26 lines.
    ASSERT_EQ(rows.size(), size_t(25 * 11 + 1 + 10));
    for (int k = 0; k <= 25; k++) {
        const bool dashed = k == 10 || k == 20;
        EXPECT_EQ(rows[size_t(11 * k)].patterns[0], dashed ? 0x01F : 0x3FF) << "line " << k;
        EXPECT_EQ(rows[size_t(11 * k)].patterns[1], 0) << "line " << k;
    }
}

// Pages that end just after a row of squares: the driver's form feed, then the header
// again and that row printed again from its top. The heavy lines still fall below every
// tenth chart row, counted once however often it was printed.
TEST_F(Bands, HeavyLinesStayEveryTenChartRowsWhenRowsArePrintedAgainOnTheNextPage)
{
    const std::string names = "123456789abcdefghijklmnop";  // rows 1 ... 25, one square each
    std::vector<std::string> text;
    for (char c : names)
        text.push_back(std::string(1, c));
    chart_text(text);
    render(35, 1, 1, 1);  // sets the strip up; the pages are rendered below
    // header 10, its line 1, the top grid line, six rows of 11, then the seventh's squares
    const int page_rows = 10 + 1 + 1 + 6 * 11 + 10;
    int last_row = 0, printed = 0, repeats = 0;
    bool after_squares = false;
    std::vector<int> heavy_after;  // the chart row above each heavy line
    for (int init = 1;; init = 0) {
        if (printed > 0 && printed % page_rows == 0)
            init = 2;
        const int rc = Print_chart(init, 1, 1);
        if (rc < 0 && rc != -3)
            break;
        ASSERT_LT(++printed, 2000);
        const uint16_t p = patterns[0];
        int row = 0, dot_row = 0;
        for (int v = 1; v <= 25 && !row; v++)
            for (int r = 0; r < 10 && !row; r++)
                if (p == glyph(v, r))
                    row = v, dot_row = r;
        if (row) {
            if (dot_row == 0)
                repeats += row == last_row;
            last_row = row;
            after_squares = true;
        } else {
            if (p == 0x01F)
                heavy_after.push_back(after_squares ? last_row : -1);
            after_squares = false;
        }
    }
    EXPECT_GT(repeats, 0) << "rows were printed again at page tops";
    EXPECT_EQ(heavy_after, (std::vector<int>{10, 20}));
}

TEST_F(Bands, WithoutTheKeyTheStripEndsAfterTheBlankBand)
{
    chart_text({"1"});
    EXPECT_EQ(render(35, 1, 1).size(), size_t(11 + 1 + 10));
}

TEST_F(Bands, RepeatsOfTheRescaleAreEachPrintedWithTheirOwnGridLine)
{
    // scu 2: every column twice; sru 3: every row three times.
    chart_text({"12", "3."});
    scu = 2;
    sru = 3;
    current_width = 4;
    current_height = 6;
    const std::vector<ROW> rows = render(35, 1, 1);
    ASSERT_EQ(rows.size(), size_t(6 * 11 + 1 + 10));
    const std::vector<std::vector<int>> cells = {{1, 1, 2, 2}, {3, 3, 0, 0}};
    for (int printed = 0; printed < 6; printed++) {
        const size_t at = size_t(11 * printed);
        EXPECT_EQ(rows[at].patterns, strip_row(GRID, cells[0], 0, 35)) << printed;
        EXPECT_EQ(rows[at + 3].patterns, strip_row(SQUARES, cells[size_t(printed / 3)], 2, 35))
            << printed;
    }
}

TEST_F(Bands, ThePageHeaderAndTheLineUnderItComeFirst)
{
    chart_text({"1"});
    std::vector<ROW> rows;
    {
        // The renderer reads page_info as set up before the call.
        const std::vector<ROW> all = render(35, 1, 1, 1);
        rows = all;
    }
    ASSERT_EQ(rows.size(), size_t(10 + 1 + 11 + 1 + 10));
    for (int r = 0; r < 10; r++) {
        expect_band(rows[size_t(r)], HEADER, r, "header");
        // A blank header: glyph 0 across the whole width.
        EXPECT_EQ(rows[size_t(r)].patterns, std::vector<uint16_t>(35, glyph(0, r)));
    }
    expect_band(rows[10], UNDER, 0, "line under the header");
    EXPECT_EQ(rows[10].patterns, std::vector<uint16_t>(35, 0));
    expect_band(rows[11], GRID, 0, "first grid line");
}

TEST_F(Bands, HeaderTextIsDrawnWithTheGlyphsOfItsCharacters)
{
    chart_text({"1"});
    start_printing_i = end_printing_i = start_col;
    start_printing_j = end_printing_j = start_row;
    max_squares_wide = 3;
    Square_width = 1;
    start_this_square = 0;
    end_this_square = 1;
    num_symbols_per_line = 1;
    std::vector<uint16_t> p(3);
    std::vector<uint8_t> s(4);
    char text[] = "Ab~";
    uint8_t sep4[4];
    encode_prt_stuff = beginning_encode_prt_stuff = p.data();
    end_encode_prt_stuff = p.data() + 3;
    load_this_row = s.data();
    page_info = text;
    space_maker = &sep4[0];
    space2 = &sep4[1];
    space3 = &sep4[2];
    dash_maker = &sep4[3];
    for (int r = 0; r < 10; r++) {
        ASSERT_EQ(Print_chart(r == 0 ? 1 : 0, 0, 1), 1);
        EXPECT_EQ(
            p, (std::vector<uint16_t>{glyph('A' - 32, r), glyph('b' - 32, r), glyph('~' - 32, r)}));
    }
}

TEST_F(Bands, TheBackgroundStitchPrintsItsOwnGlyph)
{
    BACKGROUND_STITCH = 1;
    chart_text({".1"});
    const std::vector<ROW> rows = render(35);
    // Squares: glyph 256 for the background; key line 1 starts with glyph 256 too.
    EXPECT_EQ(rows[1].patterns[0], glyph(256, 0));
    EXPECT_EQ(rows[1].patterns[1], glyph(1, 0));
    const size_t key = 11 + 1 + 10;
    EXPECT_EQ(rows[key].patterns[0], glyph(256, 0));
    EXPECT_EQ(rows[key + 10].patterns[0], glyph(1, 0));
}

TEST_F(Bands, TwoKeyEntriesShareALineOnA70SquareStrip)
{
    chart_text({"123"});
    const std::vector<ROW> rows = render(70);
    // Key: (1, 2) on one line, 3 on the next.
    const size_t key = 11 + 1 + 10;
    ASSERT_EQ(rows.size(), key + 20);
    EXPECT_EQ(rows[key].patterns[0], glyph(1, 0));
    EXPECT_EQ(rows[key].patterns[35], glyph(2, 0));
    EXPECT_EQ(rows[key + 10].patterns[0], glyph(3, 0));
    EXPECT_EQ(rows[key + 10].patterns[35], glyph(0, 0));
}

TEST_F(Bands, AColourKeyStripHoldsOnlyTheKey)
{
    chart_text({"12"});
    const std::vector<ROW> rows = render(35, 3);
    ASSERT_EQ(rows.size(), size_t(20));
    EXPECT_EQ(rows[0].patterns[0], glyph(1, 0));
    EXPECT_EQ(rows[10].patterns[0], glyph(2, 0));
}

TEST_F(Bands, SeparatorDotsAfterEachSquare)
{
    // K 12 positions, N 11 squares on the strip: after square 10 the heavy line, after
    // 11 the ordinary one, after 12 (beyond the strip) space3.
    std::vector<uint16_t> p(12, 0x3FF);
    p[0] = 0x201;  // first and last dot of the first square only
    beginning_encode_prt_stuff = p.data();
    const struct {
        uint8_t space, dash, beyond;
    } cases[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (const auto &c : cases) {
        uint8_t s[4] = {c.space, 0, c.beyond, c.dash};
        space_maker = &s[0];
        space2 = &s[1];
        space3 = &s[2];
        dash_maker = &s[3];
        std::vector<uint8_t> dots(1 + 11 * 12, 7);
        print_dot_row(dots.data(), 12, 11);
        std::vector<uint8_t> want = {c.space, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
        for (int k = 1; k <= 12; k++) {
            if (k > 1)
                want.insert(want.end(), 10, 1);
            want.push_back(k == 10 ? c.dash : k <= 11 ? c.space : c.beyond);
        }
        EXPECT_EQ(dots, want) << int(c.space) << int(c.dash) << int(c.beyond);
    }
}

}  // namespace
}  // namespace printtest
