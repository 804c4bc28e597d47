#include "home_fixture.h"

#include "data/box/box.h"
#include "data/clock.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/preference_store.h"
#include "socketio/socket_io_client.h"
#include "data/channels.h"

#include <QSignalSpy>
#include <QTest>

#include <atomic>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// The program's clock, standing still at the real time it was set to until a
// test moves it: the tick's decisions depend only on what the test did.
std::atomic<qint64> g_nowMs{0};
void useStillClock()
{
    using namespace std::chrono;
    g_nowMs = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    setClock(Clock{[] { return g_nowMs * 1000; }, QTimeZone::systemTimeZone()});
}
void advanceClock(qint64 ms)
{
    g_nowMs += ms;
}

}  // namespace

// The session over the stand-in's real socket server, with its scripted visitor.
class TestHomeSocket : public QObject {
    Q_OBJECT

    HomeFixture m_fixture;
    std::unique_ptr<HomeBloc> m_bloc;
    std::unique_ptr<StateLog> m_log;
    std::unique_ptr<StreamLog> m_stream;

    QStringList expectedRooms() const
    {
        const QString pair = channelIdMaker2(kJohn, kSara);
        return {kShopWidget, kBlogWidget, pair, channelIdMaker(pair, QStringLiteral("operatorsChat")),
                kShopWidget + "onlineLi", kBlogWidget + "onlineLi"};
    }
    // A loaded session whose socket has joined its rooms.
    bool live()
    {
        m_bloc = m_fixture.makeBloc();
        m_log = std::make_unique<StateLog>(*m_bloc);
        m_stream = std::make_unique<StreamLog>(m_bloc->homeStream());
        m_bloc->add(HomeLoad{});
        return waitForSession(*m_log)
               && QTest::qWaitFor([&] { return m_fixture.standIn().socketRooms() == QList<QStringList>{expectedRooms()}; },
                                  10000);
    }
    // Waits for the next `count` presence ticks to have run to their end.
    bool ticks(int count)
    {
        QSignalSpy ticked(m_bloc.get(), &HomeBloc::presenceTicked);
        return QTest::qWaitFor([&] { return ticked.size() >= count; }, 30000);
    }
    // The operator's presence records the service passed on, oldest first.
    QList<Json> sharedPresence()
    {
        QList<Json> out;
        for (const auto &b : m_fixture.standIn().broadcasts()) {
            if (b["record"].value("type", "") == "online" && b["record"].value("from", "") == kSara.toStdString())
                out << Json(b);
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init()
    {
        m_fixture.reset();
        useStillClock();
    }
    void cleanup()
    {
        m_bloc.reset();
        resetClock();
    }

    void scriptedVisitorMessageReachesTheBoxes()
    {
        QVERIFY(live());
        const auto conversation = m_fixture.standIn().openConversation(kShopWidget, QStringLiteral("سلام"));
        QVERIFY(conversation);
        QTRY_VERIFY_WITH_TIMEOUT(boxed(conversation->au), 5000);
        QTRY_COMPARE(messageIds(conversation->channel).size(), 1);

        for (const bool plain : {false, true}) {
            const auto sent = m_fixture.standIn().visitorMessage(conversation->au, plain ? "plain one" : "ciphered one", plain);
            QVERIFY(sent);
            QTRY_VERIFY_WITH_TIMEOUT(messageIds(conversation->channel).contains(sent->id), 5000);
            const VisitorPtr head = boxed(conversation->au);
            QCOMPARE(head->lastMessage, std::optional<QString>(conversation->au + kLastMessageSeparator
                                                               + (plain ? "plain one" : "ciphered one")));
            QCOMPARE(head->lastMessageTs, std::optional<QString>(sent->time));
            QCOMPARE(head->lastAction, sent->time);
            QVERIFY(!head->isTyping);
        }
        // A waiting conversation rings the new-message sound, from the web server.
        QVERIFY(m_fixture.audio->played.contains(m_fixture.soundAddress(9)));
        QVERIFY(m_fixture.audio->played.front().startsWith(QStringLiteral("http://127.0.0.1:%1//php/fx/").arg(m_fixture.standIn().port())));
    }

    // A record long enough to be read away from the event loop is still
    // applied before the short ones that came right behind it.
    void longRecordsKeepTheirPlace()
    {
        QVERIFY(live());
        const auto conversation = m_fixture.standIn().openConversation(kShopWidget, QStringLiteral("سلام"));
        QVERIFY(conversation);
        QTRY_COMPARE_WITH_TIMEOUT(messageIds(conversation->channel).size(), 1, 5000);
        const QString longText = QStringLiteral("سلام").repeated(100000);
        for (const bool plain : {false, true}) {
            const QList<StandIn::Sent> sent = m_fixture.standIn().visitorMessages(
                conversation->au, {longText, QStringLiteral("short one"), longText, QStringLiteral("last one")}, plain);
            QCOMPARE(sent.size(), 4);
            QTRY_VERIFY_WITH_TIMEOUT(messageIds(conversation->channel).contains(sent.last().id), 10000);
            // All four, in the order they were sent.
            QStringList expected = messageIds(conversation->channel);
            QStringList boxedLast = expected.mid(expected.size() - 4);
            expected.clear();
            for (const StandIn::Sent &m : sent)
                expected << m.id;
            QCOMPARE(boxedLast, expected);
            QCOMPARE(boxed(conversation->au)->lastMessage,
                     std::optional<QString>(conversation->au + kLastMessageSeparator + QStringLiteral("last one")));
        }
    }

    void presenceAppearsShowsTypingAndExpires()
    {
        QVERIFY(live());
        const auto conversation = m_fixture.standIn().openConversation(kShopWidget, QStringLiteral("hi"),
                                                                        QStringLiteral("https://books.example.test/"),
                                                                        QStringLiteral("Home"));
        QVERIFY(conversation);
        QTRY_COMPARE_WITH_TIMEOUT(m_bloc->onlineList().size(), 1, 5000);
        QCOMPARE(entryValue(m_bloc->onlineList().front(), QStringLiteral("au")), conversation->au);
        QCOMPARE(entryValue(m_bloc->onlineList().front(), QStringLiteral("t")), QStringLiteral("vi"));
        QVERIFY(m_fixture.audio->played.contains(m_fixture.soundAddress(11)));

        QVERIFY(m_fixture.standIn().presence(conversation->au, QStringLiteral("https://books.example.test/cart"),
                                             QStringLiteral("Cart"), true, QStringLiteral("where")));
        QTRY_VERIFY_WITH_TIMEOUT(boxed(conversation->au)->isTyping, 5000);
        const VisitorPtr head = boxed(conversation->au);
        QCOMPARE(head->pageInfo, std::optional<QString>(QStringLiteral("https://books.example.test/cartkja:hdCart")));
        QCOMPARE(head->isTypingVal, QStringLiteral("where"));
        QCOMPARE(m_stream->presenceLists().last(), QStringList{conversation->au});

        // Silence for longer than 22 s: the next tick takes him off and says so.
        advanceClock(23000);
        QVERIFY(ticks(1));
        QVERIFY(m_bloc->onlineList().isEmpty());
        QCOMPARE(m_stream->presenceLists().last(), QStringList());
    }

    void roomsAreJoinedAgainAfterAReconnect()
    {
        QVERIFY(live());
        QCOMPARE(m_fixture.standIn().socketRooms(), QList<QStringList>{expectedRooms()});
        // Back well within its ping time-out: nothing to tell, but what it
        // may have missed is asked for, once.
        int notices = 0;
        QObject::connect(m_bloc.get(), &HomeBloc::reconnectingChanged, m_bloc.get(), [&] { ++notices; });
        const int sessions = m_log->countOf<HomeShowApp>();
        QVERIFY(m_fixture.standIn().restart());
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture.standIn().socketRooms() == QList<QStringList>{expectedRooms()}, 15000);
        QVERIFY(m_bloc->socket()->isConnected());
        // One socket still, and the live path works on the new connection.
        const auto conversation = m_fixture.standIn().openConversation(kBlogWidget, QStringLiteral("after"));
        QVERIFY(conversation);
        QTRY_VERIFY_WITH_TIMEOUT(boxed(conversation->au), 5000);
        QCOMPARE(notices, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_log->countOf<HomeShowApp>(), sessions + 2, 15000);
        QCOMPARE(int(m_fixture.requestsOf(QStringLiteral("conv/get.php")).size()), 1);
    }

    // The tick shares presence: at once, then every 8 s; every tick while the operator types.
    void presenceIsShared()
    {
        QVERIFY(live());
        QTRY_COMPARE_WITH_TIMEOUT(sharedPresence().size(), 1, 10000);
        const Json first = sharedPresence().front();
        QStringList rooms;
        for (const auto &r : first["rooms"])
            rooms << json::toQString(r);
        QCOMPARE(rooms, expectedRooms());
        QCOMPARE(text(first["record"]["data"]), QStringLiteral("{\"name\":\"operator\",\"is-typing\":false,\"is-typing-val\":\"\"}"));
        QCOMPARE(text(first["record"]["receivers"]), QStringLiteral("[\"wishop0001onlineLi\",\"wiblog0002onlineLi\"]"));
        // Idle: the ticks of the next 7 s share nothing, the one after does.
        for (int second = 2; second <= 6; second += 2) {
            advanceClock(2000);
            QVERIFY(ticks(1));
        }
        advanceClock(900);
        QVERIFY(ticks(1));
        QCOMPARE(sharedPresence().size(), 1);
        advanceClock(1100);
        QTRY_COMPARE_WITH_TIMEOUT(sharedPresence().size(), 2, 10000);

        // Typing in an open conversation.
        m_bloc->add(HomeVisitorSelected{QStringLiteral("visita0001"), kShopWidget});
        QTRY_COMPARE(m_log->countOf<HomeShowApp>(), 3);
        for (int keystrokes = 0; keystrokes < 2; ++keystrokes) {
            const int before = sharedPresence().size();
            advanceClock(1000);
            preferences().setString(QStringLiteral("typing"), nowMillisText());
            QTRY_VERIFY_WITH_TIMEOUT(sharedPresence().size() > before, 10000);  // the next tick, not 8 s later
        }
        QCOMPARE(text(sharedPresence().last()["record"]["data"]),
                 QStringLiteral("{\"name\":\"operator\",\"is-typing\":true,\"is-typing-val\":\"visita0001\"}"));

        // Switched off: nothing goes out, while the expiry still runs.
        advanceClock(3500);  // the typing hurry is over, the last share is recent
        QVERIFY(ticks(1));
        preferences().setBool(QStringLiteral("status"), false);
        QVERIFY(ticks(1));
        const int off = sharedPresence().size();
        preferences().setString(QStringLiteral("typing"), nowMillisText());
        QVERIFY(ticks(2));
        QCOMPARE(sharedPresence().size(), off);
        advanceClock(8000);
        QVERIFY(ticks(1));
        QCOMPARE(sharedPresence().size(), off);
    }

    // Switched off, the console still lets a silent operator expire.
    void operatorPresenceExpiresWhileSwitchedOff()
    {
        QVERIFY(live());
        preferences().setBool(QStringLiteral("status"), false);
        waitForResult(m_bloc->onStram(record(QString::number(nowMillis()), QStringLiteral("online"),
                                             QStringLiteral("{\"name\":\"operator\",\"is-typing\":false,\"is-typing-val\":\"\"}"),
                                             {kShopWidget + "onlineLi"}, kJohn)));
        QCOMPARE(m_stream->presenceLists().last(), QStringList{kJohn});
        advanceClock(22000);
        QVERIFY(ticks(1));
        QCOMPARE(m_bloc->onlineList().size(), 1);  // 22 s are not over yet
        advanceClock(1);
        QVERIFY(ticks(1));
        QVERIFY(m_bloc->onlineList().isEmpty());
        QCOMPARE(m_stream->presenceLists().last(), QStringList());
    }

    // A pending push token goes into the operator's settings; a refusal keeps it pending.
    void pendingPushToken()
    {
        QVERIFY(live());
        m_fixture.standIn().fault(QStringLiteral("op/set-settings.php"), QStringLiteral("refuse"));
        preferences().setString(QStringLiteral("myToken"), QStringLiteral("device-token-1"));
        preferences().setBool(QStringLiteral("needToSet"), true);
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture.requestsOf(QStringLiteral("op/set-settings.php")).size() >= 2, 15000);
        QCOMPARE(preferences().getBool(QStringLiteral("needToSet")), std::optional<bool>(true));

        m_fixture.standIn().fault(QStringLiteral("op/set-settings.php"), QString());
        QTRY_COMPARE_WITH_TIMEOUT(preferences().getBool(QStringLiteral("needToSet")), std::optional<bool>(false), 10000);
        const auto sent = m_fixture.requestsOf(QStringLiteral("op/set-settings.php"));
        QVERIFY(text(sent.back()["payload"]["settings"]).contains(QStringLiteral("device-token-1")));
        QVERIFY(ticks(2));
        QCOMPARE(m_fixture.requestsOf(QStringLiteral("op/set-settings.php")).size(), sent.size());
    }

    void closeDisconnects()
    {
        QVERIFY(live());
        m_bloc->close();
        QTRY_VERIFY_WITH_TIMEOUT(m_fixture.standIn().socketRooms().isEmpty(), 5000);
        QVERIFY(!m_bloc->presenceRunning());
    }
};

QTEST_MAIN(TestHomeSocket)
#include "tst_home_socket.moc"
