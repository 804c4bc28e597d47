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

#include <QElapsedTimer>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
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
    // A request that comes on a connection idle at least this long meets the
    // server's close of it instead of an answer: the close crossed it on its way.
    qint64 closesIdleAfterMs = 0;
    int crossed = 0;
    // How many requests with each "mark-N" in their body reached it.
    QMap<QByteArray, int> marks;

    CuttingServer()
    {
        m_clock.start();
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                auto *buffer = new QByteArray;
                auto lastAnswer = std::make_shared<std::optional<qint64>>();
                QObject::connect(s, &QObject::destroyed, [buffer] { delete buffer; });
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer, lastAnswer] {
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
                    const QByteArray body = buffer->mid(end + 4, length);
                    buffer->clear();
                    if (closesIdleAfterMs > 0 && *lastAnswer && m_clock.elapsed() - **lastAnswer >= closesIdleAfterMs) {
                        ++crossed;
                        s->abort();
                        s->deleteLater();
                        return;
                    }
                    ++requests;
                    const QRegularExpression mark(QStringLiteral("mark-\\d+"));
                    QSet<QByteArray> inThis;
                    for (auto it = mark.globalMatch(QString::fromLatin1(body)); it.hasNext();)
                        inThis.insert(it.next().captured().toLatin1());
                    for (const QByteArray &m : std::as_const(inThis))
                        ++marks[m];
                    if (body.contains("hold")) {
                        m_held << s;
                    } else if (answer) {
                        s->write(kAnswer);
                        *lastAnswer = m_clock.elapsed();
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
    // Answers the requests it held.
    void release()
    {
        for (QTcpSocket *s : std::as_const(m_held)) {
            if (s)
                s->write(kAnswer);
        }
        m_held.clear();
    }

private:
    static constexpr char kAnswer[] = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 29\r\n\r\n"
                                      "{\"status_message\":\"Ok\",\"d\":1}";
    QTcpServer m_server;
    QElapsedTimer m_clock;
    QList<QPointer<QTcpSocket>> m_held;
};

enum class Kind { Post, Once, Form };

QCoro::Task<net::HttpReplyData> send(net::HttpTransport &http, Kind kind, const QUrl &url, const QByteArray &body)
{
    if (kind == Kind::Post)
        return http.post(url, body, "text/plain");
    if (kind == Kind::Once)
        return http.postOnce(url, body, "text/plain");
    net::MultipartForm form;
    form.addText(QStringLiteral("note"), QString::fromLatin1(body.left(40)));
    form.addFile(QStringLiteral("file"), body);
    return http.postForm(url, std::move(form));
}

}  // namespace

Q_DECLARE_METATYPE(Kind)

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

    // The transport: a post may go out again, unseen; a post made once and an upload do not.
    void transport_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("answer");
        QTest::newRow("post, answered") << Kind::Post << true;
        QTest::newRow("post, its answer cut") << Kind::Post << false;
        QTest::newRow("post made once, answered") << Kind::Once << true;
        QTest::newRow("post made once, its answer cut") << Kind::Once << false;
        QTest::newRow("upload, answered") << Kind::Form << true;
        QTest::newRow("upload, its answer cut") << Kind::Form << false;
    }
    void transport()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, answer);
        CuttingServer server;
        server.answer = answer;
        auto http = net::networkModule().http();
        const QByteArray body = "mark-1 " + QByteArray(2000, 'b');
        const net::HttpReplyData reply = waitForResult(send(*http, kind, server.url(), body));
        // Sent again by the network layer behind the caller's back.
        const bool once = kind != Kind::Post;
        QCOMPARE(server.requests > 1, !once && !answer);
        if (once || answer)
            QCOMPARE(server.requests, 1);
        QCOMPARE(reply.status, answer ? 200 : 0);
        QCOMPARE(reply.error == QNetworkReply::NoError, answer);
    }

    // After a pause longer than the server keeps an idle connection, a
    // request made once goes on a fresh connection, not on one whose close
    // is on its way; also while another request, sent before the pause, is
    // still waiting for its answer on a connection of its own.
    void afterAPauseAFreshConnection_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("anotherWaits");
        QTest::newRow("post made once") << Kind::Once << false;
        QTest::newRow("post made once, another waiting") << Kind::Once << true;
        QTest::newRow("upload") << Kind::Form << false;
        QTest::newRow("upload, another waiting") << Kind::Form << true;
    }
    void afterAPauseAFreshConnection()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, anotherWaits);
        CuttingServer server;
        server.answer = true;
        server.closesIdleAfterMs = 2500;
        auto http = net::networkModule().http();
        std::optional<net::HttpReplyData> waiting;
        const auto sendWaiting = [&]() -> QCoro::Task<> {
            waiting = co_await send(*http, kind, server.url(), "mark-1 hold");
        };
        std::optional<QCoro::Task<>> waitingTask;
        if (anotherWaits) {
            waitingTask.emplace(sendWaiting());
            QTRY_COMPARE(server.requests, 1);
        }
        QCOMPARE(waitForResult(send(*http, kind, server.url(), "mark-2")).status, 200);
        // The pause itself: longer than the server keeps the connection idle.
        QTest::qWait(3000);
        const net::HttpReplyData after = waitForResult(send(*http, kind, server.url(), "mark-3"));
        QCOMPARE(server.crossed, 0);
        QCOMPARE(after.status, 200);
        QCOMPARE(server.marks.value("mark-3"), 1);
        if (anotherWaits) {
            // The one sent before the pause still gets its answer.
            server.release();
            QTRY_VERIFY(waiting);
            QCOMPARE(waiting->status, 200);
            QCOMPARE(server.marks.value("mark-1"), 1);
        }
        QCOMPARE(server.marks.value("mark-2"), 1);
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
