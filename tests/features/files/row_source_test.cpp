// The rows of the rescaled chart: whole-number factors and the single stitches that
// finish a rescale, as NextEntry hands them to the writer.
#include "files_fixture.h"

namespace filestest {
namespace {

// Cells are their own source column (1-based) plus 16 times the source row.
std::vector<Bytes> numbered(int w, int h)
{
    // The cell at x = 2, y = 1 holds 3 + 16 = 19. Column numbers wrap to 0 at the 16th column, so
    // a chart must stay narrower than that for 0 to mean an empty cell.
    std::vector<Bytes> rows(static_cast<size_t>(h), Bytes(static_cast<size_t>(w)));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            rows[size_t(y)][size_t(x)] = uint8_t((x + 1) % 16 + 16 * (y % 16));
    return rows;
}

// Every row NextEntry delivers, until it answers -1.
std::vector<Bytes> delivered(int width)
{
    // The filler makes cells that the first call leaves unwritten stand out.
    Bytes buf(size_t(width), 0xEE);
    encode_gif_stuff = beginning_encode_gif_stuff = buf.data();
    end_encode_gif_stuff = buf.data() + width;
    std::vector<Bytes> out;
    // Only the first call passes 1, which starts the walk; the later calls pass 0 and continue it.
    for (int init = 1;; init = 0) {
        const int rc = NextEntry(init);
        if (rc == -1)
            break;
        EXPECT_EQ(rc, 0);
        out.push_back(buf);
        // A walk that never answers -1 ends here instead of hanging the test.
        if (out.size() > 1000)
            break;
    }
    // The row buffer is local, so the globals must let go of it before the return.
    encode_gif_stuff = beginning_encode_gif_stuff = end_encode_gif_stuff = nullptr;
    return out;
}

Bytes columns_of(const Bytes &row)
{
    // The low four bits are the source column; an empty cell gives 0.
    Bytes c;
    for (uint8_t v : row)
        c.push_back(uint8_t(v % 16));
    return c;
}

Bytes rows_of(const std::vector<Bytes> &rows)
{
    Bytes r;
    // The first cell is enough, since a row comes from one source row: 33 / 16 + 1 is row 3.
    for (const Bytes &row : rows)
        r.push_back(uint8_t(row[0] / 16 + 1));
    return r;
}

TEST_F(Files, ThreeRowsWithoutRescaleAreThreeRowsThenTheEnd)
{
    chart(numbered(4, 3));
    const std::vector<Bytes> rows = delivered(4);
    EXPECT_EQ(rows, numbered(4, 3));
}

TEST_F(Files, ColumnWalk)
{
    // In the growing case the even columns come three times: columns 1 to 7 fill 13 cells, and the
    // width of 15 leaves two for column 8. In the shrinking case a period of 5 drops columns 5 and
    // 10.
    const struct {
        const char *what;
        int width;
        uint8_t up, down;
        int change, period, period_2;
        int target;
        Bytes want;  // source columns, 1-based
    } cases[] = {
        {"none", 5, 0, 0, 0, 0, 0, 5, {1, 2, 3, 4, 5}},
        {"each twice", 3, 2, 0, 0, 0, 0, 6, {1, 1, 2, 2, 3, 3}},
        {"every second", 6, 0, 2, 0, 0, 0, 3, {1, 3, 5}},
        {"8 grown to 15", 8, 0, 0, 0x40, 2, 2, 15, {1, 2, 2, 2, 3, 4, 4, 4, 5, 6, 6, 6, 7, 8, 8}},
        {"10 shrunk to 8", 10, 0, 0, 0x80, 5, 0, 8, {1, 2, 3, 4, 6, 7, 8, 9}},
        {"a period of 1 with a second one ends", 6, 0, 0, 0x80, 1, 2, 6, {1, 0, 0, 0, 0, 0}},
        {"a short walk is filled with empty cells", 4, 0, 0, 0x80, 2, 0, 4, {1, 3, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        begin(64, 48);
        chart(numbered(c.width, 1));
        scu = c.up;
        scd = c.down;
        // Bits 0x40 and 0x80 grow and shrink the columns; the row walk below uses 0x10 to repeat
        // and 0x20 to drop.
        change_size = int16_t(c.change);
        change_cols = int16_t(c.period);
        change_cols_2 = int16_t(c.period_2);
        // The target width must equal the length of the buffer that delivered() hands over.
        current_width = int16_t(c.target);
        const std::vector<Bytes> rows = delivered(c.target);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(columns_of(rows[0]), c.want);
    }
}

TEST_F(Files, RowWalk)
{
    const struct {
        const char *what;
        int height;
        uint8_t up, down;
        int change, period, period_2;
        Bytes want;  // source rows, 1-based
    } cases[] = {
        {"none", 3, 0, 0, 0, 0, 0, {1, 2, 3}},
        {"each three times", 2, 3, 0, 0, 0, 0, {1, 1, 1, 2, 2, 2}},
        {"every third", 7, 0, 3, 0, 0, 0, {1, 4, 7}},
        {"the first of each pair", 6, 0, 0, 0x20, 2, 0, {1, 3, 5}},
        {"every second row once more", 4, 0, 0, 0x10, 2, 0, {1, 2, 2, 3, 4, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        begin(64, 48);
        chart(numbered(2, c.height));
        sru = c.up;
        srd = c.down;
        change_size = int16_t(c.change);
        change_rows = int16_t(c.period);
        change_rows_2 = int16_t(c.period_2);
        EXPECT_EQ(rows_of(delivered(2)), c.want);
    }
}

TEST_F(Files, EscStopsTheRowSource)
{
    chart(numbered(4, 3));
    script("key Esc\n");
    Bytes buf(4);
    encode_gif_stuff = beginning_encode_gif_stuff = buf.data();
    end_encode_gif_stuff = buf.data() + 4;
    // Esc has its own answer, -2, apart from the -1 that ends the rows. delivered() accepts only 0
    // before the end, so the buffer is set up by hand here.
    EXPECT_EQ(NextEntry(1), -2);
    encode_gif_stuff = beginning_encode_gif_stuff = end_encode_gif_stuff = nullptr;
}

}  // namespace
}  // namespace filestest
