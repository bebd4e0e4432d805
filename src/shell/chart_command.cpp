// shell/chart_command.cpp — the chart subcommand. It runs the same steps as the menus
// (open, rescale, reduce, match, census, PDF) on the same shared state, with the kit
// headless and no script, so no step can wait for a key: every message the engine
// would show is caught by the message hook, printed and fails the run.
#include "shell/chart_command.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "core/floss_match.h"
#include "core/messages.h"
#include "core/setup_pages.h"
#include "core/shared_state.h"
#include "features/colour/floss_reduce.h"
#include "features/colour/reduce.h"
#include "features/files/file_types.h"
#include "features/files/gif_reader.h"
#include "features/files/gif_writer.h"
#include "features/files/picture_import.h"
#include "features/print/pdf_chart.h"
#include "features/sizing/rescale.h"
#include "kit/dos_files.h"
#include "kit/save_file.h"
#include "shell/install_places.h"
#include "shell/program_state.h"
#include "shell/startup.h"

namespace {

// Negative so that it cannot be mistaken for one of the exit statuses 0 to 2; chart_command turns
// it into CHART_OK before returning.
enum { CHART_HELP = -1 };  // parse's answer to --help, which has been printed

// What parse collects and the later steps read. A default stands for an option that was not given:
// null or 0 where 0 is no legal value, and -1 for dither, paper and overlap, because an overlap of
// 0 is a real choice. square_px starts at a usable value instead, so it needs no such test. The
// strings point into argv and are not copied.
struct CHART_ARGS {
    const char *input = nullptr;
    const char *pdf = nullptr;
    const char *save = nullptr;
    const char *pages_png = nullptr;
    const char *chart_png = nullptr;
    int colours = 0;  // 0 no reduction asked for
    int dither = -1;  // DITHER_*, -1 not given
    int matrix = 0;
    int width = 0;
    int fabric = 0;
    int strands = 0;
    int paper = -1;
    int overlap = -1;
    int colour = 0;
    int square_px = PDF_SQUARE_PX;
};

// The first message the engine raised during the run; 0 none.
int raised = 0;

// The hook that chart_command installs. An ordinary message is printed and remembered in raised,
// and control goes back to the engine, so the steps have to test raised after their calls. With
// another type the process ends here. A code of 0 is stored as -1, since 0 in raised means that no
// message came.
void note_message(uint8_t which_error, const char *text, uint8_t which_type)
{
    std::fprintf(stderr, "pavlom: %s\n", text && *text ? text : "error");
    if (!raised)
        raised = which_error ? which_error : -1;
    if (which_type != MSG_ORDINARY) {
        // std::exit does not return to chart_command, so the release at its end would be skipped
        // without this call.
        release_program();
        std::exit(CHART_FAILED);
    }
}

// Prints the reason and hands back CHART_FAILED, so that a step can report and stop in one return
// statement.
int fail(const char *what, const char *name = nullptr)
{
    if (name)
        std::fprintf(stderr, "pavlom: %s: %s\n", what, name);
    else
        std::fprintf(stderr, "pavlom: %s\n", what);
    return CHART_FAILED;
}

// Used for a bad command line. The usage text goes to stderr here, while --help prints the same
// text to stdout.
int usage(const char *why, const char *arg = nullptr)
{
    if (arg)
        std::fprintf(stderr, "pavlom chart: %s: %s\n", why, arg);
    else
        std::fprintf(stderr, "pavlom chart: %s\n", why);
    std::fprintf(stderr, "%s", chart_command_usage());
    return CHART_USAGE;
}

// Reads a whole decimal number from lo to hi, both included, and writes *out only on success.
// strtol stops at the first character it cannot use, so 12x leaves end at the x and is refused. A
// number too large for a long comes back as the largest long and fails the range test, given the
// small limits parse passes.
bool number(const char *s, int lo, int hi, int *out)
{
    if (!s || !*s)
        return false;
    char *end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (*end || v < lo || v > hi)
        return false;
    *out = int(v);
    return true;
}

// The two ways to flosses, beside the DITHER_* ways of the median cut.
enum { WAY_FLOSSES = 100, WAY_FLOSSES_DIFFUSED = 101 };

// Names are matched exactly, in lower case. Type and matrix are set together, so a later --dither
// fully replaces an earlier one; an unknown name leaves both as they were.
bool dither_named(const char *s, CHART_ARGS *a)
{
    static const struct {
        const char *name;
        int type, matrix;
    } ways[] = {{"floyd", DITHER_FLOYD, 0},
                {"burkes", DITHER_BURKES, 0},
                {"stucki", DITHER_STUCKI, 0},
                {"remap", DITHER_REMAP, 0},
                {"magic", DITHER_ORDERED, 0},
                {"dispersed", DITHER_ORDERED, 1},
                {"clustered", DITHER_ORDERED, 2},
                {"flosses", WAY_FLOSSES, 0},
                {"flosses-fs", WAY_FLOSSES_DIFFUSED, 0}};
    for (const auto &w : ways)
        if (s && std::strcmp(s, w.name) == 0) {
            a->dither = w.type;
            a->matrix = w.matrix;
            return true;
        }
    return false;
}

// CHART_OK, or CHART_USAGE after saying why.
int parse(int argc, char **argv, CHART_ARGS *a)
{
    // argv[1] is the word chart, so the command's own arguments start at 2.
    for (int k = 2; k < argc; k++) {
        const char *arg = argv[k];
        const char *value = k + 1 < argc ? argv[k + 1] : nullptr;
        auto is = [arg](const char *name) { return std::strcmp(arg, name) == 0; };
        // A word without two leading dashes is the picture, which includes a word like -x. A
        // second one is an error, as a run makes one chart.
        if (arg[0] != '-' || arg[1] != '-') {
            if (a->input)
                return usage("more than one picture", arg);
            a->input = arg;
            continue;
        }
        if (is("--help")) {
            std::fputs(chart_command_usage(), stdout);
            return CHART_HELP;
        }
        // An option without a value has to be handled above the test for a missing value, or it
        // would be refused as the last argument.
        if (is("--symbols-on-colour")) {
            a->colour = 1;
            continue;
        }
        if (!value)
            return usage("missing value after", arg);
        // The next argument is taken as the value whatever it looks like, and the loop must not
        // see it again as a picture or an option.
        k++;
        if (is("--pdf"))
            a->pdf = value;
        else if (is("--save"))
            a->save = value;
        else if (is("--pages-png"))
            a->pages_png = value;
        else if (is("--chart-png"))
            a->chart_png = value;
        else if (is("--colours") || is("--colors")) {
            // n & (n - 1) clears the lowest set bit, so it is 0 just for powers of two: 64 & 63
            // gives 0, while 48 & 47 gives 32 and is refused. With the range, that leaves the five
            // counts the message names.
            if (!number(value, 8, 128, &a->colours) || (a->colours & (a->colours - 1)))
                return usage("--colours takes 8, 16, 32, 64 or 128", value);
        } else if (is("--dither")) {
            if (!dither_named(value, a))
                return usage("unknown --dither", value);
        } else if (is("--width")) {
            if (!number(value, 1, 32767, &a->width))
                return usage("bad --width", value);
        } else if (is("--fabric")) {
            if (!number(value, 1, 99, &a->fabric))
                return usage("--fabric takes a count of 1 to 99", value);
        } else if (is("--strands")) {
            if (!number(value, 1, 6, &a->strands))
                return usage("--strands takes 1 to 6", value);
        } else if (is("--paper")) {
            if (std::strcmp(value, "a4") == 0 || std::strcmp(value, "A4") == 0)
                a->paper = PDF_PAPER_A4;
            else if (std::strcmp(value, "letter") == 0)
                a->paper = PDF_PAPER_LETTER;
            else
                return usage("--paper takes a4 or letter", value);
        } else if (is("--square-px")) {
            if (!number(value, PDF_MIN_SQUARE_PX, PDF_MAX_SQUARE_PX, &a->square_px))
                return usage("--square-px takes 4 to 64", value);
        } else if (is("--overlap")) {
            if (!number(value, 0, PDF_MAX_OVERLAP, &a->overlap))
                return usage("--overlap takes 0 to 10", value);
        } else {
            return usage("unknown option", arg);
        }
    }
    if (!a->input)
        return usage("no picture or chart file given");
    // Tested before the program state is set up, so a run with nowhere to put its result never
    // starts.
    if (!a->pdf && !a->save && !a->pages_png && !a->chart_png)
        return usage("nothing to write: give --pdf OUT.pdf");
    return CHART_OK;
}

// A Linux path as the program's DOS path, its names as typed: C: is the root.
std::string dos_path(const char *host)
{
    std::string h = host ? host : "";
    if (h.empty())
        return "";
    // The DOS form starts at the root, so a relative name is first joined to the current folder.
    // In /home/me, cat.gif becomes C:\home\me\cat.gif. If the folder cannot be read the result is
    // empty, which open_chart and write_outputs treat as a failure.
    if (h[0] != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return "";
        h = std::string(cwd) + "/" + h;
    }
    std::string d = "C:";
    for (char ch : h)
        d += ch == '/' ? '\\' : ch;
    return d;
}

// Asks for read permission, so a file that is there but cannot be read counts as absent.
bool host_exists(const std::string &p)
{
    return access(p.c_str(), R_OK) == 0;
}

// The start directory: the current one when it holds the program's files, else the
// folder the program itself is in.
std::string start_directory_for_run()
{
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) && host_exists(std::string(cwd) + "/pavlom.gxl"))
        return dos_path(cwd);
    char exe[4096];
    // readlink writes no terminating zero, so one byte is held back for the one stored at exe[n]
    // below.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return dos_path(cwd);
    exe[n] = 0;
    char *slash = std::strrchr(exe, '/');
    // Cutting at the last slash leaves the folder: /opt/pavlom/pavlom becomes /opt/pavlom.
    if (slash)
        *slash = 0;
    return dos_path(exe);
}

// Loads the picture or chart into the shared state that rescale, reduce and write_outputs work on.
// The stream is the shared in_file, set to null after each close so that no stale pointer stays
// behind.
int open_chart(const CHART_ARGS &a)
{
    const std::string in = dos_path(a.input);
    in_file = in.empty() ? nullptr : dos_fopen(in.c_str(), "rb");
    if (!in_file)
        return fail("cannot open", a.input);
    const size_t n = std::strlen(a.input);
    // The length test keeps input + n - 4 inside the string and asks for at least one character
    // before the ending. The ending may be in either case; any other name starts out as a picture.
    uint8_t type = n > 4 && strcasecmp(a.input + n - 4, ".pav") == 0 ? TYPE_CHART : TYPE_GIF;
    std::snprintf(input_file_name, PATH_CHARS, "%s", in.c_str());
    int8_t r;
    // a photograph (or a GIF larger than the chart) at the --width asked, else as large
    // as the largest chart holds
    if (picture_needs_import(in_file)) {
        std::fclose(in_file);
        in_file = nullptr;
        type = TYPE_GIF;
        r = open_picture_sized(in.c_str(), a.width);
    } else {
        // The type goes in by address, so the reader can replace the guess made from the file
        // name.
        r = unpackgif(in_file, &type);
        std::fclose(in_file);
        in_file = nullptr;
    }
    if (r != 0) {
        // A positive result is a message number and is shown through Error_message; for a negative
        // one the line from fail is all that is printed.
        if (r > 0)
            Error_message(uint8_t(r), MSG_ORDINARY);
        return fail("cannot read", a.input);
    }
    current_file_type = type;
    // A picture's colours still have to be matched to flosses; a file of another type skips the
    // table.
    if (type == TYPE_GIF) {
        in_file = dos_fopen(rgb_file_here, "rb");
        if (!in_file)
            return fail("cannot open the floss table", rgb_file_here);
        Assign_dmc_to_rgb();
    }
    Set_up_pages(0);
    // Neither the matching nor Set_up_pages has its result tested here, so raised is how their
    // trouble is noticed.
    return raised ? CHART_FAILED : CHART_OK;
}

// Fills the shared sizing variables, then has the engine compute and store the new size. scu and
// sru repeat columns and rows and scd and srd skip them when Next_row walks the chart; what whole
// factors cannot reach is left to single stitches.
int rescale(int width)
{
    if (width == Image_width)
        return CHART_OK;
    // The height follows the width to the nearest row: 200 x 150 at width 301 gives 225.75, so
    // 226. A very flat picture could round to 0, so one row is the least.
    const long h = std::lround(double(width) * Image_height / Image_width);
    const int height = int(h < 1 ? 1 : h);
    // Tested before any shared size is changed and before the values are narrowed to 16 bits.
    if (width > max_width || height > max_height)
        return fail("--width makes the chart larger than the largest chart");
    current_width = Image_width;
    current_height = Image_height;
    stitch_dimensions[0] = int16_t(height);
    stitch_dimensions[1] = int16_t(width);
    // Zero means that a factor is not in use. At most one of each pair is set below, so the other
    // has to be cleared first.
    scu = scd = sru = srd = 0;
    // The factor is returned in 8 bits, where 300 would wrap to 44; capping at 255 avoids that.
    const auto factor = [](int n) { return uint8_t(n > 255 ? 255 : n); };
    // Whole factors apply from a doubling or halving on. From 100 columns to 250, scu is 2 and 50
    // columns remain to be added; to 30, scd is 3; to 150, both stay 0.
    if (2 * Image_width <= width)
        scu = factor(width / Image_width);
    else if (Image_width / 2 >= width)
        scd = factor(Image_width / width);
    // Rows are decided apart from columns, as the rounded height can fall on the other side of a
    // doubling: 100 x 3 at width 199 gets 6 rows, so sru is 2 while scu stays 0.
    if (2 * Image_height <= height)
        sru = factor(height / Image_height);
    else if (Image_height / 2 >= height)
        srd = factor(Image_height / height);
    change_size = 0;
    Size_calculations();
    if (Save_new_size(current_height, current_width) != 0 || raised)
        return fail("the chart cannot be rescaled");
    return CHART_OK;
}

// Does nothing when neither --colours nor --dither was given. One without the other is completed:
// --colours alone uses DITHER_REMAP, and --dither alone keeps 7 bits, which is 128 colours.
int reduce(const CHART_ARGS &a)
{
    if (!a.colours && a.dither < 0)
        return CHART_OK;
    int bits = 7;
    // The count is passed on as a power of two, so 32 colours become 5 bits.
    for (int b = 3; b <= 7; b++)
        if (a.colours == 1 << b)
            bits = b;
    const int way = a.dither < 0 ? DITHER_REMAP : a.dither;
    // The two WAY_ values exist just in this command and must be caught before Reduce_to, which is
    // given a DITHER_ value.
    if (way == WAY_FLOSSES || way == WAY_FLOSSES_DIFFUSED) {
        if (Reduce_to_flosses(bits, way == WAY_FLOSSES_DIFFUSED) != 0 || raised)
            return fail("the colours cannot be reduced to flosses");
        return CHART_OK;
    }
    if (Reduce_to(uint16_t(way), uint16_t(bits), a.matrix) != 0 || raised)
        return fail("the colours cannot be reduced");
    return CHART_OK;
}

// Saves the chart file first, then writes the PDF and PNG outputs from a single copy of the chart
// in c. The first failure ends the run, and files already written stay.
int write_outputs(const CHART_ARGS &a)
{
    if (a.save) {
        const std::string out = dos_path(a.save);
        // Save_now is told just the type, so the open file has to reach it through in_file.
        in_file = out.empty() ? nullptr : save_open(&save_target, out.c_str());
        if (!in_file)
            return fail("cannot write", a.save);
        if (Save_now(TYPE_SAVE_CHART) != 0 || raised)
            return fail("cannot write", a.save);
    }
    // Makes the whole chart the print area, as NextEntry does on a restart, before the chart is
    // taken.
    start_printing_i = start_col;
    end_printing_i = end_col;
    start_printing_j = start_row;
    end_printing_j = end_row;
    PDF_CHART c;
    if (pdf_take_chart(&c, Image_width, Image_height) != 0)
        return fail("the chart cannot be read");
    PDF_OPTIONS o;
    pdf_default_options(&o);
    if (a.paper >= 0)
        o.paper = a.paper;
    // Not a plain test for nonzero: --overlap 0 has to replace the default.
    if (a.overlap >= 0)
        o.overlap = a.overlap;
    o.colour = a.colour;
    const struct {
        const char *host;
        int kind;
    } outputs[] = {{a.pdf, 0}, {a.pages_png, 1}, {a.chart_png, 2}};
    for (const auto &out : outputs) {
        if (!out.host)
            continue;
        const std::string d = dos_path(out.host);
        // Starts as a failure, so an output whose path could not be converted is reported like a
        // failed write.
        int rc = -1;
        if (!d.empty())
            rc = out.kind == 0   ? pdf_write(&c, &o, d.c_str())
                 : out.kind == 1 ? pdf_write_page_pngs(&c, &o, d.c_str())
                                 : pdf_write_chart_png(&c, &o, a.square_px, d.c_str());
        if (rc != 0)
            return fail("cannot write", out.host);
    }
    // The layout is worked out here for the page count in the closing line.
    PDF_LAYOUT l;
    pdf_layout(&c, &o, &l);
    if (a.pdf)
        std::printf("pavlom: wrote %s: %d pages, %d x %d stitches, %d colours\n", a.pdf,
                    l.total_pages, c.width, c.height, c.key_count);
    return CHART_OK;
}

}  // namespace

int is_chart_command(int argc, char **argv)
{
    return argc > 1 && std::strcmp(argv[1], "chart") == 0;
}

// Shared by usage and --help. Limits and defaults are spelled out in the text, so a change to
// parse or to the PDF_ constants has to be repeated here.
const char *chart_command_usage()
{
    return "Usage: pavlom chart PICTURE_OR_CHART --pdf OUT.pdf [OPTION]...\n"
           "Make a chart from a picture (GIF, JPEG, PNG, WebP, TIFF, BMP) or a .PAV chart "
           "file\nwithout a window. A photograph is opened --width stitches wide, else as large "
           "as\nthe largest chart holds.\n"
           "  --pdf OUT.pdf          write the chart as PDF\n"
           "  --colours N            reduce to N colours (8, 16, 32, 64 or 128)\n"
           "  --dither WAY           floyd, burkes, stucki, remap, magic, dispersed,\n"
           "                         clustered, or flosses and flosses-fs (the closest\n"
           "                         flosses, plain or diffused); remap when only\n"
           "                         --colours is given\n"
           "  --width STITCHES       rescale to this width, keeping the proportions\n"
           "  --fabric COUNT         fabric count, stitches per inch\n"
           "  --strands N            strands of floss per stitch (1 to 6)\n"
           "  --save OUT.PAV         also save the chart file\n"
           "  --paper a4|letter      paper of the PDF (default: the locale's)\n"
           "  --overlap N            rows and columns repeated between pages (default 2)\n"
           "  --symbols-on-colour    symbols on their colour instead of black on white\n"
           "  --pages-png STEM       every PDF page as STEM-01.png, ... at 300 dpi\n"
           "  --chart-png OUT.png    the whole chart as one picture\n"
           "  --square-px N          pixels a stitch of that picture (4 to 64, default 20)\n"
           "  --help                 show this and stop\n"
           "Exit status: 0 done, 1 the chart could not be made or written, 2 bad usage.\n";
}

// Parses first, so that --help and bad usage end before any program state is touched. After
// start-up the steps run in a fixed order, and the clean-up at the end is reached whichever of
// them fails.
int chart_command(int argc, char **argv)
{
    CHART_ARGS a;
    const int parsed = parse(argc, argv, &a);
    if (parsed == CHART_HELP)
        return CHART_OK;
    if (parsed != CHART_OK)
        return parsed;
    reset_program_state();
    raised = 0;
    // Installed before start-up, so that messages raised by initialize are caught too.
    set_message_hook(note_message);
    // an installed program finds its data where the window's program does
    char exe[4096] = {}, data[4096] = {};
    if (program_path(exe, int(sizeof exe)) == 0 && installed_data_dir(exe, data, int(sizeof data)))
        choose_directories(exe);
    else
        set_up_directories(start_directory_for_run().c_str());
    initialize(0);
    // Set after initialize, so that the options win over anything start-up stores there.
    if (a.fabric)
        Evenweave = int16_t(a.fabric);
    if (a.strands)
        Strands = int16_t(a.strands);
    // Each step runs just when those before it succeeded. Rescaling needs the loaded size, and
    // colours are reduced on the resized chart, so the order matters.
    int rc = open_chart(a);
    if (rc == CHART_OK && a.width)
        rc = rescale(a.width);
    if (rc == CHART_OK)
        rc = reduce(a);
    if (rc == CHART_OK)
        rc = write_outputs(a);
    release_program();
    // Removed after the release, so a message raised during clean-up still goes to stderr.
    set_message_hook(nullptr);
    return rc;
}
