// features/colour/floss_match.cpp — the floss table and the nearest-floss search. The records
// live only during one matching; the results stay in symbol_table.
#include "core/floss_match.h"

#include <cstring>

#include "core/colour_difference.h"
#include "core/input.h"
#include "core/messages.h"
#include "core/shared_state.h"
#include "gui/dialogs.h"
#include "kit/keys.h"

// Low byte first, and the result is signed: the bytes FF FF give -1, so a count with its top bit
// set comes out negative and fails the "below 1" test.
static int16_t le16(const uint8_t *p)
{
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

// Builds the whole table or nothing: a stop or a fault clears the records already converted, so a
// caller can't match against part of a table.
int dmc_read_table(FILE *fp, std::vector<DMC_RECORD> *records, DMC_POLL poll, uint8_t *fault)
{
    records->clear();
    auto damaged = [&](uint8_t why) {
        records->clear();
        if (fault)
            *fault = why;
        return 0;
    };
    uint8_t head[2];
    if (fread(head, 1, 2, fp) != 2)
        return damaged(MSG_FLOSS_EMPTY);
    const int n = le16(head);
    if (n < 1)
        return damaged(MSG_FLOSS_BAD_COUNT);
    records->assign(size_t(n), DMC_RECORD{});
    for (int k = 0; k < n; ++k) {
        if (poll && poll(k, n) == KEY_ESC) {
            records->clear();
            return -1;
        }
        uint8_t raw[DMC_RECORD_BYTES] = {};
        // A count larger than the records that follow would make zero "flosses" win.
        if (fread(raw, 1, sizeof raw, fp) != sizeof raw)
            return damaged(MSG_FLOSS_CUT_SHORT);
        // The name occupies bytes 5 to 24 of the record. Requiring a zero there lets the later
        // fixed-size copies count on a terminated string; the two 16-bit fields follow at 25 and
        // 27.
        if (std::memchr(raw + 5, 0, sizeof(DMC_RECORD::DMC_NAME)) == nullptr)
            return damaged(MSG_FLOSS_BAD_NAME);
        DMC_RECORD &r = (*records)[size_t(k)];
        r.RED = raw[0];
        r.GREEN = raw[1];
        r.BLUE = raw[2];
        r.DMC_NUMBER = le16(raw + 3);
        std::memcpy(r.DMC_NAME, raw + 5, sizeof r.DMC_NAME);
        r.num_records_next_RED = le16(raw + 25);
        r.num_records_next_GREEN = le16(raw + 27);
    }
    return n;
}

// The wanted colour is converted to CIELAB once, but each floss is converted again on each call.
// The strict comparison keeps the earlier of two equal flosses.
static int nearest_by_de2000(uint8_t r, uint8_t g, uint8_t b, const DMC_RECORD *dmc_stuff,
                             int num_colors)
{
    const LAB want = srgb_to_lab(r, g, b);
    float best = 1e30f;
    int where = 0;
    for (int k = 0; k < num_colors; ++k) {
        const float d = colour_de2000(
            want, srgb_to_lab(dmc_stuff[k].RED, dmc_stuff[k].GREEN, dmc_stuff[k].BLUE));
        if (d < best) {
            best = d;
            where = k;
        }
    }
    return where;
}

int Find_nearest_dmc(uint8_t r, uint8_t g, uint8_t b, const DMC_RECORD *dmc_stuff, int num_colors)
{
    if (floss_matching == FLOSS_MATCH_CIEDE2000)
        return nearest_by_de2000(r, g, b, dmc_stuff, num_colors);
    // The largest possible distance is (3 + 4 + 2) * 255 * 255 = 585225, so the first record is
    // below this start value whatever its colour.
    int32_t best = 1000000;
    int where = 0;
    for (int k = 0; k < num_colors; ++k) {
        const int32_t dr = int32_t(r) - dmc_stuff[k].RED;
        const int32_t dg = int32_t(g) - dmc_stuff[k].GREEN;
        const int32_t db = int32_t(b) - dmc_stuff[k].BLUE;
        // Green weighs most and blue least: a red difference of 10 gives 300, a green one of 9
        // gives 324, and a blue one of 12 only 288.
        const int32_t d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < best) {
            best = d;
            where = k;
        }
    }
    return where;
}

// DMC_POLL has no context argument, so the poll function finds its wait box here.
static struct {
    WINDOW *wait = nullptr;  // the open wait box of the reading
} reading = {};

void floss_match_reset()
{
    reading = {};
}

static int poll_reading(int k, int n)
{
    updateWait(reading.wait, k, n);
    return Get_input();
}

// Clearing the pointer makes a second call harmless and lets assign_entries see that no table is
// open.
static void close_in_file()
{
    if (in_file) {
        fclose(in_file);
        in_file = nullptr;
    }
}

// Reads the table from in_file and matches palette entries first ... last.
static uint8_t assign_entries(const char *table_name, int first, int last)
{
    if (!in_file)
        return 0;
    std::vector<DMC_RECORD> records;
    uint8_t fault = 0;
    reading.wait = openWait("Reading DMC file", 1);
    const int n = dmc_read_table(in_file, &records, poll_reading, &fault);
    closeWait(reading.wait);
    reading.wait = nullptr;
    // Matching works from the records in memory, so the file can close before any result is
    // examined, which covers the stopped and damaged cases too.
    close_in_file();
    // Stopped, or a damaged table: the symbol table keeps its flosses.
    if (n == 0) {
        Error_message_about(fault, MSG_ORDINARY, table_name ? table_name : rgb_file_here);
        return fault;
    }
    if (n < 0)
        return 0;

    WINDOW *wait = openWait("Assigning DMC colors", 1);
    for (int i = first; i <= last; ++i) {
        updateWait(wait, i - first, last - first);
        if (Get_input() == KEY_ESC)
            break;
        const uint8_t *c = fi.palette + 3 * i;
        // n is at least 1 here, so even the search's fallback position 0 is a real record.
        const DMC_RECORD &best =
            records[size_t(Find_nearest_dmc(c[0], c[1], c[2], records.data(), n))];
        symbol_table[i].dmc_symbol_color = best.DMC_NUMBER;
        std::memcpy(symbol_table[i].dmc_color_name, best.DMC_NAME, sizeof best.DMC_NAME);
    }
    closeWait(wait);
    return 0;
}

uint8_t Assign_dmc_to_rgb(const char *table_name)
{
    return assign_entries(table_name, 0, 255);
}

uint8_t Assign_dmc_to_entry(int index)
{
    if (index < 0 || index > 255) {
        // The caller has already opened the table, so a refused index must still close it.
        close_in_file();
        return 0;
    }
    return assign_entries(nullptr, index, index);
}
