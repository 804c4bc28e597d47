// The chat-menu controller against the stand-in, and the builder page on it.
#include "automation_fixture.h"
#include "contrast.h"
#include "dialogs/alert_helpers.h"
#include "drawn_ink.h"
#include "picker_drawing.h"

#include "ui/departments/departement_operators_screen.h"
#include "ui/menu_maker/menu_maker_bloc.h"
#include "ui/menu_maker/menu_maker_screen.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_hooks/condition_maker_screen.h"

#include <QToolButton>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>

using namespace automationtest;
using lumeno::test::selectAllDiffersFromTheRows;
using lumeno::test::inBothDirections;
using lumeno::test::separatorPointing;

#include "upload_end_data.h"

namespace {

// Gives kShop a Persian name and other ids a Latin one, so the tests on the two widgets also
// differ in the script of the widget's name.
MWidget widgetOf(const QString &au)
{
    MWidget w;
    w.au = au;
    w.name = au == kShop ? QString::fromUtf8("فروشگاه کتاب") : QStringLiteral("Travel blog");
    return w;
}

// The title repeats the code, so a test can find a node's row on the page by its code. A null
// showMenu and an empty one differ: node("b1", false) has no job, while node("g1", true, "") has a
// showMenu job whose value is empty, as in a group that names no buttons yet.
MenuChat node(const QString &code, bool group, const QString &showMenu = QString())
{
    MenuChat n;
    n.code = code;
    n.title = code;
    n.itsGroup = group;
    if (!showMenu.isNull())
        n.jobs = {Condition{"showMenu", "t", true, showMenu}};
    return n;
}

// Goes through the same conversion as the code under test and dumps without indentation, so the
// result can be compared with an uploaded document character for character.
QString menuText(const QList<MenuChat> &list)
{
    return QString::fromStdString(menuChatListToJson(list).dump());
}

// Keeps the list's order, so comparing the result checks the order of the nodes as well as which
// ones are there.
QStringList codesOf(const QList<MenuChat> &list)
{
    QStringList out;
    for (const MenuChat &n : list)
        out << n.code;
    return out;
}

// Counts the states a bloc publishes and gives typed access to the current one. Create it before
// adding the first event: states published earlier are not counted, and the tests' waits rely on
// exact totals.
class Recorder {
public:
    explicit Recorder(MenuMakerBloc &bloc) : m_bloc(bloc)
    {
        QObject::connect(&bloc, &BlocBase::stateChanged, &bloc, [this] { ++published; });
    }
    // The count is the total since construction, not the number still to come: after a load,
    // waitFor(2) waits for one more state. It returns at once when the total has already been
    // reached, and false after ten seconds.
    bool waitFor(int count) { return QTest::qWaitFor([&] { return published >= count; }, 10000); }
    // Null unless the bloc's current state is a loaded menu. The pointer goes into the bloc's own
    // state, so call this again after another event rather than keep an earlier result.
    const MenuMakerItemLoaded *loaded() const { return std::get_if<MenuMakerItemLoaded>(&m_bloc.state()); }
    int published = 0;

private:
    MenuMakerBloc &m_bloc;
};

}  // namespace

class TestMenuMaker : public QObject {
    Q_OBJECT
    AutomationFixture m_fixture;

    // The bloc is new for each call, but the two repositories behind it are shared instances, so
    // they outlive the bloc and serve every test in the run.
    std::unique_ptr<MenuMakerBloc> makeBloc(const QString &au)
    {
        return std::make_unique<MenuMakerBloc>(OperatorRepository::instance(), WidgetRepository::instance(),
                                               widgetOf(au));
    }
    // A controller loaded with this menu as the stored document.
    std::unique_ptr<MenuMakerBloc> loadedWith(const QList<MenuChat> &menu, Recorder **rec)
    {
        // The document has to be in place before the load is asked for. The recorder handed back
        // through rec belongs to the caller, who puts it in a unique_ptr.
        m_fixture.store("qa", kBlog, menuText(menu).toStdString());
        auto bloc = makeBloc(kBlog);
        *rec = new Recorder(*bloc);
        // The recorder is already connected here, so the loaded state is publication 1 and callers
        // count on from it: after a single change they wait for 2.
        bloc->add(MenuMakerEventLoadAll{});
        // A failed load is published too, so reaching the count is not enough; the type of the
        // state is checked as well.
        if (!(*rec)->waitFor(1) || !(*rec)->loaded())
            return nullptr;
        return bloc;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    // Qt Test calls this before every test function and again for every data row, so faults and
    // documents set by one row do not reach the next.
    void init() { m_fixture.fresh(); }

    // Stores nothing itself: the two menu nodes and the two memberships are what the fixture holds
    // for kShop after fresh().
    void loadsMenuAndMemberships()
    {
        auto bloc = makeBloc(kShop);
        Recorder rec(*bloc);
        bloc->add(MenuMakerEventLoadAll{});
        QVERIFY(rec.waitFor(1));
        const auto *s = rec.loaded();
        QVERIFY(s);
        QCOMPARE(codesOf(s->data), (QStringList{"menuorder1", "menusales1"}));
        QCOMPARE(s->dis.size(), 2);
        // The path starts with a root node coded "main". It stands in the path alone; the data
        // checked above holds just the stored nodes.
        QCOMPARE(codesOf(s->path), QStringList{"main"});
        QVERIFY(!s->dirty);
        QVERIFY(!s->notAtRoot);
    }

    // A widget without a menu, or with an empty file, opens an empty menu; a
    // read that failed opens nothing that a save could upload.
    void loadRoads_data()
    {
        // An empty fault means the request is answered normally. The opens column separates a menu
        // that is really empty from one that could not be read.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("opens");
        QTest::newRow("no file") << "[]" << "missing" << true;
        QTest::newRow("empty file") << "" << "" << true;
        // The document in this row is well formed, so the broken connection alone has to make the
        // load fail.
        QTest::newRow("dropped") << R"([{"code":"a","title":"","itsGroup":"true","message":"","jobs":[],"conditions":[]}])"
                                 << "drop" << false;
        // The title is a number where a string is expected. One such node fails the whole load;
        // skipping it would open a shorter menu, and the next save would then delete the node from
        // the server.
        QTest::newRow("one bad node") << R"([{"code":"a","title":1}])" << "" << false;
        QTest::newRow("not a list") << R"({"code":"a"})" << "" << false;
    }
    void loadRoads()
    {
        QFETCH(QString, stored);
        QFETCH(QString, fault);
        QFETCH(bool, opens);
        m_fixture.store("qa", kBlog, stored.toStdString());
        // Faults are keyed by request path. The same string is used further down to clear the
        // fault, so the two calls have to agree.
        const QString path = QStringLiteral("php/qa/jsons/%1.json").arg(kBlog);
        if (!fault.isEmpty())
            m_fixture.standIn().fault(path, fault);
        auto bloc = makeBloc(kBlog);
        Recorder rec(*bloc);
        bloc->add(MenuMakerEventLoadAll{});
        QVERIFY(rec.waitFor(1));
        QCOMPARE(rec.loaded() != nullptr, opens);
        if (opens) {
            QVERIFY(rec.loaded()->data.isEmpty());
            return;
        }
        QVERIFY(std::holds_alternative<MenuMakerLoadFailed>(bloc->state()));
        // Nothing goes over the stored menu from here.
        bloc->add(MenuMakerEventSaveAll{});
        // The thing expected here is that nothing happens, and there is no signal for that, so the
        // test allows a fixed time for an upload to turn up before it looks.
        QTest::qWait(300);
        QVERIFY(m_fixture.uploads("qa/upload.php").isEmpty());
        // The json constructor makes a JSON string out of the text and does not parse it. The
        // stored document is therefore compared as raw text, which also works for the rows whose
        // content is not a valid menu.
        QVERIFY(m_fixture.stored("qa", kBlog) == nlohmann::json(stored.toStdString()));
        // The retry reads it once the server answers again.
        m_fixture.standIn().fault(path, QString());
        m_fixture.store("qa", kBlog, menuText({node("g1", true)}).toStdString());
        bloc->add(MenuMakerEventLoadAll{});
        // The failed load was publication 1 and the retry is 2. This holds because the save in
        // between publishes nothing; if it did, the wait would end early on the failed state.
        QVERIFY(rec.waitFor(2));
        QVERIFY(rec.loaded());
        QCOMPARE(codesOf(rec.loaded()->data), QStringList{"g1"});
    }

    void membershipsTransportErrorOffersRetry()
    {
        // The menu itself can be read here and just the second request breaks. The load needs both
        // answers, so one of them missing gives the failed state and not a menu without
        // memberships.
        m_fixture.standIn().fault(QStringLiteral("wi/get-di.php"), QStringLiteral("drop"));
        auto bloc = makeBloc(kShop);
        Recorder rec(*bloc);
        bloc->add(MenuMakerEventLoadAll{});
        QVERIFY(rec.waitFor(1));
        QVERIFY(std::holds_alternative<MenuMakerLoadFailed>(bloc->state()));
    }

    void newGroupAndButtons()
    {
        Recorder *rec = nullptr;
        // The empty string gives g1 a showMenu job with no buttons.
        auto bloc = loadedWith({node("g1", true, "")}, &rec);
        QVERIFY(bloc);
        std::unique_ptr<Recorder> owner(rec);
        MenuChat group = node("g2", true, "");
        bloc->add(MenuMakerNewGroup{group});
        // Adding a group also opens it: the path grows from "main" alone to "main", "g2".
        QVERIFY(QTest::qWaitFor([&] { return rec->loaded()->path.size() == 2; }, 5000));
        QCOMPARE(codesOf(rec->loaded()->data), (QStringList{"g1", "g2"}));
        QCOMPARE(rec->loaded()->path.last().code, QStringLiteral("g2"));
        QVERIFY(rec->loaded()->dirty);
        QVERIFY(rec->loaded()->notAtRoot);

        // The event carries the parent as it should look afterwards together with the new child,
        // so the caller writes the child's code into the parent's value first. The bloc then
        // stores both.
        group.jobs.first().v = QStringLiteral("b1");
        bloc->add(MenuMakerNewItem{group, node("b1", false)});
        // Reads the children from the path's last node and not from the data. The path has its own
        // view of the open group, and it has to show the changed value too.
        QVERIFY(QTest::qWaitFor([&] { return childCodes(rec->loaded()->path.last()) == QStringList{"b1"}; }, 5000));
        // The menu is a flat list: a new button goes to the end and is tied to its group by the
        // group's value, not by its place in the list.
        QCOMPARE(codesOf(rec->loaded()->data), (QStringList{"g1", "g2", "b1"}));
        QCOMPARE(rec->loaded()->path.size(), 2);  // the view stays on the parent
    }

    void changePosition_data()
    {
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QStringList>("path");
        QTest::newRow("into a child") << QStringList{"g1", "b1"} << QStringList{"main", "g1", "b1"};
        QTest::newRow("back to root") << QStringList{"g1", "b1", "main"} << QStringList{"main"};
        // The path is "main", "g1", "b1", "b2" before the last move. As g1 is already on it, the
        // path is cut back to that entry and g1 is not appended a second time.
        QTest::newRow("cut at a node on the path") << QStringList{"g1", "b1", "b2", "g1"}
                                                   << QStringList{"main", "g1"};
        // A code that no node has leaves the path as it was, but a state is still published for
        // the move; the wait in the test counts on that.
        QTest::newRow("unknown code") << QStringList{"g1", "zz"} << QStringList{"main", "g1"};
    }
    void changePosition()
    {
        QFETCH(QStringList, moves);
        QFETCH(QStringList, path);
        Recorder *rec = nullptr;
        // b1 is a button with a showMenu job of its own, so the path can go deeper than a group
        // and its buttons.
        auto bloc = loadedWith({node("g1", true, "b1"), node("b1", false, "b2"), node("b2", false)}, &rec);
        QVERIFY(bloc);
        std::unique_ptr<Recorder> owner(rec);
        for (const QString &code : moves)
            bloc->add(MenuMakerEventChangePosition{code});
        // One publication for the load and one for each move: the four moves of the longest row
        // make 5.
        QVERIFY(rec->waitFor(1 + int(moves.size())));
        QCOMPARE(codesOf(rec->loaded()->path), path);
        // Moving about is not an edit, so it must not offer a save.
        QVERIFY(!rec->loaded()->dirty);
    }

    void deletion_data()
    {
        QTest::addColumn<QStringList>("open");  // codes moved to before the delete
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("values");  // each kept node's showMenu value, "" without
        QTest::addColumn<QStringList>("path");
        // g1 -> b1,b2 (b1 twice, an empty part); g2 -> b1
        QTest::newRow("button two groups name") << QStringList{} << "b1" << QStringList{"g1", "g2", "b2"}
                                                << QStringList{"b1-b2", "", ""} << QStringList{"main"};
        // g1's value "b1--b1-b2" splits into "b1", "", "b1", "b2". Without b2 and the empty part
        // it is joined again as "b1-b1", so the repeated b1 stays. g2 does not name b2 and keeps
        // its value.
        QTest::newRow("other value loses empty parts") << QStringList{} << "b2" << QStringList{"g1", "g2", "b1"}
                                                       << QStringList{"b1-b1", "b1", ""} << QStringList{"main"};
        // The path was "main", "g1", "b2". The deleted node cannot stay open, so the path ends one
        // step earlier, at g1.
        QTest::newRow("open node: path ends at parent") << QStringList{"g1", "b2"} << "b2"
                                                        << QStringList{"g1", "g2", "b1"}
                                                        << QStringList{"b1-b1", "b1", ""}
                                                        << QStringList{"main", "g1"};
        // Deleting a group removes that node alone. Its buttons stay in the list, and here b1 is
        // still named by g2.
        QTest::newRow("group keeps its buttons") << QStringList{"g1"} << "g1" << QStringList{"g2", "b1", "b2"}
                                                 << QStringList{"b1", "", ""} << QStringList{"main"};
    }
    void deletion()
    {
        QFETCH(QStringList, open);
        QFETCH(QString, code);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, values);
        QFETCH(QStringList, path);
        Recorder *rec = nullptr;
        // The doubled dash and the repeated code are deliberate: they show how a value is
        // rewritten. Deleting b1 takes one b1 and the empty part out of g1's value, leaving
        // "b1-b2", and turns g2's "b1" into an empty value.
        auto bloc = loadedWith({node("g1", true, "b1--b1-b2"), node("g2", true, "b1"), node("b1", false),
                                node("b2", false)},
                               &rec);
        QVERIFY(bloc);
        std::unique_ptr<Recorder> owner(rec);
        for (const QString &c : open)
            bloc->add(MenuMakerEventChangePosition{c});
        bloc->add(MenuMakerEventDeleteItem{code});
        // One state for the load, one for each move and one for the delete: with g1 and b2 opened
        // first, that is 4.
        QVERIFY(rec->waitFor(2 + int(open.size())));
        const auto *s = rec->loaded();
        QCOMPARE(codesOf(s->data), kept);
        // An empty string stands both for a node without jobs and for a job whose value is empty,
        // so the expected values do not tell these two apart.
        QStringList got;
        for (const MenuChat &n : s->data)
            got << (n.jobs.isEmpty() ? QString() : n.jobs.first().v);
        QCOMPARE(got, values);
        QCOMPARE(codesOf(s->path), path);
        QVERIFY(s->dirty);
    }

    // The save uploads the exact document; a refusal keeps the menu unsaved
    // and is reported, as is a save that never reached the server.
    void saveRoads_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("dirtyAfter");
        QTest::addColumn<std::optional<UploadEnd>>("outcome");
        QTest::addColumn<bool>("stored");
        // The outcome is wrapped in std::optional because Qt Test requires a cell's type to be
        // exactly the type its column was declared with.
        QTest::newRow("saved") << "" << false << std::optional(UploadEnd::Saved) << true;
        QTest::newRow("refused") << "refuse" << true << std::optional(UploadEnd::Refused) << false;
        QTest::newRow("dropped") << "drop" << true << std::optional(UploadEnd::Failed) << false;
    }
    void saveRoads()
    {
        QFETCH(QString, fault);
        QFETCH(bool, dirtyAfter);
        QFETCH(std::optional<UploadEnd>, outcome);
        QFETCH(bool, stored);
        Recorder *rec = nullptr;
        auto bloc = loadedWith({node("g1", true, "")}, &rec);
        QVERIFY(bloc);
        std::unique_ptr<Recorder> owner(rec);
        MenuChat changed = node("g1", true, "");
        changed.title = QString::fromUtf8("سفارش‌ها");
        changed.conditions = {Condition{"addressCon", "t", true, "/cart"}};
        // The node is matched by its code, so g1 is replaced by the copy with a new title and a
        // condition.
        bloc->add(MenuMakerEventChangeItem{changed});
        QVERIFY(rec->waitFor(2));
        if (!fault.isEmpty())
            m_fixture.standIn().fault(QStringLiteral("qa/upload.php"), fault);
        bloc->add(MenuMakerEventSaveAll{});
        // The save on its way, then its answer.
        QVERIFY(rec->waitFor(4));
        // The dirty flag and the outcome are checked separately: the flag decides whether Save
        // still has something to send, and the outcome tells a refusal from a connection that
        // broke.
        QCOMPARE(rec->loaded()->dirty, dirtyAfter);
        QCOMPARE(rec->loaded()->saved, outcome);
        const QString expected = menuText({changed});
        // A dropped save leaves no received request to look at, so that row goes straight to the
        // stored document.
        if (fault != QLatin1String("drop")) {
            const auto got = m_fixture.standIn().receivedInOrder().back();
            QCOMPARE(text(got["path"]), QStringLiteral("qa/upload.php"));
            QStringList keys;
            for (const auto &item : got["payload"].items())
                keys << QString::fromStdString(item.key());
            // The expected keys are not in alphabetical order, so this checks the order in which
            // the fields arrive as well as which ones there are.
            QCOMPARE(keys, (QStringList{"browser", "widget", "json"}));
            QCOMPARE(text(got["payload"]["widget"]), kBlog);
            QCOMPARE(text(got["payload"]["json"]), expected);
        }
        // Compares two truths: the stored text equals the new document in the saved row, and must
        // differ from it in the other two.
        QCOMPARE(m_fixture.stored("qa", kBlog) == nlohmann::json(expected.toStdString()), stored);
        if (!dirtyAfter)
            return;
        m_fixture.standIn().fault(QStringLiteral("qa/upload.php"), QString());
        // No new edit is made before this save. The change left over from the failed attempt is
        // enough for it to send the same document again.
        bloc->add(MenuMakerEventSaveAll{});
        // Load is 1, the change 2, the first save 3 and 4, and this save 5 and 6.
        QVERIFY(rec->waitFor(6));
        QVERIFY(!rec->loaded()->dirty);
        QVERIFY(m_fixture.stored("qa", kBlog) == nlohmann::json(expected.toStdString()));
    }

    // Saves one after the other: the server ends with the newest menu, and a
    // change made while an upload is on its way stays unsaved.
    void savesAreSerialised()
    {
        Recorder *rec = nullptr;
        auto bloc = loadedWith({node("g1", true, "")}, &rec);
        QVERIFY(bloc);
        std::unique_ptr<Recorder> owner(rec);
        QList<MenuChat> latest;
        // All six events are added without waiting in between, so later changes and saves arrive
        // while an earlier upload may still be running.
        for (int i = 1; i <= 3; ++i) {
            MenuChat n = node("g1", true, "");
            n.title = QStringLiteral("v%1").arg(i);
            latest = {n};
            bloc->add(MenuMakerEventChangeItem{n});
            bloc->add(MenuMakerEventSaveAll{});
        }
        QVERIFY(QTest::qWaitFor([&] { return !rec->loaded()->dirty; }, 10000));
        QTest::qWait(200);
        const QStringList sent = m_fixture.uploads("qa/upload.php");
        // How many uploads there are is left open, since saves that pile up may be joined into
        // one. What counts is that the last one sent, and the stored document, hold "v3".
        QVERIFY(!sent.isEmpty());
        QCOMPARE(sent.last(), menuText(latest));
        QVERIFY(m_fixture.stored("qa", kBlog) == nlohmann::json(menuText(latest).toStdString()));

        m_fixture.standIn().fault(QStringLiteral("qa/upload.php"), QString());
        bloc->add(MenuMakerEventSaveAll{});
        MenuChat during = latest.first();
        during.title = QStringLiteral("during");
        bloc->add(MenuMakerEventChangeItem{during});
        const int before = rec->published;
        QVERIFY(rec->waitFor(before + 1));
        // Leaves time for the upload's answer. It belongs to the document sent before the title
        // became "during", so it must not mark the later change as saved.
        QTest::qWait(300);
        QVERIFY(rec->loaded()->dirty);
    }

    // ---- the page

    void pageBuildsTheMenu()
    {
        m_fixture.store("qa", kBlog, std::string());
        MenuMakerScreen page(false, widgetOf(kBlog));
        // The page is resized but not shown, so isVisible() would be false for all its children.
        // The checks below use isVisibleTo(&page), which asks whether a widget would be visible if
        // the page were.
        page.resize(900, 700);
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == MenuMakerScreen::Root; }, 10000));
        page.addGroup();
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == MenuMakerScreen::Node; }, 5000));
        // The page speaks Persian by default.
        QCOMPARE(page.titleInput()->text(), QString::fromUtf8("نام مجموعه(1)"));
        // The opened group gets its "showMenu" job at once.
        QVERIFY(QTest::qWaitFor([&] { return !page.bloc()->allData().first().jobs.isEmpty(); }, 5000));
        QCOMPARE(page.bloc()->allData().first().jobs.first().c, QStringLiteral("showMenu"));
        page.addButton();
        QVERIFY(QTest::qWaitFor([&] { return page.bloc()->allData().size() == 2; }, 5000));
        // Gives the page time to take in the first button. The second one needs the updated list
        // and group: it is numbered (2), and its code is added to a value that already holds the
        // first.
        QTest::qWait(50);
        page.addButton();
        QVERIFY(QTest::qWaitFor([&] { return page.bloc()->allData().size() == 3; }, 5000));
        QTest::qWait(50);
        const auto data = page.bloc()->allData();
        QCOMPARE(data[1].title, QString::fromUtf8("گزینه جدید(1)"));
        QCOMPARE(data[2].title, QString::fromUtf8("گزینه جدید(2)"));
        // The group's value names its buttons in the order they were added, joined by a dash.
        QCOMPARE(data[0].jobs.first().v, data[1].code + QLatin1Char('-') + data[2].code);

        // Into the first button: an action with a value, and a condition.
        page.bloc()->add(MenuMakerEventChangePosition{data[1].code});
        QVERIFY(QTest::qWaitFor([&] { return page.bloc()->path().size() == 3; }, 5000));
        page.pickAction(1);  // open a link
        // The field for the value appears once an action that takes one has been picked, so typing
        // has to wait for it.
        QVERIFY(QTest::qWaitFor([&] { return page.valueField()->isVisibleTo(&page); }, 5000));
        QTest::keyClicks(page.valueField(), QStringLiteral("https://example.com"));
        Condition cond{"opOnline", "The operator was online", false, ""};
        page.addCondition(cond);
        QTest::qWait(50);
        // Neither Enter nor a change of focus is sent after the typing: the text reaches the bloc
        // by itself, and adding a condition does not overwrite it.
        const MenuChat button = page.bloc()->path().last();
        QCOMPARE(button.jobs.first().c, QStringLiteral("openLink"));
        QCOMPARE(button.jobs.first().v, QStringLiteral("https://example.com"));
        QCOMPARE(button.conditions.size(), 1);
        QVERIFY(page.saveButton()->isVisibleTo(&page));
        page.saveButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return !page.bloc()->dirty(); }, 10000));
        // Both sides are parsed here, so the menus are compared by content and not by the text's
        // formatting.
        QVERIFY(m_fixture.storedList("qa", kBlog) == nlohmann::json::parse(menuText(page.bloc()->allData()).toStdString()));
    }

    // A save answered no, or not at all, is told by the console's alert; the
    // menu stays unsaved and the next Save sends it.
    void aRefusedSaveIsTold_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("refused") << "refuse";
        QTest::newRow("dropped") << "drop";
    }
    void aRefusedSaveIsTold()
    {
        QFETCH(QString, fault);
        m_fixture.store("qa", kShop, menuText({node("g1", true)}).toStdString());
        MenuMakerScreen page(false, widgetOf(kShop));
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == MenuMakerScreen::Root; }, 10000));
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("menuAddGroup")), Qt::LeftButton);
        // The added group is the unsaved change that makes the Save button appear.
        QVERIFY(QTest::qWaitFor([&] { return page.bloc()->allData().size() == 2; }, 5000));
        m_fixture.standIn().fault(QStringLiteral("qa/upload.php"), fault);
        QTRY_VERIFY(page.saveButton()->isVisible());
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        AlertDialog *alert = lumeno::test::waitForAlert(10000);
        QVERIFY(alert);
        QCOMPARE(alert->title(), refusalTitle());
        // The flag in the second field is true for a server that said no and false for a
        // connection that broke, so the two rows expect different texts. InputKept::Here goes with
        // the menu still being on the page.
        QCOMPARE(alert->text(), refusalText(Refusal{QString::fromUtf8("منوی گفتگو"), fault == QLatin1String("refuse"),
                                                    InputKept::Here, {}}));
        QVERIFY(lumeno::test::pressAction(alert, QString::fromUtf8("تائید")));
        // The alert has to be gone before the next click, and a leftover one would also spoil the
        // final check that the second save raises none.
        QTRY_VERIFY(!AlertDialog::current());
        QVERIFY(page.bloc()->dirty());
        QVERIFY(page.saveButton()->isVisible());

        m_fixture.standIn().fault(QStringLiteral("qa/upload.php"), QString());
        // Taken before the click, so the stored menu is compared with what the page held when Save
        // was pressed.
        const nlohmann::json expected = nlohmann::json::parse(menuText(page.bloc()->allData()).toStdString());
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return m_fixture.storedList("qa", kShop) == expected; }, 10000));
        QVERIFY(!AlertDialog::current());
    }

    // A group is added with a row-wide button with a plus sign after the last
    // row; with no group yet the button also says what it does.
    void addingAGroupIsARowAfterTheLast()
    {
        m_fixture.store("qa", kShop, menuText({node("g1", true)}).toStdString());
        MenuMakerScreen page(false, widgetOf(kShop));
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == MenuMakerScreen::Root; }, 10000));
        auto *add = page.findChild<QPushButton *>(QStringLiteral("menuAddGroup"));
        QVERIFY(add);
        QTRY_VERIFY(page.findChild<QPushButton *>(QStringLiteral("menuGroupRow")));
        auto *row = page.findChild<QPushButton *>(QStringLiteral("menuGroupRow"));
        // Both widgets must be visible before their widths and positions are compared, since a
        // widget that has not been laid out yet has no meaningful geometry.
        QTRY_VERIFY(add->isVisible() && row->isVisible());
        QVERIFY(add->text().isEmpty());
        QVERIFY(!add->icon().isNull());
        QCOMPARE(add->width(), row->width());
        // Compares the top of the add button with the lowest pixel line of the group's row, both
        // in page coordinates, so even an overlap of one pixel fails.
        QVERIFY(add->mapTo(&page, QPoint(0, 0)).y() > row->mapTo(&page, QPoint(0, row->height() - 1)).y());
        QTest::mouseClick(add, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return page.bloc()->allData().size() == 2; }, 5000));

        m_fixture.store("qa", kBlog, std::string());
        MenuMakerScreen empty(false, widgetOf(kBlog));
        empty.resize(900, 700);
        QVERIFY(QTest::qWaitFor([&] { return empty.pages()->currentIndex() == MenuMakerScreen::Root; }, 10000));
        // Just the text is read from this second page, so it does not need to be shown.
        QCOMPARE(empty.findChild<QPushButton *>(QStringLiteral("menuAddGroup"))->text(),
                 QString::fromUtf8("ساخت مجموعه جدید"));
    }

    // The dotted add box stands out from the page: its dots and its plus at
    // 3:1 at least in dark mode, as in the light one's blue.
    void theDottedAddBoxStandsOutInDarkMode()
    {
        m_fixture.store("qa", kShop, menuText({node("g1", true)}).toStdString());
        MenuMakerScreen page(true, widgetOf(kShop));
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == MenuMakerScreen::Root; }, 10000));
        auto *add = page.findChild<QPushButton *>(QStringLiteral("menuAddGroup"));
        QVERIFY(add);
        // The width check makes sure the layout has run: the samples below take the middle half of
        // the top edge and a square of 20 pixels at the centre.
        QTRY_VERIFY(add->isVisible() && add->width() > 40);
        // As drawn on the page, which shows through the box.
        QImage drawn = page.grab(QRect(add->mapTo(&page, QPoint()), add->size())).toImage();
        // A grab has the screen's device pixels. Scaling it to the widget's size lets widget
        // coordinates address the image: at a pixel ratio of 2, a box 400 wide is grabbed 800
        // wide.
        drawn = drawn.scaled(add->size());
        const QColor paper = lumeno::theme::palette(true).screenBackground;
        // The dots along the top edge, and the plus in the middle: the most
        // common colour that is not the page.
        const auto commonInk = [&](const QRect &area) {
            // Counts the colours in the area that lie more than 12 from the page's colour, which
            // leaves out the page itself and very faint edge blends.
            QHash<QRgb, int> seen;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    if (const QColor c = drawn.pixelColor(x, y); lumeno::test::colourDistance(c, paper) > 12)
                        ++seen[c.rgb()];
            // Starting from the page's colour, which is not in the table and so counts 0, lets the
            // first colour found replace it. If nothing is drawn there, the page's colour comes
            // back and the contrast is 1:1, which fails the check.
            QRgb best = paper.rgb();
            for (auto it = seen.cbegin(); it != seen.cend(); ++it)
                if (it.value() > seen.value(best))
                    best = it.key();
            return QColor(best);
        };
        // The middle half of the two topmost pixel lines, away from the corners: for a box 400
        // wide, x from 100 to 299.
        const QColor dots = commonInk(QRect(add->width() / 4, 0, add->width() / 2, 2));
        const QColor plus = commonInk(QRect(add->width() / 2 - 10, add->height() / 2 - 10, 20, 20));
        QVERIFY2(lumeno::test::contrast(dots, paper) >= 3.0,
                 qPrintable(QStringLiteral("dots %1: %2").arg(dots.name()).arg(lumeno::test::contrast(dots, paper))));
        QVERIFY2(lumeno::test::contrast(plus, paper) >= 3.0,
                 qPrintable(QStringLiteral("plus %1: %2").arg(plus.name()).arg(lumeno::test::contrast(plus, paper))));
    }

    // Stores a menu of group g1 holding `button` (code b1), then opens a page
    // on it and the button's node as the operator does; null when that fails.
    std::unique_ptr<MenuMakerScreen> openButton(const MenuChat &button)
    {
        // The group's value and the taps below expect the code and title "b1", so a button passed
        // in has to keep both.
        m_fixture.store("qa", kBlog, menuText({node("g1", true, "b1"), button}).toStdString());
        auto page = std::make_unique<MenuMakerScreen>(false, widgetOf(kBlog));
        page->resize(900, 900);
        page->show();
        // The steps run in order and stop at the first that fails. The tap on b1 is tried again
        // until its row exists, because the group's view appears some time after the tap on g1.
        const bool open =
            QTest::qWaitFor([&] { return page->pages()->currentIndex() == MenuMakerScreen::Root; }, 10000) &&
            tapRow(*page, "menuGroupRow", QStringLiteral("g1")) &&
            QTest::qWaitFor([&] { return tapRow(*page, "menuChildRow", QStringLiteral("b1")); }, 5000) &&
            QTest::qWaitFor([&] { return page->bloc()->path().size() == 3; }, 5000);
        return open ? std::move(page) : nullptr;
    }

    // Taps a row of the page by its name and text.
    static bool tapRow(QWidget &page, const char *name, const QString &title)
    {
        for (auto *row : page.findChildren<QPushButton *>(QString::fromLatin1(name))) {
            auto *label = row->findChild<QLabel *>(QStringLiteral("rowTitle"));
            // The search by name also returns rows that are not on view, such as those on a page
            // of the stack that is not in front, so rows that are not visible are passed over.
            if (row->isVisible() && label && label->text() == title) {
                QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
                return true;
            }
        }
        return false;
    }

    // The last group deleted leaves a menu that differs from the stored one:
    // "Save" shows on the empty root view and uploads the empty menu.
    void theLastGroupDeletedCanBeSaved()
    {
        m_fixture.store("qa", kBlog, menuText({node("g1", true, "")}).toStdString());
        MenuMakerScreen page(false, widgetOf(kBlog));
        page.resize(900, 700);
        page.show();
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == MenuMakerScreen::Root; }, 10000));
        // A menu that has just been loaded equals the stored one, so there is nothing to save yet.
        QVERIFY(!page.saveButton()->isVisibleTo(&page));
        QVERIFY(tapRow(page, "menuGroupRow", QStringLiteral("g1")));
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == MenuMakerScreen::Node; }, 5000));
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("menuDelete")), Qt::LeftButton);
        QVERIFY(lumeno::test::pressAction(lumeno::test::waitForAlert(), QString::fromUtf8("بله، حذف شود")));
        // Deleting the open group ends the path at "main", which brings the root view back without
        // a further tap.
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == MenuMakerScreen::Root; }, 5000));
        QVERIFY(page.saveButton()->isVisibleTo(&page));
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !page.saveButton()->isVisibleTo(&page); }, 10000));
        // The server now holds an empty list, a document of its own, and not the earlier menu.
        QVERIFY(m_fixture.storedList("qa", kBlog) == nlohmann::json::array());
    }

    // A tap on a condition row removes it, with every one of the same kind
    // and value; the change is saved like any other.
    void aConditionIsRemovedByATap()
    {
        MenuChat button = node("b1", false);
        button.jobs = {Condition{"openLink", "t", true, "https://example.com"}};
        // Two equal conditions stand around a different one, so a removal that took just the
        // tapped row would leave two, and one that removed too much would leave none.
        button.conditions = {Condition{"opOnline", "online", false, ""}, Condition{"url", "page", true, "/cart"},
                             Condition{"opOnline", "online", false, ""}};
        const auto opened = openButton(button);
        QVERIFY(opened);
        MenuMakerScreen &page = *opened;
        QVERIFY(QTest::qWaitFor([&] { return tapRow(page, "menuConditionRow", QStringLiteral("online")); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return page.bloc()->path().last().conditions.size() == 1; }, 5000));
        QCOMPARE(page.bloc()->path().last().conditions.first().c, QStringLiteral("url"));
        // The bloc's list being right does not mean the rows have followed, so the visible rows
        // are counted until a single one is left.
        QVERIFY(QTest::qWaitFor([&] {
            int shown = 0;
            for (auto *row : page.findChildren<QPushButton *>(QStringLiteral("menuConditionRow")))
                shown += row->isVisible() ? 1 : 0;
            return shown == 1;
        }, 5000));
        QTest::mouseClick(page.saveButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !page.bloc()->dirty(); }, 10000));
        const nlohmann::json stored = m_fixture.storedList("qa", kBlog);
        // The document keeps the list's order, so index 0 is g1 and index 1 is the button.
        QCOMPARE(int(stored[1]["conditions"].size()), 1);
    }

    // In a right-to-left page a condition's value in Latin letters stands
    // under its label at the row's start, not at the far end by the tap text.
    void aConditionsValueStandsUnderItsLabel()
    {
        // Set for the whole application before the page is built. QVERIFY returns from the
        // function when it fails, so the guard, not a last line, puts the direction back for the
        // tests that follow.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        auto restore = qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        MenuChat button = node("b1", false);
        button.conditions = {Condition{"url", QStringLiteral("آدرس صفحه شامل"), true, "/cart"}};
        const auto opened = openButton(button);
        QVERIFY(opened);
        MenuMakerScreen &page = *opened;
        QLabel *value = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (auto *row : page.findChildren<QPushButton *>(QStringLiteral("menuConditionRow")))
                if (row->isVisible())
                    value = row->findChild<QLabel *>(QStringLiteral("rowSubtitle"));
            return value != nullptr;
        }, 5000));
        QCOMPARE(value->text(), QStringLiteral("/cart"));
        // Where the value's letters are drawn, against the row's width.
        auto *row = qobject_cast<QWidget *>(value->parent());
        const QImage drawn = row->grab().toImage();
        const QRect box(value->mapTo(row, QPoint(0, 0)), value->size());
        // One pixel to the left of the label at half its height serves as the row's background;
        // any other colour inside the box's lines counts as drawn text.
        const QRgb blank = drawn.pixel(box.left() - 1, box.center().y());
        // Starts with an impossible range. If no drawn pixel is found, right stays -1, and the
        // first check below reports that instead of comparing meaningless edges.
        int left = drawn.width(), right = -1;
        // The tap text stands in the first quarter, at the row's end.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = drawn.width() / 4; x < drawn.width(); ++x)
                if (drawn.pixel(x, y) != blank) {
                    left = qMin(left, x);
                    right = qMax(right, x);
                }
        QVERIFY2(right >= 0, "the value is not at the row's start");
        // In a right-to-left row the start is the right edge. In a row 400 wide, the letters must
        // begin beyond x 200 and reach at least x 370.
        QVERIFY2(left > row->width() / 2 && right >= row->width() - 30,
                 qPrintable(QStringLiteral("drawn from %1 to %2 of %3").arg(left).arg(right).arg(row->width())));
    }

    // A button two levels down, reached as the operator does: its group's
    // row, then its own.
    bool openButtonByClicks(MenuMakerScreen &page)
    {
        if (!QTest::qWaitFor([&] { return page.pages()->currentIndex() == MenuMakerScreen::Root; }, 10000))
            return false;
        // Takes the first row with each name, which is enough because the stored menu has one
        // group with one button. With more rows, tapRow picks by title.
        for (const char *name : {"menuGroupRow", "menuChildRow"}) {
            QPushButton *row = nullptr;
            if (!QTest::qWaitFor([&] {
                    row = page.findChild<QPushButton *>(QLatin1String(name));
                    return row && row->isVisible();
                }, 5000))
                return false;
            QTest::mouseClick(row, Qt::LeftButton);
        }
        // Root, group and button make three entries.
        return QTest::qWaitFor([&] { return page.bloc()->path().size() == 3; }, 5000);
    }
    void storeGroupWithTransferButton()
    {
        // The empty value of the transfer job means all operators, which is the state both the
        // path test and the picker test start from.
        MenuChat button = node("b1", false);
        button.jobs = {Condition{"transferConv", "t", true, ""}};
        m_fixture.store("qa", kShop, menuText({node("g1", true, "b1"), button}).toStdString());
    }

    // The path over a button runs with the page: its entries from the
    // page's start, each separator pointing to the next one.
    void thePathPointsTheWayItReads_data() { inBothDirections(); }
    void thePathPointsTheWayItReads()
    {
        QFETCH(int, direction);
        storeGroupWithTransferButton();
        MenuMakerScreen page(false, widgetOf(kShop));
        // Set on this page alone, so the other tests keep the application's direction.
        page.setLayoutDirection(Qt::LayoutDirection(direction));
        page.resize(1000, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(openButtonByClicks(page));
        QList<QToolButton *> crumbs;
        // The list is fetched again on every try, because the entries appear after the path has
        // changed and an earlier result could be incomplete.
        QTRY_VERIFY((crumbs = page.findChildren<QToolButton *>(QStringLiteral("pathEntry"))).size() == 3
                    && crumbs.last()->isVisible());
        const bool rtl = direction == Qt::RightToLeft;
        for (int i = 0; i < crumbs.size(); ++i) {
            const int x = crumbs[i]->mapTo(&page, QPoint(0, 0)).x();
            if (i > 0) {
                const int before = crumbs[i - 1]->mapTo(&page, QPoint(0, 0)).x();
                // Positions are left edges in page coordinates: from one entry to the next they
                // fall in a right-to-left page and rise in a left-to-right one.
                QVERIFY2(rtl ? x < before : x > before, qPrintable(QStringLiteral("%1 after %2").arg(x).arg(before)));
            }
            // The helper's result is -1 for a separator that points left and 1 for one that points
            // right.
            QVERIFY2(separatorPointing(crumbs[i]) == (rtl ? -1 : 1), qPrintable(crumbs[i]->text()));
        }
    }

    // The button's operator picker draws "انتخاب همه" as each operator
    // row's check box.
    void thePickersSelectAllIsARowsCheckBox()
    {
        storeGroupWithTransferButton();
        MenuMakerScreen page(false, widgetOf(kShop));
        page.resize(1000, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(openButtonByClicks(page));
        QPushButton *transfer = nullptr;
        QTRY_VERIFY((transfer = page.findChild<QPushButton *>(QStringLiteral("menuTransfer"))) && transfer->isVisible());
        QTest::mouseClick(transfer, Qt::LeftButton);
        // A QPointer turns null if the dialog is destroyed, so the repeated check does not touch a
        // deleted picker.
        QPointer<DepartementOperatorsScreen> picker;
        QTRY_VERIFY((picker = page.window()->findChild<DepartementOperatorsScreen *>()) && picker->isVisible());
        // The helper returns a description of the difference, empty when there is none, which
        // doubles as the failure message.
        const QString differs = selectAllDiffersFromTheRows(picker);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        // Closes the picker without a choice, so the button's value stays as it was.
        picker->reject();
    }

    // The picker opens on "all operators" for an empty value, without a
    // phantom empty id, and a choice comes back as the value.
    void transferPicker()
    {
        MenuChat button = node("b1", false);
        button.jobs = {Condition{"transferConv", "t", true, ""}};
        m_fixture.store("qa", kShop, menuText({node("g1", true, "b1"), button}).toStdString());
        MenuMakerScreen page(false, widgetOf(kShop));
        page.resize(1000, 700);
        page.show();
        QVERIFY(QTest::qWaitFor([&] { return page.pages()->currentIndex() == MenuMakerScreen::Root; }, 10000));
        page.bloc()->add(MenuMakerEventChangePosition{"g1"});
        page.bloc()->add(MenuMakerEventChangePosition{"b1"});
        QVERIFY(QTest::qWaitFor([&] { return page.bloc()->path().size() == 3; }, 5000));
        // Looked up anew on each call, so the checks after a change read the row that is on the
        // page then and not one kept from before.
        const auto transferRow = [&] { return page.findChild<QPushButton *>(QStringLiteral("menuTransfer")); };
        // Counts the pictures that are not hidden, so one that is merely hidden when not needed is
        // not taken for an operator.
        const auto strip = [&] {
            int n = 0;
            for (auto *p : transferRow()->findChildren<CirclePicture *>())
                n += p->isHidden() ? 0 : 1;
            return n;
        };
        QCOMPARE(transferRow()->findChild<QLabel *>(QStringLiteral("rowTitle"))->text(),
                 QString::fromUtf8("همه ی اپراتور ها"));
        QCOMPARE(strip(), 0);
        // A person stands for all of them; the row's far end says where it leads.
        const auto person = [&] { return transferRow()->findChild<QLabel *>(QStringLiteral("allOperatorsIcon")); };
        QVERIFY(person() && person()->isVisibleTo(transferRow()));
        QVERIFY(!person()->pixmap().isNull());
        QVERIFY(transferRow()->findChild<MoreCue *>(QStringLiteral("rowTapText"))->text().startsWith(
            QString::fromUtf8("اپراتور ها")));
        page.openPicker();
        auto *picker = page.window()->findChild<DepartementOperatorsScreen *>();
        QVERIFY(picker);
        // The empty value has to be read as "all" with no chosen ids. Splitting an empty text on
        // the separator could otherwise give a list with one empty id.
        QVERIFY(picker->choice().all());
        QVERIFY(picker->choice().chosen().isEmpty());
        // With all selected, a tap takes that operator out, and the choice turns from "all" into
        // the list of those who remain.
        picker->tapOperator(0);  // all but Sara
        QCOMPARE(picker->choice().chosen(), QStringList{kJohn});
        picker->confirm();
        QTest::qWait(50);
        // The confirmed choice is written to the open button's job; a single operator is stored as
        // the plain id without a separator.
        QCOMPARE(page.bloc()->path().last().jobs.first().v, kJohn);
        QTRY_COMPARE(strip(), 1);
        // The person icon stands for "all", so it has to go as soon as particular operators are
        // shown.
        QVERIFY(!person()->isVisibleTo(transferRow()));

        // Four ids show three pictures.
        page.setTransferOperators({kSara, kJohn, "opx", "opy"});
        QTRY_COMPARE(strip(), 3);
    }
};

// Provides main() with an application object and runs the private slots as tests. The moc file is
// included after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestMenuMaker)
#include "tst_menu_maker.moc"
