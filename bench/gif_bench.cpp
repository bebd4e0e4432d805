// bench/gif_bench.cpp — our GIF decoder (with its per-code input poll) and encoder
// against giflib's DGifSlurp and its encoder, on 640x480 and 2000x2000 pictures of
// smooth areas, edges and noise. Ends with one line per pair: our time / giflib's.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <gif_lib.h>
#include <vector>

#include "core/shared_state.h"
#include "features/files/gif_reader.h"
#include "features/files/gif_writer.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_virtual.h"
#include "shell/program_state.h"
#include "support/program_fixture.h"

namespace {

// Times the project's GIF decoder and encoder against giflib on the same two generated pictures.
// setup fills the globals that both encoders and the chart depend on, so it has to run before
// picture, which builds the pixels once and has giflib encode them into the bytes both decoders
// read. The registered benchmarks and best_ms go through the same four one-argument functions, so
// the closing ratios measure the same work as the benchmark table.
struct PICTURE {
    int w, h;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> gif;  // the picture as giflib writes it
};

std::vector<uint8_t> row_buffer;

// The generator starts from a fixed seed, so each run measures the same pixels. Edge pixels get
// 200 to 215, the rest 0 to 129, so the two kinds never share a palette index.
PICTURE make_picture(int w, int h)
{
    PICTURE p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h)), {}};
    uint32_t seed = 12345;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Advanced for edge pixels too, so the noise at a pixel depends only on its position
            // in the walk; the unsigned product wraps harmlessly.
            seed = seed * 1103515245u + 12345u;
            // Blocks 9 wide and 7 high share one value. At x = 100, y = 70 it is (33 + 50) & 63 =
            // 19, and the stored pixel is 38 plus 0 to 3 of noise.
            const int smooth = ((x / 9) * 3 + (y / 7) * 5) & 63;
            const int noisy = (seed >> 16) & 3;
            // Diagonal bands: one step in five of 3x + 2y, each step 40 wide.
            const bool edge = ((x * 3 + y * 2) / 40) % 5 == 0;
            p.pixels[size_t(y) * size_t(w) + size_t(x)] =
                uint8_t(edge ? 200 + ((x + y) & 15) : smooth * 2 + noisy);
        }
    return p;
}

// Returning n tells giflib that the whole block was written; a smaller count would make the
// encoder fail.
int discard(GifFileType *, const GifByteType *, int n)
{
    return n;
}

// UserData is the vector that open_append handed to EGifOpen.
int append(GifFileType *g, const GifByteType *b, int n)
{
    auto *out = static_cast<std::vector<uint8_t> *>(g->UserData);
    out->insert(out->end(), b, b + n);
    return n;
}

// A read position in a GIF held in memory; it does not own the bytes, so the picture must outlive
// it.
struct SOURCE {
    const uint8_t *p;
    size_t left;
};

// Near the end of the data it hands over what is left, then 0, which giflib takes as a failed read
// rather than running past the buffer.
int read_memory(GifFileType *g, GifByteType *b, int n)
{
    auto *s = static_cast<SOURCE *>(g->UserData);
    const size_t m = std::min(size_t(n), s->left);
    memcpy(b, s->p, m);
    s->p += m;
    s->left -= m;
    return int(m);
}

// The open callback picks the destination, so one encoder serves both storing and discarding.
// Colours come from fi.palette, which must be filled first. The first failing call clears ok and
// skips the remaining rows, but the file and the map are still released.
bool giflib_encode(const PICTURE &p, GifFileType *(*open)(void *), void *out)
{
    GifFileType *g = open(out);
    GifColorType colours[256];
    for (int k = 0; k < 256; k++)
        colours[k] = {fi.palette[3 * k], fi.palette[3 * k + 1], fi.palette[3 * k + 2]};
    ColorMapObject *map = GifMakeMapObject(256, colours);
    bool ok = EGifPutScreenDesc(g, p.w, p.h, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(g, 0, 0, p.w, p.h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < p.h; y++)
        ok = EGifPutLine(g, const_cast<GifPixelType *>(&p.pixels[size_t(y) * size_t(p.w)]), p.w) ==
             GIF_OK;
    int err = 0;
    EGifCloseFile(g, &err);
    GifFreeMapObject(map);
    return ok;
}

GifFileType *open_discard(void *)
{
    int err = 0;
    return EGifOpen(nullptr, discard, &err);
}

GifFileType *open_append(void *out)
{
    int err = 0;
    return EGifOpen(out, append, &err);
}

// The picture becomes the chart, centred as a load places it.
void place_chart(const PICTURE &p)
{
    // With the 2000-cell chart, a 640 x 480 picture gets TOP 240, BOTTOM -239, LEFT -320 and RIGHT
    // 319, hence rows 760 to 1239 and columns 680 to 1319. The ends are inclusive.
    Image_width = current_width = int16_t(p.w);
    Image_height = current_height = int16_t(p.h);
    TOP = int16_t(p.h / 2);
    BOTTOM = int16_t(TOP - p.h + 1);
    RIGHT = int16_t(p.w / 2 - 1);
    LEFT = int16_t(RIGHT - p.w + 1);
    start_row = int16_t(max_height / 2 - TOP);
    start_col = int16_t(max_width / 2 + LEFT);
    end_row = int16_t(max_height / 2 - BOTTOM);
    end_col = int16_t(max_width / 2 + RIGHT);
    for (int y = 0; y < p.h; y++) {
        // The row is fetched before it is changed, so the cells left and right of the picture keep
        // their values.
        GXGETVIRTUALSCANLINE(&all_symbols, start_row + y, this_row);
        memcpy(this_row + start_col, &p.pixels[size_t(y) * size_t(p.w)], size_t(p.w));
        GXSETVIRTUALSCANLINE(&all_symbols, start_row + y, this_row);
    }
    NUM_OF_SYMBOLS = 1;
}

// Both pixel arrays are built on the first call, whichever index is asked for; the GIF bytes are
// added when that picture is first used. Callers get a reference to the lasting copy.
PICTURE &picture(int which)
{
    static PICTURE pictures[2] = {make_picture(640, 480), make_picture(2000, 2000)};
    PICTURE &p = pictures[which];
    if (p.gif.empty())
        giflib_encode(p, open_append, &p.gif);
    return p;
}

// The size must be set before the virtual chart and the row buffer are made from it. this_row
// points into row_buffer, which must not be resized afterwards.
void setup()
{
    programtest::bare_display("/tmp");
    FONTDEEP = 14;
    lightest_color = 255;
    left_window_corner = 50;
    top_window_corner = 60;
    viewport_top = 19;
    viewport_right = 620;
    viewport_bottom = 460;
    max_width = max_height = 2000;
    GXCREATEVIRTUAL(0, &all_symbols, 37, max_width, max_height);
    row_buffer.assign(size_t(max_width), 0);
    this_row = row_buffer.data();
    bits_per_pixel = 8;
    for (int k = 0; k < 768; k++)
        fi.palette[k] = uint8_t(k * 7);
}

// fmemopen presents the bytes as a FILE, which is what unpackgif reads, so no disk access enters
// the time. Opening and closing the stream are counted.
void ours_decode(const PICTURE &p)
{
    FILE *f = fmemopen(const_cast<uint8_t *>(p.gif.data()), p.gif.size(), "rb");
    uint8_t type = 1;
    NUM_OF_SYMBOLS = 0;  // the picture is overwritten, it need not be cleared first
    volatile int8_t rc = unpackgif(f, &type);
    (void)rc;
    fclose(f);
}

// DGifSlurp decodes the whole picture into memory giflib allocates; allocating and freeing it are
// part of the time.
void giflib_decode(const PICTURE &p)
{
    SOURCE s{p.gif.data(), p.gif.size()};
    int err = 0;
    GifFileType *g = DGifOpen(&s, read_memory, &err);
    volatile int rc = DGifSlurp(g);
    (void)rc;
    DGifCloseFile(g, &err);
}

// Save_now is given no picture, so the chart globals must be set first; copying the rows into the
// chart is therefore counted in our time.
void ours_encode(const PICTURE &p)
{
    place_chart(p);
    in_file = fopen("/dev/null", "wb");
    volatile int8_t rc = Save_now(4);
    (void)rc;
}

// Gives the encoder the one-argument form best_ms takes, with output thrown away so that storage
// costs nothing.
void giflib_encode_only(const PICTURE &p)
{
    giflib_encode(p, open_discard, nullptr);
}

// The picture is fetched before the loop, which keeps generating and encoding it out of the
// timing.
void BM_decode_ours(benchmark::State &st)
{
    const PICTURE &p = picture(int(st.range(0)));
    for (auto _ : st)
        ours_decode(p);
}
void BM_decode_giflib(benchmark::State &st)
{
    const PICTURE &p = picture(int(st.range(0)));
    for (auto _ : st)
        giflib_decode(p);
}
void BM_encode_ours(benchmark::State &st)
{
    const PICTURE &p = picture(int(st.range(0)));
    for (auto _ : st)
        ours_encode(p);
}
void BM_encode_giflib(benchmark::State &st)
{
    const PICTURE &p = picture(int(st.range(0)));
    for (auto _ : st)
        giflib_encode_only(p);
}
// Argument 0 is the 640 x 480 picture and 1 the 2000 x 2000 one.
BENCHMARK(BM_decode_ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decode_giflib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_encode_ours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_encode_giflib)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Keeps the shortest of seven calls, since interruptions by the system can only lengthen a run.
double best_ms(void (*fn)(const PICTURE &), const PICTURE &p)
{
    double best = 1e30;
    for (int k = 0; k < 7; k++) {
        const auto t0 = std::chrono::steady_clock::now();
        fn(p);
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char **argv)
{
    setup();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // These figures are measured afresh, so they are printed even when a command-line filter
    // leaves benchmarks out.
    for (int which = 0; which < 2; which++) {
        const PICTURE &p = picture(which);
        const double od = best_ms(ours_decode, p), gd = best_ms(giflib_decode, p);
        const double oe = best_ms(ours_encode, p), ge = best_ms(giflib_encode_only, p);
        printf("%dx%d decode: ours %.2f ms, giflib DGifSlurp %.2f ms, ratio %.2f (goal 1.5)\n", p.w,
               p.h, od, gd, od / gd);
        printf("%dx%d encode: ours %.2f ms, giflib %.2f ms, ratio %.2f (goal 1.5)\n", p.w, p.h, oe,
               ge, oe / ge);
    }
    benchmark::Shutdown();
    return 0;
}
