// The command-line letters and the start directories.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/shared_state.h"
#include "kit/dos_files.h"
#include "shell/program_state.h"
#include "shell/startup.h"
#include "support/headless_run.h"

namespace {

// Builds an argc and argv pair like the one main gets, from plain strings. The characters live in
// store and argv only points to them, so they stay valid as long as the object does, and a copied
// Args would still point into the original. They are writable because read_command_letters changes
// its arguments in place. The program name takes slot 0, each string gets its closing zero, and
// the null at the end of argv is not counted by argc.
struct Args {
    std::vector<std::vector<char>> store;
    std::vector<char *> argv;
    explicit Args(const std::vector<std::string> &letters)
    {
        store.push_back({'p', 'a', 'v', 'l', 'o', 'm', 0});
        for (const auto &l : letters)
            store.emplace_back(l.begin(), l.end()), store.back().push_back(0);
        for (auto &s : store)
            argv.push_back(s.data());
        argv.push_back(nullptr);
    }
    int argc() const { return int(argv.size()) - 1; }
};

TEST(CommandLetters, EachLetterAndItsCase)
{
    const struct {
        std::vector<std::string> args;
        int videomode, port, leftie;
        const char *why;
    } cases[] = {
        {{}, -1, 0, 0, "no arguments"},
        {{"p2", "l"}, -1, 1, 1, "upper-cased to P2 and L: port 1, left-handed"},
        {{"EV"}, 5, 0, 0, "only the first letter counts"},
        {{"S"}, 37, 0, 0, "super VGA"},
        {{"v"}, 7, 0, 0, "VGA"},
        {{"e", "s"}, 37, 0, 0, "a later display letter wins"},
        {{"x", "P1", "", "hello"}, -1, 0, 0, "unknown letters and empty arguments are ignored"},
        {{"P3", "P"}, -1, 0, 0, "a bare P keeps the first port"},
        {{"left"}, -1, 0, 1, "L as the first letter of a word"},
    };
    for (const auto &c : cases) {
        // The letters are stored in globals, so each row starts from the defaults, display -1 and
        // port 0; otherwise the port set by "p2" would carry over to the next row.
        reset_program_state();
        Args a(c.args);
        // Left-handedness comes back as the result, while the display and the port are left in
        // globals.
        const uint8_t leftie = read_command_letters(a.argc(), a.argv.data());
        EXPECT_EQ(videomode, c.videomode) << c.why;
        EXPECT_EQ(PRINTERPORT, c.port) << c.why;
        EXPECT_EQ(leftie, c.leftie) << c.why;
    }
}

TEST(CommandLetters, ArgumentsAreUpperCasedInPlace)
{
    Args a({"p2", "left"});
    read_command_letters(a.argc(), a.argv.data());
    EXPECT_STREQ(a.argv[1], "P2");
    EXPECT_STREQ(a.argv[2], "LEFT");
}

TEST(StartDirectories, PathsEndInBackslashAndFoldersAreMade)
{
    namespace fs = std::filesystem;
    // A short name keeps the folder within what a DOS path can hold.
    const fs::path host = fs::temp_directory_path() / headless::short_name("PD");
    // Clears away what an aborted run may have left, so the folders checked below were made by
    // this one.
    fs::remove_all(host);
    fs::create_directories(host);
    char dos[DOS_MAXPATH] = {};
    // The program works with DOS paths, so the host folder is translated first, and the result has
    // no backslash at its end.
    ASSERT_EQ(dos_from_host_path(host.c_str(), dos, sizeof dos), 0);

    reset_program_state();
    set_up_directories(dos);
    const std::string start = std::string(dos) + "\\";
    EXPECT_EQ(std::string(files_here), start);
    EXPECT_EQ(std::string(current_directory), start);
    EXPECT_EQ(std::string(errbuf), start);
    EXPECT_EQ(std::string(library_files_here), start + "LIB\\");
    EXPECT_EQ(std::string(print_files_here), start + "PAVPRT\\");
    EXPECT_EQ(std::string(rgb_file_here), start + "MASTER.DMC");
    // Checked through the host path, which shows that the DOS names lead to real folders.
    EXPECT_TRUE(fs::is_directory(host / "LIB"));
    EXPECT_TRUE(fs::is_directory(host / "PAVPRT"));

    // a second start finds the folders and keeps them
    std::ofstream(host / "LIB" / "KEEP.GIF") << "x";
    set_up_directories(dos);
    EXPECT_TRUE(fs::exists(host / "LIB" / "KEEP.GIF"));
    fs::remove_all(host);
}

}  // namespace
