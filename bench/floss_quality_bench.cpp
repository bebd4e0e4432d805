// bench/floss_quality_bench.cpp — how close a reduced chart looks to its photograph, and
// what the reduction to flosses costs. Photographs that Debian ships (scikit-image's
// sample pictures, fetched with `apt-get download` and unpacked, never installed) are
// resized to 200 stitches wide by Pillow (area averaging) and opened as the program
// opens a picture: decoded, brought to 255 chart colours, the stitches' own colours kept
// as the chart's photograph. Each is reduced to 16 and 32 colours by our closest-flosses
// way (plain and diffused; from the photograph, and once more from the 255-colour chart
// alone as before the photograph was kept), our Floyd-Steinberg and nearest-colour ways,
// pngquant (--nofs and dithered), Pillow's median cut and libimagequant, and ImageMagick
// -colors; the score is the mean and 95th-percentile CIEDE2000 per pixel against the
// resized photograph, as reduced ("plain") and with every colour replaced by a floss
// ("flosses": ours by the program's own matching, the peers' by the floss nearest in
// CIEDE2000, which favours them), and those flosses once more after a 3 x 3 blur of both
// pictures in linear light, which is how a stitched piece is seen and where dithering
// counts. Two floors: "255 flosses" gives every colour of the 255-colour chart its own
// nearest floss, the least error a way to flosses can reach from that chart pixel by
// pixel; "every pixel its own floss" does so for every pixel of the photograph with the
// whole floss table, the least error any floss palette can reach.
// --time-only skips the quality. With --bound, a lower bound of the error any choice of the
// program's 15 or 31 flosses can reach with each pixel its nearest chosen floss (a Lagrangian bound
// of that p-median problem over the photograph's exact colours), beside the goal of 0.85 of the
// best peer: whether the goal can be met at all with this floss table.
// Google Benchmark then times the closest-flosses way on a 640x480 photograph beside
// ImageMagick -colors on the same picture, and the ratios are printed.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "best_of_runs.h"
#include "core/colour_difference.h"
#include "core/floss_match.h"
#include "core/shared_state.h"
#include "features/colour/dither.h"
#include "features/colour/floss_reduce.h"
#include "features/colour/reduce.h"
#include "features/files/chart_photograph.h"
#include "features/files/picture_import.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_virtual.h"
#include "shell/program_state.h"
#include "support/program_fixture.h"

namespace fs = std::filesystem;

namespace {

struct RGB_PICTURE {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool read_ppm(const fs::path &path, RGB_PICTURE *p)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    int maxval = 0;
    const bool ok = std::fscanf(f, "P6 %d %d %d", &p->width, &p->height, &maxval) == 3 &&
                    maxval == 255 && std::fgetc(f) != EOF;
    if (ok) {
        p->rgb.resize(size_t(p->width) * size_t(p->height) * 3);
        if (std::fread(p->rgb.data(), 1, p->rgb.size(), f) != p->rgb.size())
            p->rgb.clear();
    }
    std::fclose(f);
    return ok && !p->rgb.empty();
}

const char *PREPARE = R"(
import sys
from PIL import Image
src, out, name = sys.argv[1], sys.argv[2], sys.argv[3]
im = Image.open(src).convert('RGB')
# every way sees the same pixels: the program would convert by a colour profile, the
# peers and the score would not
im.info.pop('icc_profile', None)
w = 200
im = im.resize((w, max(1, round(im.height * w / im.width))), Image.Resampling.BOX)
im.save(f'{out}/{name}-truth.ppm')
im.save(f'{out}/{name}-truth.png')
# libimagequant misreads a picture fresh from resize(): work on one read back
im = Image.open(f'{out}/{name}-truth.png').convert('RGB')
for n in (16, 32):
    im.quantize(n, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).convert('RGB').save(
        f'{out}/{name}-pillow-median-{n}.ppm')
    im.quantize(n, method=Image.Quantize.LIBIMAGEQUANT, dither=Image.Dither.NONE).convert(
        'RGB').save(f'{out}/{name}-pillow-liq-{n}.ppm')
)";

const char *TO_PPM = R"(
import sys
from PIL import Image
Image.open(sys.argv[1]).convert('RGB').save(sys.argv[2])
)";

bool run(const std::string &command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

void write_text(const fs::path &path, const char *text)
{
    if (FILE *f = std::fopen(path.c_str(), "w")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}

// The photographs, unpacked from Debian's package of scikit-image into dir/photos.
std::vector<fs::path> fetch_photos(const fs::path &dir)
{
    const fs::path photos = dir / "photos";
    const char *names[] = {"astronaut.png", "chelsea.png", "coffee.png", "rocket.jpg",
                           "motorcycle_left.png"};
    const fs::path data = photos / "usr/lib/python3/dist-packages/skimage/data";
    if (!fs::exists(data / names[0])) {
        fs::create_directories(photos);
        run("cd '" + photos.string() + "' && apt-get download python3-skimage");
        for (const auto &e : fs::directory_iterator(photos))
            if (e.path().extension() == ".deb")
                run("dpkg-deb -x '" + e.path().string() + "' '" + photos.string() + "'");
    }
    std::vector<fs::path> out;
    for (const char *n : names)
        if (fs::exists(data / n))
            out.push_back(data / n);
    return out;
}

std::vector<DMC_RECORD> flosses;

// Mean and 95th percentile of CIEDE2000 per pixel; with `snap`, each colour of the
// result is first replaced by a floss (weighted RGB for ours, CIEDE2000 for the peers).
struct SCORE {
    double mean = 0, p95 = 0;
};
enum SNAP { SNAP_NONE, SNAP_PROGRAM, SNAP_DE2000 };

// Every colour of the picture replaced by its floss as `snap` chooses it.
RGB_PICTURE snapped_picture(const RGB_PICTURE &got, SNAP snap)
{
    RGB_PICTURE out = got;
    if (snap == SNAP_NONE)
        return out;
    std::map<uint32_t, int> seen;
    for (size_t k = 0; k + 2 < out.rgb.size(); k += 3) {
        const uint32_t key =
            uint32_t(out.rgb[k]) << 16 | uint32_t(out.rgb[k + 1]) << 8 | out.rgb[k + 2];
        auto it = seen.find(key);
        if (it == seen.end()) {
            floss_matching = snap == SNAP_DE2000 ? FLOSS_MATCH_CIEDE2000 : FLOSS_MATCH_RGB;
            it = seen.emplace(key, Find_nearest_dmc(out.rgb[k], out.rgb[k + 1], out.rgb[k + 2],
                                                    flosses.data(), int(flosses.size())))
                     .first;
            floss_matching = FLOSS_MATCH_RGB;
        }
        const DMC_RECORD &f = flosses[size_t(it->second)];
        out.rgb[k] = f.RED, out.rgb[k + 1] = f.GREEN, out.rgb[k + 2] = f.BLUE;
    }
    return out;
}

SCORE score(const RGB_PICTURE &truth, const RGB_PICTURE &got, SNAP snap)
{
    std::map<uint32_t, LAB> seen;
    std::vector<float> de;
    de.reserve(size_t(truth.width) * size_t(truth.height));
    for (size_t k = 0; k + 2 < truth.rgb.size() && k + 2 < got.rgb.size(); k += 3) {
        const uint32_t key =
            uint32_t(got.rgb[k]) << 16 | uint32_t(got.rgb[k + 1]) << 8 | got.rgb[k + 2];
        auto it = seen.find(key);
        if (it == seen.end()) {
            uint8_t r = got.rgb[k], g = got.rgb[k + 1], b = got.rgb[k + 2];
            if (snap != SNAP_NONE) {
                floss_matching = snap == SNAP_DE2000 ? FLOSS_MATCH_CIEDE2000 : FLOSS_MATCH_RGB;
                const DMC_RECORD &f =
                    flosses[size_t(Find_nearest_dmc(r, g, b, flosses.data(), int(flosses.size())))];
                r = f.RED, g = f.GREEN, b = f.BLUE;
                floss_matching = FLOSS_MATCH_RGB;
            }
            it = seen.emplace(key, srgb_to_lab(r, g, b)).first;
        }
        de.push_back(colour_de2000(srgb_to_lab(truth.rgb[k], truth.rgb[k + 1], truth.rgb[k + 2]),
                                   it->second));
    }
    SCORE s;
    if (de.empty())
        return s;
    double sum = 0;
    for (float d : de)
        sum += d;
    s.mean = sum / double(de.size());
    std::nth_element(de.begin(), de.begin() + long(de.size() * 95 / 100), de.end());
    s.p95 = de[de.size() * 95 / 100];
    return s;
}

// The picture seen from a little way off: a 3 x 3 box blur in linear light, so that a
// dithered pattern counts by the colour it mixes.
RGB_PICTURE blurred(const RGB_PICTURE &p)
{
    RGB_PICTURE out = p;
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++)
            for (int c = 0; c < 3; c++) {
                float sum = 0;
                int n = 0;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height)
                            continue;
                        sum += srgb_to_linear(
                            p.rgb[(size_t(ny) * size_t(p.width) + size_t(nx)) * 3 + size_t(c)]);
                        n++;
                    }
                out.rgb[(size_t(y) * size_t(p.width) + size_t(x)) * 3 + size_t(c)] =
                    linear_to_srgb(sum / float(n));
            }
    return out;
}

// The chart state: cells (width x height palette indices) and the 768-byte palette.
struct CHART {
    int width = 0, height = 0;
    std::vector<uint8_t> cells;
    uint8_t palette[768] = {};
};
std::vector<uint8_t> row_buffer;
void load_chart(const CHART &c)
{
    std::memcpy(fi.palette, c.palette, 768);
    if (all_symbols.hres != c.width || all_symbols.vres != c.height) {
        GXDESTROYVIRTUAL(&all_symbols);
        max_width = int16_t(c.width);
        max_height = int16_t(c.height);
        GXCREATEVIRTUAL(0, &all_symbols, 37, c.width, c.height);
        row_buffer.assign(size_t(c.width), 0);
    }
    this_row = row_buffer.data();
    Image_width = int16_t(c.width);
    Image_height = int16_t(c.height);
    start_col = start_row = 0;
    end_col = int16_t(c.width - 1);
    end_row = int16_t(c.height - 1);
    current_width = Image_width;
    current_height = Image_height;
    bits_per_pixel = 8;
    for (int y = 0; y < c.height; y++)
        GXSETVIRTUALSCANLINE(&all_symbols, y, &c.cells[size_t(y) * size_t(c.width)]);
}

// The picture file opened as the program opens it at its own size: the 255-colour chart,
// and (photo) the stitches' colours kept as its photograph. False when it cannot be read.
bool import_chart(const fs::path &file, bool photo, CHART *chart, PICTURE *kept = nullptr)
{
    std::vector<uint8_t> bytes;
    if (FILE *f = std::fopen(file.c_str(), "rb")) {
        uint8_t buf[1 << 16];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            bytes.insert(bytes.end(), buf, buf + n);
        std::fclose(f);
    }
    PICTURE pic;
    if (bytes.empty() || picture_read(bytes.data(), bytes.size(), 0, 0, &pic) != 0)
        return false;
    chart->width = pic.width;
    chart->height = pic.height;
    chart->cells.assign(size_t(pic.width) * size_t(pic.height), 0);
    int colours = 0;
    if (picture_colours(&pic, chart->palette, chart->cells.data(), &colours) != 0)
        return false;
    load_chart(*chart);
    drop_chart_photograph();
    if (photo)
        keep_chart_photograph(pic.width, pic.height, pic.rgba.data());
    if (kept)
        *kept = std::move(pic);
    return true;
}

// Every pixel of the picture its own nearest floss of the whole table by CIEDE2000.
RGB_PICTURE every_pixel_a_floss(const RGB_PICTURE &truth)
{
    return snapped_picture(truth, SNAP_DE2000);
}

RGB_PICTURE chart_picture()
{
    RGB_PICTURE out;
    out.width = Image_width;
    out.height = Image_height;
    out.rgb.resize(size_t(out.width) * size_t(out.height) * 3);
    for (int y = 0; y < out.height; y++) {
        GXGETVIRTUALSCANLINE(&all_symbols, start_row + y, this_row);
        for (int x = 0; x < out.width; x++)
            std::memcpy(&out.rgb[(size_t(y) * size_t(out.width) + size_t(x)) * 3],
                        fi.palette + 3 * this_row[start_col + x], 3);
    }
    return out;
}

// Our median-cut ways: reduce_state as the dialog leaves it, then remap or diffusion.
std::vector<uint8_t> line_buffer, palette_buffer;
void median_cut_way(int bits, uint16_t way)
{
    reset_reduce_state();
    line_buffer.assign(size_t(Image_width), 0);
    palette_buffer.assign(768, 0xFF);
    reduce_state.palette = palette_buffer.data();
    reduce_state.image_line = line_buffer.data();
    reduce_state.ditherbits = uint16_t(bits);
    reduce_state.dithertype = way;
    if (quantize() == 0 && (way == DITHER_REMAP ? Remap_only() : ditherfile()) == 0)
        std::memcpy(fi.palette, reduce_state.palette, 768);
}

struct ROW {
    std::string way;
    SNAP snap;  // how its colours become flosses
    bool ours;
};
const char *FROM_PHOTO = "closest flosses", *FROM_PHOTO_FS = "closest flosses, diffused",
           *FROM_CHART = "closest flosses, 255 chart",
           *FROM_CHART_FS = "closest flosses, diffused, 255";
const ROW WAYS[] = {
    {FROM_PHOTO, SNAP_NONE, true},
    {FROM_PHOTO_FS, SNAP_NONE, true},
    {FROM_CHART, SNAP_NONE, true},
    {FROM_CHART_FS, SNAP_NONE, true},
    {"255 flosses (chart floor)", SNAP_NONE, true},
    {"every pixel its own floss", SNAP_NONE, true},
    {"our Floyd-Steinberg", SNAP_PROGRAM, true},
    {"our nearest colour", SNAP_PROGRAM, true},
    {"pngquant --nofs", SNAP_DE2000, false},
    {"pngquant dithered", SNAP_DE2000, false},
    {"Pillow median cut", SNAP_DE2000, false},
    {"Pillow libimagequant", SNAP_DE2000, false},
    {"ImageMagick -colors", SNAP_DE2000, false},
};

// One reduction of a photograph by one way to `colours`: the reduced picture.
bool reduce(const fs::path &dir, const std::string &name, const ROW &row, int colours,
            RGB_PICTURE *out)
{
    const fs::path truth = dir / (name + "-truth.png");
    const std::string n = std::to_string(colours);
    const fs::path result = dir / (name + "-result.ppm");
    fs::remove(result);
    if (row.way == "every pixel its own floss") {
        RGB_PICTURE t;
        if (!read_ppm(dir / (name + "-truth.ppm"), &t))
            return false;
        *out = every_pixel_a_floss(t);
        return true;
    }
    if (row.ours) {
        const bool photo = row.way == FROM_PHOTO || row.way == FROM_PHOTO_FS;
        CHART chart;
        if (!import_chart(truth, photo, &chart))
            return false;
        const int bits = colours == 16 ? 4 : 5;
        if (row.way == FROM_PHOTO || row.way == FROM_CHART)
            Reduce_to_flosses(bits, false);
        else if (row.way == FROM_PHOTO_FS || row.way == FROM_CHART_FS)
            Reduce_to_flosses(bits, true);
        else if (row.way == "255 flosses (chart floor)")
            Reduce_to_flosses(8, false);
        else
            median_cut_way(bits, row.way == "our Floyd-Steinberg" ? DITHER_FLOYD : DITHER_REMAP);
        *out = chart_picture();
        return true;
    }
    const std::string to_ppm = "/usr/bin/python3 '" + (dir / "to_ppm.py").string() + "' ";
    const fs::path png = dir / (name + "-result.png");
    bool ok = false;
    if (row.way == "pngquant --nofs")
        ok = run("pngquant --nofs --force --output '" + png.string() + "' " + n + " '" +
                 truth.string() + "'") &&
             run(to_ppm + "'" + png.string() + "' '" + result.string() + "'");
    else if (row.way == "pngquant dithered")
        ok = run("pngquant --force --output '" + png.string() + "' " + n + " '" + truth.string() +
                 "'") &&
             run(to_ppm + "'" + png.string() + "' '" + result.string() + "'");
    else if (row.way == "ImageMagick -colors")
        ok = run("/usr/bin/convert '" + truth.string() + "' +dither -colors " + n + " '" +
                 result.string() + "'");
    else {
        const std::string kind = row.way == "Pillow median cut" ? "median" : "liq";
        return read_ppm(dir / (name + "-pillow-" + kind + "-" + n + ".ppm"), out);
    }
    return ok && read_ppm(result, out);
}

// What print_quality measured, for the bound: the photographs and, per colour count, the
// best peer's mean after floss mapping.
std::vector<std::string> measured;
std::map<int, double> best_peer_flosses;

void print_quality(const fs::path &dir)
{
    const std::vector<fs::path> photos = fetch_photos(dir);
    if (photos.empty()) {
        std::printf("\nNo photographs (apt-get download python3-skimage failed): quality "
                    "not measured.\n");
        return;
    }
    measured.clear();
    write_text(dir / "prepare.py", PREPARE);
    write_text(dir / "to_ppm.py", TO_PPM);
    std::vector<std::string> names;
    for (const fs::path &p : photos) {
        const std::string name = p.stem().string();
        if (run("/usr/bin/python3 '" + (dir / "prepare.py").string() + "' '" + p.string() + "' '" +
                dir.string() + "' " + name))
            names.push_back(name);
    }
    measured = names;
    for (int colours : {16, 32}) {
        std::printf("\nMean / 95th-percentile CIEDE2000 per pixel, %d colours, %zu photographs "
                    "200 stitches wide\n",
                    colours, names.size());
        std::printf("  %-31s %15s %15s %15s\n", "way", "plain", "flosses", "flosses, blurred");
        std::map<std::string, SCORE> plain, snapped, seen_far;
        for (const ROW &row : WAYS) {
            SCORE p, s, far;
            int counted = 0;
            for (const std::string &name : names) {
                RGB_PICTURE truth, got;
                if (!read_ppm(dir / (name + "-truth.ppm"), &truth) ||
                    !reduce(dir, name, row, colours, &got))
                    continue;
                const SCORE a = score(truth, got, SNAP_NONE),
                            b = row.snap == SNAP_NONE ? a : score(truth, got, row.snap);
                p.mean += a.mean, p.p95 += a.p95, s.mean += b.mean, s.p95 += b.p95;
                // flosses first, then the blur: what the stitched piece looks like
                const SCORE c =
                    score(blurred(truth), blurred(snapped_picture(got, row.snap)), SNAP_NONE);
                far.mean += c.mean, far.p95 += c.p95;
                counted++;
            }
            if (counted == 0) {
                std::printf("  %-31s %15s\n", row.way.c_str(), "n/a");
                continue;
            }
            p.mean /= counted, p.p95 /= counted, s.mean /= counted, s.p95 /= counted;
            far.mean /= counted, far.p95 /= counted;
            plain[row.way] = p;
            snapped[row.way] = s;
            seen_far[row.way] = far;
            std::printf("  %-31s %7.2f / %5.2f %7.2f / %5.2f %7.2f / %5.2f\n", row.way.c_str(),
                        p.mean, p.p95, s.mean, s.p95, far.mean, far.p95);
        }
        double best_peer = 1e9;
        std::string best_name;
        for (const ROW &row : WAYS)
            if (!row.ours && snapped.count(row.way) && snapped[row.way].mean < best_peer) {
                best_peer = snapped[row.way].mean;
                best_name = row.way;
            }
        double best_far = 1e9;
        std::string best_far_name;
        for (const ROW &row : WAYS)
            if (!row.ours && seen_far.count(row.way) && seen_far[row.way].mean < best_far) {
                best_far = seen_far[row.way].mean;
                best_far_name = row.way;
            }
        best_peer_flosses[colours] = best_peer;
        for (const char *ours : {FROM_PHOTO, FROM_PHOTO_FS, FROM_CHART, FROM_CHART_FS}) {
            if (!snapped.count(ours) || best_name.empty())
                continue;
            std::printf("  %s, flosses seen blurred: ours / best peer (%s) = %.2f\n", ours,
                        best_far_name.c_str(), seen_far[ours].mean / best_far);
            std::printf("  %s, flosses: ours / best peer (%s) = %.2f (goal at most 0.85)\n", ours,
                        best_name.c_str(), snapped[ours].mean / best_peer);
            if (plain.count("pngquant --nofs"))
                std::printf("  %s, plain: ours / pngquant --nofs = %.2f (goal at most 1.00)\n",
                            ours, plain[ours].mean / plain["pngquant --nofs"].mean);
        }
    }
}

// --- the bound -------------------------------------------------------------------------

// A lower bound of the pixel-weighted mean of d[f][u] over colours u (weights w) to
// their nearest of any n of the flosses f: the Lagrangian relaxation of the p-median's
// "every colour served once", raised by subgradient steps. `upper` is the cost of a known
// choice, `start` the price of each colour in it.
double p_median_bound(const std::vector<std::vector<float>> &d, const std::vector<double> &w, int n,
                      double upper, std::vector<double> price)
{
    const size_t colours = w.size(), flosses_n = d.size();
    std::vector<double> gain(flosses_n);
    std::vector<size_t> order(flosses_n);
    std::vector<int> cover(colours);
    const unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    double best = 0, theta = 1;
    int stalled = 0;
    for (int round = 0; round < 5000 && theta >= 1e-4; round++) {
        // what opening floss f gains against the prices
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; t++)
            pool.emplace_back([&, t] {
                for (size_t f = t; f < flosses_n; f += threads) {
                    double g = 0;
                    for (size_t u = 0; u < colours; u++)
                        g += std::min(0.0, w[u] * d[f][u] - price[u]);
                    gain[f] = g;
                }
            });
        for (std::thread &t : pool)
            t.join();
        std::iota(order.begin(), order.end(), size_t(0));
        std::partial_sort(order.begin(), order.begin() + n, order.end(),
                          [&](size_t a, size_t b) { return gain[a] < gain[b]; });
        double bound = std::accumulate(price.begin(), price.end(), 0.0);
        for (int k = 0; k < n; k++)
            bound += gain[order[size_t(k)]];
        if (bound > best + 1e-9 * upper) {
            best = bound;
            stalled = 0;
        } else if (++stalled >= 15) {
            theta /= 2;
            stalled = 0;
        }
        std::fill(cover.begin(), cover.end(), 0);
        for (int k = 0; k < n; k++)
            for (size_t u = 0; u < colours; u++)
                cover[u] += w[u] * d[order[size_t(k)]][u] < price[u];
        double norm = 0;
        for (int c : cover)
            norm += double(1 - c) * double(1 - c);
        if (norm == 0)
            break;  // every colour served exactly once: the bound is the optimum
        const double step = theta * (upper - bound) / norm;
        for (size_t u = 0; u < colours; u++)
            price[u] += step * (1 - cover[u]);
    }
    return best;
}

void print_bound(const fs::path &dir)
{
    std::printf("\nLeast error any choice of flosses can reach, each pixel its nearest chosen "
                "floss (mean CIEDE2000 per pixel)\n");
    std::vector<LAB> floss_lab;
    for (const DMC_RECORD &f : flosses)
        floss_lab.push_back(srgb_to_lab(f.RED, f.GREEN, f.BLUE));
    for (int colours : {16, 32}) {
        const int n = colours - 1;  // entry 0 is the fabric
        double ours_sum = 0, bound_sum = 0;
        int counted = 0;
        for (const std::string &name : measured) {
            RGB_PICTURE truth;
            if (!read_ppm(dir / (name + "-truth.ppm"), &truth))
                continue;
            std::map<uint32_t, uint32_t> count;
            for (size_t i = 0; i + 2 < truth.rgb.size(); i += 3)
                count[uint32_t(truth.rgb[i]) << 16 | uint32_t(truth.rgb[i + 1]) << 8 |
                      truth.rgb[i + 2]]++;
            std::vector<WEIGHTED_COLOUR> exact;
            std::vector<double> w;
            for (const auto &[rgb, k] : count) {
                exact.push_back({uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), k});
                w.push_back(k);
            }
            std::vector<std::vector<float>> d(flosses.size(), std::vector<float>(exact.size()));
            for (size_t u = 0; u < exact.size(); u++) {
                const LAB lab = srgb_to_lab(exact[u].r, exact[u].g, exact[u].b);
                for (size_t f = 0; f < flosses.size(); f++)
                    d[f][u] = float(colour_de2000(lab, floss_lab[f]));
            }
            const std::vector<int> chosen = choose_flosses(exact, flosses, n);
            std::vector<double> price(exact.size(), 1e30);
            for (size_t u = 0; u < exact.size(); u++)
                for (int f : chosen)
                    price[u] = std::min(price[u], w[u] * d[size_t(f)][u]);
            const double pixels = double(truth.width) * double(truth.height);
            const double upper = std::accumulate(price.begin(), price.end(), 0.0);
            const double bound = p_median_bound(d, w, n, upper, price);
            std::printf("  %-16s %d colours: our choice %.3f, no choice below %.3f\n", name.c_str(),
                        colours, upper / pixels, bound / pixels);
            ours_sum += upper / pixels;
            bound_sum += bound / pixels;
            counted++;
        }
        if (counted == 0 || !best_peer_flosses.count(colours))
            continue;
        const double peer = best_peer_flosses[colours];
        std::printf("  %d colours: our choice %.3f, no choice below %.3f = %.2f of the best peer "
                    "(the goal, 0.85, is %.3f)\n",
                    colours, ours_sum / counted, bound_sum / counted, bound_sum / counted / peer,
                    0.85 * peer);
    }
}

// --- time ------------------------------------------------------------------------------

CHART timing_chart;
PICTURE timing_picture;

// Arg 0: diffused; arg 1: from the photograph (else from the 255-colour chart alone).
void closest_flosses(benchmark::State &state)
{
    const bool diffuse = state.range(0) != 0, photo = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        load_chart(timing_chart);
        drop_chart_photograph();
        if (photo)
            keep_chart_photograph(timing_picture.width, timing_picture.height,
                                  timing_picture.rgba.data());
        state.ResumeTiming();
        Reduce_to_flosses(4, diffuse);
    }
}
BENCHMARK(closest_flosses)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(best_of_three);

// Best of three runs of ImageMagick -colors, less the time to read and write the picture.
double magick_ms(const fs::path &ppm)
{
    auto best = [&](const std::string &opts) {
        double t = 1e18;
        for (int k = 0; k < 3; k++) {
            const auto s = std::chrono::steady_clock::now();
            if (!run("/usr/bin/convert '" + ppm.string() + "' " + opts + " null:"))
                return -1.0;
            t = std::min(
                t, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s)
                       .count());
        }
        return t;
    };
    const double base = best(""), with = best("+dither -colors 16");
    return base < 0 || with < 0 ? -1 : std::max(with - base, 0.001);
}

}  // namespace

int main(int argc, char **argv)
{
    const fs::path dir = fs::temp_directory_path() / "pavlom-floss-bench";
    fs::create_directories(dir);
    programtest::bare_display(dir.c_str());
    programtest::bare_screen_values();
    videomode = 37;
    programtest::dialog_values();
    static char floss_path[PATH_CHARS];
    std::snprintf(floss_path, sizeof floss_path, "C:%s/MASTER.DMC", PAVLOM_RUN_DIR);
    for (char *c = floss_path; *c; c++)
        if (*c == '/')
            *c = '\\';
    rgb_file_here = floss_path;
    if (FILE *f = std::fopen(PAVLOM_RUN_DIR "/MASTER.DMC", "rb")) {
        dmc_read_table(f, &flosses, nullptr);
        std::fclose(f);
    }

    // --time-only: only the timing; --bound: the quality, then the bound
    bool time_only = false, bound = false;
    for (int k = 1; k < argc;) {
        const bool t = std::strcmp(argv[k], "--time-only") == 0,
                   b = std::strcmp(argv[k], "--bound") == 0;
        time_only |= t;
        bound |= b;
        if (t || b) {
            std::copy(argv + k + 1, argv + argc + 1, argv + k);
            argc--;
        } else {
            k++;
        }
    }
    if (!time_only)
        print_quality(dir);
    if (bound && !time_only)
        print_bound(dir);

    // 640 x 480: the first photograph stretched, opened as the program opens it
    const std::vector<fs::path> photos = fetch_photos(dir);
    const fs::path big = dir / "timing.png";
    write_text(dir / "timing.py", R"(
import sys
from PIL import Image
Image.open(sys.argv[1]).convert('RGB').resize((640, 480), Image.Resampling.BOX).save(sys.argv[2])
)");
    if (photos.empty() ||
        !run("/usr/bin/python3 '" + (dir / "timing.py").string() + "' '" + photos[0].string() +
             "' '" + big.string() + "'") ||
        !import_chart(big, true, &timing_chart, &timing_picture)) {
        std::printf("No picture to time.\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    Keeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    const double magick = magick_ms(big);
    std::printf("\nTime at 640x480, 16 colours (ours / ImageMagick -colors; goal at most 1):\n");
    for (const char *arg : {"0/1", "1/1", "0/0", "1/0"}) {
        const auto timed = keeper.ms.find("closest_flosses/" + std::string(arg));
        if (timed == keeper.ms.end())
            continue;  // left out by --benchmark_filter
        const double ours = timed->second;
        std::printf("  closest flosses%s%s: %.1f ms, ImageMagick %.1f ms, ratio %.2f\n",
                    arg[0] == '1' ? ", diffused" : "",
                    arg[2] == '1' ? "" : ", from the 255-colour chart", ours, magick,
                    magick > 0 ? ours / magick : 0.0);
    }
    benchmark::Shutdown();
    GXDESTROYVIRTUAL(&all_symbols);
    return 0;
}
