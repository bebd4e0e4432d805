// Display types and the palette; off-screen images in every memory kind and the copies
// between them and the pages.
#include <cstdlib>
#include <numeric>
#include <unistd.h>

#include "gfx_fixture.h"

namespace gfxtest {
namespace {

using Display = Screen;
using Virtual = Screen;

// Tests the drawing library's display types, palette and off-screen images against the pages it
// keeps in memory. GXSETDISPLAY chooses a type and GXSETMODE(1) then allocates cleared pages for
// it, so the two calls belong in that order. An image is created in one memory kind, filled by
// scan lines or by a copy from a page, copied on and at last destroyed. The library's state is
// global, covering mode, active page, allocator hooks and disk manager, so tests that install
// hooks or the disk manager take them out again.
TEST_F(Display, TypesSetTheirScreenAndPages)
{
    const struct {
        int dtype, width, height, colours, pages;
    } cases[] = {
        {2, 640, 200, 16, 2},    {5, 640, 350, 16, 2},   {7, 640, 480, 16, 1},
        {36, 640, 400, 256, 1},  {37, 640, 480, 256, 1}, {39, 800, 600, 256, 1},
        {40, 1024, 768, 256, 1},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(GXSETDISPLAY(c.dtype), gxSUCCESS);
        ASSERT_EQ(GXSETMODE(1), gxSUCCESS) << c.dtype;
        EXPECT_EQ(GXGETDISPLAY(), c.dtype);
        EXPECT_EQ(GRMAXX(), c.width - 1);
        EXPECT_EQ(GRMAXY(), c.height - 1);
        EXPECT_EQ(kit_screen.colours, c.colours);
        EXPECT_EQ(kit_screen.npages, c.pages);
        for (int p = 0; p < c.pages; p++) {
            int w = 0, h = 0;
            const uint8_t *px = kit_page(p, &w, &h);
            ASSERT_NE(px, nullptr);
            EXPECT_EQ(w, c.width);
            EXPECT_TRUE(
                std::all_of(px, px + size_t(w) * size_t(h), [](uint8_t v) { return v == 0; }));
        }
        // Pages count from 0, so the number of pages is itself the first invalid index.
        EXPECT_EQ(GXSETPAGE(c.pages), gxERR_BADARG);
        EXPECT_EQ(GRSETACTIVEPAGE(c.pages - 1), gxSUCCESS);
        GRPUTPIXEL(c.width - 1, c.height - 1, 5);  // the viewport covers the new screen
        // The last byte of the page is the bottom right pixel. A viewport left over from a smaller
        // type would have clipped the drawing there.
        EXPECT_EQ(kit_page(c.pages - 1, nullptr, nullptr)[size_t(c.width) * size_t(c.height) - 1],
                  5);
        // Back to page 0, which exists in each type, before the next one is set.
        GRSETACTIVEPAGE(0);
    }
    // A number that is not a display type is refused by GXSETDISPLAY itself, before any mode is
    // set.
    EXPECT_EQ(GXSETDISPLAY(38), gxERR_BADDISPLAY);
    GXSETMODE(0);
    EXPECT_EQ(kit_page(0, nullptr, nullptr), nullptr) << "text mode frees the pages";
    EXPECT_EQ(kit_screen.graphics_on, 0);
}

TEST_F(Display, SecondPageTakesDrawingWhileTheFirstIsShown)
{
    GXSETDISPLAY(5);
    ASSERT_EQ(GXSETMODE(1), gxSUCCESS);
    GRSETACTIVEPAGE(1);
    GRPUTPIXEL(1, 1, 9);
    // Index 641 is 1 * 640 + 1, the pixel (1, 1). Page 0 must not receive the drawing, because the
    // active page and the shown page are set separately.
    EXPECT_EQ(kit_page(0, nullptr, nullptr)[641], 0);
    EXPECT_EQ(kit_page(1, nullptr, nullptr)[641], 9);
    EXPECT_EQ(GXSETPAGE(1), gxSUCCESS);
    EXPECT_EQ(GXGETPAGE(), 1);
}

TEST_F(Display, SlotsShowThroughTheDacOrTheEgaRegisters)
{
    uint8_t rgb[3];
    GXSETPALETTERGB(10, 63, 32, 0);
    // Components run from 0 to 63 and are widened to 8 bits by repeating their top bits, so 63
    // becomes 252 | 3 = 255 and not 252.
    kit_slot_rgb(10, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 130);  // 32 << 2 | 32 >> 4
    EXPECT_EQ(rgb[2], 0);
    EXPECT_EQ(GXSETPALETTERGB(256, 0, 0, 0), gxERR_BADARG);
    EXPECT_EQ(GXSETPALETTERGB(1, 64, 0, 0), gxERR_BADARG);

    GXSETDISPLAY(7);
    ASSERT_EQ(GXSETMODE(1), gxSUCCESS);
    const struct {
        int code, r, g, b;
    } cases[] = {
        {0x00, 0, 0, 0},          {0x3F, 255, 255, 255},    {0x04, 0xAA, 0, 0}, {0x02, 0, 0xAA, 0},
        {0x01, 0, 0, 0xAA},       {0x20, 0x55, 0, 0},       {0x10, 0, 0x55, 0}, {0x08, 0, 0, 0x55},
        {0x14, 0xAA, 0x55, 0x00}, {0x38, 0x55, 0x55, 0x55},
    };
    // Bits 2, 1 and 0 of a code add 0xAA to red, green and blue, and bits 5, 4 and 3 add 0x55.
    // Code 0x14 is bit 4 and bit 2, which gives red 0xAA and green 0x55; 0x3F sets all six and
    // gives 0xFF three times.
    for (const auto &c : cases) {
        ASSERT_EQ(GXSETPALETTECOLOR(3, c.code), gxSUCCESS);
        kit_slot_rgb(3, rgb);
        EXPECT_EQ(rgb[0], c.r) << "code " << c.code;
        EXPECT_EQ(rgb[1], c.g) << "code " << c.code;
        EXPECT_EQ(rgb[2], c.b) << "code " << c.code;
    }
    // This type has 16 slots and a code has six bits, so slot 16 and code 64 are each the first
    // value out of range.
    EXPECT_EQ(GXSETPALETTECOLOR(16, 0), gxERR_BADARG);
    EXPECT_EQ(GXSETPALETTECOLOR(0, 64), gxERR_BADARG);
    // the default registers are the standard 16 colours
    GXSETMODE(1);
    kit_slot_rgb(6, rgb);
    EXPECT_EQ(rgb[0], 0xAA);
    EXPECT_EQ(rgb[1], 0x55);
    kit_slot_rgb(15, rgb);
    EXPECT_EQ(rgb[2], 0xFF);
}

// A counting allocator stands for the program's own.
struct Counts {
    // Shared by the hooks, which are plain functions without a context argument. The counts
    // outlive a test, so a test sets them to zero first.
    int allocs = 0, frees = 0;
} counts;
void *count_alloc(size_t n)
{
    counts.allocs++;
    return std::malloc(n);
}
int count_free(void *p)
{
    counts.frees++;
    std::free(p);
    return 0;
}
uint32_t count_left()
{
    // A fixed figure that the caller can recognise when it comes back through GXVIRTUALFREE.
    return 12345;
}

TEST_F(Virtual, TheProgramsAllocatorServesPagesAndImages)
{
    counts = {};
    GXSETUSERMALLOC(count_alloc, count_free, count_left);
    // Sets the mode again with the hooks in place, so that the new page comes from count_alloc.
    // The old page was not allocated there and does not count as a free.
    ASSERT_EQ(GXSETMODE(1), gxSUCCESS);
    EXPECT_EQ(counts.allocs, 1) << "the page";
    GXHEADER img;
    ASSERT_EQ(GXCREATEVIRTUAL(gxCMM, &img, 37, 10, 10), gxSUCCESS);
    EXPECT_EQ(counts.allocs, 2);
    EXPECT_EQ(GXVIRTUALFREE(gxCMM), 12345u);
    // The hooks are removed while a page and an image from count_alloc are still alive. Each block
    // must remember its own release function, or it would go to the wrong allocator.
    GXSETUSERMALLOC(nullptr, nullptr, nullptr);
    GXDESTROYVIRTUAL(&img);
    EXPECT_EQ(counts.frees, 1) << "an image goes back to the allocator that gave it";
    ASSERT_EQ(GXSETMODE(1), gxSUCCESS);
    // Setting the mode releases the old page through count_free, the second free, while the new
    // page comes from malloc and leaves allocs at 2.
    EXPECT_EQ(counts.frees, 2);
    EXPECT_EQ(counts.allocs, 2) << "without the hooks: malloc";
}

TEST_F(Virtual, ImagesRoundTripInEveryMemoryKind)
{
    // The disk kind works only while its manager is installed; the end of the test removes it and
    // expects the same request to fail.
    ASSERT_EQ(GXINSTALLDMM("/tmp"), gxSUCCESS);
    const struct {
        int kind, result;
    } cases[] = {
        {gxXMM, gxSUCCESS}, {gxCMM, gxSUCCESS}, {gxDMM, gxSUCCESS}, {gxEMM, gxERR_NOTINSTALLED}};
    for (const auto &c : cases) {
        GXHEADER img;
        ASSERT_EQ(GXCREATEVIRTUAL(c.kind, &img, 37, 7, 3), c.result) << "kind " << c.kind;
        if (c.result != gxSUCCESS) {
            // A failed creation leaves the pointer null, so the header cannot be mistaken for a
            // live image.
            EXPECT_EQ(img.vptr, nullptr);
            continue;
        }
        EXPECT_EQ(img.hres, 7);
        EXPECT_EQ(img.vres, 3);
        EXPECT_EQ(img.bplin, 7);
        EXPECT_EQ(img.vtype, c.kind);
        uint8_t row[7];
        for (int r = 0; r < 3; r++) {
            // Read before anything is written, as new images must be cleared in each memory kind.
            ASSERT_EQ(GXGETVIRTUALSCANLINE(&img, r, row), gxSUCCESS);
            EXPECT_TRUE(std::all_of(row, row + 7, [](uint8_t v) { return v == 0; }))
                << "pixels start at 0";
        }
        for (int r = 0; r < 3; r++) {
            for (int x = 0; x < 7; x++)
                row[x] = uint8_t(r * 16 + x + 1);
            ASSERT_EQ(GXSETVIRTUALSCANLINE(&img, r, row), gxSUCCESS);
        }
        // Reading starts after the last row is written, so a row that spilled into another would
        // show. The values r * 16 + x + 1 differ across the image, from 1 ... 7 in row 0 to 33 ...
        // 39 in row 2, and are never the initial 0.
        for (int r = 0; r < 3; r++) {
            ASSERT_EQ(GXGETVIRTUALSCANLINE(&img, r, row), gxSUCCESS);
            for (int x = 0; x < 7; x++)
                EXPECT_EQ(row[x], r * 16 + x + 1) << "kind " << c.kind << " row " << r;
        }
        const uint8_t sentinel[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        // One row before the image, the first one after it and a far one. Both calls must refuse
        // them, and the read must leave the buffer's first byte at 9.
        const int bad_rows[] = {-1, 3, 32767};
        for (int r : bad_rows) {
            uint8_t buf[8] = {9, 9, 9, 9, 9, 9, 9, 9};
            EXPECT_EQ(GXGETVIRTUALSCANLINE(&img, r, buf), gxERR_BADARG) << "row " << r;
            EXPECT_EQ(GXSETVIRTUALSCANLINE(&img, r, sentinel), gxERR_BADARG) << "row " << r;
            EXPECT_EQ(buf[0], 9);
        }
        EXPECT_EQ(GXDESTROYVIRTUAL(&img), gxSUCCESS);
        EXPECT_EQ(img.vptr, nullptr);
    }
    EXPECT_GT(GXVIRTUALFREE(gxXMM), 0u);
    EXPECT_GT(GXVIRTUALFREE(gxDMM), 0u);
    EXPECT_EQ(GXVIRTUALFREE(gxEMM), 0u);
    GXREMOVEDMM();
    GXHEADER img;
    EXPECT_EQ(GXCREATEVIRTUAL(gxDMM, &img, 37, 7, 3), gxERR_NOTINSTALLED) << "disk manager removed";
    EXPECT_EQ(GXVIRTUALFREE(gxDMM), 0u);
    // The size and the display type are checked separately: a width of 0 is a bad argument, while
    // 99 is an unknown type.
    EXPECT_EQ(GXCREATEVIRTUAL(gxCMM, &img, 37, 0, 3), gxERR_BADARG);
    EXPECT_EQ(GXCREATEVIRTUAL(gxCMM, &img, 99, 5, 3), gxERR_BADDISPLAY);
    EXPECT_NE(GXINSTALLDMM("/no/such/dir"), gxSUCCESS);
}

TEST_F(Virtual, WindowBackgroundSavesAndRestores)
{
    scribble();
    const std::vector<uint8_t> before = page0();
    // a window frame (l, t, r, b) saved in an image one pixel smaller each way, as the
    // toolkit creates it: the copies clip to the image silently
    const int l = 101, t = 57, r = 300, b = 222;
    GXHEADER back;
    // The image is 300 - 101 = 199 wide and 222 - 57 = 165 high, so it holds columns 101 ... 299
    // and rows 57 ... 221 of a rectangle whose corners are both included.
    ASSERT_EQ(GXCREATEVIRTUAL(gxXMM, &back, 37, r - l, b - t), gxSUCCESS);
    ASSERT_EQ(GXDISPLAYVIRTUAL(l, t, r, b, 0, &back, 0, 0), gxSUCCESS);
    GRSETFILLSTYLE(gxSOLID_FILL, 200, gxOPAQUE);
    GRDRAWRECT(l, t, r, b, gxFILL);
    ASSERT_EQ(GXVIRTUALDISPLAY(&back, 0, 0, l, t, r, b, 0), gxSUCCESS);
    const std::vector<uint8_t> after = page0();
    int differ = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            const size_t i = size_t(y) * 640 + size_t(x);
            const bool in_image = x >= l && x < r && y >= t && y < b;
            const bool in_frame = x >= l && x <= r && y >= t && y <= b;
            // Pixels saved in the image and pixels outside the frame must look as before. Column
            // 300 and row 222 of the frame were filled but not saved, so they keep colour 200.
            if (in_image || !in_frame)
                differ += after[i] != before[i];
            else
                differ += after[i] != 200;  // the last row and column were not saved
        }
    EXPECT_EQ(differ, 0);
    GXDESTROYVIRTUAL(&back);
}

TEST_F(Virtual, CopiesClipToBothSides)
{
    scribble();
    GXHEADER img;
    ASSERT_EQ(GXCREATEVIRTUAL(gxCMM, &img, 37, 4, 3), gxSUCCESS);
    // from partly off the screen's left edge into the image at (1, 1)
    ASSERT_EQ(GXDISPLAYVIRTUAL(-2, 0, 5, 10, 0, &img, 1, 1), gxSUCCESS);
    uint8_t row[4];
    GXGETVIRTUALSCANLINE(&img, 0, row);
    EXPECT_EQ(std::vector<uint8_t>(row, row + 4), std::vector<uint8_t>(4, 0)) << "row 0 untouched";
    GXGETVIRTUALSCANLINE(&img, 1, row);
    EXPECT_EQ(row[0], 0) << "column 0 untouched";
    // Clipping the source also shifts the target: screen x -2 and -1 belong to image x 1 and 2 and
    // are dropped, so the first copied column is image x 3, the image's last.
    EXPECT_EQ(row[3], pix(0, 0)) << "screen x -2 lands on image x 1: clipped, x 0 on image x 3";
    // the image shown past the screen's right and bottom edges
    ASSERT_EQ(GXVIRTUALDISPLAY(&img, 0, 0, 638, 478, 700, 500, 0), gxSUCCESS);
    // Image pixel (0, 0) goes to (638, 478), so the screen's last pixel receives image pixel (1,
    // 1). row still holds image row 1.
    EXPECT_EQ(pix(639, 479), row[1]);
    // image to image, the source rectangle one pixel larger than the source
    GXHEADER big;
    ASSERT_EQ(GXCREATEVIRTUAL(gxCMM, &big, 37, 6, 6), gxSUCCESS);
    // Placed at (3, 4), image row 1 lands on row 5 and columns 0 ... 2 on columns 3 ... 5. The
    // fourth column and the third row fall outside the 6 by 6 target and are cut.
    ASSERT_EQ(GXVIRTUALVIRTUAL(&img, 0, 0, 4, 3, &big, 3, 4), gxSUCCESS);
    uint8_t brow[6];
    GXGETVIRTUALSCANLINE(&big, 5, brow);
    EXPECT_EQ(brow[3], row[0]);
    EXPECT_EQ(brow[5], row[2]);
    EXPECT_EQ(GXVIRTUALDISPLAY(&img, 0, 0, 0, 0, 3, 2, 1), gxERR_BADARG) << "no page 1 in type 37";
    GXDESTROYVIRTUAL(&big);
    GXDESTROYVIRTUAL(&img);
}

}  // namespace
}  // namespace gfxtest
