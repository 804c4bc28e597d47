// The dialog-flow controller against the stand-in, and its page.
#include "automation_fixture.h"

#include "ui/dialog_flow/dialog_flow_bloc.h"
#include "ui/dialog_flow/dialog_flow_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace automationtest;

Q_DECLARE_METATYPE(lumeno::FlowUploadOutcome)

namespace {

const char *kShopFlow = "flows";

class Recorder {
public:
    explicit Recorder(DialogFlowBloc &bloc) : m_bloc(bloc)
    {
        QObject::connect(&bloc, &BlocBase::stateChanged, &bloc, [this] { ++published; });
    }
    bool waitFor(int count) { return QTest::qWaitFor([&] { return published >= count; }, 10000); }
    const DialogFlowLoaded *loaded() const { return std::get_if<DialogFlowLoaded>(&m_bloc.state()); }
    int published = 0;

private:
    DialogFlowBloc &m_bloc;
};

std::optional<QString> stamp(const QString &au)
{
    return OperatorRepository::instance().serverTime(botDataSetKey(au));
}

MDialog dialog(const QString &c, const QString &t, const QString &r, const QString &df = QStringLiteral("main"))
{
    MDialog d;
    d.c = c;
    d.t = t;
    d.r = r;
    d.df = df;
    return d;
}

}  // namespace

class TestDialogFlow : public QObject {
    Q_OBJECT
    AutomationFixture m_fixture;

    std::unique_ptr<DialogFlowBloc> loaded(const QString &au, std::unique_ptr<Recorder> &rec)
    {
        auto bloc = std::make_unique<DialogFlowBloc>(OperatorRepository::instance(), WidgetRepository::instance());
        rec = std::make_unique<Recorder>(*bloc);
        bloc->add(DialogFlowLoadAll{au});
        if (!rec->waitFor(1))
            return nullptr;
        return bloc;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.fresh(); }

    void loadsTheFlow()
    {
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(kShop, rec);
        QVERIFY(bloc && rec->loaded());
        const auto *s = rec->loaded();
        QCOMPARE(s->flow.size(), 2);
        QCOMPARE(s->flow[1].r, QString::fromUtf8("ارسال رایگان است.\nبرای خریدهای بالای ۵۰۰ هزار تومان"));
        QCOMPARE(s->widget.au, kShop);
        QVERIFY(!s->editorOpen);
    }

    void loadRoads_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("opens");
        const QString flowPath = QStringLiteral("php/flows/jsons/%1.json").arg(kBlog);
        QTest::newRow("no file") << "[]" << flowPath << "missing" << true;
        QTest::newRow("empty file") << "" << "" << "" << true;
        QTest::newRow("one bad dialog") << R"([{"c":"d1","t":"a"}])" << "" << "" << false;
        QTest::newRow("dropped") << "[]" << flowPath << "drop" << false;
        QTest::newRow("widget refused") << "[]" << "wi/get.php" << "refuse" << false;
        QTest::newRow("widget dropped") << "[]" << "wi/get.php" << "drop" << false;
    }
    void loadRoads()
    {
        QFETCH(QString, stored);
        QFETCH(QString, operation);
        QFETCH(QString, fault);
        QFETCH(bool, opens);
        m_fixture.store(kShopFlow, kBlog, stored.toStdString());
        if (!fault.isEmpty())
            m_fixture.standIn().fault(operation, fault);
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(kBlog, rec);
        QVERIFY(bloc);
        QCOMPARE(rec->loaded() != nullptr, opens);
        if (opens) {
            QVERIFY(rec->loaded()->flow.isEmpty());
            return;
        }
        QVERIFY(std::holds_alternative<DialogFlowLoadFailed>(bloc->state()));
        bloc->add(DialogEditSave{dialog(QString(), "q", "a")});
        bloc->add(DialogDelete{"d1"});
        QTest::qWait(300);
        QVERIFY(m_fixture.uploads("flows/upload.php").isEmpty());
        QVERIFY(m_fixture.stored(kShopFlow, kBlog) == nlohmann::json(stored.toStdString()));
        QVERIFY(!stamp(kBlog));
        m_fixture.standIn().fault(operation, QString());
        m_fixture.store(kShopFlow, kBlog, "[]");
        bloc->add(DialogFlowLoadAll{kBlog});
        QVERIFY(rec->waitFor(2));
        QVERIFY(rec->loaded());
    }

    // A new dialog is appended with a fresh code under the top level, the
    // whole flow uploaded at once and the stamp written.
    void newDialogUploadsAndStamps()
    {
        m_fixture.store(kShopFlow, kBlog, "[]");
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(kBlog, rec);
        QVERIFY(bloc && rec->loaded());
        bloc->add(DialogEdit{MDialog{}});
        QVERIFY(rec->waitFor(2));
        QVERIFY(rec->loaded()->editorOpen);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        bloc->add(DialogEditSave{dialog(QString(), QStringLiteral("Price?"), QStringLiteral("Free\nshipping"))});
        QVERIFY(rec->waitFor(3));
        QVERIFY(!rec->loaded()->editorOpen);
        const nlohmann::json stored = m_fixture.storedList(kShopFlow, kBlog);
        QCOMPARE(int(stored.size()), 1);
        QCOMPARE(text(stored[0]["c"]).size(), 10);
        QCOMPARE(text(stored[0]["df"]), QStringLiteral("main"));
        QCOMPARE(text(stored[0]["r"]), QStringLiteral("Free\nshipping"));
        QStringList keys;
        const auto sent = nlohmann::ordered_json::parse(m_fixture.uploads("flows/upload.php").last().toStdString());
        for (const auto &item : sent.at(0).items())
            keys << QString::fromStdString(item.key());
        QCOMPARE(keys, (QStringList{"c", "t", "w", "r", "a", "df"}));
        QVERIFY(stamp(kBlog));
        QVERIFY(stamp(kBlog)->toLongLong() >= before);
    }

    // Editing keeps phrasings, "a" and "df"; an emptied title is written as
    // the first phrasing; other levels survive every upload.
    void editKeepsTheRest()
    {
        m_fixture.store(kShopFlow, kBlog,
                        R"([{"c":"d1","t":"old","w":[["how","much"]],"r":"x","a":"art1","df":"main"},)"
                        R"({"c":"d2","t":"deep","w":[],"r":"y","a":"","df":"d1"}])");
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(kBlog, rec);
        QVERIFY(bloc && rec->loaded());
        MDialog edited = rec->loaded()->flow[0];
        edited.t.clear();
        edited.r = QStringLiteral("new answer");
        bloc->add(DialogEditSave{edited});
        QVERIFY(rec->waitFor(2));
        const nlohmann::json stored = m_fixture.storedList(kShopFlow, kBlog);
        QCOMPARE(int(stored.size()), 2);
        QCOMPARE(text(stored[0]["t"]), QStringLiteral("how much"));
        QCOMPARE(text(stored[0]["r"]), QStringLiteral("new answer"));
        QCOMPARE(text(stored[0]["a"]), QStringLiteral("art1"));
        QCOMPARE(text(stored[1]["df"]), QStringLiteral("d1"));

        bloc->add(DialogDelete{"d1"});
        QVERIFY(rec->waitFor(3));
        const nlohmann::json after = m_fixture.storedList(kShopFlow, kBlog);
        QCOMPARE(int(after.size()), 1);
        QCOMPARE(text(after[0]["c"]), QStringLiteral("d2"));
    }

    // A refused upload is reported and stamps all the same; a retried OK on
    // a new dialog does not append a copy. No answer: reported, no stamp.
    void uploadRoads_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<FlowUploadOutcome>("outcome");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("refused") << "refuse" << FlowUploadOutcome::Refused << true;
        QTest::newRow("dropped") << "drop" << FlowUploadOutcome::Failed << false;
    }
    void uploadRoads()
    {
        QFETCH(QString, fault);
        QFETCH(FlowUploadOutcome, outcome);
        QFETCH(bool, stamped);
        m_fixture.store(kShopFlow, kBlog, "[]");
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(kBlog, rec);
        QVERIFY(bloc && rec->loaded());
        m_fixture.standIn().fault(QStringLiteral("flows/upload.php"), fault);
        bloc->add(DialogEditSave{dialog(QString(), "q", "a")});
        QVERIFY(rec->waitFor(2));
        QCOMPARE(rec->loaded()->upload, outcome);
        QVERIFY(rec->loaded()->editorOpen);
        QCOMPARE(stamp(kBlog).has_value(), stamped);
        QVERIFY(m_fixture.stored(kShopFlow, kBlog) == nlohmann::json("[]"));

        m_fixture.standIn().fault(QStringLiteral("flows/upload.php"), QString());
        MDialog again = *rec->loaded()->editing;
        again.t = QStringLiteral("q2");
        bloc->add(DialogEditSave{again});
        QVERIFY(rec->waitFor(3));
        QVERIFY(!rec->loaded()->editorOpen);
        QCOMPARE(rec->loaded()->upload, FlowUploadOutcome::None);
        const nlohmann::json stored = m_fixture.storedList(kShopFlow, kBlog);
        QCOMPARE(int(stored.size()), 1);
        QCOMPARE(text(stored[0]["t"]), QStringLiteral("q2"));
    }

    // Changes in a row: the server ends with the newest flow.
    void uploadsAreSerialised()
    {
        m_fixture.store(kShopFlow, kBlog, "[]");
        std::unique_ptr<Recorder> rec;
        auto bloc = loaded(kBlog, rec);
        QVERIFY(bloc && rec->loaded());
        for (int i = 0; i < 4; ++i)
            bloc->add(DialogEditSave{dialog(QString(), QStringLiteral("q%1").arg(i), "a")});
        QVERIFY(QTest::qWaitFor([&] { return m_fixture.storedList(kShopFlow, kBlog).size() == 4; }, 10000));
        QTest::qWait(300);
        const QStringList sent = m_fixture.uploads("flows/upload.php");
        QCOMPARE(sent.last(), dialogFlowToJson(bloc->dialogFlow()));
        QCOMPARE(int(m_fixture.storedList(kShopFlow, kBlog).size()), 4);
    }

    // ---- the page

    void pageRoads()
    {
        m_fixture.store(kShopFlow, kBlog, "[]");
        DialogFlowScreen page(kBlog, false);
        page.resize(900, 700);
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::List; }, 10000));
        QVERIFY(page.emptyText()->isVisibleTo(&page));
        page.addButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::Editor; }, 5000));
        QVERIFY(page.titleField()->text().isEmpty());
        QTest::keyClicks(page.titleField(), QStringLiteral("Hours?"));
        QTest::keyClicks(page.answerField(), QStringLiteral("Nine to five"));
        QTest::mouseClick(page.okButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::List; }, 10000));
        QCOMPARE(page.rows().size(), 1);
        QCOMPARE(int(m_fixture.storedList(kShopFlow, kBlog).size()), 1);

        // Editing, then a new one: the editor opens empty.
        page.edit(0);
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::Editor; }, 5000));
        QCOMPARE(page.titleField()->text(), QStringLiteral("Hours?"));
        page.closeButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::List; }, 5000));
        page.addButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::Editor; }, 5000));
        QVERIFY(page.titleField()->text().isEmpty());
        QVERIFY(page.answerField()->toPlainText().isEmpty());

        // A refusal keeps the editor with what was typed, and says so.
        m_fixture.standIn().fault(QStringLiteral("flows/upload.php"), QStringLiteral("refuse"));
        QTest::keyClicks(page.titleField(), QStringLiteral("Refund?"));
        QTest::mouseClick(page.okButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page.outcomeLine()->isVisibleTo(&page); }, 10000));
        QCOMPARE(page.pages()->currentIndex(), int(DialogFlowScreen::Editor));
        QCOMPARE(page.titleField()->text(), QStringLiteral("Refund?"));
    }
};

QTEST_MAIN(TestDialogFlow)
#include "tst_dialog_flow.moc"
