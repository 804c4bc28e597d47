/*
 * Puts an obstacle in the way of the visitors box, expects the load to end in HomeLoadFailed with
 * the matching failure and without a socket, and then takes the obstacle away again. The second
 * case goes on to retry on the same controller with the filter that the failed state carries.
 */
#include "home_fixture.h"

#include "data/box/box_lock.h"
#include "data/box/box_names.h"
#include "data/box/box_store.h"
#include "data/source/widget_hive_data_source.h"

#include <QDir>
#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

// A visitors box that cannot be opened ends the load with what failed; it
// runs in a process of its own, before anything opened that box.
class TestHomeLoadFailures : public QObject {
    Q_OBJECT

    HomeFixture m_fixture;

    BoxPaths visitorsBoxPaths() const
    {
        return boxPaths(boxStore().folder(), boxFileStem(QString::fromLatin1(kVisitorsBoxName)));
    }
    const HomeLoadFailed *loadFails(HomeBloc &bloc, StateLog &log)
    {
        bloc.add(HomeLoad{});
        // A wait that runs out gives null, which the callers verify before they read the failure.
        if (!QTest::qWaitFor([&] { return log.last<HomeLoadFailed>() != nullptr; }, 15000))
            return nullptr;
        return log.last<HomeLoadFailed>();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.reset(); }

    void aBoxThatCannotBeOpened()
    {
        const QString file = visitorsBoxPaths().box;
        QVERIFY(QDir().mkpath(file));  // a folder where the file belongs
        auto bloc = m_fixture.makeBloc();
        StateLog log(*bloc);
        const HomeLoadFailed *failed = loadFails(*bloc, log);
        QVERIFY(failed);
        QCOMPARE(failed->failure, HomeLoadFailure::Storage);
        QCOMPARE(log.countOf<HomeShowApp>(), 0);
        QVERIFY(!bloc->socket());
        // The folder has to go, because the next case needs the box to open on its retry.
        QVERIFY(QDir(file).removeRecursively());
    }

    void aBoxHeldBySecondConsoleThenRetry()
    {
        // The lock is taken before the load and held until the reset below, so the failure is
        // certain.
        auto held = BoxLock::acquire(visitorsBoxPaths().lock);
        auto bloc = m_fixture.makeBloc();
        StateLog log(*bloc);
        const HomeLoadFailed *failed = loadFails(*bloc, log);
        QVERIFY(failed);
        QCOMPARE(failed->failure, HomeLoadFailure::BoxLocked);
        QVERIFY(!bloc->socket());
        QVERIFY(!bloc->presenceRunning());

        held.reset();  // the other console quit
        bloc->add(HomeLoad{failed->filter});
        // The failed load published no session, so both belong to the retry.
        QTRY_COMPARE_WITH_TIMEOUT(log.countOf<HomeShowApp>(), 2, 15000);
        QVERIFY(bloc->socket());
        QVERIFY(bloc->presenceRunning());
    }
};

QTEST_MAIN(TestHomeLoadFailures)
#include "tst_home_load_failures.moc"
