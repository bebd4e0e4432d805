// The font table generator finds the BIOS tables by their content, wherever they lie,
// and names the file it cannot use.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

const std::string tool = std::string(PAVLOM_BINARY_DIR) + "/font_tables";
const std::string psf = "/usr/share/consolefonts/default8x16.psf.gz";
const std::string bios = "/usr/share/vgabios/vgabios.bin";

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the tool; its exit status, with stderr in *err.
int run(const std::string &font, const std::string &bios_image, const std::string &out,
        std::string *err)
{
    const std::string log = out + ".log";
    const std::string cmd =
        "'" + tool + "' '" + font + "' '" + bios_image + "' '" + out + "' 2>'" + log + "'";
    const int rc = std::system(cmd.c_str());
    *err = slurp(log);
    return rc;
}

// The tables without the first line, which names the files and offsets.
std::string tables(const std::string &path)
{
    const std::string s = slurp(path);
    const size_t nl = s.find('\n');
    return nl == std::string::npos ? std::string() : s.substr(nl + 1);
}

TEST(FontTool, FindsTheTablesWhereverTheyLie)
{
    const std::string dir = testing::TempDir();
    std::string err;
    ASSERT_EQ(run(psf, bios, dir + "/fonts_plain.cpp", &err), 0) << err;
    const std::string moved = dir + "/vgabios_moved.bin";
    {
        std::ofstream out(moved, std::ios::binary);
        out << std::string(37, '\x55') << slurp(bios);
    }
    ASSERT_EQ(run(psf, moved, dir + "/fonts_moved.cpp", &err), 0) << err;
    const std::string a = tables(dir + "/fonts_plain.cpp"), b = tables(dir + "/fonts_moved.cpp");
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST(FontTool, NamesTheFileItCannotUse)
{
    const std::string dir = testing::TempDir();
    const std::string blank = dir + "/blank.bin";
    {
        std::ofstream out(blank, std::ios::binary);
        out << std::string(40000, '\0');
    }
    const struct {
        std::string font, bios_image, named;
    } cases[] = {
        {psf, blank, blank},
        {psf, dir + "/missing.bin", dir + "/missing.bin"},
        {bios, bios, bios},  // not a gzip PSF font
    };
    for (const auto &c : cases) {
        std::string err;
        EXPECT_NE(run(c.font, c.bios_image, dir + "/fonts_bad.cpp", &err), 0) << c.named;
        EXPECT_NE(err.find(c.named), std::string::npos) << err;
    }
}

}  // namespace
