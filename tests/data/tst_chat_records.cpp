/*
 * Reads visitors, visits, messages, quick replies and stream records from JSON and checks their
 * values, their written form and the key named by each fault. Fixture replies cover whole
 * documents, while tables change one member of a small valid record. A stream record wraps another
 * record: its payload is deciphered or taken plain, then becomes a message, a visitor or a raw
 * value depending on the record's type and on whether it can be read. The cipher is passed in as a
 * function, so the fakes below take its place in both directions.
 */
#include "data/fixture.h"
#include "data/message.h"
#include "data/message_stream.h"
#include "data/quick_reply.h"
#include "data/visitor.h"

#include <QTest>

using namespace lumeno;
using namespace lumeno::json;
using namespace lumeno::testing;

namespace {

// Stands in for the socket cipher: "enc:" and Base64; anything else does not
// decipher and comes back as it was.
QString fakeEncode(const QString &text)
{
    // The text becomes UTF-8 before Base64, so Persian letters survive; the Base64 itself is
    // ASCII, which makes Latin-1 enough for it.
    return QStringLiteral("enc:") + QString::fromLatin1(text.toUtf8().toBase64());
}

QString fakeDecode(const QString &text)
{
    if (!text.startsWith(QStringLiteral("enc:")))
        return text;
    // Skips the four characters of "enc:" before undoing the Base64.
    return QString::fromUtf8(QByteArray::fromBase64(text.mid(4).toLatin1()));
}

// Holds the keys a visitor cannot do without. Name, phone, mail and the last message are left out,
// so this record also shows that they are optional. "tags" and "active-op" are texts that contain
// JSON lists, not lists.
const QString kVisitor = q("{'id':'1','au':'va','widget-au':'wa','descr':'','tags':'[]','ip':'1.2.3.4',"
                          "'os':'Linux','browser':'Firefox','active-op':'[]',"
                          "'last-action':'2024-01-01 00:00:00'}");

}  // namespace

class TestChatRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void visitorsReply()
    {
        const Json reply = fixtureJson("conv_get_reply.json");
        QList<VisitorPtr> visitors;
        for (const Json &item : reply["data"])
            visitors.append(Visitor::fromJson(item));
        QCOMPARE(visitors.size(), 3);

        const Visitor &maryam = *visitors[0];
        QCOMPARE(maryam.name, OptText(QStringLiteral("مریم رضایی")));
        QCOMPARE(maryam.widgetAu, QStringLiteral("w4q8zr61xk"));
        QCOMPARE(maryam.descr, QStringLiteral("مشتری قدیمی / پیگیری سفارش"));
        // The list of active operators stays the JSON text it came as; reading a visitor does not
        // parse it.
        QCOMPARE(maryam.activeOp, q("['firstDefault:op5k2l9qzt']"));
        // The last message is one text made of several parts, and what was written is the part
        // after the final separator.
        QCOMPARE(maryam.lastMessage->split(QString::fromLatin1(kLastMessageSeparator)).last(),
                 QStringLiteral("سلام، سفارش من کی می‌رسد؟"));
        QVERIFY(!maryam.isTyping);
        QCOMPARE(maryam.isTypingVal, QString());
        QVERIFY(!maryam.pageInfo);
        // The plain reader leaves visits unset, which differs from an empty list:
        // fromJsonWithVisits sets the list even for a visitor who has none.
        QVERIFY(!maryam.visits);
        QVERIFY(maryam.unread);

        const Visitor &anonymous = *visitors[1];
        QVERIFY(!anonymous.name);   // empty text
        QVERIFY(!anonymous.phone);  // null
        QVERIFY(!anonymous.mail);   // absent
        QVERIFY(!anonymous.lastMessageTs);
        QVERIFY(!anonymous.lastMessage);
        // The trailing space belongs to the value; texts are not trimmed on reading.
        QCOMPARE(anonymous.lastAction, QStringLiteral("2024-03-18 11:02:55 "));
        // An id is a text and need not be a number.
        QCOMPARE(visitors[2]->id, QStringLiteral("operator"));
    }

    // Heads share their repeated texts; each still reads as its own text.
    void repeatedVisitorTextsShareOneString()
    {
        QList<VisitorPtr> visitors;
        QList<Json> items;
        for (int i = 0; i < 5000; ++i) {
            Json item = obj(kVisitor);
            // Odd heads get a text of their own, even ones a run of "d" that repeats every 300
            // heads: heads 0 and 300 are empty, heads 298 and 598 hold 298 letters. Unique,
            // repeated, empty and long texts are thus mixed.
            item["descr"] = i % 2 ? std::string("مشتری ") + std::to_string(i) : std::string(i % 300, 'd');
            // Heads 1 and 2 get the Firefox text and head 3 gets Chrome. The emoji takes two
            // UTF-16 units, so a length counted in the wrong encoding would show.
            item["browser"] = i % 3 ? "Firefox 😀" : "Chrome";
            items.append(item);
            visitors.append(Visitor::fromJson(item));
        }
        // The texts are compared after all heads are read, so a later head that disturbed an
        // earlier one's shared text would be noticed.
        for (qsizetype i = 0; i < visitors.size(); ++i) {
            QCOMPARE(visitors[i]->descr, toQString(items[i]["descr"]));
            QCOMPARE(visitors[i]->browser, toQString(items[i]["browser"]));
            QCOMPARE(visitors[i]->os, QStringLiteral("Linux"));
        }
        // Checks for the same storage, not just equal content. The pair at the far end shows that
        // sharing still works after thousands of other texts have been read.
        QVERIFY(visitors[1]->os.isSharedWith(visitors[2]->os));
        QVERIFY(visitors[4998]->os.isSharedWith(visitors[4999]->os));
        QVERIFY(visitors[1]->browser.isSharedWith(visitors[2]->browser));
        visitors[1]->browser += QLatin1Char('x');  // a change touches one head only
        QCOMPARE(visitors[2]->browser, QStringLiteral("Firefox 😀"));
        // Clearing must likewise detach this head's text from the shared one and leave its
        // neighbour's alone.
        visitors[2]->os.clear();
        QCOMPARE(visitors[3]->os, QStringLiteral("Linux"));
    }

    void visitorKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // JSON text, or empty to drop the key
        QTest::addColumn<QString>("failing");
        // Optional texts may be absent or null, but a value of another type is still a fault and
        // is not turned into text.
        QTest::newRow("name number") << "name" << "5" << "name";
        QTest::newRow("name list") << "name" << "[]" << "name";
        QTest::newRow("mail boolean") << "mail" << "false" << "mail";
        QTest::newRow("last message number") << "last-message" << "1" << "last-message";
        QTest::newRow("last message ts null") << "last-message-ts" << "null" << "<accepted>";
        // These keys are required, and each gets three rows: missing, null and a number must all
        // be refused under the key's own name.
        for (const char *key : {"id", "au", "widget-au", "descr", "tags", "ip", "os", "browser", "active-op",
                                "last-action"}) {
            QTest::addRow("%s missing", key) << key << "" << key;
            QTest::addRow("%s null", key) << key << "null" << key;
            QTest::addRow("%s number", key) << key << "0" << key;
        }
    }
    void visitorKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, failing);
        const Json doc = withMember(obj(kVisitor), key, value);
        QCOMPARE(failingKey([&] { Visitor::fromJson(doc); }), failing);
    }

    void visitsReply()
    {
        const Json reply = fixtureJson("visits_reply.json");
        QList<VisitorPtr> visitors;
        for (const Json &item : reply["data"]) {
            // Null entries are passed over, so the count below is of visitors, not of list
            // entries.
            if (!item.is_null())
                visitors.append(Visitor::fromJsonWithVisits(item));
        }
        QCOMPARE(visitors.size(), 2);
        QCOMPARE(visitors[0]->visits->size(), 2);
        QCOMPARE(visitors[0]->visits->at(1).page, QStringLiteral("https://shop.example.ir/cart?step=2"));
        QCOMPARE(visitors[0]->visits->at(1).time, QStringLiteral("2024-03-18 10:41:12"));
        // Dereferencing is valid because the list is set, though empty.
        QVERIFY(visitors[1]->visits->isEmpty());

        // Works on a copy, so the reply stays whole for the next case, which damages a visit
        // instead of the visitor.
        Json noVisits = reply["data"][0];
        noVisits.erase("visits");
        QCOMPARE(failingKey([&] { Visitor::fromJsonWithVisits(noVisits); }), QStringLiteral("visits"));
        Json visitWithoutId = reply["data"][0];
        visitWithoutId["visits"][0].erase("id");
        QCOMPARE(failingKey([&] { Visitor::fromJsonWithVisits(visitWithoutId); }), QStringLiteral("visits[0].id"));
    }

    void messagesReply()
    {
        const Json reply = fixtureJson("receive_reply.json");
        QList<MessagePtr> messages;
        for (const Json &item : reply["data"])
            messages.append(Message::fromJson(item));
        QCOMPARE(messages.size(), 3);
        // The channel has two layers: the outer one tells whether it was set at all, the inner one
        // whether it holds a text or none. Reading a reply sets the outer layer even when there is
        // no text.
        QCOMPARE(messages[0]->channel, std::optional<OptText>(QStringLiteral("v7ab93kd2m-w4q8zr61xk")));
        QCOMPARE(messages[1]->channel, std::optional<OptText>(OptText()));  // read: none, not unset
        QVERIFY(!messages[1]->reply);
        QVERIFY(!messages[1]->draftFrom);
        // Each written message is the reply's object, key for key.
        QCOMPARE(dump(messages[0]->toJsonObject()), dump(reply["data"][0]));
        // toJson gives the text form, so this comparison covers key order and escaping too.
        QCOMPARE(messages[2]->toJson(), dumpText(reply["data"][2]));
    }

    void messageKeys_data()
    {
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QString>("failing");
        // Three keys are enough for a message; the others may be missing, but the rows below show
        // that they are refused when present with a wrong type.
        QTest::newRow("minimal") << q("{'id':'1','type':'TEXT','data':'x'}") << "<accepted>";
        QTest::newRow("id missing") << q("{'type':'TEXT','data':'x'}") << "id";
        QTest::newRow("id number") << q("{'id':1,'type':'TEXT','data':'x'}") << "id";
        QTest::newRow("type null") << q("{'id':'1','type':null,'data':'x'}") << "type";
        // The data must be a text even when it describes an object, as it does for files and
        // forms.
        QTest::newRow("data object") << q("{'id':'1','type':'TEXT','data':{}}") << "data";
        QTest::newRow("reply number") << q("{'id':'1','type':'TEXT','data':'x','reply':0}") << "reply";
        QTest::newRow("from boolean") << q("{'id':'1','type':'TEXT','data':'x','from':true}") << "from";
        QTest::newRow("channel number") << q("{'id':'1','type':'TEXT','data':'x','channel':7}") << "channel";
        QTest::newRow("department list") << q("{'id':'1','type':'TEXT','data':'x','department':[]}")
                                         << "department";
        // A list has no keys, so reading fails at "id", the same fault as for an object without
        // one.
        QTest::newRow("not an object") << q("['1']") << "id";
    }
    void messageKeys()
    {
        QFETCH(QString, doc);
        QFETCH(QString, failing);
        const Json value = parse(doc);
        QCOMPARE(failingKey([&] { Message::fromJson(value); }), failing);
    }

    void messageWritten_data()
    {
        QTest::addColumn<bool>("assignChannel");
        QTest::addColumn<QString>("expected");
        QTest::newRow("channel assigned")
            << true
            << q("{'id':'9','type':'TEXT','data':'سلام / hi','reply':null,'from':'op1','time':null,"
                 "'visitor':'v1','channel':'v1-w1','department':'firstDefault'}");
        // Read back from a box, a message has no channel: it goes out as null.
        QTest::newRow("channel unset")
            << false
            << q("{'id':'9','type':'TEXT','data':'سلام / hi','reply':null,'from':'op1','time':null,"
                 "'visitor':'v1','channel':null,'department':'firstDefault'}");
    }
    void messageWritten()
    {
        QFETCH(bool, assignChannel);
        QFETCH(QString, expected);
        // The constructor takes no channel, so the channel stays unset until it is assigned.
        Message message(QStringLiteral("9"), QStringLiteral("TEXT"), QStringLiteral("سلام / hi"), std::nullopt,
                        QStringLiteral("op1"), QStringLiteral("v1"), std::nullopt, QStringLiteral("firstDefault"));
        QVERIFY(!message.channel);
        if (assignChannel)
            message.channel = OptText(QStringLiteral("v1-w1"));
        // Compared as text: the keys must come in this order, absent values must be written as
        // null, and neither the slash nor the Persian letters may be escaped.
        QCOMPARE(message.toJson(), expected);
    }

    // What the bubbles show of a file or a form is read with the message;
    // the message as written keeps its data as it came.
    void messageDataRead_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("file");    // name|url|size
        QTest::addColumn<QString>("fields");  // name=value, joined by ";"
        const QString card = q("{'name':'a.png','url':'http://x/a.png','size':2048}");
        QTest::newRow("file") << "FILE" << card << "a.png|http://x/a.png|2048" << "";
        // Inside the data, a wrong type is no fault: the name and the url become empty and the
        // size becomes 0, so the message itself still reads.
        QTest::newRow("file of other keys") << "FILE" << q("{'name':7,'url':null,'size':'9'}") << "||0" << "";
        QTest::newRow("file that is not JSON") << "FILE" << "http://x/a.png" << "||0" << "";
        QTest::newRow("file list") << "FILE" << q("['a.png']") << "||0" << "";
        // The message type decides whether the data is parsed; a text that happens to look like a
        // file stays a text.
        QTest::newRow("text holding a file object") << "TEXT" << card << "||0" << "";
        // A value that is a number is shown as text, here 31 as "31".
        QTest::newRow("fields") << "fields" << q("[{'name':'نام','value':'مریم'},{'name':'Age','value':31}]") << "||0"
                                << "نام=مریم;Age=31";
        // An element that is not an object still yields a field with empty name and value, shown
        // as "=", so the fields keep their number and order.
        QTest::newRow("field that is not an object") << "fields" << q("['x',{'name':'n'}]") << "||0" << "=;n=";
        QTest::newRow("fields that are not JSON") << "fields" << "[{" << "||0" << "";
        QTest::newRow("text holding fields") << "TEXT" << q("[{'name':'n','value':'v'}]") << "||0" << "";
    }
    void messageDataRead()
    {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QString, file);
        QFETCH(QString, fields);
        // Built member by member because the data has quotes of its own, or is broken JSON, and
        // would need escaping inside a literal.
        Json map = Json::object();
        map["id"] = "1";
        map["type"] = type.toStdString();
        map["data"] = data.toStdString();
        const MessagePtr read = Message::fromJson(map);
        const Message built(QStringLiteral("1"), type, data, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                            std::nullopt);
        // A message read from JSON and one built by the constructor must show the same file and
        // fields, so both go through the same checks.
        const Message *const both[] = {read.get(), &built};
        for (const Message *m : both) {
            QCOMPARE(QStringList({m->file.name, m->file.url, QString::number(m->file.size)}).join(u'|'), file);
            QStringList shown;
            for (const MessageField &f : m->fields)
                shown << f.first + u'=' + f.second;
            QCOMPARE(shown.join(u';'), fields);
        }
        // Parsing for display must not touch the original: the data is written back as it came,
        // even where it could not be read.
        QCOMPARE(dump(read->toJsonObject()["data"]), dump(map["data"]));
    }

    void messageWithoutChannelKey()
    {
        // The six keys missing here are written as null, so a written message has its full set of
        // keys whatever it was read from.
        const MessagePtr m = Message::fromJson(obj(q("{'id':'1','type':'seen','data':''}")));
        QCOMPARE(m->toJson(), q("{'id':'1','type':'seen','data':'','reply':null,'from':null,'time':null,"
                                "'visitor':null,'channel':null,'department':null}"));
    }

    void replyWhenEmpty_data()
    {
        QTest::addColumn<OptText>("reply");
        QTest::addColumn<OptText>("after");
        // A message without a reply gets the text "0", not a number and not null.
        QTest::newRow("none") << OptText() << OptText(QStringLiteral("0"));
        QTest::newRow("kept") << OptText(QStringLiteral("12")) << OptText(QStringLiteral("12"));
        // An empty text counts as a reply and is kept; the test is whether a value is present, not
        // whether it has characters.
        QTest::newRow("empty text kept") << OptText(QString()) << OptText(QString());
    }
    void replyWhenEmpty()
    {
        QFETCH(OptText, reply);
        QFETCH(OptText, after);
        Message m;
        m.reply = reply;
        // The call returns the message itself, not a copy, so calls can be chained.
        QCOMPARE(&m.setReplyWhenEmpty(), &m);
        QCOMPARE(m.reply, after);
        // Without an argument, setType makes the message an "EDIT".
        QCOMPARE(m.setType().type, QStringLiteral("EDIT"));
    }

    void quickReplies()
    {
        const Json reply = fixtureJson("quick_replies_reply.json");
        // Each quick reply must be written with the same keys, order and values as it was read.
        for (const Json &item : reply["data"])
            QCOMPARE(QuickReply::fromJson(item)->toJson(), dumpText(item));
        QCOMPARE(failingKey([] { QuickReply::fromJson(obj(q("{'id':'1','title':'t','content':5}"))); }),
                 QStringLiteral("content"));
        QCOMPARE(failingKey([] { QuickReply::fromJson(obj(q("{'title':'t','content':'c'}"))); }),
                 QStringLiteral("id"));
    }

    void visit()
    {
        const Visit v = Visit::fromJson(obj(q("{'id':'3','page':'https://a.ir/','time':'2024-01-01 10:00:00'}")));
        QCOMPARE(v.page, QStringLiteral("https://a.ir/"));
        QCOMPARE(failingKey([] { Visit::fromJson(obj(q("{'page':'p','time':'t'}"))); }), QStringLiteral("id"));
        // An id given as a number is refused under the same key as a missing one.
        QCOMPARE(failingKey([] { Visit::fromJson(obj(q("{'id':3,'page':'p','time':'t'}"))); }), QStringLiteral("id"));
    }

    void streamRecords_data()
    {
        QTest::addColumn<bool>("plain");       // fromJson2
        QTest::addColumn<QString>("record");   // with DATA standing for the payload
        QTest::addColumn<QString>("payload");  // JSON value put under "data"
        QTest::addColumn<QString>("kind");     // "message", "visitor", "raw"
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("rawData");  // the raw value as JSON, for kind "raw"

        const QString message = q("{'id':'7','type':'TEXT','data':'درود','from':'va'}");
        // The whole message becomes one JSON string, quoted and escaped, because a plain record
        // carries its message as text.
        const QString messageText = dumpText(str(message));
        // "%1" takes the record type and DATA the payload. The receivers are a text holding a JSON
        // list, so their inner quotes are escaped: once the outer JSON is parsed, the text is
        // ["wa","op1"].
        const QString base = q("{'time':'2024-03-18 10:00:00','type':'%1','data':DATA,'receivers':'[\\'wa\\',"
                               "\\'op1\\']','from':'va'}");
        QTest::newRow("ciphered message") << false << base.arg("message") << dumpText(str(fakeEncode(message)))
                                          << "message" << "2024-03-18 10:00:00" << "";
        // The decoder hands this text back unchanged and it is not JSON, so the record keeps it as
        // a raw value and raises no fault.
        QTest::newRow("undecipherable message")
            << false << base.arg("message") << q("'not ciphered'") << "raw" << "2024-03-18 10:00:00"
            << q("'not ciphered'");
        // This one deciphers and parses, but its id is a number, so no message comes of it. The
        // raw value is the deciphered text, not the ciphered one.
        QTest::newRow("message that does not read")
            << false << base.arg("message") << dumpText(str(fakeEncode(q("{'id':7}")))) << "raw"
            << "2024-03-18 10:00:00" << dumpText(str(q("{'id':7}")));
        QTest::newRow("ciphered visitor") << false << base.arg("visitor_changed")
                                          << dumpText(str(fakeEncode(kVisitor))) << "visitor"
                                          << "2024-03-18 10:00:00" << "";
        // Deciphered as well, but for this type the payload is not parsed: the raw value is the
        // text {"a":1}, not an object.
        QTest::newRow("online keeps its text")
            << false << base.arg("online") << dumpText(str(fakeEncode(q("{'a':1}")))) << "raw"
            << "2024-03-18 10:00:00" << dumpText(str(q("{'a':1}")));
        QTest::newRow("plain message text") << true << base.arg("message") << messageText << "message"
                                            << "2024-03-18 10:00:00" << "";
        // The plain reader expects a message as text; given as an object, it stays a raw object
        // even though its keys would make a valid message.
        QTest::newRow("plain message object stays raw")
            << true << base.arg("message") << message << "raw" << "2024-03-18 10:00:00" << message;
        QTest::newRow("plain number") << true << base.arg("online") << "3" << "raw" << "2024-03-18 10:00:00"
                                      << "3";

        const QString numbered = q("{'time':42,'type':'online','data':DATA,'receivers':'[]','from':'va'}");
        // The time is kept as text whatever its type: 42 becomes "42", and a missing time becomes
        // "null" without a fault.
        QTest::newRow("time number") << true << numbered << "\"x\"" << "raw" << "42" << "\"x\"";
        const QString timeless = q("{'type':'online','data':DATA,'receivers':'[]','from':'va'}");
        QTest::newRow("time missing") << true << timeless << "\"x\"" << "raw" << "null" << "\"x\"";
    }
    void streamRecords()
    {
        QFETCH(bool, plain);
        QFETCH(QString, record);
        QFETCH(QString, payload);
        QFETCH(QString, kind);
        QFETCH(QString, time);
        QFETCH(QString, rawData);
        // DATA stands without quotes, so any JSON value fits there, and it must be replaced before
        // parsing. The match is case-sensitive, which leaves the "data" key alone.
        const Json map = parse(QString(record).replace(QStringLiteral("DATA"), payload));
        const MStream stream = plain ? MStream::fromJson2(map) : MStream::fromJson(map, fakeDecode);
        QCOMPARE(stream.time, time);
        QCOMPARE(stream.from, QStringLiteral("va"));
        // The receivers arrive as text and are already parsed into a list here.
        QVERIFY(stream.receivers.is_array());
        if (kind == "message") {
            // Each accessor is checked before it is dereferenced; a payload of another kind ends
            // the row here.
            QVERIFY(stream.message());
            QCOMPARE((*stream.message())->data, QStringLiteral("درود"));
        } else if (kind == "visitor") {
            QVERIFY(stream.visitor());
            QCOMPARE((*stream.visitor())->au, QStringLiteral("va"));
        } else {
            QVERIFY(stream.raw());
            QCOMPARE(dumpText(*stream.raw()), rawData);
        }
    }

    void streamFaults_data()
    {
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("failing");
        // None of these records has a time. That is no fault in itself, so the key reported is the
        // one the row is about.
        QTest::newRow("type null") << true << q("{'type':null,'data':'x','receivers':'[]','from':'a'}") << "type";
        QTest::newRow("type missing") << false << q("{'data':'x','receivers':'[]','from':'a'}") << "type";
        // Deciphering needs a text, so an object is a fault here, whereas the plain reader accepts
        // any JSON value as data.
        QTest::newRow("ciphered data not a text")
            << false << q("{'type':'message','data':{},'receivers':'[]','from':'a'}") << "data";
        QTest::newRow("receivers a list") << true << q("{'type':'online','data':'x','receivers':[],'from':'a'}")
                                          << "receivers";
        // Valid JSON is not enough: the text must hold a list. An object and broken JSON, in the
        // next row, are reported under the same key.
        QTest::newRow("receivers not a list")
            << true << q("{'type':'online','data':'x','receivers':'{}','from':'a'}") << "receivers";
        QTest::newRow("receivers not JSON")
            << true << q("{'type':'online','data':'x','receivers':'[a','from':'a'}") << "receivers";
        QTest::newRow("from missing") << true << q("{'type':'online','data':'x','receivers':'[]'}") << "from";
    }
    void streamFaults()
    {
        QFETCH(bool, plain);
        QFETCH(QString, record);
        QFETCH(QString, failing);
        const Json map = parse(record);
        QCOMPARE(failingKey([&] { plain ? MStream::fromJson2(map) : MStream::fromJson(map, fakeDecode); }),
                 failing);
    }

    void streamDataForSending()
    {
        MStream stream;
        stream.type = QStringLiteral("message");
        auto m = std::make_shared<Message>(QStringLiteral("1"), QStringLiteral("TEXT"), QStringLiteral("hi"),
                                           std::nullopt, QStringLiteral("op"), QStringLiteral("v"), std::nullopt,
                                           std::nullopt);
        stream.data = m;
        // The message is sent ciphered, so it is deciphered again before the comparison with its
        // written form.
        QCOMPARE(fakeDecode(stream.getDataJson(fakeEncode)), m->toJson());

        stream.type = QStringLiteral("online");
        // An "online" record sends its text without JSON quotes and without using the encoder.
        stream.data = str(QStringLiteral("متن"));
        QCOMPARE(stream.getDataJson(fakeEncode), QStringLiteral("متن"));
        // A message record whose data never deciphered has no message to
        // cipher: its text goes as it came.
        stream.type = QStringLiteral("message");
        QCOMPARE(stream.getDataJson(fakeEncode), QStringLiteral("متن"));
    }
};

QTEST_GUILESS_MAIN(TestChatRecords)
#include "tst_chat_records.moc"
