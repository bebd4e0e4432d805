// The installed program: `cmake --install` into a prefix of the test's own, then the
// program started from another folder, headless, with its settings folder in a
// temporary XDG place; the desktop entry checked by desktop-file-validate, the manual
// page rendered by man, and --help, --version and a bad option.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "kit/dos_files.h"
#include "support/headless_run.h"

using namespace headless;

namespace {

// A missing file reads as an empty string, so the check that uses it fails and shows what was
// expected.
std::string slurp(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The DOS directory of a host folder, as the program names it, with its backslash.
std::string dos_dir(const fs::path &host)
{
    char dos[DOS_MAXPATH] = {};
    // A path that cannot be turned into a DOS one gives "", which matches none of the folders the
    // program reports.
    if (dos_from_host_path(host.c_str(), dos, sizeof dos) != 0)
        return "";
    return std::string(dos) + "\\";
}

// The status stays -1 when the shell could not be started or was itself ended by a signal, so it
// cannot be taken for an exit code.
struct SHELL_RUN {
    int status = -1;
    std::string out, err;
};

// Runs a shell command with stdout and stderr kept apart.
SHELL_RUN sh(const std::string &command, const fs::path &scratch)
{
    // The two files are written over by each call, but their text is copied into the result, so
    // earlier results stay valid. The redirections are added to the end of the command text: in
    // "cd x && program" they apply to the program alone.
    const fs::path o = scratch / "sh-out.txt", e = scratch / "sh-err.txt";
    const int rc = std::system((command + " >'" + o.string() + "' 2>'" + e.string() + "'").c_str());
    SHELL_RUN r;
    if (rc != -1 && WIFEXITED(rc))
        r.status = WEXITSTATUS(rc);
    r.out = slurp(o);
    r.err = slurp(e);
    return r;
}

// Every test installs afresh and has separate folders for the installation, the start folder, the
// settings and the home folder. A path in a dump therefore tells which of them the program chose.
struct Installed : ::testing::Test {
    fs::path root, prefix, work, xdg, home;
    void SetUp() override
    {
        root = fs::temp_directory_path() / short_name("IN");
        // Takes away what a run that was broken off may have left, since old files in the prefix
        // could hide something the installation no longer puts there.
        fs::remove_all(root);
        prefix = root / "PREFIX";
        work = root / "WORK";
        xdg = root / "XDG";
        home = root / "HOME";
        for (const auto &d : {prefix, work / "out", xdg, home})
            fs::create_directories(d);
        const SHELL_RUN r =
            sh("cmake --install '" PAVLOM_BINARY_DIR "' --prefix '" + prefix.string() + "'", root);
        // A fatal failure in SetUp makes gtest leave out the test body, so a failed installation
        // is reported once, with its output.
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path program() const { return prefix / "bin" / "pavlom"; }
    // The installed program, headless in the work folder, with the script lines.
    int run_installed(const std::string &script, const std::string &env)
    {
        std::ofstream(work / "script.txt") << script;
        // env goes in front of HOME= because it may be an option such as -u, and the env command
        // takes options only before its assignments. HOME always points into root, so the settings
        // of whoever runs the tests are not touched. A program that hangs is ended after 120
        // seconds, with status 124.
        return sh("cd '" + work.string() + "' && env " + env + " HOME='" + home.string() +
                      "' timeout 120 '" + program().string() +
                      "' --headless --script=script.txt --out=out",
                  root)
            .status;
    }
};

TEST_F(Installed, FindsItsDataAndKeepsTheSettingsInTheXdgFolder)
{
    ASSERT_TRUE(fs::exists(program()));
    const std::string env = "XDG_CONFIG_HOME='" + xdg.string() + "'";
    // The configuration dialog saves the settings with the grid lines every 5 squares.
    const std::string save = "key Alt-F\nkey A\nkey Del\nkey Del\ntype 5\nkey Enter\nkey S\n"
                             "key Esc\n";
    // The dump is taken before the dialog is opened, so start.txt holds the values of a first
    // start without a settings file.
    ASSERT_EQ(run_installed("state start\n" + save, env), 0);
    const STATE s = read_state(work / "out" / "start.txt");
    // The program adds its own folder below the XDG one; settings, library and prints are all
    // looked for in it.
    const fs::path mine = xdg / "pavlom";
    EXPECT_EQ(s.at("files_here"), dos_dir(mine));
    EXPECT_EQ(s.at("data_files_here"), dos_dir(prefix / "share" / "pavlom"));
    EXPECT_EQ(s.at("current_directory"), dos_dir(work)) << "charts in the folder it started in";
    EXPECT_EQ(s.at("library_files_here"), dos_dir(mine / "LIB"));
    EXPECT_EQ(s.at("print_files_here"), dos_dir(mine / "PAVPRT"));
    EXPECT_EQ(s.at("rgb_file_here"), dos_dir(prefix / "share" / "pavlom") + "MASTER.DMC");
    EXPECT_EQ(num(s, "image_number"), 256) << "the printer glyphs were read";
    EXPECT_TRUE(fs::exists(mine / "LIB" / "HEART.GIF")) << "the motifs are the user's copy";
    EXPECT_TRUE(fs::exists(mine / "LIB" / "CAPS7" / "A.GIF"));
    EXPECT_TRUE(fs::exists(mine / "pavlom2.cfg"));
    EXPECT_FALSE(fs::exists(work / "pavlom2.cfg"));
    EXPECT_FALSE(fs::exists(work / "PAVPRT")) << "nothing is made in the start folder";
    EXPECT_FALSE(fs::exists(work / "LIB"));

    // The next start reads those settings back, and a floss table of the user's comes
    // before the shipped one.
    fs::copy_file(prefix / "share" / "pavlom" / "MASTER.DMC", mine / "MASTER.DMC");
    // The settings file also names the floss table in use, here the shipped one. With it gone, the
    // next start has to choose a table by itself and finds the user's copy first.
    fs::remove(mine / "pavlom2.cfg");
    ASSERT_EQ(run_installed("state again\n" + save, env), 0);
    // Both of these starts write again.txt, and the second replaces the first. What is checked
    // below has therefore been through a save and a load.
    ASSERT_EQ(run_installed("state again\n", env), 0);
    const STATE again = read_state(work / "out" / "again.txt");
    EXPECT_EQ(num(again, "Dash_line_across"), 5);
    EXPECT_EQ(again.at("rgb_file_here"), dos_dir(mine) + "MASTER.DMC");
}

TEST_F(Installed, WithoutXdgConfigHomeTheSettingsGoUnderHome)
{
    // -u takes the variable out of the environment, so the result is the same when the session
    // running the tests has it set.
    ASSERT_EQ(run_installed("state start\n", "-u XDG_CONFIG_HOME"), 0);
    const STATE s = read_state(work / "out" / "start.txt");
    EXPECT_EQ(s.at("files_here"), dos_dir(home / ".config" / "pavlom"));
    EXPECT_TRUE(fs::exists(home / ".config" / "pavlom" / "LIB" / "STAR.GIF"));
}

TEST_F(Installed, TheChartCommandFindsItsDataToo)
{
    ASSERT_EQ(write_pillow_gif(work / "PIC.GIF", 3, 2, {255, 255, 255, 200, 0, 0, 0, 0, 220},
                               {1, 2, 1, 2, 1, 0}),
              0);
    // Uses sh directly because the chart command takes no script. It gets the same two variables,
    // so it looks for its settings in the test's folders too.
    const SHELL_RUN r =
        sh("cd '" + work.string() + "' && env XDG_CONFIG_HOME='" + xdg.string() + "' HOME='" +
               home.string() + "' '" + program().string() + "' chart PIC.GIF --pdf PIC.pdf",
           root);
    EXPECT_EQ(r.status, 0) << r.err;
    // pdfinfo has to parse the file to answer, so a status of 0 and a page count show that it can
    // be read as a PDF, which its mere presence would not.
    const SHELL_RUN info = sh("pdfinfo '" + (work / "PIC.pdf").string() + "'", root);
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Pages:"), std::string::npos);
}

TEST_F(Installed, TheDesktopEntryAndIconAreInTheirPlaces)
{
    const fs::path entry = prefix / "share" / "applications" / "pavlom.desktop";
    const SHELL_RUN v = sh("desktop-file-validate '" + entry.string() + "'", root);
    EXPECT_EQ(v.status, 0);
    // The validator can print warnings and still end with 0, so the status alone is not enough.
    EXPECT_EQ(v.out + v.err, "") << "no warnings either";
    // The line breaks on both sides make this match the whole line, not the beginning of a longer
    // command.
    EXPECT_NE(slurp(entry).find("\nExec=pavlom\n"), std::string::npos);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string px = std::to_string(size);
        const fs::path icon =
            prefix / "share" / "icons" / "hicolor" / (px + "x" + px) / "apps" / "pavlom.png";
        const SHELL_RUN id =
            sh("identify -format '%w %h %[channels]' '" + icon.string() + "'", root);
        EXPECT_EQ(id.status, 0) << icon;
        // For 16 the first 2 * 2 + 1 = 5 characters must be "16 16"; for 128 it is 7 characters.
        // The names of the channels follow after a space.
        EXPECT_EQ(id.out.substr(0, 2 * px.size() + 1), px + " " + px) << icon;
        EXPECT_NE(id.out.find("a"), std::string::npos) << "an icon with transparency: " << id.out;
    }
}

TEST_F(Installed, TheManualPageRenders)
{
    const fs::path page = prefix / "share" / "man" / "man1" / "pavlom.1.gz";
    // -l reads the page from the given path instead of searching the installed manuals. The fixed
    // width keeps the long NAME line, which is looked for in one piece, from being broken.
    const SHELL_RUN r = sh("MANWIDTH=80 man -l '" + page.string() + "'", root);
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char *part : {"NAME", "pavlom - turn a picture into a counted cross-stitch chart",
                             "SYNOPSIS", "LETTERS", "OPTIONS", "--headless", "FILES",
                             "XDG_CONFIG_HOME", "pavlom2.cfg", "EXIT STATUS"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    // Warnings go to standard error and leave the status at 0, hence the look at both.
    const SHELL_RUN w = sh("MANWIDTH=80 man --warnings -l '" + page.string() + "'", root);
    EXPECT_EQ(w.status, 0);
    EXPECT_EQ(w.err, "") << "groff has no warnings";
}

TEST_F(Installed, HelpVersionAndABadOption)
{
    // The texts in out and err are looked for anywhere in the two streams and not compared whole,
    // so the wording around them may change.
    const struct {
        const char *args;
        int status;
        const char *out, *err, *why;
    } cases[] = {
        {"--help", 0, "Usage: pavlom [OPTION]... [LETTER]...", "", "the help"},
        {"-h", 0, "Usage: pavlom", "", "the short help"},
        {"--version", 0, "pavlom 1.0\n", "", "the version"},
        {"--bogus", 2, "", "pavlom: unrecognized option '--bogus'\n", "an unknown option"},
        {"L --help", 0, "  P1, P2 ", "", "help after a letter"},
        {"chart --help", 0, "Usage: pavlom chart PICTURE_OR_CHART --pdf OUT.pdf", "",
         "the chart command"},
    };
    for (const auto &c : cases) {
        // The arguments are not quoted, so the shell splits "L --help" into two words, as it would
        // for a user.
        const SHELL_RUN r = sh("'" + program().string() + "' " + c.args, root);
        EXPECT_EQ(r.status, c.status) << c.why;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << c.why << ": " << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.why << ": " << r.err;
        if (c.status == 2 && std::string(c.args) == "--bogus") {
            EXPECT_NE(r.err.find("Try 'pavlom --help'"), std::string::npos);
        }
    }
    // The line break and two spaces before a letter tie it to the start of its own line in the
    // list; a bare L would be found in almost any text.
    const SHELL_RUN help = sh("'" + program().string() + "' --help", root);
    for (const char *item :
         {"\n  L ", "\n  E ", "\n  V ", "\n  S ", "--headless", "--script=FILE", "--out=DIR",
          "--version", "\n  or:  pavlom chart PICTURE_OR_CHART", "pavlom chart --help"})
        EXPECT_NE(help.out.find(item), std::string::npos) << item;
    const SHELL_RUN version = sh("'" + program().string() + "' --version", root);
    EXPECT_NE(version.out.find("License GPL-2.0-or-later"), std::string::npos);
}

}  // namespace
