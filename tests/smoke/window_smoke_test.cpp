// The real window, once: the probe program runs on a private X server (Xvfb), gets a key
// and a click through xdotool, and the window's pixels are read back with ImageMagick's
// import and Pillow. The probe polls without pause; left alone for a second it must
// sleep in the kit, not spin.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/kit_test_files.h"

#ifndef WINDOW_PROBE
#define WINDOW_PROBE PAVLOM_BINARY_DIR "/tools/window_probe"
#endif

namespace {

// The command's output without its trailing line ends and blanks.
std::string run(const std::string &command)
{
    std::string out = kittest::command_output(command);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

bool have(const char *program)
{
    return run(std::string("command -v ") + program + " 2>/dev/null") != "";
}

pid_t spawn(const std::vector<std::string> &args, const std::string &display, int keep_fd)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (!display.empty())
        setenv("DISPLAY", display.c_str(), 1);
    // The GL driver SDL loads and unloads leaves allocations a leak check would report.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    if (keep_fd >= 0)
        fcntl(keep_fd, F_SETFD, 0);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Waits for the child up to `ms`; its exit status, or -1 when it is still running.
int wait_for(pid_t pid, int ms)
{
    for (int t = 0; t < ms; t += 20) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

void stop(pid_t pid)
{
    if (pid > 0 && wait_for(pid, 0) == -1) {
        kill(pid, SIGTERM);
        if (wait_for(pid, 3000) == -1) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
}

struct Session {
    pid_t xvfb = -1;
    pid_t probe = -1;
    std::string display;
    std::string dir;
    ~Session()
    {
        stop(probe);
        stop(xvfb);
    }
    std::string x(const std::string &command) const
    {
        return run("DISPLAY=" + display + " " + command + " 2>/dev/null");
    }
    // "R G B" of window pixel (x, y), read from a fresh capture.
    std::string pixel(const std::string &window, int px, int py) const
    {
        const std::string png = dir + "/capture.png";
        x("import -window " + window + " png:" + png);
        return run("/usr/bin/python3 -c 'import sys; from PIL import Image; "
                   "im = Image.open(sys.argv[1]).convert(\"RGB\"); "
                   "print(*im.getpixel((int(sys.argv[2]), int(sys.argv[3]))))' " +
                   png + " " + std::to_string(px) + " " + std::to_string(py) + " 2>&1");
    }
    // Polls the pixel until it shows `want`, for up to 5 s; what it showed last.
    std::string pixel_becomes(const std::string &window, int px, int py,
                              const std::string &want) const
    {
        std::string got;
        for (int i = 0; i < 50; i++) {
            got = pixel(window, px, py);
            if (got == want)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return got;
    }
};

}  // namespace

TEST(SmokeWindow, ShowsThePageAndTakesAKeyAndAClick)
{
    // make deps installs every one of them
    for (const char *program : {"Xvfb", "xdotool", "import"})
        ASSERT_TRUE(have(program)) << program << " is not installed";
    ASSERT_EQ(access("/usr/bin/python3", X_OK), 0) << "no /usr/bin/python3";
    Session s;
    char dir_pattern[] = "/tmp/pavlom_smoke_XXXXXX";
    ASSERT_NE(mkdtemp(dir_pattern), nullptr);
    s.dir = dir_pattern;

    // Xvfb picks a free display number and writes it to the pipe. On a busy machine the
    // server can fail to start; a second or third server is tried before giving up.
    std::string window;
    for (int attempt = 0; attempt < 3 && window.empty(); attempt++) {
        stop(s.probe);
        stop(s.xvfb);
        s.probe = s.xvfb = -1;
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        s.xvfb = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                        "1280x1024x24", "-nolisten", "tcp"},
                       "", fds[1]);
        close(fds[1]);
        pollfd pfd = {fds[0], POLLIN, 0};
        char number[32] = {};
        const bool started =
            poll(&pfd, 1, 15000) == 1 && read(fds[0], number, sizeof number - 1) > 0;
        close(fds[0]);
        if (!started)
            continue;
        s.display = ":" + std::to_string(std::atoi(number));
        s.probe = spawn({WINDOW_PROBE, s.dir + "/counts.txt"}, s.display, -1);
        for (int i = 0; i < 100 && window.empty(); i++) {
            window = s.x("xdotool search --name '^Pavlom$'");
            if (window.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ASSERT_FALSE(window.empty()) << "no window appeared";
    window = window.substr(0, window.find('\n'));

    // 640 x 480 doubles on a 1280 x 1024 screen.
    const std::string geometry = s.x("xdotool getwindowgeometry --shell " + window);
    EXPECT_NE(geometry.find("WIDTH=1280"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("HEIGHT=960"), std::string::npos) << geometry;

    EXPECT_EQ(s.pixel_becomes(window, 21, 21, "0 0 255"), "0 0 255") << "blue background";
    EXPECT_EQ(s.pixel(window, 2 * 100, 2 * 100), "255 0 0") << "rectangle's corner";
    EXPECT_EQ(s.pixel(window, 2 * 299 + 1, 2 * 199 + 1), "255 0 0") << "its far corner";
    EXPECT_EQ(s.pixel(window, 2 * 300, 2 * 200), "0 0 255") << "just outside it";

    // The keyboard goes to the window under the pointer (no window manager here).
    s.x("xdotool mousemove --window " + window + " 1000 800");
    s.x("xdotool key x");
    EXPECT_EQ(s.pixel_becomes(window, 21, 21, "0 255 0"), "0 255 0") << "x turned it green";
    EXPECT_EQ(s.pixel(window, 2 * 150, 2 * 150), "255 0 0");

    // A click at window (801, 601) is page pixel (400, 300): the square starts there.
    s.x("xdotool mousemove --window " + window + " 801 601 click 1");
    EXPECT_EQ(s.pixel_becomes(window, 2 * 405, 2 * 305, "255 255 0"), "255 255 0");
    EXPECT_EQ(s.pixel(window, 2 * 399, 2 * 305), "0 255 0") << "left of the pointer";

    // The pointer is drawn over the page: outline at its tip, its colour inside.
    s.x("xdotool key p");
    EXPECT_EQ(s.pixel_becomes(window, 2 * 51, 2 * 53, "255 255 0"), "255 255 0");
    EXPECT_EQ(s.pixel(window, 2 * 50, 2 * 50), "0 0 0") << "the outline";
    EXPECT_EQ(s.pixel(window, 2 * 49, 2 * 53), "0 255 0") << "beside it the page";

    // A second of nothing: the kit's idle waits over it and the probe's processor time
    // (/proc, in clock ticks of 10 ms). A sleeping loop wakes about ten times (an idle
    // wait ends after 100 ms at most) and uses next to no time; a spinning one uses all
    // the time it is given.
    const std::string counts = s.dir + "/counts.txt";
    const auto lines = [&] { return run("cat " + counts + " 2>/dev/null | wc -l"); };
    const auto cpu_ticks = [&] {
        const std::string stat = run("cat /proc/" + std::to_string(s.probe) + "/stat");
        const size_t paren = stat.rfind(')');
        long utime = 0, stime = 0;
        if (paren != std::string::npos)
            std::sscanf(stat.c_str() + paren + 2,
                        "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime);
        return utime + stime;
    };
    s.x("xdotool key c");
    for (int i = 0; i < 50 && lines() != "1"; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long ticks_before = cpu_ticks();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const long ticks = cpu_ticks() - ticks_before;
    s.x("xdotool key c");
    for (int i = 0; i < 50 && lines() != "2"; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    long waits[2] = {};
    FILE *f = std::fopen(counts.c_str(), "r");
    ASSERT_NE(f, nullptr) << "the probe wrote no counts";
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(std::fscanf(f, "%*d %ld %*d %*d %*d", &waits[i]), 1) << i;
    std::fclose(f);
    const long wakes = waits[1] - waits[0];
    EXPECT_GE(wakes, 3) << "the idle loop never slept";
    EXPECT_LE(wakes, 200) << "it woke far more often than its timeout asks";
    EXPECT_LE(ticks, 20) << "the idle loop kept the processor busy";

    s.x("xdotool key Escape");
    EXPECT_EQ(wait_for(s.probe, 5000), 0) << "Esc ends the probe";
    s.probe = -1;
    run("rm -rf " + s.dir);
}
