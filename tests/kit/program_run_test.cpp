// The real program under the headless backend: its options, a screenshot of the start
// screen, and a bad script line.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/kit_test_files.h"

// Runs the program in the start directory; its stderr and "status=N" at the end.
static std::string run_program(const std::string &script_text, const std::string &dir)
{
    // The script and the output folder both sit under dir, so a test can look in dir/out
    // afterwards.
    const std::string script = dir + "/s.txt";
    std::ofstream(script) << script_text;
    // The order of the redirections matters: stderr first takes over the captured stdout, then
    // stdout is dropped. The other way round would lose both. The echo belongs to the shell, so
    // its line is still captured.
    const std::string command = std::string("cd '") + PAVLOM_RUN_DIR + "' && '" + PAVLOM_BINARY +
                                "' --headless '--script=" + script + "' '--out=" + dir +
                                "/out' 2>&1 >/dev/null; echo status=$?";
    return kittest::command_output(command);
}

TEST(ProgramRun, AShotOfTheStartScreenAndTheEndOfTheScript)
{
    const std::string dir = kittest::temp_dir("kit_run");
    const std::string out = run_program("# the start screen\nshot main\n", dir);
    EXPECT_NE(out.find("status=0"), std::string::npos) << out;
    // The star prints width and height as two plain numbers with a space between them.
    const std::string size = "/usr/bin/python3 -c 'import sys; from PIL import Image; "
                             "print(*Image.open(sys.argv[1]).size)' " +
                             dir + "/out/main.png";
    FILE *p = popen(size.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[64] = {};
    const size_t n = fread(buf, 1, sizeof buf - 1, p);
    pclose(p);
    EXPECT_EQ(std::string(buf, n), "640 480\n");
}

TEST(ProgramRun, ABadScriptLineStopsBeforeTheStart)
{
    const std::string dir = kittest::temp_dir("kit_run");
    const std::string out = run_program("shot main\nkey Foo\n", dir);
    // The 2 after the file name is the script line with the bad key, counted from 1.
    EXPECT_NE(out.find(dir + "/s.txt:2: unknown key name: Foo"), std::string::npos) << out;
    EXPECT_NE(out.find("status=0"), std::string::npos) << out;
    // The first script line is valid, so a program that ran lines while reading them would have
    // left this picture.
    EXPECT_NE(access((dir + "/out/main.png").c_str(), F_OK), 0) << "nothing ran";
}
