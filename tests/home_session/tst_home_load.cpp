#include "home_fixture.h"

#include "data/box/box.h"
#include "data/repository/widget_repository.h"
#include "data/source/preference_store.h"
#include "data/channels.h"
#include "socketio/socket_io_client.h"
#include "ui/utils/core/ownership.h"

#include <QSignalSpy>
#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// The order of the list is kept, so a comparison checks the order of the members as well as who
// they are.
QStringList ausOf(const QList<Di> &list)
{
    QStringList out;
    for (const Di &d : list)
        out << d.opAu;
    return out;
}

QStringList widgetAusOf(const QList<PartnerWidget> &list)
{
    QStringList out;
    // One text carries the widget, its creator and the remaning flag, so a single comparison
    // covers all three: a widget of Sara's with the flag set reads as kShopWidget/kSara/credit,
    // and without it the text ends after the creator.
    for (const PartnerWidget &w : list)
        out << w.widgetAu + QLatin1Char('/') + w.creatorAu + (w.remaning ? QStringLiteral("/credit") : QString());
    return out;
}

QString stateName(const HomeState &state)
{
    return std::visit(
        [](const auto &s) -> QString {
            using T = std::decay_t<decltype(s)>;
            // T has to be the decayed type, because s is a const reference and its declared type
            // would match none of the names below. The closing else takes whatever is left, so an
            // alternative newly added to HomeState would be reported as LoadFailed until it gets a
            // branch here.
            if constexpr (std::is_same_v<T, HomeInitial>) return QStringLiteral("Initial");
            else if constexpr (std::is_same_v<T, HomeShowApp>) return QStringLiteral("ShowApp");
            else if constexpr (std::is_same_v<T, HomeFirstStep>) return QStringLiteral("FirstStep");
            else if constexpr (std::is_same_v<T, HomeNoWidgetError>) return QStringLiteral("NoWidget");
            else if constexpr (std::is_same_v<T, HomeNoAuError>) return QStringLiteral("NoAu");
            else if constexpr (std::is_same_v<T, HomeNewWidget>) return QStringLiteral("NewWidget");
            else return QStringLiteral("LoadFailed");
        },
        state);
}

QStringList namesOf(const StateLog &log)
{
    QStringList out;
    for (const auto &s : log.states)
        out << stateName(s);
    return out;
}

}  // namespace

// The slots share one fixture, started once, while the controller and its logs are locals of each
// test. No slot may therefore count on a session that an earlier one loaded.
class TestHomeLoad : public QObject {
    Q_OBJECT

    HomeFixture m_fixture;

    // A controller whose load has finished.
    std::unique_ptr<HomeBloc> loaded(std::unique_ptr<StateLog> &log)
    {
        auto bloc = m_fixture.makeBloc();
        log = std::make_unique<StateLog>(*bloc);
        bloc->add(HomeLoad{});
        // A QVERIFY returns without a value and so cannot stand in a function that returns a
        // pointer. A load that does not finish comes back as null instead, and the callers verify
        // the pointer before they use it.
        if (!waitForSession(*log))
            return nullptr;
        return bloc;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    // Qt Test calls this before every test function and again before every row of a data-driven
    // one, so the rows do not build on each other.
    void init() { m_fixture.reset(); }

    void loadPublishesTheSessionTwice()
    {
        auto bloc = m_fixture.makeBloc();
        StateLog log(*bloc);
        // The initial state is read from the controller, because the log does not hold it: the
        // comparison below expects two entries, both of them sessions.
        QVERIFY(std::holds_alternative<HomeInitial>(bloc->state()));
        bloc->add(HomeLoad{});
        QVERIFY(waitForSession(log));
        // The braces contain a comma, which the preprocessor would take for an argument separator.
        // The extra parentheses keep the list one macro argument.
        QCOMPARE(namesOf(log), (QStringList{"ShowApp", "ShowApp"}));

        // These checks read the first of the two sessions, so the lists must be complete from the
        // first publication on and not be filled in by the second.
        const auto &first = std::get<HomeShowApp>(log.states.front());
        QVERIFY(!first.visitor);
        QCOMPARE(first.op.au, kSara);
        QCOMPARE(first.mode, QStringLiteral("normal"));
        QVERIFY(first.moveWidgetAu.isEmpty());
        QCOMPARE(first.stream.data(), bloc->homeStream());
        QCOMPARE(getWidgetAuList(first.di), (QStringList{kShopWidget, kBlogWidget}));
        QCOMPARE(ausOf(first.partners), (QStringList{kJohn}));
        QCOMPARE(widgetAusOf(first.partnerWidgets),
                 (QStringList{kShopWidget + "/" + kSara + "/credit", kBlogWidget + "/" + kSara + "/credit"}));
        QVERIFY(first.isCreator);
        QCOMPARE(first.widgets.size(), 2);
        QCOMPARE(first.helpQuestions.size(), 1);
        QCOMPARE(first.helpQuestions.front().code, QStringLiteral("qship00001"));
        // The expected value is wrapped in an optional so that both sides have the same type. A
        // question without a widget then fails the comparison instead of being read as an empty
        // text.
        QCOMPARE(first.helpQuestions.front().widgetAu, std::optional<QString>(kShopWidget));

        // The conversations are in the box, with their unread marks.
        QVERIFY(boxed(QStringLiteral("visita0001")));
        QVERIFY(boxed(QStringLiteral("visitc0003")));
        QVERIFY(boxed(QStringLiteral("visita0001"))->unread);
        QCOMPARE(m_fixture.requestsOf(QStringLiteral("conv/get.php")).size(), 1);
        // This count is waited for, unlike the one above, because the second session can be out
        // before both quick-reply requests have reached the service.
        QVERIFY(QTest::qWaitFor([&] { return m_fixture.requestsOf(QStringLiteral("quick-reply/get.php")).size() == 2; }, 5000));

        // The session's socket and tick, with the rooms in their order.
        QVERIFY(bloc->socket());
        QVERIFY(bloc->presenceRunning());
        const QString pair = channelIdMaker2(kJohn, kSara);
        // The comparison is sensitive to order: the widgets themselves, then the pair of John and
        // Sara, then the operatorsChat channel built on that pair, and last each widget's onlineLi
        // room.
        QCOMPARE(bloc->rooms(), (QStringList{kShopWidget, kBlogWidget, pair,
                                             channelIdMaker(pair, QStringLiteral("operatorsChat")),
                                             kShopWidget + "onlineLi", kBlogWidget + "onlineLi"}));
        // Only the presence of a value is checked here, not its content.
        QVERIFY(preferences().getString(QStringLiteral("appStarted")));
    }

    // A filter change reloads the session and keeps what was started once.
    void reloadKeepsOneSocketAndOneTimer()
    {
        std::unique_ptr<StateLog> log;
        auto bloc = loaded(log);
        QVERIFY(bloc);
        // The address is kept to prove identity: a reload that replaced the socket by an equal one
        // would still fail the comparison below.
        const auto *socket = bloc->socket();
        // Only direct children are counted, so timers that belong to objects below the controller
        // do not disturb the number. It is taken after the first load and serves as the measure
        // for the reloads.
        const auto timers = bloc->findChildren<QTimer *>(Qt::FindDirectChildrenOnly).size();
        // The second reload is added without waiting for the first, so the two can overlap.
        bloc->add(HomeLoad{kShopWidget});
        bloc->add(HomeLoad{kShopWidget});
        // Each load publishes two sessions: two from the first load and two from each reload make
        // six.
        QVERIFY(waitForSession(*log, 6));
        QCOMPARE(bloc->socket(), socket);
        QCOMPARE(bloc->findChildren<QTimer *>(Qt::FindDirectChildrenOnly).size(), timers);
        QCOMPARE(bloc->findChildren<lumeno::sio::SocketIoClient *>(Qt::FindDirectChildrenOnly).size(), 1);
        const auto *last = log->last<HomeShowApp>();
        // The filter names one widget, yet both widgets and both partner widgets are still
        // expected. The sizes also show that reloading does not append to the lists: with three
        // loads adding up, widgets would hold six entries instead of two.
        QCOMPARE(last->helpQuestions.size(), 1);
        QCOMPARE(last->partnerWidgets.size(), 2);
        QCOMPARE(last->partners.size(), 1);
        QCOMPARE(last->widgets.size(), 2);
        QCOMPARE(m_fixture.requestsOf(QStringLiteral("wi/get.php")).size(), 2);  // the first load's only
    }

    // Each row gives the operator who is logged in, the fault to set and the outcome. A value of
    // -1 for partners switches off the three size checks, so the zeros beside it are mere fillers.
    void refusalRoads_data()
    {
        QTest::addColumn<QString>("operatorAu");
        QTest::addColumn<QString>("faultPath");
        QTest::addColumn<QString>("faultKind");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<int>("partners");      // of the last session, -1 without one
        QTest::addColumn<int>("helpQuestions");
        QTest::addColumn<int>("widgets");
        QTest::addColumn<bool>("started");      // socket and timer

        const QStringList session{"ShowApp", "ShowApp"};
        QTest::newRow("first step") << kJohn << "" << "" << QStringList{"FirstStep"} << -1 << 0 << 0 << false;
        // An accepted empty list, against a refused one.
        QTest::newRow("no membership") << kSara << "dis" << "" << QStringList{"NoWidget"} << -1 << 0 << 0 << false;
        QTest::newRow("memberships refused") << kSara << "op/get-di.php" << "refuse" << QStringList{"LoadFailed"} << -1
                                             << 0 << 0 << false;
        // From here to the refused conversations, a refusal costs only its own part of the
        // session. Without the member lists there are 0 partners, but the 1 help question and the
        // 2 widgets remain, and the socket and the tick still start.
        QTest::newRow("member lists refused") << kSara << "wi/get-di.php" << "refuse" << session << 0 << 1 << 2 << true;
        QTest::newRow("help centre refused") << kSara << "help-center/jsons/wishop0001.json" << "refuse" << session << 1
                                             << 0 << 2 << true;
        QTest::newRow("widgets refused") << kSara << "wi/get.php" << "refuse" << session << 1 << 1 << 0 << true;
        QTest::newRow("conversations refused") << kSara << "conv/get.php" << "refuse" << session << 1 << 1 << 2 << true;
        // The connection is dropped here rather than the request refused, because a refusal of
        // this request signs the operator out, which refusedOperatorSignsOut() covers.
        QTest::newRow("operator unreachable") << kSara << "op/get-op.php" << "drop" << QStringList{"LoadFailed"} << -1
                                              << 0 << 0 << false;
        // This is the same request as in the row of the refused member lists. Refused, it costs
        // only the partners; with a reply that cannot be read, the whole load fails.
        QTest::newRow("members unreadable") << kSara << "wi/get-di.php" << "malformed" << QStringList{"LoadFailed"}
                                            << -1 << 0 << 0 << false;
    }
    void refusalRoads()
    {
        QFETCH(QString, operatorAu);
        QFETCH(QString, faultPath);
        QFETCH(QString, faultKind);
        QFETCH(QStringList, states);
        QFETCH(int, partners);
        QFETCH(int, helpQuestions);
        QFETCH(int, widgets);
        QFETCH(bool, started);
        // init() has already reset the fixture with its default operator. This second reset puts
        // in the row's operator and has to come before the controller is made.
        m_fixture.reset(operatorAu);
        if (faultPath == u"dis") {
            // Sara's memberships gone: the service answers her an empty list.
            nlohmann::ordered_json others = nlohmann::ordered_json::array();
            const auto state = m_fixture.standIn().state();
            for (const auto &d : state["dis"]) {
                // Memberships of other operators are kept, so only Sara's are missing. Dumping and
                // parsing the entry again gives it the type of the array it goes into.
                if (d["op-au"] != kSara.toStdString())
                    others.push_back(nlohmann::ordered_json::parse(d.dump()));
            }
            // The state read above is a copy, so the shortened list takes effect only once it is
            // handed back to the service.
            m_fixture.standIn().patchState({{"dis", others}});
        } else if (!faultPath.isEmpty()) {
            m_fixture.standIn().fault(faultPath, faultKind);
        }

        auto bloc = m_fixture.makeBloc();
        StateLog log(*bloc);
        bloc->add(HomeLoad{});
        // The wait ends as soon as the expected number is reached. The pause after it gives a
        // surplus state time to appear, which the exact comparison of names then catches.
        QVERIFY(QTest::qWaitFor([&] { return log.count() >= states.size(); }, 15000));
        QTest::qWait(300);  // nothing further arrives
        QCOMPARE(namesOf(log), states);
        if (const auto *session = log.last<HomeShowApp>(); session && partners >= 0) {
            QCOMPARE(session->partners.size(), partners);
            QCOMPARE(session->helpQuestions.size(), helpQuestions);
            QCOMPARE(session->widgets.size(), widgets);
        }
        // The row with John is the only one that ends in the first step, so his au can be fixed
        // here.
        if (const auto *first = log.last<HomeFirstStep>())
            QCOMPARE(first->au, kJohn);
        if (const auto *failed = log.last<HomeLoadFailed>()) {
            // A dropped connection and an unreadable reply both count as Connection; only a
            // refusal by the service counts as Refused.
            QCOMPARE(failed->failure, faultKind == u"refuse" ? HomeLoadFailure::Refused : HomeLoadFailure::Connection);
            // The load was added without a filter, and the failed state names the default, All, so
            // that a retry can pass it on.
            QCOMPARE(failed->filter, QStringLiteral("All"));
        }
        QCOMPARE(bool(bloc->socket()), started);
        QCOMPARE(bloc->presenceRunning(), started);
        // None of these failures may sign the operator out, so there is no restart and the stored
        // login is still the one the fixture wrote.
        QCOMPARE(m_fixture.restarts, 0);
        QVERIFY(m_fixture.storedLogin().startsWith(QStringLiteral("token-of-")));
    }

    // A refused operator signs out: the login is cleared and, a second later, the application restarts.
    void refusedOperatorSignsOut()
    {
        m_fixture.standIn().fault(QStringLiteral("op/get-op.php"), QStringLiteral("refuse"));
        auto bloc = m_fixture.makeBloc();
        StateLog log(*bloc);
        bloc->add(HomeLoad{});
        QTRY_COMPARE(m_fixture.storedLogin(), QString());
        // This is read as soon as the login is seen to be empty. It fixes the order: the login
        // goes first, and the restart must not have happened in the same step.
        QCOMPARE(m_fixture.restarts, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.restarts, 1, 3000);
        QTRY_COMPARE(namesOf(log), QStringList{"NoAu"});
        QVERIFY(!bloc->socket());
    }

    // A login whose operator id is not stored signs out at once: the sign-in page comes with the restart.
    void noStoredOperatorSignsOut()
    {
        m_fixture.reset(QString());
        auto bloc = m_fixture.makeBloc();
        StateLog log(*bloc);
        bloc->add(HomeLoad{});
        QTRY_COMPARE(namesOf(log), QStringList{"NoAu"});
        QCOMPARE(m_fixture.storedLogin(), QString());
        // Unlike after a refused operator, the restart is already counted when the state is seen,
        // with no delay in between. With no id to ask for, no operator request goes out either.
        QCOMPARE(m_fixture.restarts, 1);
        QVERIFY(m_fixture.requestsOf(QStringLiteral("op/get-op.php")).isEmpty());
        QVERIFY(!bloc->socket());
    }

    // Once the console has been shown, a failing load leaves its states as
    // they are, brings back the open conversation and says it failed.
    void laterFailureKeepsTheSession_data()
    {
        QTest::addColumn<bool>("firstLoad");    // the failure is in the load that shows the console first
        QTest::addColumn<bool>("chatOpen");
        QTest::addColumn<QString>("faultPath");
        QTest::addColumn<QString>("faultKind");
        QTest::addColumn<bool>("started");      // socket and timer

        // The first of the two sessions is out before the conversations fail, so the console
        // counts as shown and the failure comes as a signal, not as a state. The socket and the
        // tick have not been started at that point, hence false in the last column.
        QTest::newRow("first load, conversations unreachable") << true << false << "conv/get.php" << "error" << false;
        QTest::newRow("reload, operator unreachable") << false << true << "op/get-op.php" << "drop" << true;
        QTest::newRow("reload, conversations unreachable") << false << true << "conv/get.php" << "drop" << true;
        QTest::newRow("reload, memberships refused") << false << true << "op/get-di.php" << "refuse" << true;
    }
    void laterFailureKeepsTheSession()
    {
        QFETCH(bool, firstLoad);
        QFETCH(bool, chatOpen);
        QFETCH(QString, faultPath);
        QFETCH(QString, faultKind);
        QFETCH(bool, started);
        auto bloc = m_fixture.makeBloc();
        StateLog log(*bloc);
        QList<std::pair<HomeLoadFailure, QString>> failures;
        QObject::connect(bloc.get(), &HomeBloc::reloadFailed, bloc.get(),
                         [&](HomeLoadFailure failure, const QString &filter) { failures.append({failure, filter}); });
        // Rows with firstLoad skip this part, so the faulty load below is the first one their
        // controller sees.
        if (!firstLoad) {
            bloc->add(HomeLoad{});
            QVERIFY(waitForSession(log));
            if (chatOpen) {
                bloc->add(HomeVisitorSelected{QStringLiteral("visita0001"), kShopWidget});
                QTRY_COMPARE(log.countOf<HomeShowApp>(), 3);
            }
        }
        // The fault is set only now, so that the preparing load and the selection get good
        // replies.
        m_fixture.standIn().fault(faultPath, faultKind);
        bloc->add(HomeLoad{kBlogWidget});
        QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 15000);
        QCOMPARE(failures.front().first,
                 faultKind == u"refuse" ? HomeLoadFailure::Refused : HomeLoadFailure::Connection);
        QCOMPARE(failures.front().second, kBlogWidget);
        // A HomeLoadFailed state would take the place of the console. The failure may be told by
        // the signal alone, which carries the filter of the load that failed.
        QCOMPARE(log.countOf<HomeLoadFailed>(), 0);
        const auto *last = log.last<HomeShowApp>();
        QVERIFY(last);
        // The open visitor belongs to the shop widget while the failing load asked for the blog,
        // and he must still be in the last session.
        QCOMPARE(last->visitor ? last->visitor->au : QString(), chatOpen ? QStringLiteral("visita0001") : QString());
        QCOMPARE(bool(bloc->socket()), started);
        QCOMPARE(bloc->presenceRunning(), started);
    }

    // 2,000 conversations that a NUL and a gateway's error page cut after the
    // eighth are no reply: the load fails as for any unreadable reply, and
    // none of them is kept.
    void conversationsCutByAPageAreRefused()
    {
        nlohmann::ordered_json visitors = m_fixture.standIn().state()["visitors"];
        // The sample is a copy, not a reference, because push_back below can move the elements of
        // the array it came from.
        const nlohmann::ordered_json sample = visitors.at(0);
        for (int i = 0; i < 2000; ++i) {
            nlohmann::ordered_json head = sample;
            head["id"] = std::to_string(5000 + i);
            // The number is padded to eight digits, so i = 0 gives vc00000000 and i = 1999 gives
            // vc00001999, the two looked up at the end.
            head["au"] = QStringLiteral("vc%1").arg(i, 8, 10, QLatin1Char('0')).toStdString();
            head["widget-au"] = kBlogWidget.toStdString();
            // The assignment is a JSON list held in a text field, which is why it is written as a
            // string and not as an array.
            head["active-op"] = R"(["firstDefault:opsara0001"])";
            visitors.push_back(head);
        }
        m_fixture.standIn().patchState({{"visitors", visitors}});
        m_fixture.standIn().fault(QStringLiteral("conv/get.php"), QStringLiteral("page-in-list"));
        auto bloc = m_fixture.makeBloc();
        StateLog log(*bloc);
        QList<HomeLoadFailure> failures;
        QObject::connect(bloc.get(), &HomeBloc::reloadFailed, bloc.get(),
                         [&](HomeLoadFailure failure, const QString &) { failures.append(failure); });
        bloc->add(HomeLoad{kBlogWidget});
        QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 15000);
        QCOMPARE(failures.front(), HomeLoadFailure::Connection);
        // The unreadable reply must not lead to a second request for the conversations.
        QCOMPARE(m_fixture.requestsOf(QStringLiteral("conv/get.php")).size(), 1);
        // The first and the last of the added conversations are looked up as samples of all 2,000.
        QVERIFY(!boxed(QStringLiteral("vc00000000")));
        QVERIFY(!boxed(QStringLiteral("vc00001999")));
    }

    // A retry after a failed load is a new load; the socket and the timer then start once.
    void retryAfterAFailedLoad()
    {
        m_fixture.standIn().fault(QStringLiteral("op/get-di.php"), QStringLiteral("drop"));
        auto bloc = m_fixture.makeBloc();
        StateLog log(*bloc);
        bloc->add(HomeLoad{kBlogWidget});
        // The memberships are asked for before any session is published, so this failure comes as
        // a state and not through reloadFailed.
        QTRY_VERIFY_WITH_TIMEOUT(log.last<HomeLoadFailed>(), 15000);
        QCOMPARE(log.last<HomeLoadFailed>()->filter, kBlogWidget);
        QVERIFY(!bloc->socket());

        // An empty kind lifts the fault from that path.
        m_fixture.standIn().fault(QStringLiteral("op/get-di.php"), QString());
        bloc->add(HomeLoad{log.last<HomeLoadFailed>()->filter});
        // Two sessions are the yield of the retry alone, since the failed load published none.
        QTRY_COMPARE_WITH_TIMEOUT(log.countOf<HomeShowApp>(), 2, 15000);
        QVERIFY(bloc->socket());
        QVERIFY(bloc->presenceRunning());
        QCOMPARE(bloc->findChildren<lumeno::sio::SocketIoClient *>(Qt::FindDirectChildrenOnly).size(), 1);
    }

    void selection_data()
    {
        QTest::addColumn<QString>("au");
        QTest::addColumn<QString>("widgetAu");
        QTest::addColumn<bool>("dropFromBox");
        QTest::addColumn<QString>("faultPath");
        QTest::addColumn<QString>("opened");   // au of the published visitor, "" for none, "-" for no new state
        QTest::addColumn<int>("fetches");      // vi/get-vi.php requests

        QTest::newRow("in the box") << "visita0001" << kShopWidget << false << "" << "visita0001" << 0;
        QTest::newRow("fetched") << "visita0001" << kShopWidget << true << "" << "visita0001" << 1;
        // A refused fetch still publishes a session, only without a visitor. A refused partner,
        // two rows further down, publishes nothing at all.
        QTest::newRow("fetch refused") << "visita0001" << kShopWidget << true << "vi/get-vi.php" << "" << 1;
        // What opens for a partner is not his own au but the id of the channel between him and
        // Sara.
        QTest::newRow("partner") << kJohn << "" << false << "" << channelIdMaker2(kJohn, kSara) << 0;
        QTest::newRow("partner refused") << kJohn << "" << false << "op/get-op.php" << "-" << 0;
    }
    void selection()
    {
        QFETCH(QString, au);
        QFETCH(QString, widgetAu);
        QFETCH(bool, dropFromBox);
        QFETCH(QString, faultPath);
        QFETCH(QString, opened);
        QFETCH(int, fetches);
        std::unique_ptr<StateLog> log;
        auto bloc = loaded(log);
        QVERIFY(bloc);
        // The load fills the box, so the head can be removed only after it. The selection then has
        // to ask the service.
        if (dropFromBox)
            boxed(au)->deleteFromBox();
        if (!faultPath.isEmpty())
            m_fixture.standIn().fault(faultPath, QStringLiteral("refuse"));
        // A value other than 0 is planted first, so that the reset checked below is seen to come
        // from the selection. It is expected in the refused rows too.
        preferences().setString(QStringLiteral("typing"), QStringLiteral("1234"));
        const int before = log->count();

        bloc->add(HomeVisitorSelected{au, widgetAu});
        if (opened == QLatin1String("-")) {
            // There is no event to wait for when nothing is to be published, so a fixed pause
            // takes the place of the polling.
            QTest::qWait(500);
            QCOMPARE(log->count(), before);
        } else {
            QTRY_COMPARE(log->count(), before + 1);
            const auto *session = log->last<HomeShowApp>();
            QCOMPARE(session->visitor ? session->visitor->au : QString(), opened);
        }
        QCOMPARE(preferences().getString(QStringLiteral("typing")), std::optional<QString>(QStringLiteral("0")));
        QCOMPARE(m_fixture.requestsOf(QStringLiteral("vi/get-vi.php")).size(), fetches);
        if (dropFromBox && opened == au)
            QVERIFY(boxed(au));  // the fetched head is stored
    }

    void partnerChatOpensAPseudoVisitor()
    {
        std::unique_ptr<StateLog> log;
        auto bloc = loaded(log);
        QVERIFY(bloc);
        bloc->add(HomeVisitorSelected{kJohn, QString()});
        QTRY_COMPARE(log->countOf<HomeShowApp>(), 3);
        // The shared pointer is copied, so the visitor stays valid whatever the log does later.
        const VisitorPtr v = log->last<HomeShowApp>()->visitor;
        QVERIFY(v);
        QCOMPARE(v->id, QStringLiteral("operator"));
        QCOMPARE(v->widgetAu, QStringLiteral("operatorsChat"));
        QCOMPARE(v->name, std::optional<QString>(QStringLiteral("John Smith")));
        QCOMPARE(v->mail, std::optional<QString>(QStringLiteral("john@example.test")));
        QCOMPARE(v->descr, QStringLiteral("Nan"));
        QCOMPARE(v->tags, QStringLiteral("[]"));
        // The spelling counts: these fields hold NaN, while descr above holds Nan. The optional
        // ones are unwrapped with an empty fallback, so a missing value fails the comparison as
        // well.
        for (const auto &field : {v->phone.value_or(QString()), v->ip, v->os, v->browser, v->activeOp,
                                  v->lastMessageTs.value_or(QString()), v->lastMessage.value_or(QString()),
                                  v->lastAction, v->isTypingVal})
            QCOMPARE(field, QStringLiteral("NaN"));
        QVERIFY(!v->isTyping);
        QVERIFY(!v->pageInfo);
        QVERIFY(v->unread);
        QVERIFY(!v->isInBox());  // the chat stores it when it first saves it
    }

    void transfer()
    {
        std::unique_ptr<StateLog> log;
        auto bloc = loaded(log);
        QVERIFY(bloc);
        StreamLog stream(bloc->homeStream());
        const QString visitor = QStringLiteral("visita0001");
        // The assignment is read before the move, because the one sent later is worked out from
        // the old value.
        const QString activeOp = boxed(visitor)->activeOp;
        bloc->add(HomeVisitorSelected{visitor, kShopWidget});
        QTRY_COMPARE(log->countOf<HomeShowApp>(), 3);

        bloc->add(HomeOnChatMoved{QStringLiteral("firstDefault")});
        QTRY_COMPARE(log->countOf<HomeShowApp>(), 4);
        const auto *moving = log->last<HomeShowApp>();
        QCOMPARE(moving->mode, QStringLiteral("partners"));
        QCOMPARE(moving->moveWidgetAu, kShopWidget);
        // Entering move mode takes the open conversation off the screen; only its widget stays in
        // the session, as moveWidgetAu.
        QVERIFY(!moving->visitor);
        QCOMPARE(stream.controls(), QStringList{"MoveMode"});

        // Closing is ignored during a transfer; a visitor opens without ending it.
        bloc->add(HomeOnChatClosed{});
        bloc->add(HomeVisitorSelected{QStringLiteral("visitc0003"), kBlogWidget});
        // The count goes from four to five through the selection alone. Had the close been obeyed,
        // it would have published a session of its own.
        QTRY_COMPARE(log->countOf<HomeShowApp>(), 5);
        QCOMPARE(log->last<HomeShowApp>()->visitor->au, QStringLiteral("visitc0003"));
        QCOMPARE(stream.controls(), QStringList{"MoveMode"});

        // Picking the partner puts the conversation on him and publishes nothing.
        bloc->add(HomeVisitorSelected{kJohn, QString()});
        QTRY_COMPARE(stream.controls(), (QStringList{"MoveMode", "MoveModeCanceled"}));
        QTest::qWait(200);
        QCOMPARE(log->countOf<HomeShowApp>(), 5);
        const auto sent = m_fixture.requestsOf(QStringLiteral("vi/set-op.php"));
        QCOMPARE(sent.size(), 1);
        // The conversation that moves is the one open when the transfer began, not visitc0003,
        // which was opened in between.
        QCOMPARE(text(sent.front()["payload"]["vi"]), visitor);
        QCOMPARE(text(sent.front()["payload"]["op"]), putChatOnOp(QStringLiteral("firstDefault"), activeOp, kJohn));

        // After the transfer the same partner opens the operator chat.
        bloc->add(HomeVisitorSelected{kJohn, QString()});
        // The very same event now publishes a session, because the transfer has ended and a
        // partner's au means a chat with him again.
        QTRY_COMPARE(log->countOf<HomeShowApp>(), 6);
        QCOMPARE(log->last<HomeShowApp>()->visitor->id, QStringLiteral("operator"));
    }

    // A transfer that did not happen leaves move mode and says so.
    void failedTransferIsReported_data()
    {
        QTest::addColumn<QString>("fault");
        // This row is the control: the transfer succeeds and the failure signal must stay silent,
        // though the stream shows the same two controls.
        QTest::newRow("accepted") << "";
        QTest::newRow("refused") << "refuse";
        QTest::newRow("connection dropped") << "drop";
    }
    void failedTransferIsReported()
    {
        QFETCH(QString, fault);
        std::unique_ptr<StateLog> log;
        auto bloc = loaded(log);
        QVERIFY(bloc);
        StreamLog stream(bloc->homeStream());
        QSignalSpy failed(bloc.get(), &HomeBloc::transferFailed);
        bloc->add(HomeVisitorSelected{QStringLiteral("visita0001"), kShopWidget});
        QTRY_COMPARE(log->countOf<HomeShowApp>(), 3);
        bloc->add(HomeOnChatMoved{QStringLiteral("firstDefault")});
        if (!fault.isEmpty())
            m_fixture.standIn().fault(QStringLiteral("vi/set-op.php"), fault);
        bloc->add(HomeVisitorSelected{kJohn, QString()});
        QTRY_COMPARE(stream.controls(), (QStringList{"MoveMode", "MoveModeCanceled"}));
        // The signal is counted without a further wait, so it has to be out by the time the end of
        // move mode is seen on the stream.
        QCOMPARE(failed.size(), fault.isEmpty() ? 0 : 1);
        // The message is compared word for word, so a change of its wording has to be made here
        // too.
        if (!fault.isEmpty())
            QCOMPARE(failed.front().front().toString(), QStringLiteral("گفتگو منتقل نشد. لطفاً دوباره تلاش کنید."));
    }

    void cancelAndCloseAndNothingToMove()
    {
        std::unique_ptr<StateLog> log;
        auto bloc = loaded(log);
        QVERIFY(bloc);
        StreamLog stream(bloc->homeStream());

        // Nothing open: a transfer has nothing to move.
        bloc->add(HomeOnChatMoved{QStringLiteral("firstDefault")});
        QCOMPARE(log->countOf<HomeShowApp>(), 2);
        QVERIFY(stream.items.isEmpty());

        bloc->add(HomeVisitorSelected{QStringLiteral("visita0001"), kShopWidget});
        QTRY_COMPARE(log->countOf<HomeShowApp>(), 3);
        bloc->add(HomeOnChatMoved{QStringLiteral("firstDefault")});
        bloc->add(HomeCancelMove{});
        // Four sessions: two of the load, one of the selection and one for entering move mode.
        QCOMPARE(log->countOf<HomeShowApp>(), 4);  // the cancel publishes nothing
        QCOMPARE(stream.controls(), (QStringList{"MoveMode", "MoveModeCanceled"}));

        bloc->add(HomeVisitorSelected{QStringLiteral("visita0001"), kShopWidget});
        QTRY_COMPARE(log->countOf<HomeShowApp>(), 5);
        bloc->add(HomeOnChatClosed{});
        // The close publishes within add(), so the sixth session is there without waiting.
        QCOMPARE(log->countOf<HomeShowApp>(), 6);
        QVERIFY(!log->last<HomeShowApp>()->visitor);
        QCOMPARE(stream.controls(), (QStringList{"MoveMode", "MoveModeCanceled", "closedNow"}));
        bloc->add(HomeOnNeedUpdate{});
        // This counts states of every kind, not only sessions, so the update request may publish
        // nothing whatever.
        QCOMPARE(log->count(), 6);
    }

    void darkModeAndNewWidget()
    {
        std::unique_ptr<StateLog> log;
        auto bloc = loaded(log);
        QVERIFY(bloc);
        QVERIFY(!log->last<HomeShowApp>()->dark);
        bloc->add(HomeDarkChanged{true});
        // The change is stored and published within add(), so both can be read straight away. The
        // new-widget state that follows must carry the same dark setting.
        QCOMPARE(preferences().getBool(QStringLiteral("darkMode")), std::optional<bool>(true));
        QVERIFY(log->last<HomeShowApp>()->dark);
        bloc->add(HomeMakeWidgetButtonClicked{});
        QVERIFY(std::get<HomeNewWidget>(log->states.back()).dark);
    }

    void closeEndsTheSession()
    {
        std::unique_ptr<StateLog> log;
        auto bloc = loaded(log);
        QVERIFY(bloc);
        // A QPointer turns null if its object is deleted, so it tells a stream that is closed from
        // one that is gone. The stream has to outlive close().
        QPointer<HomeStream> stream = bloc->homeStream();
        bloc->close();
        QVERIFY(!bloc->presenceRunning());
        QVERIFY(stream->isClosed());
        const int before = log->count();
        // One event that would publish at once and one that would ask the service are both added
        // after the close, and neither may leave a state.
        bloc->add(HomeOnChatClosed{});
        bloc->add(HomeLoad{});
        QTest::qWait(300);
        QCOMPARE(log->count(), before);
    }

    // A close while the load waits for the server starts nothing afterwards.
    void closeDuringALoadStartsNothing_data()
    {
        QTest::addColumn<int>("closeAfterRequests");
        // With 0 the close follows the load event directly. The other numbers let the load get
        // further before it is cut off.
        for (int n : {0, 1, 3, 6})
            QTest::addRow("after %d requests", n) << n;
    }
    void closeDuringALoadStartsNothing()
    {
        QFETCH(int, closeAfterRequests);
        auto bloc = m_fixture.makeBloc();
        StateLog log(*bloc);
        bloc->add(HomeLoad{});
        QVERIFY(QTest::qWaitFor([&] { return int(m_fixture.received().size()) >= closeAfterRequests; }, 10000));
        // Polling the service takes time of its own: the load may have published once meanwhile.
        const int atClose = log.count();
        bloc->close();
        // The pause gives replies still on their way time to arrive, since they could start the
        // socket or the tick late.
        QTest::qWait(1500);
        QVERIFY(!bloc->socket());
        QVERIFY(!bloc->presenceRunning());
        QCOMPARE(bloc->findChildren<QTimer *>(Qt::FindDirectChildrenOnly).size(), 0);
        QCOMPARE(log.count(), atClose);
    }
};

// The class with Q_OBJECT stands in a source file, so its moc file has to be included below, or
// its meta-object would be undefined when linking.
QTEST_MAIN(TestHomeLoad)
#include "tst_home_load.moc"
