/*
 * Runs the socket.io client against a live server process on loopback and checks connecting,
 * events, pings, reconnection, bad input and destruction. A test steers the server with commands
 * and then compares its event log with the client's signals and with what the handlers were given.
 * Client and log both advance only while the Qt event loop runs, so results are awaited with a
 * time limit. To show that something did not happen, a test sends a marker behind it and waits for
 * that, or lets a fixed time pass.
 */
#include "socketio/socket_io_client.h"
#include "socketio/sio_test_server.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <memory>
#include <tuple>
#include <QTest>

using namespace lumeno;
using namespace lumeno::sio;
using Json = test::SioTestServer::Json;

namespace {

// Short delays so that reconnection tests take seconds, not minutes.
SocketOptions quickOptions(const QUrl &url)
{
    // The other options keep their defaults, among them the random factor of 0.5. The first wait
    // is therefore 100 ± 50 ms, and from the third on it is always the cap of 400 ms.
    SocketOptions options;
    options.url = url;
    options.reconnectionDelayMs = 100;
    options.reconnectionDelayMaxMs = 400;
    return options;
}

bool isEvent(const Json &e, const char *name)
{
    // The order matters: "name" is read only when the entry is an "event", because operator[] on a
    // const object needs the key to exist.
    return e["ev"] == "event" && e["name"] == name;
}

// Returns copies, which stay valid while the log grows, unlike the pointer that waitFor() gives
// into it.
std::vector<Json> eventsNamed(const test::SioTestServer &server, const char *name)
{
    std::vector<Json> out;
    for (const Json &e : server.events) {
        if (isEvent(e, name))
            out.push_back(e);
    }
    return out;
}

// A test server and a client that has connected to it once.
struct Live {
    // Members are destroyed from the bottom up: the spies go before the client they watch, and the
    // client goes before the server process is ended.
    test::SioTestServer server;
    std::unique_ptr<SocketIoClient> client;
    std::unique_ptr<QSignalSpy> connected;
    std::unique_ptr<QSignalSpy> disconnected;
    std::vector<EventArgs> received;  // what "message" brought

    bool open(int pingInterval = 25000, int pingTimeout = 20000)
    {
        if (!server.start(pingInterval, pingTimeout))
            return false;
        // The client starts connecting without a call to connect(). The handler and the spies are
        // attached before the event loop runs again, so the first connected signal is counted.
        client = std::make_unique<SocketIoClient>(quickOptions(server.url()));
        // The handler keeps a pointer to this object, so a Live must not be moved or copied once
        // it is open.
        client->on(QStringLiteral("message"), [this](const EventArgs &args) { received.push_back(args); });
        connected = std::make_unique<QSignalSpy>(client.get(), &SocketIoClient::connected);
        disconnected = std::make_unique<QSignalSpy>(client.get(), &SocketIoClient::disconnected);
        return QTest::qWaitFor([this] { return connected->size() == 1; }, 30000);
    }
};

}  // namespace

// Each test that needs a server starts its own, so no port, log or connection state passes from
// one test to the next. A slot ending in _data fills the table for the slot of the same name,
// which then runs once per row.
class TestSocketIoClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void connectsToTheNamespace()
    {
        Live live;
        QVERIFY(live.open());
        // std::tie makes a tuple of references, so these names stand for the members of live and
        // not for copies.
        auto [server, client] = std::tie(live.server, *live.client);
        QVERIFY(client.isConnected());
        QVERIFY(server.waitFor([](const Json &e) { return e["ev"] == "connection"; }, 30000));
        // Already connected: a second connect changes nothing.
        client.connect();
        QTest::qWait(200);
        QCOMPARE(server.all("connection").size(), std::size_t(1));
        // "engine" counts transports and "connection" counts namespace joins, so a second
        // websocket that never joined would show here alone.
        QCOMPARE(server.all("engine").size(), std::size_t(1));
    }

    void carriesEventsBothWays()
    {
        Live live;
        QVERIFY(live.open());
        auto [server, client, received] = std::tie(live.server, *live.client, live.received);

        // The keys are deliberately out of alphabetical order: a JSON type that sorts would put
        // "a" first and fail the comparison. The non-Latin text checks the encoding on the way.
        const Json rooms = Json::parse("{\"rooms\":[\"w1\",\"w2onlineLi\"],\"z\":1,\"a\":\"سلام لومنو\"}");
        client.emitEvent(QStringLiteral("join"), rooms);
        // The three calls cover the forms of emitEvent(): one value, a list of arguments and no
        // argument at all.
        client.emitEvent(QStringLiteral("two"), EventArgs{Json("متن"), Json(7), Json::array()});
        client.emitEvent(QStringLiteral("none"));
        // The pointer leads into the server's event vector, which may reallocate when more events
        // come in, so join is read before the next wait.
        const Json *join = server.waitFor([](const Json &e) { return isEvent(e, "join"); }, 30000);
        QVERIFY(join);
        // Key order survives the trip.
        QCOMPARE((*join)["args"][0].dump(), rooms.dump());
        // "none" was sent last on an ordered connection. Once it is logged, "two" is logged too
        // and can be looked up without waiting.
        QVERIFY(server.waitFor([](const Json &e) { return isEvent(e, "none"); }, 30000));
        const auto two = eventsNamed(server, "two");
        QCOMPARE(two.size(), std::size_t(1));
        QCOMPARE(two[0]["args"].dump(), std::string("[\"متن\",7,[]]"));

        const Json record = Json::parse("{\"data\":{\"time\":\"12\",\"type\":\"message\"}}");
        // The same record goes out once as text and once as an object. The handler has to get the
        // text still as text, not parsed.
        server.command({{"cmd", "emit"}, {"event", "message"}, {"args", Json::array({record.dump(), record})}});
        // Nothing listens for this event, and it must not disturb the others or reach the
        // "message" handler.
        server.command({{"cmd", "emit"}, {"event", "unheard"}, {"args", {1}}});
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), std::size_t(1), 30000);
        QCOMPARE(received[0].size(), std::size_t(2));
        QVERIFY(received[0][0] == Json(record.dump()));
        QCOMPARE(received[0][1].dump(), record.dump());

        // An event that asks for an acknowledgement is still delivered.
        server.command({{"cmd", "raw"}, {"frame", "4217[\"message\",\"asks\"]"}});
        // In the frame 4217, 4 is the engine's message type, 2 the event type and 17 the
        // acknowledgement id. The id must not turn up among the arguments, so the first one is
        // "asks".
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), std::size_t(2), 30000);
        QVERIFY(received[1][0] == Json("asks"));

        // A removed handler hears nothing more: not before what the server sent after it.
        std::size_t later = 0;
        client.on(QStringLiteral("later"), [&](const EventArgs &) { ++later; });
        client.off(QStringLiteral("message"));
        server.command({{"cmd", "emit"}, {"event", "message"}, {"args", {"again"}}});
        server.command({{"cmd", "emit"}, {"event", "later"}, {"args", {1}}});
        QTRY_COMPARE_WITH_TIMEOUT(later, std::size_t(1), 30000);
        QCOMPARE(received.size(), std::size_t(2));
    }

    void answersPingsOverSeveralIntervals()
    {
        Live live;
        // A ping every 200 ms with 300 ms of grace: six pongs take about 1.2 s, more than twice
        // the 500 ms after which a silent connection is given up.
        QVERIFY(live.open(200, 300));
        auto &server = live.server;
        // Six intervals answered, however slowly the machine runs them.
        QTRY_VERIFY_WITH_TIMEOUT(server.all("pong").size() >= 6, 60000);
        QCOMPARE(live.disconnected->size(), 0);
        QVERIFY(server.all("disconnect").empty());
        QCOMPARE(server.all("connection").size(), std::size_t(1));
    }

    void closesAndReconnectsWhenPingsStop()
    {
        Live live;
        QVERIFY(live.open(200, 300));
        auto [server, client, connected, disconnected] =
            std::tie(live.server, *live.client, *live.connected, *live.disconnected);
        QElapsedTimer clock;
        server.command({{"cmd", "silence"}});
        // The clock starts when the silence is confirmed, which can be 200 ms after the last ping.
        // Of the 500 ms the watchdog waits, about 300 are then left, and the lower bound of 250
        // leaves some room.
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.size(), 1, 30000);
        QCOMPARE(disconnected[0][0].toString(), QStringLiteral("ping timeout"));
        // The watchdog waits the whole interval plus the time-out, from the last
        // ping; far from the defaults' 45 s, however late a busy machine runs it.
        QVERIFY2(clock.elapsed() >= 250 && clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        // The spy has counted since open(), so the reconnection is its second signal.
        QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 2, 30000);
        QVERIFY(client.isConnected());
    }

    void reconnectsWithGrowingCappedDelays()
    {
        Live live;
        QVERIFY(live.open());
        auto [server, client, connected] = std::tie(live.server, *live.client, *live.connected);

        std::vector<qint64> attempts;
        QElapsedTimer clock;
        // A spy keeps a signal's arguments but not its time, so the lambda records when each
        // attempt came and the spy below records its number.
        QObject::connect(&client, &SocketIoClient::reconnectAttempt, [&](int) { attempts.push_back(clock.elapsed()); });
        QSignalSpy numbers(&client, &SocketIoClient::reconnectAttempt);
        clock.start();
        server.stop();
        // Nine attempts give eight delays, six of them at the cap. They add up to about 3 s, well
        // within the limit.
        QTRY_VERIFY_WITH_TIMEOUT(attempts.size() >= 9, 10000);
        for (int i = 0; i < numbers.size(); ++i)
            QCOMPARE(numbers[i][0].toInt(), i + 1);
        // Between attempts: 200 ± 100, then 400 ± 200 under the cap of 400,
        // then pinned to the cap. A timer never fires early, but a busy
        // machine runs it late: the upper bounds only tell the cap from
        // delays that double on (1600 ms and more by the sixth attempt).
        std::vector<qint64> delays;
        for (std::size_t i = 1; i < attempts.size(); ++i)
            delays.push_back(attempts[i] - attempts[i - 1]);
        QString seen;
        for (qint64 d : delays)
            seen += QString::number(d) + QLatin1Char(' ');
        // The lower bounds sit just under the least each delay can be: 200 - 100 = 100, 400 - 200
        // = 200, and then the cap of 400, since even 800 - 400 reaches it.
        QVERIFY2(delays[0] >= 95 && delays[0] <= 1500, qPrintable(seen));
        QVERIFY2(delays[1] >= 195 && delays[1] <= 1500, qPrintable(seen));
        for (std::size_t i = 2; i < delays.size(); ++i)
            QVERIFY2(delays[i] >= 385 && delays[i] <= 1500, qPrintable(seen));

        // Still trying after all those: it comes back when the server does.
        QVERIFY(server.restart());
        QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 2, 30000);
        QVERIFY(server.waitFor([](const Json &e) { return e["ev"] == "connection"; }, 30000));
        // A fresh start: the next loss begins again with the first attempt and
        // its delay, which grows from the attempt's number.
        attempts.clear();
        // Both records are emptied together, so that the first entry in each belongs to the coming
        // loss.
        numbers.clear();
        clock.restart();
        server.command({{"cmd", "drop"}});
        QTRY_VERIFY_WITH_TIMEOUT(!attempts.empty(), 30000);
        QCOMPARE(numbers.first().first().toInt(), 1);
        // The first delay is 100 ± 50 ms, so an attempt before about 50 ms would mean that the
        // wait was skipped.
        QVERIFY2(attempts[0] >= 45, qPrintable(QString::number(attempts[0])));
    }

    void emitsWaitWhileDisconnectedAndGoOutOnce()
    {
        test::SioTestServer server;
        QVERIFY(server.start());
        SocketIoClient client(quickOptions(server.url()));
        // The event loop has not run since the client was made, so there is no connection yet and
        // this event has to be kept.
        client.emitEvent(QStringLiteral("early"), Json(0));
        // This runs at each connect, as an application would do to rejoin its rooms. What it sends
        // has to go out ahead of the waiting events.
        QObject::connect(&client, &SocketIoClient::connected, [&] { client.emitEvent(QStringLiteral("join"), Json(1)); });
        QSignalSpy connected(&client, &SocketIoClient::connected);
        QSignalSpy disconnected(&client, &SocketIoClient::disconnected);
        QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 1, 30000);

        server.stop();
        // The loss has to be noticed before the next emits, or they would be sent on the old
        // connection instead of waiting.
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.size(), 1, 30000);
        for (int i = 1; i <= 3; ++i)
            client.emitEvent(QStringLiteral("queued"), Json(i));
        QVERIFY(server.restart());
        QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 2, 30000);
        // Waiting for the third event is enough, as the events that waited go out in the order
        // they were emitted.
        QVERIFY(server.waitFor([](const Json &e) { return isEvent(e, "queued") && e["args"][0] == 3; }, 30000));
        // Whatever went out twice is in before what is sent now.
        client.emitEvent(QStringLiteral("last"), Json(0));
        QVERIFY(server.waitFor([](const Json &e) { return isEvent(e, "last"); }, 30000));

        // In order: the connect handler's join, then what waited; nothing twice.
        std::vector<std::string> order;
        for (const Json &e : server.events) {
            if (e["ev"] == "event")
                order.push_back(e["name"].get<std::string>() + ":" + e["args"][0].dump());
        }
        // The first connect sends join and then the early event; the second sends join and then
        // the three queued ones. "early" is not repeated, so an event leaves the queue once it is
        // sent.
        const std::vector<std::string> expected{"join:1", "early:0", "join:1", "queued:1", "queued:2", "queued:3", "last:0"};
        QCOMPARE(order, expected);
    }

    void disconnectStopsReconnecting_data()
    {
        QTest::addColumn<bool>("serverDown");
        QTest::newRow("while connected") << false;
        QTest::newRow("while retrying") << true;
    }

    void disconnectStopsReconnecting()
    {
        QFETCH(bool, serverDown);
        Live live;
        QVERIFY(live.open());
        auto [server, client, connected, disconnected] =
            std::tie(live.server, *live.client, *live.connected, *live.disconnected);
        QSignalSpy attempts(&client, &SocketIoClient::reconnectAttempt);
        if (serverDown) {
            server.stop();
            // Two attempts show that the retry cycle is really under way before disconnect() has
            // to end it.
            QTRY_VERIFY_WITH_TIMEOUT(attempts.size() >= 2, 30000);
        }
        client.disconnect();
        QVERIFY(!client.isConnected());
        if (!serverDown) {
            // There is no wait since disconnect(), so the signal has to be sent from within that
            // call.
            QCOMPARE(disconnected.size(), 1);
            QCOMPARE(disconnected[0][0].toString(), QStringLiteral("io client disconnect"));
            QVERIFY(server.waitFor([](const Json &e) { return e["ev"] == "disconnect"; }, 30000));
            QCOMPARE(server.all("disconnect")[0]["reason"].dump(), std::string("\"client namespace disconnect\""));
        } else {
            // With the server back, a retry that was still pending would succeed and show up as a
            // second connection.
            QVERIFY(server.restart());
        }
        const qsizetype tried = attempts.size();
        // Delays are capped at 400 ms, so 1500 ms would hold at least three more attempts.
        QTest::qWait(1500);
        QCOMPARE(attempts.size(), tried);
        QCOMPARE(connected.size(), 1);
        // The log is kept across a restart, so this count covers the server both before and after
        // it.
        QCOMPARE(server.all("connection").size(), std::size_t(1));

        // connect() starts it all again.
        client.connect();
        QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 2, 30000);
    }

    void aLimitedNumberOfAttemptsEnds()
    {
        test::SioTestServer server;
        QVERIFY(server.start());
        // Starting and then stopping the server yields a port on which nothing listens any more,
        // so each try fails.
        server.stop();
        SocketOptions options = quickOptions(server.url());
        options.reconnectionAttempts = 2;
        SocketIoClient client(options);
        QSignalSpy attempts(&client, &SocketIoClient::reconnectAttempt);
        QSignalSpy errors(&client, &SocketIoClient::connectError);
        // Failed tries may report errors of their own, so only the last one is compared with the
        // final message.
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty() && errors.last()[0].toString() == "reconnect failed", 30000);
        // A third attempt would come after 400 ms at most; twice that shows there is none.
        QTest::qWait(800);
        QCOMPARE(attempts.size(), 2);
        QVERIFY(!client.isConnected());
    }

    void serverNamespaceDisconnectIsFinal()
    {
        Live live;
        QVERIFY(live.open());
        auto [server, client, connected, disconnected] =
            std::tie(live.server, *live.client, *live.connected, *live.disconnected);
        server.command({{"cmd", "kick"}});
        QTRY_COMPARE_WITH_TIMEOUT(disconnected.size(), 1, 30000);
        QCOMPARE(disconnected[0][0].toString(), QStringLiteral("io server disconnect"));
        // A loss that the client retries brings its first attempt within 150 ms, so a second
        // without a new connection shows that this one is final.
        QTest::qWait(1000);
        QCOMPARE(connected.size(), 1);
        QVERIFY(!client.isConnected());
    }

    // The server takes the websocket but never answers (or refuses) the
    // namespace connect: the client gives up on each try and tries again.
    void namespaceConnectThatNeverComes_data()
    {
        // mode tells the server how to treat the namespace connect, and error is the text the
        // client has to report for it. "timeout" comes from the client's own timer.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("error");
        QTest::newRow("no answer") << QStringLiteral("mute") << QStringLiteral("timeout");
        QTest::newRow("refused") << QStringLiteral("refuse") << QStringLiteral("refused");
    }

    void namespaceConnectThatNeverComes()
    {
        QFETCH(QString, mode);
        QFETCH(QString, error);
        test::SioTestServer server;
        QVERIFY(server.start());
        // start() takes no mode, so the server is first started plainly and then restarted on the
        // same port with the mode set.
        server.stop();
        QVERIFY(server.restart({{"mode", mode.toStdString()}}));
        SocketOptions options = quickOptions(server.url());
        options.timeoutMs = 400;
        QElapsedTimer clock;
        clock.start();
        SocketIoClient client(options);
        QSignalSpy connected(&client, &SocketIoClient::connected);
        QSignalSpy errors(&client, &SocketIoClient::connectError);
        QTRY_VERIFY_WITH_TIMEOUT(errors.size() >= 2, 30000);
        QCOMPARE(errors[0][0].toString(), error);
        // Two tries of 400 ms each take at least 800 ms, even without the delay between them. A
        // refusal comes at once, so that row has no lower bound.
        if (mode == QLatin1String("mute"))
            QVERIFY2(clock.elapsed() >= 800, "gave up before the time-out");
        // Each try opens a new transport, and an open transport alone must not count as connected.
        QVERIFY(server.all("engine").size() >= 2);
        QCOMPARE(connected.size(), 0);
        QVERIFY(!client.isConnected());

        // A server that answers again is joined on the next try.
        server.stop();
        // Without a mode the server answers the namespace connect again.
        QVERIFY(server.restart());
        QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 1, 30000);
    }

    void theDefaultTimeOutIsTwentySeconds()
    {
        // The other tests shorten the delays and would not notice a changed default, so the values
        // are pinned here. -1 sets no limit on attempts, and the random factor of 0.5 is what the
        // delay bounds in reconnectsWithGrowingCappedDelays() rest on.
        QCOMPARE(SocketOptions{}.timeoutMs, 20000);
        QCOMPARE(SocketOptions{}.reconnectionAttempts, -1);
        QCOMPARE(SocketOptions{}.reconnectionDelayMs, 1000);
        QCOMPARE(SocketOptions{}.reconnectionDelayMaxMs, 5000);
        QCOMPARE(SocketOptions{}.randomizationFactor, 0.5);
    }

    // Frames no server should send reach a connected client: none of them
    // reaches a handler, and the connection keeps working.
    void dropsBadFrames_data()
    {
        // cmd picks the server command that sends the frame, and it also decides how frame is
        // read: as the text itself, as hex digits or as the start of a longer text.
        QTest::addColumn<QString>("cmd");
        QTest::addColumn<QString>("frame");
        const auto raw = [](const char *name, const QString &frame) {
            QTest::newRow(name) << QStringLiteral("raw") << frame;
        };
        raw("empty", QString());
        raw("unknown engine type", QStringLiteral("9hello"));
        raw("base64 binary prefix", QStringLiteral("bAAEC"));
        raw("engine message, empty", QStringLiteral("4"));
        // The first digit is the engine type, where 4 is a message, and the second is the
        // socket.io type, where 2 is an event. There is no type 9.
        raw("unknown packet type", QStringLiteral("49[\"message\",\"x\"]"));
        raw("event without payload", QStringLiteral("42"));
        raw("event, not JSON", QStringLiteral("42[\"message\",nope]"));
        raw("event, truncated", QStringLiteral("42[\"message\",\"abc"));
        raw("event, an object", QStringLiteral("42{\"message\":1}"));
        raw("event, empty list", QStringLiteral("42[]"));
        raw("event, name not a text", QStringLiteral("42[7,\"x\"]"));
        raw("event of another namespace", QStringLiteral("42/admin,[\"message\",\"x\"]"));
        raw("ack", QStringLiteral("431[\"message\",\"x\"]"));
        // The 1 announces one binary attachment, which never follows. The client must not hold
        // back later events while it waits for it.
        raw("binary event", QStringLiteral("451-[\"message\",{\"_placeholder\":true,\"num\":0}]"));
        raw("binary event, bad count", QStringLiteral("45x-[\"message\"]"));
        // If these values were taken over, the watchdog would run out after 2 ms and the
        // connection would be lost.
        raw("second open", QStringLiteral("0{\"sid\":\"x\",\"pingInterval\":1,\"pingTimeout\":1}"));
        // A repeated connect must not send the connected signal again, which the test checks by
        // its count of one.
        raw("second connect", QStringLiteral("40{\"sid\":\"again\"}"));
        raw("connect error while connected", QStringLiteral("44{\"message\":\"late\"}"));
        raw("disconnect of another namespace", QStringLiteral("41/admin,"));
        // The acknowledgement id is too large for a 64-bit integer, so converting it must not
        // throw or wrap around into a delivered event.
        raw("huge id", QStringLiteral("4299999999999999999999999[\"message\",\"x\"]"));
        // 100000 open brackets would exhaust the stack of a parser that recurses for each level.
        raw("nested garbage", QStringLiteral("42[\"message\",") + QString(100000, QLatin1Char('[')));
        // This text is well-formed JSON with 5000 levels, so only a limit on the depth can make
        // the client drop it.
        raw("deep but closed", QStringLiteral("42[\"message\",") + QString(5000, QLatin1Char('['))
                                   + QString(5000, QLatin1Char(']')) + QLatin1Char(']'));
        // The escape is half of a surrogate pair, which has no UTF-8 form.
        raw("not UTF-8 escapes", QStringLiteral("42[\"message\",\"\\ud800\"]"));
        // Commands travel as lines of JSON, which cannot hold raw bytes, so the frame is given in
        // hex.
        QTest::newRow("binary frame") << QStringLiteral("rawBinary") << QStringLiteral("0442deadbeef");
        QTest::newRow("huge truncated frame") << QStringLiteral("rawHuge") << QStringLiteral("42[\"message\",\"");
    }

    void dropsBadFrames()
    {
        QFETCH(QString, cmd);
        QFETCH(QString, frame);
        Live live;
        QVERIFY(live.open());
        auto [server, client, received] = std::tie(live.server, *live.client, live.received);
        QSignalSpy errors(&client, &SocketIoClient::connectError);

        Json command{{"cmd", cmd.toStdString()}};
        if (cmd == QLatin1String("rawBinary"))
            command["hex"] = frame.toStdString();
        else if (cmd == QLatin1String("rawHuge"))
            command.update({{"prefix", frame.toStdString()}, {"size", 900000}});
        else
            command["frame"] = frame.toStdString();
        server.command(command);
        // The marker follows the bad frame on the same connection. If the frame had reached the
        // handler, its argument and not "after" would be the first one received.
        server.command({{"cmd", "emit"}, {"event", "message"}, {"args", {"after"}}});
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), std::size_t(1), 30000);
        QVERIFY(received[0][0] == Json("after"));
        QCOMPARE(live.disconnected->size(), 0);
        QCOMPARE(errors.size(), 0);
        QCOMPARE(live.connected->size(), 1);
        QVERIFY(client.isConnected());
    }

    // Long messages are decoded away from the event loop; they and what comes
    // behind them are still heard in the order they came, and a bad or a
    // foreign long one is dropped like a short one.
    void longMessagesKeepTheirPlace()
    {
        Live live;
        QVERIFY(live.open());
        auto [server, client, received] = std::tie(live.server, *live.client, live.received);
        // Long enough for the client to decode the message away from the event loop.
        constexpr int kLong = 600000;
        const auto frame = [](const char *prefix, int size, const char *suffix) {
            return Json{{"prefix", prefix}, {"size", size}, {"suffix", suffix}};
        };
        // The short "b" must not overtake the long "a" that is still being decoded. The "/admin"
        // frame belongs to another namespace and "c" lacks its closing quote and bracket, so both
        // are dropped. The "2" is an engine ping placed among the messages.
        server.command({{"cmd", "rawMany"},
                        {"frames", Json::array({frame("42[\"message\",\"a", kLong, "\"]"),
                                                frame("42[\"message\",\"b\"]", 0, ""),
                                                frame("42/admin,[\"message\",\"", kLong, "\"]"),
                                                frame("42[\"message\",\"c", kLong, ""),
                                                frame("42[\"message\",\"d", kLong, "\"]"),
                                                frame("2", 0, ""),
                                                frame("42[\"message\",\"e\"]", 0, "")})}});
        // Four of the seven frames carry a valid message for this namespace: a, b, d and e.
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), std::size_t(4), 30000);
        QStringList heard;
        for (const EventArgs &args : received) {
            const std::string &text = args.at(0).get_ref<const std::string &>();
            heard << QStringLiteral("%1:%2").arg(QChar::fromLatin1(text.front())).arg(text.size());
        }
        // The length is the letter plus the filler, 600000 + 1 for the long ones, so a message
        // that was cut short would show as well.
        QCOMPARE(heard, (QStringList{QStringLiteral("a:%1").arg(kLong + 1), QStringLiteral("b:1"),
                                     QStringLiteral("d:%1").arg(kLong + 1), QStringLiteral("e:1")}));
        // The ping among them was answered.
        QVERIFY(server.waitFor([](const Json &e) { return e["ev"] == "pong"; }, 30000));
        QCOMPARE(live.disconnected->size(), 0);
        QVERIFY(client.isConnected());
    }

    // A client destroyed from inside its own handlers stops there, also on a
    // long message decoded away from the event loop with frames behind it.
    void destroyedFromItsOwnHandler_data()
    {
        // The size of the filler decides the path: with 0 the message is decoded directly, with
        // 600000 away from the event loop.
        QTest::addColumn<int>("size");
        QTest::newRow("short") << 0;
        QTest::newRow("long") << 600000;
    }
    void destroyedFromItsOwnHandler()
    {
        QFETCH(int, size);
        test::SioTestServer server;
        QVERIFY(server.start());
        // A plain pointer, because the handler below deletes the client; a smart pointer here
        // would delete it a second time.
        auto *client = new SocketIoClient(quickOptions(server.url()));
        bool destroyed = false;
        int heard = 0;
        QObject::connect(client, &QObject::destroyed, [&] { destroyed = true; });
        // The count is raised before the delete, because the client owns this handler and its
        // captures may be gone once the client is.
        client->on(QStringLiteral("message"), [&](const EventArgs &) {
            ++heard;
            delete client;
        });
        client->emitEvent(QStringLiteral("waiting"));
        server.waitFor([](const Json &e) { return e["ev"] == "connection"; }, 30000);
        // "waiting" is held until the client is connected, so its arrival means that the frames
        // sent next will find a connection ready for events.
        QVERIFY(server.waitFor([](const Json &e) { return isEvent(e, "waiting"); }, 30000));
        const Json bye{{"prefix", "42[\"message\",\"bye"}, {"size", size}, {"suffix", "\"]"}};
        const Json after{{"prefix", "42[\"message\",\"after\"]"}};
        // All three go out in one command, so the last two can already be waiting in the client
        // when the first one destroys it.
        server.command({{"cmd", "rawMany"}, {"frames", Json::array({bye, after, after})}});
        QTRY_VERIFY_WITH_TIMEOUT(destroyed, 30000);
        // Deleting the client also has to close its connection, which the server reports as a
        // disconnect.
        QVERIFY(server.waitFor([](const Json &e) { return e["ev"] == "disconnect"; }, 30000));
        QCOMPARE(heard, 1);
    }
};

// Runs the tests with a QCoreApplication, which provides the event loop without needing a display.
QTEST_GUILESS_MAIN(TestSocketIoClient)
#include "tst_socket_io_client.moc"
