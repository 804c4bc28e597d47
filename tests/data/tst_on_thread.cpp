#include "base/on_thread.h"
#include "wait_for.h"

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

#include <chrono>
#include <stdexcept>
#include <vector>

using namespace lumeno;
using namespace std::chrono_literals;

class TestOnThread : public QObject {
    Q_OBJECT
private:
    QThread m_thread;
    QObject *m_context = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
    }
    void cleanupTestCase()
    {
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }

    // The work runs on the other thread, suspends there, and its answer (or
    // what it threw) comes back here; jobs begin in the order given.
    void answersErrorsAndOrder()
    {
        std::vector<int> begun;  // written on the other thread only, read after the waits
        QThread *ranOn = nullptr;
        std::function<QCoro::Task<int>()> answer = [&]() -> QCoro::Task<int> {
            ranOn = QThread::currentThread();
            begun.push_back(1);
            co_await QCoro::sleepFor(1ms);  // a suspension on that thread's loop
            co_return 42;
        };
        std::function<QCoro::Task<void>()> refuse = [&]() -> QCoro::Task<void> {
            begun.push_back(2);
            co_await QCoro::sleepFor(1ms);
            throw std::runtime_error("refused there");
        };
        auto first = onThread(m_context, std::move(answer));
        auto second = onThread(m_context, std::move(refuse));
        QCOMPARE(QCoro::waitFor(std::move(first)), 42);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, waitForResult(std::move(second)));
        QCOMPARE(ranOn, &m_thread);
        QCOMPARE(begun, (std::vector<int>{1, 2}));
    }

    // The caller's loop is not needed for the work to go on: it is done
    // while this thread waits without running its loop.
    void goesOnWhileTheCallerIsBusy()
    {
        std::atomic<bool> done = false;
        std::function<QCoro::Task<void>()> work = [&]() -> QCoro::Task<void> {
            co_await QCoro::sleepFor(1ms);
            done = true;
        };
        auto task = onThread(m_context, std::move(work));
        QDeadlineTimer deadline(10s);
        while (!done && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        QVERIFY(done);
        QCoro::waitFor(std::move(task));
    }
};

QTEST_GUILESS_MAIN(TestOnThread)
#include "tst_on_thread.moc"
