// files/picture_import.cpp — opening pictures through libvips. The bytes of the file are
// read whole and handed to the loader of the format their first bytes name; libvips
// reads the header alone first, so a size beyond PICTURE_MOST_PIXELS (or the memory
// free) is refused before any pixel is decoded. Decoding runs in sequential access; a
// JPEG much larger than the chart is shrunk while it is decoded (by 2, 4 or 8, always
// leaving at least two pixels a stitch), stb_image_resize's box filter then averages
// the pixels of each stitch in linear light, weighted by their opacity, and the
// orientation tag turns the small result upright. The chart is written only once the
// picture is whole, so a damaged file leaves the old chart as it was.
#include "features/files/picture_import.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stb_image_resize.h>
#include <string>
#include <unordered_map>
#include <vips/vips.h>

#include "core/grid_geometry.h"
#include "core/median_cut.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/shared_state.h"
#include "features/files/chart_photograph.h"
#include "features/files/picture_size_dialog.h"
#include "gui/dialogs.h"
#include "kit/dos_files.h"
#include "kit/gx_draw.h"
#include "kit/gx_mouse.h"
#include "kit/gx_virtual.h"

namespace {

enum { HISTOGRAM_CELLS = 4096, MOST_COLOURS = 255, OPAQUE_FROM = 128 };
enum { SPLITTING_TITLE = 10, TITLE_CHARS = 37 };  // dither.but's title while boxes split

// What the last open_picture made the chart from, for a reload.
struct IMPORT_STATE {
    std::string path;  // the DOS path opened
    int width = 0;     // the chart size chosen for it
    int height = 0;
};
IMPORT_STATE import_state;

struct VipsUnref {
    void operator()(VipsImage *image) const
    {
        if (image)
            g_object_unref(image);
    }
};
using VIPS_IMAGE = std::unique_ptr<VipsImage, VipsUnref>;

// libvips' warnings (a cut file, an odd tag) reach the user as our messages instead.
void quiet(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

bool vips_ready()
{
    static int started = -1;
    if (started < 0) {
        started = VIPS_INIT("pavlom") == 0 ? 1 : 0;
        if (started) {
            // Nothing is kept between pictures: a cached load would be found again by
            // the address of a new file's bytes.
            vips_cache_set_max(0);
            vips_cache_set_max_mem(0);
            vips_cache_set_max_files(0);
            vips_leak_set(FALSE);
            // One worker: with several, an error in the data (a cut file) could be
            // lost between them and a picture half grey opened as if whole.
            vips_concurrency_set(1);
            g_log_set_handler("VIPS", GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
                              quiet, nullptr);
        }
    }
    return started == 1;
}

uint32_t le32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The free memory in bytes, as the kernel estimates it; 0 when unknown.
uint64_t memory_available()
{
    FILE *f = std::fopen("/proc/meminfo", "r");
    if (!f)
        return 0;
    char line[128];
    uint64_t kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "MemAvailable: %lu kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb * 1024;
}

// A picture of width x height pixels (4 bytes each once decoded) fits what we allow.
bool size_allowed(int64_t width, int64_t height)
{
    if (width < 1 || height < 1 || width * height > int64_t(PICTURE_MOST_PIXELS))
        return false;
    const uint64_t free_bytes = memory_available();
    return free_bytes == 0 || uint64_t(width * height) * 4 <= free_bytes / 2;
}

// The loader of the format, header only (pixels are decoded when first asked for).
// shrink > 1: a JPEG decoded at 1/shrink of its size. The loader is built outside the
// operation cache: a cached load is found again by the address of the bytes, which a
// later file's bytes may share.
VipsImage *load(uint8_t format, const uint8_t *bytes, size_t n, int shrink)
{
    const char *name = nullptr;
    switch (format) {
    case PICTURE_JPEG:
        name = "jpegload_buffer";
        break;
    case PICTURE_PNG:
        name = "pngload_buffer";
        break;
    case PICTURE_WEBP:
        name = "webpload_buffer";
        break;
    case PICTURE_TIFF:
        name = "tiffload_buffer";
        break;
    case PICTURE_GIF:
        name = "gifload_buffer";
        break;
    case PICTURE_BMP:
        name = "magickload_buffer";
        break;
    default:
        return nullptr;
    }
    VipsOperation *op = vips_operation_new(name);
    if (!op) {
        vips_error_clear();
        return nullptr;
    }
    VipsBlob *blob = vips_blob_new(nullptr, bytes, n);
    g_object_set(op, "buffer", blob, "access", VIPS_ACCESS_SEQUENTIAL, "fail_on",
                 VIPS_FAIL_ON_TRUNCATED, nullptr);
    vips_area_unref(VIPS_AREA(blob));
    if (shrink > 1)
        g_object_set(op, "shrink", shrink, nullptr);
    VipsImage *out = nullptr;
    if (vips_object_build(VIPS_OBJECT(op)) == 0)
        g_object_get(op, "out", &out, nullptr);
    else
        vips_error_clear();
    vips_object_unref_outputs(VIPS_OBJECT(op));
    g_object_unref(op);
    return out;
}

// The header's own size of a BMP, before ImageMagick sees it: 0 when it has none.
bool bmp_size(const uint8_t *bytes, size_t n, int64_t *width, int64_t *height)
{
    if (n < 26)
        return false;
    const uint32_t header = le32(bytes + 14);
    if (header == 12) {
        *width = bytes[18] | bytes[19] << 8;
        *height = bytes[20] | bytes[21] << 8;
    } else {
        *width = int32_t(le32(bytes + 18));
        *height = int32_t(le32(bytes + 22));
        if (*height < 0)
            *height = -*height;  // rows stored top first
    }
    return true;
}

// Orientations 5 to 8 stand the stored picture on its side.
bool turned(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

int orientation_of(VipsImage *image)
{
    int o = 1;
    if (vips_image_get_typeof(image, VIPS_META_ORIENTATION) &&
        vips_image_get_int(image, VIPS_META_ORIENTATION, &o) != 0)
        vips_error_clear();
    return o >= 1 && o <= 8 ? o : 1;
}

// The header checks shared by picture_size and picture_read; the loaded header or null
// with *msg set.
VipsImage *open_header(const uint8_t *bytes, size_t n, int shrink, uint8_t *format, uint8_t *msg)
{
    *format = picture_format(bytes, n);
    if (*format == PICTURE_UNKNOWN || *format == PICTURE_CHART) {
        *msg = MSG_PICTURE_UNKNOWN;
        return nullptr;
    }
    int64_t w = 0, h = 0;
    if (*format == PICTURE_BMP) {
        if (!bmp_size(bytes, n, &w, &h)) {
            *msg = MSG_PICTURE_DAMAGED;
            return nullptr;
        }
        if (!size_allowed(w, h)) {
            *msg = MSG_PICTURE_TOO_LARGE;
            return nullptr;
        }
    }
    if (!vips_ready()) {
        *msg = MSG_NO_MEMORY;
        return nullptr;
    }
    VipsImage *image = load(*format, bytes, n, shrink);
    if (!image) {
        *msg = MSG_PICTURE_DAMAGED;
        return nullptr;
    }
    // With a shrink the header is of the shrunk picture; the check was made unshrunk.
    if (shrink == 1 && !size_allowed(image->Xsize, image->Ysize)) {
        g_object_unref(image);
        *msg = MSG_PICTURE_TOO_LARGE;
        return nullptr;
    }
    *msg = 0;
    return image;
}

// The decoded picture in sRGB, 8-bit, four bands (alpha last), or null.
VipsImage *as_srgb_rgba(VipsImage *in)
{
    VIPS_IMAGE image(in);
    g_object_ref(in);
    VipsImage *out = nullptr;
    if (vips_image_get_typeof(image.get(), VIPS_META_ICC_NAME)) {
        if (vips_icc_transform(image.get(), &out, "srgb", "embedded", TRUE, "intent",
                               VIPS_INTENT_PERCEPTUAL, nullptr) == 0)
            image.reset(out);
        else
            vips_error_clear();  // a broken profile: the colours as they are stored
        out = nullptr;
    }
    if (vips_colourspace(image.get(), &out, VIPS_INTERPRETATION_sRGB, nullptr) != 0)
        return nullptr;
    image.reset(out);
    if (image->BandFmt != VIPS_FORMAT_UCHAR) {
        if (vips_cast_uchar(image.get(), &out, nullptr) != 0)
            return nullptr;
        image.reset(out);
    }
    if (image->Bands == 3) {
        if (vips_bandjoin_const1(image.get(), &out, 255.0, nullptr) != 0)
            return nullptr;
        image.reset(out);
    } else if (image->Bands > 4) {
        if (vips_extract_band(image.get(), &out, 0, "n", 4, nullptr) != 0)
            return nullptr;
        image.reset(out);
    }
    if (image->Bands != 4)
        return nullptr;
    return image.release();
}

// The opaque colours of rgba when there are at most 255, in the order they first
// appear; empty when there are more.
std::vector<uint32_t> own_colours_of(const uint8_t *rgba, size_t pixels)
{
    std::vector<uint32_t> colours;
    std::unordered_map<uint32_t, int> seen;
    uint32_t last = 0xFFFFFFFF;
    for (size_t i = 0; i < pixels; i++) {
        const uint8_t *p = rgba + 4 * i;
        if (p[3] < OPAQUE_FROM)
            continue;
        const uint32_t c = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        if (c == last)
            continue;
        last = c;
        if (seen.emplace(c, 0).second) {
            if (colours.size() == MOST_COLOURS)
                return {};
            colours.push_back(c);
        }
    }
    return colours;
}

// The orientation tag applied to the small picture.
bool stand_upright(PICTURE *pic, int orientation)
{
    if (orientation == 1)
        return true;
    VIPS_IMAGE image(vips_image_new_from_memory(pic->rgba.data(), pic->rgba.size(), pic->width,
                                                pic->height, 4, VIPS_FORMAT_UCHAR));
    if (!image)
        return false;
    vips_image_set_int(image.get(), VIPS_META_ORIENTATION, orientation);
    VipsImage *out = nullptr;
    if (vips_autorot(image.get(), &out, nullptr) != 0)
        return false;
    VIPS_IMAGE upright(out);
    size_t size = 0;
    void *data = vips_image_write_to_memory(upright.get(), &size);
    if (!data)
        return false;
    const int w = upright->Xsize, h = upright->Ysize;
    pic->rgba.assign(static_cast<uint8_t *>(data), static_cast<uint8_t *>(data) + size);
    g_free(data);
    pic->width = w;
    pic->height = h;
    return true;
}

uint32_t rgb_of(const uint8_t *p)
{
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

void put_colour(uint8_t *palette, int index, uint32_t c)
{
    palette[3 * index] = uint8_t(c >> 16);
    palette[3 * index + 1] = uint8_t(c >> 8);
    palette[3 * index + 2] = uint8_t(c);
}

// 255 thread colours by the median cut of the chart's reduction, each the unweighted
// mean of its cells, each cell the mean of the real colours that fell into it.
int median_cut(const PICTURE *pic, uint8_t *palette)
{
    auto cells = std::unique_ptr<QCOLOUR[]>(new (std::nothrow) QCOLOUR[HISTOGRAM_CELLS]());
    auto sums = std::unique_ptr<uint64_t[][3]>(new (std::nothrow) uint64_t[HISTOGRAM_CELLS][3]());
    auto boxes = std::unique_ptr<NEWCOLOUR[]>(new (std::nothrow) NEWCOLOUR[256]());
    if (!cells || !sums || !boxes)
        return -1;
    for (int k = 0; k < HISTOGRAM_CELLS; k++) {
        cells[k].RGB[0] = uint8_t(k >> 8);
        cells[k].RGB[1] = uint8_t((k >> 4) & 15);
        cells[k].RGB[2] = uint8_t(k & 15);
    }
    int32_t total = 0;
    const size_t pixels = size_t(pic->width) * size_t(pic->height);
    for (size_t i = 0; i < pixels; i++) {
        const uint8_t *p = &pic->rgba[4 * i];
        if (p[3] < OPAQUE_FROM)
            continue;
        const int k = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | p[2] >> 4;
        cells[k].Count++;
        for (int a = 0; a < 3; a++)
            sums[k][a] += p[a];
        total++;
    }
    for (int i = 0; i < 256; i++)
        boxes[i].RGBWidth[0] = boxes[i].RGBWidth[1] = boxes[i].RGBWidth[2] = 255;
    QCOLOUR **tail = &boxes[0].QuantizedColors;
    int entries = 0;
    for (int k = 0; k < HISTOGRAM_CELLS; k++)
        if (cells[k].Count > 0) {
            *tail = &cells[k];
            tail = &cells[k].Pnext;
            entries++;
        }
    boxes[0].NumEntries = uint16_t(entries);
    boxes[0].Count = total;

    // The splitting shows the reduction's own wait box title.
    char store[SPLITTING_TITLE + 1][TITLE_CHARS] = {};
    char *titles[SPLITTING_TITLE + 1];
    for (int k = 0; k <= SPLITTING_TITLE; k++)
        titles[k] = store[k];
    Read_from_library(SPLITTING_TITLE + 1, "dither.but", titles, TITLE_CHARS);
    int made = 1;
    int16_t axis = 0;
    if (median_cut_split(boxes.get(), MOST_COLOURS, &made, &axis, titles[SPLITTING_TITLE]) == 0)
        return -1;

    int colours = 0;
    for (int i = 0; i < made; i++) {
        const NEWCOLOUR &box = boxes[i];
        if (box.NumEntries == 0)
            continue;
        double mean[3] = {0, 0, 0};
        for (const QCOLOUR *c = box.QuantizedColors; c; c = c->Pnext) {
            const size_t k = size_t(c - cells.get());
            for (int a = 0; a < 3; a++)
                mean[a] += double(sums[k][a]) / double(c->Count);
        }
        colours++;
        for (int a = 0; a < 3; a++)
            palette[3 * colours + a] = uint8_t(std::lround(mean[a] / box.NumEntries));
    }
    return colours;
}

// The nearest of palette entries 1 ... n to the colour at p, by the distance of the
// reduction's remap (3 dr^2 + 4 dg^2 + 2 db^2); the lowest entry wins a tie.
uint8_t nearest(const uint8_t *palette, int n, const uint8_t *p)
{
    int32_t best = INT32_MAX;
    int best_index = 1;
    for (int i = 1; i <= n; i++) {
        const int dr = p[0] - palette[3 * i], dg = p[1] - palette[3 * i + 1],
                  db = p[2] - palette[3 * i + 2];
        const int32_t d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (d < best) {
            best = d;
            best_index = i;
        }
    }
    return uint8_t(best_index);
}

int bits_for(int entries)
{
    int bits = 1;
    while ((1 << bits) < entries)
        bits++;
    return bits;
}

// The chart made of cells (w x h), centred in the chart picture: outline, scroll bars
// and every row of the picture (blank around the chart).
void make_chart(const uint8_t *cells, int w, int h)
{
    GRSETWORLD(0);
    GRSETCLIPPING(0);
    world_ll_x = int16_t(-(((viewport_right - viewport_left) / 2) / 10));
    world_ur_x = int16_t(-world_ll_x);
    world_ur_y = int16_t(((viewport_bottom - viewport_top) / 2) / (FONTDEEP + 2));
    world_ll_y = int16_t(-world_ur_y - 1);
    Image_width = current_width = int16_t(w);
    Image_height = current_height = int16_t(h);
    this_width = &Image_width;
    this_height = &Image_height;
    loaded_chart_outline();
    GRCLEARVIEWPORT();

    uint32_t stitches = 0;
    for (int y = 0; y < max_height; y++) {
        std::memset(this_row, 0, size_t(max_width));
        if (y >= start_row && y <= end_row) {
            const uint8_t *src = cells + size_t(y - start_row) * size_t(w);
            std::memcpy(this_row + start_col, src, size_t(w));
            for (int x = 0; x < w; x++)
                stitches += src[x] != 0;
        }
        GXSETVIRTUALSCANLINE(&all_symbols, y, this_row);
    }
    NUM_OF_SYMBOLS = stitches;
}

// The whole file at a DOS path; false when it cannot be read.
bool read_file(const char *path, std::vector<uint8_t> *bytes, uint8_t *msg)
{
    FILE *f = dos_fopen(path, "rb");
    if (!f) {
        *msg = MSG_CANNOT_OPEN;
        return false;
    }
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok && (size > long(PICTURE_MOST_PIXELS) * 4 ||
               (memory_available() && uint64_t(size) > memory_available() / 2))) {
        std::fclose(f);
        *msg = MSG_PICTURE_TOO_LARGE;
        return false;
    }
    if (ok) {
        bytes->resize(size_t(size));
        ok = size == 0 || std::fread(bytes->data(), 1, size_t(size), f) == size_t(size);
    }
    std::fclose(f);
    if (!ok)
        *msg = MSG_CANNOT_OPEN;
    return ok;
}

}  // namespace

uint8_t picture_format(const uint8_t *head, size_t n)
{
    const auto starts = [&](const char *sig, size_t len, size_t at = 0) {
        return n >= at + len && std::memcmp(head + at, sig, len) == 0;
    };
    if (starts("GIF", 3))
        return PICTURE_GIF;
    if (starts("PAV", 3))
        return PICTURE_CHART;
    if (starts("\xFF\xD8\xFF", 3))
        return PICTURE_JPEG;
    if (starts("\x89PNG\r\n\x1A\n", 8))
        return PICTURE_PNG;
    if (starts("RIFF", 4) && starts("WEBP", 4, 8))
        return PICTURE_WEBP;
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
        return PICTURE_TIFF;
    if (starts("BM", 2))
        return PICTURE_BMP;
    return PICTURE_UNKNOWN;
}

bool picture_needs_import(FILE *fp)
{
    uint8_t head[13] = {};
    const size_t n = std::fread(head, 1, sizeof head, fp);
    std::rewind(fp);
    const uint8_t format = picture_format(head, n);
    if (format == PICTURE_CHART)
        return false;
    if (format != PICTURE_GIF)
        return n > 0;  // an empty file stays with the reader, which says it is cut short
    // A GIF larger than the chart is shrunk to fit rather than refused.
    const int w = head[6] | head[7] << 8, h = head[8] | head[9] << 8;
    return n == sizeof head && (w > max_width || h > max_height);
}

uint8_t picture_size(const uint8_t *bytes, size_t n, PICTURE_SIZE *size)
{
    uint8_t msg = 0;
    VIPS_IMAGE image(open_header(bytes, n, 1, &size->format, &msg));
    if (!image)
        return msg;
    const bool side = turned(orientation_of(image.get()));
    size->width = side ? image->Ysize : image->Xsize;
    size->height = side ? image->Xsize : image->Ysize;
    return 0;
}

uint8_t picture_read(const uint8_t *bytes, size_t n, int width, int height, PICTURE *pic)
{
    uint8_t format = 0, msg = 0;
    VIPS_IMAGE header(open_header(bytes, n, 1, &format, &msg));
    if (!header)
        return msg;
    const int orientation = orientation_of(header.get());
    const bool side = turned(orientation);
    const int src_w = header->Xsize, src_h = header->Ysize;
    // The target in the stored picture's own orientation.
    int out_w = side ? height : width, out_h = side ? width : height;
    if (width <= 0 || height <= 0) {
        out_w = src_w;
        out_h = src_h;
    }
    if (int64_t(out_w) * out_h > int64_t(PICTURE_MOST_PIXELS))
        return MSG_PICTURE_TOO_LARGE;

    int shrink = 1;
    if (format == PICTURE_JPEG)
        while (shrink < 8 && src_w / (2 * shrink) >= 2 * out_w && src_h / (2 * shrink) >= 2 * out_h)
            shrink *= 2;
    VIPS_IMAGE loaded;
    if (shrink > 1)
        loaded.reset(load(format, bytes, n, shrink));
    else
        loaded.reset(header.release());
    if (!loaded)
        return MSG_PICTURE_DAMAGED;
    VIPS_IMAGE rgba(as_srgb_rgba(loaded.get()));
    if (!rgba) {
        vips_error_clear();
        return MSG_PICTURE_DAMAGED;
    }
    size_t size = 0;
    uint8_t *decoded = static_cast<uint8_t *>(vips_image_write_to_memory(rgba.get(), &size));
    const int dec_w = rgba->Xsize, dec_h = rgba->Ysize;
    rgba.reset();
    loaded.reset();
    if (!decoded) {
        vips_error_clear();
        return MSG_PICTURE_DAMAGED;
    }
    std::unique_ptr<uint8_t, decltype(&g_free)> pixels(decoded, &g_free);
    if (size != size_t(dec_w) * size_t(dec_h) * 4)
        return MSG_PICTURE_DAMAGED;

    pic->own_colours = own_colours_of(decoded, size_t(dec_w) * size_t(dec_h));
    pic->width = out_w;
    pic->height = out_h;
    if (dec_w == out_w && dec_h == out_h) {
        pic->rgba.assign(decoded, decoded + size);
    } else {
        pic->rgba.assign(size_t(out_w) * size_t(out_h) * 4, 0);
        // The box filter weighs each pixel by the share of the stitch it covers.
        if (!stbir_resize_uint8_generic(decoded, dec_w, dec_h, 0, pic->rgba.data(), out_w, out_h, 0,
                                        4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                                        STBIR_COLORSPACE_SRGB, nullptr))
            return MSG_NO_MEMORY;
    }
    pixels.reset();
    if (!stand_upright(pic, orientation)) {
        vips_error_clear();
        return MSG_NO_MEMORY;
    }
    return 0;
}

int picture_colours(const PICTURE *pic, uint8_t *palette, uint8_t *cells, int *colours)
{
    std::memset(palette, 255, 768);
    const size_t pixels = size_t(pic->width) * size_t(pic->height);
    std::vector<uint32_t> list = pic->own_colours;
    bool exact = !list.empty();
    if (list.empty()) {
        list = own_colours_of(pic->rgba.data(), pixels);
        exact = !list.empty();
    }
    int n = int(list.size());
    if (exact) {
        for (int i = 0; i < n; i++)
            put_colour(palette, i + 1, list[size_t(i)]);
    } else {
        n = median_cut(pic, palette);
        if (n < 0)
            return -1;
    }
    *colours = n;
    if (n == 0) {
        std::memset(cells, 0, pixels);
        return 0;
    }

    // Each colour is looked up once: the picture's own exactly, any other nearest.
    std::unordered_map<uint32_t, uint8_t> index;
    for (int i = 0; i < n && exact; i++)
        index.emplace(list[size_t(i)], uint8_t(i + 1));
    for (size_t i = 0; i < pixels; i++) {
        const uint8_t *p = &pic->rgba[4 * i];
        if (p[3] < OPAQUE_FROM) {
            cells[i] = 0;
            continue;
        }
        const auto [at, added] = index.emplace(rgb_of(p), 0);
        if (added)
            at->second = nearest(palette, n, p);
        cells[i] = at->second;
    }
    return 0;
}

// The bytes of the picture file at path and the picture's size; 0 or a message number.
static uint8_t read_sized(const char *path, std::vector<uint8_t> *bytes, PICTURE_SIZE *size)
{
    uint8_t msg = 0;
    if (!read_file(path, bytes, &msg))
        return msg;
    return picture_size(bytes->data(), bytes->size(), size);
}

int8_t open_picture(const char *path, bool again)
{
    std::vector<uint8_t> bytes;
    PICTURE_SIZE size = {};
    uint8_t msg = read_sized(path, &bytes, &size);
    if (msg != 0)
        return int8_t(msg);

    int width = 0, height = 0;
    if (again && import_state.path == path && import_state.width > 0) {
        width = import_state.width;
        height = import_state.height;
    } else {
        GRDISPLAYMOUSE(1);
        const int chosen = Picture_size_dialog(size.width, size.height, &width, &height);
        GRDISPLAYMOUSE(0);
        if (chosen != 1)
            return -1;
    }

    char title[32] = "";
    char *titles[1] = {title};
    Read_from_library(1, "decode.pmt", titles, int(sizeof title));
    WINDOW *wait = openWait(title, 0);
    PICTURE pic;
    msg = picture_read(bytes.data(), bytes.size(), width, height, &pic);
    bytes = {};
    if (msg == 0 && (pic.width != width || pic.height != height))
        msg = MSG_PICTURE_DAMAGED;
    std::vector<uint8_t> cells;
    uint8_t palette[768];
    int colours = 0;
    if (msg == 0) {
        cells.resize(size_t(width) * size_t(height));
        updateWait(wait, 1, 2);
        if (picture_colours(&pic, palette, cells.data(), &colours) != 0)
            msg = MSG_NO_MEMORY;
    }
    closeWait(wait);
    if (msg != 0)
        return int8_t(msg);

    std::memcpy(fi.palette, palette, sizeof palette);
    fi.width = int16_t(width);
    fi.depth = int16_t(height);
    bits_per_pixel = uint8_t(bits_for(colours + 1));
    fi.bits = bits_per_pixel;
    make_chart(cells.data(), width, height);
    Find_darkest_lightest(0);
    // the stitches' own colours, for the ways that reach past the 255 of the chart
    keep_chart_photograph(width, height, pic.rgba.data());
    import_state.path = path;
    import_state.width = width;
    import_state.height = height;
    return 0;
}

int8_t open_picture_sized(const char *path, int width)
{
    std::vector<uint8_t> bytes;
    PICTURE_SIZE size = {};
    uint8_t msg = read_sized(path, &bytes, &size);
    if (msg != 0)
        return int8_t(msg);
    double scale = width > 0 ? double(width) / size.width : 1.0;
    if (width <= 0)
        scale = std::min({1.0, double(max_width) / size.width, double(max_height) / size.height});
    const int w = std::max(1, int(std::lround(size.width * scale)));
    const int h = std::max(1, int(std::lround(size.height * scale)));
    if (w > max_width)
        return MSG_TOO_WIDE;
    if (h > max_height)
        return MSG_TOO_TALL;
    import_state.path = path;
    import_state.width = w;
    import_state.height = h;
    return open_picture(path, true);
}

bool picture_was_imported(const char *path)
{
    return !import_state.path.empty() && import_state.path == path;
}

void picture_import_reset()
{
    import_state = {};
    drop_chart_photograph();
}
