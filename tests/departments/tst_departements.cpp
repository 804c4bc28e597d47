// The departments of a widget against the stand-in: the controller's saves
// (the exact widget sent, one at a time, refusals kept and told), the list
// page with its menu, picker, editor, deletion and dragging, and the editor's
// emoji wheel.
#include "drawn_text.h"
#include "assign/screen_helpers.h"
#include "widget_info/settings_fixture.h"
#include "picker_drawing.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "dialogs/alert_helpers.h"
#include "ui/utils/core/emoji_text.h"
#include "ui/departments/departement_list.h"
#include "ui/departments/departement_operators_screen.h"
#include "ui/departments/departement_title_screen.h"
#include "ui/departments/departements_bloc.h"
#include "ui/departments/departements_screen.h"
#include "ui/departments/emoji_wheel.h"
#include "ui/utils/widgets/console_menu.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/scroll_behavior.h"
#include "ui/widget_info/widget_info_screen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QCoro/QCoroTask>

using namespace lumeno;
using namespace lumeno::test;

#include "upload_end_data.h"

namespace {

const QString kJohn = QStringLiteral("opjohn0002");

// Builds a department whose texts follow from its code: team("a") has the title "title a" and the
// content "content a", so a test can tell which one it is looking at.
Team team(const QString &code, const QStringList &partners = {})
{
    Team t;
    t.code = code;
    // Entry 2 is counted on elsewhere: changingTheEmoji() expects the wheel to open there.
    t.image = departementEmojis().value(2);
    t.title = QStringLiteral("title ") + code;
    t.content = QStringLiteral("content ") + code;
    // Set to an array even without operators, so that it is written as [] and not as null, which
    // is what an empty nlohmann value gives.
    t.partners = json::Json::array();
    for (const QString &p : partners)
        t.partners.push_back(p.toStdString());
    return t;
}

// Keeps order and duplicates, so comparing two results checks the sequence as well as the members.
QStringList codes(const QList<Team> &teams)
{
    QStringList out;
    for (const Team &t : teams)
        out << t.code;
    return out;
}

// The departments the service keeps for a widget.
QStringList storedCodes(SettingsFixture &fixture, const QString &au)
{
    // Read afresh on each call, which lets tests poll this function until a save has arrived.
    const nlohmann::json widget = fixture.storedWidget(au);
    // The sample data holds an object; a saved widget, the text the console sent.
    const nlohmann::json config = widget["config"].is_string()
                                      ? nlohmann::json::parse(widget["config"].get<std::string>())
                                      : widget["config"];
    QStringList out;
    for (const auto &t : config["departements"])
        out << QString::fromStdString(t["code"].get<std::string>());
    return out;
}

// Counts the states a bloc publishes and keeps the save outcome of each list state. Tests wait on
// the running count: a load publishes once, and a change that nothing overtakes publishes twice,
// first as saving and then with its answer.
class Recorder {
public:
    explicit Recorder(DepartementsBloc &bloc) : m_bloc(bloc)
    {
        // The bloc is the context object, so the connection lasts as long as the bloc and not as
        // long as the recorder. The lambda writes into the recorder, which therefore has to be
        // there whenever a state is published.
        QObject::connect(&bloc, &BlocBase::stateChanged, &bloc, [this] {
            ++published;
            if (const auto *s = list())
                outcomes << s->saved;
        });
    }
    // The count runs from the recorder's construction and not from this call. After a load (1),
    // one change is settled at 3 and a second one at 5.
    bool waitFor(int count) { return QTest::qWaitFor([&] { return published >= count; }, 10000); }
    // Null in any state but the list. The pointer leads into the bloc's current state, so ask
    // again after each change instead of keeping it.
    const DepartementsListOfDepartements *list() const
    {
        return std::get_if<DepartementsListOfDepartements>(&m_bloc.state());
    }
    int published = 0;
    // One entry for each list state, empty where no save had ended, as while one is on its way.
    // States without a list add nothing.
    QList<std::optional<UploadEnd>> outcomes;

private:
    DepartementsBloc &m_bloc;
};

// The page on top of a stack, loaded.
struct Page {
    StackWindow window;
    DepartementsScreen *page = nullptr;

    // Showing the page starts its first read, so a fault meant for that read has to be set before
    // a Page is made.
    explicit Page(const MWidget &widget, bool dark = false)
    {
        window.stack()->show(page = new DepartementsScreen(widget, dark));
    }
    // Waits for rows as well as for visibility, because the tests go on to click at row
    // rectangles, which are empty without rows.
    bool waitLoaded() const
    {
        return QTest::qWaitFor([&] { return page->list()->isVisibleTo(page) && page->list()->model()->rowCount() > 0; },
                               10000);
    }
    // What the page holds now, which can be ahead of the service while a save is on its way or
    // after one has failed. storedCodes() tells the service's side.
    QList<Team> teams() const { return page->bloc()->widget().config.departements; }
    // In the viewport's coordinates, which is why the tests send their mouse events to the
    // viewport and not to the list itself.
    QRect rowRect(int row) const { return page->list()->visualRect(page->list()->model()->index(row, 0)); }
};

// Waits until the active popup is a T and returns null when time runs out. As only the frontmost
// popup is looked at, an open menu has to be closed before the dialog behind it can be found.
template <class T>
T *waitForPopup(int timeoutMs = 3000)
{
    T *found = nullptr;
    (void)QTest::qWaitFor([&] { return (found = qobject_cast<T *>(QApplication::activePopupWidget())) != nullptr; },
                    timeoutMs);
    return found;
}

}  // namespace

class TestDepartements : public QObject {
    Q_OBJECT
    SettingsFixture m_fixture;

    // Returns a bloc whose operators are read, with exactly its first state counted, or null when
    // that fails. The recorder is attached before the reload is added, or the first state could be
    // missed. Callers declare rec ahead of the bloc, so the bloc is destroyed first and cannot
    // publish into a recorder that is gone.
    std::unique_ptr<DepartementsBloc> loadedBloc(const MWidget &widget, std::unique_ptr<Recorder> &rec)
    {
        auto bloc = std::make_unique<DepartementsBloc>(OperatorRepository::instance(), WidgetRepository::instance(),
                                                       widget);
        rec = std::make_unique<Recorder>(*bloc);
        bloc->add(DepartementsEventReload{});
        if (!rec->waitFor(1) || !rec->list())
            return nullptr;
        return bloc;
    }
    // The configurations of every widget save received, in order.
    QList<nlohmann::json> sentConfigs() const
    {
        // The configuration travels as JSON text inside the JSON payload, so it is parsed a second
        // time here.
        QList<nlohmann::json> out;
        for (const auto &r : m_fixture.requestsTo(QStringLiteral("wi/edit.php")))
            out << nlohmann::json::parse(r["payload"]["config"].get<std::string>());
        return out;
    }

private slots:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    // Runs before every test and every data row. The tests that count requests or set faults
    // depend on this clean start.
    void init() { m_fixture.reset(); }

    // ---- the list's changes

    void moves_data()
    {
        // "to" is a gap between rows, counted before the row is taken out. Moving row 0 of a, b, c
        // to gap 2 puts it in front of c, giving b, a, c; gap 3 is below the last row. A larger
        // gap is taken as the end, and a "from" that is no row leaves the list alone.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first below the third") << 0 << 3 << QStringList{"b", "c", "a"};
        QTest::newRow("third above the first") << 2 << 0 << QStringList{"c", "a", "b"};
        QTest::newRow("first below the second") << 0 << 2 << QStringList{"b", "a", "c"};
        QTest::newRow("beyond the end is the end") << 0 << 7 << QStringList{"b", "c", "a"};
        QTest::newRow("no such row") << 5 << 0 << QStringList{"a", "b", "c"};
    }
    void moves()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        QCOMPARE(codes(movedTeam({team("a"), team("b"), team("c")}, from, to)), order);
    }

    // Departments that share a code are edited and deleted together.
    void sharedCodesGoTogether()
    {
        // Rows 0 and 2 share a code. An edit has to reach both without changing the order, and a
        // deletion has to take both and leave only b.
        const QList<Team> teams{team("a"), team("b"), team("a")};
        Team edited = team("a");
        edited.title = QStringLiteral("new");
        const QList<Team> replaced = replacedByCode(teams, edited);
        QCOMPARE(codes(replaced), (QStringList{"a", "b", "a"}));
        QCOMPARE(replaced[0].title, QStringLiteral("new"));
        QCOMPARE(replaced[2].title, QStringLiteral("new"));
        QCOMPARE(replaced[1].title, QStringLiteral("title b"));
        QCOMPARE(codes(withoutCode(teams, "a")), QStringList{"b"});
    }

    void newDepartementAndTheEmojiList()
    {
        const QStringList &emojis = departementEmojis();
        // The size and some positions are pinned because other tests name emojis by their index,
        // such as 2, 6 and 19.
        QCOMPARE(emojis.size(), 47);
        QCOMPARE(emojis.first(), QString::fromUcs4(U"\U0001F469\u200D\U0001F4BB"));
        QCOMPARE(emojis[6], QString::fromUcs4(U"\U0001F6E0"));   // no variation selector
        QCOMPARE(emojis[7], QString::fromUcs4(U"\u2699"));
        QCOMPARE(emojis[33], QString::fromUcs4(U"\U0001F9DA\u200D\u2642\uFE0F"));
        QCOMPARE(emojis[34], QString::fromUcs4(U"\U0001F9DA\u200D\u2640\uFE0F"));
        QCOMPARE(emojis.last(), QString::fromUcs4(U"\U0001F393"));
        // Counts the entries that hold the variation selector U+FE0F. Entries 33 and 34, compared
        // above, each hold one, so a total of 2 means that no other entry does. A stray selector
        // would look the same on screen and still be a different string.
        int selectors = 0;
        for (const QString &e : emojis)
            selectors += e.contains(QChar(0xFE0F)) ? 1 : 0;
        QCOMPARE(selectors, 2);
        QCOMPARE(emojis.first(), defaultDepartment().image);

        const Team made = newDepartement();
        // A code has ten characters from the set below, which has no zero. A second new department
        // must get another code, since edits and deletions find departments by it.
        QCOMPARE(made.code.size(), 10);
        for (const QChar c : made.code)
            QVERIFY(QStringLiteral("mqr75av9wbcijkl4utxyes8opzf36n1d2gh").contains(c));
        QCOMPARE(made.image, emojis.first());
        QVERIFY(made.title.isEmpty() && made.content.isEmpty());
        QVERIFY(made.partners.is_array() && made.partners.empty());
        QVERIFY(newDepartement().code != made.code);
    }

    // ---- the controller

    void reloadRoads_data()
    {
        // A refusal still counts as an answer: the departments are listed, with no operators to
        // pick. Only a missing answer leads to the failed state.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<int>("operators");
        QTest::newRow("answered") << "" << true << 2;
        QTest::newRow("refused: nobody to pick") << "refuse" << true << 0;
        QTest::newRow("no answer") << "drop" << false << 0;
    }
    void reloadRoads()
    {
        QFETCH(QString, fault);
        QFETCH(bool, listed);
        QFETCH(int, operators);
        const MWidget shop = loadWidget(kShopWidget);
        if (!fault.isEmpty())
            m_fixture.standIn().fault(QStringLiteral("wi/get-di.php"), fault);
        // Built by hand, as loadedBloc() returns null on the failed road that this test also has
        // to follow.
        DepartementsBloc bloc(OperatorRepository::instance(), WidgetRepository::instance(), shop);
        Recorder rec(bloc);
        bloc.add(DepartementsEventReload{});
        QVERIFY(rec.waitFor(1));
        QCOMPARE(rec.list() != nullptr, listed);
        if (!listed) {
            QVERIFY(std::holds_alternative<DepartementsLoadFailed>(bloc.state()));
            // Nothing is saved from there, and a retry loads once answered.
            bloc.add(DepartementsEventTeamsChanged{{team("x")}});
            QTest::qWait(200);
            QVERIFY(m_fixture.requestsTo(QStringLiteral("wi/edit.php")).empty());
            m_fixture.standIn().fault(QStringLiteral("wi/get-di.php"), QString());
            bloc.add(DepartementsEventReload{});
            // The change added in the failed state published nothing, so the second state is the
            // one from this reload.
            QVERIFY(rec.waitFor(2));
            QVERIFY(rec.list());
            QCOMPARE(rec.list()->dis.size(), 2);
            return;
        }
        QCOMPARE(rec.list()->dis.size(), operators);
        QCOMPARE(codes(rec.list()->widget.config.departements), (QStringList{"firstDefault", "sales00001"}));
        const auto asked = m_fixture.requestsTo(QStringLiteral("wi/get-di.php"));
        QCOMPARE(str(asked.back()["query"]["au"]), kShopWidget);
    }

    // The whole widget goes, with its own au as "au" and "wi", and the new list
    // in its configuration; the list shows before the answer.
    void aChangeSendsTheWholeWidget()
    {
        const MWidget shop = loadWidget(kShopWidget);
        std::unique_ptr<Recorder> rec;
        auto bloc = loadedBloc(shop, rec);
        QVERIFY(bloc);
        QList<Team> teams = shop.config.departements;
        teams.append(team("support001", {kSara}));
        bloc->add(DepartementsEventTeamsChanged{teams});
        // At once: the new list, on its way.
        QCOMPARE(rec->published, 2);
        QCOMPARE(codes(rec->list()->widget.config.departements), codes(teams));
        QVERIFY(rec->list()->saving);
        // No outcome yet. The previous one must not show while a new save is on its way, or the
        // page would take it for this change's answer.
        QCOMPARE(rec->list()->saved, std::optional<UploadEnd>());
        QVERIFY(rec->waitFor(3));
        QVERIFY(!rec->list()->saving);
        QCOMPARE(rec->list()->saved, std::optional(UploadEnd::Saved));

        const auto sent = m_fixture.requestsTo(QStringLiteral("wi/edit.php"));
        QCOMPARE(sent.size(), 1u);
        const auto &payload = sent[0]["payload"];
        // Gathered in the order the payload has them, so the comparison fixes the order of the
        // keys too, not just which ones are there.
        QStringList keys;
        for (const auto &item : payload.items())
            keys << QString::fromStdString(item.key());
        QCOMPARE(keys, (QStringList{"browser", "au", "wi", "name", "title", "content", "config"}));
        QCOMPARE(str(payload["browser"]), OperatorRepository::instance().broswerId());
        QCOMPARE(str(payload["au"]), kShopWidget);
        QCOMPARE(str(payload["wi"]), kShopWidget);
        QCOMPARE(str(payload["name"]), shop.name);
        QCOMPARE(str(payload["title"]), shop.title);
        QCOMPARE(str(payload["content"]), shop.content);
        MWidget expected = shop;
        expected.config.departements = teams;
        // Compared as text, character for character, so a change in key order or spacing within
        // the configuration fails here.
        QCOMPARE(str(payload["config"]), expected.config.toString());
        QCOMPARE(m_fixture.storedConfigText(kShopWidget), expected.config.toString());
        // ordered_json keeps the keys as they were written. The plain type sorts them by name,
        // which would put "content" before "image" and hide the order this comparison checks.
        const auto config = nlohmann::ordered_json::parse(str(payload["config"]).toStdString());
        QCOMPARE(QString::fromStdString(config["departements"].back().dump()),
                 QStringLiteral(R"({"code":"support001","image":"%1","title":"title support001",)"
                                R"("content":"content support001","partners":["opsara0001"]})")
                     .arg(departementEmojis().value(2)));
    }

    // The last department deleted: an empty list goes, and the widget then
    // holds its default department, which the list shows.
    void noDepartmentsLeftIsTheDefaultOne()
    {
        const MWidget shop = loadWidget(kShopWidget);
        std::unique_ptr<Recorder> rec;
        auto bloc = loadedBloc(shop, rec);
        QVERIFY(bloc);
        // The outer braces make the event and the inner ones its empty list of departments.
        bloc->add(DepartementsEventTeamsChanged{{}});
        QVERIFY(rec->waitFor(3));
        QCOMPARE(sentConfigs().size(), 1);
        // The request carries the empty list itself. The default department appears only in what
        // is shown and held afterwards.
        QVERIFY(sentConfigs()[0]["departements"].empty());
        const auto &shown = rec->list()->widget.config.departements;
        QCOMPARE(shown.size(), 1);
        // Compared as whole JSON texts, so each field that is written has to match the default and
        // not just the code.
        QCOMPARE(shown[0].toJson().dump(), defaultDepartment().toJson().dump());
        QCOMPARE(bloc->widget().config.departements.size(), 1);
    }

    // A change the server refused gives way to the server's list; one without
    // an answer stays. Either is told, and the next change builds on what shows.
    void failedSavesKeepTheChange_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<std::optional<UploadEnd>>("outcome");
        QTest::addColumn<QStringList>("shown");
        // The two rows in the service's order and with the second one moved up. A refusal ends
        // with the first of these, both kinds of failure with the second.
        const QStringList stored{"firstDefault", "sales00001"};
        const QStringList moved{"sales00001", "firstDefault"};
        QTest::newRow("refused") << "refuse" << std::optional(UploadEnd::Refused) << stored;
        QTest::newRow("no answer") << "drop" << std::optional(UploadEnd::Failed) << moved;
        QTest::newRow("server error") << "error" << std::optional(UploadEnd::Failed) << moved;
    }
    // Makes one change under the fault, then lifts the fault and makes another, to see which list
    // the second change starts from.
    void failedSavesKeepTheChange()
    {
        QFETCH(QString, fault);
        QFETCH(std::optional<UploadEnd>, outcome);
        QFETCH(QStringList, shown);
        const MWidget shop = loadWidget(kShopWidget);
        const QString before = m_fixture.storedConfigText(kShopWidget);
        std::unique_ptr<Recorder> rec;
        auto bloc = loadedBloc(shop, rec);
        QVERIFY(bloc);
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), fault);
        // Swaps the shop's two departments: firstDefault, sales00001 becomes sales00001,
        // firstDefault.
        const QList<Team> changed = movedTeam(shop.config.departements, 1, 0);
        bloc->add(DepartementsEventTeamsChanged{changed});
        QVERIFY(rec->waitFor(3));
        QCOMPARE(rec->list()->saved, outcome);
        QCOMPARE(codes(rec->list()->widget.config.departements), shown);
        QCOMPARE(codes(bloc->widget().config.departements), shown);
        // Under each of the three faults the service keeps the old text, so a change that still
        // shows is held by the console alone.
        QCOMPARE(m_fixture.storedConfigText(kShopWidget), before);

        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        QList<Team> next = rec->list()->widget.config.departements;
        next.append(team("next000001"));
        bloc->add(DepartementsEventTeamsChanged{next});
        // One state for the load, two for the failed change and two for this one.
        QVERIFY(rec->waitFor(5));
        QCOMPARE(rec->list()->saved, std::optional(UploadEnd::Saved));
        // After a refusal the new department follows firstDefault, sales00001. After a lost answer
        // it follows the moved order, so that save delivers the earlier move as well.
        QCOMPARE(storedCodes(m_fixture, kShopWidget), shown + QStringList{"next000001"});
    }

    // Changes made while a save is on its way wait for it, and of those only
    // the newest goes: the service ends with the latest list.
    void savesGoOneAtATime()
    {
        const MWidget shop = loadWidget(kShopWidget);
        std::unique_ptr<Recorder> rec;
        auto bloc = loadedBloc(shop, rec);
        QVERIFY(bloc);
        QList<Team> teams = shop.config.departements;
        // The lists grow to 3, 4 and 5 departments. The first goes out at once, the second waits,
        // and the third takes its place before the answer comes.
        for (const char *code : {"one0000001", "two0000002", "three00003"}) {
            teams.append(team(code));
            bloc->add(DepartementsEventTeamsChanged{teams});
        }
        QVERIFY(QTest::qWaitFor([&] { return rec->list()->saved == UploadEnd::Saved; }, 10000));
        // Leaves time for a third request, which would show that the overtaken list had been sent
        // after all.
        QTest::qWait(200);
        const auto sent = sentConfigs();
        QCOMPARE(sent.size(), 2);
        // Sizes 3 and 5: the list of four was never sent. Nothing is lost by that, as each save
        // carries the complete list.
        QCOMPARE(sent[0]["departements"].size(), 3u);
        QCOMPARE(sent[1]["departements"].size(), 5u);
        QCOMPARE(storedCodes(m_fixture, kShopWidget), codes(teams));
        // Only the latest change's answer is told.
        QCOMPARE(rec->outcomes.count(std::optional(UploadEnd::Saved)), 1);  // the end
    }

    // An earlier save the server refuses does not undo a later one it took.
    void aRefusedEarlierSaveDoesNotUndoALaterOne()
    {
        const MWidget shop = loadWidget(kShopWidget);
        std::unique_ptr<Recorder> rec;
        auto bloc = loadedBloc(shop, rec);
        QVERIFY(bloc);
        // Refuses the first save and takes the next, so the two changes below meet different
        // answers.
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QStringLiteral("refuse-once"));
        const QList<Team> first = withoutCode(shop.config.departements, "sales00001");
        bloc->add(DepartementsEventTeamsChanged{first});
        // Built on the first change, before its refusal is known, and added while that save is
        // still on its way.
        QList<Team> second = first;
        second.append(team("later00001"));
        bloc->add(DepartementsEventTeamsChanged{second});
        // Waits for both requests first, so the outcome checked next cannot belong to a run where
        // only one was sent.
        QVERIFY(QTest::qWaitFor([&] { return sentConfigs().size() == 2; }, 10000));
        QVERIFY(QTest::qWaitFor([&] { return rec->list()->saved == UploadEnd::Saved; }, 10000));
        // The refusal belongs to a change that a later one has replaced. Telling it would put an
        // alert over a list the service did take.
        QVERIFY(!rec->outcomes.contains(std::optional(UploadEnd::Refused)));
        QCOMPARE(codes(rec->list()->widget.config.departements), (QStringList{"firstDefault", "later00001"}));
        QCOMPARE(storedCodes(m_fixture, kShopWidget), (QStringList{"firstDefault", "later00001"}));
    }

    // A screen that goes while a change waits still sends it.
    void closingStillSendsTheLastChange()
    {
        const MWidget shop = loadWidget(kShopWidget);
        // A raw pointer, because the test ends the bloc's life itself in the middle of its work.
        auto *bloc = new DepartementsBloc(OperatorRepository::instance(), WidgetRepository::instance(), shop);
        Recorder rec(*bloc);
        bloc->add(DepartementsEventReload{});
        QVERIFY(rec.waitFor(1));
        QList<Team> teams = shop.config.departements;
        teams.append(team("one0000001"));
        bloc->add(DepartementsEventTeamsChanged{teams});
        teams.append(team("two0000002"));
        bloc->add(DepartementsEventTeamsChanged{teams});
        // At this point the list with one new department is on its way and the list with both is
        // still waiting behind it.
        delete bloc;
        // Polls the store, since no bloc is left to publish an outcome. Only the waiting list
        // satisfies this, with both new departments at its end.
        QVERIFY(QTest::qWaitFor([&] { return storedCodes(m_fixture, kShopWidget) == codes(teams); }, 10000));
    }

    // ---- the page

    void landingModeBanner_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<bool>("shown");
        QTest::newRow("single page") << kShopWidget << true;
        QTest::newRow("landing page") << kBlogWidget << false;
    }
    void landingModeBanner()
    {
        QFETCH(QString, widget);
        QFETCH(bool, shown);
        StackWindow below;
        auto *root = below.stack()->top();
        const MWidget w = loadWidget(widget);
        auto *page = new DepartementsScreen(w, false);
        // push() is a task that finishes when the pushed page's place on the stack is given up.
        // Keeping it lets the test see when the opener is told.
        auto pushed = startTask(below.stack()->push(page));
        QVERIFY(QTest::qWaitFor([&] { return page->list()->isVisibleTo(page); }, 10000));
        QCOMPARE(page->landingBanner()->isVisibleTo(page), shown);
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("navTrailing"))->text(), w.name);
        if (!shown)
            return;
        // The editor takes the page's place: its "Back" goes below, and who
        // opened the page hears of it then.
        QTest::mouseClick(page->landingBanner(), Qt::LeftButton, {}, page->landingBanner()->rect().center());
        QTRY_VERIFY(qobject_cast<WidgetInfoScreen *>(below.stack()->top()));
        // Two pages, the root and the editor: the departments page was replaced and not covered.
        QCOMPARE(below.stack()->depth(), 2);
        // Gives a task that finished too early the time to show it before the check below.
        QTest::qWait(50);
        QVERIFY(!pushed->done);
        below.stack()->pop();
        QTRY_VERIFY(pushed->done);
        QCOMPARE(below.stack()->top(), root);
    }

    void newDepartementFromThePage()
    {
        Page p(loadWidget(kShopWidget));
        QVERIFY(p.waitLoaded());
        p.page->newButton()->click();
        auto *editor = waitForPopup<DepartementTitleScreen>();
        QVERIFY(editor);
        // A new department starts with the first emoji of the list, which is also the image it is
        // saved with below.
        QCOMPARE(editor->chosenEmoji(), std::optional<int>(0));
        QVERIFY(editor->titleInput()->text().isEmpty());
        QCOMPARE(editor->titleInput()->editor()->placeholderText(), QString::fromUtf8("مثال : واحد فنی"));
        editor->titleInput()->editor()->setText(QString::fromUtf8("واحد فنی"));
        editor->descriptionInput()->editor()->setText(QString::fromUtf8("آیا سوال فنی دارید؟"));
        editor->okButton()->click();
        // The shop's two departments and the new one.
        QTRY_COMPARE(p.teams().size(), 3);
        const Team made = p.teams().last();
        QCOMPARE(made.title, QString::fromUtf8("واحد فنی"));
        QCOMPARE(made.image, departementEmojis().first());
        QVERIFY(made.partners.empty());
        // Polled separately from the page's list, which already shows the department before the
        // service has it.
        QTRY_COMPARE(storedCodes(m_fixture, kShopWidget), codes(p.teams()));
        QCOMPARE(p.page->list()->model()->rowCount(), 3);
        // The list is exactly as tall as its three rows, so all of them are in view without
        // scrolling inside the list.
        QCOMPARE(p.page->list()->height(), 3 * p.rowRect(0).height());
    }

    // The picker the row's menu opens draws "انتخاب همه" as each operator
    // row's check box, light and dark.
    void thePickersSelectAllIsARowsCheckBox_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void thePickersSelectAllIsARowsCheckBox()
    {
        QFETCH(bool, dark);
        Page p(loadWidget(kShopWidget), dark);
        QVERIFY(p.waitLoaded());
        // Goes through real clicks on the row and its menu entry, so the picker is drawn in the
        // state an operator meets.
        QTest::mouseClick(p.page->list()->viewport(), Qt::LeftButton, {}, p.rowRect(1).center());
        auto *menu = waitForPopup<QMenu>();
        QVERIFY(menu);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[0]).center());
        // A QPointer turns null if the picker is deleted, so later use cannot reach a dead dialog.
        QPointer<DepartementOperatorsScreen> picker;
        // Looked up as a child of the window and waited for until visible, as the comparison of
        // its drawing needs a picker that is on screen.
        QTRY_VERIFY((picker = p.window.window()->findChild<DepartementOperatorsScreen *>()) && picker->isVisible());
        const QString differs = selectAllDiffersFromTheRows(picker);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        picker->reject();
    }

    // A row's menu: choose operators, edit, delete (asked first).
    void rowMenu()
    {
        Page p(loadWidget(kShopWidget));
        QVERIFY(p.waitLoaded());
        const auto openMenu = [&](int row) {
            QTest::mouseClick(p.page->list()->viewport(), Qt::LeftButton, {}, p.rowRect(row).center());
            return waitForPopup<QMenu>();
        };
        QMenu *menu = openMenu(1);
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 3);
        QCOMPARE(menu->actions()[0]->text(), QString::fromUtf8("انتخاب اپراتور ها"));
        QCOMPARE(menu->actions()[1]->text(), QString::fromUtf8("ویرایش عنوان و توضیحات"));
        // trigger() runs the action but does not close the menu, as a click would. It is closed by
        // hand, or waitForPopup() would keep finding the menu in front of the picker.
        menu->actions()[0]->trigger();
        menu->close();
        auto *picker = waitForPopup<DepartementOperatorsScreen>();
        QVERIFY(picker);
        // Both of the shop's operators were chosen: that is all of them.
        QVERIFY(picker->choice().all());
        // Every operator is chosen already, so the tap takes one off and leaves kSara alone.
        picker->tapOperator(1);
        picker->confirm();
        QTRY_COMPARE(partnerIds(p.teams()[1]), QStringList{kSara});
        QTRY_COMPARE(sentConfigs().size(), 1);
        // Row 1 of the sent list carries the new operators, written as a plain array of their
        // codes.
        QVERIFY(sentConfigs()[0]["departements"][1]["partners"] == nlohmann::json::array({"opsara0001"}));

        menu = openMenu(0);
        QVERIFY(menu);
        menu->actions()[1]->trigger();
        menu->close();
        auto *editor = waitForPopup<DepartementTitleScreen>();
        QVERIFY(editor);
        QCOMPARE(editor->titleInput()->text(), p.teams()[0].title);
        editor->titleInput()->editor()->setText(QStringLiteral("Online"));
        editor->confirm();
        QTRY_COMPARE(p.teams()[0].title, QStringLiteral("Online"));
        // An edit keeps the department's code, which is what ties the result to its row.
        QCOMPARE(p.teams()[0].code, QStringLiteral("firstDefault"));
        QTRY_COMPARE(sentConfigs().size(), 2);

        // Answers "no" first and "yes" second. After "no" the row is still there, so the second
        // round can ask about the same one.
        for (const int answer : {0, 1}) {
            menu = openMenu(0);
            QVERIFY(menu);
            menu->actions()[2]->trigger();
            menu->close();
            AlertDialog *alert = waitForAlert();
            QVERIFY(alert);
            QCOMPARE(alert->title(), QString::fromUtf8("هشدار!"));
            QCOMPARE(alert->text(), QString::fromUtf8("میخواهید این مورد را حذف کنید؟"));
            QCOMPARE(alert->action(0)->text(), QString::fromUtf8("خیر"));
            QCOMPARE(alert->action(1)->text(), QString::fromUtf8("بله، حذف شود"));
            alert->action(answer)->click();
            QTest::qWait(100);
        }
        QTRY_COMPARE(codes(p.teams()), QStringList{"sales00001"});
        // The operator choice, the edit and one deletion: answering "no" sent nothing.
        QTRY_COMPARE(sentConfigs().size(), 3);
        QTRY_COMPARE(storedCodes(m_fixture, kShopWidget), QStringList{"sales00001"});
    }

    // The operator picker, the department editor and its emoji alert, each
    // opened by the operator's clicks, come as the console's one dialog over
    // a shade that dims the whole window.
    void theDialogsDimTheWindow()
    {
        Page p(loadWidget(kShopWidget));
        QVERIFY(p.waitLoaded());
        QWidget *window = p.window.window();
        // True only for a visible shade with the window's full size. A shade that covers just the
        // page, or one left behind hidden, does not count.
        const auto dimmed = [window] {
            for (QWidget *shade : window->findChildren<QWidget *>(QStringLiteral("panelShade")))
                if (shade->isVisible() && shade->geometry() == window->rect())
                    return true;
            return false;
        };
        // Picks a menu entry with real clicks: entry 0 opens the operator picker and entry 1 the
        // editor.
        const auto choose = [&](int row, int entry) {
            QTest::mouseClick(p.page->list()->viewport(), Qt::LeftButton, {}, p.rowRect(row).center());
            auto *menu = waitForPopup<ConsoleMenu>();
            QVERIFY(menu);
            // The click below aims at an entry's rectangle, so the menu has to be on screen and
            // laid out first.
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[entry]).center());
        };
        choose(1, 0);
        auto *picker = waitForPopup<DepartementOperatorsScreen>();
        QVERIFY(picker);
        QVERIFY(dimmed());
        picker->close();
        QTRY_VERIFY(!dimmed());

        choose(0, 1);
        auto *editor = waitForPopup<DepartementTitleScreen>();
        QVERIFY(editor);
        QVERIFY(dimmed());
        QTest::mouseClick(editor->changeEmojiButton(), Qt::LeftButton);
        auto *alert = waitForPopup<ChangeEmojiAlert>();
        QVERIFY(alert);
        // One shade for the editor and a second for the alert over it, both visible.
        QCOMPARE(window->findChildren<QWidget *>(QStringLiteral("panelShade")).size(), 2);
        for (QWidget *shade : window->findChildren<QWidget *>(QStringLiteral("panelShade")))
            QVERIFY(shade->isVisible());
        QTest::mouseClick(alert->okButton(), Qt::LeftButton);
        QTRY_VERIFY(!alert->isVisible());
        // Closing the alert takes only its own shade away; the editor's still dims the window
        // until the editor closes too.
        QVERIFY(dimmed());
        QTest::mouseClick(editor->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!dimmed());
    }

    // A row dragged over another place moves there; a short drag back is nothing.
    void draggingRows_data()
    {
        // The drop place is given as a row and a half of it: the lower half means the gap below
        // that row, the upper half the gap above it. Row 0 let go over the lower half of row 2
        // lands in gap 3, the end of the list.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("overRow");
        QTest::addColumn<bool>("lowerHalf");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first below the last") << 0 << 2 << true << QStringList{"sales00001", "c", "firstDefault"};
        QTest::newRow("last above the first") << 2 << 0 << false << QStringList{"c", "firstDefault", "sales00001"};
        QTest::newRow("let go where it was") << 1 << 1 << false << QStringList{"firstDefault", "sales00001", "c"};
    }
    void draggingRows()
    {
        QFETCH(int, from);
        QFETCH(int, overRow);
        QFETCH(bool, lowerHalf);
        QFETCH(QStringList, order);
        MWidget shop = loadWidget(kShopWidget);
        shop.config.departements.append(team("c"));
        Page p(shop);
        QVERIFY(p.waitLoaded());
        QWidget *viewport = p.page->list()->viewport();
        const QPoint start = p.rowRect(from).center();
        const QRect over = p.rowRect(overRow);
        // Four pixels inside the row's edge, clearly within the wanted half and still on that row.
        const QPoint end(over.center().x(), lowerHalf ? over.bottom() - 4 : over.top() + 4);
        QTest::mousePress(viewport, Qt::LeftButton, {}, start);
        // Five steps along the way and not one jump, so the list sees the pointer travel as it
        // does in a real drag.
        for (int i = 1; i <= 5; ++i) {
            // A drag's move event names no button as its cause and the left one as held down.
            // Without the held button it would be mere hovering.
            QMouseEvent move(QEvent::MouseMove, start + (end - start) * i / 5, viewport->mapToGlobal(start + (end - start) * i / 5),
                             Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(viewport, &move);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
        // Also gives an unwanted save time to arrive: the check for 0 requests below passes on its
        // first look and would not wait by itself.
        QTest::qWait(100);
        // The same press and release opens the row's menu when the pointer stays put, so a drag
        // must not end as a click, even one that changes nothing.
        QVERIFY(!qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        QCOMPARE(codes(p.teams()), order);
        const bool moved = order != QStringList{"firstDefault", "sales00001", "c"};
        // Letting a row go where it was sends no save at all.
        QTRY_COMPARE(sentConfigs().size(), moved ? 1 : 0);
        if (moved)
            QTRY_COMPARE(storedCodes(m_fixture, kShopWidget), order);
    }

    // A refusal is told with the console's alert over the server's list; a
    // change without an answer stays, with a way to send it again.
    void aRefusalIsToldOnThePage()
    {
        // Drawn in the console's own fonts, as its wrapping is read below.
        theme::installFonts();
        Page p(loadWidget(kShopWidget));
        QVERIFY(p.waitLoaded());
        QVERIFY(!AlertDialog::current());
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QStringLiteral("refuse"));
        p.page->move(1, 0);
        AlertDialog *alert = nullptr;
        QTRY_VERIFY((alert = AlertDialog::current()));
        // The expected text comes from the function that words refusals, so the test checks which
        // case is told and does not repeat the wording.
        QCOMPARE(alert->text(), refusalText(Refusal{QString::fromUtf8("تغییر دپارتمان ها"), true, InputKept::Stored, {}}));
        // Wrapped evenly: the sentence does not end on a line of one word.
        const QStringList lines = drawnLines(alert->findChild<QLabel *>(QStringLiteral("alertText")));
        // With a single line the check of the last line would say nothing about wrapping.
        QVERIFY2(lines.size() > 1, qPrintable(lines.join(QLatin1Char('|'))));
        QVERIFY2(lines.last().contains(QLatin1Char(' ')), qPrintable(lines.join(QLatin1Char('|'))));
        QTest::mouseClick(alert->action(0), Qt::LeftButton);
        QTRY_VERIFY(!AlertDialog::current());
        QVERIFY(!p.page->retrySaveButton()->isVisibleTo(p.page));
        QCOMPARE(codes(p.teams()), (QStringList{"firstDefault", "sales00001"}));
        // The model is asked as well as the bloc, as the rows have to go back to the server's
        // order and not just the state behind them.
        QCOMPARE(p.page->list()->model()->index(0, 0).data(DepartementListModel::CodeRole).toString(),
                 QStringLiteral("firstDefault"));

        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QStringLiteral("drop"));
        // The same move again, which the refusal above had undone. This time it stays in the list,
        // because nobody knows whether the service has it.
        p.page->move(1, 0);
        QTRY_VERIFY(p.page->retrySaveButton()->isVisibleTo(p.page));
        QTRY_VERIFY((alert = AlertDialog::current()));
        QCOMPARE(alert->text(), refusalText(Refusal{QString::fromUtf8("دپارتمان ها"), false, InputKept::Here, {}}));
        QTest::mouseClick(alert->action(0), Qt::LeftButton);
        QTRY_VERIFY(!AlertDialog::current());
        QCOMPARE(p.page->list()->model()->index(0, 0).data(DepartementListModel::CodeRole).toString(),
                 QStringLiteral("sales00001"));
        // The fault is lifted before the retry, which sends the list on the page as it stands,
        // with no new move.
        m_fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        QTest::mouseClick(p.page->retrySaveButton(), Qt::LeftButton);
        QTRY_COMPARE(storedCodes(m_fixture, kShopWidget), (QStringList{"sales00001", "firstDefault"}));
        // The store changes before the answer is back, so the outcome is waited for separately
        // before the alert and the button are checked.
        QTRY_COMPARE(std::get<DepartementsListOfDepartements>(p.page->bloc()->state()).saved,
                     std::optional(UploadEnd::Saved));
        QVERIFY(!AlertDialog::current());
        QVERIFY(!p.page->retrySaveButton()->isVisibleTo(p.page));
    }

    void operatorsUnreadOffersARetry()
    {
        // Set before the page is made, so that its very first read gets no answer.
        m_fixture.standIn().fault(QStringLiteral("wi/get-di.php"), QStringLiteral("drop"));
        Page p(loadWidget(kShopWidget));
        // Already there as a child of the page while hidden, so the same pointer serves until the
        // retry has succeeded.
        auto *failure = p.page->findChild<QWidget *>(QStringLiteral("readFailure"));
        QTRY_VERIFY(failure->isVisibleTo(p.page));
        QVERIFY(!p.page->list()->isVisibleTo(p.page));
        // It says what the operator misses here, and why.
        const QString said = failure->findChild<QLabel *>(QStringLiteral("readFailureText"))->text();
        QVERIFY2(said.startsWith(QStringLiteral("دپارتمان ها نمایش داده نشد")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("اپراتور های این ویجت")), qPrintable(said));
        m_fixture.standIn().fault(QStringLiteral("wi/get-di.php"), QString());
        p.page->findChild<QPushButton *>(QStringLiteral("readFailureRetry"))->click();
        QVERIFY(p.waitLoaded());
        QVERIFY(!failure->isVisibleTo(p.page));
    }

    // ---- the editor and its wheel

    void editorOpensOnTheDepartment_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<int>("chosen");  // -1: none
        QTest::newRow("listed emoji") << departementEmojis().value(19) << 19;
        // This emoji is not in the wheel's list, so no entry is chosen, and it must still be shown
        // and kept.
        QTest::newRow("emoji from elsewhere") << QString::fromUcs4(U"\u2708\uFE0F") << -1;
    }
    void editorOpensOnTheDepartment()
    {
        QFETCH(QString, image);
        QFETCH(int, chosen);
        StackWindow window;
        Team t = team("abc", {kJohn});
        t.image = image;
        auto *editor = DepartementTitleScreen::open(window.stack(), t, false);
        // Stays empty until the editor reports a result, which tells "nothing sent" apart from a
        // department with empty fields.
        std::optional<Team> got;
        connect(editor, &DepartementTitleScreen::edited, this, [&](const Team &e) { got = e; });
        QCOMPARE(editor->chosenEmoji(), chosen < 0 ? std::nullopt : std::optional<int>(chosen));
        // The label shows emojiShown() of the image, while the department keeps the image itself,
        // as checked further down.
        QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("departementEmoji"))->text(), emojiShown(image));
        QCOMPARE(editor->titleInput()->text(), t.title);
        QCOMPARE(editor->descriptionInput()->text(), t.content);
        QCOMPARE(editor->width(), 1280 - 580);
        QCOMPARE(editor->height(), 370);
        editor->descriptionInput()->editor()->clear();
        editor->confirm();
        QVERIFY(got);
        QCOMPARE(got->code, t.code);
        QCOMPARE(got->image, image);  // kept unless another was chosen
        QCOMPARE(got->title, t.title);
        QVERIFY(got->content.isEmpty());  // an empty description is accepted
        // The editor has no field for operators, so they have to pass through it untouched.
        QCOMPARE(partnerIds(*got), QStringList{kJohn});
    }

    // The wheel: opened at the chosen emoji, every turn a choice, only "OK"
    // closes it; the editor then shows the emoji and fills emptied fields.
    void changingTheEmoji()
    {
        StackWindow window;
        Team t = team("abc");
        auto *editor = DepartementTitleScreen::open(window.stack(), t, false);
        std::optional<Team> got;
        bool closedEmpty = false;
        connect(editor, &DepartementTitleScreen::edited, this, [&](const Team &e) { got = e; });
        connect(editor, &QDialog::rejected, this, [&] { closedEmpty = true; });
        // Emptied before the wheel opens, to see the title filled again once the wheel is closed.
        editor->titleInput()->editor()->clear();
        editor->changeEmojiButton()->click();
        auto *alert = waitForPopup<ChangeEmojiAlert>();
        QVERIFY(alert);
        EmojiWheel *wheel = alert->wheel();
        QCOMPARE(wheel->height(), 250);
        QCOMPARE(wheel->selected(), 2);
        QVERIFY(MyCustomScrollBehavior::appliesTo(wheel));
        // An entry is 50 pixels tall. The wheel opens at entry 2, so three entries and 10 pixels
        // further is 5 and a fifth, which counts as entry 5.
        wheel->verticalScrollBar()->setValue(wheel->verticalScrollBar()->value() + 3 * 50 + 10);
        QCOMPARE(wheel->selected(), 5);
        // The editor follows each turn at once, without waiting for the alert's button.
        QCOMPARE(editor->chosenEmoji(), std::optional<int>(5));
        QTest::keyClick(wheel, Qt::Key_Down);
        QCOMPARE(editor->chosenEmoji(), std::optional<int>(6));
        // A press beside the alert leaves it open.
        QTest::mouseClick(alert, Qt::LeftButton, {}, QPoint(-20, -20));
        QTest::qWait(50);
        QCOMPARE(QApplication::activePopupWidget(), alert);
        alert->okButton()->click();
        // With the alert gone, the editor is the active popup again.
        QTRY_COMPARE(QApplication::activePopupWidget(), editor);
        QCOMPARE(editor->findChild<QLabel *>(QStringLiteral("departementEmoji"))->text(), emojiShown(departementEmojis()[6]));
        QCOMPARE(editor->titleInput()->text(), t.title);  // the emptied field, filled again

        editor->closeButton()->click();
        QTRY_VERIFY(closedEmpty);
        // Closing the editor rejects it: nothing is reported, so the emoji chosen on the wheel is
        // dropped too.
        QVERIFY(!got);
    }

    // The wheel turns when dragged with the mouse.
    void theWheelFollowsAMouseDrag()
    {
        QWidget window;
        window.resize(300, 300);
        // Has the window as its parent but lives on the stack. It is declared after the window, so
        // it is destroyed first and leaves the parent's children before the window deletes them.
        EmojiWheel wheel(departementEmojis(), 0, false, &window);
        wheel.setFixedSize(300, 250);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget *viewport = wheel.viewport();
        QPoint at(150, 200);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        // Twelve steps of 12 pixels, 144 in all, take the pointer from 200 up to 56. The pauses
        // spread the moves over time, so they arrive as a motion and not as one leap.
        for (int i = 0; i < 12; ++i) {
            at.ry() -= 12;
            QTest::qWait(16);
            QTest::mouseMove(viewport, at);
        }
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        // Dragging upwards brings later entries to the middle, so the choice has to leave entry 0.
        QVERIFY(QTest::qWaitFor([&] { return wheel.selected() > 0; }, 3000));
        // It comes to rest on an entry.
        QVERIFY(QTest::qWaitFor([&] { return wheel.verticalScrollBar()->value() % 50 == 0; }, 5000));
    }
};

// Makes the main function with a QApplication, which the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDepartements)
#include "tst_departements.moc"
