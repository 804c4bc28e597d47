/*
 * Tests the widget and visitor data sources against real box files in a temporary folder. Both
 * sources work on one BoxStore, so what one writes through its methods the tests can read through
 * the other or straight from the store. Every test starts with a new folder, store and pair of
 * sources. Several tests close a box and open it again, because only then do the records come from
 * the file and not from the objects still in memory.
 */
#include "box_fixture.h"

#include "data/box/box_error.h"
#include "data/box/record_adapters.h"
#include "data/source/visitore_hive_data_source.h"
#include "data/source/widget_hive_data_source.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace boxtest;

namespace {

// Only id, au and name vary. The other fields get fixed values, such as "descr" for descr and "[]"
// for activeOp, so a test can tell an overwritten field from an untouched one.
VisitorPtr visitor(const QString &id, const QString &au, const QString &name = QStringLiteral("n"))
{
    return std::make_shared<Visitor>(id, au, QStringLiteral("wi"), name, QStringLiteral("p"), QStringLiteral("m"),
                                     QStringLiteral("descr"), QStringLiteral("[]"), QString(), QString(), QString(),
                                     QStringLiteral("[]"), std::nullopt, std::nullopt, QString(), false, QString());
}

// The channel is not among the constructor's arguments and stays unset here. Tests that need one
// assign it afterwards.
MessagePtr message(const QString &id, const QString &type = QStringLiteral("TEXT"), const QString &data = QStringLiteral("d"),
                   OptText reply = std::nullopt)
{
    return std::make_shared<Message>(id, type, data, reply, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// Flattens messages to "id:data", the form of the "after" column in editLog_data, and keeps their
// order, so that one comparison covers content, order and count.
QStringList ids(const std::vector<MessagePtr> &messages)
{
    QStringList out;
    for (const auto &m : messages)
        out.append(m->id + QLatin1Char(':') + m->data);
    return out;
}

}  // namespace

class TestHiveDataSources : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<BoxStore> m_store;
    std::unique_ptr<WidgetHiveDataSource> m_widgets;
    std::unique_ptr<VisitoreHiveDataSource> m_visitors;

    // Fills a box directly through the store, past the data sources, so that messages go in as
    // given. The box is returned open; a caller that wants it read from the file again has to
    // close it first.
    std::shared_ptr<Box> channel(const QString &name, const std::vector<MessagePtr> &messages)
    {
        auto box = m_store->open(name);
        box->addAll(std::vector<BoxValue>(messages.begin(), messages.end()));
        return box;
    }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_store = std::make_unique<BoxStore>(m_dir->path());
        // Adapters must be known before records are written or read. A store accepts each type id
        // once, which is why registration goes with the making of a new store.
        registerRecordAdapters(*m_store);
        m_widgets = std::make_unique<WidgetHiveDataSource>(*m_store);
        m_visitors = std::make_unique<VisitoreHiveDataSource>(*m_store);
    }
    void cleanup()
    {
        // The store goes before the folder, so its files are still in place while it is being
        // destroyed.
        m_store.reset();
        m_dir.reset();
    }

    // Saving a new list replaces the stored visitors but carries the operator entry over to the
    // front. Of the old entries 1, operator and 2, only the operator is left, followed by 3, 4 and
    // 5.
    void saveVisitorsKeepsOperatorHeadsFirst()
    {
        auto box = m_widgets->getVisitorsBox();
        const VisitorPtr op = visitor(QStringLiteral("operator"), QStringLiteral("pair"));
        box->addAll({visitor(QStringLiteral("1"), QStringLiteral("a")), op, visitor(QStringLiteral("2"), QStringLiteral("b"))});
        // Lets events left over from the setup run before the listener is attached, so that they
        // cannot add to the count.
        QCoreApplication::processEvents();
        int changes = 0;
        box->addListener([&] { ++changes; });

        QList<VisitorPtr> fresh{visitor(QStringLiteral("3"), QStringLiteral("c")), visitor(QStringLiteral("4"), QStringLiteral("d")),
                                visitor(QStringLiteral("5"), QStringLiteral("e"))};
        // saveVisitors is a coroutine; waitFor runs the event loop until it has finished and hands
        // over its result.
        QVERIFY(QCoro::waitFor(m_widgets->saveVisitors(fresh)));
        QCoreApplication::processEvents();

        const auto stored = box->records<Visitor>();
        QCOMPARE(stored.size(), size_t(4));
        QCOMPARE(stored[0], op);  // the same object, stored again
        QCOMPARE(stored[1], fresh[0]);
        QCOMPARE(stored[3], fresh[2]);
        QCOMPARE(box->keys().front(), BoxKey(0u));  // keys start over after the clear
        // Three removals, four additions, and the closing save of the first entry.
        QCOMPARE(changes, 3 + 4 + 1);
    }

    // An au that is not stored gives null. When several entries share one, the entry added last is
    // the answer: 2 here, not 1.
    void getVisitorAnswersTheLastOfAnAu()
    {
        QVERIFY(!m_widgets->getVisitor(QStringLiteral("a")));
        auto later = visitor(QStringLiteral("2"), QStringLiteral("a"));
        m_widgets->getVisitorsBox()->addAll({visitor(QStringLiteral("1"), QStringLiteral("a")), later, visitor(QStringLiteral("3"), QStringLiteral("b"))});
        QCOMPARE(m_widgets->getVisitor(QStringLiteral("a")), later);
    }

    // Two entries share the au "a" to show which one each method changes: setActiveOp and
    // blockVisitor take the first, setVisitorData takes the last. Swapping the search direction in
    // any of them breaks the checks on the other entry.
    void entryUpdatesPickFirstOrLast()
    {
        auto first = visitor(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("first"));
        auto last = visitor(QStringLiteral("2"), QStringLiteral("a"), QStringLiteral("last"));
        m_widgets->getVisitorsBox()->addAll({first, last});

        auto answer = visitor(QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("server name"));
        answer->activeOp = QStringLiteral("[{\"t\":\"sales\",\"o\":\"me\"}]");
        m_visitors->setActiveOp(*answer);
        QCOMPARE(first->activeOp, answer->activeOp);
        // setActiveOp takes over the name from the answer as well, not just the operators.
        QCOMPARE(first->name, answer->name);
        QCOMPARE(last->activeOp, QStringLiteral("[]"));

        m_visitors->blockVisitor(QStringLiteral("a"));
        QCOMPARE(first->activeOp, QStringLiteral("blocked"));
        QCOMPARE(last->activeOp, QStringLiteral("[]"));

        answer->phone.reset();
        m_visitors->setVisitorData(QStringLiteral("a"), *answer);
        QCOMPARE(last->name, answer->name);
        QCOMPARE(last->phone, std::optional<QString>(QString()));  // absent becomes the empty text
        // The answer does carry "descr" in this field, yet the stored entry ends up with an empty
        // text, so setVisitorData does not copy descr from it.
        QCOMPARE(last->descr, QString());
        QCOMPARE(first->descr, QStringLiteral("descr"));

        // Saved, not only changed in memory.
        m_widgets->getVisitorsBox()->close();
        // The box was just closed, so these are new objects read from the file; first and last can
        // no longer stand in for them.
        const auto stored = m_widgets->getVisitorsBox()->records<Visitor>();
        QCOMPARE(stored[0]->activeOp, QStringLiteral("blocked"));
        QCOMPARE(stored[1]->name, answer->name);

        // An unknown au is an error for blockVisitor and setVisitorData, while setActiveOp passes
        // over it silently.
        QVERIFY_THROWS_EXCEPTION(BoxError, m_visitors->blockVisitor(QStringLiteral("nobody")));
        QVERIFY_THROWS_EXCEPTION(BoxError, m_visitors->setVisitorData(QStringLiteral("nobody"), *answer));
        m_visitors->setActiveOp(*visitor(QStringLiteral("y"), QStringLiteral("nobody")));  // nothing to change
    }

    // A message whose id is already in the channel's box is not added again, so sending the same
    // one twice leaves one record.
    void sendMessageStoresOncePerId()
    {
        auto m = message(QStringLiteral("1"));
        m->channel = OptText(QStringLiteral("a-b"));
        QCOMPARE(m_visitors->sendMessage(m, std::nullopt), m);
        auto again = message(QStringLiteral("1"));
        again->channel = OptText(QStringLiteral("a-b"));
        m_visitors->sendMessage(again, std::nullopt);
        QCOMPARE(m_store->open(QStringLiteral("a-b"))->size(), 1);

        // The channel has three states: unset, set to none, and a text. The first two both lead to
        // the fallback given as second argument, hence two messages in that box. With no fallback
        // either, the call throws.
        auto noChannel = message(QStringLiteral("2"));
        m_visitors->sendMessage(noChannel, QStringLiteral("fallback"));
        auto noneChannel = message(QStringLiteral("3"));
        noneChannel->channel = OptText();
        m_visitors->sendMessage(noneChannel, QStringLiteral("fallback"));
        QCOMPARE(m_store->open(QStringLiteral("fallback"))->size(), 2);
        QVERIFY_THROWS_EXCEPTION(BoxError, m_visitors->sendMessage(message(QStringLiteral("4")), std::nullopt));

        auto hostile = message(QStringLiteral("5"));
        // The channel names the box and thereby its file, so a name that climbs out of the store's
        // folder must be refused.
        hostile->channel = OptText(QStringLiteral("../../outside"));
        QVERIFY_THROWS_EXCEPTION(BoxError, m_visitors->sendMessage(hostile, std::nullopt));
    }

    void editLog_data()
    {
        // A DELETE names its target in data, an EDIT names it in reply and carries the new text in
        // data.
        QTest::addColumn<QStringList>("before");  // id:type:data:reply
        QTest::addColumn<QStringList>("after");   // id:data
        QTest::newRow("delete removes its target and itself")
            << QStringList{QStringLiteral("A:TEXT:a:"), QStringLiteral("D:DELETE:A:"), QStringLiteral("B:TEXT:b:")}
            << QStringList{QStringLiteral("B:b")};
        // E1 turns A into "one", E2 then turns it into "two", and both edit records are dropped,
        // which leaves A:two.
        QTest::newRow("later edit wins, both edits go")
            << QStringList{QStringLiteral("A:TEXT:a:"), QStringLiteral("E1:EDIT:one:A"), QStringLiteral("E2:EDIT:two:A")}
            << QStringList{QStringLiteral("A:two")};
        QTest::newRow("edit of a missing message stays")
            << QStringList{QStringLiteral("A:TEXT:a:"), QStringLiteral("E:EDIT:x:Z")}
            << QStringList{QStringLiteral("A:a"), QStringLiteral("E:x")};
        QTest::newRow("delete of a missing message stays")
            << QStringList{QStringLiteral("A:TEXT:a:"), QStringLiteral("D:DELETE:Z:")}
            << QStringList{QStringLiteral("A:a"), QStringLiteral("D:Z")};
        // Order matters: D removes A and itself first, so E finds no target any more and is kept
        // like an edit of a missing message.
        QTest::newRow("edit of a deleted message stays")
            << QStringList{QStringLiteral("A:TEXT:a:"), QStringLiteral("D:DELETE:A:"), QStringLiteral("E:EDIT:x:A")}
            << QStringList{QStringLiteral("E:x")};
    }
    void editLog()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        std::vector<MessagePtr> messages;
        for (const QString &m : before) {
            // split keeps empty parts, so the closing colon of "A:TEXT:a:" still yields p[3],
            // which is empty and becomes none. Each row therefore needs exactly three colons, and
            // data cannot contain one.
            const QStringList p = m.split(QLatin1Char(':'));
            messages.push_back(message(p[0], p[1], p[2], p[3].isEmpty() ? OptText() : OptText(p[3])));
        }
        // Closing first makes getMessageBox open the box anew, and that is where edits and deletes
        // are applied.
        channel(QStringLiteral("ch"), messages)->close();
        auto box = m_visitors->getMessageBox(QStringLiteral("ch"));
        QCOMPARE(ids(box->records<Message>()), after);
        box->close();  // and so it is stored
        // Opened through the store and not through getMessageBox, so the result seen here is what
        // was written to the file.
        QCOMPARE(ids(m_store->open(QStringLiteral("ch"))->records<Message>()), after);
    }

    void quickReplies()
    {
        QVERIFY(m_widgets->internalGetQuickReplies(QStringLiteral("never")).isEmpty());
        QVERIFY(m_widgets->internalGetQuickReplies(QStringLiteral("../bad")).isEmpty());  // any error: empty
        const auto reply = [](const QString &id) { return std::make_shared<QuickReply>(id, QStringLiteral("t"), QStringLiteral("c")); };
        QVERIFY(m_widgets->saveQuickReply(QStringLiteral("wi"), {reply(QStringLiteral("1")), reply(QStringLiteral("2"))}));
        // A second save replaces the list instead of adding to it: 1 and 2 are gone, and 3 and 4
        // remain in the order given.
        QVERIFY(m_widgets->saveQuickReply(QStringLiteral("wi"), {reply(QStringLiteral("3")), reply(QStringLiteral("4"))}));
        const auto replies = m_widgets->internalGetQuickReplies(QStringLiteral("wi"));
        QCOMPARE(replies.size(), 2);
        QCOMPARE(replies[0]->id, QStringLiteral("3"));
        QCOMPARE(replies[1]->id, QStringLiteral("4"));
    }
};

QTEST_GUILESS_MAIN(TestHiveDataSources)
#include "tst_hive_data_sources.moc"
