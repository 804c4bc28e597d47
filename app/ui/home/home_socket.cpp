// The session's one real-time socket: its rooms, the watch on a link that stays
// down, and the events it delivers, applied in slices in arrival order.
#include "ui/home/home_bloc.h"

#include "base/on_thread.h"
#include "data/channels.h"
#include "data/json.h"
#include "data/repository/visitor_repository.h"
#include "data/source/server_settings.h"
#include "server/cipher.h"
#include "ui/home/stream_records.h"
#include "ui/utils/core/ownership.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QTimer>

namespace lumeno {

namespace {

constexpr qint64 kSliceMs = 8;

}  // namespace

void HomeBloc::connect()
{
    const QStringList widgetAus = getWidgetAuList(di);
    m_rooms = widgetAus + getChannelsFromPartnerDis(partners, op.au) + addEndToKeys(widgetAus);

    sio::SocketOptions options;
    options.url = serverSettings().socket;
    options.autoConnect = true;
    m_socket = new sio::SocketIoClient(options, this);

    // Down for longer than the server would wait for a ping: no record can
    // have arrived meanwhile, and the operator is told so.
    m_downWatch = new QTimer(this);
    m_downWatch->setSingleShot(true);
    QObject::connect(m_downWatch, &QTimer::timeout, this, [this] {
        if (isClosed() || !m_socket || m_socket->isConnected() || m_reconnecting)
            return;
        m_reconnecting = true;
        Q_EMIT reconnectingChanged(true);
    });
    const auto watchDown = [this] {
        if (!isClosed() && m_socket && m_downWatch)
            m_downWatch->start(std::max(0, m_socket->pingTimeoutMs()));
    };

    QObject::connect(m_socket, &sio::SocketIoClient::connected, this, [this] {
        qDebug("Connected!");
        json::Json join = json::Json::object();
        join["rooms"] = json::textList(m_rooms);
        m_socket->emitEvent(QStringLiteral("join"), join);
        m_downWatch->stop();
        m_everConnected = true;
        m_visitors.linkUp();
        if (m_reconnecting) {
            m_reconnecting = false;
            Q_EMIT reconnectingChanged(false);
        }
        if (m_linkWentDown) {
            // However short the gap, records sent in it and on their way
            // when it came are gone: ask for them again.
            m_linkWentDown = false;
            catchUp();
        }
    });
    m_socket->on(QStringLiteral("message"), [this](const sio::EventArgs &args) { onSocketMessage(args); });
    QObject::connect(m_socket, &sio::SocketIoClient::disconnected, this, [this, watchDown] {
        qDebug("Disconnected!");
        if (m_everConnected && !isClosed()) {
            m_linkWentDown = true;
            m_visitors.linkDown();
        }
        watchDown();
    });
    watchDown();  // the first connection too
    m_socket->connect();
}

void HomeBloc::onSocketMessage(const sio::EventArgs &args)
{
    if (isClosed())
        return;
    // A burst arrives in one read; applied in slices, it never holds up the window.
    m_incoming.push_back(args);
    if (!m_drainQueued) {
        m_drainQueued = true;
        QTimer::singleShot(0, this, [this] { drainIncoming(); });
    }
}

void HomeBloc::drainIncoming()
{
    m_drainQueued = false;
    if (m_readingAside)
        return;  // the reading under way drains the rest after it
    QElapsedTimer slice;
    slice.start();
    while (!m_incoming.empty() && !isClosed()) {
        if (readsAside(m_incoming.front())) {
            readFrontAside();
            return;
        }
        const sio::EventArgs args = std::move(m_incoming.front());
        m_incoming.pop_front();
        if (std::optional<MStream> record = readMessageEvent(args, theDecoder))
            onStram(std::move(*record));
        if (!m_incoming.empty() && slice.elapsed() >= kSliceMs) {
            m_drainQueued = true;
            QTimer::singleShot(0, this, [this] { drainIncoming(); });
            return;
        }
    }
}

QCoro::Task<> HomeBloc::readFrontAside()
{
    auto alive = this->alive();
    m_readingAside = true;
    std::function<std::optional<MStream>()> read = [args = std::move(m_incoming.front())] {
        return readMessageEvent(args, theDecoder);
    };
    m_incoming.pop_front();
    std::optional<MStream> record = co_await onPool(std::move(read));
    if (!alive)
        co_return;
    m_readingAside = false;
    if (isClosed())
        co_return;
    if (record)
        onStram(std::move(*record));
    if (!m_incoming.empty() && !m_drainQueued) {
        m_drainQueued = true;
        QTimer::singleShot(0, this, [this] { drainIncoming(); });
    }
}

}  // namespace lumeno
