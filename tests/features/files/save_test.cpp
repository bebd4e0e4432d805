// A save that fails or is stopped leaves the old file exactly as it was and no
// temporary file behind; a save that completes replaces it whole.
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files_fixture.h"

namespace filestest {
namespace {

// Puts known bytes where a save will go, makes the save succeed or fail, and then compares both
// the file and the list of names in its folder. The bytes cannot be mistaken for a GIF header, so
// a kept file and a replaced one are easy to tell apart, and an extra name would be a temporary
// file left behind. Failures come from Esc, a file size limit, a full device and a read-only
// folder.
const Bytes old_contents = {'O', 'L', 'D', ' ', 'F', 'I', 'L', 'E'};

std::vector<std::string> names_in(const std::filesystem::path &dir)
{
    std::vector<std::string> names;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted for the comparison.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<Bytes> tall_chart()
{
    // 60000 changing cells keep the writer busy long enough for Esc to arrive and make a file
    // larger than the 4000-byte limit used below.
    std::vector<Bytes> rows(300, Bytes(200));
    for (int y = 0; y < 300; y++)
        for (int x = 0; x < 200; x++)
            rows[size_t(y)][size_t(x)] = uint8_t((x ^ y) & 255);
    return rows;
}

TEST_F(Files, CompletedSaveReplacesTheOldFile)
{
    chart({{1, 2}, {3, 4}});
    // The cell value 4 needs three bits; two would reach only 3.
    bits_per_pixel = 3;
    write_bytes(out_dir / "PIC.GIF", old_contents);
    ASSERT_EQ(save(4, "PIC.GIF"), 0);
    EXPECT_EQ(in_file, nullptr);
    const Bytes now = read_bytes(out_dir / "PIC.GIF");
    EXPECT_EQ(std::string(now.begin(), now.begin() + 6), "GIF87a");
    EXPECT_EQ(names_in(out_dir), std::vector<std::string>{"PIC.GIF"});
}

TEST_F(Files, StoppedSaveKeepsTheOldFileAndRepeatsNothing)
{
    chart(tall_chart());
    write_bytes(out_dir / "PIC.GIF", old_contents);
    // Esc while the rows are being written
    script("wait 40\nkey Esc\n");
    EXPECT_EQ(save(4, "PIC.GIF"), -1);
    EXPECT_EQ(in_file, nullptr);
    EXPECT_EQ(read_bytes(out_dir / "PIC.GIF"), old_contents);
    EXPECT_EQ(names_in(out_dir), std::vector<std::string>{"PIC.GIF"});
}

TEST_F(Files, ShortWriteKeepsTheOldFile)
{
    chart(tall_chart());
    write_bytes(out_dir / "PIC.PAV", old_contents);
    // The file system refuses everything past 4000 bytes; the failure is reported.
    script("key Enter\n");
    // Going over the limit raises SIGXFSZ, which by default kills the process. Ignored, it lets
    // the write fail with an error that the save can report.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit before;
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit small = before;
    // Only the soft limit is lowered, so it can be raised again without privileges.
    small.rlim_cur = 4000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int rc = save(3, "PIC.PAV");
    // The limit covers the whole process, test output included, so it is lifted before the signal
    // is restored and the results are checked.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(read_bytes(out_dir / "PIC.PAV"), old_contents);
    EXPECT_EQ(names_in(out_dir), std::vector<std::string>{"PIC.PAV"});
}

TEST_F(Files, FullDiskIsReportedNotTakenForSuccess)
{
    chart(tall_chart());
    script("key Enter\n");  // OK to the message
    // Writes to this device fail with "no space left". Because stdio buffers, the error may appear
    // only at a flush or at the close. Save_now takes the open in_file and leaves it null.
    in_file = std::fopen("/dev/full", "wb");
    ASSERT_NE(in_file, nullptr);
    EXPECT_EQ(Save_now(4), -1);
    EXPECT_EQ(in_file, nullptr);
}

TEST_F(Files, SaveThroughASymlinkReplacesTheFileItPointsAt)
{
    chart({{1, 2}, {3, 4}});
    bits_per_pixel = 3;
    std::filesystem::create_directories(out_dir / "real");
    write_bytes(out_dir / "real" / "PIC.GIF", old_contents);
    std::filesystem::create_symlink(out_dir / "real" / "PIC.GIF", out_dir / "LINK.GIF");
    ASSERT_EQ(save(4, "LINK.GIF"), 0);
    // Renaming a new file over the link itself would turn the link into a plain file and leave the
    // real one old.
    EXPECT_TRUE(std::filesystem::is_symlink(out_dir / "LINK.GIF"));
    const Bytes now = read_bytes(out_dir / "real" / "PIC.GIF");
    EXPECT_EQ(std::string(now.begin(), now.begin() + 6), "GIF87a");
    EXPECT_EQ(names_in(out_dir / "real"), std::vector<std::string>{"PIC.GIF"});
}

TEST_F(Files, ReadOnlyFolderCannotBeSavedInto)
{
    // Root may write whatever the mode bits say, so the save would not fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    std::filesystem::create_directories(out_dir / "ro");
    write_bytes(out_dir / "ro" / "PIC.GIF", old_contents);
    // The old file itself stays writable; what the folder now forbids is creating or renaming
    // entries in it.
    chmod((out_dir / "ro").c_str(), 0555);
    SAVEFILE s = {};
    EXPECT_EQ(save_open(&s, dos_path(out_dir / "ro" / "PIC.GIF").c_str()), nullptr);
    // Write permission must return, or the folder's contents could not be deleted later.
    chmod((out_dir / "ro").c_str(), 0755);
    EXPECT_EQ(read_bytes(out_dir / "ro" / "PIC.GIF"), old_contents);
}

}  // namespace
}  // namespace filestest
