// bench/colour_bench.cpp — colour reduction at 640x480 and 2000x2000, to 32 and 128
// colours, for every way of moving the stitches, side by side with Pillow (median cut
// with its remap, and its Floyd-Steinberg remap onto a given palette) and ImageMagick
// (-colors with and without dithering), all on the same photograph-like picture:
// smooth gradients and blobs with noise, indexed to 256 colours as a GIF would be.
// After the benchmarks it prints one ratio per goal (ours / peer; below 1 is faster).
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "best_of_runs.h"
#include "core/shared_state.h"
#include "features/colour/dither.h"
#include "features/colour/reduce.h"
#include "kit/backend.h"
#include "kit/gx_convert.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_virtual.h"
#include "shell/program_state.h"
#include "support/program_fixture.h"

namespace {

// Benchmarks take a size as an index into this table, not as pixels, so the 0 in "remap_only/0/5"
// means 640x480. The report in main builds its lookup names from the same indices.
const int SIZES[2][2] = {{640, 480}, {2000, 2000}};

// The palette holds 256 RGB triples, so a cell's colour starts at palette[3 * cell].
struct PICTURE {
    int width = 0, height = 0;
    std::vector<uint8_t> cells;  // palette indices, row by row
    uint8_t palette[768] = {};
};

// Smooth light and colour over the frame, a few soft blobs, and grain; then every
// pixel indexed to a 3-3-2 colour cube of 256 entries.
PICTURE make_picture(int width, int height)
{
    PICTURE p;
    p.width = width;
    p.height = height;
    p.cells.resize(size_t(width) * size_t(height));
    for (int i = 0; i < 256; i++) {
        // The index is split as rrrgggbb and each part stretched to 0 ... 255. Index 182 (101 101
        // 10) gives 5 * 255 / 7 = 182 for red and green and 2 * 255 / 3 = 170 for blue. The
        // packing at the end of this function must use the same layout.
        p.palette[3 * i] = uint8_t((i >> 5) * 255 / 7);
        p.palette[3 * i + 1] = uint8_t(((i >> 2) & 7) * 255 / 7);
        p.palette[3 * i + 2] = uint8_t((i & 3) * 255 / 3);
    }
    // A fixed seed makes the picture repeatable. main builds it a second time for the peers, and
    // the ratios are only fair if both builds have the same pixels.
    uint32_t seed = 12345;
    auto noise = [&seed]() {
        int sum = 0;
        for (int k = 0; k < 3; k++) {
            // Unsigned arithmetic wraps modulo 2^32, as this generator needs. The top byte is
            // taken because the low bits of such a generator repeat after short periods.
            seed = seed * 1664525u + 1013904223u;
            sum += int(seed >> 24);
        }
        return (sum - 3 * 128) / 12;  // about -32 ... 32, bell-shaped
    };
    const struct {
        double x, y, radius, r, g, b;
    } blobs[] = {{0.3, 0.35, 0.18, 90, -40, -60},
                 {0.7, 0.6, 0.25, -70, 40, 80},
                 {0.5, 0.85, 0.12, 60, 70, -30}};
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // Positions are fractions of the frame, so both sizes show the same scene and only the
            // grain is laid differently.
            const double fx = double(x) / width, fy = double(y) / height;
            double r = 120 + 90 * std::sin(2.6 * fx + 0.7 * fy);
            double g = 110 + 80 * std::cos(1.9 * fy - 1.1 * fx);
            double b = 130 + 70 * std::sin(3.3 * fx * fy + 0.5);
            for (const auto &bl : blobs) {
                const double dx = fx - bl.x, dy = fy - bl.y;
                // The weight is 1 at the blob's centre and falls to 1/e, about 0.37, at a distance
                // of one radius.
                const double w = std::exp(-(dx * dx + dy * dy) / (bl.radius * bl.radius));
                r += w * bl.r;
                g += w * bl.g;
                b += w * bl.b;
            }
            // Red and green share this draw, while blue takes a second one at half strength.
            // Adding, dropping or reordering draws changes every later pixel.
            const int n = noise();
            const int R = std::clamp(int(r) + n, 0, 255), G = std::clamp(int(g) + n, 0, 255),
                      B = std::clamp(int(b) + noise() / 2, 0, 255);
            // With R, G, B = 200, 100, 50 the parts are 6, 3 and 0, packed as 192 + 12 + 0 = 204.
            // Clamping to 255 beforehand keeps red and green within three bits and blue within
            // two.
            p.cells[size_t(y) * size_t(width) + size_t(x)] =
                uint8_t(((R * 8 / 256) << 5) | ((G * 8 / 256) << 2) | (B * 4 / 256));
        }
    return p;
}

// Owns the buffers that the program's global pointers are aimed at, so it has to outlive every
// reduction. A size of -1 matches no index and forces the first load to build the chart.
struct SETUP {
    int size = -1;
    PICTURE picture;
    std::vector<uint8_t> row, line, palette;
} setup;

// Puts the picture into a chart picture of exactly its size.
void load_chart(int size)
{
    // Only a change of size rebuilds the picture and the chart. The palette and cells further down
    // are copied in on every call, so an iteration starts from the same picture whatever the
    // previous one left there.
    if (setup.size != size) {
        GXDESTROYVIRTUAL(&all_symbols);
        setup.picture = make_picture(SIZES[size][0], SIZES[size][1]);
        setup.size = size;
        const int w = setup.picture.width, h = setup.picture.height;
        max_width = int16_t(w);
        max_height = int16_t(h);
        GXCREATEVIRTUAL(0, &all_symbols, 37, w, h);
        setup.row.assign(size_t(w), 0);
        setup.line.assign(size_t(w), 0);
        // Taken after the assign above, which may move the buffer.
        this_row = setup.row.data();
        Image_width = int16_t(w);
        Image_height = int16_t(h);
        start_col = 0;
        // The end column and row are inclusive, hence the minus one.
        end_col = int16_t(w - 1);
        start_row = 0;
        end_row = int16_t(h - 1);
        bits_per_pixel = 8;
    }
    std::memcpy(fi.palette, setup.picture.palette, 768);
    for (int y = 0; y < setup.picture.height; y++)
        GXSETVIRTUALSCANLINE(&all_symbols, y,
                             &setup.picture.cells[size_t(y) * size_t(setup.picture.width)]);
    // Refilled before every reduction, so no colours of the previous palette remain. The pointer
    // is set afterwards because assign may reallocate.
    setup.palette.assign(768, 0xFF);
    reduce_state.palette = setup.palette.data();
    reduce_state.image_line = setup.line.data();
}

// The new palette of the picture, as every way of moving the stitches starts from it.
void prepare(int size, int bits)
{
    load_chart(size);
    // The colour count is given as a power of two: 5 means 32 colours and 7 means 128.
    reduce_state.ditherbits = uint16_t(bits);
    quantize();
}

void median_cut_remap(benchmark::State &state)
{
    const int size = int(state.range(0)), bits = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        load_chart(size);
        reduce_state.ditherbits = uint16_t(bits);
        state.ResumeTiming();
        // Choosing the palette is timed together with the remap, because the peers' times for this
        // goal include both steps too.
        quantize();
        Remap_only();
    }
}

void remap_only(benchmark::State &state)
{
    const int size = int(state.range(0)), bits = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        // The palette is chosen while the clock is stopped, leaving the remap alone to be
        // measured. main subtracts this time from median_cut_remap to get the cost of the palette.
        prepare(size, bits);
        state.ResumeTiming();
        Remap_only();
    }
}

void diffusion(benchmark::State &state)
{
    // The order of the arguments is also their order in the benchmark's name: way 2, size 0 and 5
    // bits become "diffusion/2/0/5", which main looks up.
    const int way = int(state.range(0)), size = int(state.range(1)), bits = int(state.range(2));
    for (auto _ : state) {
        state.PauseTiming();
        prepare(size, bits);
        reduce_state.dithertype = uint16_t(way);
        state.ResumeTiming();
        ditherfile();
    }
}

void ordered(benchmark::State &state)
{
    const int matrix = int(state.range(0)), size = int(state.range(1)), bits = int(state.range(2));
    // One matrix serves the whole run, so it is set once, outside the timed loop.
    GXSETDITHERMATRIX(matrix);
    for (auto _ : state) {
        state.PauseTiming();
        prepare(size, bits);
        state.ResumeTiming();
        ordered_dither();
    }
}

void args_size_bits(benchmark::internal::Benchmark *b)
{
    for (int size : {0, 1})
        for (int bits : {5, 7})
            b->Args({size, bits});
}

// Registers every kind at both sizes and both colour counts, so three kinds make 3 * 2 * 2 = 12
// runs.
void args_kind_size_bits(benchmark::internal::Benchmark *b, std::initializer_list<int> kinds)
{
    for (int kind : kinds)
        for (int size : {0, 1})
            for (int bits : {5, 7})
                b->Args({kind, size, bits});
}

// Each benchmark is repeated and its best repetition kept, as the peers' best run is:
// the machine's other load can only slow a run down.
void best_of_runs(benchmark::internal::Benchmark *b)
{
    // Keeper stores times in the benchmark's own unit and main prints them as milliseconds, so the
    // unit here must stay milliseconds. Wall-clock time is used because the peers are timed that
    // way.
    b->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.2)->Apply(best_of_three);
}

BENCHMARK(median_cut_remap)->Apply(args_size_bits)->Apply(best_of_runs);
BENCHMARK(remap_only)->Apply(args_size_bits)->Apply(best_of_runs);
BENCHMARK(diffusion)
    ->Apply([](benchmark::internal::Benchmark *b) {
        // These values go into dithertype and also index way_name in main.
        args_kind_size_bits(b, {2, 3, 4});
    })
    ->Apply(best_of_runs);
BENCHMARK(ordered)
    ->Apply([](benchmark::internal::Benchmark *b) {
        args_kind_size_bits(b, {0, 1, 2});
    })
    ->Apply(best_of_runs);

// Keeps the best real time (ms per iteration) of every benchmark by name.
void write_ppm(const PICTURE &p, const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fprintf(f, "P6\n%d %d\n255\n", p.width, p.height);
    // Holds one row of RGB, refilled for each line, since the peers get full colours and not
    // palette indices.
    std::vector<uint8_t> rgb(size_t(p.width) * 3);
    for (int y = 0; y < p.height; y++) {
        for (int x = 0; x < p.width; x++)
            std::memcpy(&rgb[size_t(3 * x)],
                        &p.palette[3 * p.cells[size_t(y) * size_t(p.width) + size_t(x)]], 3);
        std::fwrite(rgb.data(), 1, rgb.size(), f);
    }
    std::fclose(f);
}

// Prints lines of "what colours ms", the format run_pillow parses. The palette q is made outside
// the timed call, so fs_remap measures the dithered remap alone, as our diffusion benchmark does.
const char *PILLOW_SCRIPT = R"(
import sys, time
from PIL import Image
im = Image.open(sys.argv[1]).convert('RGB')
im.load()
def best(f, n=5):
    t = 1e9
    for _ in range(n):
        s = time.perf_counter(); f(); t = min(t, time.perf_counter() - s)
    return t * 1000
for c in (32, 128):
    q = im.quantize(colors=c, method=Image.Quantize.MEDIANCUT)
    print('mediancut', c, best(lambda: im.quantize(colors=c, method=Image.Quantize.MEDIANCUT)))
    print('fs_remap', c, best(lambda: im.quantize(palette=q, dither=Image.Dither.FLOYDSTEINBERG)))
)";

// Pillow's times in ms by "what colours".
std::map<std::string, double> run_pillow(const std::string &ppm, const std::string &dir)
{
    std::map<std::string, double> out;
    const std::string script = dir + "/pillow_quantize.py";
    FILE *f = std::fopen(script.c_str(), "w");
    if (!f)
        return out;
    std::fputs(PILLOW_SCRIPT, f);
    std::fclose(f);
    FILE *p = popen(("/usr/bin/python3 " + script + " " + ppm).c_str(), "r");
    if (!p)
        return out;
    char what[32];
    int colours;
    double ms;
    // Reading stops at the first line that does not fit the format. Keys look like "mediancut 32",
    // and a time that never arrived is simply absent from the map, which the report shows as n/a.
    while (std::fscanf(p, "%31s %d %lf", what, &colours, &ms) == 3)
        out[std::string(what) + " " + std::to_string(colours)] = ms;
    pclose(p);
    return out;
}

// Best of three runs of /usr/bin/convert, less the time it takes to read the picture.
double run_magick(const std::string &ppm, const std::string &options)
{
    // One failed run makes the whole measurement -1, which print_ratio shows as n/a.
    auto best = [&ppm](const std::string &opts) {
        double t = 1e18;
        for (int k = 0; k < 3; k++) {
            const auto s = std::chrono::steady_clock::now();
            if (std::system(
                    ("/usr/bin/convert " + ppm + " " + opts + " null: 2>/dev/null").c_str()) != 0)
                return -1.0;
            t = std::min(
                t, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s)
                       .count());
        }
        return t;
    };
    // The run without options costs process start and reading. If it takes 50 ms and the full
    // command 180 ms, the reduction is counted as 130 ms. The floor of 0.001 keeps timing jitter
    // from giving zero or less, which would pass for a missing peer.
    const double base = best(""), with = best(options);
    return base < 0 || with < 0 ? -1 : std::max(with - base, 0.001);
}

void print_ratio(const char *what, double ours, double peer)
{
    // Zero or a negative time stands for "not measured", on either side, and no ratio is formed
    // from it.
    if (ours <= 0 || peer <= 0)
        std::printf("  %-58s ours %9.2f ms  peer       n/a\n", what, ours);
    else
        std::printf("  %-58s ours %9.2f ms  peer %9.2f ms  ratio %5.2f\n", what, ours, peer,
                    ours / peer);
}

}  // namespace

int main(int argc, char **argv)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / "pavlom-colour-bench";
    std::filesystem::create_directories(dir);
    programtest::bare_display(dir.c_str());
    programtest::bare_screen_values();
    videomode = 37;
    programtest::dialog_values();

    benchmark::Initialize(&argc, argv);
    Keeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);

    // The first two names are blank because the table is indexed by way and the ways timed here
    // start at 2.
    static const char *way_name[] = {"", "", "Floyd-Steinberg", "Burkes", "Stucki"};
    static const char *matrix_name[] = {"magic square", "dispersed dot", "clustered dot"};
    std::printf("\nRatios (ours / peer; below 1 means ours is faster):\n");
    for (int size : {0, 1}) {
        const PICTURE picture = make_picture(SIZES[size][0], SIZES[size][1]);
        const std::string ppm = (dir / ("photo" + std::to_string(size) + ".ppm")).string();
        write_ppm(picture, ppm);
        // One call covers both colour counts, so it stays outside the loop over bits.
        const auto pillow = run_pillow(ppm, dir.string());
        for (int bits : {5, 7}) {
            const int colours = 1 << bits;
            char label[160];
            // A benchmark left out by --benchmark_filter is not in the map and yields -1.
            auto ours = [&](const std::string &name) {
                auto it = keeper.ms.find(name);
                return it == keeper.ms.end() ? -1.0 : it->second;
            };
            auto peer = [&](const std::string &key) {
                auto it = pillow.find(key);
                return it == pillow.end() ? -1.0 : it->second;
            };
            const std::string sb = std::to_string(size) + "/" + std::to_string(bits);
            std::printf("%dx%d, %d colours\n", SIZES[size][0], SIZES[size][1], colours);
            const double cut = ours("median_cut_remap/" + sb);
            print_ratio("median cut + remap vs Pillow quantize(MEDIANCUT)", cut,
                        peer("mediancut " + std::to_string(colours)));
            print_ratio("median cut + remap vs ImageMagick -colors +dither", cut,
                        run_magick(ppm, "+dither -colors " + std::to_string(colours)));
            for (int way = 2; way <= 4; way++) {
                const double d = ours("diffusion/" + std::to_string(way) + "/" + sb);
                std::snprintf(label, sizeof label, "%s vs Pillow Floyd-Steinberg remap",
                              way_name[way]);
                print_ratio(label, d, peer("fs_remap " + std::to_string(colours)));
            }
            // No benchmark times the palette and diffusion together, so the sum is composed: with
            // 100 ms for cut and remap, 30 for the remap and 80 for diffusion, it is 100 - 30 + 80
            // = 150 ms.
            const double fs_full = cut - ours("remap_only/" + sb) + ours("diffusion/2/" + sb);
            print_ratio(
                "median cut + Floyd-Steinberg vs ImageMagick -colors (dithered)", fs_full,
                run_magick(ppm, "-dither FloydSteinberg -colors " + std::to_string(colours)));
            // Ordered dithering is held against our own plain remap, so these ratios show what the
            // matrix adds to it.
            const double remap = ours("remap_only/" + sb);
            for (int m = 0; m < 3; m++) {
                std::snprintf(label, sizeof label, "ordered, %s vs our remap", matrix_name[m]);
                print_ratio(label, ours("ordered/" + std::to_string(m) + "/" + sb), remap);
            }
        }
    }
    benchmark::Shutdown();
    GXDESTROYVIRTUAL(&all_symbols);
    return 0;
}
