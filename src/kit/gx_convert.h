// kit/gx_convert.h — converting an off-screen image to another palette by ordered
// dithering. Choose the matrix (GXSETDITHERMATRIX), give the target palette
// (GXSETCONVERTPALETTE), then GXVIRTUALCONVERT maps every pixel of the source image,
// read through the source palette, to an index 0 ... count - 1 of the target palette.
// The same picture, matrix and palettes always give the same result.
#pragma once
#include <cstdint>

#include "kit/gx_virtual.h"

enum { gxMATRIX_MAGIC = 0, gxMATRIX_DISPERSED = 1, gxMATRIX_CLUSTERED = 2 };
enum { gxPAL_RGB8 = 5 };  // palette code: count triples R, G, B of 0-255 each

int GXSETDITHERMATRIX(int matrix);  // gxERR_BADARG for an unknown matrix
// code gxPAL_RGB8; count 1-256 entries (the palette is copied)
int GXSETCONVERTPALETTE(int code, const uint8_t *palette, int count);
// Source and destination of the same size (they may be the same image); src_palette
// holds 256 R, G, B triples.
// gxERR_BADARG without a palette or for images that differ in size.
int GXVIRTUALCONVERT(GXHEADER *src, const uint8_t *src_palette, GXHEADER *dst);
void gx_convert_reset();  // magic square, no palette
