// tools/make_glyph_file.cpp — builds the printer glyph file prtgif.dta from the
// program's own 8x8 font.
//   make_glyph_file prtgif.dta
// The file is a GIF picture of 256 images of 10 x 10 dots, index 0 paper and 1 ink.
// Image n (1-255) is the symbol of palette index n (builtin_symbol_code), so it doubles
// as the glyph of character 32 + n when text is printed; a symbol with a mark
// (builtin_symbol_mark: 223, whose tilde is also 94's, and 222 and 255) has a bar under
// it, as it has the underscore on the screen, and image 256 is the background stitch (the
// apostrophe over a bar). Each 8 x 8 glyph sits one dot in from the top-left, which
// leaves a blank dot between neighbouring squares.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "core/symbol_table.h"
#include "gif_bits.h"
#include "kit/gx_text.h"

enum { DOTS = 10, IMAGES = 256, MIN_CODE_SIZE = 2 };
using GLYPH = std::vector<uint8_t>;  // DOTS x DOTS, 0 or 1

[[noreturn]] static void fail(const char *why)
{
    std::fprintf(stderr, "make_glyph_file: %s\n", why);
    std::exit(1);
}

static GLYPH font_glyph(int code)
{
    GLYPH g(DOTS * DOTS, 0);
    const uint8_t *rows = gx_glyph(gxFONT_8X8, uint8_t(code));
    if (!rows)
        fail("the kit has no 8x8 font");
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (rows[r] & (0x80 >> c))
                g[size_t((r + 1) * DOTS + c + 1)] = 1;
    return g;
}

// The bar under a marked glyph: the background stitch's apostrophe, the marked symbols.
static void underline(GLYPH *g)
{
    for (int c = 2; c < 8; ++c)
        (*g)[size_t(9 * DOTS + c)] = 1;
}

// LZW-compresses one image. The code width follows a decoder's table exactly: it grows
// when the decoder's next free code reaches 2^width, and the decoder adds no entry for
// the first code after a clear.
static std::vector<uint8_t> lzw(const GLYPH &pixels)
{
    const int clear = 1 << MIN_CODE_SIZE, end = clear + 1;
    std::map<std::pair<int, int>, int> table;
    int next_code = clear + 2;     // the encoder's next entry
    int decoder_next = clear + 2;  // the decoder's next entry
    int size = MIN_CODE_SIZE + 1;
    bool first = true;
    GIF_BITS out;
    auto emit = [&](int code) {
        out.put(code, size);
        if (!first && decoder_next < 4096) {
            ++decoder_next;
            if (decoder_next >= (1 << size) && size < 12)
                ++size;
        }
        first = false;
    };
    out.put(clear, size);
    int prefix = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const int c = pixels[i];
        const auto it = table.find({prefix, c});
        if (it != table.end()) {
            prefix = it->second;
            continue;
        }
        emit(prefix);
        if (next_code >= 4096)
            fail("a glyph image overflows the code table");
        table[{prefix, c}] = next_code++;
        prefix = c;
    }
    emit(prefix);
    out.put(end, size);
    out.flush();
    return gif_sub_blocks(out.bytes);
}

int main(int argc, char **argv)
{
    if (argc != 2)
        fail("usage: make_glyph_file prtgif.dta");
    std::vector<GLYPH> glyphs;
    for (int n = 1; n < IMAGES; ++n) {
        glyphs.push_back(font_glyph(builtin_symbol_code(n)));
        if (builtin_symbol_mark(n) != 0)
            underline(&glyphs.back());
    }
    GLYPH background = font_glyph('\'');
    underline(&background);
    glyphs.push_back(background);

    std::vector<uint8_t> f = {'G', 'I', 'F', '8', '7', 'a'};
    gif_put16(&f, DOTS);
    gif_put16(&f, DOTS);
    f.push_back(0x80);  // a global table of 2 colours
    f.push_back(0);
    f.push_back(0);
    const uint8_t colours[6] = {255, 255, 255, 0, 0, 0};  // paper white, ink black
    f.insert(f.end(), colours, colours + 6);
    for (const GLYPH &g : glyphs) {
        f.push_back(',');
        gif_put16(&f, 0);
        gif_put16(&f, 0);
        gif_put16(&f, DOTS);
        gif_put16(&f, DOTS);
        f.push_back(0);
        f.push_back(MIN_CODE_SIZE);
        const std::vector<uint8_t> data = lzw(g);
        f.insert(f.end(), data.begin(), data.end());
    }
    f.push_back(';');
    FILE *out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(f.data(), 1, f.size(), out) != f.size() || std::fclose(out) != 0)
        fail("cannot write the glyph file");
    return 0;
}
