// kit/printer_port.cpp — the printer ports. Each port opens its destination at its first
// use and collects bytes in a buffer that is written out when full and by
// printer_close_all. A write that makes no progress for the time limit gives up and the
// port then reports the failure (without "not busy") until it is initialised again, so
// a job never hangs on a printer that stopped taking bytes.
#include "kit/printer_port.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "kit/backend.h"
#include "kit/dos_files.h"
#include "kit/input_state.h"

enum { PORTS = 4, BUFFER_BYTES = 4096 };

struct PORT {
    int fd = -1;
    int failed = 0;         // status bits of the last failure, 0 when fine
    int opened_before = 0;  // headless: the file was started in this session
    std::string where;      // the device or file the port's bytes go to
    std::vector<uint8_t> pending;
};

static struct {
    std::string dos_dir;  // where LPTn.PRN files go; empty: the current directory
    int timeout_ms = 30000;
    PORT ports[PORTS];
} prn;

void printer_set_directory(const char *dos_dir)
{
    prn.dos_dir = dos_dir ? dos_dir : "";
}

void printer_set_timeout_ms(int ms)
{
    prn.timeout_ms = ms > 0 ? ms : 30000;
}

static int64_t now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

static int open_file(const char *host, int truncate)
{
    return open(host, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (truncate ? O_TRUNC : O_APPEND),
                0666);
}

// The print directory's LPTn.PRN, else the one in the current directory.
static int open_spool_file(int n, std::string *where)
{
    char name[24];
    std::snprintf(name, sizeof name, "LPT%d.PRN", n + 1);
    if (!prn.dos_dir.empty()) {
        std::string dos = prn.dos_dir;
        if (dos.back() != '\\' && dos.back() != '/')
            dos += '\\';
        dos += name;
        char host[4096];
        if (dos_host_path(dos.c_str(), host, int(sizeof host)) == 0) {
            const int fd = open_file(host, 0);
            if (fd >= 0) {
                *where = dos;
                return fd;
            }
        }
    }
    *where = name;
    return open_file(name, 0);
}

static int open_port(int n)
{
    PORT &p = prn.ports[n];
    if (kit_headless()) {
        char name[32];
        std::snprintf(name, sizeof name, "/printer-%d.prn", n + 1);
        const std::string path = std::string(kit_out_dir()) + name;
        p.fd = open_file(path.c_str(), !p.opened_before);
        p.opened_before = 1;
        p.where = path;
        return p.fd;
    }
    const char *const devices[] = {"/dev/usb/lp%d", "/dev/lp%d"};
    for (const char *pattern : devices) {
        char path[32];
        std::snprintf(path, sizeof path, pattern, n);
        p.fd = open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (p.fd >= 0) {
            p.where = path;
            return p.fd;
        }
    }
    p.fd = open_spool_file(n, &p.where);
    return p.fd;
}

static int write_pending(PORT &p);

// Writes out the buffer; 0, or the status bits of the failure. A destination that went
// away (a pipe without reader) is an I/O error, never a signal that ends the program.
static int flush_port(PORT &p)
{
    sigset_t pipe_signal, old;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &old);
    const int result = write_pending(p);
    const timespec zero = {0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &zero) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return result;
}

static int write_pending(PORT &p)
{
    size_t done = 0;
    int64_t deadline = now_ms() + prn.timeout_ms;
    int result = 0;
    while (done < p.pending.size()) {
        const ssize_t n = write(p.fd, p.pending.data() + done, p.pending.size() - done);
        if (n > 0) {
            done += size_t(n);
            deadline = now_ms() + prn.timeout_ms;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            result = PRN_IO_ERROR;
            break;
        }
        const int64_t left = deadline - now_ms();
        if (left <= 0) {
            result = PRN_TIMEOUT;
            break;
        }
        pollfd pfd = {p.fd, POLLOUT, 0};
        const int r = poll(&pfd, 1, int(left < 250 ? left : 250));
        if (r < 0 && errno != EINTR) {
            result = PRN_IO_ERROR;
            break;
        }
        if (r > 0 && (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) {
            result = PRN_IO_ERROR;
            break;
        }
    }
    p.pending.clear();
    return result;
}

static int status_of(const PORT &p)
{
    if (p.failed)
        return p.failed == PRN_TIMEOUT ? (PRN_TIMEOUT | PRN_SELECTED) : p.failed;
    return PRN_SELECTED | PRN_NOT_BUSY;
}

int bios_printer(int cmd, int byte, int port)
{
    if (port < 0 || port >= PORTS)
        return PRN_TIMEOUT | PRN_IO_ERROR;
    PORT &p = prn.ports[port];
    if (cmd == 1) {
        // Initialising starts over with what the printer takes now.
        if (p.fd >= 0 && !p.pending.empty())
            flush_port(p);
        p.failed = 0;
    }
    if (p.fd < 0 && !p.failed && open_port(port) < 0)
        p.failed = PRN_IO_ERROR;
    if (cmd == 1 || cmd == 2)
        return status_of(p);
    if (cmd != 0)
        return PRN_IO_ERROR;
    if (p.failed)
        return status_of(p);
    p.pending.push_back(uint8_t(byte));
    if (p.pending.size() >= BUFFER_BYTES)
        p.failed = flush_port(p);
    return status_of(p);
}

void printer_close_all()
{
    for (PORT &p : prn.ports) {
        if (p.fd >= 0) {
            if (!p.pending.empty())
                flush_port(p);
            close(p.fd);
        }
        p.fd = -1;
        p.failed = 0;
        p.pending.clear();
    }
}

void printer_new_session()
{
    printer_close_all();
    for (PORT &p : prn.ports)
        p.opened_before = 0;
}

const char *printer_destination(int port)
{
    if (port < 0 || port >= PORTS)
        return "";
    return prn.ports[port].where.c_str();
}
