// kit/save_file.cpp — writing a file so that a failure never costs the old one. The new
// contents go to a temporary file beside the target; only a fully written, flushed and
// synced temporary file is renamed over the target. A target that is a symbolic link is
// written through: the file the link finally points at is replaced, the link stays.
#include "kit/save_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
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

FILE *save_open(SAVEFILE *s, const char *dos_path)
{
    if (s == nullptr)
        return nullptr;
    s->fp = nullptr;
    s->host_tmp[0] = s->host_target[0] = 0;
    char host[4096];
    if (dos_host_path(dos_path, host, int(sizeof host)) != 0)
        return nullptr;
    std::string target = host;
    if (!follow_links(target) || !copy_path(s->host_target, sizeof s->host_target, target))
        return nullptr;
    struct stat st;
    mode_t mode = 0666;
    const bool existed = stat(target.c_str(), &st) == 0;
    if (existed) {
        if (!S_ISREG(st.st_mode))
            return nullptr;
        mode = st.st_mode & 07777;
    }
    const size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    int fd = -1;
    std::string tmp;
    for (int tries = 0; tries < 100 && fd < 0; tries++) {
        tmp = dir_of(target) + "/." + base + "." + std::to_string(getpid()) + "." +
              std::to_string(++saving.counter) + ".tmp";
        fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existed ? 0600 : mode);
        if (fd < 0 && errno != EEXIST)
            return nullptr;
    }
    if (fd < 0)
        return nullptr;
    // The new file keeps the permissions (and, where allowed, the owner) of the old one.
    if (existed)
        (void)!fchown(fd, st.st_uid, st.st_gid);
    if (existed && fchmod(fd, mode) != 0) {
        close(fd);
        unlink(tmp.c_str());
        return nullptr;
    }
    if (!copy_path(s->host_tmp, sizeof s->host_tmp, tmp)) {
        close(fd);
        unlink(tmp.c_str());
        return nullptr;
    }
    s->fp = fdopen(fd, "wb");
    if (s->fp == nullptr) {
        close(fd);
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
    bool ok = std::ferror(fp) == 0 && std::fflush(fp) == 0 && fsync(fileno(fp)) == 0;
    s->fp = nullptr;
    ok = std::fclose(fp) == 0 && ok;
    if (ok)
        ok = rename(s->host_tmp, s->host_target) == 0;
    if (!ok) {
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
