// kit/dos_files.cpp — DOS paths on the Linux file system. C: is "/", the only drive.
// Every name in a directory has one DOS name: the name itself upper-cased when it fits
// 8.3 and no other name of the directory takes that form first, else an alias
// NNNNNN~K.EXT. The aliases of a directory come from its
// real names sorted byte-wise, so they stay the same while the directory does; every
// path given to this module is resolved through them, component by component.
#include "kit/dos_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

// Maps DOS paths onto the Linux tree and runs file calls and directory searches on the result.
// resolve walks a path and lets find_component turn each part into a real name, using the table
// dos_names builds for that directory; dos_from_host_path reads the same table the other way. The
// file calls hand the resolved path to the C library. dos_findfirst collects its matches at once
// into a slot of the shared dos.searches, and dos_findnext hands them out from there until the
// slot is released, so entries created during a search do not show up in it.
struct DirName {
    std::string real;  // the name on disk
    std::string dos;   // its 8.3 name or alias, upper case
};

// One match as it stood when dos_findfirst ran, with time and date already packed in DOS form.
struct Found {
    std::string dos;
    uint8_t attrib;
    uint16_t time, date;
    int32_t size;
};

// One directory search in progress; owner guards against a stale ff_search.
struct Search {
    // Null marks the slot as free.
    ffblk *owner = nullptr;
    std::vector<Found> found;
    // Index of the entry the next dos_findnext call returns.
    size_t next = 0;
};

constexpr int kSearchSlots = 16;

}  // namespace

static struct {
    Search searches[kSearchSlots];
    int next_slot = 0;  // the slot a new search takes when all are busy
} dos = {};

void dos_files_reset()
{
    // Clearing the owners ends every running search: an ffblk still pointing at a slot gets -1
    // from dos_findnext.
    for (auto &s : dos.searches)
        s = Search{};
    dos.next_slot = 0;
}

static bool is_sep(char c)
{
    return c == '\\' || c == '/';
}

static char up(char c)
{
    // toupper is undefined for negative values, which bytes above 127 become where char is signed.
    return char(std::toupper(static_cast<unsigned char>(c)));
}

static std::string upper(std::string_view s)
{
    std::string r(s);
    for (auto &c : r)
        c = up(c);
    return r;
}

static bool equal_nocase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (up(a[i]) != up(b[i]))
            return false;
    return true;
}

// Characters DOS allows in a short name besides letters and digits.
static bool dos_char(char c)
{
    if (std::isalnum(static_cast<unsigned char>(c)))
        return true;
    // strchr also finds the terminating zero, so a zero character has to be ruled out first.
    return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// A name that is its own DOS name, upper-cased: base 1-8 and extension 0-3 valid
// characters, one dot at most.
static bool fits_83(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    const size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3)
        return false;
    // A name ending in its only dot, such as "FOO.", does not count as its own DOS name and gets
    // an alias.
    if (dot != std::string_view::npos && ext.empty())
        return false;
    // The split is at the first dot, so "A.B.C" has the extension "B.C", short enough but refused
    // here.
    if (ext.find('.') != std::string_view::npos)
        return false;
    for (char c : name)
        if (c != '.' && !dos_char(c))
            return false;
    return true;
}

static std::string clean_part(std::string_view s)
{
    // Unusable characters are dropped, not replaced: "my file" becomes "MYFILE". The result may be
    // empty, which dos_names covers with "_".
    std::string r;
    for (char c : s)
        if (c != '.' && c != ' ' && dos_char(c))
            r += up(c);
    return r;
}

static std::string join(const std::string &dir, const std::string &name);

static bool is_directory(const std::string &path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a directory counts as one.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The DOS names of every entry of the directory host_dir ("." and ".." left out). A
// directory whose name holds a dot is aliased without an extension, so that listings
// of the names without one (the file chooser's "*.") show every folder.
static std::vector<DirName> dos_names(const std::string &host_dir,
                                      const std::vector<std::string> &reals)
{
    // readdir gives no fixed order; without the sort, the ~K numbers could change from one listing
    // to the next.
    std::vector<std::string> sorted = reals;
    std::sort(sorted.begin(), sorted.end());
    std::vector<DirName> out;
    std::unordered_set<std::string> taken;
    auto is_taken = [&](const std::string &n) { return taken.count(n) != 0; };
    std::vector<std::string> need_alias;
    // Names that fit keep their own; of two that differ only in case the upper-case one
    // (first in byte order) wins and the other gets an alias.
    std::unordered_set<std::string> dotted_dirs;
    for (const auto &r : sorted)
        if (r.find('.') != std::string::npos && is_directory(join(host_dir, r)))
            dotted_dirs.insert(r);
    // All names that keep their own form are claimed before any alias is made, so an alias can't
    // take the place of a real "FOO~1".
    for (const auto &r : sorted) {
        if (fits_83(r) && !is_taken(upper(r)) && !dotted_dirs.count(r)) {
            taken.insert(upper(r));
            out.push_back({r, upper(r)});
        } else {
            need_alias.push_back(r);
        }
    }
    for (const auto &r : need_alias) {
        const size_t dot = r.rfind('.');
        // A dot in front starts no extension: ".bashrc" is all base and becomes "BASHRC~1".
        const bool has_ext = dot != std::string::npos && dot > 0 && !dotted_dirs.count(r);
        std::string base = clean_part(has_ext ? std::string_view(r).substr(0, dot) : r);
        std::string ext = has_ext ? clean_part(std::string_view(r).substr(dot + 1)) : "";
        if (base.empty())
            base = "_";
        if (ext.size() > 3)
            ext.resize(3);
        for (int k = 1; k < 1000000; k++) {
            const std::string tail = "~" + std::to_string(k);
            // The tail takes its room from the base, keeping it within 8: "longfilename.text"
            // gives "LONGFI~1.TEX", and from ~10 on five base characters remain. The longest tail,
            // ~999999, still leaves one.
            std::string cand = base.substr(0, 8 - tail.size()) + tail;
            if (!ext.empty())
                cand += "." + ext;
            if (!is_taken(cand)) {
                taken.insert(cand);
                out.push_back({r, cand});
                break;
            }
        }
    }
    return out;
}

static bool list_dir(const std::string &host_dir, std::vector<std::string> &names)
{
    // False means the directory could not be opened, which callers treat differently from an empty
    // one.
    DIR *d = opendir(host_dir.empty() ? "/" : host_dir.c_str());
    if (d == nullptr)
        return false;
    while (dirent *e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    closedir(d);
    return true;
}

static std::string join(const std::string &dir, const std::string &name)
{
    if (dir.empty() || dir == "/")
        return "/" + name;
    return dir + "/" + name;
}

// The real name in host_dir that the DOS component comp stands for: the exact name, a
// name equal ignoring case, or the name behind an alias. Empty when there is none.
static std::string find_component(const std::string &host_dir, const std::string &comp)
{
    struct stat st;
    std::vector<std::string> names;
    // A directory may allow access to its entries without allowing a listing. Then only the exact
    // name can be tested, and lstat accepts even a dangling link.
    if (!list_dir(host_dir, names))
        return lstat(join(host_dir, comp).c_str(), &st) == 0 ? comp : std::string();
    // The exact name wins over any DOS name: with both "Foo" and "foo" on disk, "foo" finds itself
    // although its alias is FOO~1.
    if (std::find(names.begin(), names.end(), comp) != names.end())
        return comp;
    // Without a "~" only a name equal ignoring case can be meant; one such is the answer.
    if (comp.find('~') == std::string::npos) {
        // Counting matches spares the cost of the alias table in the common case. Two or more go
        // on to dos_names, which decides which of them owns the plain form.
        int same = 0;
        std::string hit;
        for (const auto &n : names)
            if (equal_nocase(n, comp)) {
                same++;
                hit = n;
            }
        if (same == 0)
            return {};
        if (same == 1)
            return hit;
    }
    for (const auto &dn : dos_names(host_dir, names))
        if (equal_nocase(dn.dos, comp))
            return dn.real;
    // Reached, for example, when two long names differ only in case and comp has the case of
    // neither, since the table holds just their aliases. Sorting makes the choice independent of
    // readdir order.
    std::sort(names.begin(), names.end());
    for (const auto &n : names)
        if (equal_nocase(n, comp))
            return n;
    return {};
}

static std::string host_cwd()
{
    char buf[PATH_MAX];
    if (getcwd(buf, sizeof buf) == nullptr)
        return "/";
    return buf;
}

// Resolves a DOS path to an absolute Linux path; false for another drive.
static bool resolve(const char *dos_path, std::string &host)
{
    if (dos_path == nullptr)
        return false;
    std::string_view p(dos_path);
    if (p.size() >= 2 && p[1] == ':') {
        if (up(p[0]) != 'C')
            return false;
        p.remove_prefix(2);
    }
    // The drive prefix is gone by now, so "C:FOO" is relative to the current directory while
    // "C:\FOO" starts at the root.
    std::string cur = (!p.empty() && is_sep(p[0])) ? std::string("/") : host_cwd();
    bool exists = true;  // while every component so far names something on disk
    size_t i = 0;
    while (i < p.size()) {
        while (i < p.size() && is_sep(p[i]))
            i++;
        size_t j = i;
        while (j < p.size() && !is_sep(p[j]))
            j++;
        std::string comp(p.substr(i, j - i));
        i = j;
        if (comp.empty() || comp == ".")
            continue;
        if (comp == "..") {
            const size_t slash = cur.rfind('/');
            // The parent is found by cutting the text, not by asking the disk: "/a/b" becomes
            // "/a", and "/a" or "/" becomes "/".
            cur = slash == 0 || slash == std::string::npos ? "/" : cur.substr(0, slash);
            continue;
        }
        std::string real;
        if (exists)
            real = find_component(cur, comp);
        // From the first missing component on, parts are kept as typed, with no further lookups.
        // This is how a file or directory about to be created gets its name.
        if (real.empty()) {
            exists = false;
            real = comp;
        }
        cur = join(cur, real);
    }
    host = cur;
    return true;
}

static int copy_out(const std::string &s, char *buf, int size)
{
    // The terminator counts towards size. A result that doesn't fit is refused rather than cut,
    // because a shortened path could name something else.
    if (buf == nullptr || size <= 0 || s.size() + 1 > size_t(size))
        return -1;
    std::memcpy(buf, s.c_str(), s.size() + 1);
    return 0;
}

int dos_host_path(const char *dos_path, char *host, int size)
{
    std::string h;
    if (!resolve(dos_path, h))
        return -1;
    return copy_out(h, host, size);
}

// Relative input is first put behind the current directory, then "." and ".." are worked out on
// the text. Each remaining part is looked up in its own directory's table, so
// "/tmp/longfilename.text" can become "C:\TMP\LONGFI~1.TEX".
int dos_from_host_path(const char *host, char *dos_path, int size)
{
    if (host == nullptr)
        return -1;
    std::string h(host);
    if (h.empty() || h[0] != '/')
        h = host_cwd() + "/" + h;
    // The root is left out here because its backslash comes from the parts.empty() test at the
    // end.
    const bool trailing = h.size() > 1 && h.back() == '/';
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < h.size()) {
        size_t j = h.find('/', i);
        if (j == std::string::npos)
            j = h.size();
        std::string comp = h.substr(i, j - i);
        i = j + 1;
        if (comp.empty() || comp == ".")
            continue;
        if (comp == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(comp);
    }
    std::string dir = "/";
    std::string out = "C:";
    for (const auto &comp : parts) {
        std::string dos_name;
        std::vector<std::string> names;
        if (list_dir(dir, names))
            for (const auto &dn : dos_names(dir, names))
                if (dn.real == comp)
                    dos_name = dn.dos;
        // A part that isn't on disk, or whose directory can't be listed, has no alias to look up;
        // it passes only if it is a valid 8.3 name itself.
        if (dos_name.empty()) {
            if (!fits_83(comp))
                return -1;
            dos_name = upper(comp);
        }
        out += "\\" + dos_name;
        // The walk goes on with the real name, since list_dir needs a Linux path.
        dir = join(dir, comp);
    }
    if (parts.empty() || trailing)
        out += "\\";
    return copy_out(out, dos_path, size);
}

FILE *dos_fopen(const char *dos_path, const char *mode)
{
    std::string h;
    // The file need not exist: for a writing mode, resolve still yields the path at which to
    // create it.
    if (!resolve(dos_path, h) || mode == nullptr)
        return nullptr;
    return std::fopen(h.c_str(), mode);
}

int dos_remove(const char *dos_path)
{
    std::string h;
    if (!resolve(dos_path, h))
        return -1;
    return std::remove(h.c_str()) == 0 ? 0 : -1;
}

int dos_exists(const char *dos_path, int want_directory)
{
    std::string h;
    struct stat st;
    if (!resolve(dos_path, h) || stat(h.c_str(), &st) != 0)
        return 0;
    // Both sides are reduced to true or false, so any nonzero want_directory asks for a directory;
    // everything else on disk, devices included, answers to 0.
    return (S_ISDIR(st.st_mode) != 0) == (want_directory != 0) ? 1 : 0;
}

int dos_getdisk()
{
    // Drives count from 0 for A, so 2 is C, the one number dos_probe_drive accepts.
    return 2;
}

int dos_setdisk(int)
{
    // The argument is ignored, as there is no other drive to change to.
    return 3;
}

int dos_getcwd(char *buf, int size)
{
    // Larger than DOS_MAXPATH so that a deep directory can still be converted; whether it fits the
    // caller is decided by copy_out.
    char tmp[DOS_MAXPATH + 512];
    const std::string h = host_cwd();
    if (dos_from_host_path(h.c_str(), tmp, int(sizeof tmp)) != 0)
        return -1;
    return copy_out(tmp, buf, size);
}

int dos_chdir(const char *path)
{
    std::string h;
    if (!resolve(path, h))
        return -1;
    // Changes the directory of the whole process, which host_cwd reads back for every later
    // relative path.
    return chdir(h.c_str()) == 0 ? 0 : -1;
}

int dos_mkdir(const char *path)
{
    std::string h;
    if (!resolve(path, h))
        return -1;
    // The process umask takes its bits off 0777.
    return mkdir(h.c_str(), 0777) == 0 ? 0 : -1;
}

int dos_probe_drive(int drive)
{
    // Returns 0 for a usable drive and 1 otherwise, the reverse of dos_exists.
    if (drive != 2)
        return 1;
    DIR *d = opendir("/");
    if (d == nullptr)
        return 1;
    closedir(d);
    return 0;
}

static void copy_cut(char *dst, std::string_view src, int cap)
{
    if (dst == nullptr)
        return;
    // cap includes the terminator and must be at least 1. Unlike copy_out this shortens silently,
    // and a null dst is skipped so that dos_fnsplit's callers can leave out parts they don't need.
    const size_t n = std::min(src.size(), size_t(cap - 1));
    std::memcpy(dst, src.data(), n);
    dst[n] = 0;
}

int dos_fnsplit(const char *path, char *drive, char *dir, char *name, char *ext)
{
    // Cleared up front, so a part the path lacks comes back as an empty string.
    for (char *s : {drive, dir, name, ext})
        if (s != nullptr)
            *s = 0;
    if (path == nullptr)
        return 0;
    std::string_view p(path);
    while (!p.empty() && p[0] == ' ')
        p.remove_prefix(1);
    if (p.size() > DOS_MAXPATH - 1)
        p = p.substr(0, DOS_MAXPATH - 1);
    // Flags record what the path contains, even when the caller passed null for that part.
    // "C:\DIR\FILE.TXT" sets drive, directory, filename and extension and splits into "C:",
    // "\DIR\", "FILE" and ".TXT".
    int flags = 0;
    if (p.size() >= 2 && p[1] == ':') {
        flags |= DOS_DRIVE;
        copy_cut(drive, p.substr(0, 2), DOS_MAXDRIVE);
        p.remove_prefix(2);
    }
    size_t last = std::string_view::npos;
    for (size_t i = 0; i < p.size(); i++)
        if (is_sep(p[i]))
            last = i;
    // The directory keeps its closing separator, which leaves "\" for a file in the root.
    std::string_view d = last == std::string_view::npos ? "" : p.substr(0, last + 1);
    std::string_view file = p.substr(d.size());
    // "." and ".." name directories, not files.
    if (file == "." || file == "..") {
        d = p;
        file = {};
    }
    if (!d.empty()) {
        flags |= DOS_DIRECTORY;
        copy_cut(dir, d, DOS_MAXDIR);
    }
    // The last dot counts here: "A.B.C" splits into "A.B" and ".C", and a name with only a leading
    // dot is all extension.
    const size_t dot = file.rfind('.');
    std::string_view base = file, e;
    if (dot != std::string_view::npos) {
        base = file.substr(0, dot);
        e = file.substr(dot);
        flags |= DOS_EXTENSION;
        copy_cut(ext, e, DOS_MAXEXT);
    }
    if (!base.empty()) {
        flags |= DOS_FILENAME;
        copy_cut(name, base, DOS_MAXFILE);
    }
    if (file.find_first_of("*?") != std::string_view::npos)
        flags |= DOS_WILDCARDS;
    return flags;
}

void dos_fnmerge(char *path, const char *drive, const char *dir, const char *name, const char *ext)
{
    if (path == nullptr)
        return;
    // Missing punctuation is filled in: "C", "\DIR", "FILE" and "TXT" give "C:\DIR\FILE.TXT".
    // Parts from dos_fnsplit already carry theirs and get no second one.
    std::string r;
    if (drive != nullptr && *drive != 0) {
        r += drive[0];
        r += ':';
    }
    if (dir != nullptr && *dir != 0) {
        r += dir;
        if (!is_sep(r.back()))
            r += '\\';
    }
    if (name != nullptr)
        r += name;
    if (ext != nullptr && *ext != 0) {
        if (*ext != '.')
            r += '.';
        r += ext;
    }
    copy_cut(path, r, DOS_MAXPATH);
}

// DOS names padded into the 11 characters of a directory slot; "?" in the pattern
// matches any character there, a blank included.
static void to_slot(std::string_view name, bool pattern, char slot[11])
{
    std::memset(slot, ' ', 11);
    const size_t dot = name.rfind('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    auto fill = [&](std::string_view part, char *dst, int width) {
        for (int i = 0, k = 0; i < width && k < int(part.size()); k++) {
            if (pattern && part[k] == '*') {
                // A star fills the rest of its own field and ends it, so "A*B" means the same as
                // "A*". The extension is separate: "*" alone leaves it blank and matches only
                // names without one.
                while (i < width)
                    dst[i++] = '?';
                return;
            }
            dst[i++] = up(part[k]);
        }
    };
    fill(base, slot, 8);
    fill(ext, slot + 8, 3);
}

static bool matches(std::string_view pattern, std::string_view dos_name)
{
    char p[11], n[11];
    to_slot(pattern, true, p);
    to_slot(dos_name, false, n);
    for (int i = 0; i < 11; i++)
        if (p[i] != '?' && p[i] != n[i])
            return false;
    return true;
}

static void dos_stamp(time_t t, uint16_t &time_out, uint16_t &date_out)
{
    struct tm tmv;
    // DOS dates begin at 1980; anything earlier, or a time that can't be converted, becomes
    // midnight on the first day of that year.
    if (localtime_r(&t, &tmv) == nullptr || tmv.tm_year < 80) {
        time_out = 0;
        date_out = (1 << 5) | 1;
        return;
    }
    // The year has seven bits, so it stops at 127, which is 2107.
    const int year = std::min(tmv.tm_year - 80, 127);
    // Five bits are left for the seconds, so they are stored in steps of two: 13:45:30 packs 13,
    // 45 and 15 into 28079.
    time_out = uint16_t((tmv.tm_hour << 11) | (tmv.tm_min << 5) | (tmv.tm_sec / 2));
    date_out = uint16_t((year << 9) | ((tmv.tm_mon + 1) << 5) | tmv.tm_mday);
}

static bool found_entry(const std::string &path, const std::string &real, const std::string &d,
                        Found &f)
{
    struct stat st;
    // Following links gives the target's type and size; a dangling link fails here and is left out
    // of the listing.
    if (stat(path.c_str(), &st) != 0)
        return false;
    f.dos = d;
    f.attrib = 0;
    if (S_ISDIR(st.st_mode))
        f.attrib |= FA_DIREC;
    else if (S_ISREG(st.st_mode))
        f.attrib |= FA_ARCH;
    else
        f.attrib |= FA_SYSTEM;
    // Tested on the real name, because the DOS name has lost the leading dot. ".." is the parent
    // entry and stays visible.
    if (real.size() > 1 && real[0] == '.' && real != "..")
        f.attrib |= FA_HIDDEN;
    if ((st.st_mode & S_IWUSR) == 0)
        f.attrib |= FA_RDONLY;
    dos_stamp(st.st_mtime, f.time, f.date);
    // The DOS size field is a signed 32-bit number; a 3 GiB file is reported as 2147483647 bytes
    // instead of a negative size.
    f.size = st.st_size > INT32_MAX ? INT32_MAX : int32_t(st.st_size);
    if (S_ISDIR(st.st_mode))
        f.size = 0;
    return true;
}

// Directories only with FA_DIREC, hidden and system entries only when asked for.
static bool wanted(uint8_t attrib, int mask)
{
    if ((attrib & FA_DIREC) && !(mask & FA_DIREC))
        return false;
    if ((attrib & FA_HIDDEN) && !(mask & FA_HIDDEN))
        return false;
    if ((attrib & FA_SYSTEM) && !(mask & FA_SYSTEM))
        return false;
    // The archive and read-only bits are not tested, so they never keep an entry out.
    return true;
}

static void fill_ffblk(ffblk *f, const Found &x)
{
    f->ff_attrib = x.attrib;
    f->ff_ftime = x.time;
    f->ff_fdate = x.date;
    f->ff_fsize = x.size;
    copy_cut(f->ff_name, x.dos, int(sizeof f->ff_name));
}

static Search *live_search(ffblk *f)
{
    // ff_search is only compared with slot addresses, never followed, so a leftover pointer does
    // no harm. The owner test also means that a copy of an ffblk at another address can't continue
    // the search.
    for (auto &s : dos.searches)
        if (&s == f->ff_search && s.owner == f)
            return &s;
    return nullptr;
}

int dos_findfirst(const char *pattern, ffblk *f, int attrib)
{
    if (f == nullptr)
        return -1;
    // Cleared before anything can fail, so after an error dos_findnext finds no search to
    // continue.
    f->ff_search = nullptr;
    if (pattern == nullptr)
        return -1;
    std::string_view p(pattern);
    size_t last = std::string_view::npos;
    // A colon in second place ends the directory part as well: "C:*.TXT" splits into "C:" and
    // "*.TXT".
    for (size_t i = 0; i < p.size(); i++)
        if (is_sep(p[i]) || (i == 1 && p[i] == ':'))
            last = i;
    const std::string dir(last == std::string_view::npos ? "" : p.substr(0, last + 1));
    const std::string_view pat = p.substr(dir.size());
    std::string host;
    if (!resolve(dir.empty() ? "." : dir.c_str(), host))
        return -1;
    std::vector<std::string> names;
    if (!list_dir(host, names))
        return -1;
    std::vector<Found> found;
    const std::string star = upper(pat);
    // list_dir leaves ".." out, so it is added here, ahead of the sorted names, for patterns that
    // ask for a whole listing. The root has no parent to show.
    if (host != "/" && (star == "*" || star == "*." || star == "*.*")) {
        Found x;
        if (found_entry(join(host, ".."), "..", "..", x) && wanted(x.attrib, attrib))
            found.push_back(x);
    }
    std::vector<DirName> dn = dos_names(host, names);
    // dos_names puts aliases after the names that fit; sorting mixes them into one order.
    std::sort(dn.begin(), dn.end(),
              [](const DirName &a, const DirName &b) { return a.dos < b.dos; });
    for (const auto &e : dn) {
        Found x;
        // The name is matched first, which saves a stat for entries the pattern rules out.
        if (matches(pat, e.dos) && found_entry(join(host, e.real), e.real, e.dos, x) &&
            wanted(x.attrib, attrib))
            found.push_back(x);
    }
    if (found.empty())
        return -1;
    Search *s = nullptr;
    for (auto &slot : dos.searches)
        if (slot.owner == nullptr) {
            s = &slot;
            break;
        }
    // With all 16 slots busy, they are taken over in turn, which also recovers searches abandoned
    // before their end. The displaced ffblk no longer owns its slot, so its next dos_findnext
    // returns -1.
    if (s == nullptr) {
        s = &dos.searches[dos.next_slot];
        dos.next_slot = (dos.next_slot + 1) % kSearchSlots;
    }
    *s = Search{};
    s->owner = f;
    s->found = std::move(found);
    // Entry 0 is handed out by this very call.
    s->next = 1;
    f->ff_search = s;
    fill_ffblk(f, s->found[0]);
    // A single match needs no slot; releasing it now serves callers that never ask for a second
    // one, and dos_findnext then returns -1.
    if (s->found.size() == 1)
        dos_findclose(f);
    return 0;
}

int dos_findnext(ffblk *f)
{
    if (f == nullptr)
        return -1;
    Search *s = live_search(f);
    if (s == nullptr)
        return -1;
    // Handing out the last entry doesn't free the slot; the call after it does, or dos_findclose.
    if (s->next >= s->found.size()) {
        dos_findclose(f);
        return -1;
    }
    fill_ffblk(f, s->found[s->next++]);
    return 0;
}

void dos_findclose(ffblk *f)
{
    if (f == nullptr)
        return;
    // A repeated close, or one on an ffblk whose slot was taken over, finds no live search and
    // leaves the slot's present owner alone.
    if (Search *s = live_search(f))
        *s = Search{};
    f->ff_search = nullptr;
}
