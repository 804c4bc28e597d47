// Box files as a visitor can make them, written by the box writer: a text
// that holds a frame of records nested thousands deep, with a good checksum,
// where a thread starts its share of the file. Opened on one thread or
// many, from memory or from the file, they read as one thread reads them,
// and nothing goes down deeper than values may nest.
#include "box_fixture.h"
#include "crafted_frames.h"

#include "data/box/box_error.h"
#include "data/box/record_adapters.h"
#include "data/message.h"
#include "data/visitor.h"

#include <QTemporaryFile>
#include <QTest>

#include <vector>

using namespace boxtest;

namespace {

constexpr int kVisitors = 6000;
constexpr int kMessages = 9000;

VisitorPtr visitor(int i, const QString &lastMessage)
{
    const QString time = QStringLiteral("2026-01-01 10:00:00");
    return std::make_shared<Visitor>(
        QString::number(1000 + i), QStringLiteral("vb%1").arg(i, 8, 10, QLatin1Char('0')), QStringLiteral("wishop0001"),
        QStringLiteral("Visitor %1").arg(i), QString(), QString(), QString(), QStringLiteral("[]"),
        QStringLiteral("10.1.2.3"), QStringLiteral("Linux"), QStringLiteral("Firefox"),
        QStringLiteral("[\"firstDefault:opsara0001\"]"), time, lastMessage, time, false, QString());
}

MessagePtr message(int i, const QString &data)
{
    return std::make_shared<Message>(QStringLiteral("m%1").arg(i, 9, 10, QLatin1Char('0')), QStringLiteral("TEXT"), data,
                                     QStringLiteral("0"), QStringLiteral("vb00000007"), QStringLiteral("vb00000007"),
                                     QStringLiteral("2026-01-01 10:00:00"), QStringLiteral("sales"));
}

// What a road read: each frame's key and offset, then where it stopped or why it failed.
template <class Decode>
QStringList readingOf(Decode &&decode)
{
    QStringList seen;
    try {
        const qint64 stop = decode([&](BoxFrame &&f) {
            seen << f.key.toString() + QLatin1Char('@') + QString::number(f.offset) + (f.value ? QString() : QStringLiteral("-"));
        });
        seen << QStringLiteral("stop %1").arg(stop);
    } catch (const BoxFrameError &e) {
        seen << QStringLiteral("error at %1: %2").arg(e.offset()).arg(e.reason());
    }
    return seen;
}

}  // namespace

class TestBoxCraftedFrames : public QObject {
    Q_OBJECT
    std::shared_ptr<BoxAdapterRegistry> m_adapters = recordAdapters();

    // The box file the box writer makes of the records.
    static QByteArray written(std::vector<BoxValue> values)
    {
        QTemporaryDir dir;
        BoxStore store(dir.path());
        registerRecordAdapters(store);
        auto box = store.open(QStringLiteral("b"));
        box->addAll(std::move(values));
        const QByteArray file = readFile(box->paths().box);
        box->close();
        return file;
    }

private Q_SLOTS:
    // The frame hides in a text as it is, passes its checksum, and does not decode.
    void theCraftedFrameIsAFrame_data()
    {
        QTest::addColumn<int>("depth");
        for (const int depth : {4000, 8000, 12000, 20000})
            QTest::addRow("%d deep", depth) << depth;
    }
    void theCraftedFrameIsAFrame()
    {
        QFETCH(int, depth);
        const QByteArray frame = deepFrame(depth);
        QVERIFY(isAscii(frame));
        QCOMPARE(checkedBoxFrameLength(frame), quint32(frame.size()));
        QCOMPARE(QString::fromLatin1(frame).toUtf8(), frame);
        try {
            decodeCheckedBoxFrame(frame, 0, *m_adapters);
            QFAIL("the frame decoded");
        } catch (const BoxFrameError &e) {
            QCOMPARE(e.reason(), QStringLiteral("Values nest more than %1 deep.").arg(kBoxMaxNesting));
        }
    }

    void everyRoadReadsWhatOneThreadReads_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("messages");  // a conversation's box, else the visitors box
        QTest::addColumn<QString>("where");
        for (const int depth : {4000, 8000, 12000, 20000}) {
            for (const bool messages : {false, true}) {
                for (const char *where : {"at a share's start", "inside a share", "as a frame of its own"}) {
                    QTest::addRow("%d deep, %s, %s", depth, messages ? "in a message's text" : "in a visitor's text", where)
                        << depth << messages << QString::fromLatin1(where);
                }
            }
        }
    }
    void everyRoadReadsWhatOneThreadReads()
    {
        QFETCH(int, depth);
        QFETCH(bool, messages);
        QFETCH(QString, where);
        const QByteArray deep = deepFrame(depth);
        const bool inText = where != u"as a frame of its own";
        // A thread that starts in the letters takes the crafted bytes for its
        // share's first frame; inside a share, a frame that decodes comes first.
        const QByteArray crafted = framesAThreadTakes(where == u"inside a share" ? asciiDeletionFrame() + deep : deep);
        const auto text = [&](int n) { return QString(lettersBefore(n), QLatin1Char('a')) + QString::fromLatin1(crafted); };
        std::vector<BoxValue> values;
        const int count = messages ? kMessages : kVisitors;
        std::vector<int> holders;
        for (int i = 0; i < count; ++i) {
            const bool holds = inText && holdsCraftedText(i);
            const QString own = holds ? text(int(holders.size())) : QStringLiteral("vb%1&^:-spli-ter&^:-hello").arg(i);
            if (holds)
                holders.push_back(i);
            values.emplace_back(messages ? BoxValue(message(i, own)) : BoxValue(visitor(i, own)));
        }
        QByteArray file = written(std::move(values));
        QVERIFY(file.size() >= kBoxSharedDecodeFrom);  // the open is shared
        qint64 ownFrameAt = -1;
        if (!inText) {
            // Between two frames in the middle of the file.
            const QStringList frames = readingOf([&](auto &&sink) { return decodeBoxFrames(file, *m_adapters, sink); });
            ownFrameAt = frames.at(count / 2).section(QLatin1Char('@'), 1).toLongLong();
            file.insert(ownFrameAt, deep);
        } else {
            // The shares of 2 to 8 threads (16 a thread): one at least starts in the letters before the crafted bytes.
            std::vector<std::pair<qint64, qint64>> runs;
            for (qsizetype at = 0; (at = file.indexOf(crafted, at)) >= 0; at += crafted.size())
                runs.emplace_back(at - lettersBefore(int(runs.size())), at);
            QCOMPARE(runs.size(), holders.size());
            for (int threads = 2; threads <= 8; ++threads) {
                const qint64 shares = 16 * threads;
                bool found = false;
                for (qint64 i = 1; i < shares && !found; ++i) {
                    const qint64 from = file.size() * i / shares;
                    for (const auto &[begin, end] : runs)
                        found = found || (from >= begin && from < end);
                }
                QVERIFY2(found, qPrintable(QStringLiteral("no share of %1 threads starts in the letters").arg(threads)));
            }
        }

        const QStringList plain = readingOf([&](auto &&sink) { return decodeBoxFrames(file, *m_adapters, sink); });
        if (inText) {
            QCOMPARE(plain.size(), count + 1);
            QCOMPARE(plain.last(), QStringLiteral("stop %1").arg(file.size()));
        } else {
            QCOMPARE(plain.last(), QStringLiteral("error at %1: Values nest more than %2 deep.").arg(ownFrameAt).arg(kBoxMaxNesting));
        }
        QTemporaryFile onDisk;
        QVERIFY(onDisk.open());
        QCOMPARE(onDisk.write(file), file.size());
        QVERIFY(onDisk.flush());
        for (int threads = 1; threads <= 8; ++threads) {
            const QStringList memory = readingOf([&](auto &&sink) {
                return decodeBoxFramesShared(file, *m_adapters, sink, threads);
            });
            QVERIFY2(memory == plain, qPrintable(QStringLiteral("in memory on %1 threads").arg(threads)));
            const QStringList read = readingOf([&](auto &&sink) {
                return decodeBoxFileShared(int(onDisk.handle()), file.size(), *m_adapters, sink, threads);
            });
            QVERIFY2(read == plain, qPrintable(QStringLiteral("from the file on %1 threads").arg(threads)));
        }

        // The store's open, as the console opens its boxes at start.
        QTemporaryDir dir;
        BoxStore store(dir.path());
        registerRecordAdapters(store);
        writeFile(boxPaths(dir.path(), QStringLiteral("t")).box, file);
        if (!inText) {
            QVERIFY_THROWS_EXCEPTION(BoxError, store.open(QStringLiteral("t")));
            return;
        }
        auto box = store.open(QStringLiteral("t"));
        QCOMPARE(box->size(), count);
        const BoxValue held = *box->get(BoxKey(quint32(holders.front())));
        QCOMPARE(messages ? held.recordAs<Message>()->data : *held.recordAs<Visitor>()->lastMessage, text(0));
        box->close();
    }};

QTEST_GUILESS_MAIN(TestBoxCraftedFrames)
#include "tst_box_crafted_frames.moc"
