#include "widget_fixture.h"

#include "server/codes.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// One of the four documents: how to read it (as the codes of its records)
// and write it, and where each goes.
struct Document {
    // Gives no value when the widget has no such document, and an empty list when the document is
    // empty, unreadable or could not be fetched. The tests rely on this difference.
    std::function<std::optional<QStringList>(WidgetRepository &, const QString &)> read;
    // Returns the task without waiting, unlike read, so that writerFaults() can pass it on and see
    // how it ends, whether with an answer or an exception.
    std::function<QCoro::Task<bool>(WidgetRepository &, const QString &, const QString &)> write;
    // The full path is this text, the widget's au and ".json", so it must end with a slash.
    QString address;    // reader, before the widget's au
    bool envelopedRead;  // through the envelope's get form, or a plain GET
    QString writePath;
    bool envelopedWrite;
    QString sample;  // a written document: a null element, then one record
    QString sampleCode;
};

// Waits for a reader and keeps one code per record, in document order. The code function picks the
// field, because the record types name it differently: code, t or c.
template <class T, class Code>
std::optional<QStringList> codes(QCoro::Task<std::optional<QList<T>>> task, Code code)
{
    // A QCoro task can be moved but not copied, so it is handed over here and must not be used
    // again.
    const auto list = waitForResult(std::move(task));
    if (!list)
        return std::nullopt;
    QStringList out;
    for (const T &record : *list)
        out << code(record);
    return out;
}

// Built on the first call and kept until the program ends, so tests can hold references to its
// entries. A new kind added here gets rows in every test that loops over the table; only
// readers_data() lists its kinds by hand.
const std::map<QString, Document> &documents()
{
    static const std::map<QString, Document> all{
        {"help-center",
         {[](WidgetRepository &r, const QString &wi) {
              return codes(r.getHelpCenter(wi), [](const HelpCat &c) { return c.code; });
          },
          [](WidgetRepository &r, const QString &wi, const QString &doc) {
              return r.setHelpCenter(kBrowser, wi, doc);
          },
          "help-center/jsons/", true, "help-center/upload.php", true,
          R"([null,{"code":"cnew000001","title":"راهنما","content":"","questions":[]}])", "cnew000001"}},
        {"hooks",
         {[](WidgetRepository &r, const QString &wi) {
              return codes(r.getHooks(wi), [](const Hook &h) { return h.t; });
          },
          [](WidgetRepository &r, const QString &wi, const QString &doc) { return r.setHooks(kBrowser, wi, doc); },
          "hooks/jsons/", true, "php/hooks/upload.php", false,
          R"([null,{"t":"hooknew001","m":"خوش آمدید","o":"false","c":[]}])", "hooknew001"}},
        {"qa",
         {[](WidgetRepository &r, const QString &wi) {
              return codes(r.getQAButtons(wi), [](const MenuChat &m) { return m.code; });
          },
          [](WidgetRepository &r, const QString &wi, const QString &doc) {
              return r.setQAButton(kBrowser, wi, doc);
          },
          "php/qa/jsons/", false, "qa/upload.php", true,
          R"([null,{"code":"menunew001","title":"سفارش","itsGroup":"false","message":"","jobs":[],"conditions":[]}])",
          "menunew001"}},
        {"flows",
         {[](WidgetRepository &r, const QString &wi) {
              return codes(r.getDialogFlow(wi), [](const MDialog &d) { return d.c; });
          },
          [](WidgetRepository &r, const QString &wi, const QString &doc) {
              return r.setDialogFlow(kBrowser, wi, doc);
          },
          "php/flows/jsons/", false, "flows/upload.php", true,
          R"([null,{"c":"main","t":"title","w":[["بخش اصلی"]],"r":"","a":"","df":""}])", "main"}},
    };
    return all;
}

void addKinds()
{
    QTest::addColumn<QString>("kind");
    for (const auto &[kind, doc] : documents())
        QTest::newRow(kind.toUtf8()) << kind;
}

}  // namespace

class TestWidgetDocuments : public QObject {
    Q_OBJECT

    WidgetFixture m_fixture;
    WidgetRepository &repo() { return m_fixture.repository(); }

    // The cache-buster of the one request since the last mark, checked for form.
    QString cacheBuster(const Document &doc, const QString &wi)
    {
        // Expects a single request since the last mark, so a caller that reads twice has to call
        // mark() in between.
        const Json got = m_fixture.only();
        const QString path = doc.address + wi + QStringLiteral(".json");
        if (doc.envelopedRead) {
            // On failure QCOMPARE leaves the enclosing function with a plain return, which does
            // not compile in a function that returns a QString. Each group of checks therefore
            // sits in its own lambda, and a failure ends only that lambda.
            [&] {
                QCOMPARE(text(got["kind"]), QStringLiteral("envelope"));
                QCOMPARE(text(got["mode"]), QStringLiteral("0"));
                // The envelope repeats the whole address with its query, while path, checked
                // below, stops at ".json". Both must carry the same un value.
                QCOMPARE(text(got["operation"]), path + QStringLiteral("?un=") + text(got["query"]["un"]));
            }();
        } else {
            [&] {
                QCOMPARE(text(got["kind"]), QStringLiteral("plain"));
                QCOMPARE(text(got["method"]), QStringLiteral("GET"));
            }();
        }
        [&] {
            QCOMPARE(text(got["path"]), path);
            QCOMPARE(keysOf(got["query"]), QStringList{"un"});
        }();
        return text(got["query"]["un"]);
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.reset(); }

    void readers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        // The codes are compared as a list, so the order of the records in the sample documents
        // counts too.
        QTest::newRow("help-center") << "help-center" << QStringList{"cship00001", "caccount01"};
        QTest::newRow("hooks") << "hooks" << QStringList{"hookcart01"};
        QTest::newRow("qa") << "qa" << QStringList{"menuorder1", "menusales1"};
        QTest::newRow("flows") << "flows" << QStringList{"main", "flowship01"};
    }

    // Every read asks for a fresh address of ten random code characters.
    void readers()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        const Document &doc = documents().at(kind);

        QCOMPARE(doc.read(repo(), kShop), std::optional<QStringList>(expected));
        const QString first = cacheBuster(doc, kShop);
        // A failed check inside cacheBuster() does not stop this function, so it is asked for
        // here; otherwise the steps below would go on with a meaningless value.
        if (QTest::currentTestFailed())
            return;
        static const QRegularExpression code(QStringLiteral("^[%1]{10}$").arg(QLatin1String(kCodeAlphabet)));
        QVERIFY2(code.match(first).hasMatch(), qPrintable(first));

        // Starts a new count, so that only the second read is seen by the next cacheBuster() call.
        m_fixture.mark();
        QCOMPARE(doc.read(repo(), kShop), std::optional<QStringList>(expected));
        QVERIFY(cacheBuster(doc, kShop) != first);
    }

    void widgetWithoutTheDocumentReadsNone_data() { addKinds(); }
    void widgetWithoutTheDocumentReadsNone()
    {
        QFETCH(QString, kind);
        // The blog widget has none of the four documents. The answer must be no value, which is
        // not the same as the empty list a broken document gives.
        QCOMPARE(documents().at(kind).read(repo(), kBlog), std::nullopt);
    }

    void writeThenRead_data() { addKinds(); }
    void writeThenRead()
    {
        QFETCH(QString, kind);
        const Document &doc = documents().at(kind);

        // Written to the widget that has no documents, so what is read back at the end can only be
        // the sample.
        QVERIFY(waitForResult(doc.write(repo(), kBlog, doc.sample)));
        const Json got = m_fixture.only();
        QCOMPARE(text(got["path"]), doc.writePath);
        // Holds the sent fields whichever way they travelled: from the payload of an envelope, or
        // parsed from the body of a plain POST, as for hooks. The checks after the branch are then
        // the same for all kinds.
        Json keys;
        if (doc.envelopedWrite) {
            QCOMPARE(text(got["mode"]), QStringLiteral("1"));
            keys = got["payload"];
        } else {
            QCOMPARE(text(got["kind"]), QStringLiteral("plain"));
            QCOMPARE(text(got["method"]), QStringLiteral("POST"));
            QCOMPARE(text(got["type"]), QStringLiteral("application/json; charset=utf-8"));
            keys = json::parse(text(got["body"]));
        }
        QCOMPARE(keysOf(keys), (QStringList{"browser", "widget", "json"}));
        QCOMPARE(text(keys["browser"]), kBrowser);
        QCOMPARE(text(keys["widget"]), kBlog);
        QCOMPARE(text(keys["json"]), doc.sample);
        // The service must keep the text exactly as sent, null element included; it is the reader
        // that drops that element.
        QCOMPARE(text(m_fixture.state()["documents"][kind.toStdString()][kBlog.toStdString()]), doc.sample);

        // The null element is skipped.
        QCOMPARE(doc.read(repo(), kBlog), std::optional<QStringList>(QStringList{doc.sampleCode}));
    }

    // An empty list is a document without records, not a missing one; a
    // document that does not read is an empty list too.
    void emptyAndUnreadableDocuments_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("document");
        for (const auto &[kind, doc] : documents()) {
            QTest::addRow("%s empty", qPrintable(kind)) << kind << "[]";
            // The code is a number where text is expected. Hooks and flows keep their codes in t
            // and c, so for them the record has no code at all. Either way the result is an empty
            // list.
            QTest::addRow("%s bad element", qPrintable(kind)) << kind << R"([{"code":1}])";
            QTest::addRow("%s element not an object", qPrintable(kind)) << kind << R"(["text"])";
        }
    }

    void emptyAndUnreadableDocuments()
    {
        QFETCH(QString, kind);
        QFETCH(QString, document);
        const Document &doc = documents().at(kind);
        // The service accepts each of these because they are lists, whatever their elements are.
        // Compare the "{}" and "[" rows of writerRefusals().
        QVERIFY(waitForResult(doc.write(repo(), kShop, document)));
        QCOMPARE(doc.read(repo(), kShop), std::optional<QStringList>(QStringList{}));
    }

    void writerRefusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("document");
        for (const auto &[kind, doc] : documents()) {
            QTest::addRow("%s not a list", qPrintable(kind)) << kind << kShop << "{}";
            QTest::addRow("%s not JSON", qPrintable(kind)) << kind << kShop << "[";
            // The document itself is valid here, so only the widget can be the reason for the
            // refusal.
            QTest::addRow("%s unknown widget", qPrintable(kind)) << kind << "nosuchwid0" << "[]";
        }
    }

    void writerRefusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, widget);
        QFETCH(QString, document);
        const Document &doc = documents().at(kind);
        // Read from the shop widget even in the row that writes to an unknown one, so a refused
        // write must not spill over into another widget's document either.
        const auto before = doc.read(repo(), kShop);
        QVERIFY(!waitForResult(doc.write(repo(), widget, document)));
        QCOMPARE(doc.read(repo(), kShop), before);
    }

    // A reader never fails: whatever goes wrong, it answers an empty list.
    void readerFaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        for (const auto &[kind, doc] : documents()) {
            for (const char *fault : {"refuse", "malformed", "drop", "error"})
                QTest::addRow("%s %s", qPrintable(kind), fault) << kind << fault;
        }
    }

    void readerFaults()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        const Document &doc = documents().at(kind);
        // Registered without the query, because the un value is new on each read and cannot be
        // known beforehand.
        m_fixture.standIn().fault(doc.address + kShop + QStringLiteral(".json"), fault);
        QCOMPARE(doc.read(repo(), kShop), std::optional<QStringList>(QStringList{}));
    }

    void writerFaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        for (const auto &[kind, doc] : documents()) {
            // A refusal is an ordinary answer of false, while a broken reply and a lost connection
            // must reach the caller as two different exceptions. Readers, in contrast, turn all of
            // these into an empty list.
            QTest::addRow("%s refused", qPrintable(kind)) << kind << "refuse" << "false";
            QTest::addRow("%s malformed", qPrintable(kind)) << kind << "malformed" << "ReplyFormatError";
            QTest::addRow("%s dropped", qPrintable(kind)) << kind << "drop" << "HttpError";
        }
    }

    void writerFaults()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        const Document &doc = documents().at(kind);
        m_fixture.standIn().fault(doc.writePath, fault);
        QCOMPARE(describe(doc.write(repo(), kShop, doc.sample)), expected);
    }

    void unreachableServerReadsEmpty()
    {
        // Changes a copy of the settings so that web points to port 1 of this machine, where no
        // server is expected to listen. The connection itself then fails, without any fault set in
        // the service.
        ServerSettings settings = m_fixture.standIn().settings();
        settings.web = QUrl(QStringLiteral("http://127.0.0.1:1/"));
        setServerSettings(settings);
        for (const auto &[kind, doc] : documents())
            QCOMPARE(doc.read(repo(), kShop), std::optional<QStringList>(QStringList{}));
        setServerSettings(m_fixture.standIn().settings());
    }
};

QTEST_GUILESS_MAIN(TestWidgetDocuments)
#include "tst_widget_documents.moc"
