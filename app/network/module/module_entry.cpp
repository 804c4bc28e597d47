/*
 * Exports the single function through which the program gets its HTTP transport, websocket and
 * credential store.
 */
#include "network/module/module_entry.h"

#include "network/module/keychain_store.h"
#include "network/module/qt_http_transport.h"
#include "network/module/qt_web_socket.h"

namespace lumeno::net {

namespace {

class QtNetworkModule final : public NetworkModule {
public:
    std::unique_ptr<HttpTransport> http() override { return std::make_unique<QtHttpTransport>(); }
    // Returned as a raw pointer because the parent owns it, unlike the other two, which the caller
    // owns.
    WebSocketLink *webSocket(QObject *parent) override { return new QtWebSocket(parent); }
    std::unique_ptr<CredentialStore> credentialStore(const QString &service) override
    {
        return std::make_unique<SystemKeychain>(service);
    }
};

}  // namespace

}  // namespace lumeno::net

lumeno::net::NetworkModule *lumeno_network_module()
{
    // Lives until the process ends; callers must not delete it.
    static lumeno::net::QtNetworkModule module;
    return &module;
}
