// Which program is an installed one, decided by where it sits, and the folder of the
// user's own files with its motif library made once from the shipped one.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "shell/install_places.h"
#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

// Builds three layouts under one temporary root: PREFIX has both bin and share/pavlom, BARE has
// only bin, and RUN has share/pavlom but no bin. The environment belongs to the whole process, so
// SetUp keeps the old values and TearDown puts them back.
struct InstallPlaces : ::testing::Test {
    fs::path root;
    std::string saved_xdg, saved_home;
    // Tells an unset variable from one set to an empty string, which saved_xdg alone cannot do.
    bool had_xdg = false;
    void SetUp() override
    {
        root = fs::temp_directory_path() / headless::short_name("IP");
        // A LIB left at this path would pass for a fresh copy; remove_all accepts a path that does
        // not exist.
        fs::remove_all(root);
        fs::create_directories(root / "PREFIX" / "bin");
        fs::create_directories(root / "PREFIX" / "share" / "pavlom" / "LIB" / "CAPS7");
        std::ofstream(root / "PREFIX" / "share" / "pavlom" / "pavlom.gxl") << "x";
        std::ofstream(root / "PREFIX" / "share" / "pavlom" / "LIB" / "CAPS7" / "A.GIF") << "x";
        fs::create_directories(root / "BARE" / "bin");
        fs::create_directories(root / "RUN" / "share" / "pavlom");
        std::ofstream(root / "RUN" / "share" / "pavlom" / "pavlom.gxl") << "x";
        // The value is copied into a string because a later setenv may invalidate the pointer
        // getenv returned.
        if (const char *x = std::getenv("XDG_CONFIG_HOME")) {
            had_xdg = true;
            saved_xdg = x;
        }
        if (const char *h = std::getenv("HOME"))
            saved_home = h;
        // every case here keeps to the test's folder, never the real home
        fs::create_directories(root / "HOME");
        setenv("HOME", (root / "HOME").c_str(), 1);
    }
    void TearDown() override
    {
        if (had_xdg)
            setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        setenv("HOME", saved_home.c_str(), 1);
        fs::remove_all(root);
    }
};

TEST_F(InstallPlaces, AProgramInBinBesideShareIsInstalled)
{
    // None of these program files is created, so the answer has to come from the path and the
    // folders around it.
    const struct {
        std::string exe;
        int installed;
        const char *why;
    } cases[] = {
        {(root / "PREFIX" / "bin" / "pavlom").string(), 1, "PREFIX/bin beside the data"},
        {(root / "BARE" / "bin" / "pavlom").string(), 0, "a bin folder without the data"},
        {(root / "RUN" / "pavlom").string(), 0, "beside share/, but not in bin"},
        {"", 0, "no path of the program"},
    };
    for (const auto &c : cases) {
        // A fresh zeroed buffer for each case, so an earlier case's path cannot satisfy a later
        // one.
        char data[4096] = {};
        EXPECT_EQ(installed_data_dir(c.exe.c_str(), data, sizeof data), c.installed) << c.why;
        if (c.installed) {
            EXPECT_EQ(fs::path(data), root / "PREFIX" / "share" / "pavlom") << c.why;
        }
    }
}

TEST_F(InstallPlaces, TheUsersFolderGetsACopyOfTheMotifsOnce)
{
    // The fixture does not create XDG, so the call has to make the whole path down to pavlom/LIB.
    setenv("XDG_CONFIG_HOME", (root / "XDG").c_str(), 1);
    const fs::path data = root / "PREFIX" / "share" / "pavlom";
    char dir[4096] = {};
    ASSERT_EQ(user_files_dir(data.c_str(), dir, sizeof dir), 0);
    const fs::path mine = root / "XDG" / "pavlom";
    EXPECT_EQ(fs::path(dir), mine);
    EXPECT_TRUE(fs::exists(mine / "LIB" / "CAPS7" / "A.GIF"));
    EXPECT_FALSE(fs::exists(mine / "LIB.part"));

    // a motif the user removed stays removed; the shipped one is untouched
    fs::remove(mine / "LIB" / "CAPS7" / "A.GIF");
    ASSERT_EQ(user_files_dir(data.c_str(), dir, sizeof dir), 0);
    EXPECT_FALSE(fs::exists(mine / "LIB" / "CAPS7" / "A.GIF"));
    // Would fail if LIB were a link to the shipped folder, since the removal above would then
    // reach through it.
    EXPECT_TRUE(fs::exists(data / "LIB" / "CAPS7" / "A.GIF"));

    // a relative XDG_CONFIG_HOME is ignored for the home folder's .config
    setenv("XDG_CONFIG_HOME", "relative/place", 1);
    // dir still holds the XDG path from the previous call, so the comparison below also shows that
    // it was rewritten.
    ASSERT_EQ(user_files_dir(data.c_str(), dir, sizeof dir), 0);
    EXPECT_EQ(fs::path(dir), root / "HOME" / ".config" / "pavlom");
}

}  // namespace
