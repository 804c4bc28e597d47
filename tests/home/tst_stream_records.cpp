/*
 * Feeds readMessageEvent with socket event arguments and checks both which kind of record comes
 * out and how often the decoder was asked. The helpers build those arguments in layers: record
 * text, then an object holding it under "data", then that object dumped as one JSON string. Rows
 * for malformed input skip the helpers and write the argument by hand. The cipher reads the
 * process-wide server settings, so these are set before any row is built. The remaining tests
 * check how the time text of a record becomes a 64-bit integer.
 */
#include "data/source/server_settings.h"
#include "server/cipher.h"
#include "ui/home/stream_records.h"

#include <QTest>

#include <limits>
#include <stdexcept>

Q_DECLARE_METATYPE(lumeno::sio::EventArgs)

using namespace lumeno;
using json::Json;

namespace {

// Lets JSON be written with single quotes. Each one is replaced, so a fixture cannot hold an
// apostrophe; \' in the JSON becomes \", an escaped quote inside a JSON text.
QString q(QString text)
{
    return text.replace(QLatin1Char('\''), QLatin1Char('"'));
}

const QString kMessage = q("{'id':'m1','type':'TEXT','data':'درود','reply':null,'from':'va','time':'2024-03-18 "
                           "10:00:00','visitor':'va','channel':'va-w1','department':null}");
const QString kVisitor = q("{'id':'1','au':'va','widget-au':'w1','name':'مهمان','descr':'','tags':'[]','ip':'1.2.3.4',"
                           "'os':'Linux','browser':'Firefox','active-op':'[]','last-action':'2024-01-01 00:00:00'}");

ServerSettings settingsWithKey(const char *key)
{
    ServerSettings s;
    s.key = QByteArray(key);
    s.iv = QByteArray("0123456789abcdef");
    return s;
}

// The event argument for a record object given as text.
sio::EventArgs eventOf(const QString &record)
{
    // The record is parsed here and dumped again, so it has to be valid JSON by itself.
    return {Json(json::dumpText(Json{{"data", json::parse(record)}}).toStdString())};
}

QString record(const QString &type, const QString &dataValue, const QString &extra = {})
{
    // Only the template goes through q(), before the values are put in, so dataValue must already
    // be JSON and extra needs its own q(). The three values go in with one arg() call: a "%2"
    // inside a value is not taken for a placeholder. The receivers are a JSON text that holds a
    // list, not a list.
    return q("{'time':'1700000000001','type':'%1','data':%2,'receivers':'[\\'w1\\']','from':'va'%3}")
        .arg(type, dataValue, extra);
}

// Quotes and escapes the text as a JSON string, so that a message, itself full of quotes, can
// stand as the value of "data".
QString textValue(const QString &text)
{
    return json::dumpText(json::str(text));
}

}  // namespace

class TestStreamRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the _data functions, which already call theEncoder while they build
    // their rows.
    void initTestCase() { setServerSettings(settingsWithKey("fedcba9876543210")); }

    void readsMessageEvents_data()
    {
        QTest::addColumn<sio::EventArgs>("args");
        QTest::addColumn<QString>("kind");     // message, visitor, raw or none
        // Tells the two roads apart where the result is the same: 0 means the data was taken as
        // plain or refused before deciphering, 1 that the decoder was tried.
        QTest::addColumn<int>("decoderCalls");

        const QString ciphered = textValue(theEncoder(kMessage));
        const QString plain = textValue(kMessage);
        QTest::newRow("ciphered message") << eventOf(record("message", ciphered)) << "message" << 1;
        QTest::newRow("ciphered visitor")
            << eventOf(record("visitor_changed", textValue(theEncoder(kVisitor)))) << "visitor" << 1;
        QTest::newRow("plain message") << eventOf(record("message", plain, q(",'node':'true'"))) << "message" << 0;
        QTest::newRow("plain presence object stays as it came")
            << eventOf(record("online", q("{'name':'widget'}"), q(",'node':'true'"))) << "raw" << 0;
        // Only the JSON text "true" marks plain data. The text "false" and the boolean true both
        // lead to the decoder, hence one call in each of these two rows.
        QTest::newRow("node other than the text true")
            << eventOf(record("message", ciphered, q(",'node':'false'"))) << "message" << 1;
        QTest::newRow("node a JSON boolean")
            << eventOf(record("message", ciphered, q(",'node':true"))) << "message" << 1;
        // The plain reading fails on the receivers: the ciphered one is tried
        // (and fails the same way).
        QTest::newRow("plain reading fails, then ciphered")
            << eventOf(q("{'time':'1','type':'message','data':%1,'receivers':'nope','from':'va','node':'true'}")
                           .arg(ciphered))
            << "none" << 1;
        // Data that does not decipher into a message does not lose the record: it is still
        // returned, as raw.
        QTest::newRow("wrong cipher keeps the text")
            << eventOf(record("message", textValue(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA==")))) << "raw" << 1;
        // Without the plain mark the data has to be a text; an object is refused before the
        // decoder is called.
        QTest::newRow("ciphered data not a text") << eventOf(record("message", q("{'a':1}"))) << "none" << 0;
        QTest::newRow("no type") << eventOf(q("{'data':'x','receivers':'[]','from':'va'}")) << "none" << 0;

        // From here the argument itself is wrong, at each layer in turn: absent, not a text, not
        // JSON, not an object, then without a usable "data". None of these may reach the decoder.
        QTest::newRow("no argument") << sio::EventArgs{} << "none" << 0;
        QTest::newRow("not a text") << sio::EventArgs{Json::parse("{\"data\":{}}")} << "none" << 0;
        QTest::newRow("a number") << sio::EventArgs{Json(12)} << "none" << 0;
        QTest::newRow("not JSON") << sio::EventArgs{Json("{\"data\":")} << "none" << 0;
        QTest::newRow("JSON but a list") << sio::EventArgs{Json("[1,2]")} << "none" << 0;
        QTest::newRow("no data") << sio::EventArgs{Json("{\"record\":{}}")} << "none" << 0;
        QTest::newRow("data a text") << sio::EventArgs{Json("{\"data\":\"x\"}")} << "none" << 0;
        QTest::newRow("data null") << sio::EventArgs{Json("{\"data\":null}")} << "none" << 0;
        // 200000 lists opened and never closed: a reader that recursed once per level could run
        // out of stack here.
        QTest::newRow("nested garbage")
            << sio::EventArgs{Json("{\"data\":" + std::string(200000, '[') + "}")} << "none" << 0;
        // Well-formed JSON this time, 100000 levels deep, so a refusal cannot come from a syntax
        // error in the list.
        const std::string deepList = std::string(100000, '[') + std::string(100000, ']');
        QTest::newRow("deep receivers text")
            << eventOf(q("{'time':'1','type':'online','data':'x','receivers':%1,'from':'va','node':'true'}")
                           .arg(textValue(QString::fromStdString(deepList))))
            << "none" << 0;
        // Here the depth appears only after deciphering, so the record around it has already been
        // read and survives as raw. In the next row the same nesting stands in the event's own
        // JSON, and nothing is returned.
        QTest::newRow("deep ciphered data")
            << eventOf(record("message", textValue(theEncoder(QString::fromStdString(deepList))))) << "raw" << 1;
        QTest::newRow("deep plain data")
            << sio::EventArgs{Json("{\"data\":{\"type\":\"online\",\"node\":\"true\",\"data\":"
                                   + std::string(100000, '[') + std::string(100000, ']') + "}}")}
            << "none" << 0;
    }

    void readsMessageEvents()
    {
        QFETCH(sio::EventArgs, args);
        QFETCH(QString, kind);
        QFETCH(int, decoderCalls);
        int calls = 0;
        const TextCipher decoder = [&](const QString &text) {
            ++calls;
            return theDecoder(text);
        };
        const std::optional<MStream> read = readMessageEvent(args, decoder);
        // Compared before the kind, because the rows that expect nothing return early and their
        // call count matters too.
        QCOMPARE(calls, decoderCalls);
        if (kind == QLatin1String("none")) {
            QVERIFY(!read);
            return;
        }
        QVERIFY(read);
        // Handlers copy records: a copy must be cheap and safe.
        const MStream copy = *read;
        QCOMPARE(copy.from, QStringLiteral("va"));
        if (kind == QLatin1String("message")) {
            QVERIFY(read->message());
            QCOMPARE((*read->message())->data, QStringLiteral("درود"));
            // The channel is an optional within an optional. An absent outer one becomes an empty
            // OptText, so the comparison fails instead of reading a missing value.
            QCOMPARE((*read->message())->channel.value_or(OptText()), OptText(QStringLiteral("va-w1")));
        } else if (kind == QLatin1String("visitor")) {
            QVERIFY(read->visitor());
            QCOMPARE((*read->visitor())->name, QStringLiteral("مهمان"));
        } else {
            QVERIFY(read->raw());
        }
    }

    // A decoder that throws is one more failure, not a crash.
    void decoderFaultsStayInside()
    {
        // The record carries no "node", so the decoder is certain to be reached. The return type
        // is spelled out because a body that only throws would be deduced as void.
        const TextCipher throwing = [](const QString &) -> QString { throw std::runtime_error("broken"); };
        QVERIFY(!readMessageEvent(eventOf(record("message", textValue(QStringLiteral("x")))), throwing));
    }

    void readsStreamTimes_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("value");
        QTest::newRow("integer") << "1700000000001" << true << qint64(1700000000001);
        QTest::newRow("zero") << "0" << true << qint64(0);
        QTest::newRow("negative") << "-5" << true << qint64(-5);
        // The largest qint64, 2^63 - 1, is accepted; the next row is one more and must be refused,
        // not wrapped or clamped.
        QTest::newRow("largest") << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
        QTest::newRow("huge") << "9223372036854775808" << false << qint64(0);
        // 400 nines exceed even the range of a double, so a detour through floating point would
        // not yield a finite number either.
        QTest::newRow("very huge") << QString(400, QLatin1Char('9')) << false << qint64(0);
        QTest::newRow("real") << "12.5" << false << qint64(0);
        QTest::newRow("whole real") << "12.0" << false << qint64(0);
        QTest::newRow("exponent") << "1e3" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("missing") << "null" << false << qint64(0);
        // Qt's own number parsing skips surrounding spaces, so this row requires a stricter
        // reading than a bare toLongLong.
        QTest::newRow("spaces") << " 12" << false << qint64(0);
        QTest::newRow("trailing text") << "12a" << false << qint64(0);
        QTest::newRow("Persian digits") << "۱۲" << false << qint64(0);
        QTest::newRow("sign alone") << "-" << false << qint64(0);
    }

    void readsStreamTimes()
    {
        QFETCH(QString, time);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        MStream record;
        record.time = time;
        const std::optional<qint64> read = readStreamTime(record);
        QCOMPARE(read.has_value(), valid);
        // The zeros in the refused rows are fillers and are not compared.
        if (valid)
            QCOMPARE(*read, value);
    }

    // A number in the record reads as its decimal text.
    void numericTimeReadsAsInteger()
    {
        const auto read = readMessageEvent(
            eventOf(q("{'time':1700000000002,'type':'online','data':'x','receivers':'[]','from':'va','node':'true'}")),
            theDecoder);
        QVERIFY(read);
        QCOMPARE(readStreamTime(*read), std::optional<qint64>(1700000000002));
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestStreamRecords)
#include "tst_stream_records.moc"
