// bench/picture_bench.cpp — opening a 12-megapixel photograph (4000 x 3000 JPEG, made
// once by Pillow: smooth colour with grain) into a chart 200 stitches wide with 255
// thread colours: ours (read, decode, average, median cut and remap) side by side with
// ImageMagick (`convert photo.jpg -resize 200x -colors 255 out.gif`, the whole process
// timed) and Pillow (Image.open, reduce and a BOX resize, quantize(255), timed inside
// Python). Prints the ratios (ours / peer; below 1 is faster) and the peak memory of
// each.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "core/shared_state.h"
#include "features/files/picture_import.h"
#include "kit/backend.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "shell/program_state.h"
#include "support/program_fixture.h"

namespace {

namespace fs = std::filesystem;

// Times turning one large JPEG into a 200-wide chart of thread colours and compares it with
// ImageMagick and Pillow on the same file. main makes the photograph if it is not there, takes our
// peak memory around a single open, runs the registered benchmark through Keeper to catch its
// time, then starts the peers as child processes and prints the ratios. This path is set in main
// before open_once reads it.
fs::path photo;

// Random colours on a 40 x 30 grid are enlarged a hundredfold for the smooth part. The noise is
// centred on 128, so the offset of -128 adds grain without shifting the brightness.
const char *MAKE_PHOTO = R"(
import sys, random
from PIL import Image, ImageChops
random.seed(7)
small = Image.new('RGB', (40, 30))
small.putdata([(random.randint(0, 255), random.randint(0, 255), random.randint(0, 255))
               for _ in range(40 * 30)])
big = small.resize((4000, 3000), Image.Resampling.BICUBIC)
grain = Image.merge('RGB', [Image.effect_noise((4000, 3000), 24)] * 3)
ImageChops.add(big, grain, 1.0, -128).save(sys.argv[1], quality=90)
)";

// For 4000 x 3000 the factor is 4000 // 400 = 10, so reduce gives 400 x 300 and BOX halves that to
// 200 x 150. The best of five goes to standard output in milliseconds, leaving out interpreter
// start and imports.
const char *PILLOW_SCRIPT = R"(
import sys, time
from PIL import Image
best = 1e9
for _ in range(5):
    s = time.perf_counter()
    im = Image.open(sys.argv[1])
    w, h = 200, round(200 * im.height / im.width)
    f = im.width // (2 * w)
    small = im.reduce(f) if f > 1 else im
    q = small.resize((w, h), Image.Resampling.BOX).quantize(255)
    best = min(best, time.perf_counter() - s)
print(best * 1000)
)";

// Returns an empty vector when the file cannot be read in full. If it cannot be opened, the vector
// keeps its size and holds zeros.
std::vector<uint8_t> read_all(const fs::path &file)
{
    std::vector<uint8_t> bytes(fs::file_size(file));
    FILE *f = std::fopen(file.c_str(), "rb");
    if (f) {
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
            bytes.clear();
        std::fclose(f);
    }
    return bytes;
}

// One open as the file command does it, less the screen: 0 when it worked.
int open_once(int width)
{
    const auto bytes = read_all(photo);
    PICTURE_SIZE size = {};
    if (picture_size(bytes.data(), bytes.size(), &size) != 0)
        return -1;
    // Keeps the proportions, rounded to the nearest row: 200 * 3000 / 4000 + 0.5 gives 150.
    const int height = int(double(width) * size.height / size.width + 0.5);
    PICTURE pic;
    if (picture_read(bytes.data(), bytes.size(), width, height, &pic) != 0)
        return -1;
    std::vector<uint8_t> cells(size_t(width) * size_t(height));
    uint8_t palette[768];
    int colours = 0;
    if (picture_colours(&pic, palette, cells.data(), &colours) != 0)
        return -1;
    // Keeps the compiler from dropping work whose result is not used further.
    benchmark::DoNotOptimize(cells.data());
    return colours > 0 ? 0 : -1;
}

// Reading the file is part of each pass, as it is for both peers.
void open_photo(benchmark::State &state)
{
    for (auto _ : state)
        if (open_once(200) != 0)
            state.SkipWithError("the photograph did not open");
}
BENCHMARK(open_photo)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// A peer's command: its wall time in ms and its peak memory in MB, or -1 on failure.
struct CHILD {
    // Stays -1 unless the child exits with status 0; print_ratio shows such a peer as n/a.
    double ms = -1;
    double peak_mb = -1;
    std::string out;
};
// Spawns the command with its standard output sent to out_file, waits for it, and returns its
// time, peak memory and first output line. A failed start, a signal or a nonzero exit gives back
// the -1 defaults.
CHILD run_child(const std::vector<std::string> &argv, const fs::path &out_file)
{
    CHILD c;
    std::vector<char *> args;
    // The pointers refer to the strings in argv, which outlive the call; posix_spawn wants them
    // non-const and ended by a null pointer.
    for (const auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so args[0] has to be a full path.
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return c;
    int status = 0;
    struct rusage usage = {};
    // wait4 reports the usage of this child, so one peer's peak does not mix with another's.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return c;
    c.ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Linux gives ru_maxrss in kilobytes.
    c.peak_mb = double(usage.ru_maxrss) / 1024.0;
    std::ifstream in(out_file);
    std::getline(in, c.out);
    return c;
}

// Without a positive time on both sides no ratio is formed, which also avoids dividing by zero.
void print_ratio(const char *what, double ours, double peer)
{
    if (ours <= 0 || peer <= 0)
        std::printf("  %-44s ours %8.1f ms  peer       n/a\n", what, ours);
    else
        std::printf("  %-44s ours %8.1f ms  peer %8.1f ms  ratio %5.2f\n", what, ours, peer,
                    ours / peer);
}

// Prints as the console reporter does and also keeps a time for the ratios. The mean aggregate
// replaces whatever is stored; a plain run counts only while nothing is. The value is in the
// benchmark's own unit, milliseconds here.
class Keeper : public benchmark::ConsoleReporter {
  public:
    double best_ms = -1;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.aggregate_name == "mean" || (r.aggregate_name.empty() && best_ms < 0))
                best_ms = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char **argv)
{
    const fs::path dir = fs::temp_directory_path() / "pavlom-picture-bench";
    fs::create_directories(dir);
    photo = dir / "photo.jpg";
    // The photograph is kept in the temporary directory, so later runs reuse it and need no Pillow
    // to make it.
    if (!fs::exists(photo)) {
        const fs::path script = dir / "make_photo.py";
        std::ofstream(script) << MAKE_PHOTO;
        if (std::system(
                ("/usr/bin/python3 '" + script.string() + "' '" + photo.string() + "'").c_str()) !=
            0) {
            std::fprintf(stderr, "the photograph could not be made\n");
            return 1;
        }
    }
    programtest::bare_display(dir.c_str());
    programtest::bare_screen_values();
    max_width = 640;
    max_height = 480;

    // Our peak memory: the whole process after one open, before anything else ran.
    struct rusage before = {};
    getrusage(RUSAGE_SELF, &before);
    // One open before the benchmark starts: ru_maxrss is a high-water mark and never falls, so
    // repeated passes could only blur the figure.
    if (open_once(200) != 0) {
        std::fprintf(stderr, "the photograph did not open\n");
        return 1;
    }
    struct rusage after = {};
    getrusage(RUSAGE_SELF, &after);

    benchmark::Initialize(&argc, argv);
    Keeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);

    CHILD magick;
    // Keeps the fastest of three runs, together with that run's peak memory; failed runs have a
    // negative time and are passed over.
    for (int k = 0; k < 3; k++) {
        const CHILD c = run_child({"/usr/bin/convert", photo.string(), "-resize", "200x", "-colors",
                                   "255", (dir / "magick.gif").string()},
                                  dir / "magick.txt");
        if (c.ms > 0 && (magick.ms < 0 || c.ms < magick.ms))
            magick = c;
    }
    const fs::path script = dir / "pillow.py";
    // The temporary stream closes at the end of the statement, so the script is completely written
    // before Python is started.
    std::ofstream(script) << PILLOW_SCRIPT;
    const CHILD pillow =
        run_child({"/usr/bin/python3", script.string(), photo.string()}, dir / "pillow.txt");
    // Uses the time the script printed, not the child's wall time; no output gives -1 and so n/a.
    const double pillow_ms = pillow.out.empty() ? -1 : std::atof(pillow.out.c_str());

    std::printf("\n12-megapixel JPEG into a chart 200 stitches wide, 255 colours "
                "(ours / peer; below 1 means ours is faster):\n");
    print_ratio("vs ImageMagick convert (whole process)", keeper.best_ms, magick.ms);
    print_ratio("vs Pillow open, reduce, BOX, quantize(255)", keeper.best_ms, pillow_ms);
    std::printf("Peak memory: ours %.1f MB (the process after one open; %.1f MB before), "
                "ImageMagick %.1f MB, Pillow %.1f MB (its interpreter included)\n",
                double(after.ru_maxrss) / 1024.0, double(before.ru_maxrss) / 1024.0, magick.peak_mb,
                pillow.peak_mb);
    benchmark::Shutdown();
    return 0;
}
