// kit/gx_virtual.cpp — off-screen images and the memory kinds behind them. An image
// holds hres x vres bytes, rows of bplin = hres bytes, from vptr; every copy clips its
// rectangle to both the source and the destination, so no call reads or writes outside
// an image or a page. Heap images remember in vhandle which allocator gave them; disk
// images keep the descriptor of their (already unlinked) file there.
#include "kit/gx_virtual.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "kit/dos_files.h"
#include "kit/gx_display.h"
#include "kit/screen.h"

namespace {

constexpr int16_t IMAGE_ID = 0x5856;  // "VX"
constexpr int MAX_SIDE = 32767;
constexpr int MAX_HOOKS = 8;

struct MEMORY_STATE {
    void *(*alloc)(size_t) = nullptr;
    int (*release)(void *) = nullptr;
    uint32_t (*coreleft)() = nullptr;
    int (*releases[MAX_HOOKS])(void *) = {};  // every release hook handed over so far
    int xmm_installed = 0;
    int dmm_installed = 0;
    char dmm_dir[4096] = {};  // Linux directory of disk images
};

MEMORY_STATE memory;

bool known_dtype(int dtype)
{
    switch (dtype) {
    case 2:
    case 5:
    case 7:
    case 36:
    case 37:
    case 39:
    case 40:
        return true;
    default:
        return false;
    }
}

// No image is larger than MAX_SIDE x MAX_SIDE bytes, so more free memory than this is as
// good as this much; a figure up to here is what the program can really use.
constexpr unsigned long long FREE_CAP = 1ull << 30;

uint32_t cap_free(unsigned long long v)
{
    return uint32_t(std::min(v, FREE_CAP));
}

// A file holding one number ("max" or anything else: false).
bool read_number(const char *path, unsigned long long *value)
{
    FILE *f = std::fopen(path, "r");
    if (!f)
        return false;
    const bool ok = std::fscanf(f, "%llu", value) == 1;
    std::fclose(f);
    return ok;
}

// What the control group's memory limit leaves; all when it sets none.
unsigned long long group_room()
{
    unsigned long long limit = 0, used = 0;
    if (!read_number("/sys/fs/cgroup/memory.max", &limit) ||
        !read_number("/sys/fs/cgroup/memory.current", &used))
        return ~0ull;
    return limit > used ? limit - used : 0;
}

// What a limit of this process (ulimit) leaves of resource: its soft limit less what
// the process uses of it (the /proc/self/status field in kB); all when there is none.
unsigned long long limit_room(int resource, const char *field)
{
    struct rlimit lim;
    if (getrlimit(resource, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY)
        return ~0ull;
    unsigned long long used_kb = 0;
    if (FILE *f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t n = std::strlen(field);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
                used_kb = std::strtoull(line + n + 1, nullptr, 10);
                break;
            }
        std::fclose(f);
    }
    const unsigned long long used = used_kb * 1024ull;
    return lim.rlim_cur > used ? lim.rlim_cur - used : 0;
}

// Room for a new mapping of the address space (every image kind is one).
unsigned long long address_room()
{
    return limit_room(RLIMIT_AS, "VmSize");
}

// Free memory for the heap: what the system has available, within the control group's
// and this process's limits.
unsigned long long mem_available()
{
    FILE *f = std::fopen("/proc/meminfo", "r");
    if (!f)
        return 0;
    char line[256];
    unsigned long long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1)
            break;
    std::fclose(f);
    return std::min(
        {kb * 1024ull, group_room(), address_room(), limit_room(RLIMIT_DATA, "VmData")});
}

// Linux directory of a DOS directory ("" the current one), without a trailing slash.
bool host_dir(const char *dos_dir, char *out, size_t size)
{
    if (!dos_dir || !*dos_dir) {
        std::snprintf(out, size, ".");
    } else if (std::isalpha(uint8_t(dos_dir[0])) && dos_dir[1] == ':') {
        if (dos_host_path(dos_dir, out, int(size)) != 0)
            return false;
    } else if (std::snprintf(out, size, "%s", dos_dir) >= int(size)) {
        return false;
    }
    for (size_t n = std::strlen(out); n > 1 && out[n - 1] == '/'; n--)
        out[n - 1] = 0;
    return true;
}

bool valid(const GXHEADER *vh)
{
    return vh && vh->vptr && vh->hres > 0 && vh->vres > 0;
}

// A copy of a w x h block from (sx, sy) of a sw x sh source to (dx, dy) of a dw x dh
// destination, cut to both; false when nothing is left.
bool clip_copy(int &sx, int &sy, int &dx, int &dy, int &w, int &h, int sw, int sh, int dw, int dh)
{
    auto cut = [](int &s, int &d, int &n, int s_size, int d_size) {
        if (s < 0) {
            n += s;
            d -= s;
            s = 0;
        }
        if (d < 0) {
            n += d;
            s -= d;
            d = 0;
        }
        n = std::min({n, s_size - s, d_size - d});
    };
    cut(sx, dx, w, sw, dw);
    cut(sy, dy, h, sh, dh);
    return w > 0 && h > 0;
}

uint8_t *page_pixels(int page)
{
    if (!kit_screen.graphics_on || page < 0 || page >= kit_screen.npages)
        return nullptr;
    return kit_screen.pages[page];
}

}  // namespace

// `user` is 0 for malloc, else 1 + the slot of the release hook that belongs to the
// allocator used, so a buffer goes back to its own allocator even after the hooks change.
void *kit_alloc(size_t bytes, int *user)
{
    void *p = nullptr;
    *user = 0;
    if (memory.alloc) {
        p = memory.alloc(bytes);
        for (int i = 0; i < MAX_HOOKS && memory.release; i++) {
            if (!memory.releases[i])
                memory.releases[i] = memory.release;
            if (memory.releases[i] == memory.release) {
                *user = i + 1;
                break;
            }
        }
    } else {
        p = std::malloc(bytes);
    }
    if (p)
        std::memset(p, 0, bytes);
    return p;
}

void kit_free(void *p, int user)
{
    if (!p)
        return;
    if (user > 0 && user <= MAX_HOOKS && memory.releases[user - 1])
        memory.releases[user - 1](p);
    else
        std::free(p);
}

int GXCREATEVIRTUAL(int vtype, GXHEADER *vh, int dtype, int width, int height)
{
    if (!vh || width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE)
        return gxERR_BADARG;
    if (!known_dtype(dtype))
        return gxERR_BADDISPLAY;
    std::memset(vh, 0, sizeof *vh);
    const size_t bytes = size_t(width) * size_t(height);
    uint8_t *pixels = nullptr;
    intptr_t handle = 0;
    switch (vtype) {
    case gxCMM:
    case gxXMM: {
        int user = 0;
        pixels = static_cast<uint8_t *>(kit_alloc(bytes, &user));
        if (!pixels)
            return gxERR_NOMEMORY;
        handle = user;
        break;
    }
    case gxEMM:
        return gxERR_NOTINSTALLED;
    case gxDMM: {
        if (!memory.dmm_installed)
            return gxERR_NOTINSTALLED;
        char tmpl[sizeof memory.dmm_dir + 32];
        std::snprintf(tmpl, sizeof tmpl, "%s/pavlom-image-XXXXXX", memory.dmm_dir);
        const int fd = mkstemp(tmpl);
        if (fd < 0)
            return gxERR_FILE;
        unlink(tmpl);  // the mapping keeps the space; nothing is left behind
        if (ftruncate(fd, off_t(bytes)) != 0) {
            close(fd);
            return gxERR_NOMEMORY;
        }
        void *m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (m == MAP_FAILED) {
            close(fd);
            return gxERR_NOMEMORY;
        }
        pixels = static_cast<uint8_t *>(m);
        handle = fd;
        break;
    }
    default:
        return gxERR_BADARG;
    }
    vh->id = IMAGE_ID;
    vh->version = 1;
    vh->dtype = int16_t(dtype);
    vh->x1 = 0;
    vh->y1 = 0;
    vh->x2 = int16_t(width - 1);
    vh->y2 = int16_t(height - 1);
    vh->hres = int16_t(width);
    vh->vres = int16_t(height);
    vh->nplanes = 1;
    vh->bitpx = 8;
    vh->bplin = int16_t(width);
    vh->vtype = int16_t(vtype);
    vh->vptr = pixels;
    vh->vhandle = handle;
    return gxSUCCESS;
}

int GXDESTROYVIRTUAL(GXHEADER *vh)
{
    if (!vh || !vh->vptr)
        return gxERR_BADARG;
    const size_t bytes = size_t(vh->hres) * size_t(vh->vres);
    if (vh->vtype == gxDMM) {
        munmap(vh->vptr, bytes);
        close(int(vh->vhandle));
    } else {
        kit_free(vh->vptr, int(vh->vhandle));
    }
    std::memset(vh, 0, sizeof *vh);
    return gxSUCCESS;
}

int GXGETVIRTUALSCANLINE(GXHEADER *vh, int row, uint8_t *buffer)
{
    if (!valid(vh) || !buffer || row < 0 || row >= vh->vres)
        return gxERR_BADARG;
    std::memcpy(buffer, vh->vptr + size_t(row) * size_t(vh->bplin), size_t(vh->bplin));
    return gxSUCCESS;
}

int GXSETVIRTUALSCANLINE(GXHEADER *vh, int row, const uint8_t *buffer)
{
    if (!valid(vh) || !buffer || row < 0 || row >= vh->vres)
        return gxERR_BADARG;
    std::memcpy(vh->vptr + size_t(row) * size_t(vh->bplin), buffer, size_t(vh->bplin));
    return gxSUCCESS;
}

int GXVIRTUALDISPLAY(GXHEADER *vh, int sx, int sy, int x1, int y1, int x2, int y2, int page)
{
    if (!valid(vh) || x2 < x1 || y2 < y1)
        return gxERR_BADARG;
    uint8_t *dst = page_pixels(page);
    if (!dst)
        return kit_screen.graphics_on ? gxERR_BADARG : gxERR_BADDISPLAY;
    int w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (clip_copy(sx, sy, x1, y1, w, h, vh->hres, vh->vres, kit_screen.width, kit_screen.height)) {
        for (int r = 0; r < h; r++)
            std::memcpy(dst + size_t(y1 + r) * size_t(kit_screen.width) + size_t(x1),
                        vh->vptr + size_t(sy + r) * size_t(vh->bplin) + size_t(sx), size_t(w));
        kit_screen.changes++;
    }
    return gxSUCCESS;
}

int GXDISPLAYVIRTUAL(int x1, int y1, int x2, int y2, int page, GXHEADER *vh, int dx, int dy)
{
    if (!valid(vh) || x2 < x1 || y2 < y1)
        return gxERR_BADARG;
    const uint8_t *src = page_pixels(page);
    if (!src)
        return kit_screen.graphics_on ? gxERR_BADARG : gxERR_BADDISPLAY;
    int w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (clip_copy(x1, y1, dx, dy, w, h, kit_screen.width, kit_screen.height, vh->hres, vh->vres))
        for (int r = 0; r < h; r++)
            std::memcpy(vh->vptr + size_t(dy + r) * size_t(vh->bplin) + size_t(dx),
                        src + size_t(y1 + r) * size_t(kit_screen.width) + size_t(x1), size_t(w));
    return gxSUCCESS;
}

int GXVIRTUALVIRTUAL(GXHEADER *src, int x1, int y1, int x2, int y2, GXHEADER *dst, int dx, int dy)
{
    if (!valid(src) || !valid(dst) || x2 < x1 || y2 < y1)
        return gxERR_BADARG;
    int w = x2 - x1 + 1, h = y2 - y1 + 1;
    if (!clip_copy(x1, y1, dx, dy, w, h, src->hres, src->vres, dst->hres, dst->vres))
        return gxSUCCESS;
    // rows in the order that keeps an overlapping copy within one image intact
    const bool upwards = src->vptr == dst->vptr && dy > y1;
    for (int k = 0; k < h; k++) {
        const int r = upwards ? h - 1 - k : k;
        std::memmove(dst->vptr + size_t(dy + r) * size_t(dst->bplin) + size_t(dx),
                     src->vptr + size_t(y1 + r) * size_t(src->bplin) + size_t(x1), size_t(w));
    }
    return gxSUCCESS;
}

uint32_t GXVIRTUALFREE(int vtype)
{
    switch (vtype) {
    case gxCMM:
        return memory.coreleft ? memory.coreleft() : cap_free(mem_available());
    case gxXMM:
        return cap_free(mem_available());
    case gxDMM: {
        struct statvfs st;
        if (!memory.dmm_installed || statvfs(memory.dmm_dir, &st) != 0)
            return 0;
        return cap_free(std::min((unsigned long long)st.f_bavail * st.f_frsize, address_room()));
    }
    default:
        return 0;
    }
}

int GXXMSINSTALLED()
{
    return 1;
}

int GXINSTALLXMM()
{
    memory.xmm_installed = 1;
    return gxSUCCESS;
}

int GXREMOVEXMM()
{
    memory.xmm_installed = 0;
    return gxSUCCESS;
}

int GXEMSINSTALLED()
{
    return 0;
}

int GXINSTALLDMM(const char *dos_dir)
{
    char dir[sizeof memory.dmm_dir];
    if (!host_dir(dos_dir, dir, sizeof dir) || access(dir, W_OK | X_OK) != 0)
        return gxERR_FILE;
    std::memcpy(memory.dmm_dir, dir, sizeof dir);
    memory.dmm_installed = 1;
    return gxSUCCESS;
}

int GXREMOVEDMM()
{
    memory.dmm_installed = 0;
    memory.dmm_dir[0] = 0;
    return gxSUCCESS;
}

int GXSETUSERMALLOC(void *(*alloc)(size_t), int (*release)(void *), uint32_t (*coreleft)())
{
    memory.alloc = alloc;
    memory.release = release;
    memory.coreleft = coreleft;
    return gxSUCCESS;
}
