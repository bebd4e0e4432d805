// tests/features/colour/nearest_test.cpp — the cached nearest-colour search gives exactly what
// FindNearestmatch gives, ties included, over palettes with duplicate and close entries.
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "features/colour/nearest_colour.h"
#include "features/colour/reduce.h"

namespace {

TEST(NearestCache, AgreesWithTheFullSearch)
{
    std::mt19937 rng(7);
    std::vector<uint8_t> palette(768);
    reduce_state.palette = palette.data();
    for (int num_colors : {1, 2, 3, 8, 32, 128, 255}) {
        for (auto &v : palette)
            v = uint8_t(rng());
        // Duplicates and near neighbours make ties and close calls.
        for (int i = 1; i < num_colors; i += 3) {
            palette[size_t(3 * i)] = palette[size_t(3 * (i - 1))];
            palette[size_t(3 * i) + 1] = palette[size_t(3 * (i - 1)) + 1];
            palette[size_t(3 * i) + 2] = uint8_t(palette[size_t(3 * (i - 1)) + 2] + (i % 2));
        }
        NEAREST_CACHE cache;
        nearest_begin(&cache, palette.data(), num_colors);
        int mismatches = 0;
        // Both sides of every cube boundary on each axis, and random colours.
        for (int r = 0; r < 256; r += 7)
            for (int g = 3; g < 256; g += 8)
                for (int b = 4; b < 256; b += 4) {
                    const uint8_t want =
                        FindNearestmatch(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(num_colors));
                    mismatches += nearest_find(&cache, uint8_t(r), uint8_t(g), uint8_t(b)) != want;
                }
        for (int k = 0; k < 200000; k++) {
            const uint8_t r = uint8_t(rng()), g = uint8_t(rng()), b = uint8_t(rng());
            mismatches +=
                nearest_find(&cache, r, g, b) != FindNearestmatch(r, g, b, uint8_t(num_colors));
        }
        EXPECT_EQ(mismatches, 0) << num_colors << " colours";
    }
    reduce_state.palette = nullptr;
}

TEST(NearestCache, TiesGoToTheLowerIndex)
{
    std::vector<uint8_t> palette = {100, 100, 110, 100, 100, 90, 100, 100, 110};
    NEAREST_CACHE cache;
    nearest_begin(&cache, palette.data(), 3);
    EXPECT_EQ(nearest_find(&cache, 100, 100, 100), 0);
    EXPECT_EQ(nearest_find(&cache, 100, 100, 108), 0);
    EXPECT_EQ(nearest_find(&cache, 100, 100, 92), 1);
    // Ties farther off (distances 16200 and 90000 to both), in either order of the two
    // entries.
    for (const std::vector<uint8_t> &far :
         {std::vector<uint8_t>{100, 100, 190, 100, 100, 10},
          std::vector<uint8_t>{100, 100, 10, 100, 100, 190},
          std::vector<uint8_t>{0, 0, 200, 0, 0, 0}, std::vector<uint8_t>{0, 0, 0, 0, 0, 200}}) {
        nearest_begin(&cache, far.data(), 2);
        EXPECT_EQ(nearest_find(&cache, 100, 100, 100), 0);
        EXPECT_EQ(nearest_find(&cache, 100, 100, 101), far[2] > far[5] ? 0 : 1);
    }
    nearest_begin(&cache, palette.data(), 0);
    EXPECT_EQ(nearest_find(&cache, 1, 2, 3), 0);
}

}  // namespace
