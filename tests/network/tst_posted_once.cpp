// Requests that change something reach the server once: when a connection
// closes after the request went out and before any byte of the answer came,
// the network layer would send it again on a new one, and the server would
// carry it out twice. Reads may still go again.

#include "data/source/server_settings.h"
#include "network/http_transport.h"
#include "network/network_module.h"
#include "server/http_client.h"
#include "server/server_envelope.h"

#include "wait_for.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace lumeno;

namespace {

// Reads whole requests; answers them, or resets the connection instead of answering.
class CuttingServer : public QObject {
public:
    bool answer = false;
    int requests = 0;

    CuttingServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                auto *buffer = new QByteArray;
                QObject::connect(s, &QObject::destroyed, [buffer] { delete buffer; });
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                    *buffer += s->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    qsizetype length = 0;
                    for (const QByteArray &line : buffer->left(end).split('\n')) {
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toLongLong();
                    }
                    if (buffer->size() < end + 4 + length)
                        return;
                    buffer->clear();
                    ++requests;
                    if (answer) {
                        s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 27\r\n\r\n"
                                 "{\"status_message\":\"Ok\",\"d\":1}");
                    } else {
                        s->abort();  // a reset, no byte of an answer
                        s->deleteLater();
                    }
                });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
};

}  // namespace

class TestPostedOnce : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ServerSettings s;
        s.key = QByteArray(16, 'k');
        s.iv = QByteArray(16, 'v');
        s.timeField = QStringLiteral("t");
        s.operationField = QStringLiteral("o");
        s.modeField = QStringLiteral("m");
        s.payloadField = QStringLiteral("p");
        s.path = QStringLiteral("x");
        setServerSettings(s);
    }

    // The transport: a post may go out again, unseen; a post made once does not.
    void transport_data()
    {
        QTest::addColumn<bool>("once");
        QTest::addColumn<bool>("answer");
        QTest::newRow("post, answered") << false << true;
        QTest::newRow("post, its answer cut") << false << false;
        QTest::newRow("post made once, answered") << true << true;
        QTest::newRow("post made once, its answer cut") << true << false;
    }
    void transport()
    {
        QFETCH(bool, once);
        QFETCH(bool, answer);
        CuttingServer server;
        server.answer = answer;
        auto http = net::networkModule().http();
        const QByteArray body(2000, 'b');
        const net::HttpReplyData reply = waitForResult(once ? http->postOnce(server.url(), body, "text/plain")
                                                   : http->post(server.url(), body, "text/plain"));
        // Sent again by the network layer behind the caller's back.
        QCOMPARE(server.requests > 1, !once && !answer);
        if (once || answer)
            QCOMPARE(server.requests, 1);
        QCOMPARE(reply.status, answer ? 200 : 0);
        QCOMPARE(reply.error == QNetworkReply::NoError, answer);
    }

    // By what the operation does: what creates something goes once, a read may go again.
    void operations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("again");
        QTest::newRow("a message") << "chat/send.php" << false;
        QTest::newRow("a group message") << "chat/send-to-all.php" << false;
        QTest::newRow("a transfer") << "vi/set-op.php" << false;
        QTest::newRow("a new widget") << "wi/new.php" << false;
        QTest::newRow("the messages after a time") << "chat/receive.php" << true;
        QTest::newRow("the conversations") << "conv/get.php" << true;
    }
    void operations()
    {
        QFETCH(QString, operation);
        QFETCH(bool, again);
        CuttingServer server;
        ServerSettings s = serverSettings();
        s.web = server.url().adjusted(QUrl::RemovePath);
        setServerSettings(s);
        HttpClient client;
        bool failed = false;
        try {
            waitForResult(postServer(client, operation, nlohmann::ordered_json::object()));
        } catch (const HttpError &e) {
            failed = e.status() == 0;
        }
        QVERIFY(failed);
        if (again)
            QVERIFY2(server.requests > 1, qPrintable(QString::number(server.requests)));
        else
            QCOMPARE(server.requests, 1);
    }
};

QTEST_GUILESS_MAIN(TestPostedOnce)
#include "tst_posted_once.moc"
