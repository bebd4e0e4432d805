// Faults met by the real program, headless: damaged floss tables, saves that cannot be
// made (a full disk, a read-only file), temporary files left by saves that were killed,
// start folders with long paths, and a configured chart too large to hold. Each fault
// gets a message that names the file and the cause, and nothing is lost or replaced.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/headless_run.h"

namespace fs = std::filesystem;
using headless::num;
using headless::read_state;
using headless::STATE;

namespace {

// Types the name of the picture that Faults::SetUp and the long-folder test write, so a rename has
// to be made in all three places.
const std::string OPEN = "key Alt-G\nkey F\ntype A.GIF\nkey Enter\n";
// The same for a picture whose colour 0 covers a cell: it stays the fabric.
const std::string OPEN_ZERO = OPEN + "key Esc\n";

std::string read_file(const fs::path &file)
{
    // Binary mode keeps CR LF pairs as they are on disk. A file that cannot be opened gives an
    // empty string, so a comparison with it fails instead of throwing.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A floss table: the count, then one 29-byte record per (number, name); a name of 20
// characters has no end mark.
std::string floss_table(int count, const std::vector<std::pair<int, std::string>> &flosses)
{
    std::string t;
    // The count is written as given and not taken from flosses, so that a case can count wrongly
    // on purpose: -2 passes the mask as 0xFFFE.
    headless::put16(t, unsigned(count) & 0xFFFF);
    for (const auto &[number, name] : flosses) {
        // Each record gets the same colour, since the checks look at numbers and names alone. 3
        // bytes of colour, 2 of number, 20 of name and twice 2 of zero make the 29.
        t += std::string("\x40\x80\xC0", 3);
        headless::put16(t, unsigned(number));
        std::string n = name;
        // Pads a short name with zero bytes up to 20. A name of exactly 20 gets none, which is how
        // the case of twenty B's loses its end mark.
        n.resize(20, '\0');
        t += n;
        headless::put16(t, 0);
        headless::put16(t, 0);
    }
    return t;
}

// The floss lines of a state dump ("color i r g b ... floss n name"), in order.
std::vector<std::string> flosses_of(const STATE &s)
{
    std::vector<std::string> out;
    // Cuts each value from the space before "floss" on, so the results look like " floss 3712
    // Salmon", leading space included. The colour index and its red, green and blue fall away,
    // because a new table may change them. A colour line without that word makes substr throw,
    // which fails the test.
    for (const auto &[name, value] : s)
        if (name.rfind("color ", 0) == 0)
            out.push_back(value.substr(value.find(" floss ")));
    return out;
}

// The pid of a process that has ended.
pid_t ended_pid()
{
    // Gives a number that was a real process a moment ago, which is surer than an invented one
    // that might belong to a running program.
    const pid_t child = fork();
    // _exit skips the exit handlers and the flushing of stdio buffers copied from the parent; with
    // exit, test output still in a buffer could be printed twice.
    if (child == 0)
        _exit(0);
    // Until it is waited for, an ended child stays in the process table and its number still
    // counts as in use.
    waitpid(child, nullptr, 0);
    return child;
}

// Each test gets a fresh start folder holding A.GIF, a picture of 3 by 2 cells with six palette
// colours. Five cells have colours 1 to 5 and the last has colour 0, so a chart opened with
// OPEN_ZERO counts 5 stitches. A test that needs another picture writes over A.GIF before it
// starts the program.
struct Faults : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        dir = headless::make_start_dir("faults", true);
        ASSERT_EQ(headless::write_pillow_gif(
                      dir / "A.GIF", 3, 2,
                      {255, 255, 255, 200, 0, 0, 0, 160, 0, 0, 0, 220, 230, 200, 0, 120, 0, 120},
                      {1, 2, 3, 4, 5, 0}),
                  0);
    }
    void TearDown() override
    {
        // Removing entries needs write permission on their folder, and this form of remove_all
        // throws when it is refused, so the permission is given back first. The result of the
        // command is ignored, as there is nothing to do about a failure here.
        std::system(("chmod -R u+w '" + dir.string() + "' 2>/dev/null").c_str());
        fs::remove_all(dir);
    }
    // Where the dumps land for the tests that build their own command line with --out=out; the
    // others read r.out from headless::run.
    fs::path out() const { return dir / "out"; }
};

}  // namespace

TEST_F(Faults, DamagedFlossTablesAreRefusedAndTheFlossesStay)
{
    // A sound table of 2 + 2 * 29 = 60 bytes, from which two of the cases are made. Without its
    // last 18 bytes it is 42 long: the count, the first record, then 3 + 2 + 6 bytes of the
    // second, so it ends right after the letters "Salmon".
    const std::string salmon = floss_table(2, {{3713, "Salmon Very Light"}, {3712, "Salmon"}});
    const struct {
        const char *why;
        std::string bytes;
        int message;  // -1: the table is taken
    } cases[] = {
        {"an empty file", "", 66},
        {"32767 flosses counted over 3 records",
         floss_table(32767, {{1, "one"}, {2, "two"}, {3, "three"}}), 68},
        {"a negative count", floss_table(-2, {{1, "one"}, {2, "two"}}), 67},
        {"the last record cut in its name", salmon.substr(0, salmon.size() - 18), 68},
        {"a name without its end mark", floss_table(1, {{310, std::string(20, 'B')}}), 69},
        {"extra bytes after the records", salmon + "trailing bytes", -1},
    };
    // Each case starts the program anew, so a table taken in one case cannot colour the next.
    for (const auto &c : cases) {
        // The stream is a temporary that closes at the end of this statement, so the whole table
        // is on disk before the program starts.
        std::ofstream(dir / "BAD.DMC", std::ios::binary | std::ios::trunc) << c.bytes;
        // Enter is sent only where a message is expected, to close it before the last dump. In the
        // case that is taken there is no box, and the key would reach the main screen instead.
        const auto r = headless::run(dir, OPEN_ZERO +
                                              "state before\nkey Alt-D\nkey F\ntype "
                                              "BAD.DMC\nkey Enter\nstate message\n" +
                                              (c.message > 0 ? "key Enter\n" : "") + "state end\n");
        EXPECT_EQ(r.status, 0) << c.why;
        const STATE before = read_state(r.out / "before.txt");
        const STATE message = read_state(r.out / "message.txt");
        const STATE end = read_state(r.out / "end.txt");
        // Shows that the picture did open. Without a chart, before and after would both have no
        // flosses and the comparison below would pass for nothing.
        ASSERT_EQ(num(before, "NUM_OF_SYMBOLS"), 5) << c.why;
        EXPECT_EQ(num(message, "shown_message"), c.message) << c.why;
        EXPECT_EQ(num(end, "shown_message"), -1) << c.why;
        const std::string floss_file = end.at("rgb_file_here");
        if (c.message > 0) {
            const std::string text = message.at("shown_message_text");
            EXPECT_NE(text.find("\\BAD.DMC"), std::string::npos) << c.why << ": " << text;
            EXPECT_EQ(flosses_of(end), flosses_of(before)) << c.why << ": the flosses stay";
            // The 11 characters are the backslash and MASTER.DMC; a refused table must not become
            // the current one either.
            EXPECT_EQ(floss_file.substr(floss_file.size() - 11), "\\MASTER.DMC") << c.why;
        } else {
            EXPECT_EQ(floss_file.substr(floss_file.size() - 8), "\\BAD.DMC") << c.why;
            // The table holds two flosses, so each colour of the chart must have been matched to
            // one of them.
            for (const auto &f : flosses_of(end))
                EXPECT_TRUE(f == " floss 3713 Salmon Very Light" || f == " floss 3712 Salmon")
                    << c.why << ": " << f;
        }
    }
}

TEST_F(Faults, ASaveOverAReadOnlyFileIsRefusedAndTheFileStays)
{
    // Kept as a string so that the file can be compared byte for byte afterwards. It names display
    // 5, which the letter S on the command line overrules.
    const std::string old = "5,480,640,10,10\r\nC:\\LIB\\ \r\nC:\\MASTER.DMC \r\nC:\\ \r\nC:\\";
    std::ofstream(dir / "pavlom2.cfg", std::ios::binary) << old;
    ASSERT_EQ(chmod((dir / "pavlom2.cfg").c_str(), 0444), 0);
    // The file's own settings are not used: the display letter S skips it.
    const auto r = headless::run(dir, "key Alt-F\nkey S\nstate message\nkey Enter\nkey Esc\n", "S");
    EXPECT_EQ(r.status, 0);
    const STATE message = read_state(r.out / "message.txt");
    EXPECT_EQ(num(message, "shown_message"), 63);
    const std::string text = message.at("shown_message_text");
    EXPECT_NE(text.find("pavlom2.cfg"), std::string::npos) << text;
    EXPECT_NE(text.find("read-only"), std::string::npos) << text;
    EXPECT_EQ(read_file(dir / "pavlom2.cfg"), old);
    struct stat st;
    ASSERT_EQ(stat((dir / "pavlom2.cfg").c_str(), &st), 0);
    // The mask drops the file type bits. A save that put a new file in the place of the old one
    // could keep the bytes and still lose this mode, so both are checked.
    EXPECT_EQ(st.st_mode & 0777, 0444u) << "still read-only";
    // The temporary files of a save have .tmp in their names, as the test of killed saves below
    // shows; a refused save may leave none.
    for (const auto &e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(Faults, ASaveThatFindsNoRoomSaysWhichFileAndWhy)
{
    // 40 000 stitches of five colours at random make a chart file of over 16 kilobytes.
    std::vector<int> cells(200 * 200);
    // A fixed seed gives the same picture in each run. The 32-bit product wraps round, which is
    // defined for unsigned numbers. The first step gives 3554416254, whose upper half is 54236,
    // and 54236 % 5 + 1 makes the first cell 2. The upper half is used because the low bits of
    // such a generator repeat after a few steps.
    uint32_t seed = 12345;
    for (auto &c : cells) {
        seed = seed * 1103515245u + 12345u;
        c = int((seed >> 16) % 5u) + 1;
    }
    ASSERT_EQ(headless::write_pillow_gif(
                  dir / "A.GIF", 200, 200,
                  {255, 255, 255, 200, 0, 0, 0, 160, 0, 0, 0, 220, 230, 200, 0, 120, 0, 120},
                  cells),
              0);
    // Plain OPEN is enough here: the cells run from 1 to 5, so colour 0 covers none and the extra
    // Esc of OPEN_ZERO is not wanted.
    const std::string script = OPEN + "key Alt-Z\nkey Enter\nstate message\nkey Enter\nstate end\n";
    // The script is written by hand because the program has to be started inside a shell that
    // first mounts a file system or sets a limit.
    std::ofstream(dir / "script.txt") << script;
    const std::string run = "'" + std::string(PAVLOM_BINARY) +
                            "' --headless --script=script.txt --out=out >out/stdout.txt 2>&1";
    // A full small file system where one can be mounted; else a limit on the size of the
    // files the program writes, which the program meets as a write that fails.
    const bool mountable = std::system("unshare -rm true >/dev/null 2>&1") == 0;
    std::string cmd;
    if (mountable) {
        // The fourth line is the folder for charts, so the picture is opened from FULL and its
        // chart is saved there, while floss table, library and prints stay outside the full disk.
        std::ofstream(dir / "pavlom2.cfg", std::ios::binary)
            << "37,480,640,10,10\r\n.\\LIB\\ \r\n.\\MASTER.DMC \r\n.\\FULL\\ \r\n.\\PAVPRT\\";
        fs::create_directories(dir / "FULL");
        // The order matters: A.GIF is copied while there is room, then dd fills what is left. dd
        // ends with an error when the disk is full, so "true" keeps the && chain going. The mount
        // exists only inside this unshare and is gone when it ends, which is why the listing is
        // taken here and written to the folder outside.
        cmd = "cd '" + dir.string() +
              "' && unshare -rm sh -c 'mount -t tmpfs -o size=64k none FULL && cp A.GIF FULL/ && "
              "(dd if=/dev/zero of=FULL/FILL bs=1k 2>/dev/null; true) && " +
              run + "; ls -a FULL > out/full.txt'";
    } else {
        // Eight blocks are 4 or 8 kilobytes, depending on the shell's block size. The chart is
        // larger than either, and the small text dumps must stay below it.
        cmd = "cd '" + dir.string() + "' && ulimit -f 8 && " + run;
    }
    // On the mounted disk this is the status of the final ls, and under the limit it is the
    // program's own.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const STATE message = read_state(out() / "message.txt");
    EXPECT_EQ(num(message, "shown_message"), 60);
    const std::string text = message.at("shown_message_text");
    EXPECT_NE(text.find("A.PAV"), std::string::npos) << text;
    EXPECT_NE(text.find("no room on the disk"), std::string::npos) << text;
    EXPECT_NE(text.find("earlier file is kept"), std::string::npos) << text;
    EXPECT_EQ(num(read_state(out() / "end.txt"), "NUM_OF_SYMBOLS"), 40000) << "the chart stays";
    if (mountable) {
        // The names of the temporary files begin with a dot, so ls needs -a to show them. The
        // exact match also proves that no A.PAV was left, whole or in part.
        EXPECT_EQ(read_file(out() / "full.txt"), ".\n..\nA.GIF\nFILL\n") << "nothing left behind";
    } else {
        EXPECT_FALSE(fs::exists(dir / "A.PAV"));
        for (const auto &e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    }
}

TEST_F(Faults, TemporaryFilesOfKilledSavesGoAtTheNextSaveInTheirFolder)
{
    // The names have the form .target.pid.number.tmp, and the pid decides: the first belongs to a
    // process that has ended, the second to this test, which is running all through the save.
    const std::string dead = std::to_string(ended_pid());
    const std::string alive = std::to_string(getpid());
    const std::vector<std::string> stale = {".pavlom2.cfg." + dead + ".1.tmp",
                                            ".A.PAV." + dead + ".7.tmp"};
    const std::string running = ".A.PAV." + alive + ".2.tmp";
    for (const auto &name : stale)
        std::ofstream(dir / name) << "half a save";
    std::ofstream(dir / running) << "a save of a program that runs";
    fs::create_directories(dir / "SUB");
    // The same name as a stale file beside the settings, so only its folder can be the reason why
    // it stays.
    std::ofstream(dir / "SUB" / stale[1]) << "another folder's";
    // Saves the settings alone, yet the leftover of A.PAV must go as well: the clearing goes by
    // folder and not by the file being saved.
    const auto r = headless::run(dir, "key Alt-F\nkey S\nkey Esc\n", "S");
    EXPECT_EQ(r.status, 0);
    ASSERT_TRUE(fs::exists(dir / "pavlom2.cfg"));
    for (const auto &name : stale)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::exists(dir / running)) << "its process still runs";
    EXPECT_TRUE(fs::exists(dir / "SUB" / stale[1])) << "only the folder saved into";
}

TEST(LongStartFolders, TheProgramStartsAndFindsItsFiles)
{
    const fs::path base = fs::temp_directory_path() / headless::short_name("LF");
    // The lengths come in pairs round the limits: 108 is the longest folder whose full path is
    // still used and 109 the first that is not, and 128 and 129 lie on the two sides of 128
    // itself.
    for (const size_t length : {size_t(60), size_t(108), size_t(109), size_t(120), size_t(128),
                                size_t(129), size_t(400)}) {
        // Clears the folders of the length before, so that the listing of the parent further down
        // sees only this round's folder.
        fs::remove_all(base);
        // Components of eight capitals, then one shorter, to the DOS path's length
        // ("C:" and the Linux path with backslashes).
        fs::path folder = base;
        // A round adds 9 characters, a slash and eight letters; the 2 stands for "C:". With a base
        // of 20 characters and a length of 60 the folder grows to 29, 38, 47 and 56, and stops
        // there because 56 + 2 + 9 is no longer below 60.
        while (folder.string().size() + 2 + 9 < length)
            folder /= "ABCDEFGH";
        // Takes off "C:" and the slash before the last component. In the same example 60 - 56 - 2
        // - 1 leaves one Z, and the folder has 58 characters, 60 with the drive.
        const size_t rest = length - folder.string().size() - 2 - 1;
        if (rest > 0)
            folder /= std::string(rest, 'Z');
        ASSERT_EQ(folder.string().size() + 2, length);
        fs::create_directories(folder / "out");
        const fs::path run = PAVLOM_RUN_DIR;
        for (const char *f : {"pavlom.gxl", "MASTER.DMC", "prtgif.dta", "pavlompt.cfg"})
            fs::copy_file(run / f, folder / f);
        ASSERT_EQ(headless::write_pillow_gif(
                      folder / "A.GIF", 3, 2,
                      {255, 255, 255, 200, 0, 0, 0, 160, 0, 0, 0, 220, 230, 200, 0, 120, 0, 120},
                      {1, 2, 3, 4, 5, 0}),
                  0);
        const auto r =
            headless::run(folder, "state start\n" + OPEN_ZERO + "key Alt-Z\nkey Enter\n");
        const std::string why = "a start folder of " + std::to_string(length) + " characters";
        EXPECT_EQ(r.status, 0) << why;
        const STATE start = read_state(r.out / "start.txt");
        EXPECT_EQ(num(start, "menuindex"), 8) << why << ": the library is open";
        EXPECT_EQ(num(start, "shown_message"), -1) << why << ": no message at start";
        const std::string here = start.at("files_here");
        // For 108 the sum is exactly 128, and files_here is the folder with its backslash, 109
        // characters. For 109 the sum is 129 and the program works with the relative name instead.
        if (length + 1 + 19 <= 128)
            EXPECT_EQ(here.size(), length + 1) << why << ": " << here;
        else
            EXPECT_EQ(here, ".\\") << why << ": the current folder";
        EXPECT_EQ(start.at("rgb_file_here"), here + "MASTER.DMC") << why;
        // LIB and PAVPRT are made in the start folder and nowhere else.
        EXPECT_TRUE(fs::is_directory(folder / "LIB")) << why;
        EXPECT_TRUE(fs::is_directory(folder / "PAVPRT")) << why;
        std::vector<std::string> beside;
        // A folder made under a wrongly cut path would turn up here as a second entry.
        for (const auto &e : fs::directory_iterator(folder.parent_path()))
            beside.push_back(e.path().filename().string());
        EXPECT_EQ(beside, std::vector<std::string>{folder.filename().string()}) << why;
        // A picture opens and its chart is saved beside it.
        EXPECT_TRUE(fs::exists(folder / "A.PAV")) << why;
    }
    fs::remove_all(base);
}

TEST_F(Faults, AChartTooLargeForTheComputerIsCutAndSaidSo)
{
    // The file has its first line only, with 32767 for both height and width, over a thousand
    // million cells.
    std::ofstream(dir / "pavlom2.cfg", std::ios::binary) << "37,32767,32767,10,10\r\n";
    // The message comes up at the start, before the main screen, so the first dump is taken while
    // it shows and Enter lets the program go on.
    const auto r = headless::run(dir, "state cut\nkey Enter\nstate end\n");
    EXPECT_EQ(r.status, 0);
    const STATE cut = read_state(r.out / "cut.txt");
    EXPECT_EQ(num(cut, "shown_message"), 71);
    const std::string text = cut.at("shown_message_text");
    EXPECT_NE(text.find("width and height"), std::string::npos) << text;
    EXPECT_NE(text.find("\\pavlom2.cfg"), std::string::npos) << text;
    EXPECT_LE(num(cut, "max_width"), 9999);
    EXPECT_LE(num(cut, "max_height"), 9999);
    const STATE end = read_state(r.out / "end.txt");
    EXPECT_EQ(num(end, "shown_message"), -1);
    EXPECT_EQ(num(end, "SHOWING"), 1) << "the main screen is up";
    // The chart that is set up must have the size announced with the message, not the configured
    // one.
    EXPECT_EQ(num(end, "Image_width"), num(cut, "max_width"));

#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves a huge range of addresses at start, far beyond such a limit. The skip
    // leaves the test here, after the checks above have run.
    GTEST_SKIP() << "a memory limit cannot be set on a program built with the address sanitizer";
#else
    // Under a memory limit the chart is cut further, to half of what the limit leaves.
    std::ofstream(dir / "script.txt") << "state limited\nkey Enter\nstate end\n";
    // ulimit -v counts kilobytes, so the program gets 204,800,000 bytes of address space. The
    // settings file from above is still in place and asks for the same size.
    const std::string cmd = "cd '" + dir.string() + "' && ulimit -v 200000 && '" + PAVLOM_BINARY +
                            "' --headless --script=script.txt --out=out >out/stdout.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const STATE limited = read_state(out() / "limited.txt");
    EXPECT_EQ(num(limited, "shown_message"), 71);
    const long cells = long(num(limited, "max_width")) * num(limited, "max_height");
    EXPECT_GT(cells, 0);
    // Half of the 204,800,000 bytes, counting one byte a cell. It is an upper bound only, as the
    // program itself takes part of the limit.
    EXPECT_LE(cells, 100L * 1000 * 1024);
    // Both sides were configured as 32767, so a cut that keeps the proportion must leave them
    // equal.
    EXPECT_EQ(num(limited, "max_width"), num(limited, "max_height")) << "the shape is kept";
    EXPECT_EQ(num(read_state(out() / "end.txt"), "SHOWING"), 1);
#endif
}
