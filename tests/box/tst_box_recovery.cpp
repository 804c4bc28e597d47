#include "box_fixture.h"

#include <QDir>
#include <QTest>

#include <map>

using namespace boxtest;

namespace {

int g_recoveries = 0;
QtMessageHandler g_previous = nullptr;

void countRecoveries(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("Recovering corrupted box."))
        ++g_recoveries;
    else if (g_previous)
        g_previous(type, context, message);
}

using State = std::map<BoxKey, QByteArray>;  // key to encoded value

// A box of mixed puts and deletes, with the state after every frame.
struct History {
    QByteArray file;
    std::vector<qint64> boundaries;  // end of each frame; boundaries[0] = 0
    std::vector<State> states;       // states[i]: after the first i frames
};

}  // namespace

class TestBoxRecovery : public QObject {
    Q_OBJECT
    std::shared_ptr<BoxAdapterRegistry> m_adapters = noteAdapters();
    History m_history;

    State stateOf(const std::shared_ptr<Box> &box) const
    {
        State s;
        for (const BoxKey &k : box->keys())
            s[k] = encoded(*box->get(k), *m_adapters);
        return s;
    }

    // Opens bytes as a box in a folder of its own; answers its state and the file size after.
    std::pair<State, qint64> openBytes(const QByteArray &bytes, const QByteArray &compaction = {}, bool boxFile = true)
    {
        QTemporaryDir dir;
        auto store = noteStore(dir.path());
        const BoxPaths paths = boxPaths(dir.path(), QStringLiteral("t"));
        if (boxFile)
            writeFile(paths.box, bytes);
        if (!compaction.isNull())
            writeFile(paths.compaction, compaction);
        auto box = store->open(QStringLiteral("t"));
        const State s = stateOf(box);
        box->close();
        if (QFile::exists(paths.compaction))
            return {State{{BoxKey(QStringLiteral("compaction file left")), {}}}, -1};
        return {s, QFileInfo(paths.box).size()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        g_previous = qInstallMessageHandler(countRecoveries);
        QTemporaryDir dir;
        auto store = noteStore(dir.path());
        auto box = store->open(QStringLiteral("t"));
        History h;
        h.boundaries.push_back(0);
        h.states.push_back({});
        State model;
        // Each write: its frames as (key, value or deletion).
        using Frame = std::pair<BoxKey, std::optional<BoxValue>>;
        std::vector<std::vector<Frame>> writes;
        for (quint32 i = 0; i < 12; ++i)
            writes.push_back({{BoxKey(i), BoxValue(note(QString::number(i), QStringLiteral("title %1").arg(i)))}});
        writes.push_back({{BoxKey(QStringLiteral("name")), BoxValue(QStringLiteral("نام"))}});
        writes.push_back({{BoxKey(3u), std::nullopt}});
        writes.push_back({{BoxKey(5u), BoxValue(qint64(5))}});
        writes.push_back({{BoxKey(7u), std::nullopt}});
        writes.push_back({{BoxKey(8u), BoxValue(QStringList{QStringLiteral("x")})}, {BoxKey(20u), BoxValue()}, {BoxKey(1u), BoxValue(2.5)}});
        writes.push_back({{BoxKey(QStringLiteral("name")), std::nullopt}});
        writes.push_back({{BoxKey(0u), BoxValue(note(QStringLiteral("0"), QStringLiteral("again"), std::nullopt))}});
        writes.push_back({{BoxKey(11u), std::nullopt}});
        writes.push_back({{BoxKey(21u), BoxValue(true)}});
        for (const auto &write : writes) {
            std::vector<std::pair<BoxKey, BoxValue>> puts;
            for (const auto &[key, value] : write) {
                h.boundaries.push_back(h.boundaries.back() + encodeBoxFrame(key, value ? &*value : nullptr, *m_adapters).size());
                if (value)
                    model[key] = encoded(*value, *m_adapters);
                else
                    model.erase(key);
                h.states.push_back(model);
            }
            // One call per write: several frames go out as one buffer.
            if (!write[0].second) {
                box->deleteKey(write[0].first);
                continue;
            }
            for (const auto &[key, value] : write)
                puts.emplace_back(key, *value);
            box->putAll(puts);
        }
        QCOMPARE(stateOf(box), model);
        h.file = readFile(box->paths().box);
        QCOMPARE(h.boundaries.back(), h.file.size());
        box->close();
        m_history = std::move(h);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void cutAtEveryOffset()
    {
        const History &h = m_history;
        size_t complete = 0;
        for (qint64 cut = 0; cut <= h.file.size(); ++cut) {
            while (complete + 1 < h.boundaries.size() && h.boundaries[complete + 1] <= cut)
                ++complete;
            const bool onBoundary = h.boundaries[complete] == cut;
            g_recoveries = 0;
            const auto [state, size] = openBytes(h.file.first(cut));
            QVERIFY2(state == h.states[complete], qPrintable(QStringLiteral("cut at %1").arg(cut)));
            QCOMPARE(size, h.boundaries[complete]);
            QCOMPARE(g_recoveries, onBoundary ? 0 : 1);
        }
        QCOMPARE(complete, h.boundaries.size() - 1);
    }

    void flippedByteCutsItsFrameOff()
    {
        const History &h = m_history;
        for (size_t frame : {size_t(0), size_t(9), h.boundaries.size() - 2}) {
            for (qint64 p = h.boundaries[frame]; p < h.boundaries[frame + 1]; ++p) {
                QByteArray damaged = h.file;
                damaged[p] = char(damaged[p] ^ 0x10);
                const auto [state, size] = openBytes(damaged);
                QVERIFY2(state == h.states[frame], qPrintable(QStringLiteral("byte %1").arg(p)));
                QCOMPARE(size, h.boundaries[frame]);
            }
        }
    }

    void interruptedCompaction_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::newRow("compaction file being written") << QStringLiteral("writing");
        QTest::newRow("compaction file written, not renamed") << QStringLiteral("written");
        QTest::newRow("only the compaction file") << QStringLiteral("renaming");
        QTest::newRow("renamed") << QStringLiteral("done");
    }
    void interruptedCompaction()
    {
        QFETCH(QString, stage);
        const QByteArray original = m_history.file;
        const State live = m_history.states.back();
        QTemporaryDir scratch;
        auto store = noteStore(scratch.path());
        writeFile(boxPaths(scratch.path(), QStringLiteral("t")).box, original);
        auto box = store->open(QStringLiteral("t"));
        box->compact();
        const QByteArray compacted = readFile(box->paths().box);
        box->close();
        QVERIFY(compacted.size() < original.size());

        if (stage == QLatin1String("writing")) {
            for (qsizetype k = 0; k < compacted.size(); ++k) {
                const auto [state, size] = openBytes(original, compacted.first(k));
                QVERIFY2(state == live, qPrintable(QStringLiteral("compaction file of %1 bytes").arg(k)));
                QCOMPARE(size, original.size());
            }
            return;
        }
        if (stage == QLatin1String("renaming"))
            QTest::ignoreMessage(QtDebugMsg, "Restoring compacted file.");
        const auto [state, size] = stage == QLatin1String("written") ? openBytes(original, compacted)
                                   : stage == QLatin1String("renaming") ? openBytes({}, compacted, false)
                                                                       : openBytes(compacted);
        QVERIFY(state == live);
        QCOMPARE(size, stage == QLatin1String("written") ? original.size() : compacted.size());
    }
};

QTEST_GUILESS_MAIN(TestBoxRecovery)
#include "tst_box_recovery.moc"
