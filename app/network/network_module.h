#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <stdexcept>

namespace lumeno {
class CredentialStore;
}

namespace lumeno::net {

class HttpTransport;
class WebSocketLink;

// The network and credential-store implementations. They live in a module of
// their own (app_net), loaded at the first request: the libraries they need
// are not on the way to the sign-in page.
class NetworkModule {
public:
    virtual ~NetworkModule() = default;
    virtual std::unique_ptr<HttpTransport> http() = 0;
    virtual WebSocketLink *webSocket(QObject *parent) = 0;
    virtual std::unique_ptr<CredentialStore> credentialStore(const QString &service) = 0;
};

// The module cannot be loaded; what() tells why.
class ModuleUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The registered module, or the one loaded (once) from the folder this
// library lies in. Throws ModuleUnavailable, each time, when it cannot be loaded.
NetworkModule &networkModule();
// For a program that links the implementations itself; not owned.
void registerNetworkModule(NetworkModule *module);

// The module's one entry point, extern "C": the module it made, kept for
// the process's life.
inline constexpr char kNetworkModuleEntry[] = "lumeno_network_module";
using NetworkModuleEntry = NetworkModule *(*)();

}  // namespace lumeno::net
