/*
 * Checks the text codecs for Engine.IO frames and the Socket.IO packets they carry, along with the
 * reconnect delay and the address of the WebSocket. Most tests come in pairs: a slot ending in
 * _data fills a table, and Qt Test runs the slot of the same name once for each row, where QFETCH
 * reads the columns by name and exact type. Accepted wire text is decoded, compared field by field
 * and in most cases encoded again, so both directions must agree on one spelling. The test class
 * has no fields, so no row depends on what another left behind.
 */
#include "socketio/packets.h"
#include "socketio/socket_io_client.h"

#include <QTest>

using namespace lumeno;
using namespace lumeno::sio;
using json::Json;

class TestSocketIoPackets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void engineFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("type");  // -1: refused
        QTest::addColumn<QByteArray>("data");
        // The type column holds the character code, so "0" is expected as 48 and not as 0. The
        // enum behind packet->type must therefore have the ASCII digits as its values, unlike the
        // Socket.IO types further down, which are compared as plain numbers.
        QTest::newRow("open") << QByteArray("0{\"sid\":\"a\"}") << int('0') << QByteArray("{\"sid\":\"a\"}");
        QTest::newRow("ping") << QByteArray("2") << int('2') << QByteArray();
        // Only the first character belongs to this layer. From 42["x"] the 4 is taken off and
        // 2["x"] stays as data, which is itself the text of a Socket.IO event.
        QTest::newRow("message") << QByteArray("42[\"x\"]") << int('4') << QByteArray("2[\"x\"]");
        QTest::newRow("noop") << QByteArray("6") << int('6') << QByteArray();
        QTest::newRow("empty") << QByteArray() << -1 << QByteArray();
        QTest::newRow("unknown type") << QByteArray("7") << -1 << QByteArray();
        QTest::newRow("base64 binary") << QByteArray("bAQID") << -1 << QByteArray();
        // The length is given because a QByteArray made from a plain literal stops at the first
        // NUL, which would turn this row into a copy of "empty". The literal is split because
        // "\02" in one piece would be a single octal escape.
        QTest::newRow("NUL") << QByteArray("\0" "2", 2) << -1 << QByteArray();
    }
    void engineFrames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, type);
        QFETCH(QByteArray, data);
        // The view gets its size explicitly for the same reason: a NUL inside the frame has to
        // reach the decoder.
        const auto packet = decodeEio(std::string_view(frame.constData(), std::size_t(frame.size())));
        QCOMPARE(packet.has_value(), type >= 0);
        // Refused rows end here, before the empty optional would be dereferenced.
        if (!packet)
            return;
        QCOMPARE(int(packet->type), type);
        QCOMPARE(QByteArray::fromStdString(packet->data), data);
        // Each accepted frame must come back byte for byte, so a new row whose frame the encoder
        // would spell differently fails here.
        QCOMPARE(QByteArray::fromStdString(encodeEio(packet->type, packet->data)), frame);
    }

    void openPackets_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("timeout");
        QTest::newRow("full") << "{\"sid\":\"s1\",\"upgrades\":[],\"pingInterval\":1000,\"pingTimeout\":2000,\"maxPayload\":1000000}"
                              << true << 1000 << 2000;
        // Both timings are optional, and a missing one takes its default of 25000 or 20000 ms. A
        // timing that is present but has the wrong type is refused instead of defaulted, as the
        // rows below show.
        QTest::newRow("timings absent: defaults") << "{\"sid\":\"s1\"}" << true << 25000 << 20000;
        // The zeros in refused rows are fillers: openPackets() returns before it compares them.
        QTest::newRow("no sid") << "{\"pingInterval\":1000}" << false << 0 << 0;
        QTest::newRow("empty sid") << "{\"sid\":\"\"}" << false << 0 << 0;
        QTest::newRow("sid a number") << "{\"sid\":5}" << false << 0 << 0;
        QTest::newRow("interval a text") << "{\"sid\":\"s\",\"pingInterval\":\"1000\"}" << false << 0 << 0;
        QTest::newRow("interval zero") << "{\"sid\":\"s\",\"pingInterval\":0}" << false << 0 << 0;
        QTest::newRow("interval negative") << "{\"sid\":\"s\",\"pingInterval\":-1}" << false << 0 << 0;
        QTest::newRow("interval real") << "{\"sid\":\"s\",\"pingInterval\":1.5}" << false << 0 << 0;
        // A day is 24 * 60 * 60 * 1000 = 86400000 ms. One more is refused, while the next row
        // shows that the limit itself is accepted for both timings.
        QTest::newRow("interval past a day") << "{\"sid\":\"s\",\"pingInterval\":86400001}" << false << 0 << 0;
        QTest::newRow("a day each") << "{\"sid\":\"s\",\"pingInterval\":86400000,\"pingTimeout\":86400000}" << true
                                    << 86400000 << 86400000;
        // The number is too large even for 64 bits, so it must be refused and not wrapped or
        // clamped into the accepted range.
        QTest::newRow("interval overflowing") << "{\"sid\":\"s\",\"pingInterval\":99999999999999999999}" << false << 0 << 0;
        QTest::newRow("not an object") << "[\"sid\"]" << false << 0 << 0;
        QTest::newRow("not JSON") << "{\"sid\":" << false << 0 << 0;
        QTest::newRow("empty") << "" << false << 0 << 0;
    }
    void openPackets()
    {
        QFETCH(QString, data);
        QFETCH(bool, valid);
        QFETCH(int, interval);
        QFETCH(int, timeout);
        const auto info = decodeOpen(data.toStdString());
        QCOMPARE(info.has_value(), valid);
        if (!info)
            return;
        QCOMPARE(info->pingIntervalMs, interval);
        QCOMPARE(info->pingTimeoutMs, timeout);
        QVERIFY(!info->sid.isEmpty());
    }

    void socketPackets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");  // -1: refused
        QTest::addColumn<QString>("nsp");
        QTest::addColumn<qint64>("id");  // -1: none
        QTest::addColumn<QString>("data");
        // False where the text is accepted but the encoder spells it differently. Refused rows
        // also carry false, though the flag is never reached for them.
        QTest::addColumn<bool>("roundTrip");
        // A packet without payload holds JSON null, and encoding that null for this type writes
        // nothing after the digit, so "0" survives the round trip.
        QTest::newRow("connect") << "0" << 0 << "/" << qint64(-1) << "null" << true;
        QTest::newRow("connected") << "0{\"sid\":\"x\"}" << 0 << "/" << qint64(-1) << "{\"sid\":\"x\"}" << true;
        QTest::newRow("connect, other namespace") << "0/admin," << 0 << "/admin" << qint64(-1) << "null" << true;
        // Decodes to the same values as the row above, which encodes as "0/admin,". The comma is
        // thus optional when reading but written when encoding, hence no round trip.
        QTest::newRow("namespace without comma") << "0/admin" << 0 << "/admin" << qint64(-1) << "null" << false;
        QTest::newRow("connect with a list") << "0[1]" << -1 << "" << qint64(-1) << "" << false;
        QTest::newRow("disconnect") << "1" << 1 << "/" << qint64(-1) << "null" << true;
        QTest::newRow("disconnect with payload") << "1{}" << -1 << "" << qint64(-1) << "" << false;
        QTest::newRow("event") << "2[\"m\",{\"a\":\"سلام\"}]" << 2 << "/" << qint64(-1) << "[\"m\",{\"a\":\"سلام\"}]"
                               << true;
        // The first digit is the type and the digits up to the bracket are the ack id: 212["m"] is
        // type 2 with id 12.
        QTest::newRow("event with ack id") << "212[\"m\"]" << 2 << "/" << qint64(12) << "[\"m\"]" << true;
        // Shows the full order of the parts: type 2, namespace /a up to the comma, id 3, then the
        // payload.
        QTest::newRow("event, namespace and id") << "2/a,3[\"m\"]" << 2 << "/a" << qint64(3) << "[\"m\"]" << true;
        QTest::newRow("event, number name") << "2[1]" << 2 << "/" << qint64(-1) << "[1]" << true;
        QTest::newRow("event, no payload") << "2" << -1 << "" << qint64(-1) << "" << false;
        QTest::newRow("event, empty list") << "2[]" << -1 << "" << qint64(-1) << "" << false;
        QTest::newRow("event, object") << "2{\"m\":1}" << -1 << "" << qint64(-1) << "" << false;
        QTest::newRow("event, name an object") << "2[{}]" << -1 << "" << qint64(-1) << "" << false;
        QTest::newRow("event, truncated") << "2[\"m\"," << -1 << "" << qint64(-1) << "" << false;
        QTest::newRow("event, trailing text") << "2[\"m\"]x" << -1 << "" << qint64(-1) << "" << false;
        QTest::newRow("event, id overflowing") << "299999999999999999999[\"m\"]" << -1 << "" << qint64(-1) << ""
                                               << false;
        // An ack may carry an empty list, since it answers by id. An event may not, because its
        // first element is the name.
        QTest::newRow("ack") << "31[]" << 3 << "/" << qint64(1) << "[]" << true;
        QTest::newRow("ack, object") << "31{}" << -1 << "" << qint64(-1) << "" << false;
        QTest::newRow("connect error") << "4{\"message\":\"no\"}" << 4 << "/" << qint64(-1) << "{\"message\":\"no\"}"
                                       << true;
        QTest::newRow("connect error, text") << "4\"no\"" << 4 << "/" << qint64(-1) << "\"no\"" << true;
        QTest::newRow("connect error, none") << "4" << -1 << "" << qint64(-1) << "" << false;
        // Between type and dash stands the count of binary attachments, here 1. The packet has to
        // remember that count, or the encoder could not write "51-" again. The placeholder object
        // stays in the data as ordinary JSON.
        QTest::newRow("binary event") << "51-[\"m\",{\"_placeholder\":true,\"num\":0}]" << 5 << "/" << qint64(-1)
                                      << "[\"m\",{\"_placeholder\":true,\"num\":0}]" << true;
        // Without the dash the 1 could pass for an ack id, so the decoder must insist on the dash
        // for this type.
        QTest::newRow("binary event, no dash") << "51[\"m\"]" << -1 << "" << qint64(-1) << "" << false;
        QTest::newRow("binary event, no count") << "5-[\"m\"]" << -1 << "" << qint64(-1) << "" << false;
        QTest::newRow("binary event, bad count") << "5x-[\"m\"]" << -1 << "" << qint64(-1) << "" << false;
        QTest::newRow("binary event, huge count") << "599999999999-[\"m\"]" << -1 << "" << qint64(-1) << ""
                                                  << false;
        QTest::newRow("unknown type") << "7[\"m\"]" << -1 << "" << qint64(-1) << "" << false;
        QTest::newRow("empty") << "" << -1 << "" << qint64(-1) << "" << false;
        // Well-formed JSON that is refused for its depth alone: 65 nested lists inside the outer
        // one make 66 levels.
        QTest::newRow("too deep") << "2[\"m\"," + QString(65, QLatin1Char('[')) + QString(65, QLatin1Char(']')) + "]"
                                  << -1 << "" << qint64(-1) << "" << false;
        // The counterpart of the row above: 200 brackets within a string add no depth. The escaped
        // quote after them must not be taken for the end of the string.
        QTest::newRow("brackets inside texts do not nest")
            << "2[\"m\",\"" + QString(200, QLatin1Char('[')) + "\\\"\"]" << 2 << "/" << qint64(-1)
            << "[\"m\",\"" + QString(200, QLatin1Char('[')) + "\\\"\"]" << true;
        QTest::newRow("lone surrogate") << "2[\"m\",\"\\ud800\"]" << -1 << "" << qint64(-1) << "" << false;
    }
    void socketPackets()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QString, nsp);
        QFETCH(qint64, id);
        QFETCH(QString, data);
        QFETCH(bool, roundTrip);
        const auto packet = decodeSio(text.toStdString());
        QCOMPARE(packet.has_value(), type >= 0);
        if (!packet)
            return;
        QCOMPARE(int(packet->type), type);
        QCOMPARE(QString::fromStdString(packet->nsp), nsp);
        // A missing id becomes -1 here to match the column, which cannot hold an empty optional.
        QCOMPARE(packet->id.value_or(-1), id);
        // Comparing the dumped text also pins the order of keys and keeps non-ASCII letters
        // unescaped, which a comparison of values might not notice.
        QCOMPARE(json::dumpText(packet->data), data);
        if (roundTrip)
            QCOMPARE(QString::fromStdString(encodeSio(*packet)), text);
    }

    void eventsAndTheirArguments()
    {
        const auto packet = decodeSio("2[\"message\",\"{\\\"data\\\":1}\",{\"b\":2,\"a\":1},null]");
        QVERIFY(packet);
        const auto event = eventOf(*packet);
        QVERIFY(event);
        QCOMPARE(event->name, QStringLiteral("message"));
        QCOMPARE(event->args.size(), std::size_t(3));
        // An argument that is a string stays a string, even when its content looks like JSON.
        // Parsing it is left to whoever receives the event.
        QVERIFY(event->args[0] == Json("{\"data\":1}"));
        // Key b stays ahead of a: objects keep the order of the wire and are not sorted.
        QCOMPARE(json::dump(event->args[1]), std::string("{\"b\":2,\"a\":1}"));
        QVERIFY(event->args[2].is_null());

        // A numeric name is valid on the wire but names no handler.
        QVERIFY(!eventOf(*decodeSio("2[1,2]")));
        // The payload has the shape of an event, but the packet is an ack, so eventOf() must look
        // at the type as well as the list.
        QVERIFY(!eventOf(*decodeSio("31[\"x\"]")));

        // The name and the arguments are joined into one list. The default namespace is left out
        // of the text, while /chat below is written with its comma.
        const std::string out = encodeEvent("/", QStringLiteral("join"), {Json::parse("{\"rooms\":[\"w1\",\"و\"]}")});
        QCOMPARE(out, std::string("2[\"join\",{\"rooms\":[\"w1\",\"و\"]}]"));
        QCOMPARE(encodeEvent("/", QStringLiteral("none"), {}), std::string("2[\"none\"]"));
        QCOMPARE(encodeEvent("/chat", QStringLiteral("x"), {Json(1)}), std::string("2/chat,[\"x\",1]"));
    }

    void connectErrorMessages()
    {
        // The text comes from the message field if there is one, from the payload itself if that
        // is a string, and otherwise from the payload's JSON, so the reader of the error gets
        // something in each case.
        QCOMPARE(connectErrorMessage(*decodeSio("4{\"message\":\"refused\",\"data\":1}")), QStringLiteral("refused"));
        QCOMPARE(connectErrorMessage(*decodeSio("4\"plain\"")), QStringLiteral("plain"));
        QCOMPARE(connectErrorMessage(*decodeSio("4{\"code\":3}")), QStringLiteral("{\"code\":3}"));
    }

    void nesting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("deeper");
        QTest::newRow("flat") << "[1,2]" << 1 << false;
        QTest::newRow("two levels") << "[{}]" << 1 << true;
        QTest::newRow("at the limit") << "[[[]]]" << 3 << false;
        QTest::newRow("past the limit") << "[[[[]]]]" << 3 << true;
        QTest::newRow("in a text") << "[\"[[[[\"]" << 1 << false;
        QTest::newRow("escaped quote in a text") << "[\"\\\"[[[[\"]" << 1 << false;
        // The pair of backslashes is one escaped backslash, so the quote after it closes the
        // string. The two lists that follow count, giving depth 3 against a limit of 2; a scan
        // that took the quote as escaped would stop at 1.
        QTest::newRow("escaped backslash ends the text") << "[\"\\\\\",[[]]]" << 2 << true;
        // The scan does not need valid JSON: the fourth opening bracket decides, whether or not a
        // closing one ever follows.
        QTest::newRow("unclosed") << "[[[[" << 3 << true;
        // Depth must not fall below zero. Four closers counted as -4 would leave the two openers
        // at -2, whereas stopping at zero gives 2, past the limit of 1.
        QTest::newRow("stray closers do not hide depth") << "]]]][[" << 1 << true;
    }
    void nesting()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(bool, deeper);
        QCOMPARE(nestsDeeperThan(text.toStdString(), limit), deeper);
    }

    void reconnectDelays_data()
    {
        QTest::addColumn<int>("attempt");
        QTest::addColumn<double>("random");
        QTest::addColumn<int>("delay");
        // Defaults: 1000 ms doubling to 5000 ms, moved by up to half.
        QTest::newRow("first, middle") << 0 << 0.5 << 1000;
        QTest::newRow("first, low") << 0 << 0.0 << 500;
        // The factor is 0.5 + random, so 1000 * 1.499999 = 1499.999, and the fraction is cut off.
        QTest::newRow("first, high") << 0 << 0.999999 << 1499;
        QTest::newRow("second, middle") << 1 << 0.5 << 2000;
        QTest::newRow("second, low") << 1 << 0.0 << 1000;
        QTest::newRow("third, middle") << 2 << 0.5 << 4000;
        QTest::newRow("third, high is capped") << 2 << 0.999999 << 5000;
        QTest::newRow("third, low") << 2 << 0.0 << 2000;
        // The cap comes after the random factor: 8000 * 0.5 = 4000. Capping first would give 5000
        // * 0.5 = 2500.
        QTest::newRow("fourth, low is capped") << 3 << 0.0 << 4000;
        QTest::newRow("fifth, low") << 4 << 0.0 << 5000;
        QTest::newRow("fortieth") << 40 << 0.0 << 5000;
        // Doubling 100000 times exceeds every number type, so the growth has to stop at the cap
        // without overflowing.
        QTest::newRow("far on") << 100000 << 0.5 << 5000;
        QTest::newRow("negative attempt") << -3 << 0.5 << 1000;
        // The random value is held to at most 1, giving 1000 * 1.5. The negative attempt above is
        // likewise treated as attempt 0.
        QTest::newRow("random out of range") << 0 << 7.0 << 1500;
    }
    void reconnectDelays()
    {
        QFETCH(int, attempt);
        QFETCH(double, random);
        QFETCH(int, delay);
        QCOMPARE(reconnectDelayMs(SocketOptions{}, attempt, random), delay);
    }

    void engineAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("address");
        QTest::newRow("https") << "https://rt.example.com" << "/socket.io"
                               << "wss://rt.example.com/socket.io/?EIO=4&transport=websocket";
        QTest::newRow("http with port") << "http://127.0.0.1:3000" << "/socket.io"
                                        << "ws://127.0.0.1:3000/socket.io/?EIO=4&transport=websocket";
        QTest::newRow("ws kept") << "ws://h" << "/rt/" << "ws://h/rt/?EIO=4&transport=websocket";
        // The path gains whichever slashes it lacks at either end, and the /rt/ of the row above
        // does not get a second pair.
        QTest::newRow("path without slash") << "wss://h" << "rt" << "wss://h/rt/?EIO=4&transport=websocket";
        // The query of the configured address is dropped whole, so x=1 does not appear beside the
        // two fixed parameters.
        QTest::newRow("a query is replaced") << "https://h/?x=1" << "/socket.io"
                                             << "wss://h/socket.io/?EIO=4&transport=websocket";
    }
    void engineAddresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, path);
        QFETCH(QString, address);
        SocketOptions options;
        options.url = QUrl(url);
        options.path = path;
        QCOMPARE(engineUrl(options).toString(), address);
    }
};

// Creates an application object without a GUI, so these tests run without a display. The moc file
// is included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSocketIoPackets)
#include "tst_socketio_packets.moc"
