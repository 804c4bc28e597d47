/*
 * Reads hooks, chat menu items, help centre categories and dialog nodes from JSON, and checks what
 * the records hold, what they write and which faults they raise. Whole fixtures pass through
 * reader and writer and must come back as the same text. Small inline documents then vary the
 * members, and a fault is identified by the path of its key, so nested records must report their
 * place in the parent. The dialog cases also cover the changes made on writing and the adding of a
 * phrase.
 */
#include "data/automation.h"
#include "data/fixture.h"
#include "data/help_center.h"

#include <QTest>

using namespace lumeno;
using namespace lumeno::json;
using namespace lumeno::testing;

namespace {

// A complete condition whose flag is set; the flag cases replace or drop its "hv" and leave the
// rest valid.
const QString kCondition = q("{'c':'addressEq','t':'آدرس','hv':'true','v':'https://a.ir/'}");

// Reads every element of a document with `read`, writes the records back.
template <typename T, typename Read>
QString roundTrip(const Json &document, Read read)
{
    QList<T> records;
    for (const Json &item : document)
        records.append(read(item));
    // The result is compared as text with the fixture, so key order, spacing and escaping count as
    // well as values.
    return dumpText(objectsOf(records));
}

}  // namespace

class TestAutomationRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void documentsReadAndWrittenAgain_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("hooks") << "hooks.json";
        QTest::newRow("chat menu") << "qa_menu.json";
        QTest::newRow("help centre") << "help_center.json";
    }
    void documentsReadAndWrittenAgain()
    {
        QFETCH(QString, fixture);
        const Json document = fixtureJson(fixture);
        const QString text = QString::fromUtf8(fixtureBytes(fixture));
        // The record type is a template argument and cannot come from a data column, so the
        // fixture name selects it. A new row needs its own branch, or it is read as a help centre
        // document.
        if (fixture == "hooks.json")
            QCOMPARE(roundTrip<Hook>(document, jsonToHook), text);
        else if (fixture == "qa_menu.json")
            QCOMPARE(roundTrip<MenuChat>(document, jsonToMenuChat), text);
        else
            QCOMPARE(roundTrip<HelpCat>(document, jsonToHelpCat), text);
    }

    void documentValues()
    {
        const Hook hook = jsonToHook(fixtureJson("hooks.json")[0]);
        QVERIFY(hook.o);
        QCOMPARE(hook.c.size(), 2);
        QVERIFY(hook.c[0].hv);
        QCOMPARE(hook.c[0].v, QStringLiteral("/cart"));

        QList<MenuChat> menu;
        for (const Json &item : fixtureJson("qa_menu.json"))
            menu.append(jsonToMenuChat(item));
        QVERIFY(menu[0].itsGroup);
        // One job value holds several operator ids joined by "-", so it has to be split before an
        // id is used.
        QCOMPARE(menu[1].jobs[0].v.split(QLatin1Char('-')), (QStringList{"op5k2l9qzt", "op8mn2bx4c"}));
        // The list writer must give the same text as writing the items one by one, which the round
        // trip above covers.
        QCOMPARE(dumpText(menuChatListToJson(menu)), QString::fromUtf8(fixtureBytes("qa_menu.json")));

        const HelpCat category = jsonToHelpCat(fixtureJson("help_center.json")[0]);
        const HelpQustion &article = category.questions[0];
        QCOMPARE(article.elements.size(), 4);
        QCOMPARE(article.elements[2].type, QStringLiteral("picture"));
        QVERIFY(!article.widgetAu);
    }

    void flags_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        // A flag is set by the text "true" alone among these values. Another text, a JSON boolean
        // and a missing key all read as false without raising a fault.
        QTest::newRow("text true") << q("'true'") << true;
        QTest::newRow("yes") << q("'yes'") << false;
        QTest::newRow("JSON true") << "true" << false;
        QTest::newRow("missing") << "" << false;
    }
    void flags()
    {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        // The same value goes through three readers, so the flag rule stays alike for conditions,
        // hooks and menu items. An empty value drops the key.
        QCOMPARE(Condition::fromJson(withMember(obj(kCondition), "hv", value)).hv, expected);
        // The hook and the item below start without their flag; withMember adds it, or erases
        // nothing when the value is empty.
        Json hook = obj(q("{'t':'a','m':'b','c':[]}"));
        QCOMPARE(jsonToHook(withMember(hook, "o", value)).o, expected);
        Json item = obj(q("{'code':'a','title':'b','message':'c','jobs':[],'conditions':[]}"));
        QCOMPARE(jsonToMenuChat(withMember(item, "itsGroup", value)).itsGroup, expected);
    }

    void faults_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("doc");
        QTest::addColumn<QString>("failing");
        QTest::newRow("condition value missing") << "condition" << q("{'c':'a','t':'b','hv':'true'}") << "v";
        QTest::newRow("hook conditions missing") << "hook" << q("{'t':'a','m':'b'}") << "c";
        // The path counts list elements from zero: a null first condition is reported as "c[0]",
        // and a bad label inside it, in the next row, as "c[0].t".
        QTest::newRow("hook condition null") << "hook" << q("{'t':'a','m':'b','c':[null]}") << "c[0]";
        QTest::newRow("hook condition label number") << "hook"
                                                     << q("{'t':'a','m':'b','c':[{'c':'x','t':1,'v':''}]}")
                                                     << "c[0].t";
        QTest::newRow("hook message number") << "hook" << q("{'t':'a','m':2,'c':[]}") << "m";
        QTest::newRow("menu jobs a text") << "menu"
                                          << q("{'code':'a','title':'b','message':'c','jobs':'','conditions':[]}")
                                          << "jobs";
        QTest::newRow("menu message missing") << "menu" << q("{'code':'a','title':'b','jobs':[],'conditions':[]}")
                                              << "message";
        QTest::newRow("category without questions") << "help" << q("{'code':'a','title':'b','content':'c'}")
                                                     << "questions";
        QTest::newRow("article without elements")
            << "help" << q("{'code':'a','title':'b','content':'c','questions':[{'code':'q','title':'t'}]}")
            << "questions[0].elements";
        // The path grows through two lists: the first question, its first element, then the key,
        // giving "questions[0].elements[0].data".
        QTest::newRow("element data number")
            << "help"
            << q("{'code':'a','title':'b','content':'c','questions':[{'code':'q','title':'t',"
                 "'elements':[{'code':'e','type':'title','data':5}]}]}")
            << "questions[0].elements[0].data";
        QTest::newRow("node answer missing") << "dialog" << q("{'c':'a','w':[],'df':'main'}") << "r";
        QTest::newRow("node phrases a text") << "dialog" << q("{'c':'a','w':'x','r':'','df':'main'}") << "w";
        // An article that is present must be a text, and null is refused; leaving the key out is
        // accepted, as the node read in phraseAdded shows.
        QTest::newRow("node article null") << "dialog" << q("{'c':'a','w':[],'r':'','a':null,'df':'main'}")
                                           << "a";
        QTest::newRow("node title number") << "dialog" << q("{'c':'a','t':1,'w':[],'r':'','df':'main'}") << "t";
        QTest::newRow("node parent missing") << "dialog" << q("{'c':'a','w':[],'r':''}") << "df";
    }
    void faults()
    {
        QFETCH(QString, record);
        QFETCH(QString, doc);
        QFETCH(QString, failing);
        const Json value = obj(doc);
        // The record read is thrown away, since the fault key is all that counts. Any record name
        // not listed here, such as "dialog", goes to the dialog reader.
        QCOMPARE(failingKey([&] {
                     if (record == "condition")
                         Condition::fromJson(value);
                     else if (record == "hook")
                         jsonToHook(value);
                     else if (record == "menu")
                         jsonToMenuChat(value);
                     else if (record == "help")
                         jsonToHelpCat(value);
                     else
                         MDialog::fromJson(value);
                 }),
                 failing);
    }

    void dialogFlow()
    {
        QList<MDialog> flow;
        for (const Json &item : fixtureJson("dialog_flow.json"))
            flow.append(MDialog::fromJson(item));
        QCOMPARE(flow[1].r, QStringLiteral("ارسال رایگان است.\nبالای ۵۰۰ هزار تومان"));
        // Title and article are plain texts, not optional ones, so a node without them reads as
        // empty.
        QCOMPARE(flow[2].t, QString());
        QCOMPARE(flow[2].a, QString());
        QCOMPARE(flow[3].t, QString());  // null title
        // Line breaks stay line breaks; an empty title becomes the first phrase.
        QCOMPARE(dialogFlowToJson(flow), QString::fromUtf8(fixtureBytes("dialog_flow_written.json")));
    }

    void dialogRoot()
    {
        // The root has an empty "df", while the nodes below it name "main" there. Its "w" is a
        // list of phrases, each itself a list of words.
        QCOMPARE(dumpText(MDialog::root().toJson()),
                 q("{'c':'main','t':'title','w':[['بخش اصلی']],'r':'','a':'','df':''}"));
    }

    void phraseAdded()
    {
        // The second node has no title, so the title written later must come from the phrase that
        // is added.
        QList<MDialog> flow{MDialog::root(), MDialog::fromJson(obj(q("{'c':'n1','w':[],'r':'x','df':'main'}")))};
        const QList<MDialog> added = addDialogFlowModelWithCode(flow, QStringLiteral("n1"), {"چه", "خبر"});
        QCOMPARE(added.size(), 2);
        // The words go in as one phrase, a list inside "w", and the written title joins them with
        // a space: "چه" and "خبر" give "چه خبر".
        QCOMPARE(dumpText(added[1].w), q("[['چه','خبر']]"));
        QCOMPARE(dumpText(added[1].toJson()["t"]), q("'چه خبر'"));
        // The node with another code keeps its phrases.
        QCOMPARE(dumpText(added[0].w), dumpText(flow[0].w));

        // A code that matches no node is not an error; the flow comes back with the same content.
        const QList<MDialog> unchanged = addDialogFlowModelWithCode(flow, QStringLiteral("none"), {"a"});
        QCOMPARE(dialogFlowToJson(unchanged), dialogFlowToJson(flow));
    }
};

QTEST_GUILESS_MAIN(TestAutomationRecords)
#include "tst_automation_records.moc"
