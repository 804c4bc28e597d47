// Jobs cut into parts run on kept threads: every part once, and a part that
// cuts a job of its own finishes even when every kept thread is busy.
#include "data/in_parts.h"

#include <QTest>

#include <atomic>
#include <memory>

using namespace lumeno;

class TestInParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyPartRunsOnce_data()
    {
        QTest::addColumn<int>("parts");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("as many as threads") << partThreads();
        QTest::newRow("more than threads") << partThreads() * 5 + 3;
    }
    void everyPartRunsOnce()
    {
        QFETCH(int, parts);
        // Jobs one after another reuse the threads; none may see a part twice.
        for (int round = 0; round < 50; ++round) {
            const auto runs = std::make_unique<std::atomic<int>[]>(std::size_t(parts));
            runInParts(std::size_t(parts), [&](std::size_t part) { runs[part].fetch_add(1); });
            for (int part = 0; part < parts; ++part)
                QCOMPARE(runs[std::size_t(part)].load(), 1);
        }
    }

    void nestedJobsFinish()
    {
        const std::size_t outer = std::size_t(partThreads()) * 2;
        std::atomic<int> inner{0};
        runInParts(outer, [&](std::size_t) {
            runInParts(outer, [&](std::size_t) {
                runInParts(3, [&](std::size_t) { inner.fetch_add(1); });
            });
        });
        QCOMPARE(inner.load(), int(outer * outer * 3));
    }
};

QTEST_GUILESS_MAIN(TestInParts)
#include "tst_in_parts.moc"
