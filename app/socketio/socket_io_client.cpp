/*
 * Keeps one Socket.IO namespace connected over a websocket and reopens the link with growing
 * delays when it is lost. A connection moves from Idle through Opening (socket and handshake) and
 * Open (namespace requested) to Connected, and lost() brings it back to Idle and may start the
 * retry timer. Frames enter at takeFrame and reach the handlers by way of onFrame, onMessage and
 * onPacket; long ones are decoded on a pool thread while later frames queue. Signals and handlers
 * run user code that may delete the client or change its state, so the code checks both before
 * going on.
 */
#include "socketio/socket_io_client.h"

#include "base/in_parts.h"
#include "network/network_module.h"
#include "network/web_socket_link.h"
#include "socketio/packets.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>

namespace lumeno::sio {

// Exponential back-off with jitter. With a first delay of 1000, a maximum of 5000 and a factor of
// 0.5, attempt 2 has a base of 4000; `random` 0 gives 2000, 0.5 gives 4000, and 1 gives 6000, cut
// to 5000.
int reconnectDelayMs(const SocketOptions &options, int attempt, double random)
{
    const double first = std::max(0, options.reconnectionDelayMs);
    const double max = std::max(0, options.reconnectionDelayMaxMs);
    // Past the cap the doubling no longer matters; bounding it keeps it finite.
    const double base = first * std::pow(2.0, std::clamp(attempt, 0, 40));
    const double factor = std::clamp(options.randomizationFactor, 0.0, 1.0);
    const double jittered = base + (2.0 * std::clamp(random, 0.0, 1.0) - 1.0) * factor * base;
    // The cap comes after the jitter, so the result never exceeds the maximum, and the large
    // doubles of late attempts are cut down before the conversion to int.
    return int(std::clamp(jittered, 0.0, max));
}

// Only the scheme, path and query are changed; ws and wss pass as they are. A path "socket.io"
// becomes "/socket.io/", and any query in the configured address is replaced.
QUrl engineUrl(const SocketOptions &options)
{
    QUrl url = options.url;
    if (url.scheme() == QLatin1String("http"))
        url.setScheme(QStringLiteral("ws"));
    else if (url.scheme() == QLatin1String("https"))
        url.setScheme(QStringLiteral("wss"));
    QString path = options.path.isEmpty() ? QStringLiteral("/socket.io") : options.path;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/'));
    url.setPath(path);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("EIO"), QStringLiteral("4"));
    query.addQueryItem(QStringLiteral("transport"), QStringLiteral("websocket"));
    url.setQuery(query);
    return url;
}

class SocketIoClient::Private {
public:
    // Opening lasts until the server's open packet is read, Open until the namespace connect is
    // confirmed. Events are dispatched, and emitted directly, only in Connected.
    enum class State { Idle, Opening, Open, Connected };

    SocketIoClient *q;
    SocketOptions options;
    std::string nsp;
    State state = State::Idle;
    bool wanted = false;  // connect() called and no disconnect() since
    int attempts = 0;     // reconnection attempts since the last connect
    int pingTimeoutMs = 20000;  // of the last handshake
    net::WebSocketLink *socket = nullptr;
    QTimer pingWatch;     // no ping within interval + time-out: the link is dead
    QTimer connectWatch;  // no namespace connect within the time-out
    QTimer retryTimer;
    // Already encoded. dropSocket leaves them alone, so they outlast failed attempts and go out on
    // the next successful connect.
    std::vector<std::string> pending;  // frames emitted while not connected
    QHash<QString, std::function<void(const EventArgs &)>> handlers;
    // A long message is decoded on a reader thread; the frames that come
    // meanwhile wait behind it, so that all are handled in arrival order.
    bool decodingAside = false;
    std::deque<std::string> held;
    quint64 link = 0;  // which socket a decoding belongs to: a new one drops it

    Private(SocketIoClient *owner, SocketOptions o) : q(owner), options(std::move(o))
    {
        nsp = options.nsp.isEmpty() ? std::string("/") : options.nsp.toStdString();
        for (QTimer *timer : {&pingWatch, &connectWatch, &retryTimer})
            timer->setSingleShot(true);
        // Back-off delays are measured; a coarse timer may fire 5% early.
        retryTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&pingWatch, &QTimer::timeout, q, [this] { lost(QStringLiteral("ping timeout")); });
        QObject::connect(&connectWatch, &QTimer::timeout, q, [this] {
            // A slot may delete the client, so members are touched again only while this pointer
            // still holds.
            QPointer<SocketIoClient> alive(q);
            Q_EMIT q->connectError(QStringLiteral("timeout"));
            if (alive)
                lost(QStringLiteral("timeout"));
        });
        QObject::connect(&retryTimer, &QTimer::timeout, q, [this] {
            QPointer<SocketIoClient> alive(q);
            // scheduleRetry has already counted this attempt, so the first retry reports 1.
            Q_EMIT q->reconnectAttempt(attempts);
            // The slot may have called disconnect() or opened a connection itself; either makes
            // this retry void.
            if (alive && wanted && state == State::Idle)
                open();
        });
    }

    ~Private() { dropSocket(); }

    void open()
    {
        dropSocket();
        state = State::Opening;
        try {
            socket = net::networkModule().webSocket(q);
        } catch (const net::ModuleUnavailable &e) {
            // Told from the event loop, as a socket's own failure would be; retried like one.
            const QString reason = QString::fromStdString(e.what());
            // By the time this runs, disconnect() may have reset the state or a newer open() may
            // have got a socket; the failure is then out of date and is not reported.
            QTimer::singleShot(0, q, [this, reason] {
                if (state != State::Opening || socket)
                    return;
                QPointer<SocketIoClient> alive(q);
                Q_EMIT q->connectError(reason);
                if (alive)
                    lost(QStringLiteral("transport error"));
            });
            return;
        }
        net::WebSocketLink *s = socket;
        QObject::connect(s, &net::WebSocketLink::textReceived, q, [this, s](const QString &frame) {
            // A signal counts only if it comes from the current socket; one from a replaced socket
            // must not disturb its successor.
            if (s == socket)
                takeFrame(frame.toStdString());
        });
        QObject::connect(s, &net::WebSocketLink::disconnected, q, [this, s] {
            if (s == socket)
                lost(QStringLiteral("transport close"));
        });
        QObject::connect(s, &net::WebSocketLink::failed, q, [this, s](const QString &) {
            if (s == socket)
                lost(QStringLiteral("transport error"));
        });
        // One time-out covers the socket, the handshake and the namespace connect together;
        // onConnected stops it, not the open packet.
        connectWatch.start(std::max(0, options.timeoutMs));
        socket->open(engineUrl(options));
    }

    void dropSocket()
    {
        // Makes a decoding still under way stale: its result carries the old number and is
        // discarded on return. This happens even when there is no socket to drop.
        ++link;
        decodingAside = false;
        held.clear();
        if (!socket)
            return;
        net::WebSocketLink *s = socket;
        // Cleared and disconnected before the abort, so that whatever the abort emits cannot come
        // back into this object as a second loss.
        socket = nullptr;
        QObject::disconnect(s, nullptr, q, nullptr);
        // Not a child any more: it may be the one whose signal is running now.
        s->setParent(nullptr);
        s->abort();
        s->deleteLater();
    }

    void send(const std::string &frame)
    {
        if (socket)
            socket->sendText(QString::fromStdString(frame));
    }

    void takeFrame(std::string frame)
    {
        // Also holds back short frames, pings among them, since handling them now would overtake
        // the long message.
        if (decodingAside) {
            held.push_back(std::move(frame));
            return;
        }
        if (decodesAside(frame)) {
            decodeAside(std::move(frame));
            return;
        }
        onFrame(frame);
    }

    void decodeAside(std::string frame)
    {
        // Set before the work is queued, so that the very next frame already waits.
        decodingAside = true;
        const quint64 mine = link;
        QPointer<SocketIoClient> to(q);
        partPool().start([frame = std::move(frame), mine, to, this] {
            // substr(1) removes the Engine.IO type digit, which onFrame would otherwise have
            // stripped. The result is shared by pointer, so handing it to the posted call does not
            // copy the JSON.
            auto packet = std::make_shared<std::optional<SioPacket>>(decodeSio(std::string_view(frame).substr(1)));
            // Back through the application object: the client may be gone by then.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [packet, mine, to, this] {
                    // The client is tested first, because `link` is a member that must not be read
                    // once the client is gone.
                    if (!to || mine != link)
                        return;
                    // Cleared before the handler runs and also for a malformed packet, which is
                    // dropped like a short one; otherwise the held frames would wait forever.
                    decodingAside = false;
                    if (*packet && (state == State::Open || state == State::Connected))
                        onPacket(std::move(**packet));
                    // What came meanwhile, unless a handler ended this link or the client.
                    while (to && mine == link && !decodingAside && !held.empty()) {
                        // Taken off the queue before it is handled. If it is long itself,
                        // takeFrame sets decodingAside again, the loop ends, and the remainder
                        // waits for that decoding.
                        std::string next = std::move(held.front());
                        held.pop_front();
                        takeFrame(std::move(next));
                    }
                },
                Qt::QueuedConnection);
        });
    }

    void onFrame(const std::string &frame)
    {
        const std::optional<EioPacket> packet = decodeEio(frame);
        if (!packet)
            return;
        switch (packet->type) {
        case EioType::Open:
            // A second open packet on the same link is ignored, since the state has moved on by
            // then.
            if (state == State::Opening)
                onOpen(packet->data);
            break;
        case EioType::Ping:
            if (state == State::Open || state == State::Connected) {
                send(encodeEio(EioType::Pong));
                // Restarts with the interval set in onOpen, so each ping gives the link another
                // full period.
                pingWatch.start();
            }
            break;
        case EioType::Close:
            lost(QStringLiteral("transport close"));
            break;
        case EioType::Message:
            if (state == State::Open || state == State::Connected)
                onMessage(packet->data);
            break;
        default:
            break;
        }
    }

    void onOpen(const std::string &data)
    {
        const std::optional<OpenInfo> info = decodeOpen(data);
        if (!info) {
            lost(QStringLiteral("parse error"));
            return;
        }
        state = State::Open;
        // Outlives the link: pingTimeoutMs() keeps returning it until another handshake replaces
        // it.
        pingTimeoutMs = info->pingTimeoutMs;
        // With 25000 and 20000 the link counts as dead after 45000 ms without a ping.
        pingWatch.start(info->pingIntervalMs + info->pingTimeoutMs);
        SioPacket connect;
        connect.type = SioType::Connect;
        connect.nsp = nsp;
        // An open transport is not enough; the namespace has to be asked for. For "/chat" the
        // frame is "40/chat,".
        send(encodeEio(EioType::Message, encodeSio(connect)));
    }

    void onMessage(const std::string &data)
    {
        if (std::optional<SioPacket> packet = decodeSio(data))
            onPacket(std::move(*packet));
    }

    void onPacket(SioPacket packet)
    {
        // This client serves a single namespace, so packets for others are dropped before their
        // type matters.
        if (packet.nsp != nsp)
            return;
        switch (packet.type) {
        case SioType::Connect:
            if (state == State::Open)
                onConnected();
            break;
        case SioType::ConnectError:
            if (state == State::Open) {
                QPointer<SocketIoClient> alive(q);
                Q_EMIT q->connectError(connectErrorMessage(packet));
                if (alive)
                    lost(QStringLiteral("connect error"));
            }
            break;
        case SioType::Disconnect:
            if (state == State::Connected) {
                // Cleared before lost(), whose scheduleRetry then does nothing: a server that ends
                // the session on purpose is not called again until connect().
                wanted = false;
                lost(QStringLiteral("io server disconnect"));
            }
            break;
        case SioType::Event:
            if (state == State::Connected)
                dispatch(packet);
            break;
        // Acks and binary packets end here without effect.
        default:
            break;
        }
    }

    void onConnected()
    {
        // Set before the signal, so that events emitted by its slots are sent at once instead of
        // joining the queue.
        state = State::Connected;
        connectWatch.stop();
        // The next loss starts again with the shortest delay and the full number of attempts.
        attempts = 0;
        QPointer<SocketIoClient> alive(q);
        Q_EMIT q->connected();
        // Emits made by the connect handlers go first, then those that waited.
        if (!alive || state != State::Connected)
            return;
        std::vector<std::string> waiting;
        // Emptied only now, so that if a slot ended the connection above, the frames remain queued
        // for the next one.
        waiting.swap(pending);
        for (const std::string &frame : waiting)
            send(frame);
    }

    void dispatch(const SioPacket &packet)
    {
        std::optional<Event> event = eventOf(packet);
        if (!event)
            return;
        const auto it = handlers.constFind(event->name);
        if (it == handlers.constEnd() || !*it)
            return;
        // A copy: the handler may replace or remove itself.
        const auto handler = *it;
        // Has to stay the last step: the handler may delete the client, and nothing here may be
        // touched afterwards.
        handler(event->args);
    }

    // The connection is gone: tell, then retry unless told to stop.
    void lost(const QString &reason)
    {
        // Read before the state is reset. Only an established connection is reported as
        // disconnected; a link that never got that far goes straight to the retry.
        const bool wasConnected = state == State::Connected;
        pingWatch.stop();
        connectWatch.stop();
        dropSocket();
        // Idle before the signal, so that a slot can call connect() at once. scheduleRetry then
        // finds the state changed and leaves the new connection alone.
        state = State::Idle;
        QPointer<SocketIoClient> alive(q);
        if (wasConnected)
            Q_EMIT q->disconnected(reason);
        if (alive)
            scheduleRetry();
    }

    void scheduleRetry()
    {
        if (!wanted || !options.reconnection || state != State::Idle || retryTimer.isActive())
            return;
        // A negative limit means no limit. With a limit of 3, retries start at counts 0, 1 and 2;
        // at 3 the client gives up, and only a new connect() starts it again.
        if (options.reconnectionAttempts >= 0 && attempts >= options.reconnectionAttempts) {
            wanted = false;
            Q_EMIT q->connectError(QStringLiteral("reconnect failed"));
            return;
        }
        // Uses the count before it is raised, so the first retry waits about reconnectionDelayMs
        // and the doubling starts with the second.
        const int delay = reconnectDelayMs(options, attempts, QRandomGenerator::global()->generateDouble());
        ++attempts;
        retryTimer.start(delay);
    }
};

SocketIoClient::SocketIoClient(SocketOptions options, QObject *parent)
    : QObject(parent), d(new Private(this, std::move(options)))
{
    // Opening is asynchronous: handlers registered right after still see it all.
    if (d->options.autoConnect)
        connect();
}

SocketIoClient::~SocketIoClient() = default;

void SocketIoClient::connect()
{
    // Does nothing while a connection is under way or a retry is pending; it neither hurries the
    // retry nor resets its count.
    if (d->state != Private::State::Idle || d->retryTimer.isActive())
        return;
    d->wanted = true;
    d->attempts = 0;
    d->open();
}

void SocketIoClient::disconnect()
{
    // Cleared first, and the timers stopped, so that nothing below can lead to a retry.
    d->wanted = false;
    d->retryTimer.stop();
    d->pingWatch.stop();
    d->connectWatch.stop();
    const bool wasConnected = d->state == Private::State::Connected;
    if (wasConnected) {
        SioPacket bye;
        bye.type = SioType::Disconnect;
        bye.nsp = d->nsp;
        d->send(encodeEio(EioType::Message, encodeSio(bye)));
        if (net::WebSocketLink *s = d->socket) {
            // Kept until the goodbye is out, so the server hears a clean leave.
            d->socket = nullptr;
            QObject::disconnect(s, nullptr, this, nullptr);
            QObject::connect(s, &net::WebSocketLink::disconnected, s, &QObject::deleteLater);
            // The fallback for a peer that never completes the close: the socket is deleted after
            // a second at the latest.
            QTimer::singleShot(1000, s, &QObject::deleteLater);
            s->close();
        }
    }
    // Needed even when the socket was handed over above: it discards held frames and voids a
    // decoding still running.
    d->dropSocket();
    d->state = Private::State::Idle;
    // Comes last, with the state already Idle, because a slot may reconnect or delete the client.
    if (wasConnected)
        Q_EMIT disconnected(QStringLiteral("io client disconnect"));
}

bool SocketIoClient::isConnected() const
{
    return d->state == Private::State::Connected;
}

int SocketIoClient::pingTimeoutMs() const
{
    return d->pingTimeoutMs;
}

void SocketIoClient::emitEvent(const QString &event, const EventArgs &args)
{
    // Encoded at the time of the call, so a queued event keeps the arguments it was given even if
    // it is sent much later.
    std::string frame = encodeEio(EioType::Message, encodeEvent(d->nsp, event, args));
    if (d->state == Private::State::Connected)
        d->send(frame);
    else
        d->pending.push_back(std::move(frame));
}

void SocketIoClient::on(const QString &event, std::function<void(const EventArgs &)> handler)
{
    // One handler per event name: a second registration replaces the first. An empty function is
    // stored too, and dispatch skips it.
    d->handlers.insert(event, std::move(handler));
}

void SocketIoClient::off(const QString &event)
{
    d->handlers.remove(event);
}

}  // namespace lumeno::sio
