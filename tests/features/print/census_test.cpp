// The symbol census: which symbols an area holds and the skeins each needs at the
// fabric count and strands in use.
#include "features/print/census.h"
#include "print_fixture.h"

namespace printtest {
namespace {

std::vector<int> found()
{
    return std::vector<int>(these_symbols, these_symbols + total_num_symbols);
}

std::vector<int> skeins()
{
    return std::vector<int>(num_skeins, num_skeins + total_num_symbols);
}

TEST_F(Print, CensusListsTheSymbolsOfTheAreaAscending)
{
    chart_text({"3.1", "..5", "1.3"});
    Find_all_symbols(start_col, end_col, start_row, end_row);
    EXPECT_EQ(found(), (std::vector<int>{1, 3, 5}));
    // Only the left two columns of the top two rows.
    Find_all_symbols(start_col, start_col + 1, start_row, start_row + 1);
    EXPECT_EQ(found(), (std::vector<int>{3}));
}

TEST_F(Print, BackgroundCountsOnlyAsABackgroundStitch)
{
    chart_text({"...", "..."});
    Find_all_symbols(start_col, end_col, start_row, end_row);
    EXPECT_EQ(total_num_symbols, 0);
    BACKGROUND_STITCH = 1;
    chart_text({"2..", "..."});
    Find_all_symbols(start_col, end_col, start_row, end_row);
    EXPECT_EQ(found(), (std::vector<int>{0, 2}));
    EXPECT_EQ(skeins(), (std::vector<int>{1, 1}));
}

TEST_F(Print, SkeinsAtTheFabricCountAndStrands)
{
    // Stitches per skein: (6 div strands) x 15 / (6 / count) x 17, truncated.
    const struct {
        int strands, count, stitches, skeins;
        const char *why;
    } cases[] = {
        {2, 14, 1785, 2, "3 x 35 x 17 = 1785: an exact multiple gets one more"},
        {2, 14, 1784, 1, "one short of a skein"},
        {3, 10, 850, 2, "2 x 25 x 17 = 850"},
        {3, 10, 849, 1, "one short"},
        {4, 11, 467, 2, "6 div 4 = 1: 1 x 27.5 x 17 = 467.5, truncated to 467"},
        {6, 18, 765, 2, "1 x 45 x 17 = 765"},
        {7, 14, 3, 4, "more strands than a skein has: a skein per stitch"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        Strands = int16_t(c.strands);
        Evenweave = int16_t(c.count);
        chart_count(c.stitches, 7);
        Find_all_symbols(start_col, end_col, start_row, end_row);
        ASSERT_EQ(total_num_symbols, 1);
        EXPECT_EQ(num_skeins[0], c.skeins);
    }
}

TEST_F(Print, SkeinsOfTwoSymbolsAreKeptInCensusOrder)
{
    Strands = 2;
    Evenweave = 14;
    // 3 x 600 - 2 = 1798 of symbol 9 (two skeins), 2 of symbol 4 (one).
    std::vector<Bytes> rows(3, Bytes(600, 9));
    rows[0][0] = 4;
    rows[2][599] = 4;
    chart(rows);
    Find_all_symbols(start_col, end_col, start_row, end_row);
    EXPECT_EQ(found(), (std::vector<int>{4, 9}));
    EXPECT_EQ(skeins(), (std::vector<int>{1, 2}));
}

TEST_F(Print, AnAreaBeyondThePictureReadsOnlyThePicture)
{
    chart_text({"1"});
    Find_all_symbols(-5, max_width + 5, -3, max_height + 3);
    EXPECT_EQ(found(), (std::vector<int>{1}));
}

}  // namespace
}  // namespace printtest
