/*
 * Checks that a long reply read straight from its text gives the same visitor heads, or the same
 * failure, as building the whole JSON tree and reading that. Each table row makes a reply of 3,000
 * elements with two places open to odd ones, runs both readers through outcome and compares the
 * two lists of strings. The rows state no expected result, because the tree's outcome is the
 * measure. The second test does state one, for a reply broken by a NUL, and holds both readers to
 * it.
 */
#include "data/source/remote_call.h"
#include "data/visitor.h"
#include "server/http_client.h"

#include <QTest>

#include <typeinfo>

using namespace lumeno;
using namespace lumeno::json;

namespace {

const QByteArray kHead =
    "{\"id\":\"17\",\"au\":\"vb00000017\",\"widget-au\":\"wishop0001\",\"name\":\"Visitor \\\"x\\\" ],{\",\"phone\":\"\",\"mail\":null,"
    "\"descr\":\"\",\"tags\":\"[\\\"a\\\"]\",\"ip\":\"10.1.2.3\",\"os\":\"Linux\",\"browser\":\"Firefox\",\"active-op\":\"[\\\"firstDefault:op\\\"]\","
    "\"last-message-ts\":\"2026-01-01 10:00:00\",\"last-message\":\"vb&^:-spli-ter&^:-سلام \\u0633 \\ud83d\\ude00\","
    "\"last-action\":\"2026-01-01 10:00:00\",\"visits\":[{\"id\":7,\"au\":{\"x\":[1]}}],\"rates\":{}}";

QString optional(const std::optional<QString> &text)
{
    // Quotes mark a present text, so an empty one gives '' and an absent one gives none.
    return text ? QStringLiteral("'%1'").arg(*text) : QStringLiteral("none");
}

// Every field a head keeps, as one text.
QString fields(const Visitor &v)
{
    return QStringList{v.id, v.au, v.widgetAu, optional(v.name), optional(v.phone), optional(v.mail), v.descr, v.tags,
                       v.ip, v.os, v.browser, v.activeOp, optional(v.lastMessageTs), optional(v.lastMessage),
                       v.lastAction}
        .join(QLatin1Char('|'));
}

// The heads, or the kind and text of the failure.
template <class Read>
QStringList outcome(Read read)
{
    // Heads and failures both become strings, so one QCOMPARE covers them. The exception's type
    // name stands beside its message, since two kinds could share one text.
    try {
        const std::optional<QList<VisitorPtr>> heads = read();
        if (!heads)
            return {QStringLiteral("refused")};
        QStringList out;
        for (const VisitorPtr &v : *heads)
            out << fields(*v);
        return out;
    } catch (const std::exception &e) {
        return {QString::fromLatin1(typeid(e).name()), QString::fromUtf8(e.what())};
    }
}

VisitorPtr readHead(const Json &element)
{
    // Both readers are handed this function; the object check comes before fromJson sees the
    // element.
    requireObject(element, {});
    return Visitor::fromJson(element);
}

}  // namespace

// The session's long list of conversation heads is read from the reply's
// text without its tree: what it gives, and how it fails, must be what
// reading the tree gives.
class TestVisitorHeads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headsFromTheTextAreThoseOfTheTree_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("odd");    // the element at 1500
        QTest::addColumn<QByteArray>("later");  // the element at 2500
        QTest::addColumn<QByteArray>("tail");
        const QByteArray ok = "{\"status_message\":\"Ok\",\"data\":[";
        const QByteArray end = "]}";
        const auto with = [](const char *replace, const char *by) {
            // replace changes every match and does nothing without one, so a pattern must fit
            // kHead's bytes exactly, or the row only tests a plain head.
            QByteArray e = kHead;
            return e.replace(replace, by);
        };
        QTest::newRow("plain heads") << ok << kHead << kHead << end;
        QTest::newRow("spaces, other keys, data last")
            << QByteArray(" {\"n\" : 1 ,\"status_message\":\"Ok\" , \"data\" :[ ") << kHead << kHead
            << QByteArray(" ] } ");
        QTest::newRow("empty and null optional texts")
            << ok << with("\"name\":\"Visitor \\\"x\\\" ],{\"", "\"name\":\"\"")
            << with("\"last-message-ts\":\"2026-01-01 10:00:00\"", "\"last-message-ts\":null") << end;
        QTest::newRow("absent optional texts")
            << ok << with("\"phone\":\"\",", "") << with("\"last-message\":\"vb&^:-spli-ter&^:-سلام \\u0633 \\ud83d\\ude00\",", "")
            << end;
        QTest::newRow("a required text missing") << ok << with("\"au\":\"vb00000017\",", "") << kHead << end;
        QTest::newRow("a required text null") << ok << with("\"ip\":\"10.1.2.3\"", "\"ip\":null") << kHead << end;
        QTest::newRow("a number for a text") << ok << with("\"os\":\"Linux\"", "\"os\":7") << kHead << end;
        QTest::newRow("a list for an optional text") << ok << kHead << with("\"mail\":null", "\"mail\":[]") << end;
        // This row and the next put the number once last and once first, so a reader that judged
        // the other occurrence than the tree does would show a different outcome.
        QTest::newRow("a key twice, the last a number")
            << ok << with("\"browser\":\"Firefox\"", "\"browser\":\"Firefox\",\"browser\":2") << kHead << end;
        QTest::newRow("a key twice, the last a text")
            << ok << with("\"browser\":\"Firefox\"", "\"browser\":2,\"browser\":\"Edge\"") << kHead << end;
        QTest::newRow("an element that is no object") << ok << QByteArray("\"17\"") << kHead << end;
        QTest::newRow("two bad elements") << ok << with("\"id\":\"17\",", "") << QByteArray("5") << end;
        // The tree reader parses the whole body before it looks at a head, so the broken JSON at
        // 2500 decides the outcome, although the head without an id comes earlier, at 1500.
        QTest::newRow("a bad element before one that is no JSON")
            << ok << with("\"id\":\"17\",", "") << QByteArray("{\"id\":tru}") << end;
        QTest::newRow("a bad byte in a text") << ok << kHead << with("Linux", "Lin\xffux") << end;
        QTest::newRow("a bad byte in a visitor's own text") << ok << kHead << with("Visitor", "Vis\xffitor") << end;
        QTest::newRow("a lone surrogate in a visitor's own text")
            << ok << kHead << with("vb00000017", "vb\\ud800017") << end;
        // 700 repeats of a seven-byte piece make 4,900 bytes of escapes and spaces in one text.
        QTest::newRow("own texts longer than a short buffer")
            << ok << kHead << with("\\u0633 ", QByteArray("\\u0633 ").repeated(700).constData()) << end;
        QTest::newRow("not Ok") << QByteArray("{\"status_message\":\"No\",\"data\":[") << kHead << kHead << end;
        QTest::newRow("not Ok and no JSON")
            << QByteArray("{\"status_message\":\"No\",\"data\":[") << kHead << QByteArray("{") << end;
        // Here data holds a single head and the 3,000 elements follow under more, so a reader that
        // took the longest list would give the wrong one.
        QTest::newRow("the long list under another key")
            << QByteArray("{\"status_message\":\"Ok\",\"data\":[" + kHead + "],\"more\":[") << kHead << kHead << end;
        QTest::newRow("data twice") << ok << kHead << kHead << QByteArray("],\"data\":[]}");
        QTest::newRow("more after the object") << ok << kHead << kHead << QByteArray("]} 1");
    }

    void headsFromTheTextAreThoseOfTheTree()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, odd);
        QFETCH(QByteArray, later);
        QFETCH(QByteArray, tail);
        net::HttpReplyData reply{200, QNetworkReply::NoError, {}, QStringLiteral("application/json"), head};
        for (int i = 0; i < 3000; ++i) {
            if (i)
                reply.body += ',';
            reply.body += i == 1500 ? odd : i == 2500 ? later : kHead;
        }
        reply.body += tail;
        QVERIFY(reply.body.size() > 300 * 1024);  // long enough to be cut

        const QStringList tree = outcome([&] {
            const Json whole = remote::takeReplyObject(readServerReply(reply));
            return remote::records<VisitorPtr>(whole, readHead);
        });
        const QStringList text = outcome([&] {
            return remote::recordsFromText<VisitorPtr>(
                reply, Visitor::flatKeys(), [](FlatMembers &flat) { return Visitor::fromFlat(flat); }, readHead);
        });
        QCOMPARE(text, tree);
    }

    // A reply of 2,000 heads that a NUL and a gateway's error page cut after
    // the eighth: the parser would end at the NUL, so the reply is no JSON,
    // however it is read.
    void headsCutByANulAndAPageAreRefused()
    {
        net::HttpReplyData reply{200, QNetworkReply::NoError, {}, QStringLiteral("application/json"),
                                 "{\"status_message\":\"Ok\",\"data\":["};
        for (int i = 0; i < 2000; ++i) {
            if (i)
                reply.body += ',';
            reply.body += kHead;
            // The NUL is added as a one-byte QByteArray because a C string would end at it. The
            // page lands after index 7, and the other 1,992 heads still follow.
            if (i == 7)
                reply.body += QByteArray(1, '\0') + "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n"
                              "<center><h1>502 Bad Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n";
        }
        reply.body += "]}";
        QVERIFY(reply.body.size() > 300 * 1024);  // long enough to be cut
        // With exceptions off, parse returns a discarded value for bad JSON, which confirms the
        // premise before the two readers are tried.
        QVERIFY(Json::parse(reply.body.begin(), reply.body.end(), nullptr, false).is_discarded());

        const QStringList refused{QString::fromLatin1(typeid(ReplyFormatError).name()),
                                  QStringLiteral("the server's JSON reply cannot be read")};
        QCOMPARE(outcome([&] {
                     const Json whole = remote::takeReplyObject(readServerReply(reply));
                     return remote::records<VisitorPtr>(whole, readHead);
                 }),
                 refused);
        QCOMPARE(outcome([&] {
                     return remote::recordsFromText<VisitorPtr>(
                         reply, Visitor::flatKeys(), [](FlatMembers &flat) { return Visitor::fromFlat(flat); }, readHead);
                 }),
                 refused);
    }
};

QTEST_GUILESS_MAIN(TestVisitorHeads)
#include "tst_visitor_heads.moc"
