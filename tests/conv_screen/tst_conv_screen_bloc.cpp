/*
 * Drives a ConvScreenBloc through the shared repositories, a box kept in a temporary directory and
 * a request server the tests can make fail, and records the states it publishes so that tests can
 * count and inspect them. Before each test a filled box, a new stream and a new controller are
 * prepared; afterwards controller and stream are destroyed and the pause is waited out, because
 * box, pause flag and repositories are process-wide and outlive a test. The refresh limit reads a
 * clock the tests advance by hand, whereas the pause ends in real time and has to be waited for.
 */
#include "home/home_fixture.h"
#include "stand_in.h"
#include "wait_for.h"
#include "support/memory_credential_store.h"

#include "data/box/box.h"
#include "data/box/box_store.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "ui/conv_screen/conv_screen_bloc.h"
#include "ui/utils/core/listerners_manager.h"

#include <QTemporaryDir>
#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

namespace {

const QString kSep = QString::fromLatin1(kLastMessageSeparator);

QString name(const ConvScreenState &s)
{
    if (std::holds_alternative<ConvScreenInitial>(s))
        return QStringLiteral("Initial");
    if (std::holds_alternative<ConvScreenValueUpdate>(s))
        return QStringLiteral("ValueUpdate");
    if (std::holds_alternative<ConvScreenLogoutState>(s))
        return QStringLiteral("Logout");
    // Whatever alternative was not tested above lands here, so a new state type would be reported
    // as LoadFailed until it gets its own branch.
    return QStringLiteral("LoadFailed");
}

}  // namespace

class TestConvScreenBloc : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    StandIn m_standIn;
    std::unique_ptr<HomeStream> m_stream;
    // Declared after m_stream so that it is destroyed first: the controller is handed a raw
    // pointer to the stream.
    std::unique_ptr<ConvScreenBloc> m_bloc;
    // In order of publication. An unchanged size is how the tests show that an event published
    // nothing.
    QList<ConvScreenState> m_states;
    // Milliseconds. It is not reset between tests and only moves forward.
    qint64 m_now = 1'000'000;
    MemoryCredentialStore *m_credentials = nullptr;

    std::shared_ptr<Box> box() { return viListBox(); }

    // The fixture box: one conversation on me, one waiting, one closed, one of the blog.
    void fillBox()
    {
        box()->clear();
        std::vector<BoxValue> values;
        for (const VisitorPtr &v : {visitor("vi-me", kMe, "2024-05-12 10:00:00"),
                                    visitor("vi-wait", "waiting", "2024-05-12 11:00:00"),
                                    visitor("vi-closed", "closed", "2024-05-12 09:00:00"),
                                    visitor("vi-blog", kMe, "2024-05-12 08:00:00", true, kBlogAu)})
            values.emplace_back(v);
        box()->addAll(std::move(values));
        // Runs what the writes have queued while init() has not yet built the controller, so that
        // the filling is not mistaken for a later change.
        QCoreApplication::processEvents();
    }

    ConvScreenBloc *newBloc()
    {
        m_bloc = std::make_unique<ConvScreenBloc>(OperatorRepository::instance(), WidgetRepository::instance(),
                                                  VisitorRepository::instance(), m_stream.get());
        // The lambda reads m_bloc when the signal arrives, not the sender. A signal from a
        // controller that was released earlier would therefore still add an entry, holding the
        // state of the current one.
        connect(m_bloc.get(), &BlocBase::stateChanged, this, [this] { m_states << m_bloc->state(); });
        return m_bloc.get();
    }

    // Needs a last state that is a ValueUpdate; std::get throws for another alternative. The
    // reference points into m_states, so copy what must survive the next published state.
    const ConvScreenValueUpdate &lastValue() const { return std::get<ConvScreenValueUpdate>(m_states.last()); }

    // Only hands over the event; callers wait for the state it leads to. The filter is "All" or
    // the au of one widget.
    void loadAll(const QString &filter = QStringLiteral("All"))
    {
        m_bloc->add(ConvScreenLoadAll{sara(), {membership(kShopAu, kMe, "creator"), membership(kBlogAu, kMe, "operator")},
                                      filter});
    }

    // Returns null when the last state lacks the visitor. The tests dereference the result
    // directly, so they ask only for visitors that their filter lets through.
    VisitorPtr inState(const QString &au) const
    {
        for (const VisitorPtr &v : lastValue().visitors)
            if (v->au == au)
                return v;
        return nullptr;
    }

private Q_SLOTS:
    // The box has to be set up here, once, since init() already fills it before the first test.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        usePreferenceFile(m_dir.filePath(QStringLiteral("preferences.json")));
        auto credentials = std::make_unique<MemoryCredentialStore>();
        m_credentials = credentials.get();
        setCredentialStore(std::move(credentials));
        QVERIFY(m_standIn.start());
        initBoxStore(m_dir.path());
        initViListBox([] { return WidgetRepository::instance().getVisitorsBox(); });
        // Reads m_now at each call, so advancing the member is enough and the clock need not be
        // set again.
        ConvScreenBloc::setClock([this] { return m_now; });
    }
    void init()
    {
        m_stream = std::make_unique<HomeStream>();
        m_states.clear();
        setViListPaused(false);
        fillBox();
        newBloc();
    }
    void cleanup()
    {
        m_bloc.reset();
        m_stream.reset();
        // Repeated here because a failed check leaves the test function early, and the fault would
        // then spoil the loads of later tests.
        m_standIn.fault(QStringLiteral("wi/get.php"), {});
        // Keeps a pause begun in one test from ending in the middle of the next.
        QTRY_VERIFY_WITH_TIMEOUT(!viListPaused(), 3000);
    }

    void firstLoadPublishesTheBoxWithUnreadFlags()
    {
        // Looked at after its last message: read.
        VisitorRepository::instance().setLastVisitorChecked(QStringLiteral("vi-me"), kMe);
        loadAll();
        QTRY_COMPARE(m_states.size(), 1);
        QCOMPARE(name(m_states.last()), QStringLiteral("ValueUpdate"));
        QCOMPARE(lastValue().visitors.size(), 4);  // not filtered
        QCOMPARE(lastValue().widgets.size(), 2);
        QVERIFY(!inState("vi-me")->unread);
        QVERIFY(inState("vi-wait")->unread);
        QVERIFY(!lastValue().visits);
        QCOMPARE(ConvScreenBloc::live(), m_bloc.get());
        QCOMPARE(listOfJobs().size(), 1);

        loadAll();  // only the first load acts
        // Silence cannot be polled for, so the test waits a fixed time and then counts.
        QTest::qWait(200);
        QCOMPARE(m_states.size(), 1);
    }

    // The mend: a failed first load says so, and the next load is not ignored.
    void failedFirstLoadCanBeRetried()
    {
        m_standIn.fault(QStringLiteral("wi/get.php"), QStringLiteral("drop"));
        loadAll();
        QTRY_COMPARE(m_states.size(), 1);
        QCOMPARE(name(m_states.last()), QStringLiteral("LoadFailed"));
        QVERIFY(listOfJobs().isEmpty());
        m_standIn.fault(QStringLiteral("wi/get.php"), {});
        loadAll();
        QTRY_COMPARE(m_states.size(), 2);
        QCOMPARE(name(m_states.last()), QStringLiteral("ValueUpdate"));
        QCOMPARE(lastValue().widgets.size(), 2);
    }

    // With the first load at t, the save at t+5000 is published and starts the pause. The save at
    // t+10000 is lost to the pause; once that ends, another save at the same clock value is
    // published, being 5000 ms after the last refresh. The one at t+10400 comes only 400 ms later
    // and is dropped.
    void boxChangesRefreshAtMostOncePerSecondAndPause()
    {
        loadAll();
        QTRY_COMPARE(m_states.size(), 1);
        m_now += 5000;
        // Saving a record without altering it already counts as a change of the box.
        box()->values().front().record()->save();
        QTRY_COMPARE(m_states.size(), 2);
        QVERIFY(viListPaused());
        // The refresh marks "closed" and "[]" as unread whatever was looked at.
        QVERIFY(inState("vi-closed")->unread);

        // While paused no job runs at all.
        m_now += 5000;
        box()->values().front().record()->save();
        QTest::qWait(100);
        QCOMPARE(m_states.size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!viListPaused(), 2000);

        // The clock moved on while paused: the next change is taken; one 400 ms
        // after it is dropped, and not replayed.
        box()->values().front().record()->save();
        QTRY_COMPARE(m_states.size(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(!viListPaused(), 2000);
        m_now += 400;
        box()->values().front().record()->save();
        QTest::qWait(200);
        QCOMPARE(m_states.size(), 3);
        // A dropped change does not start a pause either.
        QVERIFY(!viListPaused());
    }

    void refreshOfAFilteredEmptyListPublishesNothing()
    {
        // No visitor has this widget. The first load publishes all the same, but the refresh finds
        // an empty list, so it neither publishes nor pauses.
        loadAll(QStringLiteral("wi-without-visitors"));
        QTRY_COMPARE(m_states.size(), 1);
        m_now += 5000;
        box()->values().front().record()->save();
        QTest::qWait(200);
        QCOMPARE(m_states.size(), 1);
        QVERIFY(!viListPaused());
    }

    void filterAppliesToRefreshesButNotToStatusUpdates()
    {
        loadAll();
        QTRY_COMPARE(m_states.size(), 1);
        m_bloc->add(ConvScreenEnableCodeChanged{kBlogAu});
        QTest::qWait(50);
        QCOMPARE(m_states.size(), 1);  // the filter publishes nothing itself
        // A stream event publishes the list with the filter applied: of the four visitors only
        // vi-blog remains.
        m_stream->add({{{"t", "vi"}, {"au", "vi-blog"}, {"lat", "1"}}});
        QTRY_COMPARE(m_states.size(), 2);
        QCOMPARE(lastValue().visitors.size(), 1);
        QCOMPARE(lastValue().presence.size(), 1);
        // Copied, because the next state is appended to the list this value is read from.
        const bool online = lastValue().online;
        m_bloc->add(ConvScreenChangeStatus{});
        QTRY_COMPARE(m_states.size(), 3);
        QCOMPARE(lastValue().visitors.size(), 4);
        QCOMPARE(lastValue().online, !online);
        QCOMPARE(OperatorRepository::instance().status(), !online);
        // The repository is shared, so the status is put back for the tests that follow.
        OperatorRepository::instance().status(true);
    }

    void streamControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("moveMode");
        QTest::newRow("move") << QString::fromLatin1(kMoveMode) << true;
        QTest::newRow("move cancelled") << QString::fromLatin1(kMoveModeCanceled) << false;
        QTest::newRow("closed now") << QString::fromLatin1(kClosedNow) << false;
    }
    void streamControls()
    {
        QFETCH(QString, control);
        loadAll();
        QTRY_COMPARE(m_states.size(), 1);
        m_stream->add({{{"t", "vi"}, {"au", "vi-me"}, {"lat", "1"}}});
        m_bloc->add(ConvScreenNewChangeSeen{inState("vi-me")});
        // Three states: the load, the stream event and the selection.
        QTRY_COMPARE(m_states.size(), 3);
        QVERIFY(lastValue().selected);
        m_stream->add({{{"au", control}}});
        // Compared without waiting: a control must be published before add() returns.
        QCOMPARE(m_states.size(), 4);
        QTEST(lastValue().moveMode, "moveMode");
        QVERIFY(!lastValue().selected);
        QCOMPARE(lastValue().presence.size(), 1);  // a control leaves the presence list
        m_stream->add({});
        QVERIFY(lastValue().presence.isEmpty());
    }

    // Tapped conversations follow the rule again: "closed" is no longer forced unread.
    void seenRecomputesByTheRule()
    {
        // Checked after its last message, so by the rule it counts as read; the refresh below
        // still forces it to unread.
        VisitorRepository::instance().setLastVisitorChecked(QStringLiteral("vi-closed"), kMe);
        loadAll();
        QTRY_COMPARE(m_states.size(), 1);
        m_now += 5000;
        box()->values().front().record()->save();
        QTRY_COMPARE(m_states.size(), 2);
        QVERIFY(inState("vi-closed")->unread);
        m_bloc->add(ConvScreenNewChangeSeen{inState("vi-closed")});
        QTRY_COMPARE(m_states.size(), 3);
        QVERIFY(!inState("vi-closed")->unread);
        QCOMPARE(lastValue().selected->au, QStringLiteral("vi-closed"));
    }

    void visitsComeOnlyWithTheirAnswer()
    {
        loadAll();
        QTRY_COMPARE(m_states.size(), 1);
        m_bloc->add(ConvScreenLoadVisits{});
        QTRY_COMPARE(m_states.size(), 2);
        QVERIFY(lastValue().visits.has_value());
        m_bloc->add(ConvScreenChangeStatus{});
        QTRY_COMPARE(m_states.size(), 3);
        // The visits belong to the one state that answers the request; the next state, whatever
        // caused it, does not carry them over.
        QVERIFY(!lastValue().visits);
        OperatorRepository::instance().status(true);
    }

    void closeListSendsTheConversationsAndWidgets()
    {
        loadAll();
        QTRY_COMPARE(m_states.size(), 1);
        // Forgets the requests made by the load, so that the one found below is the closing
        // request.
        m_standIn.reset();
        m_bloc->add(ConvScreenCloseList{{inState("vi-me"), inState("vi-wait")}});
        QTRY_VERIFY(!m_standIn.received().empty());
        const auto request = m_standIn.received().back();
        QCOMPARE(QString::fromStdString(request.value("path", "")), QStringLiteral("chat/close-g.php"));
        const std::string dumped = request.dump();
        QVERIFY2(dumped.find("vi-me") != std::string::npos && dumped.find(kShopAu.toStdString()) != std::string::npos,
                 dumped.c_str());
        QTest::qWait(100);
        QCOMPARE(m_states.size(), 1);  // nothing is published
    }

    void logoutClearsOnlyTheToken()
    {
        loadAll();
        QTRY_COMPARE(m_states.size(), 1);
        waitForResult(OperatorRepository::instance().saveLogin(kMe));
        preferences().setBool(QStringLiteral("darkMode"), true);
        m_bloc->add(ConvScreenLogout{});
        QTRY_COMPARE(name(m_states.last()), QStringLiteral("Logout"));
        // A missing login and an empty one both count as cleared.
        QVERIFY(!waitForResult(OperatorRepository::instance().getLogin()).value_or(QString()).size());
        QCOMPARE(preferences().getBool(QStringLiteral("darkMode")), std::optional<bool>(true));
        preferences().setBool(QStringLiteral("darkMode"), false);
    }

    void aNewControllerTakesOver()
    {
        loadAll();
        QTRY_COMPARE(m_states.size(), 1);
        // Released rather than reset, so that the old controller is still alive when the new one
        // loads. The test deletes it itself further down.
        ConvScreenBloc *old = m_bloc.release();
        connect(old, &QObject::destroyed, this, [] {});
        newBloc();
        m_states.clear();
        loadAll();
        QTRY_COMPARE(m_states.size(), 1);
        QVERIFY(old->isClosed());
        QCOMPARE(ConvScreenBloc::live(), m_bloc.get());
        QCOMPARE(listOfJobs().size(), 1);
        // The stream now reaches the new controller only.
        m_stream->add({{{"t", "op"}, {"au", kJohnAu}, {"lat", "1"}}});
        // One more state, not two: had the old controller answered as well, its signal would have
        // been recorded too.
        QCOMPARE(m_states.size(), 2);
        delete old;
        QCOMPARE(listOfJobs().size(), 1);  // closing the old one again leaves the new job
    }
};

// Supplies main(). The moc include below is needed because the Q_OBJECT class is defined in a
// source file, not in a header.
QTEST_MAIN(TestConvScreenBloc)
#include "tst_conv_screen_bloc.moc"
