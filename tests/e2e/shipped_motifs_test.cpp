// The motif library the build ships in LIB/: every motif opens as a motif (Alt-8),
// places into the chart from the viewer's motif mode, and stretched, places with its
// stitches repeated; the stitches placed are the motif's own, as Pillow counts them.
// The library folder of each run is set through pavlom2.cfg.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "kit/dos_files.h"
#include "support/headless_run.h"

using namespace headless;

namespace {

const fs::path shipped = fs::path(PAVLOM_RUN_DIR) / "LIB";

// Opens the viewer's menu and chooses its entry n.
std::string menu_entry(int n)
{
    std::string s = "key Enter\nkey S\n";
    for (int i = 0; i < n; ++i)
        s += "key Down\n";
    return s + "key Enter\n";
}

// The motif chosen by name, placed by the motif mode's first entry; then the edit mode
// clears the grid window, which holds it, for the next one.
std::string place_and_clear(const std::string &name, const std::string &stretch = "")
{
    return "key Alt-8\nkey F\ntype " + name + "\nkey Enter\nkey Enter\n" + stretch + menu_entry(0) +
           "state placed-" + name + "\nkey Esc\nkey Alt-E\nkey Enter\n" + menu_entry(7) +
           "state cleared-" + name + "\nkey Esc\n";
}

int stitches(const fs::path &gif)
{
    const std::vector<int> v = pillow_indices(gif);
    int n = 0;
    for (int i : v)
        n += i != 0;
    return n;
}

// The stitches of every GIF of folder as Pillow counts them, by name: one Python run
// for the folder (the counts are left beside the motifs in COUNTS.TXT).
std::map<std::string, int> stitches_of_folder(const fs::path &folder)
{
    const fs::path list = folder / "COUNTS.TXT";
    const std::string cmd = "cd '" + folder.string() +
                            "' && /usr/bin/python3 -c \"import glob; from PIL import Image\n"
                            "for f in sorted(glob.glob('*.GIF')):\n"
                            "    print(f, sum(1 for v in Image.open(f).getdata() if v))\" > '" +
                            list.string() + "'";
    std::map<std::string, int> counts;
    if (std::system(cmd.c_str()) != 0)
        return counts;
    std::ifstream in(list);
    std::string name;
    for (int n; in >> name >> n;)
        counts[name] = n;
    return counts;
}

struct ShippedMotifs : ::testing::Test {
    fs::path dir;
    void SetUp() override
    {
        if (!fs::exists(shipped / "HEART.GIF"))
            GTEST_SKIP() << "no motif library in the build";
        dir = make_start_dir("motifs", true);
        fs::copy(shipped, dir / "LIB", fs::copy_options::recursive);
    }
    void TearDown() override
    {
        if (!dir.empty())
            fs::remove_all(dir);
    }
    // Starts with the library folder set to folder (a subfolder of LIB, or LIB).
    void use_library(const fs::path &folder)
    {
        char lib[DOS_MAXPATH] = {}, here[DOS_MAXPATH] = {};
        ASSERT_EQ(dos_from_host_path(folder.c_str(), lib, sizeof lib), 0);
        ASSERT_EQ(dos_from_host_path(dir.c_str(), here, sizeof here), 0);
        const std::string h = here;
        std::ofstream(dir / "pavlom2.cfg", std::ios::binary) << "37,480,640,10,10\r\n"
                                                             << lib << "\\ \r\n"
                                                             << h << "\\MASTER.DMC \r\n"
                                                             << h << "\\ \r\n"
                                                             << h << "\\PAVPRT\\";
    }
};

TEST_F(ShippedMotifs, EveryMotifOpensAndPlacesIntoTheChart)
{
    int folders = 0, motifs = 0;
    for (const char *sub :
         {"", "CAPS7", "CAPS12", "SMALL7", "SMALL12", "DIGITS7", "DIGITS12", "BORDERS"}) {
        const fs::path folder = sub;
        const fs::path lib = *sub ? dir / "LIB" / folder : dir / "LIB";
        use_library(lib);
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(lib))
            if (e.path().extension() == ".GIF")
                names.push_back(e.path().filename().string());
        ASSERT_FALSE(names.empty()) << folder;
        const std::map<std::string, int> counts = stitches_of_folder(lib);
        ASSERT_EQ(counts.size(), names.size()) << folder;
        std::string script;
        for (const auto &n : names)
            script += place_and_clear(n);
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        const RUN r = run(dir, script);
        EXPECT_EQ(r.status, 0) << folder;
        for (const auto &n : names) {
            const STATE placed = read_state(r.out / ("placed-" + n + ".txt"));
            ASSERT_FALSE(placed.empty()) << folder / n;
            EXPECT_EQ(num(placed, "SHOWING"), 3) << folder / n << " is placed in the viewer";
            EXPECT_EQ(num(placed, "shown_message"), -1) << folder / n;
            EXPECT_GT(counts.at(n), 0) << folder / n << " has stitches";
            EXPECT_EQ(num(placed, "NUM_OF_SYMBOLS"), counts.at(n)) << folder / n;
            EXPECT_EQ(num(read_state(r.out / ("cleared-" + n + ".txt")), "NUM_OF_SYMBOLS"), 0)
                << folder / n;
            ++motifs;
        }
        ++folders;
    }
    EXPECT_EQ(folders, 8);
    EXPECT_EQ(motifs, 5 + 2 * (26 + 26 + 10) + 3 * 6);
}

// A motif stretched twice across and three times down (the motif mode's fourth entry,
// Right and Down) places every stitch as a block of 2 x 3.
TEST_F(ShippedMotifs, AStretchedMotifPlacesEachStitchAsABlock)
{
    use_library(dir / "LIB");
    const RUN r =
        run(dir, place_and_clear("HEART.GIF", menu_entry(3) + "key Right\nkey Down\nkey Down\nkey "
                                                              "Enter\n"));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(num(read_state(r.out / "placed-HEART.GIF.txt"), "NUM_OF_SYMBOLS"),
              6 * stitches(dir / "LIB" / "HEART.GIF"));
}

}  // namespace
