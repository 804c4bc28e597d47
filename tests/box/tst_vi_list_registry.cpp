/*
 * Exercises the process-wide list of tagged jobs that run when the visitors box changes. The box
 * is opened and its listener set up once for the whole run, so the cases share both the box and
 * the registry. Each case registers jobs that append their name to m_ran, triggers a change, then
 * compares m_ran to see which jobs ran and in what order. Cleanup empties the registry and ends
 * any pause, so that no case inherits another's jobs.
 */
#include "box_fixture.h"

#include "ui/utils/core/listerners_manager.h"

#include <QTest>

using namespace boxtest;

class TestViListRegistry : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir so that it is destroyed first, closing the store before its folder is
    // removed.
    std::unique_ptr<BoxStore> m_store;
    QStringList m_ran;

    std::function<void()> job(const QString &name)
    {
        return [this, name] { m_ran.append(name); };
    }
    // One change of the visitors box, delivered.
    void change()
    {
        viListBox()->add(BoxValue(true));
        // Queued change notifications are handled here, so callers can check m_ran as soon as
        // change() returns.
        QCoreApplication::processEvents();
    }
    QStringList tags() const
    {
        QStringList out;
        for (const ViListJob &j : listOfJobs())
            out.append(j.tag);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_store = noteStore(m_dir.path());
        int opened = 0;
        const auto open = [&] {
            ++opened;
            return m_store->open(QStringLiteral("op-visitors"));
        };
        initViListBox(open);
        initViListBox(open);  // a second call adds no second listener
        QCOMPARE(opened, 1);
        QVERIFY(viListBox());
    }
    void init() { m_ran.clear(); }
    void cleanup()
    {
        // tags() builds its own list, so deleting entries does not disturb this loop. The jobs go
        // before the pause ends because unpausing runs the registered jobs if a change was missed.
        for (const QString &tag : tags())
            deleteViListListener(tag);
        setViListPaused(false);
    }

    void oneChangeRunsEachJobOnce()
    {
        addListenerToViList(QStringLiteral("convScreen"), job(QStringLiteral("conv")));
        addListenerToViList(QStringLiteral("chatScreenA"), job(QStringLiteral("chat")));
        change();
        QCOMPARE(m_ran, (QStringList{QStringLiteral("conv"), QStringLiteral("chat")}));
    }

    void aTagRegisteredTwiceKeepsTheFirstJob()
    {
        addListenerToViList(QStringLiteral("convScreen"), job(QStringLiteral("first")));
        addListenerToViList(QStringLiteral("convScreen"), job(QStringLiteral("second")));
        QCOMPARE(listOfJobs().size(), 1);
        change();
        QCOMPARE(m_ran, QStringList{QStringLiteral("first")});
    }

    void deletingATag()
    {
        addListenerToViList(QStringLiteral("chatScreenA"), job(QStringLiteral("a")));
        addListenerToViList(QStringLiteral("chatScreenB"), job(QStringLiteral("b")));
        QCOMPARE(tags(), (QStringList{QStringLiteral("chatScreenA"), QStringLiteral("chatScreenB")}));
        // An unknown tag is ignored: both entries remain.
        deleteViListListener(QStringLiteral("nobody"));
        QCOMPARE(listOfJobs().size(), 2);
        deleteViListListener(QStringLiteral("chatScreenA"));
        QCOMPARE(tags(), QStringList{QStringLiteral("chatScreenB")});
    }

    void pausedRunsNothingUntilItEnds()
    {
        addListenerToViList(QStringLiteral("convScreen"), job(QStringLiteral("conv")));
        setViListPaused(true);
        change();
        change();
        QVERIFY(m_ran.isEmpty());
        // The changes missed while paused run the jobs once, so none is lost.
        setViListPaused(false);
        QCOMPARE(m_ran, QStringList{QStringLiteral("conv")});
        // No change falls between this pause and its end, so nothing is owed and the count stays
        // at one run.
        setViListPaused(true);
        setViListPaused(false);
        QCOMPARE(m_ran, QStringList{QStringLiteral("conv")});
        change();
        QCOMPARE(m_ran, (QStringList{QStringLiteral("conv"), QStringLiteral("conv")}));
    }

    void aJobThatChangesTheRegistryEndsTheWalk()
    {
        addListenerToViList(QStringLiteral("a"), [this] {
            m_ran.append(QStringLiteral("a"));
            addListenerToViList(QStringLiteral("late"), job(QStringLiteral("late")));
        });
        addListenerToViList(QStringLiteral("b"), job(QStringLiteral("b")));
        // Must come before change(), and the case fails if this exact message is never logged.
        QTest::ignoreMessage(QtDebugMsg, "The visitors-box jobs changed while they ran; the rest waits for the next change.");
        change();
        QCOMPARE(m_ran, QStringList{QStringLiteral("a")});
        m_ran.clear();
        // Job "a" adds "late" again, but that tag is already registered, so the registry stays the
        // same and the walk reaches "b" and "late".
        change();  // the next change runs the whole registry
        QCOMPARE(m_ran, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("late")}));
    }

    void aFailingJobEndsTheWalk()
    {
        addListenerToViList(QStringLiteral("a"), [] { throw std::runtime_error("boom"); });
        addListenerToViList(QStringLiteral("b"), job(QStringLiteral("b")));
        QTest::ignoreMessage(QtDebugMsg, "A visitors-box job failed: boom");
        change();
        // "a" throws before recording anything, and "b" is never reached.
        QVERIFY(m_ran.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestViListRegistry)
#include "tst_vi_list_registry.moc"
