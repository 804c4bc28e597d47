// The test-side calls of the stand-in: the scripted visitor, what was
// published, the rooms of connected sockets, and a restart that keeps state.
#include "stand_in.h"

#include <QSignalSpy>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <QWebSocket>

using namespace lumeno::test;
using nlohmann::json;

namespace {

const QString kShop = QStringLiteral("wishop0001");
const QString kBlog = QStringLiteral("wiblog0002");

// A value that is no string, such as null or a number, gives an empty text instead of the
// exception get() would throw, so a wrong type ends as a failed comparison.
QString text(const json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// A websocket that opens the default namespace and joins rooms, nothing more.
class JoiningSocket {
public:
    JoiningSocket(quint16 port, const QStringList &rooms)
    {
        // Connected before open(), so the first frame finds its handler. The rooms are copied, as
        // the handler outlives the constructor's arguments.
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this, rooms](const QString &frame) {
            if (frame.startsWith(QLatin1Char('0'))) {
                m_socket.sendTextMessage(QStringLiteral("40"));
            } else if (frame.startsWith(QStringLiteral("40"))) {
                // For one room the frame sent is 42["join",{"rooms":["wiblog0002"]}].
                json join = json::array({"join", {{"rooms", json::array()}}});
                for (const QString &room : rooms)
                    join[1]["rooms"].push_back(room.toStdString());
                m_socket.sendTextMessage(QStringLiteral("42") + QString::fromStdString(join.dump()));
            } else if (frame == QStringLiteral("2")) {
                // Engine.IO 4 has the server ping with "2" and expects "3" back; a client that
                // stays silent counts as gone.
                m_socket.sendTextMessage(QStringLiteral("3"));
            }
        });
        m_socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/socket.io/?EIO=4&transport=websocket").arg(port)));
    }

private:
    QWebSocket m_socket;
};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

}  // namespace

class TestStandIn : public QObject {
    Q_OBJECT

    StandIn m_standIn;

private slots:
    void initTestCase() { QVERIFY(m_standIn.start()); }
    void init() { m_standIn.reset(); }

    void scriptedVisitorPublishesWhatHeDoes()
    {
        const auto opened = m_standIn.openConversation(kShop, QStringLiteral("سلام"), QStringLiteral("https://a.test/"),
                                                       QStringLiteral("خانه"));
        QVERIFY(opened);
        QCOMPARE(opened->channel, opened->au + QLatin1Char('-') + kShop);
        QVERIFY(m_standIn.presence(opened->au, QStringLiteral("https://a.test/b"), QStringLiteral("ب"), true,
                                   QStringLiteral("کی")));
        const auto sent = m_standIn.visitorMessage(opened->au, QStringLiteral("کی می‌رسد؟"));
        QVERIFY(sent);
        QVERIFY(m_standIn.toAllMessage({kBlog}));

        bool stored = false;
        // Kept in a variable because the loop walks a part of it; a part of a temporary would be
        // gone before the first round.
        const json state = m_standIn.state();
        for (const json &m : state["messages"])
            stored = stored || (text(m["id"]) == sent->id && text(m["time"]) == sent->time);
        QVERIFY2(stored, qPrintable(sent->id + QLatin1Char(' ') + sent->time));

        QStringList published;
        for (const json &b : m_standIn.broadcasts())
            published << text(b["record"]["type"]) + QLatin1Char(' ') + text(b["rooms"][0]);
        // Opening gives the first three, its text being a message already; the presence gives the
        // second "online", then come the visitor's message and the one to all.
        QCOMPARE(published, (QStringList{"visitor_changed " + kShop, "online " + kShop + "onlineLi", "message " + kShop,
                                         "online " + kShop + "onlineLi", "message " + kShop, "toAllMessage " + kBlog}));

        const QList<StandIn::Sent> burst =
            m_standIn.visitorMessages(opened->au, {QStringLiteral("یک"), QStringLiteral("دو")});
        QCOMPARE(burst.size(), 2);
        // The times are compared as text. Messages sent in one call still get rising times, which
        // is what keeps their order.
        QVERIFY(burst[0].time > sent->time && burst[1].time > burst[0].time);
        QVERIFY(m_standIn.visitorMessages(QStringLiteral("vinobody00"), {QStringLiteral("x")}).isEmpty());

        QVERIFY(!m_standIn.openConversation(QStringLiteral("winone0000")));
        QVERIFY(!m_standIn.visitorMessage(QStringLiteral("vinobody00"), QStringLiteral("x")));
        QVERIFY(!m_standIn.presence(QStringLiteral("vinobody00"), {}, {}, false));
    }

    void roomsOfEachSocket()
    {
        JoiningSocket shop(m_standIn.port(), {kShop, kShop + QStringLiteral("onlineLi")});
        JoiningSocket blog(m_standIn.port(), {kBlog});
        QTRY_COMPARE(m_standIn.socketRooms().size(), 2);
        // The list is built anew on each try, since sockets join as the event loop runs. Sorting
        // inside and across sockets takes out the order of connecting: "wiblog0002" comes first,
        // then "wishop0001,wishop0001onlineLi".
        QTRY_COMPARE_WITH_TIMEOUT(
            sorted([this] {
                QStringList all;
                for (const QStringList &rooms : m_standIn.socketRooms())
                    all << sorted(rooms).join(QLatin1Char(','));
                return all;
            }()),
            (QStringList{kBlog, kShop + QLatin1Char(',') + kShop + QStringLiteral("onlineLi")}), 5000);
        // Each join carries the time it came, for the start-up benchmark.
        for (const auto &socket : m_standIn.sockets()) {
            QCOMPARE(socket["joinedAt"].size(), socket["joins"].size());
            const double at = socket["joinedAt"][0].get<double>();
            QVERIFY(at > double(QDateTime::currentMSecsSinceEpoch()) - 60000);
            // The extra millisecond allows for a clock cut to whole ones: a join at 1000.7 is
            // later than a reading of 1000.
            QVERIFY(at <= double(QDateTime::currentMSecsSinceEpoch()) + 1);
        }
    }

    // The service's own time per request is kept apart from what a client waits.
    void servedRequestsAreTimed()
    {
        const double before = double(QDateTime::currentMSecsSinceEpoch());
        QNetworkAccessManager nam;
        QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/no/such/file.json")
                                                                .arg(m_standIn.port()))));
        QTRY_VERIFY(reply->isFinished());
        const double after = double(QDateTime::currentMSecsSinceEpoch());
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
        delete reply;
        const auto served = m_standIn.served();
        QCOMPARE(served.size(), size_t(1));  // the controls themselves are not counted
        QCOMPARE(served[0]["path"].get<std::string>(), std::string("/no/such/file.json"));
        // The service's span must lie inside the client's, with a millisecond of slack at either
        // end for rounding.
        QVERIFY(served[0]["came"].get<double>() >= before - 1);
        QVERIFY(served[0]["came"].get<double>() + served[0]["ms"].get<double>() <= after + 1);
        QVERIFY(served[0]["ms"].get<double>() >= 0);
    }

    // Three restarts in a row must keep the port, the conversation and the counters, so that a
    // client can come back to the same address and find its visitor.
    void restartKeepsStateAndPort()
    {
        const auto opened = m_standIn.openConversation(kBlog, QStringLiteral("Hello"));
        QVERIFY(opened);
        const auto before = m_standIn.visitorMessage(opened->au, QStringLiteral("Before"));
        QVERIFY(before);
        const quint16 port = m_standIn.port();
        for (int i = 0; i < 3; ++i)
            QVERIFY(m_standIn.restart());
        QCOMPARE(m_standIn.port(), port);
        const auto after = m_standIn.visitorMessage(opened->au, QStringLiteral("After"));
        QVERIFY(after);
        // Ids are compared as numbers, because as text "10" would come before "9".
        QVERIFY(after->id.toLongLong() > before->id.toLongLong());
        QVERIFY(after->time > before->time);
        QStringList texts;
        const json state = m_standIn.state();
        // Only this visitor's messages are taken, so others in the state cannot disturb the
        // expected order.
        for (const json &m : state["messages"])
            if (text(m["visitor"]) == opened->au)
                texts << text(m["data"]);
        QCOMPARE(texts, (QStringList{"Hello", "Before", "After"}));
    }
};

// The sockets need an event loop but no widgets, so the cases run without a display.
QTEST_GUILESS_MAIN(TestStandIn)
#include "tst_stand_in.moc"
