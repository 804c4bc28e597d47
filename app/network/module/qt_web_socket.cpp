/*
 * Adapts a QWebSocket to WebSocketLink: commands are passed straight to the socket, and its
 * signals are sent on as the link's own.
 */
#include "network/module/qt_web_socket.h"

namespace lumeno::net {

QtWebSocket::QtWebSocket(QObject *parent)
    : WebSocketLink(parent), m_socket(QString(), QWebSocketProtocol::VersionLatest)
{
    connect(&m_socket, &QWebSocket::textMessageReceived, this, &WebSocketLink::textReceived);
    // Binary frames carry attachments, which the client does not take.
    connect(&m_socket, &QWebSocket::disconnected, this, &WebSocketLink::disconnected);
    // The overload is named because error is both a getter and a signal in QWebSocket. The
    // readable text is taken from the socket, not from the code.
    connect(&m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this](QAbstractSocket::SocketError) { Q_EMIT failed(m_socket.errorString()); });
}

void QtWebSocket::open(const QUrl &url)
{
    m_socket.open(url);
}

void QtWebSocket::sendText(const QString &frame)
{
    m_socket.sendTextMessage(frame);
}

void QtWebSocket::close()
{
    m_socket.close();
}

void QtWebSocket::abort()
{
    m_socket.abort();
}

}  // namespace lumeno::net
