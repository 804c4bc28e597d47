/*
 * Checks that a box file cut short, damaged or left in the middle of a compaction opens with the
 * entries its whole leading frames describe. initTestCase writes two boxes through a real store
 * and keeps a History for each: the file bytes, the offset where each frame ends and the expected
 * state after each frame. Most tests alter a copy of those bytes, open it through openBytes and
 * compare state and file size with the History entry for the last whole frame. A message handler
 * counts the recovery messages, so a test that reads g_recoveries must set it to 0 before the
 * open.
 */
#include "box_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <map>

using namespace boxtest;

namespace {

int g_recoveries = 0;
QtMessageHandler g_previous = nullptr;

void countRecoveries(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The recovery message is counted and swallowed. Everything else goes on to the earlier
    // handler, which QTest::ignoreMessage in interruptedCompaction relies on to see its message.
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
    // Large enough to be decoded in shares on several threads.
    History m_large;
    std::vector<qint64> m_largeDead;
    quint32 m_largeNextKey = 0;

    // Values are compared as their encoded bytes, because a record read from another box is a
    // different object even when its content is the same. The map sorts by key, so the order of
    // keys() is not checked here.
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
        // The files must be in place before the open, since that is when damage is cut off and a
        // compacted file is restored.
        if (boxFile)
            writeFile(paths.box, bytes);
        // The check is for null, not for empty: a compaction file of 0 bytes can be asked for, as
        // the first round of interruptedCompaction does.
        if (!compaction.isNull())
            writeFile(paths.compaction, compaction);
        auto box = store->open(QStringLiteral("t"));
        const State s = stateOf(box);
        box->close();
        // QVERIFY cannot be used in a function that returns a value, so a leftover compaction file
        // is reported as a state and a size of -1 that no History holds.
        if (QFile::exists(paths.compaction))
            return {State{{BoxKey(QStringLiteral("compaction file left")), {}}}, -1};
        return {s, QFileInfo(paths.box).size()};
    }

    using Frame = std::pair<BoxKey, std::optional<BoxValue>>;  // a value, or a deletion

    // Writes each entry of writes with one call, as the console does; answers
    // the file with the state and the count of dead frames after each frame.
    History write(const std::vector<std::vector<Frame>> &writes, std::vector<qint64> *dead = nullptr)
    {
        QTemporaryDir dir;
        auto store = noteStore(dir.path());
        auto box = store->open(QStringLiteral("t"));
        History h;
        h.boundaries.push_back(0);
        h.states.push_back({});
        State model;
        qint64 deadFrames = 0;
        if (dead)
            dead->assign(1, 0);
        for (const auto &write : writes) {
            std::vector<std::pair<BoxKey, BoxValue>> puts;
            for (const auto &[key, value] : write) {
                if (!value && !model.count(key))
                    continue;  // nothing is written for a key that is not there
                // The end of each frame is worked out here by encoding it apart from the box. The
                // size check at the end holds the two against each other.
                h.boundaries.push_back(h.boundaries.back() + encodeBoxFrame(key, value ? &*value : nullptr, *m_adapters).size());
                // Counted before the model changes: a put over an old value or a deletion leaves
                // one dead frame, a new key none. Putting key 5, putting it again and deleting it
                // gives 0, 1, 2. The deletion frame itself is not counted.
                deadFrames += model.count(key);
                if (value)
                    model[key] = encoded(*value, *m_adapters);
                else
                    model.erase(key);
                h.states.push_back(model);
                if (dead)
                    dead->push_back(deadFrames);
            }
            // A write is either a single deletion or puts alone. Only its first entry is looked at
            // here, so the loop below relies on every entry having a value.
            if (!write[0].second) {
                box->deleteKey(write[0].first);
                continue;
            }
            for (const auto &[key, value] : write)
                puts.emplace_back(key, *value);
            box->putAll(puts);
        }
        if (stateOf(box) != model)
            qFatal("the box differs from its model");
        h.file = readFile(box->paths().box);
        // A compaction drops dead frames and moves the others, and the boundaries would no longer
        // fit the file. The histories therefore have to stay under the limit that
        // compactionThreshold in tst_box_store.cpp shows.
        if (h.file.size() != h.boundaries.back())
            qFatal("the box was compacted while it was written");
        box->close();
        return h;
    }

    // Texts that a share's thread may take for frames: Persian, emoji,
    // escapes and control characters, and whole frames written out as text.
    void makeLargeHistory()
    {
        const QByteArray fake = frameThatIsText(*m_adapters);
        const QString pieces[] = {
            QStringLiteral("سلام، وقت بخیر. سفارش من کی می‌رسد؟ "),
            QStringLiteral("👋🏽😀🇮🇷 "),
            QStringLiteral("\"quoted\" \\ back\nslash\t\r\u200f ") + QChar(0) + QChar(1),
            QString::fromUtf8(fake),
        };
        const auto text = [&](int i, int length) {
            QString t;
            // Whole pieces are appended until the length is reached, so a text may run past it; a
            // length of 0 gives an empty text. Which piece comes next depends on the length so
            // far.
            while (t.size() < length)
                t += pieces[(i + t.size()) % 4];
            return t;
        };
        std::vector<std::vector<Frame>> writes;
        for (int i = 0; i < 150; ++i) {
            // Some of these deletions hit nothing: i = 6 aims at key 18 before it is put and adds
            // no frame, while i = 41 removes key 3.
            if (i % 7 == 6) {
                writes.push_back({{BoxKey(quint32(i * 3 % 120)), std::nullopt}});
                continue;
            }
            const BoxKey key = i % 11 == 10 ? BoxKey(QStringLiteral("k%1").arg(i % 4)) : BoxKey(quint32(i % 120));
            // Uneven lengths from 1 to 30000 keep the frame ends from falling at regular
            // distances: i = 1 asks for 7920, i = 4 for 1677.
            const int length = i % 13 == 0 ? 6000 : int(quint32(i) * 7919u % 30000u) + 1;
            writes.push_back({{key, BoxValue(note(QString::number(i), text(i, length), text(i + 1, i % 5)))}});
            // Deletions do not lower this number, as the box goes on counting from the highest key
            // used. Here i = 119 puts key 119, so the next key is 120.
            if (key.isInt())
                m_largeNextKey = std::max(m_largeNextKey, key.intKey() + 1);
        }
        m_large = write(writes, &m_largeDead);
        if (m_large.file.size() <= kBoxSharedDecodeFrom)
            qFatal("the large box is too small to be shared");
    }

private Q_SLOTS:
    void initTestCase()
    {
        g_previous = qInstallMessageHandler(countRecoveries);
        // Each write: its frames as (key, value or deletion).
        std::vector<std::vector<Frame>> writes;
        for (quint32 i = 0; i < 12; ++i)
            writes.push_back({{BoxKey(i), BoxValue(note(QString::number(i), QStringLiteral("title %1").arg(i)))}});
        writes.push_back({{BoxKey(QStringLiteral("name")), BoxValue(QStringLiteral("نام"))}});
        writes.push_back({{BoxKey(3u), std::nullopt}});
        writes.push_back({{BoxKey(5u), BoxValue(qint64(5))}});
        writes.push_back({{BoxKey(7u), std::nullopt}});
        // One putAll of three entries still makes three frames with three boundaries, so a cut
        // inside this write keeps the frames before the cut.
        writes.push_back({{BoxKey(8u), BoxValue(QStringList{QStringLiteral("x")})}, {BoxKey(20u), BoxValue()}, {BoxKey(1u), BoxValue(2.5)}});
        writes.push_back({{BoxKey(QStringLiteral("name")), std::nullopt}});
        writes.push_back({{BoxKey(0u), BoxValue(note(QStringLiteral("0"), QStringLiteral("again"), std::nullopt))}});
        writes.push_back({{BoxKey(11u), std::nullopt}});
        writes.push_back({{BoxKey(21u), BoxValue(true)}});
        m_history = write(writes);
        QCOMPARE(m_history.boundaries.back(), m_history.file.size());
        makeLargeHistory();
    }

    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void cutAtEveryOffset()
    {
        const History &h = m_history;
        size_t complete = 0;
        for (qint64 cut = 0; cut <= h.file.size(); ++cut) {
            // Moves on to the last boundary at or before the cut. A cut one byte short of a
            // frame's end does not count that frame; a cut exactly at its end does.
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
        // The first, a middle and the last frame. There is one more boundary than frames, so
        // size() - 2 is the index of the last frame: 22 for the 23 frames written.
        for (size_t frame : {size_t(0), size_t(9), h.boundaries.size() - 2}) {
            for (qint64 p = h.boundaries[frame]; p < h.boundaries[frame + 1]; ++p) {
                QByteArray damaged = h.file;
                // One bit changes in each byte of the frame in turn. That frame and everything
                // after it must go, even though the later frames are whole, so the expected state
                // is the one before it.
                damaged[p] = char(damaged[p] ^ 0x10);
                const auto [state, size] = openBytes(damaged);
                QVERIFY2(state == h.states[frame], qPrintable(QStringLiteral("byte %1").arg(p)));
                QCOMPARE(size, h.boundaries[frame]);
            }
        }
    }

    void largeBoxOpensAsItsFramesSay()
    {
        QTemporaryDir dir;
        auto store = noteStore(dir.path());
        writeFile(boxPaths(dir.path(), QStringLiteral("t")).box, m_large.file);
        auto box = store->open(QStringLiteral("t"));
        QVERIFY(stateOf(box) == m_large.states.back());
        QCOMPARE(box->deadFrameCount(), m_largeDead.back());
        // Records decoded on several threads must still be tied to their own key and to this very
        // box.
        for (const BoxKey &key : box->keys()) {
            if (const auto n = box->get(key)->recordAs<Note>()) {
                QCOMPARE(n->key(), key);
                QCOMPARE(n->box().get(), box.get());
            }
        }
        QCOMPARE(box->add(BoxValue(qint64(1))), BoxKey(m_largeNextKey));
        box->close();
    }

    void largeBoxCutOrFlipped_data()
    {
        QTest::addColumn<bool>("flip");
        QTest::newRow("cut") << false;
        QTest::newRow("flipped byte") << true;
    }
    void largeBoxCutOrFlipped()
    {
        QFETCH(bool, flip);
        const History &h = m_large;
        // Mid-frame, at frame ends, and where the shares of 2 to 8 threads begin.
        std::vector<qint64> at;
        for (size_t f = 1; f + 1 < h.boundaries.size(); f += 9) {
            at.push_back(h.boundaries[f]);
            at.push_back((h.boundaries[f] + h.boundaries[f + 1]) / 2);
        }
        // Each count from 2 to 32 adds its inner dividing points, 496 in all. Some repeat, since
        // 1/2 and 2/4 give the same offset.
        for (qint64 shares = 2; shares <= 32; ++shares) {
            for (qint64 k = 1; k < shares; ++k)
                at.push_back(h.file.size() * k / shares);
        }
        for (const qint64 p : at) {
            // The first boundary past p, less one, is the frame that p lies in. A p exactly on
            // boundaries[f] gives f, the frame that starts there. As boundaries[0] is 0, the
            // result cannot fall below 0.
            const size_t frame = size_t(std::upper_bound(h.boundaries.begin(), h.boundaries.end(), p) - h.boundaries.begin()) - 1;
            QByteArray bytes = h.file;
            if (flip)
                bytes[p] = char(bytes[p] ^ 0x10);
            else
                bytes.truncate(p);
            // Only a cut exactly at a frame end leaves nothing to repair. A flip at the same
            // offset damages the first byte of the next frame and does need recovery.
            const bool whole = !flip && h.boundaries[frame] == p;
            g_recoveries = 0;
            const auto [state, size] = openBytes(bytes);
            QVERIFY2(state == h.states[frame], qPrintable(QStringLiteral("at %1").arg(p)));
            QCOMPARE(size, h.boundaries[frame]);
            QCOMPARE(g_recoveries, whole ? 0 : 1);
        }
    }

    // Shares whose keys follow one another are held as they were read; what
    // the box does next must not tell them apart from one whole.
    void largeBoxReadInSharesTakesWritesAsOne()
    {
        QTemporaryDir dir;
        auto store = noteStore(dir.path());
        State model;
        const QString body(300, QChar(0x633));
        {
            auto box = store->open(QStringLiteral("t"));
            std::vector<std::pair<BoxKey, BoxValue>> puts;
            for (quint32 k = 0; k < 6000; k += 2)  // odd keys left free
                puts.emplace_back(BoxKey(k), BoxValue(note(QString::number(k), body)));
            box->putAll(puts);
            if (QFileInfo(box->paths().box).size() <= kBoxSharedDecodeFrom)
                qFatal("the box is too small to be shared");
            box->close();
        }
        auto box = store->open(QStringLiteral("t"));
        for (const BoxKey &k : box->keys())
            model[k] = encoded(*box->get(k), *m_adapters);
        QCOMPARE(model.size(), size_t(3000));
        const auto change = [&](quint32 k, std::optional<BoxValue> v) {
            if (v) {
                box->put(BoxKey(k), *v);
                model[BoxKey(k)] = encoded(*v, *m_adapters);
            } else {
                box->deleteKey(BoxKey(k));
                model.erase(BoxKey(k));
            }
        };
        // Below the first key, in gaps all through, over old keys, a run
        // of keys that spans whole shares removed, and past the last.
        change(1, BoxValue(qint64(1)));
        // 7, 407 and so on up to 5607 are odd, so each is a new key between two loaded ones.
        for (quint32 k = 7; k < 6000; k += 400)
            change(k, BoxValue(note(QStringLiteral("gap %1").arg(k))));
        // 10, 310 and so on up to 5710 are even, so each replaces a loaded record. 5710 is the
        // last of them, which lastRecord has to find below.
        for (quint32 k = 10; k < 6000; k += 300)
            change(k, BoxValue(note(QStringLiteral("again %1").arg(k))));
        QList<BoxKey> run;
        for (quint32 k = 2000; k < 4000; k += 2)
            run.append(BoxKey(k));
        // Removes 1000 entries in one call. Odd keys put into the gaps, such as 2007, lie within
        // this range and must stay.
        box->deleteAll(run);
        for (const BoxKey &k : run)
            model.erase(k);
        change(3001, BoxValue(note(QStringLiteral("in the run"))));
        // The highest key is 5998, so the next is 5999, although lower odd keys are still free.
        QCOMPARE(box->add(BoxValue(true)), BoxKey(5999u));
        model[BoxKey(5999u)] = encoded(BoxValue(true), *m_adapters);

        QVERIFY(stateOf(box) == model);
        for (const auto &[k, v] : model)
            QVERIFY2(box->contains(k), qPrintable(k.toString()));
        QVERIFY(!box->contains(BoxKey(2002u)) && !box->contains(BoxKey(5u)));
        const auto last = box->lastRecord<Note>([](const Note &n) { return n.id.startsWith(QLatin1String("again")); });
        QVERIFY(last && last->id == QLatin1String("again 5710"));
        box->compact();
        QVERIFY(stateOf(box) == model);
        box->close();
        box = store->open(QStringLiteral("t"));
        QVERIFY(stateOf(box) == model);
        box->close();
    }

    // A frame that is whole but cannot be decoded is not cut off like a damaged one: the open
    // throws. It is put in at a frame end, so the frames on both sides stay intact.
    void largeBoxWithAnUndecodableFrameDoesNotOpen()
    {
        const History &h = m_large;
        const qint64 middle = h.boundaries[h.boundaries.size() / 2];
        QTemporaryDir dir;
        auto store = noteStore(dir.path());
        writeFile(boxPaths(dir.path(), QStringLiteral("t")).box,
                  h.file.first(middle) + rawFrame(hex("00 00 00 00 00 22 01 00 04 01 00 00 00 31")) + h.file.sliced(middle));
        QVERIFY_THROWS_EXCEPTION(BoxError, store->open(QStringLiteral("t")));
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
            // Tries every incomplete length of the compaction file. While the box file exists it
            // is the one that counts, so state and size are the original's, and openBytes reports
            // it if the partial file is left behind.
            for (qsizetype k = 0; k < compacted.size(); ++k) {
                const auto [state, size] = openBytes(original, compacted.first(k));
                QVERIFY2(state == live, qPrintable(QStringLiteral("compaction file of %1 bytes").arg(k)));
                QCOMPARE(size, original.size());
            }
            return;
        }
        // Only in this stage is the box file absent, so the open restores the compacted file and
        // says so. The test also fails if the message does not come.
        if (stage == QLatin1String("renaming"))
            QTest::ignoreMessage(QtDebugMsg, "Restoring compacted file.");
        const auto [state, size] = stage == QLatin1String("written") ? openBytes(original, compacted)
                                   : stage == QLatin1String("renaming") ? openBytes({}, compacted, false)
                                                                       : openBytes(compacted);
        QVERIFY(state == live);
        // The state is the same whichever file was used, so the size is what tells them apart.
        QCOMPARE(size, stage == QLatin1String("written") ? original.size() : compacted.size());
    }
};

// Runs with a QCoreApplication, so no display is needed. The .moc include has to follow because a
// class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestBoxRecovery)
#include "tst_box_recovery.moc"
