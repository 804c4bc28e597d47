/*
 * Declares the websocket link that holds its QWebSocket by value, so the socket goes when the link
 * does.
 */
#pragma once

#include "network/web_socket_link.h"

#include <QWebSocket>

namespace lumeno::net {

class QtWebSocket final : public WebSocketLink {
    Q_OBJECT
public:
    explicit QtWebSocket(QObject *parent);
    void open(const QUrl &url) override;
    void sendText(const QString &frame) override;
    void close() override;
    void abort() override;

private:
    QWebSocket m_socket;
};

}  // namespace lumeno::net
