/*
 * Tests a box store through its public calls and through the bytes it leaves on disk. Each test
 * gets a new folder and store from init, opens boxes by name, changes them, and compares the box's
 * answers with the file, the change events and the links from records back to their box. Where a
 * result has to survive a restart, reopen closes the box and loads it again from its file. Change
 * events arrive only when the event loop runs, so tests let it run before they count, and some
 * also before they add a listener, to keep earlier events out of the count.
 */
#include "box_fixture.h"

#include "data/box/box_error.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace boxtest;

namespace {

// Answers an empty text when f does not throw, so comparing with a message also fails if no error
// came. An exception that is not a BoxError passes through.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const BoxError &e) {
        return e.message();
    }
    return {};
}

// Fresh notes for one addAll, with the records kept apart to check their links.
struct Run {
    // Both lists point to the same records: addAll takes the values, and fresh lets the test ask
    // each note afterwards whether it is in a box.
    std::vector<std::shared_ptr<Note>> fresh;
    std::vector<BoxValue> values;
};

Run freshRun(int count, const QString &text = QStringLiteral("t"))
{
    Run run;
    for (int i = 0; i < count; ++i) {
        run.fresh.push_back(note(QString::number(i), text));
        run.values.emplace_back(run.fresh.back());
    }
    return run;
}

#ifdef Q_OS_UNIX
// Runs `write` while files may not grow past `size` bytes; the write fails part way.
QString errorWithFilesCappedAt(qint64 size, const std::function<void()> &write)
{
    struct rlimit old = {};
    getrlimit(RLIMIT_FSIZE, &old);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write call fails instead and the box can report it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit cap = old;
    // Only the soft limit is lowered. The hard limit stays as it was, because a process without
    // privileges could not raise it again.
    cap.rlim_cur = rlim_t(size);
    setrlimit(RLIMIT_FSIZE, &cap);
    const QString error = errorOf(write);
    // The limit holds for the whole process, so it is put back before the caller reads or writes
    // anything else.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    return error;
}
#endif

}  // namespace

class TestBoxStore : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<BoxStore> m_store;

    QString path(const QString &file) const { return QDir(m_dir->path()).filePath(file); }
    // The store answers with the box already open under this name, so the caller's own box is
    // closed here and throws when used afterwards. The second open reads everything from the file.
    std::shared_ptr<Box> reopen(const QString &name)
    {
        m_store->open(name)->close();
        return m_store->open(name);
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = noteStore(m_dir->path());
    }
    void cleanup()
    {
        // The store goes before the folder, so its boxes are released before their files are
        // removed.
        m_store.reset();
        m_dir.reset();
    }

    void addThenDeleteWritesExactFrames()
    {
        auto box = m_store->open(QStringLiteral("replies"));
        QCOMPARE(box->add(note(QStringLiteral("1"))), BoxKey(0u));
        const QByteArray first = hex("24 00 00 00 00 00 00 00 00 22 03 00 04 01 00 00 00 31 01 04 01 00 00 00 74 02 04 01 00 00 00 63 d4 e3 b6 63");
        QCOMPARE(readFile(box->paths().box), first);
        box->deleteKey(BoxKey(0u));
        // A deletion only appends: the 36 bytes of the first frame stay as they are and 13 more
        // follow. The dead count becomes 1 for the note's frame; the deletion frame is not
        // counted.
        QCOMPARE(readFile(box->paths().box), first + hex("0d 00 00 00 00 00 00 00 00 f9 f3 46 17"));
        QVERIFY(box->isEmpty());
        QCOMPARE(box->deadFrameCount(), 1);
    }

    void deletingAMissingKeyWritesNothing()
    {
        auto box = m_store->open(QStringLiteral("b"));
        box->add(note(QStringLiteral("1")));
        const QByteArray before = readFile(box->paths().box);
        QSignalSpy spy(box.get(), &Box::changed);
        box->deleteKey(BoxKey(7u));
        box->deleteAll({BoxKey(8u), BoxKey(QStringLiteral("x"))});
        QCOMPARE(readFile(box->paths().box), before);
        // Events are queued, so one caused by the missing keys would show only after the loop has
        // run.
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 1);  // the add only
        QCOMPARE(box->deadFrameCount(), 0);
    }

    void keyNumbering()
    {
        auto box = m_store->open(QStringLiteral("k"));
        for (int i = 0; i < 42; ++i)
            box->add(BoxValue(qint64(i)));
        box->deleteKey(BoxKey(41u));
        box->put(BoxKey(QStringLiteral("z")), BoxValue(true));
        box->put(BoxKey(QStringLiteral("a")), BoxValue(true));
        box = reopen(QStringLiteral("k"));
        QCOMPARE(box->add(BoxValue()), BoxKey(42u));  // the deleted 41 still counts
        const QList<BoxKey> keys = box->keys();
        // Number keys sort before text keys, whatever the order of the puts: z was put before a
        // and 42 was added last, yet the list ends in 42, a, z.
        QCOMPARE(keys.last(), BoxKey(QStringLiteral("z")));
        QCOMPARE(keys.at(keys.size() - 2), BoxKey(QStringLiteral("a")));
        QCOMPARE(keys.at(keys.size() - 3), BoxKey(42u));
        // 41 of the first 42 entries, the new key 42 and two text keys make 44. Clearing empties
        // the file and starts the numbering again at 0, whereas deleting key 41 left it counted.
        QCOMPARE(box->clear(), 44);
        QCOMPARE(QFileInfo(box->paths().box).size(), 0);
        QCOMPARE(box->add(BoxValue()), BoxKey(0u));
        QCOMPARE(box->addAll({BoxValue(), BoxValue()}), (QList<BoxKey>{BoxKey(1u), BoxKey(2u)}));
    }

    void writtenAndReadBackIsIdentical()
    {
        auto box = m_store->open(QStringLiteral("mixed"));
        const std::vector<std::pair<BoxKey, BoxValue>> entries = {
            {BoxKey(3u), note(QStringLiteral("n"), QStringLiteral("ت"), std::nullopt)},
            {BoxKey(0u), BoxValue(qint64(-7))},
            {BoxKey(QStringLiteral("ü")), BoxValue(QStringList{QStringLiteral("a"), QStringLiteral("ب")})},
            {BoxKey(QStringLiteral("a")), BoxValue(BoxMap{{BoxValue(qint64(1)), BoxValue(BoxList{BoxValue(), BoxValue(2.5)})}})},
            {BoxKey(4294967295u), BoxValue(BoxZonedDateTime{-5.0, true})},
            {BoxKey(9u), BoxValue()},
        };
        // The keys are out of order on purpose for the round trip and include 4294967295, the
        // largest a quint32 can hold.
        box->putAll(entries);
        const QByteArray file = readFile(box->paths().box);
        auto again = reopen(QStringLiteral("mixed"));
        QCOMPARE(again->size(), int(entries.size()));
        for (const auto &[key, value] : entries) {
            const auto got = again->get(key);
            QVERIFY2(got, qPrintable(key.toString()));
            // The encoded bytes are compared because a note read back is a new object, not the one
            // that was put.
            QCOMPARE(encoded(*got, *noteAdapters()), encoded(value, *noteAdapters()));
        }
        // Neither closing nor opening may rewrite a file that is whole.
        QCOMPARE(readFile(again->paths().box), file);
    }

    // Two conditions must both hold before a box compacts itself: more than 60 dead frames, and
    // more than 15 % as many dead as live. 61 of 420 is 14.5 % and 63 of 420 is exactly 15 %, so
    // both stay; 64 of 420 goes over.
    void compactionThreshold_data()
    {
        QTest::addColumn<int>("live");
        QTest::addColumn<int>("saves");
        QTest::addColumn<bool>("compacted");
        QTest::newRow("100 live, 60 dead") << 100 << 60 << false;
        QTest::newRow("100 live, 61 dead") << 100 << 61 << true;
        QTest::newRow("420 live, 61 dead") << 420 << 61 << false;
        QTest::newRow("420 live, 63 dead (exactly 15 %)") << 420 << 63 << false;
        QTest::newRow("420 live, 64 dead") << 420 << 64 << true;
    }
    void compactionThreshold()
    {
        QFETCH(int, live);
        QFETCH(int, saves);
        QFETCH(bool, compacted);
        auto box = m_store->open(QStringLiteral("c"));
        std::vector<BoxValue> notes;
        for (int i = 0; i < live; ++i)
            notes.push_back(note(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))));
        box->addAll(notes);
        const qint64 liveSize = QFileInfo(box->paths().box).size();
        const auto first = box->get(BoxKey(0u))->recordAs<Note>();
        for (int i = 0; i < saves; ++i) {
            first->title = QStringLiteral("u");  // same length: every frame stays the same size
            first->save();
        }
        // In the compacted rows it is the last save that crosses the limit, so no dead frame is
        // left to count after it.
        QCOMPARE(box->deadFrameCount(), compacted ? 0 : saves);
        // Every frame takes liveSize / live bytes. Without a compaction the file holds live +
        // saves of them; with 100 live and 60 saves it is 1.6 times liveSize.
        QCOMPARE(QFileInfo(box->paths().box).size(), compacted ? liveSize : liveSize * (live + saves) / live);
        QVERIFY(!QFile::exists(box->paths().compaction));
        // Writes after a compaction land where the compacted file ends.
        box->add(note(QStringLiteral("late")));
        box = reopen(QStringLiteral("c"));
        QCOMPARE(box->size(), live + 1);
        QCOMPARE(box->get(BoxKey(0u))->recordAs<Note>()->title, QStringLiteral("u"));
        QCOMPARE(box->get(BoxKey(quint32(live)))->recordAs<Note>()->id, QStringLiteral("late"));
    }

    void changeEventsAreQueuedInOrder()
    {
        auto box = m_store->open(QStringLiteral("e"));
        QSignalSpy spy(box.get(), &Box::changed);
        int listened = 0;
        int sizeSeen = -1;
        box->addListener([&] {
            ++listened;
            sizeSeen = box->size();
        });
        box->add(BoxValue(qint64(1)));
        box->put(BoxKey(QStringLiteral("t")), BoxValue(QStringLiteral("x")));
        box->deleteKey(BoxKey(0u));
        QCOMPARE(spy.count(), 0);  // nothing runs inside the step that caused it
        QCOMPARE(listened, 0);
        QCOMPARE(box->size(), 1);  // memory already shows the change
        // QTRY_COMPARE runs the event loop until the count is reached, which is what delivers the
        // three queued events.
        QTRY_COMPARE(spy.count(), 3);
        QCOMPARE(listened, 3);
        // A listener sees the box as it is when the event is delivered, not as it was at each
        // step. All three changes were already made, so the size is 1.
        QCOMPARE(sizeSeen, 1);
        const auto event = [&](int i) { return spy.at(i).at(0).value<BoxEvent>(); };
        QCOMPARE(event(0).key, BoxKey(0u));
        QVERIFY(event(0).value == BoxValue(qint64(1)));
        QCOMPARE(event(1).key, BoxKey(QStringLiteral("t")));
        QVERIFY(event(2).deleted);

        spy.clear();
        // Clearing sends a deletion event for the entry that was left, as a single delete would.
        QCOMPARE(box->clear(), 1);
        QTRY_COMPARE(spy.count(), 1);
        QVERIFY(event(0).deleted);
        QCOMPARE(event(0).key, BoxKey(QStringLiteral("t")));
    }

    void closeDropsPendingEvents()
    {
        auto box = m_store->open(QStringLiteral("e"));
        int listened = 0;
        box->addListener([&] { ++listened; });
        box->add(BoxValue());
        // The event of the add is still queued at this point and must not reach the listener once
        // the box is closed.
        box->close();
        QCoreApplication::processEvents();
        QCOMPARE(listened, 0);
        QVERIFY(!QFile::exists(box->paths().lock));
        QCOMPARE(errorOf([&] { box->add(BoxValue()); }), QStringLiteral("Box has already been closed."));
        QCOMPARE(errorOf([&] { box->values(); }), QStringLiteral("Box has already been closed."));
        box->close();  // closing twice does nothing
    }

    void recordsAreSharedLiveObjects()
    {
        auto box = m_store->open(QStringLiteral("r"));
        auto n = note(QStringLiteral("1"));
        const BoxKey key = box->add(n);
        QVERIFY(n->box() == box);
        QCOMPARE(n->key(), key);
        QCOMPARE(box->get(key)->recordAs<Note>(), n);
        QCOMPARE(box->records<Note>().front(), n);

        n->title = QStringLiteral("changed");
        n->save();
        // Closes the box that n belongs to. From here on n is tied to a closed box and cannot be
        // saved, while the new box has its own object for the same entry.
        auto again = reopen(QStringLiteral("r"));
        const auto read = again->records<Note>().front();
        QCOMPARE(read->title, QStringLiteral("changed"));
        QCOMPARE(again->records<Note>().front(), read);  // one object for every reader
        QCOMPARE(errorOf([&] { n->save(); }), QStringLiteral("Box has already been closed."));
    }

    void repeatedTextsShareOneString()
    {
        auto box = m_store->open(QStringLiteral("s"));
        box->addAll({note(QStringLiteral("1"), QStringLiteral("visitor-au")), note(QStringLiteral("2"), QStringLiteral("visitor-au")),
                     note(QStringLiteral("3"), QStringLiteral("visitor-au"))});
        box = reopen(QStringLiteral("s"));
        const auto notes = box->records<Note>();
        // Notes loaded from the file with equal titles may point to one string buffer. QString
        // copies the buffer when one holder changes it, so the append below leaves the other notes
        // alone.
        QVERIFY(notes[1]->title.isSharedWith(notes[2]->title));
        notes[1]->title += QLatin1Char('x');  // a change touches one record only
        QCOMPARE(notes[2]->title, QStringLiteral("visitor-au"));
        QCOMPARE(notes[0]->title, QStringLiteral("visitor-au"));
    }

    // A list replaced at once is encoded on several threads; what it writes
    // must be what adding the same records one by one writes.
    void aLongRunOfAdditionsWritesWhatOneByOneWrites()
    {
        // Builds new records at each call, because a record can be in only one box and both boxes
        // need the same content. Null, empty, missing and non-Latin texts make the frames differ
        // in length.
        const auto notes = [] {
            std::vector<BoxValue> out;
            for (int i = 0; i < 5003; ++i)
                out.emplace_back(note(QString::number(i), i % 3 ? QStringLiteral("بازدیدکننده 😀 %1").arg(i) : QString(),
                                      i % 7 ? std::optional<QString>(QString(i % 50, QLatin1Char('x'))) : std::nullopt));
            return out;
        };
        auto together = m_store->open(QStringLiteral("together"));
        auto oneByOne = m_store->open(QStringLiteral("onebyone"));
        together->add(note(QStringLiteral("first")));
        oneByOne->add(note(QStringLiteral("first")));
        // Delivers the event of the first add now, so that heard counts only the run.
        QCoreApplication::processEvents();
        int heard = 0;
        together->addListener([&] { ++heard; });
        const QList<BoxKey> keys = together->addAll(notes());
        for (BoxValue &v : notes())
            oneByOne->add(std::move(v));
        QCOMPARE(keys.size(), 5003);
        QCOMPARE(keys.first(), BoxKey(1u));
        QCOMPARE(keys.last(), BoxKey(5003u));
        // The first note has key 0 in both boxes, so the keys of the run are 1 to 5003 either way
        // and the files can be compared byte for byte.
        QCOMPARE(readFile(together->paths().box), readFile(oneByOne->paths().box));
        QCoreApplication::processEvents();
        QCOMPARE(heard, 5003);

        // The offsets kept in memory are the file's: a compaction copies them.
        for (int i = 1; i <= 61; ++i) {
            together->put(BoxKey(quint32(i)), note(QStringLiteral("again")));
            oneByOne->put(BoxKey(quint32(i)), note(QStringLiteral("again")));
        }
        for (int i = 62; i <= 900; ++i) {
            together->deleteKey(BoxKey(quint32(i)));
            oneByOne->deleteKey(BoxKey(quint32(i)));
        }
        // The 61 replaced and 839 deleted entries would leave exactly 900 dead frames without a
        // compaction, so a smaller count shows that one took place.
        QVERIFY(together->deadFrameCount() < 900);  // compacted on the way
        QCOMPARE(together->deadFrameCount(), oneByOne->deadFrameCount());
        QCOMPARE(readFile(together->paths().box), readFile(oneByOne->paths().box));
        together = reopen(QStringLiteral("together"));
        // One first note and 5003 added ones, less the 839 deleted. Key 5003 holds id 5002 because
        // ids start at 0 and keys of the run at 1.
        QCOMPARE(together->size(), 5004 - 839);
        QCOMPARE(together->get(BoxKey(5003u))->recordAs<Note>()->id, QStringLiteral("5002"));
    }

    // The positions lie at both ends and inside a run of 4096 records, whose indexes go from 0 to
    // 4095. The file-full row replaces no record, so its -1 is not used as an index.
    void aFailingAdditionInALongRunLeavesTheBoxAsItWas_data()
    {
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("failure");
        QTest::newRow("stored in another box") << 2500 << QStringLiteral("other");
        QTest::newRow("twice in the run") << 4001 << QStringLiteral("twice");
        QTest::newRow("no adapter, first") << 0 << QStringLiteral("adapter");
        QTest::newRow("no adapter, last") << 4095 << QStringLiteral("adapter");
#ifdef Q_OS_UNIX
        // Written before it is taken: a run that does not fit leaves nothing behind.
        QTest::newRow("the file full part way") << -1 << QStringLiteral("full");
#endif
    }
    void aFailingAdditionInALongRunLeavesTheBoxAsItWas()
    {
        QFETCH(int, at);
        QFETCH(QString, failure);
        // A record type of the test's own, for which the store has no adapter.
        struct Unknown : BoxRecord {};
        auto box = m_store->open(QStringLiteral("run"));
        box->add(note(QStringLiteral("kept")));
        QCoreApplication::processEvents();
        const QByteArray before = readFile(box->paths().box);
        int heard = 0;
        box->addListener([&] { ++heard; });

        auto [fresh, run] = freshRun(4096);
        // A frame with a one-digit id takes 36 bytes, so 4096 of them need at least 147456, far
        // more than the 40960 bytes the cap leaves.
        if (failure == QLatin1String("full")) {
#ifdef Q_OS_UNIX
            // Some of the parts fit, not all.
            const QString error = errorWithFilesCappedAt(before.size() + 40 * 1024, [&] { box->addAll(run); });
            QVERIFY2(error.startsWith(QLatin1String("Could not write box \"run\"")), qPrintable(error));
#endif
        } else {
            BoxValue bad;
            if (failure == QLatin1String("other")) {
                auto elsewhere = note(QStringLiteral("elsewhere"));
                m_store->open(QStringLiteral("other"))->add(elsewhere);
                bad = BoxValue(elsewhere);
            } else if (failure == QLatin1String("twice")) {
                bad = run[10];
            } else {
                bad = BoxValue(std::make_shared<Unknown>());
            }
            // Only the run gets the bad value. The note it replaces stays in fresh and must be
            // free afterwards like the others.
            run[std::size_t(at)] = bad;
            // What one record alone says is what the run says.
            QString alone;
            if (failure == QLatin1String("twice")) {
                // Adding one record twice to a box of its own gives the expected message, but with
                // that box's name and key 0. In the run the box already holds key 0, so run[10]
                // would get key 11; both parts are replaced in the text.
                auto other = m_store->open(QStringLiteral("alone"));
                other->add(run[10]);
                alone = errorOf([&] { other->add(run[10]); }).replace(QLatin1String("\"alone\""), QLatin1String("\"run\""));
                // Clearing frees run[10] again. Otherwise addAll would fail on it for being in
                // another box, not for being in the run twice.
                other->clear();
                alone.replace(QLatin1String("key 0"), QLatin1String("key 11"));
            } else {
                alone = errorOf([&] { m_store->open(QStringLiteral("alone"))->add(bad); });
            }
            QVERIFY(!alone.isEmpty());
            QCOMPARE(errorOf([&] { box->addAll(run); }), alone);
        }

        QCoreApplication::processEvents();
        // No event may come for the records that stood before the failing one either: the run is
        // taken as a whole or not at all.
        QCOMPARE(heard, 0);
        QCOMPARE(box->size(), 1);
        QCOMPARE(readFile(box->paths().box), before);
        for (const auto &n : fresh)
            QVERIFY(!n->isInBox());
        // The failed run has used up no keys. The kept note has key 0, so the next is 1, not 4097.
        QCOMPARE(box->add(note(QStringLiteral("next"))), BoxKey(1u));
    }

    void recordBelongsToOneBoxAndKey()
    {
        auto a = m_store->open(QStringLiteral("a"));
        auto b = m_store->open(QStringLiteral("b"));
        auto n = note(QStringLiteral("1"));
        a->add(n);
        QVERIFY(errorOf([&] { b->add(n); }).contains(QLatin1String("already stored in box \"a\"")));
        QVERIFY(errorOf([&] { a->add(n); }).contains(QLatin1String("already stored under key 0")));
        QVERIFY(!b->contains(BoxKey(0u)));
        QCOMPARE(a->size(), 1);
        QVERIFY(n->box() == a);

        // Deleting cuts the link to the box, so saving fails until the note is added somewhere
        // again.
        n->deleteFromBox();
        QVERIFY(!n->isInBox());
        QCOMPARE(errorOf([&] { n->save(); }), QStringLiteral("The record is not in a box."));
        b->add(n);  // free again
        QVERIFY(n->box() == b);

        // Replacing an entry frees the record that was there.
        b->put(n->key(), note(QStringLiteral("2")));
        QVERIFY(!n->isInBox());
        b->clear();
        a->add(n);
        QVERIFY(n->box() == a);
    }

    // Closing a box does not free its records. The note still answers with box a, so b refuses it
    // by add and by put, and saving it fails because a is closed.
    void aRecordOfAClosedBoxStaysThere()
    {
        auto a = m_store->open(QStringLiteral("a"));
        auto n = note(QStringLiteral("1"));
        a->add(n);
        a->close();
        auto b = m_store->open(QStringLiteral("b"));
        QVERIFY(errorOf([&] { b->add(n); }).contains(QLatin1String("already stored in box \"a\"")));
        QVERIFY(errorOf([&] { b->put(BoxKey(3u), n); }).contains(QLatin1String("already stored in box \"a\"")));
        QCOMPARE(b->size(), 0);
        QVERIFY(n->box() == a);
        QCOMPARE(errorOf([&] { n->save(); }), QStringLiteral("Box has already been closed."));
        b->add(note(QStringLiteral("1")));  // a fresh copy may go
        QCOMPARE(b->size(), 1);
    }

    void copiesOfARecordAreNotStored()
    {
        auto box = m_store->open(QStringLiteral("a"));
        auto n = note(QStringLiteral("1"));
        box->add(n);
        // Copying a record takes its content but not its link to the box. The copy counts as new
        // and the original stays the stored one.
        const auto copy = std::make_shared<Note>(*n);
        QVERIFY(!copy->isInBox());
    }

#ifdef Q_OS_UNIX
    void failedWriteLeavesTheBoxAsItWas()
    {
        auto box = m_store->open(QStringLiteral("w"));
        auto kept = note(QStringLiteral("kept"));
        box->add(kept);
        box->put(BoxKey(5u), BoxValue(QStringLiteral("five")));
        QCoreApplication::processEvents();
        const QByteArray before = readFile(box->paths().box);
        int listened = 0;
        box->addListener([&] { ++listened; });

        auto fresh = note(QStringLiteral("fresh"), QString(100, QLatin1Char('x')));
        // 20 spare bytes cannot hold the note with its 100-character title, so the write breaks
        // off part way. The three entries cover a replaced record, a new record and a replaced
        // plain value, and each has to be undone.
        const QString error = errorWithFilesCappedAt(before.size() + 20, [&] {
            box->putAll({{BoxKey(0u), BoxValue()}, {BoxKey(1u), fresh}, {BoxKey(5u), BoxValue(qint64(5))}});
        });

        QVERIFY2(error.startsWith(QLatin1String("Could not write box \"w\"")), qPrintable(error));
        QCoreApplication::processEvents();
        QCOMPARE(listened, 0);  // no listener hears of the undone change
        QCOMPARE(box->size(), 2);
        // The same object must be back under key 0, still linked to the box, and not a copy read
        // from the file.
        QCOMPARE(box->get(BoxKey(0u))->recordAs<Note>(), kept);
        QVERIFY(kept->box() == box);
        QVERIFY(!fresh->isInBox());
        QVERIFY(*box->get(BoxKey(5u)) == BoxValue(QStringLiteral("five")));
        QCOMPARE(box->deadFrameCount(), 0);
        QCOMPARE(readFile(box->paths().box), before);  // the part that got through is cut

        box->add(BoxValue(true));  // later writes go on from the same place
        // The highest key is still 5, so the next is 6. The reopen then shows that the new frame
        // was written directly after the old end of the file.
        QCOMPARE(box->keys().last(), BoxKey(6u));
        box = reopen(QStringLiteral("w"));
        QCOMPARE(box->size(), 3);
        QVERIFY(*box->get(BoxKey(5u)) == BoxValue(QStringLiteral("five")));
    }
#endif

    void openingTwiceGivesTheSameBox()
    {
        auto a = m_store->open(QStringLiteral("Op-Visitors"));
        auto b = m_store->open(QStringLiteral("op-visitors"));
        // Names are lowercased, so both spellings mean one box and one set of files, even where
        // the file system tells upper and lower case apart.
        QCOMPARE(a, b);
        QCOMPARE(a->name(), QStringLiteral("op-visitors"));
        QVERIFY(QFile::exists(path(QStringLiteral("op-visitors.box"))));
        QVERIFY(QFile::exists(path(QStringLiteral("op-visitors.lock"))));
        a->close();
        // A closed box is not handed out again; the next open makes a new one.
        QVERIFY(m_store->open(QStringLiteral("op-visitors")) != a);
    }

    void boxNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("visitors box") << QStringLiteral("op-visitors") << true;
        QTest::newRow("channel id") << QStringLiteral("a2-b1") << true;
        QTest::newRow("operator pair channel") << QStringLiteral("aaannnnnnndddb-operatorsChat") << true;
        QTest::newRow("widget au") << QStringLiteral("mqr75av9wb") << true;
        QTest::newRow("persian") << QStringLiteral("گفتگو") << true;
        QTest::newRow("dot inside") << QStringLiteral("a.b") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
        QTest::newRow("parent path") << QStringLiteral("../x") << false;
        QTest::newRow("slash") << QStringLiteral("a/b") << false;
        QTest::newRow("backslash") << QStringLiteral("..\\..\\x") << false;
        QTest::newRow("absolute") << QStringLiteral("/tmp/x") << false;
        QTest::newRow("drive") << QStringLiteral("c:x") << false;
        QTest::newRow("stream") << QStringLiteral("a:stream") << false;
        QTest::newRow("newline") << QStringLiteral("a\nb") << false;
        QTest::newRow("nul") << QString(QChar(0)) << false;
        QTest::newRow("delete char") << QStringLiteral("a\x7f") << false;
        QTest::newRow("wildcard") << QStringLiteral("a*") << false;
        QTest::newRow("pipe") << QStringLiteral("a|b") << false;
        // Windows reserves these device names with an extension too. The rows have no platform
        // condition, so they are refused everywhere, while com10 and console are ordinary names.
        QTest::newRow("con") << QStringLiteral("CON") << false;
        QTest::newRow("nul with extension") << QStringLiteral("nul.txt") << false;
        QTest::newRow("com1") << QStringLiteral("com1") << false;
        QTest::newRow("lpt9 with space") << QStringLiteral("lpt9 .x") << false;
        QTest::newRow("com10 is a plain name") << QStringLiteral("com10") << true;
        QTest::newRow("console is a plain name") << QStringLiteral("console") << true;
        // Half of a surrogate pair is not a valid character and has no UTF-8 form.
        QTest::newRow("lone surrogate") << QString(QChar(0xd800)) << false;
        // The length is limited in bytes. With .lock added, 250 bytes come to 255, the longest
        // file name that common file systems take.
        QTest::newRow("250 bytes") << QString(250, QLatin1Char('a')) << true;
        QTest::newRow("251 bytes") << QString(251, QLatin1Char('a')) << false;
    }
    void boxNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, allowed);
        const QString error = errorOf([&] { m_store->open(name); });
        QCOMPARE(error.isEmpty(), allowed);
        if (!allowed)
            QVERIFY2(error.startsWith(QLatin1String("The box name")), qPrintable(error));
        // Nothing is ever written outside the box folder.
        const QStringList files = QDir(m_dir->path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
        // An allowed name leaves the .box and the .lock file, since the store still holds the box
        // open here. A refused name must leave nothing, so the check has to come before any file
        // is made.
        QCOMPARE(files.size(), allowed ? 2 : 0);
        QCOMPARE(QDir(QDir(m_dir->path()).filePath(QStringLiteral(".."))).entryList().contains(QStringLiteral("x.box")), false);
    }

    void secondProgramCannotOpenOrDisturb_data()
    {
        QTest::addColumn<bool>("boxFileThere");
        QTest::newRow("compaction under way") << true;
        QTest::newRow("compacted file not yet renamed") << false;
    }
    void secondProgramCannotOpenOrDisturb()
    {
        QFETCH(bool, boxFileThere);
        auto box = m_store->open(QStringLiteral("shared"));
        box->add(note(QStringLiteral("1")));
        const QByteArray content = readFile(box->paths().box);
        if (!boxFileThere)
            QFile::remove(box->paths().box);
        // Stands for the first program's compaction in progress.
        writeFile(box->paths().compaction, QByteArrayLiteral("partial"));

        // Another store in this same process takes the part of the second program, so the lock has
        // to hold between two stores as well as between processes.
        auto other = noteStore(m_dir->path());  // a second program on the same folder
        const QString error = errorOf([&] { other->open(QStringLiteral("shared")); });
        QVERIFY2(error.contains(QLatin1String("is open in another program")), qPrintable(error));
        // The lock must be taken before any other file is touched. An open that went ahead would
        // remove the compaction file as a leftover, or put it in the place of the absent box file.
        QCOMPARE(readFile(box->paths().compaction), QByteArrayLiteral("partial"));
        QCOMPARE(QFile::exists(box->paths().box), boxFileThere);

        // Once the first box is closed the lock is free. The files are put in order by hand, and
        // the second store can then open the box.
        box->close();
        QFile::remove(box->paths().compaction);
        writeFile(box->paths().box, content);
        QCOMPARE(other->open(QStringLiteral("shared"))->size(), 1);
    }

    void aLockFileLeftByACrashDoesNotBlock()
    {
        // The file alone does not mean that the box is in use; nobody holds a lock on it. The open
        // takes it over, and closing removes it.
        writeFile(path(QStringLiteral("crashed.lock")), QByteArrayLiteral("left over"));
        auto box = m_store->open(QStringLiteral("crashed"));
        QVERIFY(box->isOpen());
        box->close();
        QVERIFY(!QFile::exists(path(QStringLiteral("crashed.lock"))));
    }

    void restoresACompactedFile()
    {
        auto box = m_store->open(QStringLiteral("x"));
        box->add(note(QStringLiteral("1")));
        box->close();
        // Leaves the folder as a compaction does that stopped after the old file was gone and
        // before the new one was renamed.
        QVERIFY(QFile::rename(box->paths().box, box->paths().compaction));
        QTest::ignoreMessage(QtDebugMsg, "Restoring compacted file.");
        box = m_store->open(QStringLiteral("x"));
        QCOMPARE(box->size(), 1);
        QVERIFY(!QFile::exists(box->paths().compaction));
    }

    void compactionStopsAtAShortFile()
    {
        auto box = m_store->open(QStringLiteral("x"));
        box->add(note(QStringLiteral("1")));
        box->add(note(QStringLiteral("2")));
        QFile f(box->paths().box);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Shortens the file by one byte behind the back of the open box, so the last frame ends
        // before the place the box remembers for it.
        f.resize(f.size() - 1);
        f.close();
        QCOMPARE(errorOf([&] { box->compact(); }), QStringLiteral("Could not compact box: Unexpected EOF."));
        // The failed compaction must leave the box usable with both entries still in memory.
        QVERIFY(box->isOpen());
        QCOMPARE(box->size(), 2);
    }

    void damagedFrameFailsTheOpen()
    {
        // The first frame is a whole deletion of 13 bytes, which is why the message names offset
        // 13. The second is well formed, but its last byte, 0d, is no known type; that is the
        // other 13 in the message.
        writeFile(path(QStringLiteral("bad.box")),
                  encodeBoxFrame(BoxKey(0u), nullptr, *noteAdapters()) + rawFrame(hex("00 01 00 00 00 0d")));
        const QString error = errorOf([&] { m_store->open(QStringLiteral("bad")); });
        QCOMPARE(error, QStringLiteral("Could not open box \"bad\": The frame at offset 13 does not decode: Unknown type byte 13."));
        QVERIFY(!m_store->isOpen(QStringLiteral("bad")));
        QVERIFY(!QFile::exists(path(QStringLiteral("bad.lock"))));
        // The frame arrived as it was written, so it is not treated as damage at the end of a
        // file: both frames, 13 and 14 bytes, stay on disk, and the lock is given back.
        QCOMPARE(readFile(path(QStringLiteral("bad.box"))).size(), 13 + 14);  // nothing is cut
    }
};

QTEST_GUILESS_MAIN(TestBoxStore)
#include "tst_box_store.moc"
