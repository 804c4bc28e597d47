/*
 * Plays the server's side of an HTTP exchange inside the test's own event loop. Bytes gather per
 * socket in m_buffers until the head and the announced body are there; then the request is stored,
 * the current reply is written and the connection closes. A test sets reply beforehand, lets
 * events run, and reads requests afterwards.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

// A one-request-per-connection HTTP/1.1 listener on loopback that records what
// it receives and answers with a canned reply.
class HttpListener : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        QList<std::pair<QByteArray, QByteArray>> headers;  // names in lower case
        QByteArray body;

        // Names are stored in lower case and compared exactly, so ask in lower case. The first of
        // several equal headers wins, and a missing one looks like an empty one.
        QByteArray header(const QByteArray &name) const
        {
            for (const auto &[k, v] : headers)
                if (k == name)
                    return v;
            return {};
        }
    };
    struct Reply {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body = R"({"status_message":"Ok","data":""})";
    };

    HttpListener()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // No port is given, so the system picks a free one; port() and root() report it.
        m_server.listen(QHostAddress::LocalHost);
    }

    quint16 port() const { return m_server.serverPort(); }
    QString root() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    void close() { m_server.close(); }

    Reply reply;
    QList<Request> requests;

private:
    void onData(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        Request r;
        const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        r.method = start.value(0);
        r.target = start.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            r.headers.append({name, value});
            if (name == "content-length")
                length = value.toLongLong();
        }
        // The 4 is the blank line's "\r\n\r\n". An incomplete body waits for more data, and the
        // head is then parsed afresh.
        if (buffer.size() < headEnd + 4 + length)
            return;
        r.body = buffer.mid(headEnd + 4, length);
        // Ends the life of what buffer refers to, so the body is copied out first.
        m_buffers.remove(socket);
        requests.append(r);

        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Canned\r\n";
        if (!reply.contentType.isEmpty())
            out += "Content-Type: " + reply.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += reply.body;
        socket->write(out);
        // Closes only after the pending reply has been written out.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
