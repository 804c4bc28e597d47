#include "socketio/socket_io_client.h"

// Placeholder until the client lands: never connects.
namespace lumeno::sio {

class SocketIoClient::Private {
public:
    SocketOptions options;
};

SocketIoClient::SocketIoClient(SocketOptions options, QObject *parent) : QObject(parent), d(new Private{std::move(options)}) {}
SocketIoClient::~SocketIoClient() = default;
void SocketIoClient::connect() {}
void SocketIoClient::disconnect() {}
bool SocketIoClient::isConnected() const { return false; }
void SocketIoClient::emitEvent(const QString &, const EventArgs &) {}
void SocketIoClient::on(const QString &, std::function<void(const EventArgs &)>) {}
void SocketIoClient::off(const QString &) {}

}  // namespace lumeno::sio
