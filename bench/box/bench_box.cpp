// A conversation box of 100,000 messages: how long opening takes, against the
// floor of reading the same file and computing its CRC; put throughput;
// compaction time. The ratio of open to floor is printed at the end.
#include "data/box/box_frame.h"
#include "data/box/box_store.h"
#include "data/box/record_adapters.h"
#include "data/message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>

using namespace lumeno;

namespace {

constexpr int kMessages = 100000;

MessagePtr sampleMessage(int i)
{
    // One conversation: one visitor, two senders, one department, Persian texts.
    const QString visitor = QStringLiteral("v7ab93kd2m");
    auto m = std::make_shared<Message>(
        QStringLiteral("m%1").arg(i, 9, 10, QLatin1Char('0')), QStringLiteral("TEXT"),
        QStringLiteral("سلام، وقت بخیر. سفارش شماره %1 کی ارسال می‌شود؟ ممنون از پیگیری شما").arg(i),
        QStringLiteral("0"), i % 2 ? visitor : QStringLiteral("op5k2l9qzt"), visitor,
        QStringLiteral("2024-03-%1 %2:%3:%4")
            .arg(1 + i / 4000 % 28, 2, 10, QLatin1Char('0'))
            .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
            .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(i % 60, 2, 10, QLatin1Char('0')),
        QStringLiteral("sales"));
    return m;
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<BoxStore> store;
    QString boxFile;
    QByteArray withDeadFrames;  // the same box after 20,000 rewrites, for compaction

    Fixture()
    {
        store = std::make_unique<BoxStore>(dir.path());
        registerRecordAdapters(*store);
        auto box = store->open(QStringLiteral("a2-b1"));
        std::vector<BoxValue> messages;
        messages.reserve(kMessages);
        for (int i = 0; i < kMessages; ++i)
            messages.emplace_back(sampleMessage(i));
        box->addAll(std::move(messages));
        boxFile = box->paths().box;
        box->close();

        // Rewrites below the compaction limit: every fifth message edited once.
        QTemporaryDir scratch;
        BoxStore other(scratch.path());
        registerRecordAdapters(other);
        QFile::copy(boxFile, boxPaths(scratch.path(), QStringLiteral("c")).box);
        auto c = other.open(QStringLiteral("c"));
        std::vector<std::pair<BoxKey, BoxValue>> rewrites;
        for (const MessagePtr &m : c->records<Message>()) {
            if (m->key().intKey() % 5 == 0)
                rewrites.emplace_back(m->key(), m);
        }
        c->putAll(std::move(rewrites));
        withDeadFrames = readAll(c->paths().box);
        c->close();
    }

    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        return f.readAll();
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The floor: the same file read into memory and its CRC computed, on a warm
// cache (read once untimed first), so that the ratio does not depend on the
// machine's disk. The memory it is read into is already in use, as a
// reader that keeps its buffer has it: fresh pages cost more than the read
// itself on some machines, and whether a new buffer gets them depends on
// the allocator's state, which made the floor jump between runs.
qint64 floorNanos(const QString &path)
{
    static QByteArray buffer;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    const qint64 size = f.size();
    if (buffer.size() < size)
        buffer = QByteArray(size, '\0');
    benchmark::DoNotOptimize(f.read(buffer.data(), size));
    f.seek(0);
    QElapsedTimer t;
    t.start();
    const qint64 read = f.read(buffer.data(), size);
    benchmark::DoNotOptimize(boxCrc32(QByteArrayView(buffer.constData(), read)));
    return t.nsecsElapsed();
}

// Each open is paired with a floor measured right after it, so that a busy
// machine slows both alike and the ratio stays meaningful.
void BM_Open(benchmark::State &state)
{
    Fixture &f = fixture();
    qint64 openNanos = 0;
    qint64 floorTotal = 0;
    benchmark::DoNotOptimize(Fixture::readAll(f.boxFile).size());  // the opens run warm too
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto box = f.store->open(QStringLiteral("a2-b1"));
        benchmark::DoNotOptimize(box->size());
        openNanos += t.nsecsElapsed();
        state.PauseTiming();
        box->close();
        box.reset();
        floorTotal += floorNanos(f.boxFile);
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = double(floorTotal) / n / 1e6;
    state.counters["open_ms"] = double(openNanos) / n / 1e6;
    state.counters["ratio"] = floorTotal > 0 ? double(openNanos) / double(floorTotal) : 0;
    state.SetBytesProcessed(state.iterations() * QFile(f.boxFile).size());
}

void BM_Put(benchmark::State &state)
{
    QTemporaryDir dir;
    BoxStore store(dir.path());
    registerRecordAdapters(store);
    auto box = store.open(QStringLiteral("put"));
    int i = 0;
    for (auto _ : state)
        box->add(sampleMessage(i++));
    state.SetItemsProcessed(state.iterations());
    box->close();
}

void BM_Compact(benchmark::State &state)
{
    Fixture &f = fixture();
    QTemporaryDir dir;
    BoxStore store(dir.path());
    registerRecordAdapters(store);
    const BoxPaths paths = boxPaths(dir.path(), QStringLiteral("c"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile out(paths.box);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(paths.box));
        out.write(f.withDeadFrames);
        out.close();
        auto box = store.open(QStringLiteral("c"));
        state.ResumeTiming();
        box->compact();
        state.PauseTiming();
        box->close();
        state.ResumeTiming();
    }
    state.counters["dead_frames"] = kMessages / 5;
}

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Put)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Compact)->Unit(benchmark::kMillisecond);

// Prints the open time as a ratio to the floor after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.counters.count("ratio"))
                m_open = run;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (!m_open)
            return;
        std::printf("open of %d messages: %.1f ms; floor (read the file, compute its CRC): %.1f ms; "
                    "open / floor = %.2f (goal: at most 3)\n",
                    kMessages, double(m_open->counters.at("open_ms")), double(m_open->counters.at("floor_ms")),
                    double(m_open->counters.at("ratio")));
    }

private:
    std::optional<Run> m_open;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
