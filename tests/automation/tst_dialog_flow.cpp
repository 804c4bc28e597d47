// The dialog-flow controller against the stand-in, and its page.
#include "automation_fixture.h"
#include "drawn_ink.h"

#include "ui/dialog_flow/dialog_flow_bloc.h"
#include "ui/dialog_flow/dialog_flow_screen.h"

#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"

#include <QToolButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

using namespace automationtest;
using lumeno::test::inBothDirections;
using lumeno::test::closeOkBinRowDiffers;
using lumeno::test::separatorPointing;

#include "upload_end_data.h"

namespace {

const char *kShopFlow = "flows";

// Counts the states a controller publishes and gives access to the current one. The count does not
// go back, so each wait names a total since the recorder was made: 1 after the load, 3 after a
// load and an answered save. It has to exist before the first event is added, or that event's
// state may be missed.
class FlowRecorder {
public:
    explicit FlowRecorder(DialogFlowBloc &bloc) : m_bloc(bloc)
    {
        // The controller is also the context object, so the connection ends with it. The tests
        // declare the recorder first and so destroy it last, which keeps the captured pointer
        // valid while the controller can still publish.
        QObject::connect(&bloc, &BlocBase::stateChanged, &bloc, [this] { ++published; });
    }
    // Returns at once when the total is already reached, otherwise runs the event loop for up to
    // ten seconds. More states than asked for are accepted.
    bool waitFor(int count) { return QTest::qWaitFor([&] { return published >= count; }, 10000); }
    // Null when the current state is not a loaded one, as after a failed load. The pointer leads
    // into the controller's own state, so it is fetched again after each wait instead of being
    // kept.
    const DialogFlowLoaded *loaded() const { return std::get_if<DialogFlowLoaded>(&m_bloc.state()); }
    int published = 0;

private:
    DialogFlowBloc &m_bloc;
};

// Empty while nothing has been recorded under the widget's bot data key, which is how the tests
// tell a save that was announced from one that was not.
std::optional<QString> stamp(const QString &au)
{
    return OperatorRepository::instance().serverTime(botDataSetKey(au));
}

// An empty code makes the dialog a new one, which the controller has to give a code itself.
// Phrasings and "a" stay as MDialog sets them.
MDialog dialog(const QString &c, const QString &t, const QString &r, const QString &df = QStringLiteral("main"))
{
    MDialog d;
    d.c = c;
    d.t = t;
    d.r = r;
    d.df = df;
    return d;
}

// Taps a row and the entry of its menu that reads `entry`; false when either is missing.
bool rowMenuEntry(QPushButton *row, const QString &entry)
{
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    QMenu *menu = nullptr;
    // The row hands out no pointer to its menu, so it is picked up as the active popup, with three
    // seconds for it to open.
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 3000))
        return false;
    for (QAction *action : menu->actions()) {
        if (action->text() == entry) {
            // Clicked at the entry's place, not triggered, so the menu goes through its normal
            // mouse handling and closes.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    }
    return false;
}

}  // namespace

class TestDialogFlow : public QObject {
    Q_OBJECT
    AutomationFixture m_fixture;

    // The recorder is attached before the load is asked for, so the first state is counted. A
    // failed load ends the wait as well, so callers still check rec->loaded(); a null return means
    // that nothing was published in time.
    std::unique_ptr<DialogFlowBloc> loaded(const QString &au, std::unique_ptr<FlowRecorder> &rec)
    {
        auto bloc = std::make_unique<DialogFlowBloc>(OperatorRepository::instance(), WidgetRepository::instance());
        rec = std::make_unique<FlowRecorder>(*bloc);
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
        std::unique_ptr<FlowRecorder> rec;
        auto bloc = loaded(kShop, rec);
        QVERIFY(bloc && rec->loaded());
        const auto *s = rec->loaded();
        QCOMPARE(s->flow.size(), 2);
        // The answer has a line break inside, which has to survive the reading.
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
        // A missing or empty file means the widget has no flow yet, so it opens as an empty one.
        // The failing rows must not open: a save from there would replace a document that could
        // not be read.
        QTest::newRow("no file") << "[]" << flowPath << "missing" << true;
        QTest::newRow("empty file") << "" << "" << "" << true;
        QTest::newRow("one bad dialog") << R"([{"c":"d1","t":"a"}])" << "" << "" << false;
        QTest::newRow("dropped") << "[]" << flowPath << "drop" << false;
        // The document itself is readable in this row; the request for the widget fails, and that
        // alone fails the load.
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
        std::unique_ptr<FlowRecorder> rec;
        auto bloc = loaded(kBlog, rec);
        QVERIFY(bloc);
        QCOMPARE(rec->loaded() != nullptr, opens);
        if (opens) {
            QVERIFY(rec->loaded()->flow.isEmpty());
            return;
        }
        QVERIFY(std::holds_alternative<DialogFlowLoadFailed>(bloc->state()));
        // Without a loaded flow both events have to be ignored. If the save went through, a flow
        // of this one dialog would overwrite the stored text.
        bloc->add(DialogEditSave{dialog(QString(), "q", "a")});
        bloc->add(DialogDelete{"d1"});
        // Nothing should happen, so there is no state to wait for; the pause gives an unwanted
        // upload time to show.
        QTest::qWait(300);
        QVERIFY(m_fixture.uploads("flows/upload.php").isEmpty());
        QVERIFY(m_fixture.stored(kShopFlow, kBlog) == nlohmann::json(stored.toStdString()));
        QVERIFY(!stamp(kBlog));
        // Lifts the fault and stores a readable list, so whichever of the two stopped the first
        // load, the same controller can recover with a second one.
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
        std::unique_ptr<FlowRecorder> rec;
        auto bloc = loaded(kBlog, rec);
        QVERIFY(bloc && rec->loaded());
        // A blank dialog opens the editor for a new entry; this is the second state, after the
        // load.
        bloc->add(DialogEdit{MDialog{}});
        QVERIFY(rec->waitFor(2));
        QVERIFY(rec->loaded()->editorOpen);
        // Taken before the save, so that the stamp compared with it at the end must come from this
        // save.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        bloc->add(DialogEditSave{dialog(QString(), QStringLiteral("Price?"), QStringLiteral("Free\nshipping"))});
        // Checked with no wait: the flag has to be up by the time add() returns.
        QVERIFY(rec->loaded()->saving);
        // Load, open editor, saving and the answer make four states.
        QVERIFY(rec->waitFor(4));
        QVERIFY(!rec->loaded()->saving);
        QVERIFY(!rec->loaded()->editorOpen);
        const nlohmann::json stored = m_fixture.storedList(kShopFlow, kBlog);
        QCOMPARE(int(stored.size()), 1);
        // The dialog was sent in without a code; the ten characters are those of the one it was
        // given.
        QCOMPARE(text(stored[0]["c"]).size(), 10);
        QCOMPARE(text(stored[0]["df"]), QStringLiteral("main"));
        QCOMPARE(text(stored[0]["r"]), QStringLiteral("Free\nshipping"));
        QStringList keys;
        // Parsed as ordered JSON because plain nlohmann::json sorts its keys by name, and the
        // order of the fields sent is what is checked.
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
        std::unique_ptr<FlowRecorder> rec;
        auto bloc = loaded(kBlog, rec);
        QVERIFY(bloc && rec->loaded());
        // A save hands over a whole dialog, so the edit starts from a copy of the loaded one,
        // which carries its code, phrasings, "a" and "df" along.
        MDialog edited = rec->loaded()->flow[0];
        edited.t.clear();
        edited.r = QStringLiteral("new answer");
        bloc->add(DialogEditSave{edited});
        // Load, saving and answer make three states; the deletion below adds two more, hence the 5
        // there.
        QVERIFY(rec->waitFor(3));
        const nlohmann::json stored = m_fixture.storedList(kShopFlow, kBlog);
        QCOMPARE(int(stored.size()), 2);
        // The first phrasing is the word list "how", "much"; joined with a space it fills the
        // emptied title.
        QCOMPARE(text(stored[0]["t"]), QStringLiteral("how much"));
        QCOMPARE(text(stored[0]["r"]), QStringLiteral("new answer"));
        QCOMPARE(text(stored[0]["a"]), QStringLiteral("art1"));
        QCOMPARE(text(stored[1]["df"]), QStringLiteral("d1"));

        // d2 sits under d1 through its "df", yet deleting d1 takes out that one entry and leaves
        // d2 in the document.
        bloc->add(DialogDelete{"d1"});
        QVERIFY(rec->waitFor(5));
        const nlohmann::json after = m_fixture.storedList(kShopFlow, kBlog);
        QCOMPARE(int(after.size()), 1);
        QCOMPARE(text(after[0]["c"]), QStringLiteral("d2"));
    }

    // A refused upload is reported and stamps all the same; a retried OK on
    // a new dialog does not append a copy. No answer: reported, no stamp.
    void uploadRoads_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<std::optional<UploadEnd>>("outcome");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("refused") << "refuse" << std::optional(UploadEnd::Refused) << true;
        QTest::newRow("dropped") << "drop" << std::optional(UploadEnd::Failed) << false;
    }
    void uploadRoads()
    {
        QFETCH(QString, fault);
        QFETCH(std::optional<UploadEnd>, outcome);
        QFETCH(bool, stamped);
        m_fixture.store(kShopFlow, kBlog, "[]");
        std::unique_ptr<FlowRecorder> rec;
        auto bloc = loaded(kBlog, rec);
        QVERIFY(bloc && rec->loaded());
        m_fixture.standIn().fault(QStringLiteral("flows/upload.php"), fault);
        bloc->add(DialogEditSave{dialog(QString(), "q", "a")});
        QVERIFY(rec->waitFor(3));
        // A failed save leaves the outcome in the state, the editor open and the saving flag down,
        // so that OK can be pressed again.
        QCOMPARE(rec->loaded()->upload, outcome);
        QVERIFY(!rec->loaded()->saving);
        QVERIFY(rec->loaded()->editorOpen);
        QCOMPARE(stamp(kBlog).has_value(), stamped);
        // stored() gives the text unparsed, so "[]" is compared here as a string of two characters
        // and not as a list.
        QVERIFY(m_fixture.stored(kShopFlow, kBlog) == nlohmann::json("[]"));

        m_fixture.standIn().fault(QStringLiteral("flows/upload.php"), QString());
        // The second try starts from the dialog the state still holds, as a repeated OK does. That
        // lets the controller see it as the same dialog: the document ends with one entry, titled
        // q2, and not with q and q2.
        MDialog again = *rec->loaded()->editing;
        again.t = QStringLiteral("q2");
        bloc->add(DialogEditSave{again});
        QVERIFY(rec->waitFor(5));
        QVERIFY(!rec->loaded()->editorOpen);
        // A save that went through leaves no outcome behind, so the earlier failure is not
        // reported again.
        QCOMPARE(rec->loaded()->upload, std::optional<UploadEnd>());
        const nlohmann::json stored = m_fixture.storedList(kShopFlow, kBlog);
        QCOMPARE(int(stored.size()), 1);
        QCOMPARE(text(stored[0]["t"]), QStringLiteral("q2"));
    }

    // Changes in a row: the server ends with the newest flow.
    void uploadsAreSerialised()
    {
        m_fixture.store(kShopFlow, kBlog, "[]");
        std::unique_ptr<FlowRecorder> rec;
        auto bloc = loaded(kBlog, rec);
        QVERIFY(bloc && rec->loaded());
        // Four new dialogs are saved without waiting for an answer, so each upload holds a longer
        // flow than the one before. If they ran side by side, a shorter one could arrive last and
        // undo the others.
        for (int i = 0; i < 4; ++i)
            bloc->add(DialogEditSave{dialog(QString(), QStringLiteral("q%1").arg(i), "a")});
        QVERIFY(QTest::qWaitFor([&] { return m_fixture.storedList(kShopFlow, kBlog).size() == 4; }, 10000));
        // An older flow still on its way would land during this pause and show up in the checks
        // below.
        QTest::qWait(300);
        const QStringList sent = m_fixture.uploads("flows/upload.php");
        // Compares the whole text of the last upload with the controller's flow, so a right number
        // of wrong dialogs would not pass.
        QCOMPARE(sent.last(), dialogFlowToJson(bloc->dialogFlow()));
        QCOMPARE(int(m_fixture.storedList(kShopFlow, kBlog).size()), 4);
    }

    // ---- the page

    // The flow's path runs with the page: its separator points the way
    // the path reads.
    void thePathPointsTheWayItReads_data() { inBothDirections(); }
    void thePathPointsTheWayItReads()
    {
        QFETCH(int, direction);
        m_fixture.store(kShopFlow, kBlog, "[]");
        DialogFlowScreen page(kBlog, false);
        page.setLayoutDirection(Qt::LayoutDirection(direction));
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::List; }, 10000));
        QToolButton *crumb = nullptr;
        // The lookup is part of the condition, so it is repeated until the entry exists and shows.
        QTRY_VERIFY((crumb = page.findChild<QToolButton *>(QStringLiteral("pathEntry"))) && crumb->isVisible());
        // A right-to-left path runs leftwards, so -1 is expected there and 1 in the other
        // direction.
        QCOMPARE(separatorPointing(crumb), direction == Qt::RightToLeft ? -1 : 1);
    }

    // The dialog rows have the one row geometry of the automation lists.
    void theRowsAreTheListsRows()
    {
        m_fixture.store(kShopFlow, kBlog,
                        R"([{"c":"d1","t":"one","w":[],"r":"x","a":"","df":"main"},)"
                        R"({"c":"d2","t":"two","w":[],"r":"y\nz","a":"","df":"main"}])");
        DialogFlowScreen page(kBlog, false);
        page.resize(1280, 800);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The two answers have one line and two, so the comparison covers rows with different
        // content; it needs both to be on screen first.
        QVERIFY(QTest::qWaitFor([&] { return page.rows().size() == 2 && page.rows()[1]->isVisible(); }, 10000));
        // The helper returns a text telling what differs, empty when nothing does, and QVERIFY2
        // prints it on failure.
        const QString differs = lumeno::test::listRowsDiffer(page.rows());
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // The editor's close and OK are the row every form has, at its sizes.
    void theEditorsRowIsTheFormsRow()
    {
        m_fixture.store(kShopFlow, kBlog, "[]");
        DialogFlowScreen page(kBlog, false);
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::List; }, 10000));
        QTest::mouseClick(page.addButton(), Qt::LeftButton);
        QTRY_VERIFY(page.closeButton()->isVisible());
        const QString differs = closeOkBinRowDiffers(page.closeButton(), page.okButton(), nullptr, theme::kSettingsSpacing);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    void pageRoads()
    {
        m_fixture.store(kShopFlow, kBlog, "[]");
        DialogFlowScreen page(kBlog, false);
        page.resize(900, 700);
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::List; }, 10000));
        // This page is not shown, so isVisible() would be false even for the right text;
        // isVisibleTo() looks at hiding within the page.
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
        // Closed without OK, so the loaded text was in the fields just before the next editor
        // opens.
        page.closeButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::List; }, 5000));
        page.addButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::Editor; }, 5000));
        // The fields held "Hours?" and its answer a moment ago; if they were not emptied, a new
        // dialog would start with another one's text.
        QVERIFY(page.titleField()->text().isEmpty());
        QVERIFY(page.answerField()->toPlainText().isEmpty());

        // A refusal keeps the editor with what was typed, and says so.
        m_fixture.standIn().fault(QStringLiteral("flows/upload.php"), QStringLiteral("refuse"));
        // The refusal is already set when OK is clicked, so this first upload of the new dialog is
        // the one turned down.
        QTest::keyClicks(page.titleField(), QStringLiteral("Refund?"));
        QTest::mouseClick(page.okButton(), Qt::LeftButton);
        AlertDialog *alert = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (alert = AlertDialog::current()) != nullptr; }, 10000));
        // Building the expected text with refusalText() ties the check to what is reported, the
        // name of the part and InputKept::NextChange, and not to a copied sentence.
        QCOMPARE(alert->text(),
                 refusalText(Refusal{QString::fromUtf8("پاسخ های ربات"), true, InputKept::NextChange, {}}));
        QTest::mouseClick(alert->action(0), Qt::LeftButton);
        QTRY_VERIFY(!AlertDialog::current());
        QCOMPARE(page.pages()->currentIndex(), int(DialogFlowScreen::Editor));
        QCOMPARE(page.titleField()->text(), QStringLiteral("Refund?"));
    }

    // A row shows at most two lines of its answer, wrapped or broken, and an
    // ellipsis when more follows.
    void rowAnswerLines_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("shown");
        // Six times 52 characters give 312 without a line break, so the cut has to come from
        // wrapping. Where it falls depends on the font, which is why its row lists no expected
        // lines.
        const QString words = QStringLiteral("shipping is free for every order above five hundred ").repeated(6);
        QTest::newRow("short") << "Free" << QStringList{"Free"};
        QTest::newRow("two lines") << "Free\nshipping" << QStringList{"Free", "shipping"};
        // The third line is dropped and the ellipsis is joined to the end of the second.
        QTest::newRow("three lines") << "one\ntwo\nthree" << QStringList{"one", "two…"};
        QTest::newRow("one long line wraps") << words << QStringList{};
    }
    void rowAnswerLines()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, shown);
        // Built as JSON values so that dump() escapes the line breaks in the answer.
        nlohmann::json flow = nlohmann::json::array();
        flow.push_back({{"c", "d1"}, {"t", "q"}, {"w", nlohmann::json::array()}, {"r", answer.toStdString()},
                        {"a", ""}, {"df", "main"}});
        m_fixture.store(kShopFlow, kBlog, flow.dump());
        DialogFlowScreen page(kBlog, false);
        page.resize(900, 700);
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::List; }, 10000));
        QCOMPARE(page.rows().size(), 1);
        auto *sub = page.rows()[0]->findChild<QLabel *>(QStringLiteral("rowSubtitle"));
        QVERIFY(sub);
        const QStringList lines = sub->text().split(QLatin1Char('\n'));
        if (!shown.isEmpty()) {
            QCOMPARE(lines, shown);
            return;
        }
        // A long answer fills two lines, the second cut.
        QCOMPARE(lines.size(), 2);
        // Two things hold for any font: the first line is a true beginning of the answer, longer
        // than 20 characters, and the second ends in the ellipsis.
        QVERIFY(lines[0].size() > 20 && answer.startsWith(lines[0]));
        QVERIFY(lines[1].endsWith(QStringLiteral("…")));
    }

    // "OK" pressed again while the save is out sends nothing more: neither a
    // blank new dialog nor the edited one emptied.
    void secondOkSavesOnce_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new dialog") << false;
        QTest::newRow("edited dialog") << true;
    }
    void secondOkSavesOnce()
    {
        QFETCH(bool, existing);
        m_fixture.store(kShopFlow, kBlog,
                        existing ? R"([{"c":"d1","t":"old","w":[["how","much"]],"r":"x","a":"","df":"main"}])" : "[]");
        DialogFlowScreen page(kBlog, false);
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::List; }, 10000));
        // Each case enters the editor by mouse in its own way: an existing dialog through the menu
        // of its row, a new one through the add button.
        if (existing)
            QVERIFY(rowMenuEntry(page.rows().value(0), QStringLiteral("ویرایش")));
        else
            QTest::mouseClick(page.addButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::Editor; }, 5000));
        // With the old text selected, typing replaces it; otherwise the edited dialog would end
        // with old and new words together.
        page.titleField()->selectAll();
        QTest::keyClicks(page.titleField(), QStringLiteral("Hours?"));
        page.answerField()->selectAll();
        QTest::keyClicks(page.answerField(), QStringLiteral("Nine to five"));
        QTest::mouseClick(page.okButton(), Qt::LeftButton);
        // What is on its way stays in sight and cannot be sent again.
        QCOMPARE(page.titleField()->text(), QStringLiteral("Hours?"));
        // The button has to be off as soon as the first click returns, because the second click
        // follows with no wait.
        QVERIFY(!page.okButton()->isEnabled());
        QTest::mouseClick(page.okButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::List; }, 10000));
        // Every upload answered: the server holds what the controller holds.
        QVERIFY(QTest::qWaitFor([&] {
            return m_fixture.storedList(kShopFlow, kBlog) == nlohmann::json::parse(
                       dialogFlowToJson(page.bloc()->dialogFlow()).toStdString());
        }, 10000));
        const nlohmann::json stored = m_fixture.storedList(kShopFlow, kBlog);
        // A repeated save of a new dialog would show here as a second entry; an edited one sent
        // again empty would show in the title and answer below.
        QCOMPARE(int(stored.size()), 1);
        QCOMPARE(text(stored[0]["t"]), QStringLiteral("Hours?"));
        QCOMPARE(text(stored[0]["r"]), QStringLiteral("Nine to five"));
        QCOMPARE(page.rows().size(), 1);
        // The next editor opens empty, its "OK" live.
        QTest::mouseClick(page.addButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == DialogFlowScreen::Editor; }, 5000));
        QVERIFY(page.titleField()->text().isEmpty());
        QVERIFY(page.okButton()->isEnabled());
    }

    // Leaving the page while its upload is out still tells the hub that the
    // bot's knowledge changed.
    void leavingWhileUploadingStamps()
    {
        m_fixture.store(kShopFlow, kBlog, "[]");
        QWidget window;
        window.resize(900, 700);
        auto *stack = new PageStack(&window);
        stack->resize(window.size());
        // A plain page goes in first, so that the back button has something to return to when the
        // flow page leaves.
        stack->replaceAll(new QWidget);
        window.show();
        // The QPointer turns null when the page is destroyed, which is how the test knows that it
        // is really gone and not just hidden.
        QPointer<DialogFlowScreen> page = new DialogFlowScreen(kBlog, false);
        stack->show(page);
        QVERIFY(QTest::qWaitFor([&] { return page->pages()->currentIndex() == DialogFlowScreen::List; }, 10000));
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page->pages()->currentIndex() == DialogFlowScreen::Editor; }, 5000));
        QTest::keyClicks(page->titleField(), QStringLiteral("Hours?"));
        QTest::mouseClick(page->okButton(), Qt::LeftButton);
        auto *back = page->findChild<QPushButton *>(QStringLiteral("backButton"));
        QVERIFY(back);
        // Back is clicked with no wait after OK, so the page is left while its upload is still
        // out.
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page.isNull(); }, 5000));
        // The page no longer exists at this point, so the answer to the upload and the stamp after
        // it cannot depend on it.
        QVERIFY(QTest::qWaitFor([&] { return stamp(kBlog).has_value(); }, 10000));
        // The dialog has to have arrived as well: a stamp alone would announce a change that is
        // not there.
        QCOMPARE(int(m_fixture.storedList(kShopFlow, kBlog).size()), 1);
    }
};

QTEST_MAIN(TestDialogFlow)
#include "tst_dialog_flow.moc"
