#include "host_logic.h"
#include "host_window.h"

#include <QApplication>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#ifdef Q_OS_WIN
#include "win32/win32_host.h"
#endif

namespace {

QStringList toQStringList(const std::vector<std::string> &args)
{
    QStringList out;
    for (const auto &a : args)
        out << QString::fromStdString(a);
    return out;
}

}  // namespace

int main(int argc, char **argv)
{
    using namespace lumeno::host;
#if defined(__GLIBC__)
    // Each thread that built part of a large load kept a heap of its own, mostly
    // resident but little used once the load was done: two shared heaps hold
    // the same records in about 4 MiB less.
    mallopt(M_ARENA_MAX, 2);
    // Blocks of a MiB and more (a reply's text, a box's write buffer) are
    // mapped apart and unmapped when freed. Left to glibc, the threshold rises
    // to the largest block freed so far, the next ones come from the heaps
    // instead and leave holes there between the records that outlive them:
    // about 2 MiB more after a load of 10,000 conversations. Below a MiB,
    // blocks stay in the heaps: mapped afresh, each would be faulted in anew.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
#ifdef Q_OS_WIN
    win32::attachConsole();
    win32::initCom();
    const QStringList arguments = toQStringList(win32::collectProgramArguments());
#else
    // Taken before QApplication removes its own options.
    const QStringList arguments = toQStringList(collectArgs(argc, argv));
#endif
    setApplicationNames();
    QApplication app(argc, argv);

    int code = 0;
    {
        HostWindow window(arguments);
        if (const auto early = startHost(window))
            return *early;  // as the process ends anyway, COM is left as it is
        code = app.exec();
    }
#ifdef Q_OS_WIN
    win32::uninitCom();
#endif
    return code;
}
