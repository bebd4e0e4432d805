// The library the build ships: every menu opens from its function key, every command
// of the main screen can be reached from a menu, every menu has a help entry whose page
// exists, and the main screen and the menus are saved as screenshots to look at.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/headless_run.h"

namespace {

namespace fs = std::filesystem;

// The checks on menus and help read the library's source entries as text, and the last test drives
// the program itself with a key script. titles() lists the menus in the order of headers.hdr, so a
// position in that list serves as the menu's number, and menu_codes() then reads the codes from
// the file each title names. The fixture stops a test before its body if headers.hdr or the built
// library is absent.
const fs::path library_source = fs::path(PAVLOM_SOURCE_DIR) / "data" / "library";

// A file that cannot be opened gives an empty string, so the parsers that use this see no records
// instead of an error.
std::string slurp(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The source file of entry name, found ignoring case.
fs::path entry_file(const std::string &name)
{
    // A missing folder makes the iterator throw, while a missing entry ends in the empty path that
    // callers test for.
    for (const auto &e : fs::directory_iterator(library_source)) {
        // Both names are upper-cased, so "headers.hdr" also finds HEADERS.HDR where file names are
        // case-sensitive. The casts matter because toupper is undefined for negative char values.
        std::string a = e.path().filename().string(), b = name;
        for (auto &c : a)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        for (auto &c : b)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (a == b)
            return e.path();
    }
    return {};
}

struct TITLE {
    std::string title, file;
    int count;
};

// Reading stops at the first record that does not parse, so a title containing a space cuts the
// list short.
std::vector<TITLE> titles()
{
    std::vector<TITLE> t;
    std::istringstream in(slurp(entry_file("headers.hdr")));
    TITLE x;
    while (in >> x.title >> x.file >> x.count)
        t.push_back(x);
    return t;
}

std::vector<int> menu_codes(const std::string &file)
{
    std::vector<int> codes;
    std::istringstream in(slurp(entry_file(file)));
    std::string line;
    while (std::getline(in, line)) {
        // The code is the number after the first '$': a line "Name$276" gives 276. A '$' without
        // digits after it gives 0 and still counts as an entry.
        const size_t d = line.find('$');
        if (d != std::string::npos)
            codes.push_back(std::atoi(line.c_str() + d + 1));
    }
    return codes;
}

class ShippedLibrary : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_FALSE(entry_file("headers.hdr").empty()) << "no headers.hdr in data/library";
        ASSERT_TRUE(fs::exists(fs::path(PAVLOM_RUN_DIR) / "pavlom.gxl"))
            << "no library in the start directory";
    }
};

TEST_F(ShippedLibrary, EightTitlesWithMenusOfTheirCount)
{
    const auto t = titles();
    // An assertion, not an expectation, since the positions skipped below only make sense in a
    // list of this length.
    ASSERT_EQ(t.size(), 8u);
    for (size_t m = 0; m < t.size(); ++m) {
        if (m == 4 || m == 7)
            continue;  // the size dialog and the symbol chooser
        ASSERT_FALSE(entry_file(t[m].file).empty()) << t[m].file;
        EXPECT_EQ(int(menu_codes(t[m].file).size()), t[m].count) << t[m].file;
    }
}

TEST_F(ShippedLibrary, EveryCommandIsReachableFromAMenu)
{
    std::set<int> offered;
    for (const auto &t : titles())
        if (!entry_file(t.file).empty())
            for (int c : menu_codes(t.file))
                offered.insert(c);
    // each command with the codes that run it
    const std::vector<std::vector<int>> commands = {
        {12},           {13},           {18},           {27, 272},      {67, 99},
        {68, 100, 336}, {69, 101, 335}, {72, 104, 327}, {76, 108, 331}, {82, 114, 333},
        {85, 117, 328}, {273},          {274},          {275},          {276},
        {279},          {281},          {286},          {287},          {288},
        {289},          {290},          {292},          {300},          {301},
        {302},          {303},          {304},          {305},          {306},
        {329},          {337},          {339},          {373},          {374},
        {375},          {376},          {377},          {378},          {381},
        {382},          {383},          {388},
    };
    // One offered code is enough: for {68, 100, 336}, a menu holding just 336 passes. A failure
    // names the first code of the row.
    for (const auto &codes : commands) {
        bool found = false;
        for (int c : codes)
            found = found || offered.count(c);
        EXPECT_TRUE(found) << "no menu offers command " << codes[0];
    }
}

TEST_F(ShippedLibrary, EveryMenuHasAHelpEntryWithAPage)
{
    std::set<int> pages;
    {
        std::istringstream in(slurp(entry_file("help.fle")));
        int number, lines;
        std::string name;
        while (in >> number >> name >> lines) {
            // The number is what menus refer to; the line count is read only to reach the next
            // record.
            pages.insert(number);
            EXPECT_FALSE(entry_file(name).empty()) << "help page " << name;
        }
    }
    const auto t = titles();
    for (size_t m = 0; m < t.size(); ++m) {
        if (m == 4 || m == 7 || entry_file(t[m].file).empty())
            continue;
        // Zero can mean "none found" because only codes above 701 are taken as help: 702 counts,
        // 701 does not.
        int help = 0;
        for (int c : menu_codes(t[m].file))
            if (c > 701) {
                help = c;
                EXPECT_TRUE(pages.count(c))
                    << t[m].file << " offers help " << c << " without a page";
            }
        EXPECT_NE(help, 0) << t[m].file << " has no help entry";
    }
}

TEST_F(ShippedLibrary, FunctionKeysOpenEveryMenuFile)
{
    const fs::path dir = headless::make_start_dir("shipped", true);
    std::string script = "shot main\nstate start\n";
    // Menu numbers start at 0 and function keys at 1, so menu 0 is opened with F1 and menu 6 with
    // F7. Esc closes each menu before the next key.
    for (int m : {0, 1, 2, 3, 5, 6})
        script += "key F" + std::to_string(m + 1) + "\nstate open" + std::to_string(m) +
                  "\nshot menu" + std::to_string(m) + "\nkey Esc\n";
    script += "key Alt-W\nshot message4\nkey Enter\nstate end\n";
    const auto r = headless::run(dir, script);
    EXPECT_EQ(r.status, 0);
    for (int m : {0, 1, 2, 3, 5, 6})
        EXPECT_EQ(
            headless::num(headless::read_state(dir / "out" / ("open" + std::to_string(m) + ".txt")),
                          "shown_menu"),
            m);
    EXPECT_EQ(headless::num(headless::read_state(dir / "out" / "end.txt"), "SHOWING"), 1);
    // the screenshots stay in the build for a look
    const fs::path keep = fs::path(PAVLOM_BINARY_DIR) / "screens" / "shell";
    fs::create_directories(keep);
    // Copying has to come before the start directory is removed; overwriting lets a repeated run
    // replace its earlier screenshots instead of throwing.
    for (const auto &e : fs::directory_iterator(dir / "out"))
        if (e.path().extension() == ".png")
            fs::copy_file(e.path(), keep / e.path().filename(),
                          fs::copy_options::overwrite_existing);
    fs::remove_all(dir);
}

}  // namespace
