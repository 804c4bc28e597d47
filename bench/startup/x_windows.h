#pragma once
// What the start-up benchmarks ask of the X server and of /proc about a
// program they started.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace lumeno::bench {

// A window may be gone before its property is read; that is no reason to stop.
inline int ignoreXError(Display *, XErrorEvent *) { return 0; }

inline long windowPid(Display *display, Window window, Atom pidAtom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success
        && data) {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = *reinterpret_cast<long *>(data);
        XFree(data);
    }
    return pid;
}

inline long residentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

}  // namespace lumeno::bench
