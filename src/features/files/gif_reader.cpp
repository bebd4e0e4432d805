// features/files/gif_reader.cpp — the GIF and chart-file reader: screen descriptor, colour
// tables, extensions, the chart data of a chart file and the variable-length LZW
// decoder with its interlaced row order. Invariant: every row handed to a callback is
// exactly fi.width bytes, its row number lies inside the image (0 ... fi.depth - 1),
// and the callbacks never touch a cell outside the chart picture, whatever the file holds.
#include "features/files/gif_reader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/chart_changes.h"
#include "core/grid_geometry.h"
#include "core/input.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/shared_state.h"
#include "core/symbol_table.h"
#include "features/files/chart_photograph.h"
#include "features/files/file_types.h"
#include "gui/button.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/text.h"
#include "gui/window.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_virtual.h"
#include "kit/keys.h"

namespace {

enum { CODE_LIMIT = 4096 };
enum { DECODE_PROMPTS = 4, DECODE_PROMPT_CHARS = 28 };
enum { INFO_STRINGS = 5, INFO_CHARS = 30 };

const int inctable[5] = {8, 8, 4, 2, 0};   // row step of the four interlace passes
const int startable[5] = {0, 4, 2, 1, 0};  // first row of each pass; the fifth keeps 0

struct READER {
    uint8_t firstcodestack[CODE_LIMIT];  // a code's string, last character first
    uint8_t lastcodestack[CODE_LIMIT];   // the last character of each table entry
    uint16_t codestack[CODE_LIMIT];      // each entry's prefix code
    uint16_t lengthstack[CODE_LIMIT];    // the length of each entry's string
    int motif_row = -1;                  // Load_and_show: motif rows seen
    int motif_j = 0;                     // the chart row written next
    int motif_y = 0;                     // the screen row drawn next
};
READER rd;

// The LZW data of one image: sub-blocks of 1 to 255 bytes read whole, codes taken
// least significant bit first.
struct CODE_READER {
    FILE *fp;
    uint8_t block[256];
    int length = 0;
    int pos = 0;
    uint32_t acc = 0;
    int nbits = 0;
};

uint16_t le16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

bool read_exact(FILE *fp, void *buffer, size_t n)
{
    return fread(buffer, 1, n, fp) == n;
}

// Sub-blocks up to the zero-length one (or the end of the file).
void skip_sub_blocks(FILE *fp)
{
    uint8_t scratch[256];
    for (;;) {
        const int n = getc(fp);
        if (n <= 0)
            return;
        if (!read_exact(fp, scratch, size_t(n)))
            return;
    }
}

// The next code of `size` bits; -1 when the image's data ends before it (a zero-length
// block), -2 when the file does (no block left, or a block shorter than its length).
inline int next_code(CODE_READER &cr, int size)
{
    while (cr.nbits < size) {
        if (cr.pos == cr.length) {
            const int n = getc(cr.fp);
            if (n == 0)
                return -1;
            if (n < 0 || !read_exact(cr.fp, cr.block, size_t(n)))
                return -2;
            cr.length = n;
            cr.pos = 0;
        }
        cr.acc |= uint32_t(cr.block[cr.pos++]) << cr.nbits;
        cr.nbits += 8;
    }
    const int code = int(cr.acc & ((1u << size) - 1));
    cr.acc >>= size;
    cr.nbits -= size;
    return code;
}

LOAD_ROW loader_of(uint8_t type)
{
    switch (type) {
    case TYPE_GIF:
    case TYPE_CHART:
    case TYPE_MOTIF:
        return Load_Grid;
    case TYPE_PLACE_MOTIF:
        return Load_and_show;
    case TYPE_PRINTER_GLYPHS:
        return Load_Prt_table;
    default:
        return nullptr;
    }
}

// LZW decoding of one image. 0 at the end code (or when the data stops after the last
// pixel), -1 cancelled, 25 the file ends inside the data, 28 damaged data or no row
// buffer. Rows past the image's depth are decoded and dropped.
int8_t unpackimage(FILE *fp, int bits, FILEINFO *f, uint8_t Which_loader, WINDOW *wait_window)
{
    const LOAD_ROW load = loader_of(Which_loader);
    f->load_here = load;
    const bool progress =
        Which_loader == TYPE_GIF || Which_loader == TYPE_CHART || Which_loader == TYPE_MOTIF;
    if (bits < 2 || bits > 8)
        return MSG_DAMAGED;

    const int clear = 1 << bits;
    const int end = clear + 1;
    int next = clear + 2;
    int size = bits + 1;
    int limit = 1 << size;
    int old = -1;
    int oldtoken = -1;

    const int width = uint16_t(f->width);
    const int depth = uint16_t(f->depth);
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[width > 0 ? width : 1]);
    if (!row)
        return MSG_DAMAGED;
    int rownum = 0, column = 0, pass = 0, delivered = 0, first = 1;
    const bool interlaced = (f->flags & 0x40) != 0;
    // Once every row of the image is out (or it has none), further pixels are dropped.
    bool full = width == 0 || depth == 0;

    for (int k = 0; k < clear; k++)
        rd.lengthstack[k] = 1;
    // One completed row to the callback, then the next row number.
    const auto deliver = [&] {
        if (load)
            load(row.get(), rownum, first);
        if (progress)
            updateWait(wait_window, delivered, depth);
        first = 0;
        delivered++;
        if (delivered >= depth)
            full = true;
        if (interlaced) {
            rownum += inctable[pass];
            // A picture less than 8 rows high skips the passes that have no row.
            while (rownum >= depth && pass < 4) {
                pass++;
                rownum = startable[pass];
            }
        } else {
            rownum++;
        }
    };

    CODE_READER cr;
    cr.fp = fp;
    for (;;) {
        if (Check_abort() == KEY_ESC)
            return -1;
        const int code = next_code(cr, size);
        // Data that stops with every pixel delivered is a whole picture without its end
        // code, as many encoders write it; short of that it is damaged.
        if (code < 0)
            return full ? 0 : code == -2 ? MSG_CUT_SHORT : MSG_DAMAGED;
        if (code == end) {
            // What follows the end code in the image's blocks is padding.
            skip_sub_blocks(fp);
            return 0;
        }
        if (code > next)
            return MSG_DAMAGED;
        if (code == clear) {
            next = clear + 2;
            size = bits + 1;
            limit = 1 << size;
            old = oldtoken = -1;
            continue;
        }

        // A code one past the table is the previous string plus its own first character.
        if (code == next && old < 0)
            return MSG_DAMAGED;
        const int length = code == next ? rd.lengthstack[old] + 1 : rd.lengthstack[code];
        if (!full && column + length <= width) {
            // The whole string fits the row: write it in place, from its end.
            uint8_t *out = row.get() + column + length - 1;
            int c = code;
            if (code == next) {
                *out-- = uint8_t(oldtoken);
                c = old;
            }
            while (c >= clear) {
                *out-- = rd.lastcodestack[c];
                c = rd.codestack[c];
            }
            *out = uint8_t(c);
            oldtoken = c;
            column += length;
            if (column == width) {
                deliver();
                column = 0;
            }
        } else {
            int sp = 0;
            int c = code;
            if (code == next) {
                rd.firstcodestack[sp++] = uint8_t(oldtoken);
                c = old;
            }
            while (c >= clear) {
                rd.firstcodestack[sp++] = rd.lastcodestack[c];
                c = rd.codestack[c];
            }
            oldtoken = c;
            rd.firstcodestack[sp++] = uint8_t(c);
            // Across the end of a row: as much as the row takes, first character first.
            while (sp > 0 && !full) {
                int n = width - column;
                if (n > sp)
                    n = sp;
                uint8_t *out = row.get() + column;
                for (int k = 0; k < n; k++)
                    out[k] = rd.firstcodestack[sp - 1 - k];
                sp -= n;
                column += n;
                if (column < width)
                    break;
                deliver();
                column = 0;
            }
        }

        if (next < CODE_LIMIT && old >= 0) {
            rd.codestack[next] = uint16_t(old);
            rd.lastcodestack[next] = uint8_t(oldtoken);
            rd.lengthstack[next] = uint16_t(rd.lengthstack[old] + 1);
            next++;
            if (next >= limit && size < 12) {
                size++;
                limit = 1 << size;
            }
        }
        old = code;
    }
}

// The chart data of a chart file, between the image descriptor and the code size.
// Version v is the number of the signature's 5th and 6th characters. 0, or 25 when the
// file ends inside it (nothing is taken then).
uint8_t read_chart_data(FILE *fp, const uint8_t *sig)
{
    int v = 0;
    for (int k = 4; k < 6 && sig[k] >= '0' && sig[k] <= '9'; k++)
        v = v * 10 + (sig[k] - '0');

    const int colours = v >= 50 ? 256 : 253;
    int fabric_bytes = 0;
    if (v >= 30 && v < 50)
        fabric_bytes = v >= 32 ? 6 : 4;
    const int name_bytes = v >= 54 ? 20 : 30;
    const int floss_bytes = v >= 50 ? (v >= 54 ? 1 : 0) + 1 + 256 * (2 + name_bytes) : 0;
    const size_t total = size_t(colours + fabric_bytes + floss_bytes);

    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[total]);
    if (!data)
        return MSG_CUT_SHORT;
    if (!read_exact(fp, data.get(), total))
        return MSG_CUT_SHORT;

    const uint8_t *p = data.get();
    for (int k = 0; k < colours; k++)
        symbol_table[v >= 50 ? k : k + 1].symbol_color = *p++;
    // A fabric count or strand count of 0 would divide by zero later; keep ours then.
    if (fabric_bytes) {
        if (p[0])
            Evenweave = p[0];
        p += fabric_bytes;
    }
    if (v >= 50) {
        if (v >= 54) {
            if (p[0])
                Strands = p[0];
            p++;
        }
        if (p[0])
            Evenweave = p[0];
        p++;
        for (int k = 0; k < 256; k++) {
            symbol_table[k].dmc_symbol_color = int16_t(le16(p));
            memcpy(symbol_table[k].dmc_color_name, p + 2, sizeof symbol_table[k].dmc_color_name);
            p += 2 + name_bytes;
        }
    }
    return 0;
}

// A new chart of the picture's size, centred in the chart picture.
uint8_t setup_chart(FILEINFO *f)
{
    GRSETWORLD(0);
    GRSETCLIPPING(0);
    world_ll_x = int16_t(-(((viewport_right - viewport_left) / 2) / 10));
    world_ur_x = int16_t(-world_ll_x);
    world_ur_y = int16_t(((viewport_bottom - viewport_top) / 2) / (FONTDEEP + 2));
    world_ll_y = int16_t(-world_ur_y - 1);

    // The sizes are 16-bit unsigned in the file: compared as such, before any use.
    const int64_t h = uint16_t(f->depth);
    const int64_t w = uint16_t(f->width);
    if (h > max_height)
        return MSG_TOO_TALL;
    if (w > max_width)
        return MSG_TOO_WIDE;
    Image_height = int16_t(h);
    Image_width = int16_t(w);
    this_width = &Image_width;
    this_height = &Image_height;

    current_height = Image_height;
    current_width = Image_width;
    if (NUM_OF_SYMBOLS > 0)
        init_big_table();
    GRCLEARVIEWPORT();
    NUM_OF_SYMBOLS = 0;

    loaded_chart_outline();
    return 0;
}

// The per-type preparation once the logical screen is known; 0 or a message number.
// Types 6 and 7 ask first and become 2 and 1 on OK; on Cancel they stay as they are.
uint8_t setup_info(uint8_t *FUNCTION, FILEINFO *f)
{
    if (*FUNCTION == TYPE_CHART_INFO || *FUNCTION == TYPE_GIF_INFO) {
        if (Show_info(f) != 1)
            return 0;
        *FUNCTION = *FUNCTION == TYPE_GIF_INFO ? TYPE_GIF : TYPE_CHART;
    }
    switch (*FUNCTION) {
    case TYPE_GIF:
    case TYPE_CHART:
    case TYPE_MOTIF:
        return setup_chart(f);
    case TYPE_PLACE_MOTIF:
    case TYPE_MOTIF_SIZE:
        if (int64_t(uint16_t(f->depth)) > Image_height || int64_t(uint16_t(f->width)) > Image_width)
            return MSG_MOTIF_TOO_BIG;
        Lib_height = f->depth;
        Lib_width = f->width;
        this_width = &Lib_width;
        this_height = &Lib_height;
        return 0;
    default:
        return 0;
    }
}

// One extension whose introducer has been read. Every label's data is a run of
// sub-blocks (the fixed records of plain text, graphic control and application
// extensions are their first sub-block), so all are skipped alike.
void putextension(FILE *fp)
{
    if (getc(fp) == EOF)
        return;
    skip_sub_blocks(fp);
}

int8_t read_picture(FILE *fp, uint8_t *TYPE, char **prompts, WINDOW **wait)
{
    uint8_t header[13];
    if (!read_exact(fp, header, sizeof header))
        return MSG_CUT_SHORT;
    if (memcmp(header, "GIF", 3) != 0 && memcmp(header, "PAV", 3) != 0)
        return MSG_NOT_A_PICTURE;
    fi.width = int16_t(le16(header + 6));
    fi.depth = int16_t(le16(header + 8));
    fi.bits = int16_t((header[10] & 7) + 1);
    fi.background = header[11];

    const uint8_t rc = setup_info(TYPE, &fi);
    if (*TYPE == TYPE_CHART_INFO || *TYPE == TYPE_GIF_INFO)
        return -1;
    if (rc != 0)
        return int8_t(rc);
    if (*TYPE == TYPE_MOTIF_SIZE)
        return 0;
    const uint8_t type = *TYPE;
    if (type == TYPE_PRINTER_GLYPHS)
        *wait = openWait(prompts[3], 1);

    // A motif being placed keeps the chart's colours: its tables are read past.
    uint8_t scratch_palette[768];
    uint8_t *palette = type == TYPE_PLACE_MOTIF ? scratch_palette : fi.palette;
    const bool new_chart = type == TYPE_GIF || type == TYPE_CHART || type == TYPE_MOTIF;
    // A new chart's entries past its colour table are white, as a reduction leaves them:
    // the display palette sorts all 256 entries, so a chart file then reopens with the
    // display slots (and symbol colours) it was saved with, whatever was loaded before.
    const auto read_table = [&](int size_bits) {
        const size_t bytes = size_t(3) << size_bits;
        if (!read_exact(fp, palette, bytes))
            return false;
        if (new_chart)
            memset(palette + bytes, 0xFF, sizeof fi.palette - bytes);
        return true;
    };
    if (header[10] & 0x80) {
        if (!read_table((header[10] & 7) + 1))
            return MSG_CUT_SHORT;
    }

    for (;;) {
        const int block = getc(fp);
        if (block == ',') {
            if (type == TYPE_PRINTER_GLYPHS)
                updateWait(*wait, image_number, 255);
            uint8_t image[9];
            if (!read_exact(fp, image, sizeof image))
                return MSG_CUT_SHORT;
            fi.width = int16_t(le16(image + 4));
            fi.depth = int16_t(le16(image + 6));
            if (image[8] & 0x80) {
                if (!read_table((image[8] & 7) + 1))
                    return MSG_CUT_SHORT;
                fi.bits = int16_t((image[8] & 7) + 1);
            }
            if (new_chart)
                Find_darkest_lightest(0);
            if (type == TYPE_CHART) {
                const uint8_t r = read_chart_data(fp, header);
                if (r != 0)
                    return int8_t(r);
            }
            const int bits = getc(fp);
            if (bits == EOF)
                return MSG_CUT_SHORT;
            fi.flags = image[8];
            if (new_chart && !*wait)
                *wait = openWait(prompts[type == TYPE_GIF ? 0 : type == TYPE_CHART ? 1 : 2], 1);
            const int8_t r = unpackimage(fp, bits, &fi, type, *wait);
            if (r != 0)
                return r;
        } else if (block == '!') {
            putextension(fp);
        } else if (block != 0) {
            break;  // the trailer, the end of the file or anything else: complete
        }
    }
    if (new_chart)
        bits_per_pixel = uint8_t((header[10] & 7) + 1);
    return 0;
}

}  // namespace

void gif_reader_reset()
{
    rd.motif_row = -1;
    rd.motif_j = 0;
    rd.motif_y = 0;
}

int8_t unpackgif(FILE *fp, uint8_t *TYPE)
{
    char store[DECODE_PROMPTS][DECODE_PROMPT_CHARS] = {};
    char *prompts[DECODE_PROMPTS];
    for (int k = 0; k < DECODE_PROMPTS; k++)
        prompts[k] = store[k];
    Read_from_library(DECODE_PROMPTS, "decode.pmt", prompts, DECODE_PROMPT_CHARS);

    WINDOW *wait = nullptr;
    const int8_t rc = fp ? read_picture(fp, TYPE, prompts, &wait) : int8_t(MSG_CUT_SHORT);
    if (wait)
        closeWait(wait);
    // a chart read whole replaces whatever photograph the old one came from
    if (rc == 0 && (*TYPE == TYPE_GIF || *TYPE == TYPE_CHART || *TYPE == TYPE_MOTIF))
        drop_chart_photograph();
    return rc;
}

int Load_Grid(uint8_t *pixels, int line, int)
{
    if (!this_width || !this_height || !start_loading_grid_col || !start_loading_grid_row ||
        !this_row || line < 0 || line >= *this_height)
        return 0;
    const int grid_row = *start_loading_grid_row + line;
    const int col0 = *start_loading_grid_col;
    if (grid_row < 0 || grid_row >= max_height || col0 < 0)
        return 0;
    // Rows carry the image's width; a narrower image leaves the rest of the row as it was.
    int n = *this_width;
    if (n > uint16_t(fi.width))
        n = uint16_t(fi.width);
    if (n > max_width - col0)
        n = max_width - col0;
    GXGETVIRTUALSCANLINE(&all_symbols, grid_row, this_row);
    uint8_t *cells = this_row + col0;
    // The count follows the cells, so images that overlap are not counted twice.
    int before = 0, after = 0;
    for (int i = 0; i < n; i++) {
        before += cells[i] != 0;
        after += pixels[i] != 0;
    }
    memcpy(cells, pixels, size_t(n));
    NUM_OF_SYMBOLS += uint32_t(after - before);
    GXSETVIRTUALSCANLINE(&all_symbols, grid_row, this_row);
    return 0;
}

int Load_and_show(uint8_t *pixels, int, int RESET_STUFF)
{
    if (!this_width || !start_loading_grid_col || !start_loading_grid_row || !this_row)
        return 0;
    if (RESET_STUFF == 1) {
        rd.motif_row = -1;
        rd.motif_j = *start_loading_grid_row;
        rd.motif_y = corners[0][1];
    }
    rd.motif_row++;
    const int height_down = library_box_height_down ? library_box_height_down : 1;
    const int width_down = library_box_width_down ? library_box_width_down : 1;
    if (rd.motif_row % height_down != 0)
        return 0;

    int source_width = *this_width;
    if (source_width > uint16_t(fi.width))
        source_width = uint16_t(fi.width);
    const int col0 = *start_loading_grid_col;
    for (int up = 0; up < library_box_height_up; up++) {
        if (rd.motif_j < 0 || rd.motif_j >= max_height)
            return 0;
        GXGETVIRTUALSCANLINE(&all_symbols, rd.motif_j, this_row);
        int written = 0;
        for (int s = 0; s < source_width; s += width_down) {
            for (int r = 0; r < library_box_width_up; r++, written++) {
                const int c = col0 + written;
                if (c < 0 || c >= max_width)
                    continue;
                if (this_row[c] == 0 && pixels[s] != 0)
                    NUM_OF_SYMBOLS++;
                else if (this_row[c] != 0 && pixels[s] == 0)
                    NUM_OF_SYMBOLS--;
                if (this_row[c] != pixels[s])
                    mark_chart_changed();
                this_row[c] = pixels[s];
            }
        }
        for (int k = 0; k < corners[0][3] - corners[0][2]; k++) {
            const int x = corners[0][2] + k;
            if (x > max_x_screen)
                break;
            const int c = col0 + k;
            if (c < 0 || c >= max_width)
                break;
            const uint8_t v = this_row[c];
            int colour = symbol_table[v].symbol_color;
            if (v == 0)
                colour = BACKGROUND_STITCH ? symbol_table[0].symbol_color : lightest_color;
            GRPUTPIXEL(x, rd.motif_y, colour);
        }
        rd.motif_y++;
        GXSETVIRTUALSCANLINE(&all_symbols, rd.motif_j, this_row);
        rd.motif_j++;
    }
    return 0;
}

int Show_info(FILEINFO *f)
{
    GRDISPLAYMOUSE(1);
    char store[INFO_STRINGS][INFO_CHARS] = {};
    char *strings[INFO_STRINGS];
    for (int k = 0; k < INFO_STRINGS; k++)
        strings[k] = store[k];
    Read_from_library(INFO_STRINGS, "info.BUT", strings, INFO_CHARS);

    const unsigned width = uint16_t(f->width);
    const unsigned height = uint16_t(f->depth);
    // Every composed line is cut to 29 characters; the inch figures to 6 each.
    char size_line[96];
    snprintf(size_line, sizeof size_line, "%s%u%s%u", store[0], width, store[2], height);
    size_line[INFO_CHARS - 1] = 0;

    char inches_w[48], inches_h[48];
    snprintf(inches_w, sizeof inches_w, "%f", double(width) / double(Evenweave));
    snprintf(inches_h, sizeof inches_h, "%f", double(height) / double(Evenweave));
    inches_w[6] = inches_h[6] = 0;
    char inches_text[96];
    snprintf(inches_text, sizeof inches_text, "%s%s", store[1], inches_w);
    inches_text[17] = 0;
    const size_t used = strlen(inches_text);
    snprintf(inches_text + used, sizeof inches_text - used, "%s%s", store[2], inches_h);
    inches_text[27] = 0;

    int result = 0;
    WINDOW w = {};
    RECT r;
    SetRect(&r, 75, 25, 475, 25 + 8 * FONTDEEP, lightest_color);
    if (!OpenWindow(&w, &r, 1)) {
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
    } else {
        BUTTON ok = {}, cancel = {};
        TEXT size_text = {}, inch_text = {};
        const int y = r.bottom - 2 * FONTDEEP - 5;
        addButton(&w, &ok, store[3], 1, 13, r.left + 40, y);
        addButton(&w, &cancel, store[4], 1, 27, ok.frame.right + 40, y);
        // Opaque text: its cells take the window's background.
        const int background = GRGETBKCOLOR();
        GRSETBKCOLOR(lightest_color);
        addText(&w, &size_text, r.left + 5, r.top + 5, size_line, 1, 0, darkest_color);
        addText(&w, &inch_text, r.left + 5, r.top + FONTDEEP + 10, inches_text, 1, 0,
                darkest_color);
        GRSETBKCOLOR(background);
        for (;;) {
            // The button found is chosen even when the pointer slides off it.
            BUTTON *b = dialogPass(&w, STD_Keyboard).button;
            if (!b)
                continue;
            if (b == &ok || b == &cancel) {
                result = b == &ok ? 1 : 0;
                break;
            }
        }
        CloseWindow(&w);
    }
    GRDISPLAYMOUSE(0);
    return result;
}
