// features/files/gif_writer.cpp — the GIF and chart-file writer: screen and image descriptors,
// the colour table, the chart data of a chart file and the variable-length LZW
// compressor with its 5003-slot hash table. Invariant: the image data always holds
// exactly width x height pixels and ends with the end code and a zero-length block; a
// save that cannot be completed is abandoned as a whole, never left half written.
#include "features/files/gif_writer.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/messages.h"
#include "core/page_bands.h"
#include "core/shared_state.h"
#include "features/files/file_types.h"
#include "gui/dialogs.h"
#include "kit/save_file.h"

namespace {

enum { HSIZE = 5003 };  // a prime
enum { ENCODE_PROMPTS = 4, ENCODE_PROMPT_CHARS = 25 };
enum { STOPPED = -2, WRITE_FAILED = -3 };

using ROW_SOURCE = int (*)(int a, int b, int c);

struct WRITER {
    uint8_t newcode[HSIZE];       // the suffix character of each slot
    uint16_t oldcode[HSIZE];      // the prefix code of each slot
    uint16_t currentcode[HSIZE];  // the code stored in each slot, 0 = empty
    int clear_code, eof_code, free_code, max_code, code_size;
    uint8_t code_buffer[259];
    int bit_offset, byte_offset, bits_left;
    ROW_SOURCE Encode_This;
    FILE *out;
    bool failed;  // a write came short: the save is abandoned
};
WRITER wr;

void put_bytes(const void *p, size_t n)
{
    if (!wr.failed && fwrite(p, 1, n, wr.out) != n)
        wr.failed = true;
}

void put_byte(int b)
{
    const uint8_t c = uint8_t(b);
    put_bytes(&c, 1);
}

void put_16(int v)
{
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    put_bytes(b, 2);
}

int next_entry_source(int re_init, int, int)
{
    return NextEntry(re_init);
}

void init_table(int m)
{
    wr.code_size = m + 1;
    wr.clear_code = 1 << m;
    wr.eof_code = wr.clear_code + 1;
    wr.free_code = wr.clear_code + 2;
    wr.max_code = 1 << wr.code_size;
    memset(wr.currentcode, 0, sizeof wr.currentcode);
}

// One sub-block of n bytes from the front of code_buffer; n 0 ends the data.
void flush(int n)
{
    put_byte(n);
    put_bytes(wr.code_buffer, size_t(n));
}

// Codes are packed least significant bit first; a full block holds 254 or 255 bytes.
inline void write_code(int code)
{
    wr.byte_offset = wr.bit_offset >> 3;
    wr.bits_left = wr.bit_offset & 7;
    if (wr.byte_offset >= 254) {
        flush(wr.byte_offset);
        wr.code_buffer[0] = wr.code_buffer[wr.byte_offset];
        wr.bit_offset = wr.bits_left;
        wr.byte_offset = 0;
    }
    uint8_t *b = wr.code_buffer + wr.byte_offset;
    if (wr.bits_left > 0) {
        const uint32_t v = (uint32_t(code) << wr.bits_left) | b[0];
        b[0] = uint8_t(v);
        b[1] = uint8_t(v >> 8);
        b[2] = uint8_t(v >> 16);
    } else {
        b[0] = uint8_t(code);
        b[1] = uint8_t(code >> 8);
    }
    wr.bit_offset += wr.code_size;
}

// The rows of one image: exactly `lines` rows of `width` bytes. Rows the source does not
// deliver (the rescale can come out a row short) are empty.
struct ROWS {
    uint8_t *row;
    int width;
    int lines;
    int fetched = 0;
    bool source_ended = false;
    int first_init = 1;  // the source's start: 1, or 3 for the colour key alone
    int squares = 0;     // print pictures: square positions of a dot row, else 0
};

// 1 a row is ready, 0 the image is complete, STOPPED the user stopped.
int fetch_row(ROWS &r, int re_init)
{
    if (r.fetched == r.lines)
        return 0;
    if (!r.source_ended) {
        // The source leaves a repeated row in the buffer as it was.
        const int rc = wr.Encode_This(re_init == 1 ? r.first_init : re_init, 0, 0);
        if (rc == -2)
            return STOPPED;
        if (rc == -1)
            r.source_ended = true;
        // A print picture's dot row: the border dot, then 10 dots and a separator a square.
        else if (r.squares > 0)
            print_dot_row(r.row, r.squares, Square_width);
    }
    if (r.source_ended)
        memset(r.row, 0, size_t(r.width));
    r.fetched++;
    return 1;
}

// Writes the code-size byte and the image data, the zero-length block included.
// 0, STOPPED, or WRITE_FAILED.
int compressImage(int min_code_size, int mode, WINDOW *wait_window, int lines_to_do, ROWS &rows)
{
    int m = min_code_size;
    if (m == 1)
        m = 2;
    if (m < 2 || m > 9)
        return 0;
    (void)mode;
    put_byte(m);
    wr.bit_offset = 0;
    memset(wr.code_buffer, 0, sizeof wr.code_buffer);
    init_table(m);
    write_code(wr.clear_code);

    int rc = rows.width > 0 ? fetch_row(rows, 1) : 0;
    if (rc == STOPPED)
        return STOPPED;
    if (rc == 1) {
        const uint8_t *row = rows.row;
        const int width = rows.width;
        int prefix = row[0];
        int i = 1;
        int lines_done = 0;
        for (;;) {
            for (; i < width; i++) {
                const int px = row[i];
                int h = ((px << 5) ^ prefix) % HSIZE;
                int s = 1;
                int probes = 0;
                for (;;) {
                    const int found = wr.currentcode[h];
                    if (found == 0 || ++probes > HSIZE) {
                        // A new string: emit its prefix, and keep it while codes are left.
                        write_code(prefix);
                        const int n = wr.free_code;
                        if (wr.free_code <= 4095) {
                            if (found == 0) {
                                wr.oldcode[h] = uint16_t(prefix);
                                wr.newcode[h] = uint8_t(px);
                                wr.currentcode[h] = uint16_t(wr.free_code);
                            }
                            wr.free_code++;
                        }
                        if (n == wr.max_code) {
                            if (wr.code_size < 12) {
                                wr.code_size++;
                                wr.max_code *= 2;
                            } else {
                                write_code(wr.clear_code);
                                init_table(m);
                            }
                        }
                        prefix = px;
                        break;
                    }
                    if (wr.oldcode[h] == prefix && wr.newcode[h] == px) {
                        prefix = found;
                        break;
                    }
                    h += s;
                    s += 2;
                    while (h >= HSIZE)
                        h -= HSIZE;
                }
            }
            lines_done++;
            updateWait(wait_window, lines_done, lines_to_do);
            if (wr.failed)
                return WRITE_FAILED;
            rc = fetch_row(rows, 0);
            if (rc == STOPPED)
                return STOPPED;
            if (rc == 0)
                break;
            i = 0;
        }
        write_code(prefix);
    }
    write_code(wr.eof_code);
    if (wr.bit_offset > 0) {
        int pending = (wr.bit_offset + 7) / 8;
        const uint8_t *p = wr.code_buffer;
        while (pending > 0) {
            const int n = pending > 255 ? 255 : pending;
            put_byte(n);
            put_bytes(p, size_t(n));
            p += n;
            pending -= n;
        }
    }
    flush(0);
    return wr.failed ? WRITE_FAILED : 0;
}

// The chart's own data of a chart file, after the image descriptor.
void write_chart_data()
{
    uint8_t data[256 + 2 + 256 * 22];
    uint8_t *p = data;
    for (int k = 0; k < 256; k++)
        *p++ = uint8_t(symbol_table[k].symbol_color);
    *p++ = uint8_t(Strands);
    *p++ = uint8_t(Evenweave);
    for (int k = 0; k < 256; k++) {
        *p++ = uint8_t(symbol_table[k].dmc_symbol_color);
        *p++ = uint8_t(uint16_t(symbol_table[k].dmc_symbol_color) >> 8);
        memcpy(p, symbol_table[k].dmc_color_name, 20);
        p += 20;
    }
    put_bytes(data, sizeof data);
}

int print_chart_source(int re_init, int NO_SYMBOL_TABLE, int PAGE_TOO)
{
    return Print_chart(re_init, uint8_t(NO_SYMBOL_TABLE), uint8_t(PAGE_TOO));
}

void put_screen_and_image(const char *signature, int width, int height, int b,
                          const uint8_t *palette)
{
    put_bytes(signature, 6);
    put_16(width);
    put_16(height);
    put_byte(0x80 | (b - 1));
    put_byte(fi.background);
    put_byte(0);
    put_bytes(palette, size_t(3) << b);
    put_byte(',');
    put_16(0);
    put_16(0);
    put_16(width);
    put_16(height);
    put_byte(0);
}

// The printed pages (12) or the colour key alone (17) as a black-and-white picture, one
// pixel per printer dot, from the band renderer.
int write_print_picture(uint8_t TYPE, char **prompts, WINDOW **wait)
{
    int words, width, height;
    start_this_square = 0;
    if (TYPE == TYPE_PRINTED_CHART) {
        end_this_square = Square_width;
        num_symbols_per_line = int16_t(Square_width / 35 > 0 ? Square_width / 35 : 1);
        words = Square_width < 35 ? 35 : Square_width;
        total_num_symbol_lines =
            int16_t((total_num_symbols + num_symbols_per_line - 1) / num_symbols_per_line);
        height = Square_height * 11 + (total_num_symbol_lines + 1) * 11;
    } else {
        num_symbols_per_line = 2;
        Square_width = end_this_square = 70;
        words = 70;
        total_num_symbol_lines = int16_t((total_num_symbols + 1) / 2);
        height = total_num_symbol_lines * 11;
    }
    max_squares_wide = int16_t(words);
    width = words * 11 + 1;
    if (words < 1 || width > 0xFFFF || height < 1 || height > 0xFFFF) {
        Error_message(MSG_PRINT_FILE_MEMORY, MSG_ORDINARY);
        return -1;
    }
    uint8_t separators[4] = {};
    std::unique_ptr<uint16_t[]> patterns(new (std::nothrow) uint16_t[size_t(words)]());
    std::unique_ptr<uint8_t[]> symbols(new (std::nothrow) uint8_t[size_t(words)]());
    std::unique_ptr<uint8_t[]> dots(new (std::nothrow) uint8_t[size_t(width)]());
    if (!patterns || !symbols || !dots) {
        Error_message(MSG_PRINT_FILE_MEMORY, MSG_ORDINARY);
        return -1;
    }
    space_maker = &separators[0];
    space2 = &separators[1];
    space3 = &separators[2];
    dash_maker = &separators[3];
    encode_prt_stuff = beginning_encode_prt_stuff = patterns.get();
    end_encode_prt_stuff = patterns.get() + words;
    load_this_row = symbols.get();
    page_info = nullptr;
    wr.Encode_This = print_chart_source;
    // The picture has a table of its own, white and black; the chart's palette stays.
    static const uint8_t white_black[6] = {255, 255, 255, 0, 0, 0};
    *wait = openWait(prompts[TYPE == TYPE_PRINTED_CHART ? 2 : 3], 1);
    put_screen_and_image("GIF87a", width, height, 1, white_black);

    ROWS rows;
    rows.row = dots.get();
    rows.width = width;
    rows.lines = height;
    rows.first_init = TYPE == TYPE_PRINTED_KEY ? 3 : 1;
    rows.squares = words;
    int rc = compressImage(2, TYPE, *wait, height, rows);
    space_maker = space2 = space3 = dash_maker = nullptr;
    encode_prt_stuff = beginning_encode_prt_stuff = end_encode_prt_stuff = nullptr;
    load_this_row = nullptr;
    if (rc != 0)
        return rc;
    put_byte(';');
    return wr.failed ? WRITE_FAILED : 0;
}

// 0 written, -1 out of memory or a type this writer does not make, STOPPED, WRITE_FAILED.
int write_file(uint8_t TYPE, char **prompts, WINDOW **wait)
{
    if (TYPE == TYPE_PRINTED_CHART || TYPE == TYPE_PRINTED_KEY)
        return write_print_picture(TYPE, prompts, wait);
    if (TYPE != TYPE_SAVE_CHART && TYPE != TYPE_SAVE_GIF && TYPE != TYPE_MOTIF)
        return -1;
    *wait = openWait(TYPE == TYPE_SAVE_CHART ? prompts[1] : prompts[0], 1);
    wr.Encode_This = next_entry_source;
    // The rows come from the rescaled chart, so the picture has the rescaled size.
    const int width = current_width > 0 ? current_width : 0;
    const int height = current_height > 0 ? current_height : 0;
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[width > 0 ? width : 1]);
    if (!row) {
        closeWait(*wait);
        *wait = nullptr;
        Error_message(MSG_SAVE_ROW_MEMORY, MSG_ORDINARY);
        return -1;
    }
    encode_gif_stuff = beginning_encode_gif_stuff = row.get();
    end_encode_gif_stuff = row.get() + width;

    int b = bits_per_pixel;
    if (b < 1)
        b = 1;
    if (b > 8)
        b = 8;
    put_screen_and_image(TYPE == TYPE_SAVE_CHART ? "PAVV54" : "GIF87a", width, height, b,
                         fi.palette);
    if (TYPE == TYPE_SAVE_CHART)
        write_chart_data();

    ROWS rows;
    rows.row = row.get();
    rows.width = width;
    rows.lines = height;
    int rc = compressImage(8, TYPE, *wait, height, rows);
    encode_gif_stuff = beginning_encode_gif_stuff = end_encode_gif_stuff = nullptr;
    if (rc != 0)
        return rc;
    put_byte(';');
    return wr.failed ? WRITE_FAILED : 0;
}

}  // namespace

void gif_writer_reset()
{
    memset(&wr, 0, sizeof wr);
}

int8_t Save_now(uint8_t TYPE)
{
    SAVEFILE *target = in_file && in_file == save_target.fp ? &save_target : nullptr;
    char store[ENCODE_PROMPTS][ENCODE_PROMPT_CHARS] = {};
    char *prompts[ENCODE_PROMPTS];
    for (int k = 0; k < ENCODE_PROMPTS; k++)
        prompts[k] = store[k];
    Read_from_library(ENCODE_PROMPTS, "encode.pmt", prompts, ENCODE_PROMPT_CHARS);

    wr.out = in_file;
    wr.failed = false;
    WINDOW *wait = nullptr;
    int rc = wr.out ? write_file(TYPE, prompts, &wait) : -1;
    closeWait(wait);

    if (rc == 0) {
        if (target ? save_commit(target) != 0 : fclose(wr.out) != 0)
            rc = WRITE_FAILED;
    } else if (target) {
        save_abort(target);
    } else if (wr.out) {
        fclose(wr.out);
    }
    in_file = nullptr;
    wr.out = nullptr;
    if (rc == WRITE_FAILED)
        report_save_failure(target ? target->dos_target : input_file_name,
                            target ? target->error : 0, target ? target->read_only : 0);
    return rc == 0 ? 0 : -1;
}
