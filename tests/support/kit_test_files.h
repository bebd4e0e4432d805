// tests/support/kit_test_files.h — what the kit's tests share around the files they
// make: private folders removed when the test program ends, a file read whole, and the
// output of a shell command.
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kittest {

// The folders temp_dir made; removed when the program ends.
inline std::vector<std::string> &made_dirs()
{
    static struct TEMP_DIRS {
        std::vector<std::string> made;
        ~TEMP_DIRS()
        {
            for (const auto &d : made)
                std::filesystem::remove_all(d);
        }
    } dirs;
    return dirs.made;
}

// A new folder "<prefix>_XXXXXX" in the test's temporary directory; "." when none can
// be made.
inline std::string temp_dir(const char *prefix)
{
    std::string pattern = testing::TempDir() + prefix + "_XXXXXX";
    if (!mkdtemp(pattern.data()))
        return ".";
    made_dirs().push_back(pattern);
    return pattern;
}

inline std::string read_file(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// What the shell command writes to its standard output, as it stands.
inline std::string command_output(const std::string &command)
{
    std::string out;
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

}  // namespace kittest
