/*
 * Checks how operators, their settings, memberships and invoices are read from JSON and written
 * back. Most refusal tests start from a good record, change one member with withMember, and ask
 * failingKey which key the reader complained about, with "<accepted>" meaning that it did not.
 * Settings are the lenient part: bad input there falls back to defaults, while a bad member of the
 * records around them is refused. The reply tests read fixture files and compare what is written
 * back with what the server text held.
 */
#include "data/fixture.h"
#include "data/invoice.h"
#include "data/operator.h"

#include <QTest>

using namespace lumeno;
using namespace lumeno::json;
using lumeno::testing::failingKey;
using lumeno::testing::fixtureJson;
using lumeno::testing::withMember;
using lumeno::testing::obj;
using lumeno::testing::q;

namespace {

// A record that is accepted as it stands, without the optional picture, name and post.
// 'app-settings' is a text that contains JSON, not an object.
const QString kOperator = q("{'id':'1','au':'op1','mail':'a@b.ir','pass':'p','first-step':'1',"
                           "'connection-status':'offline','app-settings':'{}'}");

// The numbers and the noBrand switch are texts here, the form the invoice reader demands for
// conversations and price. Tests change one member at a time, so the rest must stay acceptable.
const QString kInvoiceData = q("{'conversations':'400','operators':'3','archive':'6','upload':'50',"
                              "'modifyDate':'1710756000000','buyDate':'0','expDate':'0','price':'1250000',"
                              "'status':'wait','noBrand':'false'}");

}  // namespace

class TestOperatorRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("sounds");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<bool>("forMe");
        QTest::addColumn<QString>("tokens");
        // The sounds are listed in the order newMessageSound, newMessageFromVisitorSound,
        // newMessageInConversation, the same order that settings() collects them in.
        const QList<int> defaults{9, 11, 17};
        QTest::newRow("empty object") << "{}" << defaults << true << true << "[]";
        // Text that is no JSON object, the empty text included, gives the full set of defaults and
        // no error.
        QTest::newRow("not JSON") << "abc" << defaults << true << true << "[]";
        QTest::newRow("a list") << "[1]" << defaults << true << true << "[]";
        QTest::newRow("empty text") << "" << defaults << true << true << "[]";
        // The fallback works member by member: 'x' is no number, so the first sound stays 9, the
        // good '3' is taken, and the third was not given and stays 17.
        QTest::newRow("one bad sound") << q("{'newMessageSound':'x','newMessageFromVisitorSound':'3'}")
                                       << QList<int>{9, 3, 17} << true << true << "[]";
        QTest::newRow("sound as number") << q("{'newMessageSound':5}") << defaults << true << true << "[]";
        QTest::newRow("sound with point") << q("{'newMessageSound':'5.0'}") << defaults << true << true << "[]";
        QTest::newRow("silent") << q("{'newMessageInConversation':'100'}") << QList<int>{9, 11, 100} << true
                                << true << "[]";
        // The switches go off for the text 'false' alone among the values tried here. JSON false
        // and 'no' leave them on.
        QTest::newRow("switch JSON false") << q("{'notifWaiting':false}") << defaults << true << true << "[]";
        QTest::newRow("switch text false") << q("{'notifWaiting':'false','notifForMe':'no'}") << defaults << false
                                           << true << "[]";
        QTest::newRow("tokens") << q("{'tokens':['a','ب']}") << defaults << true << true << q("['a','ب']");
        QTest::newRow("tokens not a list") << q("{'tokens':'a'}") << defaults << true << true << "[]";
    }
    void settings()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, sounds);
        QFETCH(bool, waiting);
        QFETCH(bool, forMe);
        QFETCH(QString, tokens);
        const OperatorSettings s = OperatorSettings::fromJson(text);
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of the macro's arguments.
        QCOMPARE((QList<int>{s.newMessageSound, s.newMessageFromVisitorSound, s.newMessageInConversation}), sounds);
        QCOMPARE(s.notifWaiting, waiting);
        QCOMPARE(s.notifForMe, forMe);
        QCOMPARE(dumpText(s.tokens), tokens);
    }

    void settingsWritten()
    {
        // Numbers and switches are written as texts and tokens as a real list. The comparison is
        // on the written text, so the order of the keys is fixed as well.
        QCOMPARE(dumpText(OperatorSettings::fromJson(QStringLiteral("{}")).toJson()),
                 q("{'newMessageSound':'9','newMessageFromVisitorSound':'11','newMessageInConversation':'17',"
                   "'notifWaiting':'true','notifForMe':'true','tokens':[]}"));
    }

    void operatorReply()
    {
        const Json reply = fixtureJson("get_op_reply.json");
        // The settings arrive as a text inside the reply, and fromJson turns them into fields,
        // which is why op.settings can be checked directly.
        Operator op = Operator::fromJson(reply["data"]);
        QCOMPARE(op.au, QStringLiteral("op5k2l9qzt"));
        QCOMPARE(op.picture, QStringLiteral("none"));
        QCOMPARE(op.name, std::optional<QString>(QStringLiteral("سارا محمدی")));
        QCOMPARE(op.post, std::optional<QString>(QStringLiteral("پشتیبان فروش")));
        QCOMPARE(op.firstStep, QStringLiteral("0"));
        QCOMPARE(op.settings.newMessageSound, 3);
        QCOMPARE(op.settings.newMessageFromVisitorSound, 100);
        QVERIFY(!op.settings.notifWaiting);
        // The settings go back as the server had them, with the new token.
        op.addNewFCMToken(QStringLiteral("fcm-token-2"));
        // The expected value is made from the server's own settings text plus the one token, so a
        // changed key order, a lost member or a rewritten value would show in the comparison.
        Json expected = parse(reply["data"]["app-settings"].get<std::string>());
        expected["tokens"].push_back("fcm-token-2");
        QCOMPARE(dump(op.settings.toJson()), dump(expected));
    }

    void operatorKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // JSON, or empty to drop the key
        QTest::addColumn<QString>("failing");
        QTest::newRow("picture missing") << "picture" << "" << "<accepted>";
        QTest::newRow("picture null") << "picture" << "null" << "<accepted>";
        QTest::newRow("picture number") << "picture" << "3" << "picture";
        QTest::newRow("name number") << "name" << "3" << "name";
        QTest::newRow("post null") << "post" << "null" << "<accepted>";
        // These members are required, and each must be a text: dropping one or putting the number
        // 1 in its place is refused under its own name.
        for (const char *key : {"id", "au", "mail", "pass", "first-step", "connection-status", "app-settings"}) {
            QTest::addRow("%s missing", key) << key << "" << key;
            QTest::addRow("%s number", key) << key << "1" << key;
        }
        // A settings object in place of the text is refused, because the type is wrong. The text
        // '}{' in the next row has the right type, and its broken content merely leads to default
        // settings.
        QTest::newRow("settings object") << "app-settings" << "{}" << "app-settings";
        QTest::newRow("settings not JSON") << "app-settings" << q("'}{'") << "<accepted>";
    }
    void operatorKeys()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, failing);
        const Json doc = withMember(obj(kOperator), key, value);
        QCOMPARE(failingKey([&] { Operator::fromJson(doc); }), failing);
    }

    void memberships()
    {
        const Json reply = fixtureJson("get_di_reply.json");
        QList<Di> list;
        for (const Json &item : reply["data"])
            list.append(Di::fromJson(item));
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].grade, QStringLiteral("creator"));
        QVERIFY(list[0].opObj);
        QCOMPARE(list[0].opObj->picture, QStringLiteral("op5k2l9qzt-1700000000"));
        QVERIFY(!list[0].opObj->post);
        // An entry may come without a usable operator object. opObj is then empty, so it has to be
        // tested before use.
        QVERIFY(!list[1].opObj);
        QVERIFY(!list[2].opObj);

        // A copy is broken, so reply stays whole for the later cases.
        Json broken = reply["data"][0];
        // The inner reader fails on "mail" and the outer one puts its own key in front, which
        // gives "op-obj.mail". When op-obj itself has the wrong type, the path stops at "op-obj".
        broken["op-obj"].erase("mail");
        QCOMPARE(failingKey([&] { Di::fromJson(broken); }), QStringLiteral("op-obj.mail"));
        broken["op-obj"] = "op5k2l9qzt";
        QCOMPARE(failingKey([&] { Di::fromJson(broken); }), QStringLiteral("op-obj"));
        broken = reply["data"][1];
        broken.erase("id");
        QCOMPARE(failingKey([&] { Di::fromJson(broken); }), QStringLiteral("id"));
    }

    void invoicesReply()
    {
        const Json reply = fixtureJson("invoices_reply.json");
        // An invoice comes in two forms: the first entry is an object whose "data" is a text, the
        // second is a text whose "data" is an object once parsed.
        const std::optional<Invoice> plan = createInvoiceFromData(reply["data"][0]);
        const std::optional<Invoice> credit = createInvoiceFromData(reply["data"][1]);
        QVERIFY(plan && credit);
        QCOMPARE(plan->conversations, 400.0);
        QCOMPARE(plan->modifyDate, qint64(1710756000000));
        QCOMPARE(plan->price, qint64(1250000));
        QVERIFY(plan->noBrand);
        QCOMPARE(credit->code, QStringLiteral("9031775520-aibot"));
        QCOMPARE(credit->conversations, 12.75);
        QVERIFY(!credit->noBrand);
        // Written back: the text form's "data" object, byte for byte.
        const Json sent = parse(reply["data"][1].get<std::string>());
        QCOMPARE(dump(credit->toJson()), dump(sent));
        // This side is the raw server text without another parse, so even its spacing has to
        // match.
        QCOMPARE(dump(plan->dataJson()), reply["data"][0]["data"].get<std::string>());
    }

    void invoiceNumbers_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // JSON under data.key, empty to drop it
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("conversations");
        QTest::newRow("whole conversations") << "conversations" << q("'400'") << "<accepted>" << "400.0";
        QTest::newRow("large conversations") << "conversations" << q("'100000000'") << "<accepted>"
                                             << "100000000.0";
        // An exponent is accepted on reading, but the number is written back in full: '1e8'
        // becomes "100000000.0".
        QTest::newRow("exponent conversations") << "conversations" << q("'1e8'") << "<accepted>"
                                                << "100000000.0";
        QTest::newRow("conversations number") << "conversations" << "400" << "data.conversations" << "";
        QTest::newRow("conversations word") << "conversations" << q("'many'") << "data.conversations" << "";
        // price is read as an integer text, so a point is refused, while conversations takes a
        // fraction such as 12.75.
        QTest::newRow("price with point") << "price" << q("'12.5'") << "data.price" << "";
        QTest::newRow("price number") << "price" << "12" << "data.price" << "";
        QTest::newRow("price missing") << "price" << "" << "data.price" << "";
        QTest::newRow("status number") << "status" << "1" << "data.status" << "";
        // noBrand is read leniently: a missing member or a JSON true counts as false and raises no
        // error.
        QTest::newRow("no brand missing") << "noBrand" << "" << "<accepted>" << "400.0";
        QTest::newRow("no brand JSON true") << "noBrand" << "true" << "<accepted>" << "400.0";
    }
    void invoiceNumbers()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, failing);
        QFETCH(QString, conversations);
        const Json data = withMember(obj(kInvoiceData), key, value);
        Json map = Json::object();
        map["code"] = "1234567890";
        map["account"] = "17";
        // The data object is written to a text first, because the object form of an invoice
        // carries its "data" that way.
        map["data"] = dump(data);
        std::optional<Invoice> invoice;
        // If the reader throws, the assignment never happens and invoice stays empty, so the
        // checks below run for accepted rows only.
        QCOMPARE(failingKey([&] { invoice = createInvoiceFromData(map); }), failing);
        if (invoice) {
            QCOMPARE(QString::fromStdString(invoice->dataJson()["conversations"].get<std::string>()), conversations);
            QVERIFY(!invoice->noBrand);
        }
    }

    void invoiceForms()
    {
        // A value that is neither an object nor a text gives an empty result without an exception,
        // unlike a malformed invoice, which throws.
        QVERIFY(!createInvoiceFromData(Json(5)));
        QVERIFY(!createInvoiceFromData(Json(nullptr)));
        QVERIFY(!createInvoiceFromData(Json::array()));
        // An object whose "data" is an object, and a text whose "data" is a text, are the wrong pairings.
        Json map = obj(q("{'code':'1','account':'a'}"));
        map["data"] = obj(kInvoiceData);
        QCOMPARE(failingKey([&] { createInvoiceFromData(map); }), QStringLiteral("data"));
        map["data"] = kInvoiceData.toStdString();
        QCOMPARE(failingKey([&] { createInvoiceFromData(Json(dump(map))); }), QStringLiteral("data"));
        // The text cannot be parsed at all, so no member is to blame and the key is empty. This
        // still differs from "<accepted>".
        QCOMPARE(failingKey([&] { createInvoiceFromData(Json("not json")); }), QString());
    }

    void newInvoiceWritten()
    {
        Invoice invoice;
        invoice.code = QStringLiteral("0012345678");
        invoice.account = QStringLiteral("account");
        invoice.conversations = 1500;
        invoice.operators = 2;
        invoice.modifyDate = 1710756000123;
        invoice.price = 450000;
        invoice.status = QStringLiteral("wait");
        // The fields left unset above, such as archive and buyDate, are written as '0', and
        // noBrand as 'false', so no key is dropped. conversations is a real number and gets a
        // point, '1500.0', while operators stays '2'. The code is a text and keeps its leading
        // zeros.
        QCOMPARE(dumpText(invoice.toJson()),
                 q("{'code':'0012345678','account':'account','data':{'conversations':'1500.0','operators':'2',"
                   "'archive':'0','upload':'0','modifyDate':'1710756000123','buyDate':'0','expDate':'0',"
                   "'price':'450000','status':'wait','noBrand':'false'}}"));
    }
};

QTEST_GUILESS_MAIN(TestOperatorRecords)
#include "tst_operator_records.moc"
