/*
 * Finds the network implementations and hands out the same module to every caller. The module is
 * either registered by the program or loaded on first use, and the outcome, good or bad, is kept
 * in one slot guarded by a mutex.
 */
#include "network/network_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <mutex>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#endif

namespace lumeno::net {

namespace {

struct Slot {
    std::mutex lock;
    NetworkModule *module = nullptr;
    // Set once a load was attempted or a module registered; it keeps a failure from being tried
    // again.
    bool tried = false;
    std::string error;
};

Slot &slot()
{
    static Slot s;
    return s;
}

// The folder of this library: the module is built and installed beside it.
QString ownFolder()
{
#if defined(Q_OS_LINUX)
    Dl_info info{};
    // Asks the loader which file holds networkModule itself, so the folder is right even when this
    // code is in a shared library.
    if (dladdr(reinterpret_cast<void *>(&networkModule), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QCoreApplication::applicationDirPath();
}

NetworkModule *load(std::string &error)
{
    // An absolute path: the module is never looked for elsewhere.
    QLibrary library(QDir(ownFolder()).absoluteFilePath(QStringLiteral("app_net")));
    // The module stays in memory after the QLibrary object goes, since its destructor does not
    // unload.
    const auto entry = reinterpret_cast<NetworkModuleEntry>(library.resolve(kNetworkModuleEntry));
    if (!entry) {
        error = "the network module cannot be loaded: " + library.errorString().toStdString();
        return nullptr;
    }
    NetworkModule *module = entry();
    if (!module)
        error = "the network module gave no implementation";
    return module;
}

}  // namespace

NetworkModule &networkModule()
{
    Slot &s = slot();
    // Held during the load too, so parallel first callers wait for one result. The module's entry
    // function must therefore not call networkModule.
    const std::lock_guard guard(s.lock);
    if (!s.module && !s.tried) {
        s.tried = true;
        s.module = load(s.error);
    }
    if (!s.module)
        throw ModuleUnavailable(s.error);
    return *s.module;
}

void registerNetworkModule(NetworkModule *module)
{
    Slot &s = slot();
    const std::lock_guard guard(s.lock);
    s.module = module;
    // Prevents a later load, even after a null module: networkModule then throws with the text set
    // below.
    s.tried = true;
    s.error = module ? std::string() : std::string("no network module is registered");
}

}  // namespace lumeno::net
