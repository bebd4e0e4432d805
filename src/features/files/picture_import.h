// files/picture_import.h — pictures that the GIF reader does not take: JPEG, PNG, WebP,
// TIFF and BMP, and GIF pictures larger than the chart. libvips decodes them, turns them
// upright by their orientation tag and into sRGB by their colour profile; the size dialog
// chooses the chart's size, each stitch is the average of the pixels it covers (in linear
// light), and the colours become thread colours 1 ... 255, index 0 being the fabric.
//   picture_needs_import(in_file)  -> open_picture(input_file_name)  (the file command)
//   picture_read(bytes, n, &pic, w, h) + picture_colours(&pic, ...)  (no screen at all)
// Nothing changes the chart until a picture has been decoded whole. open_picture keeps
// the stitches' colours as the chart's photograph (files/chart_photograph.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

enum : uint8_t {
    PICTURE_UNKNOWN = 0,
    PICTURE_GIF,
    PICTURE_CHART,  // the chart file's own signature
    PICTURE_JPEG,
    PICTURE_PNG,
    PICTURE_WEBP,
    PICTURE_TIFF,
    PICTURE_BMP
};

// Pictures above this many pixels are refused before anything is decoded.
enum : uint32_t { PICTURE_MOST_PIXELS = 100u * 1000u * 1000u };

// The format of a file that starts with these bytes (by content, never by name).
uint8_t picture_format(const uint8_t *head, size_t n);

// A file of in_file's kind goes through open_picture rather than the GIF reader: any
// content but a GIF or a chart file, and a GIF larger than the chart. The stream is
// rewound.
bool picture_needs_import(FILE *fp);

// A picture's upright size in pixels. 0, or a message number.
struct PICTURE_SIZE {
    uint8_t format;
    int width, height;
};
uint8_t picture_size(const uint8_t *bytes, size_t n, PICTURE_SIZE *size);

// A picture at its chosen size: width x height RGBA pixels, rows top first.
struct PICTURE {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // The picture's own colours (0xRRGGBB) when it has at most 255 opaque ones, which
    // then are the chart's; empty for a photograph.
    std::vector<uint32_t> own_colours;
};
// Decodes bytes at width x height (0 x 0: the picture's own size). 0, or a message number.
uint8_t picture_read(const uint8_t *bytes, size_t n, int width, int height, PICTURE *pic);

// The chart colours of pic: palette (768 bytes) entry 0 the fabric (white), entries
// 1 ... *colours the threads; cells (width x height) the palette index of each stitch,
// 0 where the pixel is more transparent than opaque. At most 255 colours: kept exactly
// (or the nearest own colour); more: median cut to 255 and a remap. 0, or -1 when out
// of memory.
int picture_colours(const PICTURE *pic, uint8_t *palette, uint8_t *cells, int *colours);

// The file command: reads the picture at the DOS path, asks for its size, and makes it
// the chart. 0, -1 when the user cancelled, or a message number; the chart is as it
// was unless the result is 0. again: Alt-R, the size chosen last time without asking.
int8_t open_picture(const char *path, bool again = false);
// The same without a dialog, for a run with no window: width stitches wide (the height
// follows the picture's shape), or for width 0 the picture's own size made to fit the
// largest chart.
int8_t open_picture_sized(const char *path, int width);
// Whether the chart's file came through open_picture (so that a reload goes there too).
bool picture_was_imported(const char *path);
// Back to the start state (no picture opened, no photograph); for start-up and tests.
void picture_import_reset();
