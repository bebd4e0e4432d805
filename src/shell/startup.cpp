// shell/startup.cpp — the command-line letters, the directories and start-up. Start-up
// runs once, in a fixed order, printing a banner and one dot per finished stage; it
// leaves the display set, the library open, the chart picture created and empty, and
// the main window with its two scroll bars on the screen.
#include "shell/startup.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>

#include "core/floss_match.h"
#include "core/grid_geometry.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/palette.h"
#include "core/setup_pages.h"
#include "core/shared_state.h"
#include "core/start_files.h"
#include "core/symbol_table.h"
#include "features/files/file_types.h"
#include "features/files/gif_reader.h"
#include "gui/dialogs.h"
#include "gui/menubar.h"
#include "gui/scrollbar.h"
#include "gui/window.h"
#include "kit/bios.h"
#include "kit/dos_files.h"
#include "kit/gx_display.h"
#include "kit/gx_draw.h"
#include "kit/gx_library.h"
#include "kit/gx_mouse.h"
#include "kit/gx_text.h"
#include "kit/gx_virtual.h"

static const char BANNER[] = "PAVLOM 1.0  counted cross-stitch charts from pictures ";
static const char NO_GRAPHICS[] = "COULD NOT SET GRAPHICS MODE HIT ANY KEY TO ABORT";
static const char NO_LIBRARY[] = "COULD NOT OPEN PAVLOM.GXL HIT ANY KEY TO ABORT";

// The five path buffers of the run; main's for the whole run, never released.
static char start_directory[PATH_CHARS];
static char working_directory[PATH_CHARS];
static char library_directory[PATH_CHARS];
static char print_directory[PATH_CHARS];
static char rgb_dmc_data_file_name[PATH_CHARS];
static char data_directory[PATH_CHARS];  // an installed program's shipped data

uint8_t read_command_letters(int argc, char **argv)
{
    uint8_t LEFTIE = 0;
    PRINTERPORT = 0;
    videomode = -1;
    for (int i = 1; i < argc; ++i) {
        char *arg = argv[i];
        for (char *c = arg; *c; ++c)
            *c = char(std::toupper(static_cast<unsigned char>(*c)));
        switch (arg[0]) {
        case 'L':
            LEFTIE = 1;
            break;
        case 'E':
            videomode = 5;
            break;
        case 'V':
            videomode = 7;
            break;
        case 'S':
            videomode = 37;
            break;
        case 'P':
            // a bare P keeps the first port
            PRINTERPORT = arg[1] ? int16_t(arg[1] - '1') : 0;
            break;
        default:
            break;
        }
    }
    return LEFTIE;
}

// dir + name into out (PATH_CHARS); false, with out empty, when it does not fit.
static bool join(char *out, const char *dir, const char *name)
{
    const size_t d = std::strlen(dir), n = std::strlen(name);
    if (d + n + 1 > PATH_CHARS) {
        out[0] = 0;
        return false;
    }
    std::memcpy(out, dir, d);
    std::memcpy(out + d, name, n + 1);
    return true;
}

// Creates dir when no directory of that name is found, then appends the backslash.
static void make_directory(char *dir)
{
    if (!dir[0] || std::strlen(dir) + 2 > PATH_CHARS)
        return;  // a path that did not fit names nothing to create
    ffblk f = {};
    if (dos_findfirst(dir, &f, FA_DIREC) != 0)
        dos_mkdir(dir);  // a failure is not reported; the path stays in use
    else
        dos_findclose(&f);
    const size_t n = std::strlen(dir);
    dir[n] = '\\';
    dir[n + 1] = 0;
}

// Room a start directory leaves for what is built from it: the print directory and an
// 8.3 name in it ("PAVPRT\" and 12 characters), the longest path made there.
enum { START_NAME_ROOM = 19 };

// A DOS directory split and merged again (which normalises it) into out (PATH_CHARS),
// ending in a backslash; false, with out untouched, when it is empty or too deep to
// leave START_NAME_ROOM for the files in it.
static bool normalised_directory(char *out, const char *path)
{
    char drive[DOS_MAXDRIVE + 1] = {}, dir[DOS_MAXDIR + 1] = {}, name[DOS_MAXFILE + 1] = {},
                              ext[DOS_MAXEXT + 1] = {};
    dos_fnsplit(path, drive, dir, name, ext);
    char merged[DOS_MAXPATH + 8] = {};
    dos_fnmerge(merged, drive, dir, name, ext);
    const size_t given = std::strlen(path ? path : "");
    size_t n = std::strlen(merged);
    // a drive root such as C:\ ends in its backslash already
    const bool slash = n > 3 && merged[n - 1] != '\\';
    if (given == 0 || given > n || n + (slash ? 1 : 0) + START_NAME_ROOM > PATH_CHARS - 1)
        return false;
    copy_cut(out, PATH_CHARS, merged);
    if (slash) {
        out[n] = '\\';
        out[++n] = 0;
    }
    return true;
}

// The five paths of a run whose own files are in user_dir, its shipped data in
// data_dir and its charts in work_dir (normalised DOS directories, each leaving
// START_NAME_ROOM, so that every path built here fits).
static void point_directories(const char *user_dir, const char *data_dir, const char *work_dir,
                              bool installed)
{
    files_here = start_directory;
    copy_cut(errbuf, PATH_CHARS, start_directory);
    copy_cut(data_directory, PATH_CHARS, data_dir);
    data_files_here = data_directory;
    copy_cut(working_directory, PATH_CHARS, work_dir);
    current_directory = working_directory;
    join(library_directory, user_dir, "LIB");
    make_directory(library_directory);
    library_files_here = library_directory;
    // an installed program keeps its print pictures with the user's files, so that no
    // folder appears in whatever folder it was started from
    join(print_directory, installed ? user_dir : working_directory, "PAVPRT");
    make_directory(print_directory);
    print_files_here = print_directory;
    join(rgb_dmc_data_file_name, user_dir, "MASTER.DMC");
    if (!dos_exists(rgb_dmc_data_file_name, 0))
        join(rgb_dmc_data_file_name, data_dir, "MASTER.DMC");
    rgb_file_here = rgb_dmc_data_file_name;
}

void set_up_directories(const char *start_dir)
{
    // A folder too deep to name with room for the files in it is named as the current
    // one, ".\": every path built from it fits, and the program never changes its
    // current directory.
    if (!normalised_directory(start_directory, start_dir))
        copy_cut(start_directory, PATH_CHARS, ".\\");
    point_directories(start_directory, start_directory, start_directory, false);
}

int set_up_installed_directories(const char *user_dir, const char *data_dir, const char *work_dir)
{
    char mine[PATH_CHARS], data[PATH_CHARS], work[PATH_CHARS];
    if (!normalised_directory(mine, user_dir) || !normalised_directory(data, data_dir) ||
        !normalised_directory(work, work_dir))
        return -1;
    copy_cut(start_directory, PATH_CHARS, mine);
    point_directories(start_directory, data, work, true);
    return 0;
}

// The allocator handed to the kit, so that its buffers come from the program's heap.
static void *MYFARMALLOC(size_t bytes)
{
    return std::malloc(bytes);
}
static int MYFARFREE(void *ptr)
{
    std::free(ptr);
    return 0;
}
// The heap's free memory; asking for the conventional kind would ask this hook again.
static uint32_t MYFARCORELEFT()
{
    return GXVIRTUALFREE(gxXMM);
}

static void dot()
{
    bios_tty_puts(".");
}

// A plain-text failure before the library is open: the text, a key, the end with
// status 1. Standard error also gets the text and, when given, what it is about.
[[noreturn]] static void plain_fatal(const char *text, const char *about = nullptr)
{
    std::string all = text;
    if (about && *about)
        all += std::string(" (") + about + ")";
    set_failure_exit(all.c_str());
    bios_tty_puts(text);
    bios_tty_puts("\r\n");
    bios_read_key();
    GXSETMODE(0);
    std::exit(1);
}

int setmode()
{
    int adapter = 0;
    GXVIDEOINFO(&adapter);
    if (adapter < gxADAPTER_EGA)
        return -1;
    if (adapter == gxADAPTER_EGA) {
        videomode = 5;
    } else if (adapter == gxADAPTER_VGA) {
        if (GXQUERYCHIPSET() != gxCHIPSET_NONE) {
            videomode = 37;
        } else if (GXVESAINSTALLED()) {
            GXSETCHIPSET(gxCHIPSET_VESA);
            videomode = 37;
        } else {
            videomode = 7;
        }
    }
    return 0;
}

int Set_Video_Stuff()
{
    int rc = GXSETDISPLAY(videomode);
    if (rc != 0)
        return rc;
    rc = GXSETMODE(1);
    if (rc != 0)
        return rc;
    struct {
        int pages, colours, text, files, font, bits;
    } v;
    switch (videomode) {
    case 2:
        v = {1, 15, 3, 4, 8, 4};
        break;
    case 5:
        v = {1, 15, 3, 14, 8, 4};
        break;
    case 7:
        v = {0, 15, 2, 8, 14, 4};
        break;
    case 37:
        v = {0, 255, 2, 14, 14, 8};
        break;
    case 36:
    case 39:
    case 40:
        v = {0, 255, 6, 14, 16, 8};
        break;
    default:
        v = {1, 15, 3, 14, 8, 4};
        break;
    }
    MAX_ACTIVE_PAGE = uint8_t(v.pages);
    Max_palette_colors = uint8_t(v.colours);
    default_text = int16_t(v.text);
    max_files = int16_t(v.files);
    FONTDEEP = int16_t(v.font);
    system_bits_per_pixel = uint8_t(v.bits);
    MENUBARDEEP = MENULINEDEEP = int16_t(FONTDEEP + 5);
    max_x_screen = int16_t(GRMAXX());
    max_y_screen = int16_t(GRMAXY());
    GRSETMOUSEBOUNDS(0, 0, max_x_screen, max_y_screen);
    return 0;
}

static struct {
    bool size_cut = false;  // the configured largest chart was cut at start
} starting = {};

void startup_reset()
{
    starting = {};
}

// pavlom2.cfg: "type,height,width,across,up_down" and four paths, one word each.
static void read_configuration()
{
    char path[PATH_CHARS];
    join(path, files_here ? files_here : "", "pavlom2.cfg");
    FILE *cfg = path[0] ? dos_fopen(path, "r") : nullptr;
    if (!cfg)
        return;
    read_configuration_from(cfg);
    std::fclose(cfg);
}

void read_configuration_from(FILE *cfg)
{
    int v[5] = {};
    const int numbers = std::fscanf(cfg, "%d,%d,%d,%d,%d\n", &v[0], &v[1], &v[2], &v[3], &v[4]);
    if (numbers >= 1)
        videomode = int16_t(v[0]);
    // a size the chart picture cannot have keeps the default
    if (numbers >= 2 && v[1] > 0 && v[1] <= 32767)
        max_height = int16_t(v[1]);
    if (numbers >= 3 && v[2] > 0 && v[2] <= 32767)
        max_width = int16_t(v[2]);
    if (numbers >= 4)
        Dash_line_across = int16_t(v[3]);
    if (numbers >= 5)
        Dash_line_up_down = int16_t(v[4]);
    if (numbers == 5) {
        char p[4][PATH_CHARS] = {};
        const int paths = std::fscanf(cfg, "%128s %128s %128s %128s", p[0], p[1], p[2], p[3]);
        char *targets[4] = {library_files_here, rgb_file_here, current_directory, print_files_here};
        for (int i = 0; i < paths && i < 4; ++i)
            if (targets[i])
                copy_cut(targets[i], PATH_CHARS, p[i]);
        // the floss matching, on the line after the paths (absent: weighted RGB)
        char word[16] = {};
        if (paths == 4 && std::fscanf(cfg, " %15s", word) == 1) {
            for (uint8_t rule = 0; rule < 2; ++rule)
                if (strcasecmp(word, FLOSS_MATCHING_WORDS[rule]) == 0)
                    floss_matching = rule;
            // then the megabytes the undo history may hold (absent or out of range: 64)
            int budget = 0;
            if (std::fscanf(cfg, " %d", &budget) == 1 && budget >= 1 && budget <= 4096)
                undo_budget_mb = int16_t(budget);
        }
    }
}

int select_video_mode()
{
    Dash_line_up_down = Dash_line_across = 10;
    max_height = 480;
    max_width = 640;
    const int16_t m = videomode;
    setmode();
    if (videomode >= 37)
        GXSETCHIPSET(gxCHIPSET_VESA);
    if (m != -1)
        videomode = m;
    else
        read_configuration();
    int rc = Set_Video_Stuff();
    if (rc != 0) {
        videomode = 5;
        rc = Set_Video_Stuff();
    }
    return rc;
}

int cap_chart_size(uint32_t free_bytes)
{
    int w = max_width, h = max_height;
    const int old_w = w, old_h = h;
    if (w > MAX_CHART_SIDE)
        w = MAX_CHART_SIDE;
    if (h > MAX_CHART_SIDE)
        h = MAX_CHART_SIDE;
    if (uint64_t(w) * uint64_t(h) > free_bytes) {
        // both sides by the same factor, so the chart keeps its shape
        const double f = std::sqrt(double(free_bytes) / (double(w) * double(h)));
        w = std::max(1, int(double(w) * f));
        h = std::max(1, int(double(h) * f));
        while (uint64_t(w) * uint64_t(h) > free_bytes && (w > 1 || h > 1)) {
            if (w >= h)
                --w;
            else
                --h;
        }
    }
    max_width = int16_t(w);
    max_height = int16_t(h);
    return w != old_w || h != old_h;
}

void Check_for_memory()
{
    GRDISPLAYMOUSE(1);
    // Whatever ends the program from here on ends it as a failure to start.
    set_failure_exit(nullptr);
    const uint8_t again = yesno("Not enough memory", "Check other drives?");
    GRDISPLAYMOUSE(0);
    if (!again) {
        set_failure_exit("Not enough memory for the chart");
        quit_pgm();
    }
    const uint32_t needed = uint32_t(max_height) * uint32_t(max_width);
    bool found = false;
    for (const char *d = available_drives; d && *d && !found; ++d) {
        const char root[4] = {*d, ':', '\\', 0};
        if (GXINSTALLDMM(root) == 0 && GXVIRTUALFREE(gxDMM) >= needed)
            found = true;
    }
    if (!found || GXCREATEVIRTUAL(gxDMM, &all_symbols, 37, max_width, max_height) != 0)
        Error_message(MSG_NO_CHART_MEMORY, MSG_FATAL);
    clear_failure_exit();
}

void Set_original_palette(int z)
{
    if (Read_standard_palette() == MSG_NO_MEMORY)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    if (z == 2)
        return;

    // The built-in symbols, made once (builtin_symbol_code).
    symbol_table[0].symbol[0] = 0;
    symbol_table[0].symbol[1] = 0;
    symbol_table[0].symbol_color = 0;
    const int slots = Max_palette_colors ? Max_palette_colors : 1;
    for (int i = 1; i < 256; ++i) {
        const int code = builtin_symbol_code(i);
        symbol_table[i].symbol[0] = char(code);
        symbol_table[i].symbol[1] = builtin_symbol_mark(i);
        symbol_table[i].symbol_color = int16_t((i - 1) % slots + 1);
    }
    bits_per_pixel = 8;
    Find_darkest_lightest(0);
    bits_per_pixel = system_bits_per_pixel;
    lightest_color = Max_palette_colors;
    darkest_color = 0;
    GRSETBKCOLOR(lightest_color);
    in_file = dos_fopen(rgb_file_here ? rgb_file_here : "MASTER.DMC", "rb");
    if (!in_file)
        Error_message_about(MSG_NO_FLOSS_TABLE, MSG_ORDINARY, rgb_file_here);
    else
        Assign_dmc_to_rgb();
}

void init_print_stuff()
{
    print_symbols[0] = 0x200;
    for (int n = 1; n < 10; ++n)
        print_symbols[n] = int16_t(print_symbols[n - 1] >> 1);
    image_number = 0;
    char path[PATH_CHARS];
    data_file_path("prtgif.dta", path);
    in_file = dos_fopen(path, "rb");
    if (!in_file)
        Error_message(MSG_NO_GLYPHS, MSG_FATAL);
    // glyph 0 is the empty symbol
    std::memset(print_stuff, 0, 11 * sizeof(int16_t));
    uint8_t type = TYPE_PRINTER_GLYPHS;
    const int rc = unpackgif(in_file, &type);
    if (in_file) {
        std::fclose(in_file);
        in_file = nullptr;
    }
    if (rc != 0)
        Error_message(MSG_BAD_GLYPHS, MSG_FATAL);
}

void set_window_corners()
{
    top_window_corner = int16_t(max_y_screen / 2 - 150);
    if (top_window_corner < 0)
        top_window_corner = MENUBARDEEP;
    left_window_corner = int16_t(max_x_screen / 2 - 150);
}

void set_main_view()
{
    viewport_left = 0;
    viewport_top = MENUBARDEEP;
    viewport_right = int16_t(up_and_down.frame.left - 2);
    viewport_bottom = int16_t(left_and_right.frame.top - 2);

    world_ll_x = int16_t(-(((viewport_right - viewport_left) / 2) / 10));
    world_ur_x = int16_t(world_ll_x < 0 ? -world_ll_x : world_ll_x);
    world_ur_y = int16_t(((viewport_bottom - viewport_top) / 2) / (FONTDEEP + 2) - 1);
    world_ll_y = int16_t(1 - world_ur_y);
}

void open_main_window()
{
    SetRect(&grid_window_rect, 0, 0, max_x_screen - 1, max_y_screen - 1, lightest_color);
    OpenWindow(&grid_window, &grid_window_rect, 0);
    addVertScroll(&grid_window, &up_and_down, max_x_screen - 16, MENUBARDEEP,
                  max_y_screen - MENUBARDEEP - 16, 0, max_height, 0, 1);
    addHorScroll(&grid_window, &left_and_right, 0, max_y_screen - 16, max_x_screen - 16, 0,
                 max_width, 0, 1);
    set_main_view();
    up_and_down.min = start_row + 20;
    up_and_down.max = end_row + 10;
    left_and_right.min = start_col - 10;
    left_and_right.max = end_col - 20;
}

void initialize(uint8_t LEFTIE)
{
    GXSETUSERMALLOC(MYFARMALLOC, MYFARFREE, MYFARCORELEFT);
    if (select_video_mode() != 0)
        plain_fatal(NO_GRAPHICS);

    GRSETVIEWPORT(0, 0, max_x_screen, max_y_screen);
    for (int page = 0; page <= MAX_ACTIVE_PAGE; ++page) {
        GRSETACTIVEPAGE(page);
        GRCLEARVIEWPORT();
    }
    GXSETPAGE(0);
    GRSETACTIVEPAGE(0);
    bios_tty_puts(BANNER);
    dot();

    // memory kinds, in the order every off-screen image tries them
    USING_MOUSE = 0;
    int n = 0;
    if (GXXMSINSTALLED() && GXINSTALLXMM() == 0)
        memory_to_use[n++] = gxXMM;
    dot();
    if (GXEMSINSTALLED())
        memory_to_use[n++] = gxEMM;
    dot();
    memory_to_use[n] = gxCMM;
    if (GXINSTALLDMM("") == 0)
        memory_to_use[++n] = gxDMM;
    dot();
    max_memory_options = int16_t(n);

    InitWindowManager();
    dot();
    InitMenuManager();
    dot();
    if (GRINITMOUSE() == 0) {
        GRTRACKMOUSE(1);
        USING_MOUSE = 1;
    }

    char path[PATH_CHARS];
    data_file_path("pavlom.gxl", path);
    if (GXOPENLIB(&pavlom_lib, path) != 0)
        plain_fatal(
            NO_LIBRARY,
            (std::string(path) + (dos_exists(path, 0) ? " is damaged" : " is missing")).c_str());
    dot();

    set_window_corners();
    active_page = 0;
    lightest_color = 15;
    darkest_color = 0;

    Set_original_palette(1);
    GRSETCOLOR(lightest_color);
    fi = {};

    // the drives that answer, from A: up to the last logical drive
    const int drives = dos_setdisk(dos_getdisk());
    available_drives = static_cast<char *>(std::calloc(size_t(drives > 0 ? drives : 0) + 1, 1));
    if (!available_drives)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    for (int d = 0, k = 0; d < drives && d < 26; ++d)
        if (dos_probe_drive(d) == 0)
            available_drives[k++] = char('A' + d);
    dot();

    // A configured size the memory cannot hold is cut to what it holds, and said so;
    // half of the largest free amount, so that the rest of the program has room too.
    uint32_t largest = 0;
    for (int i = 0; i <= max_memory_options && i < 4; ++i)
        largest = std::max(largest, GXVIRTUALFREE(memory_to_use[i]));
    starting.size_cut = cap_chart_size(largest / 2) != 0;
    bool created = false;
    for (int i = 0; i <= max_memory_options && !created; ++i)
        created = GXCREATEVIRTUAL(memory_to_use[i], &all_symbols, 37, max_width, max_height) == 0;
    if (!created)
        Check_for_memory();
    dot();

    // the empty chart of the whole picture
    whole_picture_outline();
    dot();

    library_box_width_up = library_box_width_down = 1;
    library_box_height_up = library_box_height_down = 1;
    BLACK_AND_WHITE = 0;
    BACKGROUND_STITCH = 0;
    current_file_type = TYPE_GIF;
    GRSETBKCOLOR(lightest_color);
    GRSETACTIVEPAGE(0);
    dot();

    init_print_stuff();

    DOSYMBOLS = 0;
    current_symbol = 1;
    GRSETTEXTSTYLE(gxFONT_8X8, gxTEXT_TRANSPARENT);
    GRSETTEXTJUSTIFY(gxJUSTIFY_LEFT, gxJUSTIFY_LEFT);
    dot();

    read_menu_titles();

    scale_rows_down = scale_rows_up = scale_cols_down = scale_cols_up = 2;
    Evenweave = 10;
    Strands = 3;
    dot();
    my_left_button = LEFTIE ? 2 : 1;
    my_right_button = LEFTIE ? 1 : 2;
    scd = scu = srd = sru = 0;
    change_cols = change_cols_2 = change_size = change_rows = change_rows_2 = 0;
    init_big_table();
    dot();

    GRCLEARVIEWPORT();
    Set_original_palette(2);

    open_main_window();

    this_row = static_cast<uint8_t *>(std::calloc(size_t(max_width > 0 ? max_width : 1), 1));
    if (!this_row)
        Error_message(MSG_NO_MEMORY, MSG_FATAL);
    original_edit_field = nullptr;

    if (starting.size_cut) {
        char cfg[PATH_CHARS];
        join(cfg, files_here ? files_here : "", "pavlom2.cfg");
        Error_message_about(MSG_CHART_SIZE_CUT, MSG_ORDINARY, cfg);
        starting.size_cut = false;
    }
}
