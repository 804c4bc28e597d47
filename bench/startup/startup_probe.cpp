// Starts a program on the current X display, waits for the first top-level
// window of that process to be mapped, then reads its resident memory once the
// window has had time to draw, and ends it.
//
//   bench_startup_probe [--settle-ms N] [--timeout-ms N] [--smaps FILE] -- PROGRAM [ARGS...]
//
// --smaps copies the program's memory map with its resident sizes at that
// moment, to see which libraries and heaps the memory figure is made of.
//
// Prints one line "map_ms=<ms> rss_kb=<kB>"; exits non-zero when no window came.
#include "x_windows.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace lumeno::bench;

namespace {

using Clock = std::chrono::steady_clock;

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int usage()
{
    std::fprintf(stderr, "usage: bench_startup_probe [--settle-ms N] [--timeout-ms N] [--smaps FILE] -- PROGRAM [ARGS...]\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    int settleMs = 300;
    int timeoutMs = 30000;
    std::string smapsFile;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string arg = argv[first];
        if (arg == "--") {
            ++first;
            break;
        }
        if (arg == "--smaps" && first + 1 < argc)
            smapsFile = argv[++first];
        else if ((arg == "--settle-ms" || arg == "--timeout-ms") && first + 1 < argc)
            (arg == "--settle-ms" ? settleMs : timeoutMs) = std::atoi(argv[++first]);
        else
            return usage();
    }
    if (first >= argc)
        return usage();

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_startup_probe: cannot open the X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXError);
    const Window root = DefaultRootWindow(display);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);

    const Clock::time_point started = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return 2;
    }
    if (pid == 0) {
        execvp(argv[first], argv + first);
        std::fprintf(stderr, "bench_startup_probe: cannot start %s: %s\n", argv[first], std::strerror(errno));
        _exit(127);
    }

    const Clock::time_point deadline = started + std::chrono::milliseconds(timeoutMs);
    Clock::time_point mapped;
    bool found = false;
    while (!found && Clock::now() < deadline) {
        while (!found && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            // Maps reported to the root's own mask are maps of top-level windows.
            if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect
                && windowPid(display, event.xmap.window, pidAtom) == pid) {
                mapped = Clock::now();
                found = true;
            }
        }
        if (found)
            break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "bench_startup_probe: %s ended before showing a window (status %d)\n", argv[first],
                         status);
            return 1;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 20);
    }
    if (!found) {
        std::fprintf(stderr, "bench_startup_probe: no window from %s within %d ms\n", argv[first], timeoutMs);
        stop(pid);
        return 1;
    }

    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const long rss = residentKb(pid);
    if (!smapsFile.empty()) {
        std::ifstream from("/proc/" + std::to_string(pid) + "/smaps");
        std::ofstream(smapsFile) << from.rdbuf();
    }
    stop(pid);
    XCloseDisplay(display);

    const double mapMs = std::chrono::duration<double, std::milli>(mapped - started).count();
    std::printf("map_ms=%.1f rss_kb=%ld\n", mapMs, rss);
    return rss < 0 ? 1 : 0;
}
