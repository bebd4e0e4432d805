// features/colour/reduce.h — colour reduction by median cut, with a remap, error diffusion or the
// kit's ordered dither, and the floss matching that follows. Reduce_symbols runs the
// whole dialog; the other calls work on reduce_state (set up by Reduce_symbols, or by a
// test) and on the chart in all_symbols, a row at a time through this_row; every
// stitch copied is preceded by an abort poll (getline, putline), and an abort stops at
// once.
#pragma once
#include <cstdint>

#include "core/input.h"
#include "core/median_cut.h"
#include "kit/keys.h"

enum : uint16_t {
    DITHER_ORDERED = 0,  // the kit's ordered dither
    DITHER_REMAP = 1,
    DITHER_FLOYD = 2,
    DITHER_BURKES = 3,
    DITHER_STUCKI = 4
};
enum { REDUCE_PROMPTS = 20, REDUCE_PROMPT_CHARS = 37 };  // the records of dither.but

// The state of one reduction.
struct REDUCE_STATE {
    uint16_t dithertype;            // DITHER_*
    uint16_t ditherbits;            // the new palette has at most 2^ditherbits colours (3-7)
    uint8_t *palette;               // 768 bytes: the new palette being built
    uint8_t *image_line;            // Image_width bytes: one chart row of palette indices
    char *prompts[REDUCE_PROMPTS];  // null entries read as empty texts
    int16_t SortRGBAxis;            // axis sorted on by SortCmpRtn: 0 red, 1 green, 2 blue
};
extern REDUCE_STATE reduce_state;
void reset_reduce_state();
const char *reduce_prompt(int record);  // record of dither.but, "" when not loaded

int Reduce_symbols();  // the whole dialog and reduction; result not used
// The reduction without the dialog: dithertype DITHER_*, at most 2^ditherbits - 1 thread
// colours (ditherbits 3-7), matrix the ordered dither's pattern (0 magic, 1 dispersed,
// 2 clustered). Moves the stitches, rebuilds the display palette and matches the
// flosses. 0, or -1.
int Reduce_to(uint16_t dithertype, uint16_t ditherbits, int matrix);
// Builds reduce_state.palette from the chart's stitches: entry 0 keeps the fabric
// colour, entries 1 ... 2^ditherbits - 1 are the thread colours. 0, or -1 when out of
// memory or aborted.
int8_t quantize();
// Splits boxes until *NewColorMapSize reaches Color_Count or no box has two cells;
// Esc also stops it early. 1, or 0 when memory runs out.
uint8_t dividemap(NEWCOLOUR *NewColorSubdiv, int Color_Count, int *NewColorMapSize);
// qsort-style comparison of two QCOLOUR * on axis SortRGBAxis (ascending).
int SortCmpRtn(const void *Entry1, const void *Entry2);
// Every move of the stitches keeps blank cells blank and puts stitches on entries 1 ...
// 2^ditherbits - 1 only.
// Moves every stitch to its nearest new colour: 0, or -1 on Esc.
int8_t Remap_only();
// Moves the stitches by the kit's ordered dither with the matrix chosen last; the cells
// around the chart stay blank. 0, or -1 when the kit refuses (or out of memory).
int8_t ordered_dither();
// Index of the nearest of palette entries first ... num_colors - 1 by 3 dr^2 + 4 dg^2 +
// 2 db^2; the lowest index wins ties; `first` when there is none.
uint8_t FindNearestmatch(uint8_t r, uint8_t g, uint8_t b, uint8_t num_colors, uint8_t first = 0);
// Chart row i (0 = the top row of the chart) to or from a buffer of Image_width bytes.
int8_t getline(int i, uint8_t *this_line);         // 0, or -1 on abort (nothing copied on)
uint8_t putline(const uint8_t *this_line, int i);  // 0, or 0xFF on abort (row not written)
// The abort poll before a stitch is copied: Esc (or the cancel button) or Del stops.
inline bool stitch_aborted()
{
    const int key = Check_abort();
    return key == KEY_ESC || key == KEY_DEL;
}
