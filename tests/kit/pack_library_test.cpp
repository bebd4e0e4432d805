// The library packer: text files in, a library the reader accepts out, line ends as
// CR LF, and names or sets that cannot make a library refused.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/gx_library.h"

namespace {

// Runs the packer as a separate process on small text files and reads its output back through the
// GX library calls. SetUp makes an empty scratch folder, spit puts input files in it, pack starts
// the tool and entry fetches one packed file by name. The folder is all these steps share, so
// inputs are written before pack runs and the library is opened after it.
class Packer : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override
    {
        // The process id keeps parallel runs apart, and the remainder keeps the name within eight
        // characters: "pk" and at most six digits.
        dir = "/tmp/pk" + std::to_string(getpid() % 1000000);
        std::system(("rm -rf " + dir).c_str());
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((dir + "/other").c_str(), 0755), 0);
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
    void spit(const std::string &name, const std::string &text)
    {
        FILE *fp = std::fopen((dir + "/" + name).c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        std::fputs(text.c_str(), fp);
        std::fclose(fp);
    }
    // Returns the raw status from the shell, so zero means success and any other value a failure.
    // The paths are split at spaces, not quoted.
    int pack(const std::string &files)
    {
        const std::string cmd = std::string(PAVLOM_BINARY_DIR) + "/pack_library " + dir +
                                "/out.gxl " + files + " 2>/dev/null";
        return std::system(cmd.c_str());
    }
    std::string entry(GXLIB *lib, const char *name)
    {
        GXFINFO e;
        if (GXFINDFILE(lib, name, &e, 0) != 0)
            return "(missing)";
        std::string s(size_t(e.filesize), 0);
        EXPECT_EQ(GXLIBBUFFER(lib, &e, 0, e.filesize, s.data()), 0);
        return s;
    }
};

TEST_F(Packer, LineEndsBecomeCrLf)
{
    spit("a.pmt", "first$\nsecond$\n");
    spit("B.BUT", "no end$");
    spit("c.msg", "kept$\r\nas is$\r\n");
    spit("README.md", "not an entry\n");
    // README.md is passed as well, and the run still succeeds: a file of that kind is skipped, not
    // refused.
    ASSERT_EQ(pack(dir + "/a.pmt " + dir + "/B.BUT " + dir + "/c.msg " + dir + "/README.md"), 0);
    GXLIB lib = {};
    ASSERT_EQ(GXOPENLIB(&lib, (dir + "/out.gxl").c_str()), 0);
    EXPECT_EQ(lib.nfiles, 3);
    EXPECT_EQ(entry(&lib, "A.PMT"), "first$\r\nsecond$\r\n");
    EXPECT_EQ(entry(&lib, "b.but"), "no end$\r\n");
    EXPECT_EQ(entry(&lib, "c.msg"), "kept$\r\nas is$\r\n");
    EXPECT_EQ(entry(&lib, "README.md"), "(missing)");
    GXCLOSELIB(&lib);
}

TEST_F(Packer, RefusesWhatCannotBeAnEntry)
{
    spit("a.pmt", "x$\n");
    spit("other/A.PMT", "y$\n");
    // Eleven characters before the dot, where an 8.3 name has room for eight.
    spit("toolongname.pmt", "x$\n");
    spit("two.dots.pmt", "x$\n");
    EXPECT_NE(pack(dir + "/a.pmt " + dir + "/other/A.PMT"), 0) << "same name ignoring case";
    EXPECT_NE(pack(dir + "/toolongname.pmt"), 0);
    EXPECT_NE(pack(dir + "/two.dots.pmt"), 0);
    EXPECT_NE(pack(dir + "/missing.pmt"), 0);
    // SetUp emptied the folder and no earlier call here succeeded, so a library found now would
    // come from a refused run.
    EXPECT_NE(access((dir + "/out.gxl").c_str(), F_OK), 0) << "nothing written on failure";
}

}  // namespace
