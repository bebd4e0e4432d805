// The stitch walk and the print area's row source walk the same sources the same number
// of times, for every small scale state; and the walk's results stay what they are.
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/grid_geometry.h"
#include "core/page_bands.h"
#include "core/shared_state.h"
#include "kit/gx_virtual.h"
#include "support/program_fixture.h"
#include "support/test_out_dir.h"

namespace {

// A 16 x 16 chart picture whose cell (i, j) holds i + 16 j, so every byte a row source
// writes names the cell it came from.
class StitchWalk : public ::testing::Test {
  protected:
    void SetUp() override
    {
        const auto out = testout::dir("core");
        ASSERT_EQ(programtest::begin("", out.c_str()), 0);
        ASSERT_EQ(programtest::display(37), 0);
        ASSERT_EQ(programtest::chart_picture(16, 16, &row), 0);
        std::vector<uint8_t> cells(16);
        for (int j = 0; j < 16; ++j) {
            for (int i = 0; i < 16; ++i)
                cells[size_t(i)] = uint8_t(i + 16 * j);
            GXSETVIRTUALSCANLINE(&all_symbols, j, cells.data());
        }
    }
    void TearDown() override { programtest::end(); }
    std::vector<uint8_t> row;
};

// One scale state of one axis: whole factors up and down, the fine grow (1) or shrink
// (2) of bits change_size, and the two fine periods.
struct SCALE {
    int up, down, fine, period, period_2;
};

const char *const fine_name[] = {"none", "grow", "shrink"};

std::string describe(const SCALE &s, int first, int last)
{
    return std::string("up ") + std::to_string(s.up) + " down " + std::to_string(s.down) +
           " fine " + fine_name[s.fine] + " periods " + std::to_string(s.period) + "/" +
           std::to_string(s.period_2) + " sources " + std::to_string(first) + ".." +
           std::to_string(last);
}

// Every scale state with factors 0-3 and periods 0-5, over every range of 1-12 sources
// starting at 0, 1 or 2.
template <typename F> void each_case(F f)
{
    for (int up = 0; up <= 3; ++up)
        for (int down = 0; down <= 3; ++down)
            for (int fine = 0; fine <= 2; ++fine)
                for (int period = 0; period <= 5; ++period)
                    for (int period_2 = 0; period_2 <= 5; ++period_2)
                        for (int first = 0; first <= 2; ++first)
                            for (int length = 1; length <= 12; ++length)
                                f(SCALE{up, down, fine, period, period_2}, first,
                                  first + length - 1);
}

void no_scale()
{
    scu = scd = sru = srd = 0;
    change_size = 0;
    change_cols = change_cols_2 = change_rows = change_rows_2 = 0;
}

void set_columns(const SCALE &s)
{
    no_scale();
    scu = uint8_t(s.up);
    scd = uint8_t(s.down);
    change_size = int16_t(s.fine == 1 ? 0x40 : s.fine == 2 ? 0x80 : 0);
    change_cols = int16_t(s.period);
    change_cols_2 = int16_t(s.period_2);
}

void set_rows(const SCALE &s)
{
    no_scale();
    sru = uint8_t(s.up);
    srd = uint8_t(s.down);
    change_size = int16_t(s.fine == 1 ? 0x10 : s.fine == 2 ? 0x20 : 0);
    change_rows = int16_t(s.period);
    change_rows_2 = int16_t(s.period_2);
}

// The walk's steps as (source, times) pairs.
std::vector<int> walk_steps(int axis, int first)
{
    STITCH_WALK w;
    stitch_walk_begin(&w, axis, first);
    std::vector<int> steps;
    int m = 0, times = 0;
    while (stitch_walk_next(&w, &m, &times)) {
        steps.push_back(m);
        steps.push_back(times);
    }
    return steps;
}

// FNV-1a over a sequence of small numbers.
void mix(uint32_t *hash, int v)
{
    for (int k = 0; k < 4; ++k)
        *hash = (*hash ^ uint32_t((v >> (8 * k)) & 0xFF)) * 16777619u;
}

}  // namespace

TEST_F(StitchWalk, ThePrintAreasColumnsAreTheWalksColumns)
{
    each_case([](const SCALE &s, int first, int last) {
        set_columns(s);
        start_col = int16_t(first);
        end_col = int16_t(last);
        start_printing_i = first;
        end_printing_i = last;
        start_printing_j = end_printing_j = 3;
        std::vector<int> expected;
        const std::vector<int> steps = walk_steps(WALK_COLUMNS, first);
        for (size_t k = 0; k < steps.size(); k += 2)
            expected.insert(expected.end(), size_t(steps[k + 1]), steps[k] + 16 * 3);
        uint8_t out[256];
        ASSERT_EQ(Next_row(1, out, 256), 1) << describe(s, first, last);
        std::vector<int> got;
        for (size_t k = 0; k < expected.size() + 1 && k < 256; ++k)
            got.push_back(out[k]);
        got.resize(expected.size());
        ASSERT_EQ(got, expected) << describe(s, first, last);
        // Nothing beyond the walk's outputs was written: the next row source call
        // starts empty-handed at the end of the area.
        EXPECT_EQ(Next_row(0, out, 256), -1) << describe(s, first, last);
    });
}

TEST_F(StitchWalk, ThePrintAreasRowsAreTheWalksRows)
{
    each_case([](const SCALE &s, int first, int last) {
        set_rows(s);
        start_row = int16_t(first);
        end_row = int16_t(last);
        start_printing_j = first;
        end_printing_j = last;
        start_printing_i = end_printing_i = 5;
        std::vector<int> got;
        uint8_t out[4];
        for (int call = 1;; call = 0) {
            const int times = Next_row(call, out, 4);
            if (times < 0)
                break;
            got.push_back((out[0] - 5) / 16);
            got.push_back(times);
            ASSERT_LE(got.size(), 64u) << describe(s, first, last);
        }
        ASSERT_EQ(got, walk_steps(WALK_ROWS, first)) << describe(s, first, last);
    });
}

// The hash of every walk of the cases above, as the walk gave them when it was first
// shared by the grid and the printed bands; a change here changes every rescale.
TEST_F(StitchWalk, EveryWalkOfTheSmallCasesIsUnchanged)
{
    uint32_t hash = 2166136261u;
    int cases = 0;
    each_case([&](const SCALE &s, int first, int last) {
        for (int axis : {WALK_COLUMNS, WALK_ROWS}) {
            if (axis == WALK_COLUMNS)
                set_columns(s);
            else
                set_rows(s);
            start_col = start_row = int16_t(first);
            end_col = end_row = int16_t(last);
            for (int v : walk_steps(axis, first))
                mix(&hash, v);
            mix(&hash, -1);
            ++cases;
        }
    });
    EXPECT_EQ(cases, 2 * 4 * 4 * 3 * 6 * 6 * 3 * 12);
    EXPECT_EQ(hash, 2160261653u);
}
