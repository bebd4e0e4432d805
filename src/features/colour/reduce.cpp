// features/colour/reduce.cpp — colour reduction. The new palette always comes from a median cut
// over a 4096-cell histogram of 12-bit colours; the stitches then move to it by a remap,
// by error diffusion (colour/dither.cpp) or by the kit's ordered dither. The chart's
// palette is replaced only when every stitch has moved: an abort puts the chart's rows
// back as they were, so old indices never meet the new palette. Afterwards
// NUM_OF_SYMBOLS counts the chart's stitches again and the cells around the chart are
// still blank.
#include "features/colour/reduce.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/chart_changes.h"
#include "core/floss_match.h"
#include "core/input.h"
#include "core/median_cut.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/shared_state.h"
#include "features/colour/dither.h"
#include "features/colour/floss_reduce.h"
#include "features/files/chart_photograph.h"
#include "gui/button.h"
#include "gui/checkbox.h"
#include "gui/dialog_loop.h"
#include "gui/dialogs.h"
#include "gui/window.h"
#include "kit/dos_files.h"
#include "kit/gx_convert.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_virtual.h"
#include "kit/keys.h"

// The functions below share their working data here. palette, image_line and prompts are borrowed
// pointers: the buffers belong to locals of reduce_now, Reduce_to and Reduce_symbols, which set
// the pointers back to null before the buffers are freed.
REDUCE_STATE reduce_state = {};

// A cell is a 12-bit colour, 16 x 16 x 16 = 4096. 256 boxes are ample, since seven bits ask for
// 127 thread colours at most.
enum { HISTOGRAM_CELLS = 4096, BOXES = 256, WAYS = 9 };

// Records of dither.but.
enum {
    TX_FLOYD = 0,
    TX_STUCKI = 1,
    TX_BURKES = 2,
    TX_REMAP = 3,
    // The five colour counts follow one another as records 4 to 8, because the dialog reaches them
    // as TX_COLOURS_8 + k.
    TX_COLOURS_8 = 4,
    TX_HISTOGRAM = 9,
    TX_SPLITTING = 10,
    TX_PALETTE = 11,
    TX_MOVING = 12,
    TX_MAGIC = 13,
    TX_DISPERSED = 14,
    TX_CLUSTERED = 15,
    TX_ORDERED = 16,
    TX_FLOSSES = 17,
    TX_FLOSSES_DIFFUSED = 18,
    TX_MERGE_STRAYS = 19
};

void reset_reduce_state()
{
    reduce_state = {};
}

// A record out of range or without a text gives an empty string, never null. Reduce_to relies on
// this: it runs with no prompts loaded, and its wait windows then get an empty text.
const char *reduce_prompt(int record)
{
    if (record < 0 || record >= REDUCE_PROMPTS || !reduce_state.prompts[record])
        return "";
    return reduce_state.prompts[record];
}

// The elements start at zero, and a failed allocation gives a null pointer instead of an
// exception, so the caller must test the result.
template <typename T> static std::unique_ptr<T[]> try_alloc(size_t n)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[n]());
}

// --- chart rows -------------------------------------------------------------------------

int8_t getline(int i, uint8_t *this_line)
{
    // Row i counts from the top of the chart. The whole picture row goes through the shared
    // this_row, and the chart's columns are then shifted so that this_line[0] is column start_col.
    GXGETVIRTUALSCANLINE(&all_symbols, start_row + i, this_row);
    for (int x = start_col; x <= end_col; x++) {
        // On an abort this_line is only partly filled, so the caller must not use it.
        if (stitch_aborted())
            return -1;
        this_line[x - start_col] = this_row[x];
    }
    return 0;
}

uint8_t putline(const uint8_t *this_line, int i)
{
    // Only the chart's columns of this_row are replaced, yet the whole row is stored: the cells to
    // either side are written as this_row holds them, so it must already hold the right margins.
    for (int x = start_col; x <= end_col; x++) {
        // The abort comes before the row is stored, so the picture keeps its old row. Failure is
        // 0xFF here, where getline gives -1.
        if (stitch_aborted())
            return 0xFF;
        this_row[x] = this_line[x - start_col];
    }
    GXSETVIRTUALSCANLINE(&all_symbols, start_row + i, this_row);
    return 0;
}

// --- nearest colour and remap -----------------------------------------------------------

uint8_t FindNearestmatch(uint8_t r, uint8_t g, uint8_t b, uint8_t num_colors, uint8_t first)
{
    const uint8_t *palette = reduce_state.palette;
    // This lies above the largest possible distance, (3 + 4 + 2) x 255 x 255 = 585225, so the
    // first entry searched is always taken.
    int32_t best = 1000000;
    uint8_t best_index = first;
    // num_colors is the end of the range, not a count from first. When it is not above first,
    // nothing is searched and first comes back.
    for (int i = first; i < num_colors; i++) {
        const int dr = r - palette[3 * i], dg = g - palette[3 * i + 1], db = b - palette[3 * i + 2];
        const int32_t d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        // The strict comparison keeps the lower index on a tie. A difference of 10 costs 300 in
        // red, 400 in green and 200 in blue.
        if (d < best) {
            best = d;
            best_index = uint8_t(i);
        }
    }
    return best_index;
}

int8_t Remap_only()
{
    // Indices 2^bits_per_pixel and up are not used by the chart; they get a target
    // too, so that no byte of a row can read past the map. A blank stays blank.
    uint8_t map[256];
    // ditherbits must stay at 7 or less: 1 << 7 = 128 fits in eight bits, while 1 << 8 would
    // become 0 and leave nothing to search.
    const uint8_t colours = uint8_t(1 << reduce_state.ditherbits);
    map[0] = 0;
    // The search starts at entry 1, so a stitch can't turn into the fabric colour and vanish.
    // fi.palette must still be the old palette here, while the targets come from
    // reduce_state.palette.
    for (int i = 1; i < 256; i++)
        map[i] = FindNearestmatch(fi.palette[3 * i], fi.palette[3 * i + 1], fi.palette[3 * i + 2],
                                  colours, 1);
    WINDOW *w = openWait(reduce_prompt(TX_MOVING), 1);
    for (int i = 0; i < Image_height; i++) {
        // Rows above i have already moved when this stops; move_stitches puts them back from its
        // copy.
        if (Check_abort() == KEY_ESC) {
            closeWait(w);
            return -1;
        }
        // The row is read in full before its chart columns are mapped, so the cells beside the
        // chart are stored again unchanged.
        GXGETVIRTUALSCANLINE(&all_symbols, start_row + i, this_row);
        updateWait(w, i, Image_height);
        for (int j = 0; j < Image_width; j++)
            this_row[start_col + j] = map[this_row[start_col + j]];
        GXSETVIRTUALSCANLINE(&all_symbols, start_row + i, this_row);
    }
    closeWait(w);
    return 0;
}

// --- median cut -------------------------------------------------------------------------

int SortCmpRtn(const void *Entry1, const void *Entry2)
{
    // The sorted array holds pointers to QCOLOUR, hence the double indirection. The comparison has
    // no argument for the axis, so SortRGBAxis must be set before a sort begins.
    const QCOLOUR *a = *static_cast<QCOLOUR *const *>(Entry1);
    const QCOLOUR *b = *static_cast<QCOLOUR *const *>(Entry2);
    return int(a->RGB[reduce_state.SortRGBAxis]) - int(b->RGB[reduce_state.SortRGBAxis]);
}

// NewColorMapSize goes in as the number of boxes in use, 1 from quantize, and comes back as the
// number made. quantize takes a result of 0 as failure.
uint8_t dividemap(NEWCOLOUR *NewColorSubdiv, int Color_Count, int *NewColorMapSize)
{
    return median_cut_split(NewColorSubdiv, Color_Count, NewColorMapSize, &reduce_state.SortRGBAxis,
                            reduce_prompt(TX_SPLITTING));
}

int8_t quantize()
{
    GRCLEARVIEWPORT();
    GRSETACTIVEPAGE(0);
    GXSETPAGE(0);
    // Entry 0 is the fabric: the thread colours are entries 1 ... 2^ditherbits - 1.
    const int Color_Count = (1 << reduce_state.ditherbits) - 1;
    auto ColorArrayEntries = try_alloc<QCOLOUR>(HISTOGRAM_CELLS);
    auto NewColorSubdiv = try_alloc<NEWCOLOUR>(BOXES);
    if (!ColorArrayEntries || !NewColorSubdiv)
        return -1;
    for (int k = 0; k < HISTOGRAM_CELLS; k++) {
        // The cell number is red, green and blue in four bits each: cell 0xA3C stands for 10, 3,
        // 12.
        ColorArrayEntries[k].RGB[0] = uint8_t(k >> 8);
        ColorArrayEntries[k].RGB[1] = uint8_t((k >> 4) & 15);
        ColorArrayEntries[k].RGB[2] = uint8_t(k & 15);
        ColorArrayEntries[k].Count = 0;
        ColorArrayEntries[k].Pnext = nullptr;
    }

    // Stitches per palette index; blank cells (index 0) are not counted.
    int64_t of_index[256] = {};
    WINDOW *w = openWait(reduce_prompt(TX_HISTOGRAM), 1);
    uint8_t *image_line = reduce_state.image_line;
    for (int y = 0; y < Image_height; y++) {
        updateWait(w, y, Image_height);
        if (getline(y, image_line) != 0) {
            closeWait(w);
            return -1;
        }
        for (int x = 0; x < Image_width; x++)
            of_index[image_line[x]]++;
    }
    closeWait(w);
    of_index[0] = 0;

    // Each cell's count and the mean of the 8-bit colours that fell into it.
    auto sum = try_alloc<int64_t>(size_t(HISTOGRAM_CELLS) * 3);
    if (!sum)
        return -1;
    int32_t stitches = 0;
    for (int v = 1; v < 256; v++) {
        if (of_index[v] == 0)
            continue;
        const uint8_t *c = &fi.palette[3 * v];
        // The top four bits of each part choose the cell: 200, 100, 50 gives 12, 6, 3 and so 12 x
        // 256 + 6 x 16 + 3 = 3171. Several palette entries can share a cell, which is why the
        // counts and sums are added up.
        const int k = ((c[0] >> 4) << 8) + ((c[1] >> 4) << 4) + (c[2] >> 4);
        ColorArrayEntries[k].Count += int32_t(of_index[v]);
        stitches += int32_t(of_index[v]);
        // Each colour is weighted by its stitches; 64 bits leave room for the product on a large
        // chart.
        for (int a = 0; a < 3; a++)
            sum[3 * k + a] += of_index[v] * c[a];
    }
    // The test on Count skips empty cells and so avoids a division by zero. The mean is rounded
    // down.
    for (int k = 0; k < HISTOGRAM_CELLS; k++)
        for (int a = 0; a < 3 && ColorArrayEntries[k].Count > 0; a++)
            ColorArrayEntries[k].Mean[a] = uint8_t(sum[3 * k + a] / ColorArrayEntries[k].Count);

    for (int i = 0; i < BOXES; i++) {
        NewColorSubdiv[i] = {};
        NewColorSubdiv[i].RGBWidth[0] = NewColorSubdiv[i].RGBWidth[1] =
            NewColorSubdiv[i].RGBWidth[2] = 255;
    }
    // tail points at the link to fill next, first the box's own head and then the last cell's
    // Pnext. The cells in use are chained in rising order, and the last link is still null from
    // the set-up above.
    QCOLOUR **tail = &NewColorSubdiv[0].QuantizedColors;
    int entries = 0;
    for (int k = 0; k < HISTOGRAM_CELLS; k++)
        if (ColorArrayEntries[k].Count > 0) {
            *tail = &ColorArrayEntries[k];
            tail = &ColorArrayEntries[k].Pnext;
            entries++;
        }
    // NumEntries counts cells of the histogram, while Count is the number of stitches in them.
    NewColorSubdiv[0].NumEntries = uint16_t(entries);
    NewColorSubdiv[0].Count = stitches;

    int NewColorMapSize = 1;
    if (dividemap(NewColorSubdiv.get(), Color_Count, &NewColorMapSize) == 0)
        return -1;

    uint8_t *palette = reduce_state.palette;
    memcpy(palette, fi.palette, 3);
    // Box i becomes entry i + 1, so thread entries for which no box was made turn white: with 15
    // wanted and 10 made, these are entries 11 to 15.
    for (int i = NewColorMapSize; i < Color_Count; i++)
        palette[3 * (i + 1)] = palette[3 * (i + 1) + 1] = palette[3 * (i + 1) + 2] = 255;
    w = openWait(reduce_prompt(TX_PALETTE), 0);
    for (int i = 0; i < NewColorMapSize; i++) {
        updateWait(w, i, NewColorMapSize);
        const NEWCOLOUR &box = NewColorSubdiv[i];
        // An empty box, as on a chart without stitches, would divide by zero below. Its entry
        // keeps the white that reduce_now put there.
        if (box.NumEntries == 0)
            continue;
        // Each cell counts once, whatever its stitches, with its own mean colour.
        int32_t total[3] = {0, 0, 0};
        for (const QCOLOUR *c = box.QuantizedColors; c; c = c->Pnext)
            for (int a = 0; a < 3; a++)
                total[a] += c->Mean[a];
        // Two cells with means 100 and 200 give 150, even when one has fifty stitches and the
        // other a single one.
        for (int a = 0; a < 3; a++)
            palette[3 * (i + 1) + a] = uint8_t(total[a] / box.NumEntries);
    }
    closeWait(w);
    return 0;
}

// --- moving the stitches ----------------------------------------------------------------

static int create_image(GXHEADER *image, int dtype, int width, int height)
{
    // The kinds of memory are tried in the order of memory_to_use and the first that works is
    // kept. max_memory_options is the last index, not a count. The caller destroys the picture.
    for (int i = 0; i <= max_memory_options; i++)
        if (GXCREATEVIRTUAL(memory_to_use[i], image, dtype, width, height) == gxSUCCESS)
            return 0;
    return -1;
}

// The kit's ordered dither converts the whole picture into a scratch picture, onto the
// thread colours alone; the stitches then take their results, and every blank cell
// (inside the chart or around it) stays blank.
int8_t ordered_dither()
{
    GXHEADER scratch = {};
    // The scratch picture has the full size of all_symbols, margins included, so both are
    // addressed with the same x and y below.
    if (create_image(&scratch, all_symbols.dtype, all_symbols.hres, all_symbols.vres) != 0) {
        Error_message(MSG_REDUCE, MSG_ORDINARY);
        return -1;
    }
    WINDOW *w = openWait(reduce_prompt(TX_ORDERED), 0);
    const int threads = (1 << reduce_state.ditherbits) - 1;
    // Skipping three bytes leaves the fabric out of the conversion, so the results are numbered
    // from 0 and need 1 added below: with three bits, 0 to 6 become entries 1 to 7.
    GXSETCONVERTPALETTE(gxPAL_RGB8, reduce_state.palette + 3, threads);
    const int result = GXVIRTUALCONVERT(&all_symbols, fi.palette, &scratch);
    std::unique_ptr<uint8_t[]> dithered(new (std::nothrow) uint8_t[size_t(scratch.bplin)]);
    // The row buffer and the conversion are both checked before the first row is stored. The loop
    // has no abort test, so this way needs no saved copy of the chart as move_stitches does.
    const bool done = result == gxSUCCESS && dithered;
    for (int y = 0; y < all_symbols.vres && done; y++) {
        GXGETVIRTUALSCANLINE(&all_symbols, y, this_row);
        if (y < start_row || y > end_row) {
            memset(this_row, 0, size_t(all_symbols.hres));
        } else {
            GXGETVIRTUALSCANLINE(&scratch, y, dithered.get());
            memset(this_row, 0, size_t(start_col));
            // The right margin starts after end_col: with hres 100 and end_col 89, it is the 10
            // cells from 90 on.
            memset(this_row + end_col + 1, 0, size_t(all_symbols.hres - end_col - 1));
            for (int x = start_col; x <= end_col; x++)
                if (this_row[x] != 0)
                    this_row[x] = uint8_t(dithered[size_t(x)] + 1);
        }
        GXSETVIRTUALSCANLINE(&all_symbols, y, this_row);
    }
    GXDESTROYVIRTUAL(&scratch);
    closeWait(w);
    return done ? 0 : -1;
}

// Remap or diffusion with the chart's cells kept aside; an abort puts them back.
static int8_t move_stitches()
{
    // The copy holds just the chart's rectangle, placed at 0, 0. It is made before a stitch moves,
    // so when there is no room for it the chart is left as it was.
    GXHEADER saved = {};
    if (create_image(&saved, all_symbols.dtype, Image_width, Image_height) != 0) {
        Error_message(MSG_REDUCE, MSG_ORDINARY);
        return -1;
    }
    GXVIRTUALVIRTUAL(&all_symbols, start_col, start_row, end_col, end_row, &saved, 0, 0);
    const int8_t result = reduce_state.dithertype == DITHER_REMAP ? Remap_only() : ditherfile();
    if (result != 0)
        GXVIRTUALVIRTUAL(&saved, 0, 0, Image_width - 1, Image_height - 1, &all_symbols, start_col,
                         start_row);
    GXDESTROYVIRTUAL(&saved);
    return result;
}

// The rows pass through this_row, so whatever it held is lost.
static uint32_t count_stitches()
{
    uint32_t n = 0;
    for (int y = start_row; y <= end_row; y++) {
        GXGETVIRTUALSCANLINE(&all_symbols, y, this_row);
        for (int x = start_col; x <= end_col; x++)
            n += this_row[x] != 0;
    }
    return n;
}

// --- the dialog -------------------------------------------------------------------------

// The reduction itself, once reduce_state holds the way, the depth and a row buffer:
// the palette, the stitches moved, the display palette and the flosses matched again.
// 0, -1 when it failed or was stopped (a message was shown where the user needs one).
static int reduce_now()
{
    REDUCE_STATE &rs = reduce_state;
    auto palette = try_alloc<uint8_t>(768);
    if (!palette) {
        Error_message(MSG_REDUCE, MSG_ORDINARY);
        return -1;
    }
    // White is the value of each entry that quantize doesn't write.
    memset(palette.get(), 0xFF, 768);
    rs.palette = palette.get();
    // a chart made anew from one that showed its photograph still shows it
    const bool follows = chart_photograph() != nullptr;
    // quantize only reads the chart, so a failure there needs nothing put back.
    int8_t moved = quantize();
    if (moved == 0)
        moved = rs.dithertype == DITHER_ORDERED ? ordered_dither() : move_stitches();
    if (moved == 0) {
        mark_chart_changed();
        // The old palette is needed until here, as the remap and the ordered dither both read the
        // stitches' colours from fi.palette.
        memcpy(fi.palette, rs.palette, 768);
        bits_per_pixel = uint8_t(rs.ditherbits);
        NUM_OF_SYMBOLS = count_stitches();
        Find_darkest_lightest(0);
        if (follows)
            photograph_follows_chart();
        // Without the floss table the user gets a message, but the reduction stands and still
        // counts as done, because the stitches and palette have already changed.
        in_file = rgb_file_here ? dos_fopen(rgb_file_here, "rb") : nullptr;
        if (in_file)
            Assign_dmc_to_rgb();
        else
            Error_message(MSG_NO_FLOSS_TABLE, MSG_ORDINARY);
    }
    // The buffer is freed on return, so the shared pointer must not outlive it.
    rs.palette = nullptr;
    return moved == 0 ? 0 : -1;
}

int Reduce_to(uint16_t dithertype, uint16_t ditherbits, int matrix)
{
    REDUCE_STATE &rs = reduce_state;
    // Three to seven bits give 8 to 128 entries, the fabric included. Anything else is refused
    // before the shared state is touched.
    if (ditherbits < 3 || ditherbits > 7 || dithertype > DITHER_STUCKI)
        return -1;
    // A width of zero still gets one byte.
    auto image_line = try_alloc<uint8_t>(size_t(std::max<int>(Image_width, 1)));
    if (!image_line)
        return -1;
    rs.image_line = image_line.get();
    // No texts are loaded on this path; clearing the pointers makes reduce_prompt fall back to its
    // empty string.
    for (char *&p : rs.prompts)
        p = nullptr;
    rs.dithertype = dithertype;
    rs.ditherbits = ditherbits;
    if (dithertype == DITHER_ORDERED)
        GXSETDITHERMATRIX(matrix);
    const int rc = reduce_now();
    rs.image_line = nullptr;
    return rc;
}

int Reduce_symbols()
{
    REDUCE_STATE &rs = reduce_state;
    auto image_line = try_alloc<uint8_t>(size_t(std::max<int>(Image_width, 1)));
    if (!image_line) {
        Error_message(MSG_NO_MEMORY, MSG_ORDINARY);
        return 0;
    }
    // One block holds the texts end to end, and prompts[k] points at the k-th stretch of
    // REDUCE_PROMPT_CHARS.
    auto text = try_alloc<char>(size_t(REDUCE_PROMPTS) * REDUCE_PROMPT_CHARS);
    if (!text) {
        Error_message(MSG_NO_MEMORY, MSG_ORDINARY);
        return 0;
    }
    rs.image_line = image_line.get();
    for (int k = 0; k < REDUCE_PROMPTS; k++)
        rs.prompts[k] = &text[size_t(k) * REDUCE_PROMPT_CHARS];
    Read_from_library(REDUCE_PROMPTS, "dither.but", rs.prompts, REDUCE_PROMPT_CHARS);
    rs.dithertype = 0;
    rs.ditherbits = 0;
    // The buffers are locals of this function, so each return after the pointers are set must call
    // this first.
    auto release = []() {
        REDUCE_STATE &rs = reduce_state;
        rs.image_line = nullptr;
        rs.palette = nullptr;
        for (char *&p : rs.prompts)
            p = nullptr;
    };

    RECT r;
    const int left = menuarray[0].frame.left, top = MENUBARDEEP + 1;
    SetRect(&r, left, top, left + 510, 20 * FONTDEEP + MENUBARDEEP + 1, lightest_color);
    WINDOW w;
    if (!OpenWindow(&w, &r, 1)) {
        release();
        Error_message(MSG_NO_WINDOW, MSG_ORDINARY);
        return 0;
    }

    // The nine ways form one group, the five colour counts another; merging the stray
    // stitches is an option of the two ways to flosses.
    static const struct {
        // text is the record of dither.but, key the letter that picks the way, and select its
        // state at the start. The order matters: the code after the dialog reads the ways by
        // position, 0 to 3 by name, 4 to 6 as the matrices and 7 and 8 as the flosses.
        int text, key, select;
    } ways[WAYS] = {{TX_FLOYD, 'F', 0},     {TX_STUCKI, 'S', 0},  {TX_BURKES, 'B', 0},
                    {TX_REMAP, 'R', 1},     {TX_MAGIC, 'M', 0},   {TX_DISPERSED, 'D', 0},
                    {TX_CLUSTERED, 'C', 0}, {TX_FLOSSES, 'L', 0}, {TX_FLOSSES_DIFFUSED, 'I', 0}};
    CHECKBOX way[WAYS], count[5], merge_strays;
    int y = r.top + 5;
    for (int k = 0; k < WAYS; k++) {
        addCheckbox(&w, &way[k], r.left + 8, y, rs.prompts[ways[k].text], ways[k].select, 1,
                    ways[k].key, darkest_color);
        y = way[k].frame.bottom + 5;
    }
    addCheckbox(&w, &merge_strays, r.left + 8, y + 5, rs.prompts[TX_MERGE_STRAYS], 0, 1, 'K',
                darkest_color);
    const int count_x = way[1].frame.right + 250;
    y = r.top + 5;
    // Keys 1 to 5 pick the counts, and the fifth is selected at the start.
    for (int k = 0; k < 5; k++) {
        addCheckbox(&w, &count[k], count_x, y, rs.prompts[TX_COLOURS_8 + k], k == 4, 1, '1' + k,
                    darkest_color);
        y = count[k].frame.bottom + 5;
    }
    BUTTON ok, cancel;
    addOkCancel(&w, &ok, &cancel, r.left + 8, r.bottom - 2 * FONTDEEP, 10);

    bool accepted = false;
    for (;;) {
        const DIALOG_PRESS press = dialogPass(&w, STD_Keyboard);
        if (press.hit & HIT_BUTTON) {
            const DIALOG_END end = dialogEnd(press, &ok, &cancel);
            if (end != END_NONE) {
                accepted = end == END_OK;
                break;
            }
        } else if (press.hit & HIT_CHECKBOX) {
            CHECKBOX *cb = pressedCheckbox(&w, press);
            if (!cb)
                continue;
            // This box belongs to neither group, so it is toggled by itself and must be dealt with
            // before selectAlone is tried.
            if (cb == &merge_strays) {
                cb->select = cb->select ? 0 : 1;
                drawCheckbox(cb);
                continue;
            }
            // The colour counts are tried only when the group of ways doesn't take the box.
            if (!selectAlone(way, WAYS, cb))
                selectAlone(count, 5, cb);
        }
    }
    CloseWindow(&w);

    // Ordered dither is the value left when none of the first four ways is selected, which covers
    // the three matrices at positions 4 to 6.
    rs.dithertype = DITHER_ORDERED;
    if (way[0].select)
        rs.dithertype = DITHER_FLOYD;
    if (way[1].select)
        rs.dithertype = DITHER_STUCKI;
    if (way[2].select)
        rs.dithertype = DITHER_BURKES;
    if (way[3].select)
        rs.dithertype = DITHER_REMAP;
    // Positions 4, 5 and 6 become matrices 0, 1 and 2.
    for (int k = 0; k < 3; k++)
        if (way[4 + k].select)
            GXSETDITHERMATRIX(k);
    // Box k stands for 3 + k bits: the first gives 8 entries and the last 128.
    for (int k = 0; k < 5; k++)
        if (count[k].select)
            rs.ditherbits = uint16_t(3 + k);
    GRDISPLAYMOUSE(0);

    const bool to_flosses = way[7].select || way[8].select;
    if (accepted && to_flosses) {
        const int rc =
            Reduce_to_flosses(rs.ditherbits, way[8].select != 0, merge_strays.select != 0);
        // A positive result is the number of the message to show; a negative one ends without a
        // message here. Only 0 leads to a new count of the stitches.
        if (rc > 0)
            Error_message(uint8_t(rc), MSG_ORDINARY);
        if (rc == 0)
            NUM_OF_SYMBOLS = count_stitches();
    } else if (accepted) {
        // The result can be dropped, since reduce_now shows its own messages and recounts the
        // stitches itself.
        reduce_now();
    }
    GRDISPLAYMOUSE(1);
    release();
    REDRAW = 1;
    return 0;
}
