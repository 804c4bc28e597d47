#pragma once

#include "base/json.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace lumeno::sio {

// How a socket connects and reconnects.
struct SocketOptions {
    QUrl url;                           // http(s) or ws(s) address of the server, without a path
    QString path = QStringLiteral("/socket.io");
    QString nsp = QStringLiteral("/");
    bool autoConnect = true;
    bool reconnection = true;
    int reconnectionAttempts = -1;      // -1: unlimited
    int reconnectionDelayMs = 1000;     // first delay, doubled at each attempt
    int reconnectionDelayMaxMs = 5000;
    double randomizationFactor = 0.5;
    int timeoutMs = 20000;              // to the namespace connect
};

// The wait before reconnection attempt `attempt` (0 for the first): the first
// delay doubled `attempt` times, moved by up to ±factor of itself with
// `random` in [0, 1) (0.5 keeps it), and capped at the maximum.
int reconnectDelayMs(const SocketOptions &options, int attempt, double random);

// The websocket address of the Engine.IO endpoint: http becomes ws, https wss.
QUrl engineUrl(const SocketOptions &options);

// The arguments of one event, as JSON values.
using EventArgs = std::vector<json::Json>;

// A Socket.IO (Engine.IO version 4) client over a websocket only. Emits made
// while not connected wait and go out, in order, once the namespace is connected.
// Everything runs on the thread that created it. With autoConnect the
// constructor starts connecting; handlers registered right after it see all.
// Binary packets and acknowledgements are not taken: they are dropped.
class SocketIoClient : public QObject {
    Q_OBJECT
public:
    explicit SocketIoClient(SocketOptions options, QObject *parent = nullptr);
    ~SocketIoClient() override;

    void connect();     // no effect while connecting or connected
    void disconnect();  // closes and stops reconnecting until the next connect()
    // A namespace disconnect by the server ("io server disconnect") also stops
    // reconnecting: the server meant it. A lost transport, a missed ping, a
    // connect error or the connection time-out are retried.
    bool isConnected() const;
    // The server's ping time-out from the last handshake; the protocol's
    // default (20 s) before the first one.
    int pingTimeoutMs() const;

    void emitEvent(const QString &event, const EventArgs &args = {});
    void emitEvent(const QString &event, const json::Json &arg) { emitEvent(event, EventArgs{arg}); }

    // One handler per event name; a later call replaces it.
    void on(const QString &event, std::function<void(const EventArgs &)> handler);
    void off(const QString &event);

Q_SIGNALS:
    void connected();                           // the namespace is connected (also after each reconnect)
    void disconnected(const QString &reason);
    void reconnectAttempt(int attempt);
    void connectError(const QString &reason);

private:
    class Private;
    std::unique_ptr<Private> d;
};

}  // namespace lumeno::sio
