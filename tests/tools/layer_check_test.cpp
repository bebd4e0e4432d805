// The layer check: the source tree as it is passes, and a tree with one include that
// reaches up a layer, across to a feature not allowed, or an extern in a .cpp fails,
// naming the file.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs tools/check-layers.sh on root; its exit status and what it printed.
int run_check(const fs::path &root, std::string *output)
{
    const std::string command =
        std::string(PAVLOM_SOURCE_DIR) + "/tools/check-layers.sh " + root.string() + " 2>&1";
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p))
        *output += buffer;
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void write_file(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

}  // namespace

TEST(LayerCheck, TheSourceTreeFollowsItsLayers)
{
    std::string output;
    EXPECT_EQ(run_check(PAVLOM_SOURCE_DIR, &output), 0) << output;
}

TEST(LayerCheck, APlantedOffenceFailsAndIsNamed)
{
    const struct {
        const char *file, *text, *named;
    } cases[] = {
        {"src/core/a.cpp", "#include \"shell/main.h\"\n", "core may not include"},
        {"src/gui/b.h", "#include \"core/x.h\"\n", "gui may not include"},
        {"src/features/files/c.cpp", "#include \"features/viewer/v.h\"\n",
         "features/files may not include"},
        {"src/kit/d.cpp", "#include \"nowhere/e.h\"\n", "in no layer"},
        {"src/core/f.cpp", "extern int16_t hidden;\n", "extern outside a header"},
    };
    const fs::path base = fs::temp_directory_path() / ("layers-" + std::to_string(getpid()));
    for (const auto &c : cases) {
        fs::remove_all(base);
        fs::create_directories(base / "src");
        fs::copy_file(fs::path(PAVLOM_SOURCE_DIR) / "src/layers.txt", base / "src/layers.txt");
        write_file(base / "src/core/fine.cpp", "#include \"gui/window.h\"\n#include <vector>\n");
        write_file(base / c.file, c.text);
        std::string output;
        EXPECT_EQ(run_check(base, &output), 1) << c.file;
        EXPECT_NE(output.find(c.file), std::string::npos) << output;
        EXPECT_NE(output.find(c.named), std::string::npos) << output;
    }
    fs::remove_all(base);
}
