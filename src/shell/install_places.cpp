// shell/install_places.cpp — the folders of an installed program, found on the host
// side (Linux paths) and handed to the start-up as DOS paths. Nothing here changes a
// shipped file: the user's motif library is a copy, made once.
#include "shell/install_places.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <system_error>
#include <unistd.h>

#include "core/shared_state.h"
#include "kit/dos_files.h"
#include "shell/startup.h"

namespace fs = std::filesystem;

static int copy_out(const std::string &s, char *out, int size)
{
    if (s.empty() || int(s.size()) >= size)
        return -1;
    std::memcpy(out, s.c_str(), s.size() + 1);
    return 0;
}

int installed_data_dir(const char *exe, char *data_dir, int size)
{
    if (!exe || !*exe)
        return 0;
    std::error_code ec;
    const fs::path bin = fs::path(exe).parent_path();
    if (bin.filename() != "bin")
        return 0;
    const fs::path data = bin.parent_path() / "share" / "pavlom";
    if (!fs::is_regular_file(data / "pavlom.gxl", ec))
        return 0;
    return copy_out(data.string(), data_dir, size) == 0 ? 1 : 0;
}

static std::string home_dir()
{
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    const passwd *pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "";
}

int user_files_dir(const char *data_dir, char *dir, int size)
{
    // a relative XDG_CONFIG_HOME is invalid and ignored, as the base-directory rules say
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    fs::path base;
    if (xdg && xdg[0] == '/')
        base = xdg;
    else if (const std::string home = home_dir(); !home.empty())
        base = fs::path(home) / ".config";
    else
        return -1;
    const fs::path mine = base / "pavlom";
    std::error_code ec;
    fs::create_directories(mine, ec);
    if (!fs::is_directory(mine, ec))
        return -1;
    const fs::path lib = mine / "LIB";
    const fs::path shipped = fs::path(data_dir ? data_dir : "") / "LIB";
    if (!fs::exists(lib, ec) && fs::is_directory(shipped, ec)) {
        // copied into a temporary name and renamed, so a stopped copy is made again
        const fs::path part = mine / "LIB.part";
        fs::remove_all(part, ec);
        fs::copy(shipped, part, fs::copy_options::recursive, ec);
        if (!ec)
            fs::rename(part, lib, ec);
        if (ec)
            fs::remove_all(part, ec);
    }
    return copy_out(mine.string(), dir, size);
}

int working_dir(char *dir, int size)
{
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) && access(here, W_OK) == 0)
        return copy_out(here, dir, size);
    return copy_out(home_dir(), dir, size);
}

int program_path(char *exe, int size)
{
    const ssize_t n = readlink("/proc/self/exe", exe, size_t(size > 0 ? size - 1 : 0));
    if (n <= 0)
        return -1;
    exe[n] = 0;
    return 0;
}

void choose_directories(const char *exe)
{
    char data[PATH_MAX], mine[PATH_MAX], work[PATH_MAX];
    char dos_data[PATH_CHARS], dos_mine[PATH_CHARS], dos_work[PATH_CHARS];
    const bool installed = installed_data_dir(exe, data, sizeof data) == 1;
    // without a home for the user's files, they stay with the charts
    if (installed && working_dir(work, sizeof work) == 0 &&
        (user_files_dir(data, mine, sizeof mine) == 0 ||
         copy_out(work, mine, int(sizeof mine)) == 0) &&
        dos_from_host_path(data, dos_data, PATH_CHARS) == 0 &&
        dos_from_host_path(mine, dos_mine, PATH_CHARS) == 0 &&
        dos_from_host_path(work, dos_work, PATH_CHARS) == 0) {
        if (set_up_installed_directories(dos_mine, dos_data, dos_work) == 0)
            return;
    }
    char here[PATH_CHARS] = {};
    if (dos_getcwd(here, PATH_CHARS) != 0)
        here[0] = 0;
    set_up_directories(here);
}
