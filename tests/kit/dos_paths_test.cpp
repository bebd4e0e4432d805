// Paths, names, aliases and directory search of the DOS layer, on a scratch folder
// under /tmp whose name fits 8.3.
#include <algorithm>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "kit/dos_files.h"

namespace {

// Gives each test its own scratch folder and keeps that folder's name in both spellings, the host
// one and the DOS one. Tests create files through the host path and then look at them through the
// DOS calls, or the other way round, so each view checks the other. SetUp resets the DOS layer
// before the test, and TearDown resets it again, goes back to the saved working directory and only
// then deletes the folder.
class DosFiles : public ::testing::Test {
  protected:
    std::string host;  // /tmp/pvNNNNNN
    std::string dos;   // C:\TMP\PVNNNNNN
    char old_cwd[PATH_MAX] = {};

    void SetUp() override
    {
        dos_files_reset();
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        static int serial = 0;
        // The remainder keeps the number within six digits, so "PV" and the digits fill eight
        // characters and the folder needs no alias. The serial separates tests run in one process:
        // pid 1234 with serial 2 gives 8640, hence /tmp/pv008640 and C:\TMP\PV008640.
        const int id = (int(getpid()) * 7 + serial++) % 1000000;
        char name[32];
        std::snprintf(name, sizeof name, "/tmp/pv%06d", id);
        host = name;
        // A folder left by an earlier run with the same number has to go first, because mkdir
        // fails on an existing name.
        std::string cmd = "rm -rf " + host;
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        ASSERT_EQ(mkdir(host.c_str(), 0755), 0);
        std::snprintf(name, sizeof name, "C:\\TMP\\PV%06d", id);
        dos = name;
    }
    void TearDown() override
    {
        dos_files_reset();
        // This comes before the removal, so a test that moved into the scratch folder does not
        // leave the process in a deleted directory, where the next getcwd would fail.
        ASSERT_EQ(chdir(old_cwd), 0);
        std::string cmd = "rm -rf " + host;
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // The parent folder has to exist already, since fopen creates no directories. A failed ASSERT
    // here leaves only this helper, and the calling test runs on.
    void make_file(const std::string &rel, const std::string &text = "x")
    {
        const std::string p = host + "/" + rel;
        FILE *fp = std::fopen(p.c_str(), "wb");
        ASSERT_NE(fp, nullptr) << p;
        std::fputs(text.c_str(), fp);
        std::fclose(fp);
    }
    void make_dir(const std::string &rel) { ASSERT_EQ(mkdir((host + "/" + rel).c_str(), 0755), 0); }
    // Turns a refusal into the text "(fails)", so that tables can list refused paths beside good
    // ones.
    std::string to_host(const std::string &d)
    {
        char buf[4096];
        if (dos_host_path(d.c_str(), buf, int(sizeof buf)) != 0)
            return "(fails)";
        return buf;
    }
    // Every entry of a search, as "NAME" or "NAME/" for directories.
    std::vector<std::string> search(const std::string &pattern, int attrib)
    {
        std::vector<std::string> out;
        ffblk f;
        // The same ffblk carries the search from one call to the next, so it must stay untouched
        // in between. A first call that fails gives an empty list, which is how a missing folder
        // shows up.
        for (int rc = dos_findfirst(pattern.c_str(), &f, attrib); rc == 0; rc = dos_findnext(&f))
            out.push_back(std::string(f.ff_name) + ((f.ff_attrib & FA_DIREC) ? "/" : ""));
        return out;
    }
};

// Parts that exist are matched without regard to case and come back in their host spelling, while
// parts that do not exist keep the spelling typed. So MIXED becomes Mixed, but NoDir stays NoDir.
// Going up from the root stays at the root, and drives A and B are refused.
TEST_F(DosFiles, PathMappingTable)
{
    make_dir("Mixed");
    make_file("Mixed/file.txt");
    make_file("a.gif");
    make_dir("sub");
    const struct {
        std::string dos, host;
    } cases[] = {
        {"C:\\", "/"},
        {"c:\\tmp", "/tmp"},
        {"C:/TMP/", "/tmp"},
        {dos + "\\MIXED\\FILE.TXT", host + "/Mixed/file.txt"},
        {dos + "\\mixed\\File.Txt", host + "/Mixed/file.txt"},
        {dos + "\\NEW.GIF", host + "/NEW.GIF"},
        {dos + "\\NoDir\\pic.gif", host + "/NoDir/pic.gif"},
        {dos + "\\SUB\\..\\A.GIF", host + "/a.gif"},
        {dos + "\\.\\SUB\\", host + "/sub"},
        {"C:\\..\\..\\TMP", "/tmp"},
        {"A:\\PIC.GIF", "(fails)"},
        {"b:", "(fails)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(to_host(c.dos), c.host) << c.dos;
}

TEST_F(DosFiles, RelativePathsStartAtTheCurrentDirectory)
{
    make_dir("Sub");
    make_file("Sub/Pic.gif");
    ASSERT_EQ(dos_chdir(dos.c_str()), 0);
    EXPECT_EQ(to_host("SUB\\PIC.GIF"), host + "/Sub/Pic.gif");
    // No backslash follows the drive, so the path counts from the current directory. The empty
    // path below stands for that directory itself.
    EXPECT_EQ(to_host("C:SUB"), host + "/Sub");
    EXPECT_EQ(to_host(""), host);
}

TEST_F(DosFiles, HostPathThatDoesNotFitIsRefused)
{
    char small[8];
    // "/tmp" needs five bytes with its terminator: a length of 4 is refused and 5 is an exact fit.
    // The array is larger than both, so the length passed is what decides.
    EXPECT_EQ(dos_host_path("C:\\TMP", small, 4), -1);
    EXPECT_EQ(dos_host_path("C:\\TMP", small, 5), 0);
    EXPECT_STREQ(small, "/tmp");
}

TEST_F(DosFiles, AliasesOfNamesThatDoNotFit)
{
    const char *names[] = {"My Holiday Picture.gif",
                           "My Holiday Photo.gif",
                           "readme.txt",
                           "archive.tar.gz",
                           "Photo.GIF",
                           "a b.gif",
                           "verylongname",
                           "x.gif",
                           "X.GIF",
                           "MYHOLI~1.JPG",
                           "LIST.HTML"};
    // Each file holds its own real name as its text, so reading it back through an alias proves
    // which file was opened. The host file system must tell x.gif from X.GIF.
    for (const char *n : names)
        make_file(n, n);
    // An alias keeps up to six characters of the name, then "~" and a number, then up to three of
    // the last extension. Spaces drop out, so "a b.gif" gives AB~1.GIF. A name that already fits
    // keeps itself: X.GIF wins over x.gif, which becomes X~1.GIF. MYHOLI~1.JPG does not use up a
    // number of the .GIF aliases, because the extension differs.
    const struct {
        const char *dos_name, *real;
    } cases[] = {
        {"MYHOLI~1.GIF", "My Holiday Photo.gif"},  // real names sorted: "Ph" before "Pi"
        {"MYHOLI~2.GIF", "My Holiday Picture.gif"},
        {"README.TXT", "readme.txt"},
        {"ARCHIV~1.GZ", "archive.tar.gz"},
        {"PHOTO.GIF", "Photo.GIF"},
        {"AB~1.GIF", "a b.gif"},
        {"VERYLO~1", "verylongname"},
        {"X.GIF", "X.GIF"},
        {"X~1.GIF", "x.gif"},
        {"MYHOLI~1.JPG", "MYHOLI~1.JPG"},
        {"LIST~1.HTM", "LIST.HTML"},
    };
    std::vector<std::string> listed = search(dos + "\\*.*", 0);
    for (const auto &c : cases) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), c.dos_name), listed.end()) << c.dos_name;
        EXPECT_EQ(to_host(dos + "\\" + c.dos_name), host + "/" + c.real) << c.dos_name;
        FILE *fp = dos_fopen((dos + "\\" + c.dos_name).c_str(), "rb");
        ASSERT_NE(fp, nullptr) << c.dos_name;
        char buf[64] = {};
        // One byte less than the zeroed buffer is read, so the text stays terminated for the
        // comparison.
        EXPECT_GT(std::fread(buf, 1, sizeof buf - 1, fp), 0u);
        std::fclose(fp);
        EXPECT_STREQ(buf, c.real) << c.dos_name;
    }
    // With every expected alias found above, equal counts mean that nothing else was listed and no
    // file came up twice.
    EXPECT_EQ(listed.size(), std::size(cases));
}

TEST_F(DosFiles, SingleLongNameOpensByItsAlias)
{
    make_file("My Holiday Picture.gif", "GIF89a");
    FILE *fp = dos_fopen((dos + "\\MYHOLI~1.GIF").c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
    char back[DOS_MAXPATH];
    // The opposite direction: a host path with a long name has to yield the same alias that opened
    // the file.
    ASSERT_EQ(dos_from_host_path((host + "/My Holiday Picture.gif").c_str(), back, DOS_MAXPATH), 0);
    EXPECT_EQ(std::string(back), dos + "\\MYHOLI~1.GIF");
    EXPECT_EQ(dos_exists((dos + "\\myholi~1.gif").c_str(), 0), 1);
    EXPECT_EQ(dos_remove((dos + "\\MYHOLI~1.GIF").c_str()), 0);
    // Checked on the host side, so the removal through the alias is known to have reached the
    // long-named file.
    EXPECT_EQ(access((host + "/My Holiday Picture.gif").c_str(), F_OK), -1);
}

TEST_F(DosFiles, AliasesAreStableWhateverTheOrderOfCreation)
{
    std::vector<std::string> names;
    for (int i = 0; i < 12; i++)
        names.push_back("Long name number " + std::to_string(i) + ".gif");
    make_dir("one");
    make_dir("two");
    for (const auto &n : names)
        make_file("one/" + n);
    // The second folder gets the same names in reverse, so numbers handed out in order of creation
    // or of raw directory reading could differ between the two lists.
    for (auto it = names.rbegin(); it != names.rend(); ++it)
        make_file("two/" + *it);
    const auto a = search(dos + "\\ONE\\*.GIF", 0);
    const auto b = search(dos + "\\TWO\\*.GIF", 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, search(dos + "\\ONE\\*.GIF", 0));
    // Ten and more: the number takes a character of the name.
    EXPECT_NE(std::find(a.begin(), a.end(), "LONGN~10.GIF"), a.end());
    // All twelve names begin with the same letters. One digit leaves room for six of them,
    // LONGNA~9, and two digits for five, LONGN~10, so the alias never exceeds eight characters.
    EXPECT_NE(std::find(a.begin(), a.end(), "LONGNA~9.GIF"), a.end());
    EXPECT_EQ(a.size(), names.size());
}

TEST_F(DosFiles, SearchOrderAttributesAndPatterns)
{
    make_file("b.gif", "12345");
    make_file("A.GIF");
    make_file("c.Gif");
    make_file("note");
    make_file(".secret.gif");
    make_dir("old");
    make_dir("photos.new");
    // The result is in name order, not in order of creation, and the names are shown in capitals
    // whatever the host spelling.
    EXPECT_EQ(search(dos + "\\*.GIF", 0), (std::vector<std::string>{"A.GIF", "B.GIF", "C.GIF"}));
    // A leading dot makes a host file hidden, so it appears only when FA_HIDDEN is asked for. The
    // dot is dropped from its alias, which makes .secret.gif into SECRET~1.GIF.
    EXPECT_EQ(search(dos + "\\*.gif", FA_HIDDEN),
              (std::vector<std::string>{"A.GIF", "B.GIF", "C.GIF", "SECRET~1.GIF"}));
    // a folder with a dot in its name is aliased without an extension, so "*." lists it
    EXPECT_EQ(search(dos + "\\*.", FA_DIREC),
              (std::vector<std::string>{"../", "NOTE", "OLD/", "PHOTOS~1/"}));
    // FA_DIREC adds folders to the plain files instead of replacing them. "*.*" also matches names
    // without an extension, such as NOTE, and the parent entry comes first.
    EXPECT_EQ(
        search(dos + "\\*.*", FA_DIREC),
        (std::vector<std::string>{"../", "A.GIF", "B.GIF", "C.GIF", "NOTE", "OLD/", "PHOTOS~1/"}));
    EXPECT_EQ(search(dos + "\\?.GIF", 0), (std::vector<std::string>{"A.GIF", "B.GIF", "C.GIF"}));
    EXPECT_EQ(search(dos + "\\B*.*", 0), (std::vector<std::string>{"B.GIF"}));
    EXPECT_TRUE(search(dos + "\\*.PAV", FA_DIREC).empty());
    EXPECT_TRUE(search(dos + "\\NOWHERE\\*.*", FA_DIREC).empty());

    ffblk f;
    ASSERT_EQ(dos_findfirst((dos + "\\b.gif").c_str(), &f, 0), 0);
    EXPECT_STREQ(f.ff_name, "B.GIF");
    EXPECT_EQ(f.ff_fsize, 5);
    EXPECT_EQ(f.ff_attrib & FA_DIREC, 0);
    // A packed DOS date keeps the month and day in its low nine bits and the years since 1980
    // above them, so 40 stands for 2020.
    EXPECT_GE(f.ff_fdate >> 9, 40);  // a year after 2020
    EXPECT_EQ(dos_findnext(&f), -1);
    // Asking again after the end has to keep failing and must not start the search over.
    EXPECT_EQ(dos_findnext(&f), -1);
    ASSERT_EQ(dos_findfirst((dos + "\\OLD").c_str(), &f, FA_DIREC), 0);
    EXPECT_EQ(f.ff_attrib & FA_DIREC, FA_DIREC);
    // Even a folder named exactly is found only when FA_DIREC is given.
    EXPECT_EQ(dos_findfirst((dos + "\\OLD").c_str(), &f, 0), -1);
}

TEST_F(DosFiles, SearchStoppedEarlyAndManySearchesAtOnce)
{
    make_file("a.gif");
    make_file("b.gif");
    ffblk many[20];
    for (auto &f : many)
        ASSERT_EQ(dos_findfirst((dos + "\\*.GIF").c_str(), &f, 0), 0);
    // The newest searches go on; the oldest were given up for them.
    EXPECT_EQ(dos_findnext(&many[19]), 0);
    // The first call had already delivered A.GIF, so the next entry is B.GIF.
    EXPECT_STREQ(many[19].ff_name, "B.GIF");
    EXPECT_EQ(dos_findnext(&many[0]), -1);
    for (auto &f : many)
        dos_findclose(&f);
    // Closing a second time has to be harmless, as it was above for the searches already given up.
    // The block stays finished afterwards.
    dos_findclose(&many[3]);
    EXPECT_EQ(dos_findnext(&many[3]), -1);
}

TEST_F(DosFiles, DriveRootHasNoParentEntry)
{
    const auto root = search("C:\\*.*", FA_DIREC);
    EXPECT_EQ(std::find(root.begin(), root.end(), "../"), root.end());
    EXPECT_NE(std::find(root.begin(), root.end(), "TMP/"), root.end());
    ASSERT_EQ(dos_chdir("C:\\"), 0);
    char cwd[DOS_MAXPATH];
    ASSERT_EQ(dos_getcwd(cwd, DOS_MAXPATH), 0);
    EXPECT_STREQ(cwd, "C:\\");
    char drive[DOS_MAXDRIVE], dir[DOS_MAXDIR], name[DOS_MAXFILE], ext[DOS_MAXEXT],
        merged[DOS_MAXPATH];
    // The root splits into "C:" and "\" with an empty name and extension, and merging must not add
    // a second backslash.
    dos_fnsplit(cwd, drive, dir, name, ext);
    dos_fnmerge(merged, drive, dir, name, ext);
    EXPECT_STREQ(merged, "C:\\");
    EXPECT_EQ(to_host("C:\\..\\"), "/");
}

TEST_F(DosFiles, CurrentDirectoryDrivesAndMkdir)
{
    make_dir("Work Files");
    // WORKFILES without its space has nine letters, one too many, hence the alias. The current
    // directory is then reported by that alias and not by the host name.
    ASSERT_EQ(dos_chdir((dos + "\\WORKFI~1").c_str()), 0);
    char cwd[DOS_MAXPATH];
    ASSERT_EQ(dos_getcwd(cwd, DOS_MAXPATH), 0);
    EXPECT_EQ(std::string(cwd), dos + "\\WORKFI~1");
    char tiny[6];
    // Six bytes cannot hold the path, and the call fails instead of returning a shortened one.
    EXPECT_EQ(dos_getcwd(tiny, int(sizeof tiny)), -1);
    EXPECT_EQ(dos_chdir((dos + "\\MISSING").c_str()), -1);
    EXPECT_EQ(dos_chdir("A:\\"), -1);

    EXPECT_EQ(dos_getdisk(), 2);
    EXPECT_EQ(dos_setdisk(2), 3);
    // Drives count from 0, so 2 is C. Selecting A returns the same 3 as selecting C, and the
    // current drive stays C, as the next line checks.
    EXPECT_EQ(dos_setdisk(0), 3);
    EXPECT_EQ(dos_getdisk(), 2);
    EXPECT_EQ(dos_probe_drive(2), 0);
    EXPECT_NE(dos_probe_drive(0), 0);
    EXPECT_NE(dos_probe_drive(1), 0);

    EXPECT_EQ(dos_mkdir((dos + "\\LIB").c_str()), 0);
    struct stat st;
    EXPECT_EQ(stat((host + "/LIB").c_str(), &st), 0);
    EXPECT_EQ(dos_exists((dos + "\\lib").c_str(), 1), 1);
    // The last argument picks the kind sought: 1 finds the folder, while 0 looks for a file and
    // does not accept a folder of that name.
    EXPECT_EQ(dos_exists((dos + "\\lib").c_str(), 0), 0);
    EXPECT_EQ(dos_mkdir((dos + "\\LIB").c_str()), -1);
    EXPECT_EQ(dos_mkdir("A:\\LIB"), -1);
}

TEST_F(DosFiles, NewFilesKeepTheNameAsTyped)
{
    make_file("old.gif", "old");
    FILE *fp = dos_fopen((dos + "\\House.PAV").c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
    EXPECT_EQ(access((host + "/House.PAV").c_str(), F_OK), 0);
    // An existing file is found ignoring case, not created a second time.
    fp = dos_fopen((dos + "\\OLD.GIF").c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    std::fclose(fp);
    // Had the open created a new file, OLD.GIF would now stand beside old.gif.
    EXPECT_EQ(access((host + "/OLD.GIF").c_str(), F_OK), -1);
    EXPECT_EQ(dos_fopen("A:\\X.GIF", "rb"), nullptr);
}

TEST(DosNames, SplitTable)
{
    const std::string long_dir = "\\" + std::string(200, 'D') + "\\";
    // A last part without a closing backslash counts as a name even if it is a folder, but ".."
    // belongs to the directory. The extension starts at the last dot and includes it, so "*." has
    // the extension ".". Names are cut to eight characters and extensions to the dot and three
    // more. The flags tell which parts were found.
    const struct {
        std::string path;
        const char *drive, *dir, *name, *ext;
        int flags;
    } cases[] = {
        {"C:\\HOME\\ANNA\\PIC.GIF", "C:", "\\HOME\\ANNA\\", "PIC", ".GIF",
         DOS_DRIVE | DOS_DIRECTORY | DOS_FILENAME | DOS_EXTENSION},
        {"C:\\", "C:", "\\", "", "", DOS_DRIVE | DOS_DIRECTORY},
        {"C:", "C:", "", "", "", DOS_DRIVE},
        {"C:\\HOME\\ANNA", "C:", "\\HOME\\", "ANNA", "", DOS_DRIVE | DOS_DIRECTORY | DOS_FILENAME},
        {"PIC", "", "", "PIC", "", DOS_FILENAME},
        {"*.GIF", "", "", "*", ".GIF", DOS_FILENAME | DOS_EXTENSION | DOS_WILDCARDS},
        {"C:\\WORK\\*.", "C:", "\\WORK\\", "*", ".",
         DOS_DRIVE | DOS_DIRECTORY | DOS_FILENAME | DOS_EXTENSION | DOS_WILDCARDS},
        {"\\A\\..", "", "\\A\\..", "", "", DOS_DIRECTORY},
        {"..", "", "..", "", "", DOS_DIRECTORY},
        {"C:\\VERYLONGNAME.GIFX", "C:", "\\", "VERYLONG", ".GIF",
         DOS_DRIVE | DOS_DIRECTORY | DOS_FILENAME | DOS_EXTENSION},
        {"  C:\\X.Y", "C:", "\\", "X", ".Y",
         DOS_DRIVE | DOS_DIRECTORY | DOS_FILENAME | DOS_EXTENSION},
        {"A.B.C", "", "", "A.B", ".C", DOS_FILENAME | DOS_EXTENSION},
        {"C:/UNIX/STYLE.GIF", "C:", "/UNIX/", "STYLE", ".GIF",
         DOS_DRIVE | DOS_DIRECTORY | DOS_FILENAME | DOS_EXTENSION},
        // Longer than a DOS path: cut at 128 characters first.
        {"C:" + long_dir + "NAME.GIF", "C:", "\\", "DDDDDDDD", "",
         DOS_DRIVE | DOS_DIRECTORY | DOS_FILENAME},
    };
    for (const auto &c : cases) {
        char drive[DOS_MAXDRIVE], dir[DOS_MAXDIR], name[DOS_MAXFILE], ext[DOS_MAXEXT];
        // Filling the buffer first shows a missing terminator, which the comparison with the
        // expected directory would reveal.
        std::memset(dir, 'z', sizeof dir);
        const int flags = dos_fnsplit(c.path.c_str(), drive, dir, name, ext);
        EXPECT_STREQ(drive, c.drive) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
        EXPECT_STREQ(ext, c.ext) << c.path;
        EXPECT_EQ(flags, c.flags) << c.path;
    }
    // Callers may pass null for parts they do not want, and the flags are still worked out.
    EXPECT_EQ(dos_fnsplit("C:\\X.GIF", nullptr, nullptr, nullptr, nullptr),
              DOS_DRIVE | DOS_DIRECTORY | DOS_FILENAME | DOS_EXTENSION);
}

TEST(DosNames, MergeTable)
{
    const std::string long_dir(200, 'D');
    // Missing punctuation is supplied: a colon after "C", a backslash after "\HOME", a dot before
    // "GIF". Null parts count as empty ones. The last case stops at 128 characters, two for the
    // drive and 126 of the directory, so the name and extension are lost.
    const struct {
        const char *drive, *dir, *name, *ext;
        std::string path;
    } cases[] = {
        {"C:", "\\HOME\\", "PIC", ".GIF", "C:\\HOME\\PIC.GIF"},
        {"C:", "\\HOME", "PIC", "GIF", "C:\\HOME\\PIC.GIF"},
        {"C:", "\\", "", "", "C:\\"},
        {"C", "\\WORK\\", "*", ".PAV", "C:\\WORK\\*.PAV"},
        {"", "", "A", ".B", "A.B"},
        {"", "", "", "", ""},
        {nullptr, nullptr, "N", nullptr, "N"},
        {"C:", long_dir.c_str(), "NAME", ".GIF", "C:" + long_dir.substr(0, 126)},
    };
    for (const auto &c : cases) {
        char path[DOS_MAXPATH];
        dos_fnmerge(path, c.drive, c.dir, c.name, c.ext);
        EXPECT_EQ(std::string(path), c.path);
    }
}

TEST(DosNames, SplitThenMergeGivesThePathBack)
{
    // These paths keep within 8.3, since a longer name would be cut by the split and could not
    // come back.
    for (const char *p : {"C:\\HOME\\ANNA", "C:\\", "C:\\WORK\\MY.DIR", "C:\\A\\B\\C.GIF"}) {
        char drive[DOS_MAXDRIVE], dir[DOS_MAXDIR], name[DOS_MAXFILE], ext[DOS_MAXEXT];
        char merged[DOS_MAXPATH];
        dos_fnsplit(p, drive, dir, name, ext);
        dos_fnmerge(merged, drive, dir, name, ext);
        EXPECT_STREQ(merged, p);
    }
}

}  // namespace
