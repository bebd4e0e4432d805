// core/median_cut.h — the median cut shared by the colour reduction and the pictures that
// are opened with more colours than a chart holds: boxes of 12-bit histogram cells are
// split, the box chosen by its width on an axis and its number of cells, at the cell
// where its pixels are halved. The callers build the cells and the first box, and make
// the palette from the boxes.
#pragma once
#include <cstdint>

// One histogram cell: one distinct 12-bit colour.
struct QCOLOUR {
    uint8_t RGB[3];        // red, green, blue, 4 bits each (0-15)
    int32_t Count;         // stitches whose colour falls into the cell
    QCOLOUR *Pnext;        // next cell of the same box; null ends the list
    uint8_t Mean[3] = {};  // the mean of those stitches' own colours (0-255)
};

// One box of the median cut. It spans RGBMin ... RGBMin + RGBWidth per axis (0-255).
struct NEWCOLOUR {
    uint8_t RGBMin[3];
    uint8_t RGBWidth[3];
    uint16_t NumEntries;  // cells in the list
    int32_t Count;        // chart pixels in the box
    QCOLOUR *QuantizedColors;
};

// Splits boxes until *NewColorMapSize reaches Color_Count or no box has two cells; Esc
// also stops it early. The wait box shows title; *SortRGBAxis is the axis of the last
// split (0 red, 1 green, 2 blue). 1, or 0 when memory runs out.
uint8_t median_cut_split(NEWCOLOUR *NewColorSubdiv, int Color_Count, int *NewColorMapSize,
                         int16_t *SortRGBAxis, const char *title);
