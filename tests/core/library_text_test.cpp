// Walking the records of library entries, and reading prompt strings.
#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include "core/library_text.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "kit/dos_files.h"
#include "kit/gx_library.h"
#include "shell/program_state.h"
#include "support/headless_run.h"

namespace {

// A record ends with a dollar sign, a carriage return and a line feed. WORD is 4 bytes and its
// ending 3, so the position moves to 7, where the next call picks up. An empty record counts as a
// record and must not end the walk.
TEST(PromptRecords, FourLetterWordAndTheNextSevenBytesOn)
{
    const std::string_view bytes("WORD$\r\nNEXT ONE$\r\n$\r\nLAST$\r\n");
    size_t pos = 0;
    std::string_view s;
    ASSERT_TRUE(next_prompt(bytes, &pos, &s));
    EXPECT_EQ(s, "WORD");
    EXPECT_EQ(pos, 7u);
    ASSERT_TRUE(next_prompt(bytes, &pos, &s));
    EXPECT_EQ(s, "NEXT ONE");
    ASSERT_TRUE(next_prompt(bytes, &pos, &s));
    EXPECT_EQ(s, "") << "an empty record";
    ASSERT_TRUE(next_prompt(bytes, &pos, &s));
    EXPECT_EQ(s, "LAST");
    EXPECT_FALSE(next_prompt(bytes, &pos, &s)) << "the walk stops at the end of the entry";
}

// The text after the last dollar sign is not handed out, although bytes remain.
TEST(PromptRecords, RecordWithoutDollarEndsTheWalk)
{
    const std::string_view bytes("ONE$\r\nno end");
    size_t pos = 0;
    std::string_view s;
    EXPECT_TRUE(next_prompt(bytes, &pos, &s));
    EXPECT_FALSE(next_prompt(bytes, &pos, &s));
}

// Spaces and line ends both separate words. Unlike a prompt record, the last word needs no ending:
// the final 5 is still returned.
TEST(WordRecords, ThreeWordsALine)
{
    const std::string_view bytes("705 HELP1.TXT 20\r\n706 X 5");
    size_t pos = 0;
    std::string_view a, b, c;
    // && works from left to right and stops at the first failure, so a, b and c are filled in the
    // order of the text.
    ASSERT_TRUE(next_word(bytes, &pos, &a) && next_word(bytes, &pos, &b) &&
                next_word(bytes, &pos, &c));
    EXPECT_EQ(word_value(a), 705);
    EXPECT_EQ(b, "HELP1.TXT");
    EXPECT_EQ(word_value(c), 20);
    ASSERT_TRUE(next_word(bytes, &pos, &a) && next_word(bytes, &pos, &b) &&
                next_word(bytes, &pos, &c));
    EXPECT_EQ(c, "5");
    EXPECT_FALSE(next_word(bytes, &pos, &a));
}

// Opens the library from a start directory made for each test, and closes it before that directory
// is removed.
class LibraryStrings : public ::testing::Test {
  protected:
    void SetUp() override
    {
        reset_program_state();
        dir = headless::make_start_dir("strings");
        char dos[DOS_MAXPATH] = {};
        ASSERT_EQ(dos_from_host_path((dir / "pavlom.gxl").c_str(), dos, sizeof dos), 0);
        ASSERT_EQ(GXOPENLIB(&pavlom_lib, dos), 0);
    }
    void TearDown() override
    {
        GXCLOSELIB(&pavlom_lib);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(LibraryStrings, FillsEachBufferAndCutsToItsSize)
{
    char b[4][8];
    char *bufs[4] = {b[0], b[1], b[2], b[3]};
    // The size of 8 includes the terminator, so at most seven characters fit: "after an empty one"
    // is cut to "after a".
    Read_from_library(4, "TEST.PMT", bufs, 8);  // names are found ignoring case
    EXPECT_STREQ(b[0], "WORD");
    EXPECT_STREQ(b[1], "the sec");
    EXPECT_STREQ(b[2], "");
    EXPECT_STREQ(b[3], "after a");
}

TEST_F(LibraryStrings, MissingEntryOrRecordLeavesEmptyStrings)
{
    // The old text shows that a missing entry clears the buffers and does not just leave them
    // alone.
    char b[2][64] = {"junk", "junk"};
    char *bufs[2] = {b[0], b[1]};
    Read_from_library(2, "nothere.pmt", bufs, 64);
    EXPECT_STREQ(b[0], "");
    EXPECT_STREQ(b[1], "");
    char c[6][64];
    char *more[6] = {c[0], c[1], c[2], c[3], c[4], c[5]};
    // More strings are asked for than the entry has records. c is not initialised, so c[4] is
    // empty only because the call also writes the buffers without a record.
    Read_from_library(6, "test.pmt", more);
    EXPECT_STREQ(c[3], "after an empty one");
    EXPECT_STREQ(c[4], "");
}

}  // namespace
