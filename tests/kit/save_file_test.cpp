// The save helper: a finished save replaces the file, any failure leaves the old one
// byte for byte, and no temporary file is ever left beside it.
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "kit/dos_files.h"
#include "kit/save_file.h"

namespace {

// Saves through save_open, save_commit and save_abort on real files and then looks at the folder
// from the host side. An open save writes to a temporary file through a stdio stream, and the
// commit renames that file over the target; the SAVEFILE carries the stream, the descriptor, the
// temporary path and the failure reason between the calls. Tests set up old contents with spit,
// save under the DOS path, and compare with slurp and entries under the host path. A file that
// cannot be opened reads as "(missing)", so its absence shows up as a plain mismatch.
std::string slurp(const std::string &path)
{
    FILE *fp = std::fopen(path.c_str(), "rb");
    if (fp == nullptr)
        return "(missing)";
    std::string s;
    // An int, so that a 0xFF byte stays distinct from EOF.
    int c;
    while ((c = std::fgetc(fp)) != EOF)
        s += char(c);
    std::fclose(fp);
    return s;
}

// A failed assertion leaves only this helper; the calling test goes on. Text stops at a zero byte
// because of fputs.
void spit(const std::string &path, const std::string &text)
{
    FILE *fp = std::fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr) << path;
    std::fputs(text.c_str(), fp);
    std::fclose(fp);
}

// Hidden names are kept, since temporary files start with a dot. Sorting is needed because readdir
// gives no fixed order. A folder that cannot be opened gives an empty list.
std::vector<std::string> entries(const std::string &dir)
{
    std::vector<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                out.push_back(e->d_name);
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

class SaveFile : public ::testing::Test {
  protected:
    // Two names for one folder: host for direct checks, dos for the calls under test.
    std::string host, dos;
    bool mounted = false;

    void SetUp() override
    {
        static int serial = 0;
        // The serial number separates tests within one process. Process 1000 starts at 13000,
        // giving /tmp/sv013000 and C:\TMP\SV013000, eight characters that need no alias.
        const int id = (int(getpid()) * 13 + serial++) % 1000000;
        char name[40];
        std::snprintf(name, sizeof name, "/tmp/sv%06d", id);
        host = name;
        std::system(("rm -rf " + host).c_str());
        ASSERT_EQ(mkdir(host.c_str(), 0755), 0);
        std::snprintf(name, sizeof name, "C:\\TMP\\SV%06d", id);
        dos = name;
    }
    void TearDown() override
    {
        // Unmounting comes first, because rm cannot remove a mount point or files on a read-only
        // mount.
        if (mounted)
            umount(host.c_str());
        std::system(("rm -rf " + host).c_str());
    }
    // A tmpfs of the given size on the scratch folder; false where mounting is not allowed.
    bool mount_tmpfs(const char *options)
    {
        // The mount hides whatever the folder held, so tests call this before they create files.
        // The result is kept for TearDown.
        mounted = mount("tmpfs", host.c_str(), "tmpfs", 0, options) == 0;
        return mounted;
    }
};

TEST_F(SaveFile, CommitReplacesTheFileAndKeepsItsMode)
{
    spit(host + "/chart.pav", "old contents");
    // With the common umask a new file would get 0644, so finding 0640 later shows that the mode
    // was carried over.
    chmod((host + "/chart.pav").c_str(), 0640);
    SAVEFILE s;
    FILE *fp = save_open(&s, (dos + "\\CHART.PAV").c_str());
    // The capitals find the existing chart.pav, whose own spelling must survive the save.
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(entries(host).size(), 2u);  // the old file and the temporary one
    std::fputs("new", fp);
    EXPECT_EQ(slurp(host + "/chart.pav"), "old contents");
    ASSERT_EQ(save_commit(&s), 0);
    EXPECT_EQ(s.fp, nullptr);
    EXPECT_EQ(slurp(host + "/chart.pav"), "new");
    EXPECT_EQ(entries(host), std::vector<std::string>{"chart.pav"});
    struct stat st;
    ASSERT_EQ(stat((host + "/chart.pav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SaveFile, NewFileIsCreatedWithTheNameAsTyped)
{
    SAVEFILE s;
    FILE *fp = save_open(&s, (dos + "\\House.PAV").c_str());
    ASSERT_NE(fp, nullptr);
    std::fputs("chart", fp);
    ASSERT_EQ(save_commit(&s), 0);
    EXPECT_EQ(entries(host), std::vector<std::string>{"House.PAV"});
    EXPECT_EQ(slurp(host + "/House.PAV"), "chart");
}

TEST_F(SaveFile, AbortLeavesTheOldFile)
{
    spit(host + "/pic.gif", "old picture");
    SAVEFILE s;
    FILE *fp = save_open(&s, (dos + "\\PIC.GIF").c_str());
    ASSERT_NE(fp, nullptr);
    std::fputs("half a new pict", fp);
    save_abort(&s);
    save_abort(&s);  // harmless twice
    EXPECT_EQ(slurp(host + "/pic.gif"), "old picture");
    EXPECT_EQ(entries(host), std::vector<std::string>{"pic.gif"});
    EXPECT_EQ(save_commit(&s), -1);  // nothing open any more
}

TEST_F(SaveFile, FullDiskFailsTheSave)
{
    if (!mount_tmpfs("size=64k"))
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    spit(host + "/pic.gif", "old picture");
    SAVEFILE s;
    FILE *fp = save_open(&s, (dos + "\\PIC.GIF").c_str());
    ASSERT_NE(fp, nullptr);
    const std::string block(4096, 'x');
    // 64 blocks of 4096 bytes make 256 KiB, four times what the file system holds.
    for (int i = 0; i < 64; i++)
        std::fwrite(block.data(), 1, block.size(), fp);  // the caller need not check
    EXPECT_EQ(save_commit(&s), -1);
    EXPECT_EQ(s.error, ENOSPC) << "the reason of the failed write is kept";
    EXPECT_EQ(s.read_only, 0);
    EXPECT_EQ(slurp(host + "/pic.gif"), "old picture");
    EXPECT_EQ(entries(host), std::vector<std::string>{"pic.gif"});
    // The space of the failed save is given back: a small save works again.
    fp = save_open(&s, (dos + "\\PIC.GIF").c_str());
    // The same SAVEFILE is opened again directly after the failed commit, with no reset in
    // between.
    ASSERT_NE(fp, nullptr);
    std::fputs("small", fp);
    EXPECT_EQ(save_commit(&s), 0);
    EXPECT_EQ(slurp(host + "/pic.gif"), "small");
}

TEST_F(SaveFile, FailureCaughtOnlyAtTheFlush)
{
    if (!mount_tmpfs("size=64k"))
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    spit(host + "/pic.gif", "old");
    SAVEFILE s;
    FILE *fp = save_open(&s, (dos + "\\PIC.GIF").c_str());
    ASSERT_NE(fp, nullptr);
    // A buffer bigger than what is free, so the stream has written nothing yet.
    static char buffer[128 * 1024];
    // The buffer must be set before the first write and must live until the stream is closed,
    // hence the static array.
    setvbuf(fp, buffer, _IOFBF, sizeof buffer);
    // 100 KiB fits the 128 KiB buffer but not the 64 KiB disk, so fwrite succeeds and the error
    // can only appear when the commit flushes.
    const std::string data(100 * 1024, 'y');
    ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), fp), data.size());
    EXPECT_EQ(std::ferror(fp), 0);
    EXPECT_EQ(save_commit(&s), -1);
    EXPECT_EQ(s.error, ENOSPC);
    EXPECT_EQ(slurp(host + "/pic.gif"), "old");
    EXPECT_EQ(entries(host), std::vector<std::string>{"pic.gif"});
}

TEST_F(SaveFile, ReadOnlyFolderRefusesTheSave)
{
    if (!mount_tmpfs("size=64k"))
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    spit(host + "/pic.gif", "old picture");
    // Remounted only after the old file is in place. A read-only mount also stops root, which
    // permission bits would not.
    ASSERT_EQ(mount("tmpfs", host.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    SAVEFILE s;
    EXPECT_EQ(save_open(&s, (dos + "\\PIC.GIF").c_str()), nullptr);
    EXPECT_EQ(s.fp, nullptr);
    EXPECT_EQ(s.error, EROFS);
    // An abort after a failed open has to be harmless too.
    save_abort(&s);
    EXPECT_EQ(slurp(host + "/pic.gif"), "old picture");
    EXPECT_EQ(entries(host), std::vector<std::string>{"pic.gif"});
}

TEST_F(SaveFile, SymlinkedTargetIsWrittenThrough)
{
    ASSERT_EQ(mkdir((host + "/real").c_str(), 0755), 0);
    spit(host + "/real/target.gif", "old");
    ASSERT_EQ(symlink("real/target.gif", (host + "/link.gif").c_str()), 0);
    // The first link is relative and the second absolute, so the save has to follow a chain of
    // both kinds.
    ASSERT_EQ(symlink((host + "/link.gif").c_str(), (host + "/link2.gif").c_str()), 0);
    SAVEFILE s;
    FILE *fp = save_open(&s, (dos + "\\LINK2.GIF").c_str());
    ASSERT_NE(fp, nullptr);
    std::fputs("new", fp);
    ASSERT_EQ(save_commit(&s), 0);
    struct stat st;
    // lstat examines the link itself; stat would follow it and hide a link that had been replaced
    // by a plain file.
    ASSERT_EQ(lstat((host + "/link.gif").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat((host + "/link2.gif").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(slurp(host + "/real/target.gif"), "new");
    EXPECT_EQ(entries(host + "/real"), std::vector<std::string>{"target.gif"});
    EXPECT_EQ(entries(host), (std::vector<std::string>{"link.gif", "link2.gif", "real"}));
}

TEST_F(SaveFile, DanglingLinkCreatesItsTarget)
{
    ASSERT_EQ(symlink("made.gif", (host + "/link.gif").c_str()), 0);
    SAVEFILE s;
    FILE *fp = save_open(&s, (dos + "\\LINK.GIF").c_str());
    ASSERT_NE(fp, nullptr);
    std::fputs("made", fp);
    ASSERT_EQ(save_commit(&s), 0);
    EXPECT_EQ(slurp(host + "/made.gif"), "made");
    EXPECT_EQ(slurp(host + "/link.gif"), "made");
}

TEST_F(SaveFile, TargetsThatCannotBeSavedTo)
{
    ASSERT_EQ(mkdir((host + "/folder").c_str(), 0755), 0);
    // A link to itself never resolves, so following links has to end in a failure.
    ASSERT_EQ(symlink("loop.gif", (host + "/loop.gif").c_str()), 0);
    SAVEFILE s;
    EXPECT_EQ(save_open(&s, (dos + "\\FOLDER").c_str()), nullptr);
    EXPECT_EQ(save_open(&s, (dos + "\\LOOP.GIF").c_str()), nullptr);
    EXPECT_EQ(save_open(&s, (dos + "\\NOWHERE\\X.GIF").c_str()), nullptr);
    EXPECT_EQ(save_open(&s, "A:\\X.GIF"), nullptr);
    // None of the refused opens may leave a temporary file behind.
    EXPECT_EQ(entries(host), (std::vector<std::string>{"folder", "loop.gif"}));
}

TEST_F(SaveFile, TargetReplacedByTheRenameOnly)
{
    spit(host + "/pic.gif", "old");
    SAVEFILE s;
    FILE *fp = save_open(&s, (dos + "\\PIC.GIF").c_str());
    ASSERT_NE(fp, nullptr);
    std::fputs("new", fp);
    // The temporary file vanishes before the commit: the rename fails, the old file stays.
    const std::string tmp = s.host_tmp;
    // The open stream can still write to the unlinked file, so the step that fails is the rename.
    ASSERT_EQ(unlink(tmp.c_str()), 0);
    EXPECT_EQ(save_commit(&s), -1);
    EXPECT_EQ(slurp(host + "/pic.gif"), "old");
}

TEST_F(SaveFile, WriteFailureKeepsItsReason)
{
    // Without a small file system: the temporary file's descriptor made /dev/full's.
    spit(host + "/pic.gif", "old");
    SAVEFILE s;
    FILE *fp = save_open(&s, (dos + "\\PIC.GIF").c_str());
    ASSERT_NE(fp, nullptr);
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    // The descriptor number stays the same but now leads to /dev/full, where every write fails
    // with ENOSPC. The temporary file still exists under its name, and the failed commit has to
    // remove it.
    ASSERT_EQ(dup2(full, s.fd), s.fd);
    close(full);
    std::fputs("new picture", fp);
    EXPECT_EQ(save_commit(&s), -1);
    EXPECT_EQ(s.error, ENOSPC);
    EXPECT_EQ(slurp(host + "/pic.gif"), "old");
    EXPECT_EQ(entries(host), std::vector<std::string>{"pic.gif"});
}

TEST_F(SaveFile, ReadOnlyFileIsNotReplaced)
{
    spit(host + "/pic.gif", "kept");
    // Root may write to a 0444 file, so under root this passes only if the refusal does not depend
    // on a trial open for writing.
    ASSERT_EQ(chmod((host + "/pic.gif").c_str(), 0444), 0);
    SAVEFILE s;
    EXPECT_EQ(save_open(&s, (dos + "\\PIC.GIF").c_str()), nullptr);
    EXPECT_EQ(s.read_only, 1);
    EXPECT_EQ(slurp(host + "/pic.gif"), "kept");
    EXPECT_EQ(entries(host), std::vector<std::string>{"pic.gif"}) << "no temporary file";
    struct stat st;
    ASSERT_EQ(stat((host + "/pic.gif").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    // Through a link to a writable file the save goes on.
    spit(host + "/open.gif", "old");
    ASSERT_EQ(symlink("open.gif", (host + "/link.gif").c_str()), 0);
    // The same SAVEFILE is used after a refusal, so the earlier read_only result must not block
    // this save.
    FILE *fp = save_open(&s, (dos + "\\LINK.GIF").c_str());
    ASSERT_NE(fp, nullptr);
    std::fputs("new", fp);
    ASSERT_EQ(save_commit(&s), 0);
    EXPECT_EQ(slurp(host + "/open.gif"), "new");
}

TEST_F(SaveFile, AnotherUsersFileInASharedFolderIsReadOnly)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    spit(host + "/theirs.gif", "theirs");
    ASSERT_EQ(chmod((host + "/theirs.gif").c_str(), 0644), 0);
    // A rename needs write permission on the folder, not on the file, so the system would let
    // another user replace this one. The refusal has to come from the save helper.
    ASSERT_EQ(chmod(host.c_str(), 0777), 0);  // anyone may create files here
    // A child that is the user "nobody" tries to save over root's file.
    const pid_t child = fork();
    if (child == 0) {
        // The group is changed first, because after setuid the process may no longer change it.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        SAVEFILE s;
        const FILE *fp = save_open(&s, (dos + "\\THEIRS.GIF").c_str());
        // _exit skips the exit handlers and stdio buffers copied from the parent. Status 0 means
        // refused as read-only, 1 any other result and 2 that the user could not be changed.
        _exit(fp == nullptr && s.read_only == 1 ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "refused as read-only";
    EXPECT_EQ(slurp(host + "/theirs.gif"), "theirs");
    EXPECT_EQ(entries(host), std::vector<std::string>{"theirs.gif"});
}

TEST_F(SaveFile, TemporaryFilesOfEndedSavesGoAtTheNextSave)
{
    // A process that has ended: its temporary files are stale.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    // Once the child has been waited for, its process id no longer names a process.
    waitpid(child, nullptr, 0);
    // The name is a dot, the target's name, the process id, a number and ".tmp"; the id tells
    // whether the save can still be running.
    const std::string dead = "." + std::string("pic.gif.") + std::to_string(child) + ".3.tmp";
    // The parent process is still running, so its temporary file must stay.
    const std::string alive = ".pic.gif." + std::to_string(getppid()) + ".1.tmp";
    spit(host + "/" + dead, "half a save");
    spit(host + "/" + alive, "a save in progress");
    // This name and the next each lack part of the pattern, so a cleanup that matched on ".tmp"
    // alone would wrongly delete them.
    spit(host + "/.notes.tmp", "not ours");
    spit(host + "/pic.gif.7.1.tmp", "not hidden, not ours");
    SAVEFILE s;
    // The target differs from the stale file's, which shows that the cleanup covers the folder and
    // not just one name.
    FILE *fp = save_open(&s, (dos + "\\OTHER.GIF").c_str());
    ASSERT_NE(fp, nullptr);
    std::fputs("x", fp);
    ASSERT_EQ(save_commit(&s), 0);
    std::vector<std::string> kept = {alive, ".notes.tmp", "OTHER.GIF", "pic.gif.7.1.tmp"};
    // Sorted the same way as the result of entries, so the two lists can be compared directly.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries(host), kept);
}

}  // namespace
