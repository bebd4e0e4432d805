// features/print/printer_setup.h — the printer description, the resolution dialog and the bytes
// that reach the printer port; the page-header filter that text fields share.
// The driver reads the description once (read_printer_description: the description
// line and every code record, checked), lets the user pick a resolution (Select_dpi),
// then sends the job's opening codes and keeps the per-row ones (Set_up_printer).
#pragma once
#include <cstdint>
#include <cstdio>

#include "features/print/print_layout.h"

enum { PRINTER_CODE_BYTES = 19, PRINTER_DESC_CHARS = 10, MAX_DPI_CHOICES = 5 };
enum { MAX_PRINTER_RECORDS = 64 };

// One code record: "NAME size,code_1_length,code_2_length,CODES DESCRIPTION NUMBER".
struct PRINTER_RECORD {
    char name[3];  // "II", "VL", "CX", "GI", "GE", "GL", "GW"
    int size;      // dots per inch of a resolution; line units per inch of "VL"
    int code_1_length;
    int code_2_length;
    uint8_t codes[PRINTER_CODE_BYTES + 1];
    int codes_length;
    char dpi_desc[PRINTER_DESC_CHARS + 1];
};

struct PRINTER_DESCRIPTION {
    char printer_manufacturer[20];
    char printer_model[25];
    int Bits_per_dot;   // 1, 8 or 24
    float page_width;   // inches
    float page_height;  // inches; 0 continuous paper
    int pins_per_inch;
    int Bit_flags;  // bit 3: the vertical density is the horizontal one
    PRINTER_RECORD records[MAX_PRINTER_RECORDS];  // the known code records, in file order
    int count;
};

// 0, or -1 when the text is not a usable description (a line too long or cut short, a
// number out of range, a code word longer than 19 bytes or shorter than its lengths, more
// than five resolutions, no "II" record or no "GL" record). Records of other names are
// skipped. Does not close f. bad_line, when given, gets the number (from 1) of the line
// at fault, or 0 when the records as a whole are (a missing or extra record).
int read_printer_description(FILE *f, PRINTER_DESCRIPTION *d, int *bad_line = nullptr);
// 1 when record r is resolution choice (a "GI", or a "GL" of a size other than 0).
int is_dpi_choice(const PRINTER_RECORD *r);

// The job the resolution dialog's estimates are for (its paper size and density are
// the dialog's): set by the driver before Select_dpi.
void set_estimate_page(const PRINT_PAGE &page);
// The dot rows per inch of the printer's line spacing record, -1 when it has none (as
// Set_up_printer reports it).
int line_spacing_density(const PRINTER_DESCRIPTION *d);
// The estimate shown beside resolution k while the resolution dialog is open, else "".
const char *shown_dpi_estimate(int k);

// The resolution dialog: the index of the chosen resolution, or -1 (cancelled, OK with
// none ticked, or no window: message 29). On a choice its size goes to
// *horizontal_density and the edited paper size to *width and *height; copyright_info
// holds the user's header line padded with blanks to 25 characters.
int8_t Select_dpi(const PRINTER_DESCRIPTION *d, int *horizontal_density, float *width,
                  float *height, int Bit_flags, int pins_per_inch);

// Sends the opening codes of resolution this_dpi with rows of image_dots dots and keeps
// the per-row codes in init_printer, color_command, graphics_data_done,
// graphics_data_next_1 and graphics_data_next_2. 0, or -1 when memory ran out, the chosen
// resolution has no row header, or the printer failed (printer_failed()).
int8_t Set_up_printer(const PRINTER_DESCRIPTION *d, int this_dpi, int image_dots,
                      int *graphics_data_length, int *init_length, int *graphics_done_length,
                      int *color_length, uint8_t *FORM_FEED, uint8_t *COLOR, uint8_t *GRAPHICS_DONE,
                      uint8_t *GL_FORMAT, int *vertical_density);
// Releases the code strings Set_up_printer kept.
void release_printer_codes();

// Sends length bytes of s; 0, or -1 when the printer failed.
int p_string(const uint8_t *s, int length);
// Sends one byte once the printer is not busy; 0, or -1 when the port reports a time-out
// or an I/O error (then every later byte of the job fails at once too).
int p_char(int c);
// Starts a job on PRINTERPORT (initialises the port); 1 once a byte has failed since.
void printer_job_start();
int printer_failed();

// 0 for codes below 32 or above 126, otherwise the character in upper case.
int istext(int c);
// Back to the start state (no failed byte, no estimates shown); for start-up and tests.
void printer_setup_reset();
