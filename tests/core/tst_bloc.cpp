/*
 * Drives Bloc and PageStack through their coroutines under a running Qt event loop. The first
 * tests use SampleBloc, whose handler sleeps between taking an event and publishing, to pin down
 * what happens to handlers that overlap, outlive their bloc or throw. The later tests hold the
 * task returned by push() and check what it yields after a pop, a replacement or the death of a
 * page or stack. They wait on a task only after the act that should settle it, because
 * QCoro::waitFor blocks in a nested event loop until the task ends.
 */
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/page_stack.h"

#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <variant>

using namespace lumeno;
using namespace std::chrono_literals;

namespace {

// A controller whose "slow" load waits, so that handlers interleave.
struct Load {
    int value;
    std::chrono::milliseconds delay;
};
struct Fail {};
using Event = std::variant<Load, Fail>;
struct State {
    QList<int> seen;
};

class SampleBloc : public Bloc<Event, State> {
public:
    SampleBloc() : Bloc(State{}) {}

protected:
    // The event comes by value, so the coroutine frame owns it and `load` still points at valid
    // data after the sleep.
    QCoro::Task<> handle(Event event) override
    {
        // Taken before the first suspension, because `this` may be gone afterwards. The local
        // lives in the coroutine frame and can be tested without touching the object.
        auto alive = this->alive();
        if (auto *load = std::get_if<Load>(&event)) {
            co_await QCoro::sleepFor(load->delay);
            if (!alive) {
                // The counter is static, so raising it is valid even when the bloc has been
                // deleted.
                ++resumedAfterCloseCounter();
                co_return;
            }
            // State is read after the wait, not before. With loads of 60 ms and 10 ms the second
            // publishes {2} and the first then appends to it, giving {2, 1}; a copy taken before
            // the sleep would lose the other handler's value.
            State next = state();
            next.seen << load->value;
            publish(next);
        } else {
            throw std::runtime_error("refused");
        }
    }

public:
    static int &resumedAfterCloseCounter()
    {
        static int n = 0;
        return n;
    }
};

}  // namespace

class TestBloc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handlersInterleave()
    {
        SampleBloc bloc;
        int changes = 0;
        connect(&bloc, &BlocBase::stateChanged, this, [&] { ++changes; });
        bloc.add(Load{1, 60ms});
        bloc.add(Load{2, 10ms});  // starts at once, finishes first
        QTRY_COMPARE(bloc.state().seen.size(), 2);
        QCOMPARE(bloc.state().seen, (QList<int>{2, 1}));
        QCOMPARE(changes, 2);
    }

    void nothingArrivesAfterClose()
    {
        SampleBloc::resumedAfterCloseCounter() = 0;
        SampleBloc bloc;
        int changes = 0;
        connect(&bloc, &BlocBase::stateChanged, this, [&] { ++changes; });
        bloc.add(Load{1, 20ms});
        bloc.close();
        bloc.add(Load{2, 0ms});  // ignored
        // Waiting for the counter proves that the suspended handler got past its timer. Without it
        // the two checks below would pass simply because nothing had had time to arrive.
        QTRY_COMPARE(SampleBloc::resumedAfterCloseCounter(), 1);
        QCOMPARE(changes, 0);
        QVERIFY(bloc.state().seen.isEmpty());
    }

    void destroyedWhileWaiting()
    {
        SampleBloc::resumedAfterCloseCounter() = 0;
        auto *bloc = new SampleBloc;
        bloc->add(Load{1, 20ms});
        delete bloc;
        QTRY_COMPARE(SampleBloc::resumedAfterCloseCounter(), 1);
    }

    void aFailingHandlerDoesNotEscape()
    {
        SampleBloc bloc;
        // Must come before the event that causes the warning. QTest fails the test when no
        // matching message arrives, so this also proves that the exception was reported; the Load
        // after it shows that the bloc still takes events.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
        bloc.add(Fail{});
        bloc.add(Load{3, 0ms});
        QTRY_COMPARE(bloc.state().seen, QList<int>{3});
    }

    void pushedPageReturnsItsResult()
    {
        PageStack stack;
        stack.show(new QLabel(QStringLiteral("root")));
        auto *page = new QLabel(QStringLiteral("editor"));
        auto task = stack.push(page);
        QCOMPARE(stack.top(), page);
        QCOMPARE(PageStack::of(page), &stack);
        QVERIFY(stack.pop(QStringLiteral("saved")));
        const auto result = QCoro::waitFor(std::move(task));
        QVERIFY(result.has_value());
        QCOMPARE(result->toString(), QStringLiteral("saved"));
        QCOMPARE(stack.depth(), 1);
        QVERIFY(!stack.pop());  // the root page stays
    }

    void pageThatDiesWithItsStackGivesNothing()
    {
        auto *stack = new PageStack;
        stack->show(new QLabel);
        auto task = stack->push(new QLabel);
        delete stack;
        QCOMPARE(QCoro::waitFor(std::move(task)), std::nullopt);
    }

    void replaceAllLeavesOnePage()
    {
        PageStack stack;
        stack.show(new QLabel);
        auto pending = stack.push(new QLabel);
        auto *fresh = new QLabel;
        stack.replaceAll(fresh);
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.top(), fresh);
        QCOMPARE(QCoro::waitFor(std::move(pending)), std::nullopt);
    }

    // The page put in the top one's place answers that page's push: with its
    // result when popped, with nothing when it dies.
    void replaceTopHandsThePushOn()
    {
        PageStack stack;
        auto *root = new QLabel;
        stack.show(root);
        // A QPointer, so that the test can watch the replaced page being deleted, at once or in a
        // later turn of the event loop.
        QPointer<QLabel> first = new QLabel;
        auto task = stack.push(first);
        auto *second = new QLabel;
        stack.replaceTop(second);
        QCOMPARE(stack.depth(), 2);
        QCOMPARE(stack.top(), second);
        QTRY_VERIFY(first.isNull());
        QVERIFY(stack.pop(QStringLiteral("from the second")));
        const auto result = QCoro::waitFor(std::move(task));
        QVERIFY(result.has_value());
        QCOMPARE(result->toString(), QStringLiteral("from the second"));
        QCOMPARE(stack.top(), root);

        auto pending = stack.push(new QLabel);
        auto *third = new QLabel;
        stack.replaceTop(third);
        delete third;
        QCOMPARE(QCoro::waitFor(std::move(pending)), std::nullopt);
    }
};

QTEST_MAIN(TestBloc)
#include "tst_bloc.moc"
