#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace lumeno::net {

// One websocket connection, opened once.
class WebSocketLink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void open(const QUrl &url) = 0;
    virtual void sendText(const QString &frame) = 0;
    // Closes with a goodbye; disconnected() follows once it is out.
    virtual void close() = 0;
    // Drops the connection at once.
    virtual void abort() = 0;

Q_SIGNALS:
    void textReceived(const QString &frame);
    void disconnected();
    void failed(const QString &reason);
};

}  // namespace lumeno::net
