// features/files/file_commands.cpp — the one place where a file is chosen, opened and handed to
// the reader, the writer or the floss matcher. Each file type has its folder (the
// working, library or print directory) and pattern; a successful choice moves that
// folder to where the user was, so the next command of the family starts there.
#include "features/files/file_commands.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/chart_changes.h"
#include "core/floss_match.h"
#include "core/grid_geometry.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/setup_pages.h"
#include "core/shared_state.h"
#include "features/files/colour_zero.h"
#include "features/files/file_types.h"
#include "features/files/gif_reader.h"
#include "features/files/gif_writer.h"
#include "features/files/picture_import.h"
#include "gui/dialogs.h"
#include "gui/file_chooser.h"
#include "kit/dos_files.h"
#include "kit/gx_mouse.h"
#include "kit/save_file.h"

namespace {

// A save over this file goes ahead without a question: the file the chart was last
// saved to, or the chart file it was opened from (never the picture it was made from).
struct {
    char own_file[PATH_CHARS] = "";
} saves = {};

struct FILE_TYPE {
    char **directory;       // the folder variable the type starts in and updates
    const char *extension;  // of the pattern and of saved names; "" for none
};

FILE_TYPE type_of(uint8_t type)
{
    switch (type) {
    case TYPE_GIF:
    case TYPE_SAVE_GIF:
    case TYPE_GIF_INFO:
        return {&current_directory, "GIF"};
    case TYPE_CHART:
    case TYPE_SAVE_CHART:
    case TYPE_CHART_INFO:
        return {&current_directory, "PAV"};
    case TYPE_FLOSS_TABLE:
        return {&current_directory, "DMC"};
    case TYPE_PRINTED_CHART:
    case TYPE_PRINTED_KEY:
        return {&print_files_here, "GIF"};
    case TYPE_MOTIF_SIZE:
    case TYPE_MOTIF:
        return {&library_files_here, "GIF"};
    default:
        return {&current_directory, ""};
    }
}

void copy_path(char *dst, const std::string &src)
{
    std::snprintf(dst, PATH_CHARS, "%s", src.c_str());
}

std::string drive_and_directory(const char *spec)
{
    char drive[DOS_MAXDRIVE] = "", dir[DOS_MAXDIR] = "", file[DOS_MAXFILE] = "",
         ext[DOS_MAXEXT] = "";
    dos_fnsplit(spec, drive, dir, file, ext);
    return std::string(drive) + dir;
}

void close_in_file()
{
    if (in_file) {
        std::fclose(in_file);
        in_file = nullptr;
    }
}

// Opens the floss table and matches every colour again; message 56 when it is missing.
void match_flosses()
{
    in_file = dos_fopen(rgb_file_here, "rb");
    if (!in_file) {
        Error_message_about(MSG_NO_FLOSS_TABLE, MSG_ORDINARY, rgb_file_here);
        return;
    }
    Assign_dmc_to_rgb();
}

// A chart file brings the flosses the user chose; they are replaced only on request.
bool replace_chart_flosses()
{
    char first[32] = "", second[32] = "";
    char *lines[2] = {first, second};
    Read_from_library(2, "override.pmt", lines, 32);
    GRDISPLAYMOUSE(1);
    return yesno(first, second) == 1;
}

// A path the buffers cannot hold is refused by name, never cut to another file's.
bool path_fits(const std::string &path)
{
    if (path.size() < PATH_CHARS)
        return true;
    Error_message_about(MSG_PATH_TOO_LONG, MSG_ORDINARY, path.c_str());
    return false;
}

int16_t open_file(uint8_t type, const std::string &folder, const char *name)
{
    if (!path_fits(folder + name))
        return -1;
    copy_path(input_file_name, folder + name);
    in_file = dos_fopen(input_file_name, "rb");
    if (!in_file) {
        Error_message_about(MSG_CANNOT_OPEN, MSG_ORDINARY, input_file_name);
        return -1;
    }
    if (type == TYPE_FLOSS_TABLE) {
        // A damaged table is refused; the one in use stays the floss table.
        if (Assign_dmc_to_rgb(input_file_name) == 0) {
            copy_path(rgb_file_here, input_file_name);
            if (NUM_OF_SYMBOLS > 0)
                mark_chart_changed();  // the chart's flosses come from the new table
        }
        return -1;
    }
    GRDISPLAYMOUSE(0);
    // Photographs, and GIF pictures larger than the chart, keep the old chart on failure.
    const bool imported =
        (type == TYPE_GIF || type == TYPE_GIF_INFO) && picture_needs_import(in_file);
    int8_t r;
    if (imported) {
        close_in_file();
        r = open_picture(input_file_name);
        type = TYPE_GIF;
    } else {
        r = unpackgif(in_file, &type);
        close_in_file();
    }
    GRDISPLAYMOUSE(1);
    if (type == TYPE_MOTIF_SIZE)
        return r;  // a motif to place: its header only; the placing reports errors
    if (r > 0) {
        Error_message(uint8_t(r), MSG_ORDINARY);
        if (!imported) {
            Initialize_grid();
            mark_chart_saved("");  // the chart is empty again: no file, no changes
        }
        return r;
    }
    if (r < 0 || (type != TYPE_GIF && type != TYPE_CHART))
        return r;
    if (type == TYPE_GIF)
        Offer_colour_zero();
    mark_chart_saved(input_file_name);
    std::snprintf(saves.own_file, PATH_CHARS, "%s", type == TYPE_CHART ? input_file_name : "");
    if (type == TYPE_GIF || replace_chart_flosses()) {
        match_flosses();
        // A chart file's own flosses matched again differ from the file's.
        if (type == TYPE_CHART)
            mark_chart_changed();
    }
    Set_up_pages(0);
    REDRAW = 1;
    current_file_type = type;
    return 0;
}

// The saved name's extension becomes the type's, unless it already is exactly that.
std::string with_extension(const char *name, const char *extension)
{
    std::string n = name;
    const size_t dot = n.find('.');
    const std::string wanted = std::string(".") + extension;
    if (dot == std::string::npos)
        return n + wanted;
    if (n.substr(dot) == wanted)
        return n;
    return n.substr(0, dot) + wanted;
}

// A path as a message shows it: its end, cut to what fits the screen beside `room` more
// characters.
std::string shown_path(const std::string &path, int room)
{
    const int fits = (max_x_screen - left_window_corner) / 8 - room;
    if (fits < 8 || int(path.size()) <= fits)
        return path;
    return "..." + path.substr(path.size() - size_t(fits - 3));
}

// Whether two DOS paths name one existing file.
bool same_file(const char *a, const char *b)
{
    char host_a[PATH_CHARS * 4], host_b[PATH_CHARS * 4];
    if (!a[0] || !b[0] || dos_host_path(a, host_a, int(sizeof host_a)) != 0 ||
        dos_host_path(b, host_b, int(sizeof host_b)) != 0)
        return false;
    std::error_code ec;
    return std::filesystem::equivalent(host_a, host_b, ec) && !ec;
}

// A save over an existing file other than the chart's own asks first; 1 to go on.
// The picture a chart was made from is not its own: a reduced chart saved under the
// name offered would replace the photograph.
bool may_replace(const std::string &path)
{
    if (!dos_exists(path.c_str(), 0) || same_file(path.c_str(), saves.own_file))
        return true;
    const std::string first = fill_in(library_prompt("replace.pmt", 0), {shown_path(path, 15)});
    const std::string second = library_prompt("replace.pmt", 1);
    GRDISPLAYMOUSE(1);
    return yesno(first.c_str(), second.c_str()) == 1;
}

// A save of any type (3 chart file, 4 GIF picture, 15 motif, 12 and 17 printed pages)
// to the DOS path `path`; the chart's own file after types 3 and 4. -1 cancelled or
// failed, else Save_now's result.
int16_t save_to(uint8_t type, const std::string &path)
{
    if (!path_fits(path) || !may_replace(path))
        return -1;
    in_file = save_open(&save_target, path.c_str());
    if (!in_file) {
        report_save_failure(path.c_str(), save_target.error, save_target.read_only);
        return -1;
    }
    const int8_t r = Save_now(type);
    if (r != 0)
        return r;
    if (type == TYPE_SAVE_CHART || type == TYPE_SAVE_GIF) {
        mark_chart_saved(path.c_str());
        copy_path(saves.own_file, path);
    }
    message(fill_in(library_prompt("replace.pmt", 2), {shown_path(path, 14)}).c_str());
    return 0;
}

int16_t save_file(uint8_t type, const std::string &folder, const char *name)
{
    return save_to(type, folder + with_extension(name, type == TYPE_SAVE_CHART ? "PAV" : "GIF"));
}

// The chart file the changes go to: the chart's own file as a chart file (its folder and
// name, extension PAV), else the last name in the working directory, else CHART.PAV.
std::string changes_target()
{
    if (chart_home[0]) {
        const std::string folder = drive_and_directory(chart_home);
        char drive[DOS_MAXDRIVE] = "", dir[DOS_MAXDIR] = "", file[DOS_MAXFILE] = "",
             ext[DOS_MAXEXT] = "";
        dos_fnsplit(chart_home, drive, dir, file, ext);
        return folder + file + ".PAV";
    }
    const char *name = file_name[0] ? file_name : "CHART";
    return std::string(current_directory ? current_directory : "") + with_extension(name, "PAV");
}

}  // namespace

int Ask_save_changes()
{
    const std::string target = changes_target();
    char drive[DOS_MAXDRIVE] = "", dir[DOS_MAXDIR] = "", file[DOS_MAXFILE] = "",
         ext[DOS_MAXEXT] = "";
    dos_fnsplit(target.c_str(), drive, dir, file, ext);
    const std::string first = fill_in(library_prompt("changes.pmt", 0), {std::string(file) + ext});
    const std::string second = library_prompt("changes.pmt", 1);
    GRDISPLAYMOUSE(1);
    switch (yesnomaybe(first.c_str(), second.c_str())) {
    case 1:
        return save_to(TYPE_SAVE_CHART, target) == 0 ? 1 : 0;
    case 2:
        return 1;
    default:
        return 0;
    }
}

int16_t Show_file_name(uint8_t which_file_type, uint8_t which_way)
{
    // The print commands save the printed chart.
    const uint8_t type = (which_file_type == 200 || which_file_type == 224)
                             ? uint8_t(TYPE_PRINTED_CHART)
                             : which_file_type;
    char *name_variable = type == TYPE_MOTIF_SIZE ? lib_file_name : file_name;
    const FILE_TYPE ft = type_of(type);
    const bool opening = which_way == WAY_OPEN;
    // A picture, chart file or motif opened as the chart replaces it.
    const bool replaces_chart =
        opening && (type == TYPE_GIF || type == TYPE_CHART || type == TYPE_CHART_INFO ||
                    type == TYPE_GIF_INFO || type == TYPE_MOTIF);
    if (replaces_chart && !may_leave())
        return -1;

    char file_spec[CHOOSER_SPEC_CHARS];
    if (std::snprintf(file_spec, sizeof file_spec, "%s*.%s", *ft.directory, ft.extension) >=
        int(sizeof file_spec)) {
        Error_message_about(MSG_PATH_TOO_LONG, MSG_ORDINARY, *ft.directory);
        return -1;
    }

    // The name offered: nothing when opening; when saving, the last name with the
    // type's extension in place of its last three characters.
    char name[CHOOSER_NAME_CHARS] = "";
    if (opening) {
        DOSYMBOLS = 1;
    } else {
        std::snprintf(name, sizeof name, "%s", file_name);
        const size_t n = std::strlen(name);
        if (n > 4)
            std::memcpy(name + n - 3, type == TYPE_SAVE_CHART ? "PAV" : "GIF", 3);
    }
    const bool picture = opening && (type == TYPE_GIF || type == TYPE_GIF_INFO);
    if ((picture ? choosePicture : chooseFile)(file_spec, name, left_window_corner,
                                               top_window_corner, available_drives) == 0)
        return -1;
    std::snprintf(name_variable, 13, "%s", name);

    const std::string folder = drive_and_directory(file_spec);
    // The floss table's path changes only once the new table has opened.
    if (type != TYPE_FLOSS_TABLE)
        copy_path(*ft.directory, folder);
    return opening ? open_file(type, folder, name) : save_file(type, folder, name);
}
