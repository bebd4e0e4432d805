// tests/support/test_out_dir.h — the output folder of the running test, under
// test-out/AREA of the build. Its name is eight hex digits of a hash of the test's full
// name, so it fits 8.3 as it is: a long name would be given an alias that changes while
// tests running beside this one create their own folders next to it, and a DOS path
// taken from it could then name another test's folder. The file of the same name with
// .TXT beside it holds the full name, for a person looking for a test's screenshots.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace testout {

// The fresh (emptied) output folder of the running test in AREA.
inline std::filesystem::path dir(const char *area)
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(info->test_suite_name()) + "." + info->name();
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : name)
        hash = (hash ^ c) * 16777619u;
    char leaf[9];
    std::snprintf(leaf, sizeof leaf, "%08X", unsigned(hash));
    const std::filesystem::path out =
        std::filesystem::path(PAVLOM_BINARY_DIR) / "test-out" / area / leaf;
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    std::ofstream(out.parent_path() / (std::string(leaf) + ".TXT")) << name << "\n";
    return out;
}

}  // namespace testout
