// tools/make_motifs.cpp — draws the motif library that ships in LIB/, and one sheet of
// the whole set.
//   make_motifs LIBDIR SHEET.GIF
// Every motif is a GIF87a picture whose index 0 is no stitch. The alphabets and digits
// are drawn here 7 stitches high (lower-case descenders hang 2 below); the 12-high set
// is made from them by doubling every stitch with the corners of diagonal strokes
// filled in, then merging the doubled rows 1 and 5, which hold no cross strokes. Every
// letter of a size has its top on the same row, so letters placed with their box tops
// on one chart row stand on one line. The borders come as a piece that repeats across,
// one that repeats down and four corners that join them into a frame.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "gif_bits.h"

namespace {

// Turns letters, borders and small pictures written as rows of characters into GIF files in a
// library directory, and lays them out together on one sheet. from_art makes a piece into this
// grid of colour numbers; doubled, twelve_high, transposed and mirrored derive new grids and leave
// their input as it was. main makes the directories first, then sends each grid through write_gif,
// which packs the cells with lzw, and adds it to the one SHEET, where borders appear as whole
// frames. The sheet gathers its contents piece by piece, so it has to be written last.
struct PICTURE {
    int w = 0, h = 0;
    std::vector<uint8_t> cells;  // w x h, top row first
    // There is no range check here: x must lie in 0..w-1 and y in 0..h-1. Code that may step
    // outside, as doubled and SHEET::put do, tests first.
    uint8_t at(int x, int y) const { return cells[size_t(y) * w + x]; }
    void set(int x, int y, uint8_t v) { cells[size_t(y) * w + x] = v; }
};

// Ends the program with status 1. Because it never returns, callers need no error path after it.
[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "make_motifs: %s\n", why.c_str());
    std::exit(1);
}

// Rows of art: '.' no stitch, 'X' colour 1, a digit that colour.
PICTURE from_art(const std::vector<std::string> &rows)
{
    PICTURE p;
    p.h = int(rows.size());
    for (const auto &r : rows)
        p.w = std::max(p.w, int(r.size()));
    // The cells must have their full size before the first set, which only writes into existing
    // ones.
    p.cells.assign(size_t(p.w) * p.h, 0);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < int(rows[y].size()); ++x) {
            const char c = rows[y][x];
            p.set(x, y, c == 'X' ? 1 : (c >= '1' && c <= '9') ? uint8_t(c - '0') : 0);
        }
    return p;
}

// --- the 7-high letters: 7 rows above the line, and 2 below for descenders ---------------
struct GLYPH_ART {
    char c;
    std::vector<std::string> rows;
};

// The order here is the order on the sheet within each group. Lower-case art keeps its blank top
// rows, since they hold the common top line. New art must leave rows 1 and 5 free of cross
// strokes, because twelve_high gives those rows half the height of the others.
const std::vector<GLYPH_ART> &glyph_art()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<GLYPH_ART> art = {
        {'A', {".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"}},
        {'B', {"XXXX.", "X...X", "X...X", "XXXX.", "X...X", "X...X", "XXXX."}},
        {'C', {".XXX.", "X...X", "X....", "X....", "X....", "X...X", ".XXX."}},
        {'D', {"XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."}},
        {'E', {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"}},
        {'F', {"XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "X...."}},
        {'G', {".XXX.", "X...X", "X....", "X.XXX", "X...X", "X...X", ".XXXX"}},
        {'H', {"X...X", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"}},
        {'I', {"XXX", ".X.", ".X.", ".X.", ".X.", ".X.", "XXX"}},
        {'J', {"..XXX", "...X.", "...X.", "...X.", "...X.", "X..X.", ".XX.."}},
        {'K', {"X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"}},
        {'L', {"X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"}},
        {'M', {"X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"}},
        {'N', {"X...X", "X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X"}},
        {'O', {".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."}},
        {'P', {"XXXX.", "X...X", "X...X", "XXXX.", "X....", "X....", "X...."}},
        {'Q', {".XXX.", "X...X", "X...X", "X...X", "X.X.X", "X..X.", ".XX.X"}},
        {'R', {"XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"}},
        {'S', {".XXXX", "X....", "X....", ".XXX.", "....X", "....X", "XXXX."}},
        {'T', {"XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."}},
        {'U', {"X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."}},
        {'V', {"X...X", "X...X", "X...X", "X...X", "X...X", ".X.X.", "..X.."}},
        {'W', {"X...X", "X...X", "X...X", "X.X.X", "X.X.X", "X.X.X", ".X.X."}},
        {'X', {"X...X", "X...X", ".X.X.", "..X..", ".X.X.", "X...X", "X...X"}},
        {'Y', {"X...X", "X...X", ".X.X.", "..X..", "..X..", "..X..", "..X.."}},
        {'Z', {"XXXXX", "....X", "...X.", "..X..", ".X...", "X....", "XXXXX"}},
        {'a', {".....", ".....", ".XXX.", "....X", ".XXXX", "X...X", ".XXXX"}},
        {'b', {"X....", "X....", "XXXX.", "X...X", "X...X", "X...X", "XXXX."}},
        {'c', {".....", ".....", ".XXX.", "X....", "X....", "X...X", ".XXX."}},
        {'d', {"....X", "....X", ".XXXX", "X...X", "X...X", "X...X", ".XXXX"}},
        {'e', {".....", ".....", ".XXX.", "X...X", "XXXXX", "X....", ".XXX."}},
        {'f', {"..XX", ".X..", ".X..", "XXX.", ".X..", ".X..", ".X.."}},
        {'g', {".....", ".....", ".XXXX", "X...X", "X...X", "X...X", ".XXXX", "....X", ".XXX."}},
        {'h', {"X....", "X....", "X.XX.", "XX..X", "X...X", "X...X", "X...X"}},
        {'i', {".X.", "...", "XX.", ".X.", ".X.", ".X.", "XXX"}},
        {'j', {"...X", "....", "..XX", "...X", "...X", "...X", "...X", "X..X", ".XX."}},
        {'k', {"X...", "X...", "X..X", "X.X.", "XX..", "X.X.", "X..X"}},
        {'l', {"XX.", ".X.", ".X.", ".X.", ".X.", ".X.", "XXX"}},
        {'m', {".....", ".....", "XX.X.", "X.X.X", "X.X.X", "X...X", "X...X"}},
        {'n', {".....", ".....", "X.XX.", "XX..X", "X...X", "X...X", "X...X"}},
        {'o', {".....", ".....", ".XXX.", "X...X", "X...X", "X...X", ".XXX."}},
        {'p', {".....", ".....", "XXXX.", "X...X", "X...X", "X...X", "XXXX.", "X....", "X...."}},
        {'q', {".....", ".....", ".XXXX", "X...X", "X...X", "X...X", ".XXXX", "....X", "....X"}},
        {'r', {".....", ".....", "X.XX.", "XX..X", "X....", "X....", "X...."}},
        {'s', {".....", ".....", ".XXXX", "X....", ".XXX.", "....X", "XXXX."}},
        {'t', {".X..", ".X..", "XXX.", ".X..", ".X..", ".X.X", "..X."}},
        {'u', {".....", ".....", "X...X", "X...X", "X...X", "X..XX", ".XX.X"}},
        {'v', {".....", ".....", "X...X", "X...X", "X...X", ".X.X.", "..X.."}},
        {'w', {".....", ".....", "X...X", "X...X", "X.X.X", "X.X.X", ".X.X."}},
        {'x', {".....", ".....", "X...X", ".X.X.", "..X..", ".X.X.", "X...X"}},
        {'y', {".....", ".....", "X...X", "X...X", "X...X", "X...X", ".XXXX", "....X", ".XXX."}},
        {'z', {".....", ".....", "XXXXX", "...X.", "..X..", ".X...", "XXXXX"}},
        {'0', {".XXX.", "X...X", "X..XX", "X.X.X", "XX..X", "X...X", ".XXX."}},
        {'1', {"..X..", ".XX..", "..X..", "..X..", "..X..", "..X..", ".XXX."}},
        {'2', {".XXX.", "X...X", "....X", "...X.", "..X..", ".X...", "XXXXX"}},
        {'3', {"XXXXX", "...X.", "..X..", "...X.", "....X", "X...X", ".XXX."}},
        {'4', {"...X.", "..XX.", ".X.X.", "X..X.", "XXXXX", "...X.", "...X."}},
        {'5', {"XXXXX", "X....", "XXXX.", "....X", "....X", "X...X", ".XXX."}},
        {'6', {"..XX.", ".X...", "X....", "XXXX.", "X...X", "X...X", ".XXX."}},
        {'7', {"XXXXX", "....X", "...X.", "..X..", ".X...", ".X...", ".X..."}},
        {'8', {".XXX.", "X...X", "X...X", ".XXX.", "X...X", "X...X", ".XXX."}},
        {'9', {".XXX.", "X...X", "X...X", ".XXXX", "....X", "...X.", ".XX.."}},
    };
    return art;
}

// Every stitch doubled; where two strokes meet only at a corner, the corner cells of
// the doubled stitches are filled, so diagonals stay joined and smooth.
PICTURE doubled(const PICTURE &p)
{
    PICTURE d;
    d.w = p.w * 2;
    d.h = p.h * 2;
    d.cells.assign(size_t(d.w) * d.h, 0);
    // Beyond the edge counts as no stitch, so cells on the border need no special case.
    auto at = [&](int x, int y) -> uint8_t {
        return x < 0 || y < 0 || x >= p.w || y >= p.h ? 0 : p.at(x, y);
    };
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            // A is above, B right, C left and D below. With stitches at (0,0) and (1,1), the empty
            // cell (1,0) has C = D = 1 and A = B = 0, so its lower left quarter is filled and the
            // diagonal holds together.
            const uint8_t P = at(x, y), A = at(x, y - 1), B = at(x + 1, y), C = at(x - 1, y),
                          D = at(x, y + 1);
            // The rule works on empty neighbours too, so it also rounds outer corners: at the top
            // left of 'B', A = C = 0 and B = D = 1, and this quarter of the stitch turns to 0.
            d.set(2 * x, 2 * y, (C == A && C != D && A != B) ? A : P);
            d.set(2 * x + 1, 2 * y, (A == B && A != C && B != D) ? B : P);
            d.set(2 * x, 2 * y + 1, (D == C && D != B && C != A) ? C : P);
            d.set(2 * x + 1, 2 * y + 1, (B == D && B != A && D != C) ? D : P);
        }
    return d;
}

// The 12-high letter of a 7-high one: doubled, then the two rows of each of source
// rows 1 and 5 merged into one (a stitch where either has one).
PICTURE twelve_high(const PICTURE &p)
{
    const PICTURE d = doubled(p);
    PICTURE t;
    t.w = d.w;
    for (int y = 0; y < d.h; ++y) {
        // Source row 1 doubles to rows 2 and 3, source row 5 to rows 10 and 11. The second of each
        // pair is dropped here because its stitches go into the first one below.
        if (y == 3 || y == 11)
            continue;
        std::vector<uint8_t> row(d.cells.begin() + long(y) * d.w,
                                 d.cells.begin() + long(y + 1) * d.w);
        if (y == 2 || y == 10)
            for (int x = 0; x < d.w; ++x)
                row[x] = std::max(row[x], d.at(x, y + 1));
        // t grows by whole rows of width t.w, so the cells and t.h must advance together.
        t.cells.insert(t.cells.end(), row.begin(), row.end());
        ++t.h;
    }
    return t;
}

// --- borders ---------------------------------------------------------------------------
struct BORDER {
    const char *name;                 // at most 3 letters: NAMEH, NAMEV, NAMETL ...
    std::vector<std::string> across;  // the piece that repeats to the right
    std::vector<std::string> down;    // the piece that repeats downwards; none: across turned
    std::vector<std::string> corner;  // the top-left corner; the others are its mirrors
};

// HRT spells out its downward piece although it equals the one across: turning it would lay the
// hearts on their sides.
const std::vector<BORDER> &borders()
{
    static const std::vector<BORDER> b = {
        {"ZIG",
         {"XXXXXX", "X....X", ".X..X.", "..XX..", "......", "XXXXXX"},
         {},
         {"XXXXXX", "X.....", "X.XX..", "X.XX..", "X.....", "X....X"}},
        {"DIA",
         {"XXXX", "....", "..X.", ".X.X", "X.X.", ".X.X", "..X.", "....", "XXXX"},
         {},
         {"XXXXXXXXX", "X........", "X..X.....", "X.X.X....", "X..X.....", "X........", "X........",
          "X........", "X.......X"}},
        {"HRT",
         {"........", ".22.22..", "2222222.", "2222222.", ".22222..", "..222...", "...2....",
          "........"},
         {"........", ".22.22..", "2222222.", "2222222.", ".22222..", "..222...", "...2....",
          "........"},
         {"........", ".3...3..", "333.333.", ".33333..", "..333...", ".33333..", "333.333.",
          ".3...3.."}},
    };
    return b;
}

// Cell (x, y) moves to (y, x), so the top edge of a piece becomes its left edge. A 4 x 9 piece
// across thus becomes a 9 x 4 piece for the left side, with its outer edge still outward.
PICTURE transposed(const PICTURE &p)
{
    PICTURE t;
    t.w = p.h;
    t.h = p.w;
    t.cells.assign(p.cells.size(), 0);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            t.set(y, x, p.at(x, y));
    return t;
}

// The result is always the piece for the left side; frame mirrors it for the right one.
PICTURE down_piece(const BORDER &b)
{
    return b.down.empty() ? transposed(from_art(b.across)) : from_art(b.down);
}

// Both flags together give a half turn, which makes the bottom right corner out of the top left
// one.
PICTURE mirrored(const PICTURE &p, bool across, bool down)
{
    // The copy supplies the size; cells are read from p, so one already overwritten is never used
    // as a source. At width 6, column 0 takes column 5.
    PICTURE m = p;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            m.set(x, y, p.at(across ? p.w - 1 - x : x, down ? p.h - 1 - y : y));
    return m;
}

// --- small motifs --------------------------------------------------------------------------
const std::vector<std::pair<const char *, std::vector<std::string>>> &motifs()
{
    static const std::vector<std::pair<const char *, std::vector<std::string>>> m = {
        {"HEART",
         {".222...222.", "22122.22222", "21222222222", "22222222222", "22222222222", ".222222222.",
          "..2222222..", "...22222...", "....222....", ".....2....."}},
        {"STAR",
         {".....4.....", ".....4.....", "....444....", "....444....", "44444444444", ".444444444.",
          "..4444444..", "...44444...", "..444.444..", "..44...44..", ".44.....44."}},
        {"FLOWER",
         {"....222....", "...22222...", ".22.222.22.", "2222.2.2222", "222244422222", ".2.24442.2.",
          "...24442...", "..22.2.22..", ".2222.2222.", "..22.5.22..", ".....5.....", ".55..5..55.",
          "..55.5.55..", "...555.....", ".....5....."}},
        {"HOUSE",
         {".........66..", ".....2...66..", "....222..66..", "...22222.66..", "..222222222..",
          ".22222222222.", "2222222222222", ".77777777777.", ".73377777337.", ".73377777337.",
          ".77777887777.", ".77777887777.", ".77777887777.", "5555555555555"}},
        {"CAT",
         {"1.....1....", "11...11....", "1111111....", "1311131....", "1114111....", ".11111.....",
          ".111111....", "11111111...", "11111111..1", "11111111..1", "111111111.1",
          ".11111111.."}},
    };
    return m;
}

// The colours a motif file carries (a chart that takes it in keeps its own).
const uint8_t PALETTE[16][3] = {
    {255, 255, 255}, {40, 40, 40},    {200, 30, 50}, {90, 160, 60}, {240, 190, 40}, {40, 120, 40},
    {110, 110, 120}, {225, 200, 160}, {120, 70, 30}, {0, 0, 0},     {0, 0, 0},      {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {0, 0, 0},     {0, 0, 0},
};

// --- GIF87a --------------------------------------------------------------------------------
// LZW with a clear code whenever the table fills; the width follows the decoder's table.
std::vector<uint8_t> lzw(const std::vector<uint8_t> &px, int min_size)
{
    // With min_size 4 the colours are codes 0 to 15, clear is 16, end is 17, and the first table
    // entry is 18, written at 5 bits.
    const int clear = 1 << min_size, end = clear + 1;
    std::map<std::pair<int, int>, int> table;
    int next = clear + 2, size = min_size + 1;
    GIF_BITS out;
    out.put(clear, size);
    // prefix is the code for the run matched so far and not yet written. A run grows while the
    // table knows it with the next pixel added; otherwise its code goes out and a new run starts
    // at that pixel.
    int prefix = px[0];
    for (size_t i = 1; i < px.size(); ++i) {
        const auto it = table.find({prefix, px[i]});
        if (it != table.end()) {
            prefix = it->second;
            continue;
        }
        out.put(prefix, size);
        if (next < 4096) {
            // The test is > and not >= because the decoder is one entry behind. Assigning entry 31
            // makes next 32 and codes stay at 5 bits; assigning entry 32 makes it 33 and the
            // following code has 6. Widening one step earlier would put the reader out of step
            // with the bits.
            table[{prefix, px[i]}] = next++;
            // the decoder adds this entry on the next code, widening past 2^size - 1
            if (next > (1 << size) && size < 12)
                ++size;
        } else {
            // Entry 4095 is the last that fits in 12 bits. The clear code itself still goes out at
            // the old width; only then do the table and the width start again, as they do in the
            // decoder.
            out.put(clear, size);
            table.clear();
            next = clear + 2;
            size = min_size + 1;
        }
        prefix = px[i];
    }
    out.put(prefix, size);
    out.put(end, size);
    out.flush();
    return gif_sub_blocks(out.bytes);
}

void write_gif(const std::string &path, const PICTURE &p)
{
    std::vector<uint8_t> f = {'G', 'I', 'F', '8', '7', 'a'};
    gif_put16(&f, p.w);
    gif_put16(&f, p.h);
    // 0x80 says that a global table follows, 0x30 gives 4 bits per primary colour, and the low 3
    // stands for 2^(3+1) = 16 entries.
    f.push_back(0x80 | 0x30 | 3);  // a global table of 16 colours
    // Background colour index 0, then an aspect byte of 0, which means none is given.
    f.push_back(0);
    f.push_back(0);
    for (const auto &c : PALETTE)
        f.insert(f.end(), c, c + 3);
    f.push_back(',');
    gif_put16(&f, 0);
    gif_put16(&f, 0);
    gif_put16(&f, p.w);
    gif_put16(&f, p.h);
    // No local colour table and no interlacing, so the rows follow from top to bottom as they lie
    // in cells.
    f.push_back(0);
    // The minimum code size in the file must equal the one passed to lzw, and 4 bits cover the 16
    // colours.
    f.push_back(4);
    const std::vector<uint8_t> data = lzw(p.cells, 4);
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(';');
    FILE *out = std::fopen(path.c_str(), "wb");
    // fclose is part of the test because buffered data may fail to reach the disk only then.
    if (!out || std::fwrite(f.data(), 1, f.size(), out) != f.size() || std::fclose(out) != 0)
        fail("cannot write " + path);
}

// A directory that already exists is accepted, so the tool can run again over its own output. Only
// the last level is made: the parent has to exist.
void make_dir(const std::string &path)
{
    if (mkdir(path.c_str(), 0777) != 0) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            fail("cannot make " + path);
    }
}

// The sheet: each row of pieces left to right with a gap of 2, rows 3 apart.
struct SHEET {
    PICTURE p;
    int x = 2, y = 2, row_h = 0;
    SHEET()
    {
        p.w = 330;
        p.h = 200;
        p.cells.assign(size_t(p.w) * p.h, 0);
    }
    // Cells past the right or bottom edge are dropped. The larger colour number wins, so the empty
    // cells of a piece never erase what is there.
    void put(const PICTURE &m, int at_x, int at_y)
    {
        for (int j = 0; j < m.h; ++j)
            for (int i = 0; i < m.w; ++i)
                if (at_x + i < p.w && at_y + j < p.h)
                    p.set(at_x + i, at_y + j, std::max(p.at(at_x + i, at_y + j), m.at(i, j)));
    }
    void add(const PICTURE &m, int gap = 2)
    {
        // The right margin is 2, like the left one: on 330 columns a piece may end at column 327
        // at the furthest.
        if (x + m.w > p.w - 2)
            new_row();
        put(m, x, y);
        x += m.w + gap;
        row_h = std::max(row_h, m.h);
    }
    void new_row()
    {
        x = 2;
        y += row_h + 3;
        row_h = 0;
    }
    // Cells lie row by row, so cutting the end of the vector removes just the unused bottom rows
    // and the width stays. The pieces defined here give a sheet of 330 x 125.
    PICTURE used() const
    {
        PICTURE u = p;
        u.h = std::min(p.h, y + row_h + 2);
        u.cells.resize(size_t(u.w) * u.h);
        return u;
    }
};

// A frame of a border: corners and three pieces on each side.
PICTURE frame(const BORDER &b)
{
    const PICTURE a = from_art(b.across), d = down_piece(b), c = from_art(b.corner);
    const int side = 3;
    PICTURE f;
    f.w = 2 * c.w + side * a.w;
    f.h = 2 * c.h + side * d.h;
    f.cells.assign(size_t(f.w) * f.h, 0);
    // This copies without clipping or merging, so every piece must lie inside the size computed
    // above.
    auto put = [&](const PICTURE &m, int x, int y) {
        for (int j = 0; j < m.h; ++j)
            for (int i = 0; i < m.w; ++i)
                f.set(x + i, y + j, m.at(i, j));
    };
    put(c, 0, 0);
    put(mirrored(c, true, false), f.w - c.w, 0);
    put(mirrored(c, false, true), 0, f.h - c.h);
    put(mirrored(c, true, true), f.w - c.w, f.h - c.h);
    for (int k = 0; k < side; ++k) {
        put(a, c.w + k * a.w, 0);
        // The bottom and right pieces are mirrored so that their outer edge faces outward, as at
        // the top and left.
        put(mirrored(a, false, true), c.w + k * a.w, f.h - a.h);
        put(d, 0, c.h + k * d.h);
        put(mirrored(d, true, false), f.w - d.w, c.h + k * d.h);
    }
    return f;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        fail("usage: make_motifs LIBDIR SHEET.GIF");
    const std::string lib = argv[1];
    // The library directory comes before its subdirectories, since make_dir does not create
    // parents.
    make_dir(lib);
    for (const char *sub :
         {"CAPS7", "CAPS12", "SMALL7", "SMALL12", "DIGITS7", "DIGITS12", "BORDERS"})
        make_dir(lib + "/" + sub);

    SHEET sheet;
    // Walking the whole glyph table once per group and size gives each set its own row on the
    // sheet, whatever the order of the table.
    for (const char *group : {"CAPS", "SMALL", "DIGITS"})
        for (int twelve = 0; twelve < 2; ++twelve) {
            for (const auto &g : glyph_art()) {
                const bool digit = g.c >= '0' && g.c <= '9';
                const bool upper = g.c >= 'A' && g.c <= 'Z';
                const std::string kind = digit ? "DIGITS" : upper ? "CAPS" : "SMALL";
                if (kind != group)
                    continue;
                const PICTURE seven = from_art(g.rows);
                const PICTURE p = twelve ? twelve_high(seven) : seven;
                // File names are upper case for both alphabets, so 'a' becomes SMALL7/A.GIF. The
                // separate directories keep it apart from CAPS7/A.GIF.
                const char name = char(g.c >= 'a' && g.c <= 'z' ? g.c - 'a' + 'A' : g.c);
                write_gif(lib + "/" + kind + (twelve ? "12/" : "7/") + name + ".GIF", p);
                sheet.add(p, twelve ? 2 : 1);
            }
            // Ends the row even when there is room left, so that the next set starts at the left.
            sheet.new_row();
        }
    for (const auto &b : borders()) {
        const std::string base = lib + "/BORDERS/" + b.name;
        const PICTURE c = from_art(b.corner);
        write_gif(base + "H.GIF", from_art(b.across));
        write_gif(base + "V.GIF", down_piece(b));
        write_gif(base + "TL.GIF", c);
        write_gif(base + "TR.GIF", mirrored(c, true, false));
        write_gif(base + "BL.GIF", mirrored(c, false, true));
        write_gif(base + "BR.GIF", mirrored(c, true, true));
        sheet.add(frame(b), 4);
    }
    for (const auto &[name, art] : motifs()) {
        const PICTURE p = from_art(art);
        write_gif(lib + "/" + name + ".GIF", p);
        sheet.add(p, 4);
    }
    write_gif(argv[2], sheet.used());
    return 0;
}
