// features/print/pdf_chart.cpp — the PDF chart and its PNG pictures, drawn with cairo. One set
// of drawing functions serves the PDF surface and the image surfaces of the PNGs, so a
// page looks the same in both. Page order: the cover (picture, sizes, page map), the
// key, then the chart pages row by row of pages, left to right. Heavy grid lines fall
// every ten squares counted from the chart's top-left corner, as the numbers do.
//
// The symbols are the program's own 8 x 16 glyphs turned into a cairo user font, which
// the PDF surface embeds as a Type 3 font; each glyph is shown with its code-page-437
// character as its text, so a viewer's search and text extraction read the symbols.
#include "features/print/pdf_chart.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <langinfo.h>
#include <string>

#include "core/messages.h"
#include "core/page_bands.h"
#include "core/shared_state.h"
#include "features/print/census.h"
#include "kit/font_tables.h"
#include "kit/save_file.h"

namespace {

// The wording of the pages: the records of pdf.pmt.
enum {
    // The order is that of the records in pdf.pmt, so a new word goes into both at the same place.
    // W_WORDS stays last, as it sizes the store and tells read_words how many records to ask for.
    W_TITLE,
    W_SIZE,
    W_STITCHES,
    W_FABRIC,
    W_COUNT,
    W_INCHES,
    W_CM,
    W_STRANDS,
    W_COLOURS,
    W_PAGES,
    W_MAP,
    W_KEY,
    W_SYMBOL,
    W_FLOSS,
    W_NAME,
    W_STITCH_COUNT,
    W_SKEINS,
    W_PAGE,
    W_OF,
    W_COLUMNS,
    W_ROWS,
    W_SHADED,
    W_COUNT_ALONE,
    W_WORDS
};
enum { WORD_CHARS = 64 };

struct WORDS {
    // Zeroed at the start, so a word that was not read is an empty string rather than stray bytes.
    // The index operator returns a pointer into this store, valid only while the WORDS object
    // lives.
    char store[W_WORDS][WORD_CHARS] = {};
    const char *operator[](int k) const { return store[k]; }
};

void read_words(WORDS *w)
{
    char *p[W_WORDS];
    for (int k = 0; k < W_WORDS; k++)
        p[k] = w->store[k];
    Read_from_library(W_WORDS, "pdf.pmt", p, WORD_CHARS);
}

// Code page 437 in Unicode; codes 0-31 and 127 are the PC's graphic characters, and 255,
// a blank there, is the squared times, the box with a cross of the kit's fonts.
const uint16_t cp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x22A0};

int utf8_put(uint32_t u, char *out)
{
    // Three bytes are the most that can be needed, because the table holds 16-bit values. For
    // example 0x00E9 takes the two-byte branch and gives C3 A9, and 0x2302 takes the last one and
    // gives E2 8C 82. No closing zero is written; the caller uses the returned length.
    if (u < 0x80) {
        out[0] = char(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = char(0xC0 | (u >> 6));
        out[1] = char(0x80 | (u & 0x3F));
        return 2;
    }
    out[0] = char(0xE0 | (u >> 12));
    out[1] = char(0x80 | ((u >> 6) & 0x3F));
    out[2] = char(0x80 | (u & 0x3F));
    return 3;
}

// --- the symbol font --------------------------------------------------------------------
// Font units: one em is one square. A glyph's 8 x 16 pixels are 0.09 wide and 0.0625
// high, centred across; the baseline lies 0.8 below the square's top.
constexpr double GLYPH_PX_W = 0.09, GLYPH_PX_H = 0.0625, GLYPH_LEFT = 0.14, GLYPH_ASCENT = 0.8;

cairo_status_t symbol_font_init(cairo_scaled_font_t *, cairo_t *, cairo_font_extents_t *e)
{
    // Ascent and descent add up to one em, so a font size equal to the side of a square makes a
    // glyph exactly as high as the square.
    e->ascent = GLYPH_ASCENT;
    e->descent = 1.0 - GLYPH_ASCENT;
    e->height = 1.0;
    e->max_x_advance = 1.0;
    e->max_y_advance = 0.0;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t symbol_font_render(cairo_scaled_font_t *, unsigned long glyph, cairo_t *cr,
                                  cairo_text_extents_t *e)
{
    // The left edge at 0.14 and the width of 8 * 0.09 = 0.72 leave 0.14 on the right as well. The
    // y axis points down, so the bearing is negative to put the glyph's top above the baseline.
    e->x_advance = 1.0;
    e->y_advance = 0.0;
    e->x_bearing = GLYPH_LEFT;
    e->y_bearing = -GLYPH_ASCENT;
    e->width = 8 * GLYPH_PX_W;
    e->height = 1.0;
    // The font table is read at 16 bytes a glyph for codes 0 to 255. A higher number keeps its
    // metrics but draws nothing, instead of reading past those glyphs.
    if (glyph > 255)
        return CAIRO_STATUS_SUCCESS;
    const uint8_t *rows = kit_font_8x16 + glyph * 16;
    // One rectangle per run of set pixels in a row keeps the glyph procedures short.
    for (int r = 0; r < 16; r++) {
        // Bit 7 is the leftmost pixel. A row of 0x3C has pixels 2 to 5 set and gives a single
        // rectangle, starting at 0.14 + 2 * 0.09 = 0.32 and 4 * 0.09 = 0.36 wide.
        int x = 0;
        while (x < 8) {
            if (!(rows[r] & (0x80 >> x))) {
                x++;
                continue;
            }
            const int start = x;
            while (x < 8 && (rows[r] & (0x80 >> x)))
                x++;
            cairo_rectangle(cr, GLYPH_LEFT + start * GLYPH_PX_W, -GLYPH_ASCENT + r * GLYPH_PX_H,
                            (x - start) * GLYPH_PX_W, GLYPH_PX_H);
        }
    }
    cairo_fill(cr);
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t symbol_font_unicode(cairo_scaled_font_t *, unsigned long unicode,
                                   unsigned long *glyph)
{
    *glyph = 0;
    // The search starts at 1 because entry 0 holds the same blank as entry 32, and a space should
    // find its own code. A character that is not in the table gives glyph 0.
    for (int k = 1; k < 256; k++)
        if (cp437[k] == unicode) {
            *glyph = unsigned(k);
            break;
        }
    return CAIRO_STATUS_SUCCESS;
}

cairo_font_face_t *symbol_font()
{
    // The caller owns the returned face and must destroy it. begin_pages keeps it in PAGES, and
    // each of the three writers drops it when done.
    cairo_font_face_t *f = cairo_user_font_face_create();
    cairo_user_font_face_set_init_func(f, symbol_font_init);
    cairo_user_font_face_set_render_glyph_func(f, symbol_font_render);
    cairo_user_font_face_set_unicode_to_glyph_func(f, symbol_font_unicode);
    return f;
}

// --- the job ------------------------------------------------------------------------------
struct PAGES {
    // The chart and the options are borrowed and must outlive the job. Only the symbol font is
    // owned here, and it has no destructor, so the writers release it by hand.
    const PDF_CHART *c;
    const PDF_OPTIONS *o;
    PDF_LAYOUT l;
    WORDS words;
    cairo_font_face_t *symbols;
};

// All in points of 1/72 inch. pdf_layout subtracts these from the page to find how many squares
// fit, and draw_chart_page puts its arrows up to 11 points above and 19 left of the grid, inside
// NUMBERS_TOP and NUMBERS_LEFT.
constexpr double MARGIN = 36.0, HEADER = 18.0, NUMBERS_TOP = 12.0, NUMBERS_LEFT = 20.0,
                 FOOTER = 16.0, KEY_LINE = 15.0, SQUARE = 8.0;

// The text font: DejaVu Sans, opened once through FreeType and kept for the run. Without
// the font files the text falls back to whatever sans-serif font fontconfig offers.
struct TEXT_FONTS {
    bool tried = false;
    FT_Library library = nullptr;
    cairo_font_face_t *face[2] = {};  // regular, bold
};
TEXT_FONTS text_fonts;

cairo_font_face_t *dejavu(bool bold)
{
    TEXT_FONTS &t = text_fonts;
    if (!t.tried) {
        // Set before the attempt, so that a missing font is looked for once and not again at every
        // change of text size. A face that failed to load stays null, and text_font then takes its
        // other branch.
        t.tried = true;
        static const char *const files[2] = {
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
        if (FT_Init_FreeType(&t.library) == 0)
            for (int k = 0; k < 2; k++) {
                // The cairo face goes on using this FreeType face, so neither it nor the library
                // may be released while text is still being drawn.
                FT_Face face = nullptr;
                if (FT_New_Face(t.library, files[k], 0, &face) == 0)
                    t.face[k] = cairo_ft_font_face_create_for_ft_face(face, 0);
            }
    }
    return t.face[bold ? 1 : 0];
}

void text_font(cairo_t *cr, double size, bool bold = false)
{
    if (cairo_font_face_t *f = dejavu(bold))
        cairo_set_font_face(cr, f);
    else
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

void show_at(cairo_t *cr, double x, double y, const std::string &s, int align = 0)
{
    // Measured with the font set at the moment, so text_font has to come first. Align 0 starts the
    // text at x, 1 centres it and 2 ends it there; y is the baseline, not the top.
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    if (align == 1)
        x -= e.x_advance / 2;
    else if (align == 2)
        x -= e.x_advance;
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s.c_str());
}

// Dark symbols on light squares, white ones on dark.
bool is_dark(const uint8_t *rgb)
{
    // The weights add up to 1000, so the limit is a brightness of 128 out of 255. Pure red gives
    // 299 * 255 = 76245 and counts as dark; pure green gives 587 * 255 = 149685 and counts as
    // light.
    return 299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2] < 128000;
}

// 1 when the cell shows a stitch (background cells show nothing unless stitched).
bool stitched(const PDF_CHART *c, uint8_t v)
{
    // Index 0 is the background. pdf_count_key applies the same rule, so the key lists an entry
    // for the background only when the pages show it as stitched.
    return v != 0 || c->background_stitch;
}

std::string page_label(const PAGES &p, int page)
{
    // Nothing is put between the words and the numbers, so any blanks there must come from the
    // records of pdf.pmt.
    return std::string(p.words[W_PAGE]) + std::to_string(page) + p.words[W_OF] +
           std::to_string(p.l.total_pages);
}

void footer(cairo_t *cr, const PAGES &p, int page)
{
    // The baseline lies 36 - 16 + 4 = 24 points above the bottom of the page, below the area that
    // pdf_layout gives to the grid.
    cairo_set_source_rgb(cr, 0, 0, 0);
    text_font(cr, 8);
    show_at(cr, p.l.page_width / 2, p.l.page_height - MARGIN + FOOTER - 4, page_label(p, page), 1);
}

std::string decimal(double v, int places)
{
    // Rounds as printf does: 100 stitches at 14 to the inch are 7.142857 and give 7.14 with two
    // places.
    char s[32];
    std::snprintf(s, sizeof s, "%.*f", places, v);
    return s;
}

// The chart as a picture of w x h pixels, one a stitch; unstitched cells white.
cairo_surface_t *chart_picture(const PDF_CHART *c)
{
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, c->width, c->height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        return s;
    // cairo wants a flush before its pixels are written directly and cairo_surface_mark_dirty
    // afterwards; without them it may work from stale contents. The caller destroys the surface,
    // also when it comes back with an error status.
    cairo_surface_flush(s);
    uint8_t *data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < c->height; y++) {
        // Rows are found through the stride, which cairo chooses and which may be more than four
        // bytes times the width.
        uint32_t *row = reinterpret_cast<uint32_t *>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < c->width; x++) {
            const uint8_t v = c->cells[size_t(y) * size_t(c->width) + size_t(x)];
            const uint8_t *rgb = c->rgb[v];
            row[x] = stitched(c, v) ? (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2]
                                    : 0xFFFFFFu;
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

void draw_page_map(cairo_t *cr, const PAGES &p, double x, double y, double w, double h)
{
    const PDF_CHART *c = p.c;
    // The smaller of the two ratios, so the whole chart fits the box with its proportions kept.
    const double scale = std::min(w / c->width, h / c->height);
    cairo_set_line_width(cr, 0.8);
    text_font(cr, std::clamp(scale * std::min(p.l.columns, p.l.rows) / 4, 5.0, 14.0));
    const int n = p.l.pages_across * p.l.pages_down;
    for (int k = 0; k < n; k++) {
        int col, row, cols, rows;
        pdf_page_area(c, &p.l, k, &col, &row, &cols, &rows);
        const double rx = x + col * scale, ry = y + row * scale;
        cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
        cairo_rectangle(cr, rx, ry, cols * scale, rows * scale);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_stroke(cr);
    }
    // The numbers need a pass of their own. Neighbouring pages overlap, and the grey fill of a
    // later page could cover a number that was already drawn.
    for (int k = 0; k < n; k++) {
        int col, row, cols, rows;
        pdf_page_area(c, &p.l, k, &col, &row, &cols, &rows);
        show_at(cr, x + (col + cols / 2.0) * scale, y + (row + rows / 2.0) * scale + 4,
                std::to_string(p.l.first_chart_page + k), 1);
    }
}

void draw_cover(cairo_t *cr, const PAGES &p)
{
    const PDF_CHART *c = p.c;
    const PDF_LAYOUT &l = p.l;
    const double width = l.page_width - 2 * MARGIN;
    cairo_set_source_rgb(cr, 0, 0, 0);
    text_font(cr, 18, true);
    show_at(cr, MARGIN, MARGIN + 18, p.words[W_TITLE]);

    // The picture: as large as a third of the page allows, one square per stitch.
    const double box_h = (l.page_height - 2 * MARGIN) * 0.4;
    // On A4 the box is (841.89 - 72) * 0.4, about 308 points high, and 523 wide. A chart of 200 x
    // 100 then gets min(523 / 200, 308 / 100), about 2.6 points a stitch, and is limited by its
    // width.
    const double scale = std::min(width / c->width, box_h / c->height);
    const double pw = c->width * scale, ph = c->height * scale;
    const double px = MARGIN + (width - pw) / 2, py = MARGIN + 32;
    cairo_surface_t *pic = chart_picture(c);
    // Inside the save and restore one unit is one stitch. The frame is drawn after the restore, so
    // that its line width of 0.5 is in points and not in stitches.
    cairo_save(cr);
    cairo_translate(cr, px, py);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, pic, 0, 0);
    // Nearest keeps each stitch a square with sharp edges; the default filter would blend
    // neighbouring colours when the picture is enlarged.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, c->width, c->height);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(pic);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 0.5);
    cairo_rectangle(cr, px, py, pw, ph);
    cairo_stroke(cr);

    double y = py + ph + 24;
    text_font(cr, 11);
    // Guards the divisions below against a count of zero. A width of 140 at 14 to the inch comes
    // to 10.00 inches and 25.4 cm.
    const double count = c->fabric_count > 0 ? c->fabric_count : 1;
    const double win = c->width / count, hin = c->height / count;
    const std::string lines[] = {
        std::string(p.words[W_SIZE]) + std::to_string(c->width) + " x " +
            std::to_string(c->height) + p.words[W_STITCHES],
        std::string(p.words[W_FABRIC]) + std::to_string(c->fabric_count) + p.words[W_COUNT] +
            decimal(win, 2) + " x " + decimal(hin, 2) + p.words[W_INCHES] + " (" +
            decimal(win * 2.54, 1) + " x " + decimal(hin * 2.54, 1) + p.words[W_CM] + ")",
        std::string(p.words[W_STRANDS]) + std::to_string(c->strands),
        std::string(p.words[W_COLOURS]) + std::to_string(c->key_count),
        std::string(p.words[W_PAGES]) + std::to_string(l.pages_across) + " x " +
            std::to_string(l.pages_down),
    };
    for (const std::string &s : lines) {
        show_at(cr, MARGIN, y, s);
        y += 15;
    }
    y += 10;
    text_font(cr, 11, true);
    show_at(cr, MARGIN, y, p.words[W_MAP]);
    y += 8;
    // The map takes what is left above the footer. With 20 points or less it is left out, though
    // its heading still stands.
    const double map_h = l.page_height - MARGIN - FOOTER - y - 10;
    if (map_h > 20)
        draw_page_map(cr, p, MARGIN, y, width, map_h);
    footer(cr, p, 1);
}

// One glyph of the symbol font centred in the square at (x, y), side s.
void add_symbol(std::vector<cairo_glyph_t> &glyphs, std::string &utf8,
                std::vector<cairo_text_cluster_t> &clusters, uint8_t code, double x, double y,
                double s)
{
    // The glyph's origin is on its baseline, 0.8 of the side below the top. A square of side 8 at
    // y = 100 gets 106.4, and the glyph then reaches from 100 to 108.
    glyphs.push_back({code, x, y + GLYPH_ASCENT * s});
    char u[4];
    const int n = utf8_put(cp437[code], u);
    utf8.append(u, size_t(n));
    // One cluster ties these n bytes of text to one glyph. The byte and glyph counts over all
    // clusters must add up to the lengths of utf8 and glyphs, or cairo refuses the whole run, so
    // the three always grow together.
    clusters.push_back({n, 1});
}

// The symbol of index v with its mark over it, as on the screen.
void add_index_symbol(std::vector<cairo_glyph_t> &glyphs, std::string &utf8,
                      std::vector<cairo_text_cluster_t> &clusters, const PDF_CHART *c, int v,
                      double x, double y, double s)
{
    // The mark is a second glyph at the same place, with a cluster of its own. In extracted text
    // it therefore follows its symbol as a separate character.
    add_symbol(glyphs, utf8, clusters, c->symbol[v], x, y, s);
    if (c->mark[v])
        add_symbol(glyphs, utf8, clusters, c->mark[v], x, y, s);
}

void show_symbols(cairo_t *cr, const PAGES &p, double s, std::vector<cairo_glyph_t> &glyphs,
                  std::string &utf8, std::vector<cairo_text_cluster_t> &clusters)
{
    if (glyphs.empty())
        return;
    // Draws in the colour that is current, so the caller sets it first. The font stays changed
    // afterwards, and text that follows has to call text_font again.
    cairo_set_font_face(cr, p.symbols);
    cairo_set_font_size(cr, s);
    cairo_show_text_glyphs(cr, utf8.data(), int(utf8.size()), glyphs.data(), int(glyphs.size()),
                           clusters.data(), int(clusters.size()), cairo_text_cluster_flags_t(0));
    // Emptied here so that the caller can fill the same three buffers again for the next row.
    glyphs.clear();
    utf8.clear();
    clusters.clear();
}

void draw_key(cairo_t *cr, const PAGES &p, int key_page)
{
    const PDF_CHART *c = p.c;
    const PDF_LAYOUT &l = p.l;
    // key_page counts from 0. With 47 lines a page and 60 entries, page 0 shows entries 0 to 46
    // and page 1 shows 47 to 59.
    const int first = key_page * l.key_lines_per_page;
    const int last = std::min(c->key_count, first + l.key_lines_per_page);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text_font(cr, 14, true);
    show_at(cr, MARGIN, MARGIN + 14, p.words[W_KEY]);
    text_font(cr, 10);
    show_at(cr, MARGIN + 60, MARGIN + 14,
            std::string(p.words[W_STRANDS]) + std::to_string(c->strands) + ", " +
                p.words[W_FABRIC] + std::to_string(c->fabric_count) + p.words[W_COUNT_ALONE]);
    const double cols[] = {MARGIN, MARGIN + 50, MARGIN + 100, MARGIN + 330, MARGIN + 400};
    double y = MARGIN + 40;
    text_font(cr, 9, true);
    show_at(cr, cols[0], y, p.words[W_SYMBOL]);
    show_at(cr, cols[1], y, p.words[W_FLOSS]);
    show_at(cr, cols[2], y, p.words[W_NAME]);
    show_at(cr, cols[3] + 50, y, p.words[W_STITCH_COUNT], 2);
    show_at(cr, cols[4] + 30, y, p.words[W_SKEINS], 2);
    y += 6;
    const double s = 11;
    std::vector<cairo_glyph_t> glyphs;
    std::string utf8;
    std::vector<cairo_text_cluster_t> clusters;
    for (int k = first; k < last; k++) {
        const uint8_t v = c->key_index[k];
        // Centres the square of 11 in the line of 15, two points below the line's top. The symbol
        // stands in the left box and the colour fills the box 14 points to its right, so the
        // symbol is readable on any colour.
        const double top = y + (KEY_LINE - s) / 2;
        cairo_set_source_rgb(cr, c->rgb[v][0] / 255.0, c->rgb[v][1] / 255.0, c->rgb[v][2] / 255.0);
        cairo_rectangle(cr, cols[0] + 14, top, s, s);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_set_line_width(cr, 0.5);
        cairo_rectangle(cr, cols[0], top, s, s);
        cairo_rectangle(cr, cols[0] + 14, top, s, s);
        cairo_stroke(cr);
        if (c->symbol[v])
            add_index_symbol(glyphs, utf8, clusters, c, v, cols[0], top, s);
        // Set again for each line, while the symbols are only collected in the loop. They go out
        // together after it, since show_symbols changes the font.
        text_font(cr, 9);
        const double base = y + KEY_LINE - 4;
        show_at(cr, cols[1], base, std::to_string(c->floss[v]));
        show_at(cr, cols[2], base, c->floss_name[v]);
        show_at(cr, cols[3] + 50, base, std::to_string(c->key_stitches[k]), 2);
        show_at(cr, cols[4] + 30, base, std::to_string(c->key_skeins[k]), 2);
        y += KEY_LINE;
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    show_symbols(cr, p, s, glyphs, utf8, clusters);
    footer(cr, p, 2 + key_page);
}

void draw_chart_page(cairo_t *cr, const PAGES &p, int k)
{
    const PDF_CHART *c = p.c;
    const PDF_LAYOUT &l = p.l;
    const double s = l.square, gx = l.grid_left, gy = l.grid_top;
    int col0, row0, cols, rows;
    pdf_page_area(c, &l, k, &col0, &row0, &cols, &rows);
    const int page = l.first_chart_page + k;

    cairo_set_source_rgb(cr, 0, 0, 0);
    text_font(cr, 9);
    show_at(cr, MARGIN, MARGIN + 10,
            std::string(p.words[W_TITLE]) + " - " + page_label(p, page) + " - " +
                p.words[W_COLUMNS] + std::to_string(col0 + 1) + "-" + std::to_string(col0 + cols) +
                ", " + p.words[W_ROWS] + std::to_string(row0 + 1) + "-" +
                std::to_string(row0 + rows));

    // Squares in colour: the runs of one colour along a row, one path per colour.
    if (p.o->colour) {
        // Each run is three numbers: first column, row and length. A row of indices 5 5 5 7 7
        // gives (0, r, 3) under 5 and (3, r, 2) under 7. A run is one rectangle, so no hairline
        // shows between its squares.
        std::vector<std::vector<double>> runs(256);
        for (int r = 0; r < rows; r++) {
            const uint8_t *line = &c->cells[size_t(row0 + r) * size_t(c->width) + size_t(col0)];
            for (int x = 0; x < cols;) {
                const uint8_t v = line[x];
                int e = x + 1;
                while (e < cols && line[e] == v)
                    e++;
                // An unstitched run is skipped whole and the paper shows through.
                if (stitched(c, v)) {
                    runs[v].push_back(x);
                    runs[v].push_back(r);
                    runs[v].push_back(e - x);
                }
                x = e;
            }
        }
        for (int v = 0; v < 256; v++) {
            if (runs[size_t(v)].empty())
                continue;
            const std::vector<double> &rv = runs[size_t(v)];
            for (size_t i = 0; i < rv.size(); i += 3)
                cairo_rectangle(cr, gx + rv[i] * s, gy + rv[i + 1] * s, rv[i + 2] * s, s);
            cairo_set_source_rgb(cr, c->rgb[v][0] / 255.0, c->rgb[v][1] / 255.0,
                                 c->rgb[v][2] / 255.0);
            cairo_fill(cr);
        }
    }

    // The overlap: columns and rows that the neighbouring pages show again.
    const int ov = l.columns - l.step_across;
    cairo_set_source_rgba(cr, 0, 0, 0, 0.14);
    // The page number runs left to right, then down: with 3 pages across, k = 5 is the third page
    // of the second row. An edge is shaded only where there is a neighbour.
    const int across = k % l.pages_across, down = k / l.pages_across;
    if (ov > 0) {
        // The last page may have fewer columns or rows than the overlap, and the shading must not
        // run past its grid.
        const int oc = std::min(ov, cols), orr = std::min(ov, rows);
        if (across > 0)
            cairo_rectangle(cr, gx, gy, oc * s, rows * s);
        if (across < l.pages_across - 1)
            cairo_rectangle(cr, gx + (cols - oc) * s, gy, oc * s, rows * s);
        if (down > 0)
            cairo_rectangle(cr, gx, gy, cols * s, orr * s);
        if (down < l.pages_down - 1)
            cairo_rectangle(cr, gx, gy + (rows - orr) * s, cols * s, orr * s);
        // The bands cross in the corners. Filled as one path under the winding rule, a corner is
        // tinted once; separate fills would make it darker, and the even-odd rule would leave it
        // blank.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
    }

    // Symbols, one run of glyphs per row and text colour.
    std::vector<cairo_glyph_t> glyphs[2];
    std::string utf8[2];
    std::vector<cairo_text_cluster_t> clusters[2];
    for (int r = 0; r < rows; r++) {
        const uint8_t *line = &c->cells[size_t(row0 + r) * size_t(c->width) + size_t(col0)];
        for (int x = 0; x < cols; x++) {
            const uint8_t v = line[x];
            if (!stitched(c, v) || !c->symbol[v])
                continue;
            // White ink is used only when the square was filled with its colour. Without colour
            // the ground is white paper, so every symbol is black.
            const int white = p.o->colour && is_dark(c->rgb[v]) ? 1 : 0;
            add_index_symbol(glyphs[white], utf8[white], clusters[white], c, v, gx + x * s,
                             gy + r * s, s);
        }
        // The symbols go on after the shading, which therefore does not dim them. w serves both as
        // the index of the ink and as its grey level, 0 for black and 1 for white.
        for (int w = 0; w < 2; w++) {
            cairo_set_source_rgb(cr, w, w, w);
            show_symbols(cr, p, s, glyphs[w], utf8[w], clusters[w]);
        }
    }

    // Grid: thin lines round every square, heavy ones every ten from the chart's edge and
    // along the chart's own edges.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_set_line_width(cr, 0.3);
    // One more line than there are squares, so that the right edge is closed as well; the rows
    // below do the same.
    for (int x = 0; x <= cols; x++) {
        cairo_move_to(cr, gx + x * s, gy);
        cairo_line_to(cr, gx + x * s, gy + rows * s);
    }
    for (int y = 0; y <= rows; y++) {
        cairo_move_to(cr, gx, gy + y * s);
        cairo_line_to(cr, gx + cols * s, gy + y * s);
    }
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1.1);
    for (int x = 0; x <= cols; x++) {
        // Counted from the chart's edge and not the page's, so the heavy lines carry on from page
        // to page. On a page that starts at column 62 the first one is at x = 8, column 70.
        const int at = col0 + x;
        if (at % 10 == 0 || at == c->width) {
            cairo_move_to(cr, gx + x * s, gy);
            cairo_line_to(cr, gx + x * s, gy + rows * s);
        }
    }
    for (int y = 0; y <= rows; y++) {
        const int at = row0 + y;
        if (at % 10 == 0 || at == c->height) {
            cairo_move_to(cr, gx, gy + y * s);
            cairo_line_to(cr, gx + cols * s, gy + y * s);
        }
    }
    cairo_stroke(cr);

    // Numbers every ten, on their heavy lines.
    text_font(cr, 6);
    // The number is how many columns lie to the left of the line, so 10 stands after the tenth
    // column. The zero at the chart's own edge is left out.
    for (int x = 0; x <= cols; x++)
        if ((col0 + x) % 10 == 0 && col0 + x > 0)
            show_at(cr, gx + x * s, gy - 3, std::to_string(col0 + x), 1);
    for (int y = 0; y <= rows; y++)
        if ((row0 + y) % 10 == 0 && row0 + y > 0)
            show_at(cr, gx - 3, gy + y * s + 2, std::to_string(row0 + y), 2);

    // The centre: arrows outside the grid where the middle column and row cross the page.
    const double mid_x = c->width / 2.0 - col0, mid_y = c->height / 2.0 - row0;
    cairo_set_source_rgb(cr, 0.8, 0, 0);
    if (mid_x >= 0 && mid_x <= cols) {
        const double x = gx + mid_x * s;
        cairo_move_to(cr, x - 3, gy - 11);
        cairo_line_to(cr, x + 3, gy - 11);
        cairo_line_to(cr, x, gy - 8);
        cairo_close_path(cr);
        cairo_move_to(cr, x - 3, gy + rows * s + 5);
        cairo_line_to(cr, x + 3, gy + rows * s + 5);
        cairo_line_to(cr, x, gy + rows * s + 2);
        cairo_close_path(cr);
    }
    if (mid_y >= 0 && mid_y <= rows) {
        const double y = gy + mid_y * s;
        cairo_move_to(cr, gx - 19, y - 3);
        cairo_line_to(cr, gx - 19, y + 3);
        cairo_line_to(cr, gx - 16, y);
        cairo_close_path(cr);
        // This arrow reaches 5 points past the grid, within the 6 that pdf_layout keeps free on
        // the right and at the bottom.
        cairo_move_to(cr, gx + cols * s + 5, y - 3);
        cairo_line_to(cr, gx + cols * s + 5, y + 3);
        cairo_line_to(cr, gx + cols * s + 2, y);
        cairo_close_path(cr);
    }
    cairo_fill(cr);
    if (ov > 0 && l.pages_across * l.pages_down > 1) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        text_font(cr, 7);
        show_at(cr, MARGIN, l.page_height - MARGIN + FOOTER - 4, p.words[W_SHADED]);
    }
    footer(cr, p, page);
}

// Page n (from 1) of the job.
void draw_page(cairo_t *cr, const PAGES &p, int n)
{
    // Page 1 is the cover and the key starts on page 2, hence n - 2. With two key pages
    // first_chart_page is 4, so pages 2 and 3 go to the key and page 4 is chart page 0.
    if (n == 1)
        draw_cover(cr, p);
    else if (n < p.l.first_chart_page)
        draw_key(cr, p, n - 2);
    else
        draw_chart_page(cr, p, n - p.l.first_chart_page);
}

bool begin_pages(PAGES *p, const PDF_CHART *c, const PDF_OPTIONS *o)
{
    // The drawing code indexes cells by width and height without further checks, so a chart whose
    // cells do not match its size is turned away here. On false no font has been made and there is
    // nothing to release.
    if (c->width <= 0 || c->height <= 0 || c->cells.size() != size_t(c->width) * size_t(c->height))
        return false;
    p->c = c;
    p->o = o;
    pdf_layout(c, o, &p->l);
    read_words(&p->words);
    p->symbols = symbol_font();
    return true;
}

cairo_status_t to_file(void *closure, const unsigned char *data, unsigned int length)
{
    FILE *f = static_cast<FILE *>(closure);
    // Called by cairo for each piece of output. A short write, as on a full disk, becomes an error
    // status on the PDF surface or the result of the PNG call, and the writers then drop the file.
    return std::fwrite(data, 1, length, f) == length ? CAIRO_STATUS_SUCCESS
                                                     : CAIRO_STATUS_WRITE_ERROR;
}

// Writes surface s as a PNG at dos_path through the save helper.
int save_png(cairo_surface_t *s, const char *dos_path)
{
    SAVEFILE out = {};
    FILE *f = save_open(&out, dos_path);
    if (!f)
        return -1;
    // Once save_open has succeeded the file must end in either save_abort or save_commit. A failed
    // drawing takes the first, and the result of the commit is the result of the function.
    if (cairo_surface_write_to_png_stream(s, to_file, f) != CAIRO_STATUS_SUCCESS) {
        save_abort(&out);
        return -1;
    }
    return save_commit(&out);
}

}  // namespace

uint32_t pdf_symbol_unicode(uint8_t code)
{
    return cp437[code];
}

int pdf_locale_paper()
{
    // The paper of the locale's LC_PAPER category: its height in millimetres.
    const char *old = std::setlocale(LC_PAPER, nullptr);
    // Copied at once, because the next setlocale call may overwrite the string it returned. The
    // old setting is put back at the end, as the locale belongs to the whole process.
    const std::string saved = old ? old : "C";
    int paper = PDF_PAPER_A4;
    if (std::setlocale(LC_PAPER, "")) {
        // For this item glibc returns a number in place of a pointer, so the union reads it as an
        // integer and the string is never followed. A height of 279 selects Letter; anything else,
        // or a locale that cannot be set, leaves A4.
        const union {
            const char *s;
            intptr_t n;
        } h = {nl_langinfo(_NL_PAPER_HEIGHT)};
        if (h.n == 279)
            paper = PDF_PAPER_LETTER;
    }
    std::setlocale(LC_PAPER, saved.c_str());
    return paper;
}

void pdf_default_options(PDF_OPTIONS *o)
{
    o->paper = pdf_locale_paper();
    o->overlap = 2;
    o->colour = 0;
}

void pdf_count_key(PDF_CHART *c)
{
    uint32_t count[256] = {};
    for (uint8_t v : c->cells)
        count[v]++;
    c->key_count = 0;
    for (int v = 0; v < 256; v++) {
        // The background can have cells without being stitched, and then gets no line in the key.
        // Entries come out in rising order of index, and the three key arrays share the position
        // k.
        if (!count[v] || (v == 0 && !c->background_stitch))
            continue;
        const int k = c->key_count++;
        c->key_index[k] = uint8_t(v);
        c->key_stitches[k] = count[v];
        c->key_skeins[k] = skeins_for(count[v], c->strands, c->fabric_count);
    }
}

int pdf_take_chart(PDF_CHART *c, int width, int height)
{
    if (width <= 0 || height <= 0)
        return -1;
    c->width = width;
    c->height = height;
    c->cells.assign(size_t(width) * size_t(height), 0);
    // At least max_width long even for a narrower chart, so Next_row has a full row to write into;
    // only the first width bytes are copied out.
    std::vector<uint8_t> row(size_t(std::max<int>(width, max_width)), 0);
    int y = 0;
    // The first argument is 1 to start and 0 to go on. The result says how many times the row in
    // the buffer is repeated, and zero or less ends the reading.
    int repeat = Next_row(1, row.data(), width);
    while (repeat > 0 && y < height) {
        // The second test stops a repeat count that runs past the chart: with two rows left, a
        // count of 5 copies the row twice.
        for (int k = 0; k < repeat && y < height; k++, y++)
            std::memcpy(&c->cells[size_t(y) * size_t(width)], row.data(), size_t(width));
        repeat = Next_row(0, row.data(), width);
    }
    // Zero and -1 are an ordinary end of the rows; anything lower is a failure and gives up the
    // chart.
    if (repeat < -1)
        return -1;
    // Fewer rows than announced are accepted. The height and the cells shrink together, because
    // begin_pages insists that they match.
    c->height = y;
    c->cells.resize(size_t(width) * size_t(y));
    if (y == 0)
        return -1;
    for (int v = 0; v < 256; v++) {
        std::memcpy(c->rgb[v], &fi.palette[3 * v], 3);
        c->symbol[v] = uint8_t(symbol_table[v].symbol[0]);
        c->mark[v] = uint8_t(symbol_table[v].symbol[1]);
        c->floss[v] = symbol_table[v].dmc_symbol_color;
        std::snprintf(c->floss_name[v], sizeof c->floss_name[v], "%s",
                      symbol_table[v].dmc_color_name);
    }
    c->background_stitch = BACKGROUND_STITCH;
    c->fabric_count = Evenweave;
    c->strands = Strands;
    // Has to come last: the count reads the cells, and the skeins depend on the strands and the
    // fabric count set just above.
    pdf_count_key(c);
    return 0;
}

void pdf_layout(const PDF_CHART *c, const PDF_OPTIONS *o, PDF_LAYOUT *l)
{
    l->page_width = o->paper == PDF_PAPER_LETTER ? 612.0 : 595.28;
    l->page_height = o->paper == PDF_PAPER_LETTER ? 792.0 : 841.89;
    l->square = SQUARE;
    l->grid_left = MARGIN + NUMBERS_LEFT;
    l->grid_top = MARGIN + HEADER + NUMBERS_TOP;
    // On A4 this is (595.28 - 36 - 56 - 6) / 8 = 62 columns and on Letter 64, always rounded down
    // to whole squares. The rows come out at 89 and 83.
    l->columns = int((l->page_width - MARGIN - l->grid_left - 6) / l->square);
    l->rows = int((l->page_height - MARGIN - FOOTER - l->grid_top - 6) / l->square);
    const int ov = std::clamp(o->overlap, 0, int(PDF_MAX_OVERLAP));
    // The step is what each further page adds. It must stay above zero or the loop in count would
    // never end, so the overlap is held to PDF_MAX_OVERLAP whatever the options say.
    l->step_across = l->columns - ov;
    l->step_down = l->rows - ov;
    // Page k starts at k * step; the last page is the first that reaches the edge.
    auto count = [](int size, int per_page, int step) {
        // With 62 columns and a step of 60, a chart 122 wide ends exactly on page 2, since 60 + 62
        // = 122. One column more takes a third page, which shows columns 121 to 123, two of them
        // repeated.
        int n = 1;
        while ((n - 1) * step + per_page < size)
            n++;
        return n;
    };
    l->pages_across = count(c->width, l->columns, l->step_across);
    l->pages_down = count(c->height, l->rows, l->step_down);
    l->key_lines_per_page = int((l->page_height - 2 * MARGIN - FOOTER - 46) / KEY_LINE);
    // Rounded up, with at least one page even when the key is empty. With the 47 lines of an A4
    // page, 48 colours take two pages.
    l->key_pages = std::max(1, (c->key_count + l->key_lines_per_page - 1) / l->key_lines_per_page);
    l->first_chart_page = 2 + l->key_pages;
    l->total_pages = 1 + l->key_pages + l->pages_across * l->pages_down;
}

void pdf_page_area(const PDF_CHART *c, const PDF_LAYOUT *l, int p, int *col, int *row, int *cols,
                   int *rows)
{
    // p is the chart page from 0, not the page number of the document. The starts go by the step
    // and the sizes by what is left: page 2 of a chart 130 wide with step 60 starts at 120 and has
    // 10 columns.
    const int across = p % l->pages_across, down = p / l->pages_across;
    *col = across * l->step_across;
    *row = down * l->step_down;
    *cols = std::min(l->columns, c->width - *col);
    *rows = std::min(l->rows, c->height - *row);
}

int pdf_write(const PDF_CHART *c, const PDF_OPTIONS *o, const char *dos_path)
{
    PAGES p;
    if (!begin_pages(&p, c, o))
        return -1;
    SAVEFILE out = {};
    FILE *f = save_open(&out, dos_path);
    if (!f) {
        cairo_font_face_destroy(p.symbols);
        return -1;
    }
    // The PDF goes out through to_file as it is made, so f has to stay open until the surface is
    // finished.
    cairo_surface_t *s =
        cairo_pdf_surface_create_for_stream(to_file, f, p.l.page_width, p.l.page_height);
    cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, p.words[W_TITLE]);
    cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, "Pavlom");
    // No creation date: the same chart is the same file, whichever way it was made.
    cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATE_DATE, "");
    cairo_t *cr = cairo_create(s);
    // One context serves all the pages and keeps its font, colours and line settings from one to
    // the next, so each drawing function has to set what it needs.
    for (int n = 1; n <= p.l.total_pages; n++) {
        draw_page(cr, p, n);
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // Finishing writes the end of the PDF, and only then can the status show whether every write
    // succeeded. The file is committed or dropped after that.
    cairo_surface_finish(s);
    const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    cairo_font_face_destroy(p.symbols);
    if (!ok) {
        save_abort(&out);
        return -1;
    }
    return save_commit(&out);
}

int pdf_write_page_pngs(const PDF_CHART *c, const PDF_OPTIONS *o, const char *dos_stem)
{
    PAGES p;
    if (!begin_pages(&p, c, o))
        return -1;
    // The pages are laid out in points, 72 to the inch. Scaling the context by this factor lets
    // draw_page work unchanged on pixels.
    const double k = double(PDF_PNG_DPI) / 72.0;
    const int w = int(std::lround(p.l.page_width * k)), h = int(std::lround(p.l.page_height * k));
    int rc = 0;
    for (int n = 1; n <= p.l.total_pages && rc == 0; n++) {
        cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        cairo_t *cr = cairo_create(s);
        // A new RGB24 image starts out black, so the white paper has to be painted before the
        // page.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, k, k);
        draw_page(cr, p, n);
        cairo_destroy(cr);
        char path[PATH_CHARS + 16];
        // Numbered as in the PDF from 1, with two digits: stem-01.png is the cover. The first
        // failure ends the loop, and the pictures already saved stay.
        std::snprintf(path, sizeof path, "%s-%02d.png", dos_stem, n);
        rc = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS ? save_png(s, path) : -1;
        cairo_surface_destroy(s);
    }
    cairo_font_face_destroy(p.symbols);
    return rc;
}

int pdf_write_chart_png(const PDF_CHART *c, const PDF_OPTIONS *o, int square_px,
                        const char *dos_path)
{
    PAGES p;
    if (square_px < PDF_MIN_SQUARE_PX || square_px > PDF_MAX_SQUARE_PX)
        return -1;
    // A picture of more than 40 million pixels takes smaller squares, so that a chart of
    // the largest size still fits in memory.
    while (square_px > PDF_MIN_SQUARE_PX &&
           double(c->width) * c->height * square_px * square_px > 40e6)
        square_px--;
    // Called after the size is settled, mainly for the symbol font that show_symbols takes from p;
    // the page layout plays no part in this picture.
    if (!begin_pages(&p, c, o))
        return -1;
    // The heavy outline is two pixels wide and centred on the chart's edge, so half of it falls
    // outside the squares and needs this border.
    const int border = 2;
    const double s = square_px;
    cairo_surface_t *surface = cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, c->width * square_px + 2 * border, c->height * square_px + 2 * border);
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_translate(cr, border, border);
    std::vector<cairo_glyph_t> glyphs[2];
    std::string utf8[2];
    std::vector<cairo_text_cluster_t> clusters[2];
    for (int y = 0; y < c->height; y++) {
        for (int x = 0; x < c->width; x++) {
            const uint8_t v = c->cells[size_t(y) * size_t(c->width) + size_t(x)];
            if (!stitched(c, v))
                continue;
            if (o->colour) {
                cairo_set_source_rgb(cr, c->rgb[v][0] / 255.0, c->rgb[v][1] / 255.0,
                                     c->rgb[v][2] / 255.0);
                cairo_rectangle(cr, x * s, y * s, s, s);
                cairo_fill(cr);
            }
            if (!c->symbol[v])
                continue;
            const int ink = o->colour && is_dark(c->rgb[v]) ? 1 : 0;
            add_index_symbol(glyphs[ink], utf8[ink], clusters[ink], c, v, x * s, y * s, s);
        }
        // The symbols are shown once per row and ink, after the row's squares are filled. Nothing
        // painted later can cover them but the grid.
        for (int ink = 0; ink < 2; ink++) {
            cairo_set_source_rgb(cr, ink, ink, ink);
            show_symbols(cr, p, s, glyphs[ink], utf8[ink], clusters[ink]);
        }
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Thin lines first, heavy ones over them. A line one pixel wide is moved by 0.5 so that it
    // covers one whole pixel; one of two pixels centred on a whole coordinate already covers a
    // pixel on each side.
    for (int heavy = 0; heavy < 2; heavy++) {
        cairo_set_source_rgb(cr, heavy ? 0 : 0.45, heavy ? 0 : 0.45, heavy ? 0 : 0.45);
        cairo_set_line_width(cr, heavy ? 2 : 1);
        for (int x = 0; x <= c->width; x++)
            if (!heavy || x % 10 == 0 || x == c->width) {
                cairo_move_to(cr, x * s + (heavy ? 0 : 0.5), 0);
                cairo_line_to(cr, x * s + (heavy ? 0 : 0.5), c->height * s);
            }
        for (int y = 0; y <= c->height; y++)
            if (!heavy || y % 10 == 0 || y == c->height) {
                cairo_move_to(cr, 0, y * s + (heavy ? 0 : 0.5));
                cairo_line_to(cr, c->width * s, y * s + (heavy ? 0 : 0.5));
            }
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    const int rc =
        cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS ? save_png(surface, dos_path) : -1;
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(p.symbols);
    return rc;
}
