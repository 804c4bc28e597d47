// The whole-document readers of the chat menu and the dialog flow tell a
// failed read from a widget that has no document yet.
#include "automation_fixture.h"

using namespace automationtest;

Q_DECLARE_METATYPE(lumeno::DocumentFound)

namespace {

// The two readers return items of different types; keeping just the outcome and the number lets
// one set of checks serve both.
struct Read {
    DocumentFound found;
    qsizetype count;
};

Read readKind(const QString &kind, const QString &wi)
{
    if (kind == QLatin1String("qa")) {
        const auto r = waitForResult(WidgetRepository::instance().readQAButtons(wi));
        return {r.found, r.items.size()};
    }
    const auto r = waitForResult(WidgetRepository::instance().readDialogFlow(wi));
    return {r.found, r.items.size()};
}

}  // namespace

class TestAutomationDocuments : public QObject {
    Q_OBJECT
    AutomationFixture m_fixture;

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.fresh(); }

    void readers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("stored");  // "-" for none
        QTest::addColumn<QString>("fault");
        QTest::addColumn<DocumentFound>("found");
        QTest::addColumn<int>("count");
        for (const QString kind : {"qa", "flows"}) {
            // The menu text has a null before its one entry and still counts 1, so a null is
            // passed over and does not spoil the document.
            const QString one = kind == QLatin1String("qa")
                                    ? R"([null,{"code":"m1","title":"a","itsGroup":"true","message":"","jobs":[],"conditions":[]}])"
                                    : R"([{"c":"d1","t":"a","w":[],"r":"b","a":"","df":"main"}])";
            // The menu's code is a number here, and the dialog lacks its later fields. One such
            // entry fails the whole read, with no partial list.
            const QString bad = kind == QLatin1String("qa") ? R"([{"code":1}])" : R"([{"c":"d1","t":"a"}])";
#define row(name) QTest::addRow("%s %s", qPrintable(kind), name)
            row("items") << kind << one << "" << DocumentFound::Items << 1;
            row("empty list") << kind << "[]" << "" << DocumentFound::Items << 0;
            row("empty file") << kind << "" << "" << DocumentFound::Empty << 0;
            row("no file") << kind << one << "missing" << DocumentFound::Missing << 0;
            row("one bad entry") << kind << bad << "" << DocumentFound::Failed << 0;
            row("not a list") << kind << R"({"a":1})" << "" << DocumentFound::Failed << 0;
            row("connection dropped") << kind << one << "drop" << DocumentFound::Failed << 0;
            row("server error") << kind << one << "error" << DocumentFound::Failed << 0;
            row("cut off") << kind << one << "malformed" << DocumentFound::Failed << 0;
#undef row
        }
    }

    void readers()
    {
        QFETCH(QString, kind);
        QFETCH(QString, stored);
        QFETCH(QString, fault);
        QFETCH(DocumentFound, found);
        QFETCH(int, count);
        // An empty text is stored as an empty document; store() removes one just when it is given
        // null.
        m_fixture.store(kind.toUtf8().constData(), kBlog, stored.toStdString());
        const QString path = QStringLiteral("php/%1/jsons/%2.json").arg(kind, kBlog);
        if (!fault.isEmpty())
            m_fixture.standIn().fault(path, fault);
        const Read got = readKind(kind, kBlog);
        QCOMPARE(got.found, found);
        QCOMPARE(got.count, qsizetype(count));
        // Missing and Empty count as readable along with Items, which leaves Failed as the one
        // outcome that does not.
        const bool readable = DocumentRead<int>{found, {}}.readable();
        QCOMPARE(readable, found != DocumentFound::Failed);
    }

    // The earlier readers keep answering as they did.
    void earlierReadersUnchanged()
    {
        m_fixture.standIn().fault(QStringLiteral("php/qa/jsons/%1.json").arg(kShop), QStringLiteral("missing"));
        const auto menu = waitForResult(WidgetRepository::instance().getQAButtons(kShop));
        QVERIFY(menu);
        QVERIFY(menu->isEmpty());
        // For a widget without a flow this reader gives no value, while the menu's reader above
        // gives an empty list.
        const auto none = waitForResult(WidgetRepository::instance().getDialogFlow(kBlog));
        QCOMPARE(none.has_value(), false);
    }
};

QTEST_GUILESS_MAIN(TestAutomationDocuments)
#include "tst_automation_documents.moc"
