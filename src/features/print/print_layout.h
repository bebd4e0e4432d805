// features/print/print_layout.h — how a print job cuts the chart into strips and pages.
// A square takes 11 dots each way (10 dots and one of grid line); a strip is as wide as
// the paper, a page as high, and the colour key prints under the last page of each
// strip, or as a strip of its own when the chart leaves no room under it. Print_Chart
// asks print_across before it starts the printer, print_down once the printer has told
// its vertical density, and print_strip for each strip; none of them prints.
#pragma once

enum { PRINT_KEY_ONLY = 17, PRINT_WHOLE = 200, PRINT_BOX = 224 };

// What the layout of a job depends on.
struct PRINT_PAGE {
    int type;                         // PRINT_KEY_ONLY, PRINT_WHOLE or PRINT_BOX
    float page_width, page_height;    // the paper chosen, inches
    int horizontal_density;           // dots per inch across
    int bits_per_dot;                 // 1: eight dots a byte; else one byte a dot
    int square_width, square_height;  // the squares to print (unused for the key only)
    int symbols;                      // colours in the key
};

// The layout; print_across fills the first part, print_down the rest.
struct PRINT_LAYOUT {
    int max_dots_wide;     // dots of a printed row
    int max_squares_wide;  // squares a strip holds
    int square_width;      // squares printed across and down (the key only: the key's)
    int square_height;
    int squares_this_page;     // squares of the first strip
    int num_symbols_per_line;  // colours on a line of the key
    int num_pages_wide;        // strips, the key's own strip included
    int bytes_per_line;        // bytes of a printed row
    int max_dots_high;         // dot rows of a page; 0 when the page height is 0
    bool key_strip;            // the key prints as a strip of its own, after the chart's
    int lines_to_do;           // dot rows the wait box counts to
};

// The squares of one strip, 1 ... num_pages_wide.
struct PRINT_STRIP {
    bool key;            // the strip that prints the colour key
    int start, end;      // its squares, end excluded
    int encode_squares;  // squares the row buffers encode
};

// The layout across the paper; false when the paper leaves no room for two squares
// across (or is beyond any printer), and nothing may be printed.
bool print_across(const PRINT_PAGE &page, PRINT_LAYOUT *l);
// The layout down the paper at vertical_density dots per inch, once print_across held.
void print_down(const PRINT_PAGE &page, int vertical_density, PRINT_LAYOUT *l);
// The vertical density a job prints at: the horizontal one when the description's bit
// 8 says so, else the printer's, else the pins of the head.
int print_vertical_density(int bit_flags, int printer_density, int pins_per_inch,
                           int horizontal_density);
PRINT_STRIP print_strip(const PRINT_PAGE &page, const PRINT_LAYOUT &l, int strip);
// Whether a page holds its header and a row of squares (or the paper is continuous):
// on a shorter one the job would print page after page without end.
bool print_page_fits(const PRINT_LAYOUT &l);
// The sheets the whole job takes once print_down held: each strip's pages, each page
// beginning with the header again and the row of squares or key line it broke off in.
int print_pages(const PRINT_PAGE &page, const PRINT_LAYOUT &l);
