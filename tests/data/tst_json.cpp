/*
 * Checks the JSON helpers: the readers of single members, the number texts, the writer, and the
 * parse that is shared between threads. The larger tests are table driven: a slot ending in _data
 * fills rows, and the slot of the same name runs once for each row. Single quotes inside q() stand
 * for the double quotes of JSON, which keeps the rows legible. Refusals come in two forms: the
 * member readers and parsers throw a ParseError that carries a key, while intFromText and
 * realFromText return an empty result. The shared parse is measured against the plain library
 * parse of the same bytes.
 */
#include "data/fixture.h"
#include "data/json.h"
#include "data/json_shared.h"

#include <QLocale>
#include <QTest>

using namespace lumeno;
using namespace lumeno::json;
using namespace lumeno::testing;

namespace {

// Runs one reader on member "k" and shows its result as a text.
QString readAs(const QString &reader, const Json &doc)
{
    if (reader == "reqString")
        return reqString(doc, "k");
    if (reader == "optString")
        return optString(doc, "k").value_or(QStringLiteral("<none>"));
    // QString::number writes in the C locale whatever the default locale is, so the Persian
    // default set in initTestCase cannot change the shown digits.
    if (reader == "reqInt")
        return QString::number(reqInt(doc, "k"));
    if (reader == "reqList")
        return dumpText(reqList(doc, "k"));
    if (reader == "reqObject")
        return dumpText(reqObject(doc, "k"));
    if (reader == "reqIntText")
        return QString::number(reqIntText(doc, "k"));
    // realText brings the number to one fixed form, so the text '400' is shown as "400.0" in the
    // rows.
    if (reader == "reqRealText")
        return QString::fromStdString(realText(reqRealText(doc, "k")));
    if (reader == "flag")
        return flag(doc, "k") ? QStringLiteral("true") : QStringLiteral("false");
    if (reader == "flagUnlessFalse")
        return flagUnlessFalse(doc, "k") ? QStringLiteral("true") : QStringLiteral("false");
    // A misspelt reader name in a row ends the whole program instead of failing that row. qFatal
    // does not return, so no value is needed after it.
    qFatal("no reader %s", qPrintable(reader));
}

}  // namespace

class TestJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this slot once before the first test. The default locale belongs to the process
    // and is not put back, so the tests below run under it too.
    void initTestCase()
    {
        // Persian must not change a single digit that goes on the wire.
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    }

    // A row with ok set to false means the reader must throw. Its expected column is then never
    // looked at, and the "" there is a filler.
    void readers_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("doc");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expected");

        QTest::newRow("text") << "reqString" << q("{'k':'سلام'}") << true << "سلام";
        // An empty text is still a text: ok is true here, so "" is the real expected result.
        QTest::newRow("text empty") << "reqString" << q("{'k':''}") << true << "";
        QTest::newRow("text missing") << "reqString" << q("{'x':'a'}") << false << "";
        QTest::newRow("text null") << "reqString" << q("{'k':null}") << false << "";
        QTest::newRow("text from number") << "reqString" << q("{'k':12}") << false << "";
        QTest::newRow("text from boolean") << "reqString" << q("{'k':true}") << false << "";
        QTest::newRow("optional text") << "optString" << q("{'k':'a'}") << true << "a";
        // A missing member and a null both give an empty optional, but a member of another type is
        // refused and not treated as absent.
        QTest::newRow("optional missing") << "optString" << q("{}") << true << "<none>";
        QTest::newRow("optional null") << "optString" << q("{'k':null}") << true << "<none>";
        QTest::newRow("optional from number") << "optString" << q("{'k':3}") << false << "";
        QTest::newRow("optional from list") << "optString" << q("{'k':[]}") << false << "";

        QTest::newRow("integer") << "reqInt" << q("{'k':12}") << true << "12";
        QTest::newRow("integer negative") << "reqInt" << q("{'k':-5}") << true << "-5";
        // This is 2^63 - 1, the top of the signed 64-bit range, and it must come through with its
        // last digit intact.
        QTest::newRow("integer largest") << "reqInt" << q("{'k':9223372036854775807}") << true
                                         << "9223372036854775807";
        // 12.0 and 1e2 have whole values, but the parser stores a number with a point or an
        // exponent as floating point, and reqInt takes integers alone.
        QTest::newRow("integer 12.0") << "reqInt" << q("{'k':12.0}") << false << "";
        QTest::newRow("integer 1e2") << "reqInt" << q("{'k':1e2}") << false << "";
        QTest::newRow("integer as text") << "reqInt" << q("{'k':'12'}") << false << "";
        QTest::newRow("integer null") << "reqInt" << q("{'k':null}") << false << "";
        // 2^64 - 1 fits the unsigned type the parser uses for large numbers but not a signed
        // 64-bit one. An unchecked conversion would turn it into -1, so the reader has to refuse
        // it.
        QTest::newRow("integer too large") << "reqInt" << q("{'k':18446744073709551615}") << false << "";

        QTest::newRow("list") << "reqList" << q("{'k':[1,'a',null]}") << true << q("[1,'a',null]");
        QTest::newRow("list from object") << "reqList" << q("{'k':{}}") << false << "";
        QTest::newRow("list from text") << "reqList" << q("{'k':'[]'}") << false << "";
        // 'b' stands before 'a' on purpose: a reader or writer that sorted keys would give another
        // text.
        QTest::newRow("object") << "reqObject" << q("{'k':{'b':1,'a':2}}") << true << q("{'b':1,'a':2}");
        QTest::newRow("object from list") << "reqObject" << q("{'k':[]}") << false << "";

        // The IntText and RealText readers want the number inside a text. The bare JSON numbers 7
        // and 400 are refused, the reverse of reqInt, which refuses '12'.
        QTest::newRow("integer text") << "reqIntText" << q("{'k':'7'}") << true << "7";
        QTest::newRow("integer text signed") << "reqIntText" << q("{'k':'-12'}") << true << "-12";
        QTest::newRow("integer text from number") << "reqIntText" << q("{'k':7}") << false << "";
        QTest::newRow("integer text with point") << "reqIntText" << q("{'k':'7.0'}") << false << "";
        // Digits outside ASCII are refused even though the default locale is Persian, so the
        // locale must not take part in reading.
        QTest::newRow("integer text Persian digits") << "reqIntText" << q("{'k':'۷'}") << false << "";
        QTest::newRow("real text whole") << "reqRealText" << q("{'k':'400'}") << true << "400.0";
        QTest::newRow("real text fraction") << "reqRealText" << q("{'k':'12.75'}") << true << "12.75";
        QTest::newRow("real text word") << "reqRealText" << q("{'k':'many'}") << false << "";
        QTest::newRow("real text from number") << "reqRealText" << q("{'k':400}") << false << "";

        // flag answers true for the exact text 'true'. JSON true, 'TRUE' and a missing member give
        // false without an error.
        QTest::newRow("flag true") << "flag" << q("{'k':'true'}") << true << "true";
        QTest::newRow("flag false") << "flag" << q("{'k':'false'}") << true << "false";
        QTest::newRow("flag JSON true") << "flag" << q("{'k':true}") << true << "false";
        QTest::newRow("flag TRUE") << "flag" << q("{'k':'TRUE'}") << true << "false";
        QTest::newRow("flag missing") << "flag" << q("{}") << true << "false";
        // The mirror image of flag: the exact text 'false' switches it off, while JSON false, a
        // missing member and 'no' leave it on. Swapping the two readers would therefore change the
        // answer for a missing member.
        QTest::newRow("switch false") << "flagUnlessFalse" << q("{'k':'false'}") << true << "false";
        QTest::newRow("switch JSON false") << "flagUnlessFalse" << q("{'k':false}") << true << "true";
        QTest::newRow("switch missing") << "flagUnlessFalse" << q("{}") << true << "true";
        QTest::newRow("switch other text") << "flagUnlessFalse" << q("{'k':'no'}") << true << "true";

        // The list contains the text "k" but has no members. The error must still name the key
        // that was asked for.
        QTest::newRow("record not an object") << "reqString" << q("['k']") << false << "";
    }
    void readers()
    {
        QFETCH(QString, reader);
        QFETCH(QString, doc);
        QFETCH(bool, ok);
        QFETCH(QString, expected);
        // Parsing stays outside the try block, so a row whose doc is broken JSON shows up as an
        // unexpected exception and does not pass for a refusal by the reader.
        const Json value = parse(doc);
        if (ok) {
            QCOMPARE(readAs(reader, value), expected);
            return;
        }
        try {
            readAs(reader, value);
            QFAIL("the reader accepted the value");
        } catch (const ParseError &e) {
            // The key travels apart from the message, which lets outer readers put their own key
            // in front of it, as nestedKeys shows. The message itself starts with the key in
            // quotes, here "k": and a space.
            QCOMPARE(QString::fromStdString(e.key()), QStringLiteral("k"));
            QVERIFY(e.message().startsWith(QStringLiteral("\"k\": ")));
        }
    }

    void notJson()
    {
        try {
            // The text breaks off after the colon. No member can be blamed, so the error carries
            // the name given as second argument.
            parseObject(std::string_view("{\"a\":"), "config");
            QFAIL("accepted");
        } catch (const ParseError &e) {
            QCOMPARE(e.key(), std::string("config"));
        }
        // parseObject asks for an object at the top and refuses a list that is valid JSON, while
        // parse accepts any value there, even a bare number.
        QVERIFY_THROWS_EXCEPTION(ParseError, parseObject(std::string_view("[1]")));
        QCOMPARE(parse(std::string_view("42")).get<int>(), 42);
    }

    // Copying or writing a value recurses: text nested deep enough to
    // overflow the stack is refused, brackets inside texts do not count.
    void deepNestingIsRefused()
    {
        // Opens and closes the given number of lists: nested(3) is "[[[]]]".
        const auto nested = [](int depth) {
            return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
        };
        // The limit is inclusive: a text exactly kMaxParseDepth deep is read and can also be
        // written back.
        QCOMPARE(dump(parse(nested(kMaxParseDepth))), nested(kMaxParseDepth));
        try {
            // The view points into a temporary string, which lives until the end of this full
            // expression, so it outlasts the call.
            parse(std::string_view(nested(200000)), "config");
            QFAIL("accepted");
        } catch (const ParseError &e) {
            QCOMPARE(e.key(), std::string("config"));
        }
        // The 1000 brackets sit inside one text, so the real depth is 1 and the list has a single
        // element.
        const std::string inText = "[\"" + std::string(1000, '[') + "\"]";
        QCOMPARE(parse(std::string_view(inText)).size(), std::size_t(1));
    }

    // within() puts an outer key before the inner one. A name is joined with a dot, so "code"
    // becomes "departements[1].code". An inner key that starts with an index gets no dot, as in
    // "w[2]", and an empty inner key leaves just "data".
    void nestedKeys()
    {
        const ParseError inner("code", "expected a text, found nothing");
        const ParseError listed = inner.within(indexKey("departements", 1));
        QCOMPARE(listed.key(), std::string("departements[1].code"));
        QCOMPARE(ParseError("[2]", "x").within("w").key(), std::string("w[2]"));
        QCOMPARE(ParseError({}, "x").within("data").key(), std::string("data"));
    }

    // The value column counts only where ok is true; the zeros in refused rows are fillers.
    void integerTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << "42" << true << qint64(42);
        // A single leading sign and leading zeros are accepted. "007" is decimal 7, with no octal
        // reading.
        QTest::newRow("plus") << "+4" << true << qint64(4);
        QTest::newRow("minus") << "-4" << true << qint64(-4);
        QTest::newRow("leading zeros") << "007" << true << qint64(7);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("sign only") << "-" << false << qint64(0);
        QTest::newRow("two signs") << "+-4" << false << qint64(0);
        QTest::newRow("space") << " 4" << false << qint64(0);
        QTest::newRow("trailing") << "4a" << false << qint64(0);
        QTest::newRow("hex") << "0x10" << false << qint64(0);
        // One more than the largest signed 64-bit value, so it must be refused and not wrapped to
        // a negative number.
        QTest::newRow("overflow") << "9223372036854775808" << false << qint64(0);
        QTest::newRow("Arabic-Indic digits") << "٤٢" << false << qint64(0);
    }
    void integerTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        // A refusal is an empty optional here, not an exception, so value may be compared only
        // after has_value.
        const std::optional<qint64> read = intFromText(text);
        QCOMPARE(read.has_value(), ok);
        if (ok)
            QCOMPARE(*read, value);
    }

    // Each row is used both ways: value is written and must give text, then text is read and must
    // give value.
    void realTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 400.0 << "400.0";
        QTest::newRow("hundred million") << 1e8 << "100000000.0";
        // A shortest-form writer would switch to an exponent here. The expected text spells out
        // the 22 digits and keeps ".0" to mark a real number.
        QTest::newRow("beyond exponent range of shortest") << 1e21 << "1000000000000000000000.0";
        QTest::newRow("tenth") << 0.1 << "0.1";
        // In binary floating point this sum is not the double nearest to 0.3, so 17 significant
        // digits are needed to read the same number back.
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("small") << 1.5e-7 << "0.00000015";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("fraction") << 1234567.891 << "1234567.891";
    }
    void realTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(realText(value)), text);
        // The bytes are kept in a named array because the view below points into them.
        const QByteArray utf8 = text.toUtf8();
        QCOMPARE(realFromText(std::string_view(utf8.constData(), std::size_t(utf8.size()))), value);
    }

    void realTextsRefused()
    {
        // "inf", "nan" and "0x10" are forms that C's strtod would take, and 1e999 is beyond the
        // range of a double. The text itself is the failure message, which tells which one was
        // accepted.
        for (const char *text : {"", "abc", "inf", "nan", "1,5", " 1", "1e999", "0x10"})
            QVERIFY2(!realFromText(std::string_view(text)), text);
        // An exponent is accepted on reading although realText writes 1e8 and 1e21 without one.
        QCOMPARE(realFromText(std::string_view("4e2")), 400.0);
    }

    void writerKeepsOrderAndText()
    {
        // The keys are added with "z" before "a", and the expected text has them in that order, so
        // sorted output would fail.
        Json doc = Json::object();
        doc["z"] = 1;
        doc["a"] = str(QStringLiteral("سلام 👩‍💻"));
        doc["url"] = str(QStringLiteral("https://example.ir/a/b?x=1&y=2"));
        doc["ctl"] = str(QStringLiteral("line\nnext\t\"q\" \\ \x01"));
        // An absent optional is written as null and its key stays in the object. The flag on the
        // next line becomes the text 'false', not a JSON boolean.
        doc["none"] = optStr(std::nullopt);
        doc["flag"] = flagText(false);
        doc["real"] = 12.0;
        QCOMPARE(dumpText(doc),
                 q("{'z':1,'a':'سلام 👩‍💻','url':'https://example.ir/a/b?x=1&y=2',"
                   "'ctl':'line\\nnext\\t\\'q\\' \\\\ \\u0001','none':null,'flag':'false','real':12.0}"));
    }

    void parsedTextWritesBackTheSame()
    {
        // The text has no spare spaces, so reading and writing must give the same bytes: keys
        // unsorted, letters unescaped, and 12.0 still with its point.
        const std::string text = q("{'b':[1,2.5,-3,'ب/پ'],'a':{'y':null,'x':true},'c':12.0}").toStdString();
        QCOMPARE(dump(parse(std::string_view(text))), text);
    }

    // A long reply read on several threads is the value one reader makes of
    // it, down to the order of keys, and text that is not JSON stays refused.
    void sharedParseIsThePlainParse_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<QByteArray>("odd");   // one element put in the middle
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<bool>("valid");
        // The texts in this record hold escaped quotes, brackets, commas and a double backslash.
        // Code that looks for element borders without following texts and escapes would cut it in
        // the wrong place.
        const QByteArray record = "{\"id\":\"17\",\"name\":\"Visitor \\\"x\\\" ],{ \\\\ ,\",\"tags\":\"[\\\"a\\\",\\\"b\\\"]\","
                                  "\"rates\":{\"op\":[1,2.5,-3e2,true,null]},\"fa\":\"سلام \\u0633 \\ud83d\\ude00\"}";
        QTest::newRow("records") << QByteArray("{\"status_message\":\"Ok\",\"data\":[") << record << record
                                 << QByteArray("]}") << true;
        QTest::newRow("spaces everywhere") << QByteArray(" \n{ \"data\" :\t[ ") << record << QByteArray(" 5 ")
                                           << QByteArray(" ] , \"n\" : 1 }\r\n") << true;
        // The 200 letters are there for size: with them 3000 elements take about 670 KB, without
        // them about 72 KB, below the length that the test demands.
        QTest::newRow("nested lists") << QByteArray("{\"data\":[") << (QByteArray("[1,[2,[3]],{\"a\":[]},\"") + QByteArray(200, 'x') + "\"]")
                                      << QByteArray("[]") << QByteArray("],\"z\":[1,2]}") << true;
        QTest::newRow("one bad element") << QByteArray("{\"data\":[") << record << QByteArray("{\"a\":tru}")
                                         << QByteArray("]}") << false;
        QTest::newRow("an empty element") << QByteArray("{\"data\":[") << record << QByteArray(" ")
                                          << QByteArray("]}") << false;
        QTest::newRow("a trailing comma") << QByteArray("{\"data\":[") << record << record
                                          << QByteArray(",]}") << false;
        // The byte 0xFF never occurs in UTF-8, so the text around it is invalid.
        QTest::newRow("a bad byte in a text") << QByteArray("{\"data\":[") << record << QByteArray("\"\xff\"")
                                              << QByteArray("]}") << false;
        QTest::newRow("an open text at the end") << QByteArray("{\"data\":[") << record << record
                                                 << QByteArray("],\"x\":\"}") << false;
        QTest::newRow("more after the object") << QByteArray("{\"data\":[") << record << record
                                               << QByteArray("]} 1") << false;
        // The parser accepts a repeated key. The shared parse has to settle the repeat exactly as
        // the plain one does, although the long list comes first.
        QTest::newRow("the key twice") << QByteArray("{\"data\":[") << record << record
                                       << QByteArray("],\"data\":[1]}") << true;
        QTest::newRow("an escaped key") << QByteArray("{\"d\\u0061ta\":[") << record << record
                                        << QByteArray("],\"data\":2}") << true;
        QTest::newRow("a key twice in a record, records of other sizes")
            << QByteArray("{\"data\":[")
            << (QByteArray("{\"a\":1,\"b\":{\"x\":[1,{}]},\"t\":\"") + QByteArray(100, 't') + "\",\"a\":{\"y\":18446744073709551615}}")
            << QByteArray("{\"c\":3,\"d\":-4,\"e\":5.5,\"f\":{},\"g\":[],\"h\":null,\"i\":false,\"j\":\"j\",\"k\":{\"k\":{\"k\":1}},\"c\":0}")
            << QByteArray("]}") << true;
        QTest::newRow("a list, not an object") << QByteArray("[[") << record << record << QByteArray("]]")
                                               << true;
        // The parser takes a NUL for the end of its text and skips a
        // byte-order mark at its start: an element parsed alone must not.
        const QByteArray nul(1, '\0');
        const QByteArray page = "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n<center><h1>502 Bad "
                                "Gateway</h1></center>\r\n<hr><center>nginx</center>\r\n</body>\r\n</html>\r\n";
        QTest::newRow("a NUL and a page after an element") << QByteArray("{\"data\":[") << record << record + nul + page
                                                           << QByteArray("]}") << false;
        QTest::newRow("a NUL after a number") << QByteArray("{\"data\":[") << record << "7" + nul + " 8"
                                              << QByteArray("]}") << false;
        // Parsed alone, "7" and a NUL would pass as a finished 7. In the whole text the NUL ends
        // the input in the middle of the list, so the result must be a refusal.
        QTest::newRow("a NUL at an element's end") << QByteArray("{\"data\":[") << record << "7" + nul
                                                   << QByteArray("]}") << false;
        QTest::newRow("a NUL in the last element") << QByteArray("{\"data\":[") << record << record
                                                   << nul + QByteArray("]}") << false;
        QTest::newRow("a NUL inside a text") << QByteArray("{\"data\":[") << record << "\"a" + nul + "b\""
                                             << QByteArray("]}") << false;
        // Here the object is already closed when the NUL comes, so the parser stops with a full
        // value and the page behind it is never read.
        QTest::newRow("a NUL after the object") << QByteArray("{\"data\":[") << record << record
                                                << "]}" + nul + page << true;
        QTest::newRow("a NUL before the object's end") << QByteArray("{\"data\":[") << record << record
                                                       << "]" + nul + "}" << false;
        // The value ends after {"a":1}, so the long list behind the NUL must not reach the result
        // at all.
        QTest::newRow("a NUL before the long list") << "{\"a\":1}" + nul + "{\"data\":[" << record << record
                                                    << QByteArray("]}") << true;
        const QByteArray bom = "\xEF\xBB\xBF";
        QTest::newRow("a byte-order mark at an element's start") << QByteArray("{\"data\":[") << record << bom + "7"
                                                                 << QByteArray("]}") << false;
        QTest::newRow("a byte-order mark at the first element's start") << "{\"data\":[" + bom << record << record
                                                                       << QByteArray("]}") << false;
        QTest::newRow("a byte-order mark after a space") << QByteArray("{\"data\":[") << record << " " + bom + "7"
                                                         << QByteArray("]}") << false;
        // The literal is split because a hex escape takes as many hex digits as follow: "\xBB7"
        // would be read as one escape.
        QTest::newRow("half a byte-order mark") << QByteArray("{\"data\":[") << record << QByteArray("\xEF\xBB" "7")
                                                << QByteArray("]}") << false;
        QTest::newRow("a byte-order mark before the text") << bom + "{\"data\":[" << record << record
                                                           << QByteArray("]}") << true;
        // Inside a text the three bytes are an ordinary character and must be kept.
        QTest::newRow("a byte-order mark in a text") << QByteArray("{\"data\":[") << record << "\"" + bom + "7\""
                                                     << QByteArray("]}") << true;
    }

    void sharedParseIsThePlainParse()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, element);
        QFETCH(QByteArray, odd);
        QFETCH(QByteArray, tail);
        QFETCH(bool, valid);
        QByteArray text = head;
        // Builds a list of 3000 elements with the odd one at index 1500, far from both ends. The
        // comma goes before each element but the first, so a trailing comma can come only from
        // tail.
        for (int i = 0; i < 3000; ++i) {
            if (i)
                text += ',';
            text += i == 1500 ? odd : element;
        }
        text += tail;
        const std::string_view view(text.constData(), std::size_t(text.size()));
        QVERIFY(text.size() > 300 * 1024);  // long enough to be shared
        // The last two arguments mean no callback and no exceptions: bad text gives a discarded
        // value. Checking it against valid first proves the row itself before the shared parse is
        // judged.
        const Json plain = Json::parse(view.begin(), view.end(), nullptr, false);
        QCOMPARE(!plain.is_discarded(), valid);
        for (int threads : {1, 3, 8}) {
            const Json shared = parseShared(view, threads);
            QCOMPARE(shared.is_discarded(), plain.is_discarded());
            // Comparing the written texts also compares the order of keys.
            if (valid)
                QCOMPARE(shared.dump(), plain.dump());
        }
    }

    // A text comes back without quotes and numbers as their digits, while a missing member and a
    // null both become the word "null".
    void textForms_data()
    {
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QString>("form");
        QTest::newRow("text") << q("{'k':'2024-03-18 10:00:00'}") << "2024-03-18 10:00:00";
        QTest::newRow("integer") << q("{'k':42}") << "42";
        QTest::newRow("real") << q("{'k':42.5}") << "42.5";
        QTest::newRow("missing") << q("{}") << "null";
        QTest::newRow("null") << q("{'k':null}") << "null";
    }
    void textForms()
    {
        QFETCH(QString, doc);
        QFETCH(QString, form);
        QCOMPARE(textForm(member(parse(doc), "k")), form);
    }
};

// The guiless main creates a QCoreApplication, so the tests need no display. The moc output is
// included below because the Q_OBJECT class is defined in this source and must be complete before
// it.
QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
