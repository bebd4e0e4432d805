// tools/font_tables.cpp — build-time generator of the kit's glyph tables.
//   font_tables <console font .psf.gz> <vgabios.bin> <out.cpp>
// The 8x16 glyphs come from a PSF1 console font (gzip, 256 glyphs in code page 437
// order). The 8x8 and 8x14 tables are found inside a VGA BIOS image by their content:
// every candidate offset is checked against glyphs whose shape is fixed by the
// character set (blank, full block, half blocks, the vertical box line, 'A'), so the
// tool does not depend on where one build of the BIOS happens to place them.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

int fail(const std::string &why)
{
    std::fprintf(stderr, "font_tables: %s\n", why.c_str());
    return 1;
}

bool read_gzip(const char *path, std::vector<uint8_t> &out)
{
    gzFile f = gzopen(path, "rb");
    if (!f)
        return false;
    uint8_t buf[4096];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0)
        out.insert(out.end(), buf, buf + n);
    const bool ok = n == 0;
    gzclose(f);
    return ok;
}

bool read_file(const char *path, std::vector<uint8_t> &out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool all_rows(const uint8_t *g, int h, uint8_t v)
{
    for (int r = 0; r < h; r++)
        if (g[r] != v)
            return false;
    return true;
}

// Glyphs every code page 437 font of height h draws the same way.
bool looks_like_table(const uint8_t *t, int h, const uint8_t *letter_a)
{
    auto g = [&](int c) { return t + c * h; };
    if (!all_rows(g(0x00), h, 0) || !all_rows(g(0x20), h, 0) || !all_rows(g(0xDB), h, 0xFF))
        return false;
    if (!all_rows(g(0xDD), h, 0xF0) || !all_rows(g(0xDE), h, 0x0F) || !all_rows(g(0xB3), h, 0x18))
        return false;
    // lower half block: blank on top, full at the bottom; upper half block the reverse
    if (g(0xDC)[0] != 0 || g(0xDC)[h - 1] != 0xFF || g(0xDF)[0] != 0xFF || g(0xDF)[h - 1] != 0)
        return false;
    return std::memcmp(g('A'), letter_a, size_t(h)) == 0;
}

// The one offset of a table of 256 glyphs of height h; -1 none, -2 more than one.
long find_table(const std::vector<uint8_t> &bios, int h, const uint8_t *letter_a)
{
    const long size = long(bios.size()), table = 256L * h;
    long found = -1;
    for (long o = 0; o + table <= size; o++) {
        if (looks_like_table(bios.data() + o, h, letter_a)) {
            if (found >= 0)
                return -2;
            found = o;
        }
    }
    return found;
}

void write_table(FILE *out, const char *name, const uint8_t *t, int h)
{
    std::fprintf(out, "const uint8_t %s[256 * %d] = {\n", name, h);
    for (int c = 0; c < 256; c++) {
        std::fprintf(out, "   ");
        for (int r = 0; r < h; r++)
            std::fprintf(out, " 0x%02x,", t[c * h + r]);
        std::fprintf(out, "  // 0x%02x\n", c);
    }
    std::fprintf(out, "};\n\n");
}

// Code 255 is blank in code page 437, a second space that no text needs; here it is a
// box with a cross, a glyph no other code has, because the program gives it to a
// palette index as that index's symbol. The 7 x 7 shape stands in the rows where the
// font's capitals stand.
const uint8_t BOX_WITH_CROSS[7] = {0xfe, 0xc6, 0xaa, 0x92, 0xaa, 0xc6, 0xfe};

std::vector<uint8_t> with_symbol_255(const uint8_t *t, int h, int first_row)
{
    std::vector<uint8_t> table(t, t + 256 * h);
    uint8_t *g = table.data() + 255 * h;
    std::memset(g, 0, size_t(h));
    std::memcpy(g + first_row, BOX_WITH_CROSS, sizeof BOX_WITH_CROSS);
    return table;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return fail("usage: font_tables <font.psf.gz> <vgabios.bin> <out.cpp>");
    const char *psf_path = argv[1], *bios_path = argv[2], *out_path = argv[3];

    std::vector<uint8_t> psf;
    if (!read_gzip(psf_path, psf))
        return fail(std::string(psf_path) + ": cannot be read as a gzip file");
    if (psf.size() < 4 || psf[0] != 0x36 || psf[1] != 0x04)
        return fail(std::string(psf_path) + ": not a PSF1 font");
    const int mode = psf[2], height = psf[3];
    if ((mode & 1) != 0 || height != 16 || psf.size() < 4 + 256 * 16u)
        return fail(std::string(psf_path) + ": not a 256-glyph 8x16 PSF1 font");
    const uint8_t *f16 = psf.data() + 4;
    static const uint8_t a16[16] = {0x00, 0x00, 0x10, 0x38, 0x6c, 0xc6, 0xc6, 0xfe,
                                    0xc6, 0xc6, 0xc6, 0xc6, 0x00, 0x00, 0x00, 0x00};
    if (!looks_like_table(f16, 16, a16))
        return fail(std::string(psf_path) + ": its glyphs are not in code page 437 order");

    std::vector<uint8_t> bios;
    if (!read_file(bios_path, bios))
        return fail(std::string(bios_path) + ": cannot be read");
    static const uint8_t a8[8] = {0x30, 0x78, 0xcc, 0xcc, 0xfc, 0xcc, 0xcc, 0x00};
    static const uint8_t a14[14] = {0x00, 0x00, 0x10, 0x38, 0x6c, 0xc6, 0xc6,
                                    0xfe, 0xc6, 0xc6, 0xc6, 0x00, 0x00, 0x00};
    const long o8 = find_table(bios, 8, a8), o14 = find_table(bios, 14, a14);
    if (o8 < 0)
        return fail(std::string(bios_path) +
                    (o8 == -1 ? ": no 8x8 font table found" : ": several 8x8 font tables found"));
    if (o14 < 0)
        return fail(std::string(bios_path) + (o14 == -1 ? ": no 8x14 font table found"
                                                        : ": several 8x14 font tables found"));

    const std::string tmp = std::string(out_path) + ".tmp";
    FILE *out = std::fopen(tmp.c_str(), "w");
    if (!out)
        return fail(tmp + ": cannot be written");
    std::fprintf(out,
                 "// Generated by tools/font_tables from %s (8x16) and %s (8x8 at 0x%lx, "
                 "8x14 at 0x%lx). Do not edit.\n",
                 psf_path, bios_path, o8, o14);
    std::fprintf(out, "#include \"kit/font_tables.h\"\n\n");
    write_table(out, "kit_font_8x8", with_symbol_255(bios.data() + o8, 8, 0).data(), 8);
    write_table(out, "kit_font_8x14", with_symbol_255(bios.data() + o14, 14, 3).data(), 14);
    write_table(out, "kit_font_8x16", with_symbol_255(f16, 16, 4).data(), 16);
    if (std::fclose(out) != 0 || std::rename(tmp.c_str(), out_path) != 0) {
        std::remove(tmp.c_str());
        return fail(std::string(out_path) + ": cannot be written");
    }
    return 0;
}
