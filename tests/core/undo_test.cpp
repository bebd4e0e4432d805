// The undo history on a chart picture of its own: steps hold only the rows that
// changed, a command that changes nothing leaves no step, nested brackets make one
// step, the budget drops the oldest steps first, and a new picture ends the history.
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "core/shared_state.h"
#include "core/undo.h"
#include "kit/gx_virtual.h"
#include "support/program_fixture.h"
#include "support/test_out_dir.h"

namespace {

class History : public ::testing::Test {
  protected:
    void SetUp() override
    {
        out = testout::dir("undo");
        ASSERT_EQ(programtest::begin("", out.c_str()), 0);
        ASSERT_EQ(programtest::display(37), 0);
        ASSERT_EQ(programtest::chart_picture(640, 480, &row), 0);
        undo_reset();
    }
    void TearDown() override
    {
        undo_reset();
        GXDESTROYVIRTUAL(&all_symbols);
        this_row = nullptr;
    }
    // Every cell of rows first ... last := value.
    static void fill_rows(int first, int last, uint8_t value)
    {
        std::vector<uint8_t> r(640, value);
        for (int y = first; y <= last; y++)
            GXSETVIRTUALSCANLINE(&all_symbols, y, r.data());
    }
    static uint8_t cell(int x, int y)
    {
        std::vector<uint8_t> r(640);
        GXGETVIRTUALSCANLINE(&all_symbols, y, r.data());
        return r[size_t(x)];
    }
    std::filesystem::path out;
    std::vector<uint8_t> row;
};

}  // namespace

TEST_F(History, AStepHoldsTheRowsThatChangedAndNothingElse)
{
    undo_before("nothing");
    undo_after();
    EXPECT_EQ(undo_steps(), 0) << "no change, no step";
    EXPECT_EQ(undo_name(), nullptr);

    undo_before("two rows");
    undo_before("inner");  // a command run by another is part of its step
    fill_rows(10, 11, 7);
    undo_after();
    undo_after();
    ASSERT_EQ(undo_steps(), 1);
    EXPECT_STREQ(undo_name(), "two rows");
    EXPECT_LT(undo_bytes(), 4 * 640 + 32 * 1024) << "two rows, before and after, and the state";

    EXPECT_EQ(Undo(), 0);
    EXPECT_EQ(cell(5, 10), 0);
    EXPECT_STREQ(redo_name(), "two rows");
    EXPECT_EQ(Undo(), -1) << "nothing more to undo";
    EXPECT_EQ(Redo(), 0);
    EXPECT_EQ(cell(5, 11), 7);
    EXPECT_EQ(Redo(), -1);
}

TEST_F(History, TheBudgetDropsTheOldestStepsFirst)
{
    undo_budget_mb = 1;
    // each step changes 400 rows: 2 x 256 KB
    for (int k = 1; k <= 3; k++) {
        char name[8] = {char('0' + k), 0};
        undo_before(name);
        fill_rows(0, 399, uint8_t(k));
        undo_after();
    }
    EXPECT_EQ(undo_steps(), 1) << "only the newest fits";
    EXPECT_STREQ(undo_name(), "3");
    EXPECT_LE(undo_bytes(), 1024 * 1024);
    EXPECT_EQ(Undo(), 0);
    EXPECT_EQ(cell(0, 0), 2);
    EXPECT_EQ(Undo(), -1);

    undo_budget_mb = 64;
    undo_reset();
    for (int k = 1; k <= 3; k++) {
        undo_before("step");
        fill_rows(0, 399, uint8_t(10 + k));
        undo_after();
    }
    EXPECT_EQ(undo_steps(), 3);
}

TEST_F(History, ANewStepAfterAnUndoEndsTheRedoAndTheSavedMarkFollows)
{
    undo_mark_saved();
    EXPECT_TRUE(undo_at_saved());
    undo_before("a");
    fill_rows(1, 1, 1);
    undo_after();
    EXPECT_FALSE(undo_at_saved());
    EXPECT_EQ(Undo(), 0);
    EXPECT_TRUE(undo_at_saved()) << "undone back to the saved chart";
    undo_before("b");
    fill_rows(2, 2, 2);
    undo_after();
    EXPECT_EQ(redo_name(), nullptr);
    EXPECT_FALSE(undo_at_saved());
}

TEST_F(History, ANewChartPictureEndsTheHistory)
{
    undo_before("a");
    fill_rows(1, 1, 1);
    undo_after();
    ASSERT_EQ(undo_steps(), 1);
    undo_before("resize");
    ASSERT_EQ(programtest::chart_picture(320, 200, &row), 0);
    undo_after();
    EXPECT_EQ(undo_steps(), 0);
    EXPECT_EQ(undo_name(), nullptr);
}
