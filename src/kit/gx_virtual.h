// kit/gx_virtual.h — off-screen images ("virtual buffers") and the memory kinds that
// hold them. Every image has one byte per pixel whatever its display type, rows of
// `bplin` = width bytes; pixels start at 0. Kinds: 3 extended and 0 conventional live on
// the heap, 1 expanded is absent, 2 disk is a file-backed image in the directory given
// to GXINSTALLDMM. Copies between images and pages clip to both sides.
#pragma once
#include <cstddef>
#include <cstdint>

enum { gxCMM = 0, gxEMM = 1, gxDMM = 2, gxXMM = 3 };  // memory kinds

struct GXHEADER {
    int16_t id;  // 0 while no image is held
    int16_t version;
    int16_t dtype;  // display type given at creation
    int16_t x1, y1, x2, y2;
    int16_t hres, vres;  // width and height in pixels
    int16_t nplanes;
    int16_t bitpx;
    int16_t bplin;  // bytes per row
    int16_t vtype;  // memory kind
    uint8_t *vptr;  // the pixels; null when nothing is held
    int16_t ptype;
    uint8_t *pptr;
    intptr_t vhandle;  // kit's own: the disk kind's mapping
    uint8_t reserved[8];
};
using GXHEADERPTR = GXHEADER *;

int GXCREATEVIRTUAL(int vtype, GXHEADER *vh, int dtype, int width, int height);
int GXDESTROYVIRTUAL(GXHEADER *vh);
int GXGETVIRTUALSCANLINE(GXHEADER *vh, int row, uint8_t *buffer);  // bplin bytes
int GXSETVIRTUALSCANLINE(GXHEADER *vh, int row, const uint8_t *buffer);
// image -> page: the screen rectangle (x1, y1)-(x2, y2) from image point (sx, sy)
int GXVIRTUALDISPLAY(GXHEADER *vh, int sx, int sy, int x1, int y1, int x2, int y2, int page);
// page -> image: the screen rectangle (x1, y1)-(x2, y2) to image point (dx, dy)
int GXDISPLAYVIRTUAL(int x1, int y1, int x2, int y2, int page, GXHEADER *vh, int dx, int dy);
// image -> image: source rectangle (x1, y1)-(x2, y2) to destination point (dx, dy)
int GXVIRTUALVIRTUAL(GXHEADER *src, int x1, int y1, int x2, int y2, GXHEADER *dst, int dx, int dy);
// Free bytes of that kind: the heap's available memory within the control group's and
// the process's limits, or the disk's free space; at most 2^30, more than the largest
// image (32767 x 32767) needs. 0 for a kind that is absent.
uint32_t GXVIRTUALFREE(int vtype);

int GXXMSINSTALLED();  // 1 (kind 3 works with or without GXINSTALLXMM)
int GXINSTALLXMM();
int GXREMOVEXMM();
int GXEMSINSTALLED();                   // 0: expanded memory is absent
int GXINSTALLDMM(const char *dos_dir);  // "" the current directory; fails if unwritable
int GXREMOVEDMM();
// The program's own allocator, used for every buffer the kit allocates.
int GXSETUSERMALLOC(void *(*alloc)(size_t), int (*release)(void *), uint32_t (*coreleft)());
