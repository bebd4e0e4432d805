// kit/save_file.cpp — writing a file so that a failure never costs the old one. The new
// contents go to a temporary file beside the target; only a fully written, flushed and
// synced temporary file is renamed over the target. A target that is a symbolic link is
// written through: the file the link finally points at is replaced, the link stays. A
// file that the user may not write (no write permission, or another user's file) is
// read-only: the save is refused, since the rename would replace it regardless. Writes
// go through the stream's own write function, so the errno of the failing write is
// kept, however much else runs before the commit.
#include "kit/save_file.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/dos_files.h"

static struct {
    unsigned counter = 0;  // makes temporary names unique within the process
} saving = {};

static std::string dir_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The file a chain of symbolic links ends at (which need not exist yet).
static bool follow_links(std::string &path)
{
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        char buf[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
        if (n <= 0)
            return false;
        buf[n] = 0;
        path = buf[0] == '/' ? std::string(buf) : dir_of(path) + "/" + buf;
    }
    return false;
}

static bool copy_path(char *dst, size_t cap, const std::string &src)
{
    if (src.size() + 1 > cap)
        return false;
    std::memcpy(dst, src.c_str(), src.size() + 1);
    return true;
}

// ".NAME.PID.N.tmp": the PID of a temporary file's name, or 0 when it is not one.
static long temp_pid(const char *name)
{
    const size_t n = std::strlen(name);
    if (n < 9 || name[0] != '.' || std::strcmp(name + n - 4, ".tmp") != 0)
        return 0;
    // back over ".N" and ".PID"
    size_t end = n - 4, k = end;
    while (k > 0 && name[k - 1] >= '0' && name[k - 1] <= '9')
        k--;
    if (k == end || k < 2 || name[k - 1] != '.')
        return 0;
    end = k - 1;
    k = end;
    while (k > 0 && name[k - 1] >= '0' && name[k - 1] <= '9')
        k--;
    if (k == end || k < 2 || name[k - 1] != '.' || end - k > 9)
        return 0;
    return std::strtol(std::string(name + k, end - k).c_str(), nullptr, 10);
}

int save_remove_stale(const char *host_dir)
{
    DIR *d = opendir(host_dir);
    if (d == nullptr)
        return 0;
    int removed = 0;
    const std::string dir = host_dir;
    while (dirent *e = readdir(d)) {
        const long pid = temp_pid(e->d_name);
        // A process that runs (or that we may not signal) may still be saving.
        if (pid <= 0 || pid == long(getpid()) || kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        const std::string path = dir + "/" + e->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
            continue;
        if (unlink(path.c_str()) == 0)
            removed++;
    }
    closedir(d);
    return removed;
}

static void fail(SAVEFILE *s, int error)
{
    if (s->error == 0)
        s->error = error != 0 ? error : EIO;
}

// The stream's write: every byte reaches the file, or the errno is kept.
static ssize_t write_all(void *cookie, const char *buf, size_t size)
{
    auto *s = static_cast<SAVEFILE *>(cookie);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(s->fd, buf + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail(s, n < 0 ? errno : ENOSPC);
            return 0;
        }
        done += size_t(n);
    }
    return ssize_t(done);
}

static int close_fd(void *cookie)
{
    auto *s = static_cast<SAVEFILE *>(cookie);
    const int fd = s->fd;
    s->fd = -1;
    if (fd >= 0 && close(fd) != 0) {
        fail(s, errno);
        return -1;
    }
    return 0;
}

// Why the target may not be replaced: EACCES when it is read-only (no write permission
// for its owner, as DOS and a file manager show it, even for root; or none for this
// process, as for another user's file), EROFS for a read-only disk, else 0.
static int not_writable(const std::string &target, const struct stat &st)
{
    if ((st.st_mode & S_IWUSR) == 0)
        return EACCES;
    if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0)
        return 0;
    return errno == EROFS ? EROFS : EACCES;
}

FILE *save_open(SAVEFILE *s, const char *dos_path)
{
    if (s == nullptr)
        return nullptr;
    s->fp = nullptr;
    s->fd = -1;
    s->error = 0;
    s->read_only = 0;
    s->host_tmp[0] = s->host_target[0] = 0;
    std::snprintf(s->dos_target, sizeof s->dos_target, "%s", dos_path ? dos_path : "");
    char host[4096];
    if (dos_host_path(dos_path, host, int(sizeof host)) != 0) {
        fail(s, ENAMETOOLONG);
        return nullptr;
    }
    std::string target = host;
    if (!follow_links(target)) {
        fail(s, ELOOP);
        return nullptr;
    }
    if (!copy_path(s->host_target, sizeof s->host_target, target)) {
        fail(s, ENAMETOOLONG);
        return nullptr;
    }
    struct stat st;
    mode_t mode = 0666;
    const bool existed = stat(target.c_str(), &st) == 0;
    if (existed) {
        if (!S_ISREG(st.st_mode)) {
            fail(s, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
            return nullptr;
        }
        const int why = not_writable(target, st);
        if (why != 0) {
            s->read_only = why == EACCES;
            fail(s, why);
            return nullptr;
        }
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        fail(s, errno);
        return nullptr;
    }
    const std::string folder = dir_of(target);
    save_remove_stale(folder.c_str());
    const size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    int fd = -1;
    std::string tmp;
    for (int tries = 0; tries < 100 && fd < 0; tries++) {
        tmp = folder + "/." + base + "." + std::to_string(getpid()) + "." +
              std::to_string(++saving.counter) + ".tmp";
        fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existed ? 0600 : mode);
        if (fd < 0 && errno != EEXIST) {
            fail(s, errno);
            return nullptr;
        }
    }
    if (fd < 0) {
        fail(s, EEXIST);
        return nullptr;
    }
    // The new file keeps the permissions (and, where allowed, the owner) of the old one.
    if (existed)
        (void)!fchown(fd, st.st_uid, st.st_gid);
    if ((existed && fchmod(fd, mode) != 0) || !copy_path(s->host_tmp, sizeof s->host_tmp, tmp)) {
        fail(s, errno);
        close(fd);
        unlink(tmp.c_str());
        s->host_tmp[0] = 0;
        return nullptr;
    }
    s->fd = fd;
    cookie_io_functions_t io = {};
    io.write = write_all;
    io.close = close_fd;
    s->fp = fopencookie(s, "wb", io);
    if (s->fp == nullptr) {
        fail(s, errno);
        close(fd);
        s->fd = -1;
        unlink(tmp.c_str());
        s->host_tmp[0] = 0;
    }
    return s->fp;
}

void save_abort(SAVEFILE *s)
{
    if (s == nullptr)
        return;
    if (s->fp != nullptr)
        std::fclose(s->fp);
    s->fp = nullptr;
    if (s->host_tmp[0] != 0)
        unlink(s->host_tmp);
    s->host_tmp[0] = 0;
}

int save_commit(SAVEFILE *s)
{
    if (s == nullptr || s->fp == nullptr)
        return -1;
    FILE *fp = s->fp;
    // ferror is sticky: one failed write anywhere fails the whole save.
    bool ok = std::ferror(fp) == 0 && std::fflush(fp) == 0 && s->error == 0;
    if (ok && fsync(s->fd) != 0) {
        fail(s, errno);
        ok = false;
    }
    s->fp = nullptr;
    ok = std::fclose(fp) == 0 && ok && s->error == 0;
    if (ok && rename(s->host_tmp, s->host_target) != 0) {
        fail(s, errno);
        ok = false;
    }
    if (!ok) {
        fail(s, EIO);
        unlink(s->host_tmp);
        s->host_tmp[0] = 0;
        return -1;
    }
    s->host_tmp[0] = 0;
    const int dfd = open(dir_of(s->host_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        // The rename is done; a folder that cannot be synced does not undo it.
        fsync(dfd);
        close(dfd);
    }
    return 0;
}
