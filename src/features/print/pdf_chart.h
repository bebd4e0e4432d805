// features/print/pdf_chart.h — the chart as a PDF file for today's printers and tablets, and as
// PNG pictures. A job takes the chart as it prints (pdf_take_chart: the print area
// through the pending rescale, with its colours, symbols, flosses and census), lays it
// out on A4 or Letter pages (pdf_layout) and draws a cover with the chart's picture,
// its sizes and a page map, the key, and the chart pages with vector grid lines and
// every symbol a glyph of the program's own symbol font embedded in the file.
//   PDF_CHART c; pdf_take_chart(&c, Square_width, Square_height);
//   PDF_OPTIONS o; pdf_default_options(&o);  pdf_write(&c, &o, "C:\\TMP\\ROSE.PDF");
#pragma once
#include <cstdint>
#include <vector>

enum { PDF_PAPER_A4 = 0, PDF_PAPER_LETTER = 1 };
enum { PDF_MAX_OVERLAP = 10, PDF_PNG_DPI = 300 };
enum { PDF_MIN_SQUARE_PX = 4, PDF_MAX_SQUARE_PX = 64, PDF_SQUARE_PX = 20 };

struct PDF_OPTIONS {
    int paper;    // PDF_PAPER_A4 or PDF_PAPER_LETTER
    int overlap;  // rows and columns repeated on the neighbouring page, 0 ... 10
    int colour;   // 1 symbols on their colour, 0 black symbols on white
};

// The chart as it prints: width x height stitches, row by row, palette indices.
struct PDF_CHART {
    int width = 0, height = 0;
    std::vector<uint8_t> cells;
    uint8_t rgb[256][3] = {};  // the chart palette
    uint8_t symbol[256] = {};  // the symbol character of each index; 0 none
    uint8_t mark[256] = {};    // the mark drawn over it; 0 none
    int16_t floss[256] = {};   // matched floss numbers
    char floss_name[256][20] = {};
    int background_stitch = 0;  // index 0 is a stitch with its own symbol
    int fabric_count = 14;      // stitches per inch
    int strands = 2;
    // The key: the indices in use, ascending, with their stitches and skeins.
    int key_count = 0;
    uint8_t key_index[256] = {};
    uint32_t key_stitches[256] = {};
    int key_skeins[256] = {};
};

// Where things go on every page, in points (1/72 inch), y downwards.
struct PDF_LAYOUT {
    double page_width, page_height;
    double square;               // side of one square
    double grid_left, grid_top;  // the top-left corner of every chart page's grid
    int columns, rows;           // squares a chart page holds across and down
    int step_across, step_down;  // columns - overlap, rows - overlap
    int pages_across, pages_down;
    int key_pages;
    int key_lines_per_page;
    int first_chart_page;  // page number (from 1) of the first chart page
    int total_pages;
};

// The paper of the user's locale: Letter where the locale's paper is 8.5 x 11 inches.
int pdf_locale_paper();
// A4 or Letter from the locale, overlap 2, black symbols on white.
void pdf_default_options(PDF_OPTIONS *o);
// Reads the print area start_printing_i..end_printing_i x start_printing_j..end_printing_j
// through the stitch walk, width x height stitches, with the shared palette, symbols,
// flosses and fabric; counts the key with the census's skein rule. 0, or -1 when memory
// ran out or the user stopped.
int pdf_take_chart(PDF_CHART *c, int width, int height);
// Fills the key of c from its cells, with the skeins at its own strands and fabric count.
void pdf_count_key(PDF_CHART *c);
void pdf_layout(const PDF_CHART *c, const PDF_OPTIONS *o, PDF_LAYOUT *l);
// The first column and row of chart page p (0-based among the chart pages), and how many.
void pdf_page_area(const PDF_CHART *c, const PDF_LAYOUT *l, int p, int *col, int *row, int *cols,
                   int *rows);

// The PDF file at dos_path, written through the save helper (an old file stays whole
// when anything fails). 0, or -1.
int pdf_write(const PDF_CHART *c, const PDF_OPTIONS *o, const char *dos_path);
// Every page as a PNG at 300 dpi: dos_stem "-01.png", "-02.png", ... 0, or -1.
int pdf_write_page_pngs(const PDF_CHART *c, const PDF_OPTIONS *o, const char *dos_stem);
// The whole chart as one PNG, square_px pixels a stitch (4 ... 64; fewer when the
// picture would pass 40 million pixels), with grid lines and symbols. 0, or -1.
int pdf_write_chart_png(const PDF_CHART *c, const PDF_OPTIONS *o, int square_px,
                        const char *dos_path);

// The Unicode character of code-page-437 character code (what the text layer holds).
uint32_t pdf_symbol_unicode(uint8_t code);
