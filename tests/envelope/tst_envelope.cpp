/*
 * Sends requests through HttpClient to a local HttpListener and opens the recorded bodies with
 * nodeCipher, so the bytes on the wire are judged without the program's own decoder. init()
 * freezes the clock and points the settings at a new listener, which makes every envelope
 * predictable. For the way back, a test sets the listener's reply before it sends, then looks at
 * the ServerReply or the exception that results. The tests of envelopeJson, getOperation and
 * resolveRequestUrl call those functions directly and send nothing.
 */
#include "envelope_settings.h"
#include "http_listener.h"
#include "node_cipher.h"
#include "support/wait_for.h"

#include "data/clock.h"
#include "server/server_envelope.h"

#include <QTest>
#include <QCoro/QCoroTask>

using namespace lumeno;
using json = nlohmann::ordered_json;

namespace {

// The last three digits are below a millisecond and must not show up in the envelope's "z".
constexpr qint64 kNowMicros = 1700000000123456;  // 1700000000123 ms

// What the listener's deciphering of a recorded body gives.
json openEnvelope(const QByteArray &body)
{
    const auto s = testServerSettings();
    const QByteArray plain = nodeCipher("decrypt", s.key, s.iv, body);
    // With exceptions turned off, text that is not JSON gives a discarded value, for which
    // is_object() is false, instead of throwing.
    return json::parse(plain.toStdString(), nullptr, false);
}

// Comparing dumps is stricter than comparing values: 1 and 1.0 are equal as JSON numbers but
// differ as text, and so do 1 and "1". A failed QCOMPARE also prints both sides in readable form.
QString dumpOf(const json &value)
{
    return QString::fromStdString(value.dump());
}

// Gives the keys in the order they were received, because ordered_json keeps insertion order; the
// plain json type would sort them.
QStringList keysOf(const json &object)
{
    QStringList keys;
    for (const auto &item : object.items())
        keys << QString::fromStdString(item.key());
    return keys;
}

QStringList messagesWhile(const std::function<void()> &work)
{
    // The message handler is a plain function pointer, so its lambda can capture nothing and has
    // to reach the list through a static. Calls must therefore not be nested: the inner one would
    // leave the sink null for the outer.
    static QStringList *sink = nullptr;
    QStringList messages;
    sink = &messages;
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        sink->append(m);
    });
    work();
    // The old handler goes back before the sink is cleared; the other way round, a message in
    // between would be appended through a null pointer.
    qInstallMessageHandler(previous);
    sink = nullptr;
    return messages;
}

}  // namespace

class TestEnvelope : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        setClock(Clock{[] { return kNowMicros; }, QTimeZone::utc()});
        // The listener has to exist before the settings are made, because they take its root
        // address.
        m_listener = std::make_unique<HttpListener>();
        setServerSettings(testServerSettings(m_listener->root()));
    }
    void cleanup()
    {
        m_listener.reset();
        // Needed after each test, since the frozen clock is shared state and
        // equalEnvelopesGiveEqualBodies() also moves it on.
        resetClock();
    }

    void postSendsOneCipheredEnvelope()
    {
        HttpClient client;
        // Only the body is replaced, so the listener's default status and content type apply. The
        // password is there for the log check at the end to search for.
        m_listener->reply.body = "{\"status_message\":\"Ok\",\"data\":{\"mail\":\"a@b.c\",\"pass\":\"hunter2-secret\"}}";
        // Braces become an object when every entry is a pair that starts with a string, as in
        // "reply"; "tags" holds two bare strings and so becomes an array.
        const json payload = {{"visitor", "v1"},
                              {"browser", "b49"},
                              {"text", "سلام / \"خوش آمدید\""},
                              {"reply", {{"id", "m1"}, {"n", 2}}},
                              {"tags", {"x", "y"}}};
        ServerReply reply;
        const QStringList logged = messagesWhile(
            [&] { reply = waitForResult(postServer(client, QStringLiteral("chat/send.php"), payload)); });

        QCOMPARE(m_listener->requests.size(), 1);
        const auto &request = m_listener->requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.target, QByteArray("/php/in.php"));  // "//" folded
        // The body is the Base64 text and nothing else.
        QVERIFY(!request.body.isEmpty());
        // fromBase64 skips characters outside its alphabet, so a stray quote or line break would
        // be missing after encoding again and the two would differ.
        QCOMPARE(QByteArray::fromBase64(request.body).toBase64(), request.body);

        const json envelope = openEnvelope(request.body);
        QVERIFY2(envelope.is_object(), request.body.constData());
        // The brackets around the list keep the macro from splitting it at its commas.
        QCOMPARE(keysOf(envelope), (QStringList{"z", "c", "q", "a"}));
        QVERIFY(envelope["z"].is_number_integer());
        QCOMPARE(envelope["z"].get<qint64>(), qint64(1700000000123));
        QCOMPARE(dumpOf(envelope["c"]), dumpOf(json("chat/send.php")));
        // A string, not a number: the dump compared with includes the quotes. The GET test expects
        // "0" in the same place.
        QCOMPARE(dumpOf(envelope["q"]), dumpOf(json("1")));
        QCOMPARE(keysOf(envelope["a"]), (QStringList{"visitor", "browser", "text", "reply", "tags"}));
        QCOMPARE(dumpOf(envelope["a"]), dumpOf(payload));
        // Byte for byte: compact, UTF-8 unescaped, "/" left alone.
        const auto s = testServerSettings();
        QCOMPARE(QString::fromUtf8(nodeCipher("decrypt", s.key, s.iv, request.body)),
                 QStringLiteral("{\"z\":1700000000123,\"c\":\"chat/send.php\",\"q\":\"1\",\"a\":{\"visitor\":\"v1\","
                                "\"browser\":\"b49\",\"text\":\"سلام / \\\"خوش آمدید\\\"\",\"reply\":{\"id\":\"m1\",\"n\":2},"
                                "\"tags\":[\"x\",\"y\"]}}"));

        QVERIFY(reply.isJson());
        QCOMPARE(dumpOf(reply.json()["status_message"]), dumpOf(json("Ok")));
        // Neither the request nor the reply reaches the log.
        for (const QString &line : logged) {
            // "hunter2" occurs only in the reply and the Persian word below only in the request,
            // so each line checks one direction.
            QVERIFY2(!line.contains(QLatin1String("hunter2")), qPrintable(line));
            QVERIFY2(!line.contains(QStringLiteral("خوش")), qPrintable(line));
        }
    }

    void getSendsTheEmptyTextAsPayload()
    {
        HttpClient client;
        // The query does not go into the request's URL; it becomes part of the operation in "c"
        // and is enciphered with the rest.
        waitForResult(getServer(client, QStringLiteral("op/get-op.php"),
                                 {{QStringLiteral("browser"), QStringLiteral("mqr75av9wb")},
                                  {QStringLiteral("au"), QStringLiteral("x&y=1#z?w")}}));
        QCOMPARE(m_listener->requests.size(), 1);
        const json envelope = openEnvelope(m_listener->requests.first().body);
        QCOMPARE(keysOf(envelope), (QStringList{"z", "c", "q", "a"}));
        QVERIFY(envelope["z"].is_number_integer());
        QCOMPARE(dumpOf(envelope["c"]), dumpOf(json("op/get-op.php?browser=mqr75av9wb&au=x%26y%3D1%23z%3Fw")));
        QCOMPARE(dumpOf(envelope["q"]), dumpOf(json("0")));
        // An empty string, not the empty object that envelopeJson() writes for a null payload.
        QVERIFY(envelope["a"].is_string());
        QCOMPARE(dumpOf(envelope["a"]), dumpOf(json("")));
    }

    void getOperation_data()
    {
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no query") << QueryItems{} << QStringLiteral("p.php");
        // Letters, digits and the marks - . _ ~ need no escaping in a URL and have to stay
        // readable.
        QTest::newRow("own alphabet unchanged")
            << QueryItems{{"browser", "mqr75av9wbcijkl4utxyes8opzf36n1d2gh"}, {"un", "a1-b2_c.d~"}}
            << QStringLiteral("p.php?browser=mqr75av9wbcijkl4utxyes8opzf36n1d2gh&un=a1-b2_c.d~");
        // Left unescaped, "a&admin=1" would read as a second parameter named admin. With & as %26
        // and = as %3D it remains one value.
        QTest::newRow("separators stay inside the value")
            << QueryItems{{"au", "a&admin=1"}, {"x", "#frag?q"}}
            << QStringLiteral("p.php?au=a%26admin%3D1&x=%23frag%3Fq");
        // A blank becomes %20 and a plus %2B, so neither can be taken for the other by a reader
        // that turns "+" into a blank. Persian letters are escaped byte by byte in UTF-8, such as
        // %D8%B3 for the first.
        QTest::newRow("json, blanks, plus and persian")
            << QueryItems{{"data", "{\"n\":\"1 + 2\"}"}, {"t", "سلام"}}
            << QStringLiteral("p.php?data=%7B%22n%22%3A%221%20%2B%202%22%7D&t=%D8%B3%D9%84%D8%A7%D9%85");
        QTest::newRow("empty value") << QueryItems{{"au", ""}} << QStringLiteral("p.php?au=");
    }
    void getOperation()
    {
        QFETCH(QueryItems, query);
        QFETCH(QString, expected);
        QCOMPARE(lumeno::getOperation(QStringLiteral("p.php"), query), expected);
    }

    void equalEnvelopesGiveEqualBodies()
    {
        HttpClient client;
        const json payload = {{"browser", "b"}, {"au", "a"}};
        waitForResult(postServer(client, QStringLiteral("op/x.php"), payload));
        waitForResult(postServer(client, QStringLiteral("op/x.php"), payload));
        QCOMPARE(m_listener->requests.size(), 2);
        // The same millisecond and the same payload give the same plain text, and with a fixed IV
        // also the same cipher text.
        QCOMPARE(m_listener->requests[0].body, m_listener->requests[1].body);
        // Another millisecond, another body.
        setClock(Clock{[] { return kNowMicros + 1000; }, QTimeZone::utc()});
        // The clock has moved by 1000 microseconds, just enough to be sure of a new "z":
        // 1700000000123 becomes 1700000000124. A step of 500 would have left it as it was.
        waitForResult(postServer(client, QStringLiteral("op/x.php"), payload));
        QVERIFY(m_listener->requests[2].body != m_listener->requests[0].body);
    }

    void payloadMustBeAnObject()
    {
        // An array is valid JSON but is still refused as a payload.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 envelopeJson(1, QStringLiteral("x"), QStringLiteral("1"), json::array({1})));
        // A null payload is accepted and written as an empty object.
        QCOMPARE(envelopeJson(1, QStringLiteral("x"), QStringLiteral("1"), json()),
                 QByteArray("{\"z\":1,\"c\":\"x\",\"q\":\"1\",\"a\":{}}"));
    }

    void replies_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");  // "json:<dump>", "text:<body>", "http:<status>", "format"
        // Written 1.0 so that a change to 1 on the way would show.
        QTest::newRow("json") << 200 << QByteArray("application/json") << QByteArray("{\"a\":1.0,\"b\":[]}")
                              << QStringLiteral("json:{\"a\":1.0,\"b\":[]}");
        QTest::newRow("json with charset") << 200 << QByteArray("application/json; charset=utf-8")
                                           << QByteArray("[\"x\"]") << QStringLiteral("json:[\"x\"]");
        // Covers three things at once: a success status other than 200, a type that only ends in
        // "+json", and a bare number as the whole document.
        QTest::newRow("json suffix") << 201 << QByteArray("application/problem+json") << QByteArray("12")
                                     << QStringLiteral("json:12");
        // No bytes at all count as null here, not as broken JSON.
        QTest::newRow("empty json body") << 200 << QByteArray("application/json") << QByteArray()
                                         << QStringLiteral("json:null");
        // The content type decides, not the look of the body: this is valid JSON and still arrives
        // as text.
        QTest::newRow("html is text") << 200 << QByteArray("text/html; charset=UTF-8")
                                      << QByteArray("{\"status_message\":\"Ok\"}")
                                      << QStringLiteral("text:{\"status_message\":\"Ok\"}");
        QTest::newRow("no type is text") << 200 << QByteArray() << QByteArray("سلام")
                                         << QStringLiteral("text:سلام");
        QTest::newRow("broken json") << 200 << QByteArray("application/json") << QByteArray("{oops")
                                     << QStringLiteral("format");
        // The brackets match, so the depth of 200000 is the only ground for refusing it. Code that
        // recursed once per level could run out of stack, and the reply has to end as an ordinary
        // format error instead.
        QTest::newRow("json nested past the stack") << 200 << QByteArray("application/json")
                                                    << QByteArray(200000, '[') + QByteArray(200000, ']')
                                                    << QStringLiteral("format");
        QTest::newRow("not found") << 404 << QByteArray("text/html") << QByteArray("missing")
                                   << QStringLiteral("http:404");
        // The status is judged first, so a readable JSON body does not rescue a 500.
        QTest::newRow("server error with json") << 500 << QByteArray("application/json")
                                                << QByteArray("{\"status_message\":\"No\"}")
                                                << QStringLiteral("http:500");
    }
    void replies()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        m_listener->reply = {status, contentType, body};
        HttpClient client;
        QString got;
        // Each way a request can end is turned into one string, which lets a single column
        // describe values and exceptions alike. An exception of another type is not caught and
        // fails the row.
        try {
            const ServerReply reply = waitForResult(postServer(client, QStringLiteral("a.php"), json::object()));
            got = (reply.isJson() ? QStringLiteral("json:") : QStringLiteral("text:")) + reply.text();
        } catch (const HttpError &e) {
            got = QStringLiteral("http:%1").arg(e.status());
            // The error text must not quote the body. Rows that end in an HTTP error need a body
            // that is not empty, because every string contains the empty one.
            QVERIFY(!QString::fromStdString(e.what()).contains(QString::fromUtf8(body)));
        } catch (const ReplyFormatError &) {
            got = QStringLiteral("format");
        }
        QCOMPARE(got, outcome);
    }

    void textReplyIsNotJson()
    {
        m_listener->reply = {200, "text/plain", "Ok"};
        HttpClient client;
        const ServerReply reply = waitForResult(getServer(client, QStringLiteral("x.php")));
        QVERIFY(!reply.isJson());
        // Asking a text reply for JSON throws; it does not return null or try to parse the text.
        QVERIFY_THROWS_EXCEPTION(ReplyFormatError, reply.json());
    }

    void connectionFailureReachesTheCaller()
    {
        // Nothing listens on the port any more, so the system refuses the connection. init() makes
        // a new listener for the next test.
        m_listener->close();
        HttpClient client;
        try {
            waitForResult(postServer(client, QStringLiteral("a.php"), json::object()));
            // Without this line, a call that returned normally would let the test pass.
            QFAIL("no error");
        } catch (const HttpError &e) {
            // 0 means that no HTTP answer arrived; the cause is then found in code().
            QCOMPARE(e.status(), 0);
            QCOMPARE(e.code(), QNetworkReply::ConnectionRefusedError);
        }
    }

    void pathWithSchemeIsUsedUnchanged()
    {
        const QString absolute = m_listener->root() + QStringLiteral("/php//qa/jsons/w1.json?un=abc");
        // The settings now name a different port, so a request built from their root would not
        // reach the listener. The one it records proves that the absolute address was used.
        setServerSettings(testServerSettings(QStringLiteral("http://127.0.0.1:9")));
        m_listener->reply = {200, "application/json", "[]"};
        HttpClient client;
        const ServerReply reply = waitForResult(client.get(absolute));
        QCOMPARE(dumpOf(reply.json()), dumpOf(json::array()));
        QCOMPARE(m_listener->requests.size(), 1);
        // The double slash survives, whereas in a relative path it would be folded.
        QCOMPARE(m_listener->requests.first().target, QByteArray("/php//qa/jsons/w1.json?un=abc"));
        QCOMPARE(m_listener->requests.first().method, QByteArray("GET"));
    }

    void resolveRequestUrl_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "https://web.test" << "chat/send.php" << "https://web.test/chat/send.php";
        QTest::newRow("root with slash") << "https://web.test/" << "/a//b.php" << "https://web.test/a/b.php";
        // The root's folder is kept. QUrl's own resolved() would replace "base" with "x.php".
        QTest::newRow("root with port and folder") << "http://127.0.0.1:8080/base" << "x.php"
                                                   << "http://127.0.0.1:8080/base/x.php";
        // Folding does not stop at the "?", so a relative path cannot carry a run of slashes in a
        // query value; only a path with a scheme keeps it.
        QTest::newRow("runs fold inside the query too") << "https://web.test" << "x.json?u=a///b"
                                                        << "https://web.test/x.json?u=a/b";
        QTest::newRow("scheme path untouched") << "https://web.test" << "http://other.test//x//y"
                                               << "http://other.test//x//y";
        QTest::newRow("empty path") << "https://web.test" << "" << "https://web.test/";
    }
    void resolveRequestUrl()
    {
        QFETCH(QString, root);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(lumeno::resolveRequestUrl(QUrl(root), path).toString(), expected);
    }

    void multipartFilePart()
    {
        m_listener->reply = {200, "application/json", "{\"status_message\":\"Ok\"}"};
        MultipartForm parts;
        // The 12 is needed because the bytes contain a NUL, where a plain C string would end.
        // \x89, PNG, \r\n, \0 and "bytes" add up to 1 + 3 + 2 + 1 + 5.
        parts.addText(QStringLiteral("browser"), QStringLiteral("b1"))
            .addFile(QStringLiteral("picture"), QByteArray("\x89PNG\r\n\0bytes", 12));
        HttpClient client;
        waitForResult(client.post(QStringLiteral("php/op/upload.php"), std::move(parts)));
        QCOMPARE(m_listener->requests.size(), 1);
        const auto &request = m_listener->requests.first();
        QCOMPARE(request.target, QByteArray("/php/op/upload.php"));
        QVERIFY(request.header("content-type").startsWith("multipart/form-data; boundary="));
        const QByteArray &body = request.body;
        // Header names ignore case, so either spelling is accepted for the text part.
        QVERIFY(body.contains("content-disposition: form-data; name=\"browser\"\r\n\r\nb1\r\n")
                || body.contains("Content-Disposition: form-data; name=\"browser\"\r\n\r\nb1\r\n"));
        const QByteArray fileHead =
            "Content-Disposition: form-data; name=\"picture\"; filename=\"file\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n";
        const qsizetype at = body.indexOf(fileHead);
        // Must come before the comparison below, which is only meaningful when the head of the
        // file part was found.
        QVERIFY2(at >= 0, body.constData());
        // The file's bytes start right after the blank line and have to arrive unchanged, NUL
        // included.
        QCOMPARE(body.mid(at + fileHead.size(), 12), QByteArray("\x89PNG\r\n\0bytes", 12));
    }

private:
    // Replaced by init() and destroyed by cleanup(), so no recorded request or reply carries over
    // to the next test.
    std::unique_ptr<HttpListener> m_listener;
};

// Runs on a QCoreApplication, so the tests need no display. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestEnvelope)
#include "tst_envelope.moc"
