/*
 * Checks how a home state becomes conversation lists, badge counts, presence counts and row texts,
 * and how the list model tells its view about changes. A test builds records with the fixture's
 * helpers, wraps them in a state with valueUpdate and reads what computeConvLists returns; the row
 * tests call conversationRowText on one record. The model tests call setRows repeatedly on one
 * VisitorListModel and compare its change counters and dataChanged signals. Records are shared
 * pointers, so a test can alter one in place, and comparing pointers tells apart records with the
 * same au.
 */
#include "home/home_fixture.h"

#include "data/source/server_settings.h"
#include "ui/conv_screen/conv_lists.h"
#include "ui/conv_screen/conversation_rows.h"
#include "ui/utils/core/ownership.h"

#include <QTest>

#include <functional>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Reduces records to their au, keeping order and duplicates, so one comparison checks both what a
// list holds and how it is sorted.
QStringList aus(const QList<VisitorPtr> &list)
{
    QStringList out;
    for (const VisitorPtr &v : list)
        out << v->au;
    return out;
}

}  // namespace

class TestConvLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The uploaded file case in rowTexts depends on this web address: its link starts with it
        // and reads as a file, while the .jpg on another host does not.
        ServerSettings settings;
        settings.web = QUrl(QStringLiteral("https://files.lumeno.test/"));
        setServerSettings(settings);
    }

    // Each conversation lands in the segment its ownership says, newest first.
    void segmentsAndOrder()
    {
        // The box is not in time order, and its last record has the latest time but belongs to
        // wi-not-mine. Were that record let through, it would show up in the first segment, right
        // behind me-none.
        auto state = valueUpdate({
            visitor("me-old", kMe, "2024-05-12 09:00:00"),
            visitor("wait-1", "waiting", "2024-05-12 10:00:00"),
            visitor("me-new", kMe, "2024-05-12 11:00:00"),
            visitor("other", kJohnAu, "2024-05-12 08:00:00"),
            visitor("me-none", kMe, ""),  // no time: counts as now
            visitor("closed-1", "closed", "2024-05-11 10:00:00"),
            visitor("blocked-1", "blocked", "2024-05-10 10:00:00"),
            visitor("foreign", kMe, "2024-05-12 12:00:00", true, QStringLiteral("wi-not-mine")),
        });
        const ConvLists lists = computeConvLists(state);
        QCOMPARE(aus(lists.chat[0]), (QStringList{"me-none", "me-new", "me-old"}));
        QCOMPARE(aus(lists.chat[1]), QStringList{"wait-1"});
        QCOMPARE(aus(lists.chat[2]), QStringList{"other"});
        QCOMPARE(aus(lists.closed), QStringList{"closed-1"});
        QCOMPARE(aus(lists.blocked), QStringList{"blocked-1"});
    }

    void withoutOperatorNoConversationIsOwned()
    {
        auto state = valueUpdate({visitor("me", kMe, "2024-05-12 09:00:00"), visitor("c", "closed", "2024-05-12 09:00:00")});
        // Without an operator nothing can be his, so even the record owned by kMe leaves the chat
        // segments. Closed does not depend on the operator and still fills.
        state.op.reset();
        const ConvLists lists = computeConvLists(state);
        QVERIFY(lists.chat[0].isEmpty() && lists.chat[1].isEmpty() && lists.chat[2].isEmpty());
        QCOMPARE(aus(lists.closed), QStringList{"c"});
    }

    // Closed and Blocked keep one row per visitor; Chat keeps them all.
    void duplicatesAndClosedWithoutTime()
    {
        // a1 is older than a2 but comes first in the box. Closed must keep a1, so duplicates are
        // dropped by box order and not by which one is newer.
        auto a1 = visitor("dup", "closed", "2024-05-12 09:00:00");
        auto a2 = visitor("dup", "closed", "2024-05-12 10:00:00");
        auto b1 = visitor("meDup", kMe, "2024-05-12 09:00:00");
        auto b2 = visitor("meDup", kMe, "2024-05-12 10:00:00");
        auto untimed = visitor("closedNoTime", "closed", "");
        auto badTime = visitor("closedBad", "closed", "2024-05-12 08:00:00");
        badTime->lastAction = QStringLiteral("not a time");
        const ConvLists lists = computeConvLists(valueUpdate({a1, a2, b1, b2, untimed, badTime}));
        QCOMPARE(lists.chat[0].size(), 2);
        // The two meDup records belong to Chat, a2 is dropped as a duplicate and untimed is left
        // out, which leaves a1 and badTime.
        QCOMPARE(lists.closed.size(), 2);
        QVERIFY(lists.closed.contains(a1) && !lists.closed.contains(a2));  // the first of its au stays
        QCOMPARE(lists.closed.first(), badTime);  // an unreadable time sorts as the greatest
    }

    // Equal times keep the box's order, and so do the unreadable ones, which go first.
    void equalTimesKeepTheirOrder()
    {
        QList<VisitorPtr> all;
        for (const char *au : {"a", "b", "c", "d", "e", "f"})
            all << visitor(QString::fromLatin1(au), "closed", "2024-05-12 09:00:00");
        // After these lines a and c stand at 09:00, b and e at 10:00, while d and f are
        // unreadable. Newest first, with ties in box order, gives d f, then b e, then a c. An
        // unstable sort could swap the two of a pair.
        all[1]->lastAction = QStringLiteral("2024-05-12 10:00:00");
        all[3]->lastAction = QStringLiteral("unreadable");
        // An empty text set here keeps f in the list as unreadable, unlike the record created
        // without a time in duplicatesAndClosedWithoutTime, which Closed leaves out.
        all[5]->lastAction = QStringLiteral("");
        all[4]->lastAction = QStringLiteral(" 2024-05-12 10:00:00 ");  // read trimmed
        QCOMPARE(aus(computeConvLists(valueUpdate(all)).closed), (QStringList{"d", "f", "b", "e", "a", "c"}));
    }

    // Many conversations, many active-op texts and two widgets that read the
    // same text apart: each lands where the ownership tests put it, and
    // Closed keeps the first of each au.
    void manyOwnersAndVisitors()
    {
        // Ownership is judged with the widget in hand, so one activeOp text can mean different
        // segments in Shop and in Blog. A result remembered by the text alone would put records in
        // the wrong place.
        MWidget mine = widget(kShopAu, "Shop");
        MWidget strict = widget(kBlogAu, "Blog");
        strict.config.departements.first().partners.push_back(kJohnAu.toStdString());  // not for me
        QList<VisitorPtr> all;
        // Sixty records share 25 au: v0 to v9 come three times, v10 to v24 twice. i % 3 deals out
        // the owners in turn, and i % 20 gives the op records twenty different names. Odd i goes
        // to Shop and even i to Blog, and i as the minute makes all times differ.
        for (int i = 0; i < 60; ++i) {
            const QString owner = i % 3 == 0 ? kMe : i % 3 == 1 ? QStringLiteral("op%1").arg(i % 20) : QStringLiteral("waiting");
            all << visitor(QStringLiteral("v%1").arg(i % 25), owner, QStringLiteral("2024-05-12 09:%1:00").arg(i % 60, 2, 10, QLatin1Char('0')),
                           true, i % 2 ? kShopAu : kBlogAu);
            if (i % 7 == 0)
                all.last()->activeOp = QStringLiteral("closed");
        }
        const ConvLists lists = computeConvLists(valueUpdate(all, {mine, strict}));
        const Operator me = sara();
        for (const VisitorPtr &v : all) {
            Visitor probe = *v;
            const MWidget &w = v->widgetAu == kShopAu ? mine : strict;
            // contains compares pointers, so records with the same au are still checked one by
            // one. Comparing false answers as well as true ones catches a record in a segment
            // where it does not belong.
            QCOMPARE(lists.chat[0].contains(v), thisVisitorOnMe(me, probe, w));
            QCOMPARE(lists.chat[1].contains(v), thisVisitorOnWait(me, probe, w));
            QCOMPARE(lists.chat[2].contains(v), thisVisitorOnOther(me, probe, w));
        }
        QList<VisitorPtr> closed;
        for (const VisitorPtr &v : all)
            if (v->activeOp == u"[]")
                closed << v;
        const QList<VisitorPtr> firsts = deleteDuplicates(closed);
        // Equal size and every expected record present mean the same set; the order is left to the
        // sorting tests above.
        QCOMPARE(lists.closed.size(), firsts.size());
        for (const VisitorPtr &v : firsts)
            QVERIFY(lists.closed.contains(v));
    }

    // The badge asks whether the sender part of the last message is the visitor.
    void badgeSenderIsTheTextBeforeTheFirstSeparator_data()
    {
        // No column holds the expected count, because the test asks lastMessageSender for it. Some
        // rows would fool a looser comparison: v12 starts with v1, and in the shorter au row v1
        // appears only in the text.
        const QString sep = QString::fromLatin1(kLastMessageSeparator);
        QTest::addColumn<QString>("au");
        QTest::addColumn<QString>("lastMessage");
        QTest::newRow("his") << "v1" << "v1" + sep + "hi";
        QTest::newRow("his, no text") << "v1" << "v1";
        QTest::newRow("his, separator only") << "v1" << "v1" + sep;
        QTest::newRow("longer au") << "v1" << "v12" + sep + "hi";
        QTest::newRow("shorter au") << "v1" << "v" + sep + "v1";
        QTest::newRow("text names him") << "v1" << kMe + sep + "v1" + sep;
        QTest::newRow("au holds the separator") << "v1" + sep + "x" << "v1" + sep + "x" + sep + "hi";
        QTest::newRow("half a separator") << "v1" << "v1" + sep.left(5) + "hi";
        QTest::newRow("none") << "v1" << "";
    }
    void badgeSenderIsTheTextBeforeTheFirstSeparator()
    {
        QFETCH(QString, au);
        QFETCH(QString, lastMessage);
        auto v = visitor(au, kMe, "2024-05-12 09:00:00");
        // Unread and owned by kMe, so the sender alone is left to decide whether meBadge is 1 or
        // 0.
        v->unread = true;
        v->lastMessage = lastMessage;
        QCOMPARE(computeConvLists(valueUpdate({v})).meBadge, lastMessageSender(*v) == au ? 1 : 0);
    }

    // Only unread conversations whose last message came from the visitor count.
    void badges_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<bool>("fromVisitor");
        QTest::addColumn<bool>("unread");
        QTest::addColumn<int>("me");
        QTest::addColumn<int>("waiting");
        // This row meets every condition for meBadge. The next two each take one away, and the
        // last two change the owner.
        QTest::newRow("mine, unread, from him") << kMe << true << true << 1 << 0;
        QTest::newRow("mine, answered") << kMe << false << true << 0 << 0;
        QTest::newRow("mine, read") << kMe << true << false << 0 << 0;
        QTest::newRow("waiting, unread") << "waiting" << true << true << 0 << 1;
        QTest::newRow("another's") << kJohnAu << true << true << 0 << 0;
    }
    void badges()
    {
        QFETCH(QString, owner);
        QFETCH(bool, fromVisitor);
        QFETCH(bool, unread);
        auto v = visitor("v1", owner, "2024-05-12 09:00:00", fromVisitor);
        v->unread = unread;
        const ConvLists lists = computeConvLists(valueUpdate({v}));
        QTEST(lists.meBadge, "me");
        QTEST(lists.waitingBadge, "waiting");
    }

    void presenceCountsAndOnlineUsers()
    {
        auto first = visitor("v1", kMe, "2024-05-12 09:00:00");
        auto last = visitor("v1", kMe, "2024-05-12 10:00:00");
        auto state = valueUpdate({first, last, visitor("v2", kMe, "2024-05-12 09:00:00")});
        // Entries are counted as they come, so gone counts as an online visitor although no
        // conversation has that au. onlineUsers needs a record to show and skips it, which is why
        // three online visitors give two users.
        state.presence = {{{"t", "vi"}, {"au", "v2"}, {"lat", "1"}},
                          {{"t", "op"}, {"au", kJohnAu}, {"lat", "1"}},
                          {{"t", "vi"}, {"au", "v1"}, {"lat", "1"}},
                          {{"t", "vi"}, {"au", "gone"}, {"lat", "1"}}};
        const ConvLists lists = computeConvLists(state);
        QCOMPARE(lists.onlineVisitors, 3);
        QCOMPARE(lists.onlineOperators, 1);
        QCOMPARE(aus(lists.onlineUsers), (QStringList{"v2", "v1"}));  // presence order, known visitors only
        QCOMPARE(lists.onlineUsers.at(1), last);                      // the last one of that au
        QVERIFY(lists.onlineOperatorAus.contains(kJohnAu));
    }

    void visitsNewestLastVisitFirst()
    {
        auto a = visitor("a", "closed", "2024-05-12 09:00:00");
        // a has the older first visit, 05-10 against 05-11, but the newer last one, 05-12. Sorting
        // by the first visit would give b, a.
        a->visits = QList<Visit>{{"p", "2024-05-10 09:00:00"}, {"p", "2024-05-12 09:00:00"}};
        auto b = visitor("b", "closed", "2024-05-12 09:00:00");
        b->visits = QList<Visit>{{"p", "2024-05-11 09:00:00"}};
        auto state = valueUpdate({});
        QVERIFY(computeConvLists(state).visits.isEmpty());
        state.visits = QList<VisitorPtr>{b, a};
        QCOMPARE(aus(computeConvLists(state).visits), (QStringList{"a", "b"}));
    }

    void rowTexts_data()
    {
        QTest::addColumn<QString>("lastMessage");
        QTest::addColumn<bool>("unread");
        QTest::addColumn<bool>("showUnread");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<bool>("emphasised");
        QTest::addColumn<bool>("fromVisitor");
        const QString sep = QString::fromLatin1(kLastMessageSeparator);
        // Emphasis needs three things at once: unread, showUnread and a last message from the
        // visitor. This row has them all, the second lacks showUnread, and the third has the
        // operator's own message.
        QTest::newRow("unread from him in Me") << "v1" + sep + "hi" << true << true << "hi" << true << true;
        QTest::newRow("same in Other") << "v1" + sep + "hi" << true << false << "hi" << false << true;
        QTest::newRow("my answer") << kMe + sep + "ok" << true << true << "ok" << false << false;
        QTest::newRow("voice") << "v1" + sep + "https://x.test/voices/1.ogg" << false << true << "صدا" << false << true;
        QTest::newRow("jpg") << "v1" + sep + "https://x.test/a.jpg" << false << true << "صدا" << false << true;
        QTest::newRow("uploaded file") << "v1" + sep + "https://files.lumeno.test/u/a.pdf" << false << true << "فایل"
                                       << false << true;
        QTest::newRow("data part only") << "v1" + sep + "one" + sep + "two" << false << true << "one" << false << true;
        QTest::newRow("no message") << QString() << true << true << "No Message" << false << false;
    }
    void rowTexts()
    {
        QFETCH(QString, lastMessage);
        QFETCH(bool, unread);
        QFETCH(bool, showUnread);
        auto v = visitor("v1", kMe, "2024-05-12 09:00:00");
        if (lastMessage.isNull())
            v->lastMessage.reset();
        else
            v->lastMessage = lastMessage;
        v->unread = unread;
        const ConversationRowText row = conversationRowText(*v, showUnread, false, false, 0);
        QTEST(row.preview, "preview");
        QTEST(row.emphasised, "emphasised");
        QTEST(row.fromVisitor, "fromVisitor");
    }

    void rowLookDetails()
    {
        auto v = visitor("v1", "[\"firstDefault:theErrorRobot\"]", "2024-05-12 09:00:00");
        // With no name the row falls back to the ip, and its page title is the part of pageInfo
        // behind kja:hd.
        v->name.reset();
        v->pageInfo = QStringLiteral("https://shop.test/cartkja:hdسبد خرید");
        v->visits = QList<Visit>{{"a", "t"}, {"b", "t"}};
        ConversationRowText online = conversationRowText(*v, true, true, false, 0);
        QCOMPARE(online.name, v->ip);
        QCOMPARE(online.height, 75);
        QCOMPARE(online.pageTitle, QStringLiteral("سبد خرید"));
        QVERIFY(online.robot && online.robotError);
        // The same record, now offline and drawn for the Visits segment: the height drops from 75
        // to 65, the page title goes, and the number of visits, two, stands in the time's place.
        ConversationRowText offline = conversationRowText(*v, true, false, true, 0);
        QCOMPARE(offline.height, 65);
        QVERIFY(offline.pageTitle.isEmpty());
        QCOMPARE(offline.time, QStringLiteral("2"));  // visits in the Visits segment
        v->activeOp = QStringLiteral("[\"firstDefault:theRobot\"]");
        v->lastMessageTs.reset();
        const ConversationRowText robot = conversationRowText(*v, true, false, true, 0);
        QVERIFY(robot.robot && !robot.robotError);
        QVERIFY(robot.time.isEmpty());
    }

    // One conversation's change repaints its row only; a row that moves to the
    // top is moved, not the whole list reset.
    void modelTellsOnlyWhatChanged()
    {
        QList<VisitorPtr> rows;
        for (int i = 0; i < 50; ++i)
            rows << visitor(QStringLiteral("v%1").arg(i), kMe, "2024-05-12 09:00:00");
        VisitorListModel model;
        model.setMode(true, false, false);
        model.setRows(rows, {}, nullptr);
        const int resets = model.changes().resets;

        QList<QModelIndex> changed;
        // Each signal adds two entries, its first and last index, so a size of 2 means one signal.
        connect(&model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex &a, const QModelIndex &b) { changed << a << b; });
        // The model was given this same record, so the old text is gone by the time setRows runs.
        // It can notice the change only by something it kept from the call before.
        rows[7]->lastMessage = QStringLiteral("new text");
        model.setRows(rows, {}, nullptr);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).row(), 7);
        QCOMPARE(model.changes().resets, resets);

        changed.clear();
        // v30 goes to the top and its text changes in the same step. That must count as one move,
        // with v0 pushed down to row 1.
        rows.move(30, 0);
        rows[0]->lastMessage = QStringLiteral("newest");
        model.setRows(rows, {}, nullptr);
        QCOMPARE(model.changes().moves, 1);
        QCOMPARE(model.changes().resets, resets);
        QCOMPARE(model.visitorAt(0), rows[0]);
        QCOMPARE(model.visitorAt(1)->au, QStringLiteral("v0"));

        rows.prepend(visitor("fresh", kMe, "2024-05-12 12:00:00"));
        model.setRows(rows, {}, nullptr);
        QCOMPARE(model.changes().inserts, 1);
        QCOMPARE(model.rowCount(), 51);

        // The list now begins fresh, v30, v0, so these lines take out v8 and then v19. Two
        // separate gaps in one call are answered with a single reset, leaving 49 rows.
        rows.removeAt(10);
        rows.removeAt(20);
        model.setRows(rows, {}, nullptr);
        QCOMPARE(model.changes().resets, resets + 1);
        QCOMPARE(model.rows(), rows);
    }

    // A change in place of anything a row paints repaints that row alone, and
    // a list told again unchanged, or with equal copies of its records,
    // repaints none.
    void modelRepaintsARowForEveryPaintedChange()
    {
        const auto page = [](const char *title) {
            return QStringLiteral("https://shop.test/cart") + QLatin1String(kPageInfoSeparator) + QString::fromUtf8(title);
        };
        struct Case {
            const char *what;
            std::function<void(Visitor &)> change;
        };
        // The cases run in this order on one record and build on each other: "visits counted
        // again" needs the list set just before it, and the swap needs the name that "name and ip"
        // puts back after its removal. Moving or dropping a case can leave an empty optional to be
        // dereferenced.
        const QList<Case> cases{
            {"name", [](Visitor &v) { v.name = QStringLiteral("Sara"); }},
            {"name removed", [](Visitor &v) { v.name.reset(); }},
            {"name emptied", [](Visitor &v) { v.name = QString(); }},
            {"ip", [](Visitor &v) { v.ip = QStringLiteral("10.0.0.2"); }},
            {"last message", [](Visitor &v) { *v.lastMessage += u'!'; }},
            {"last message removed", [](Visitor &v) { v.lastMessage.reset(); }},
            {"time", [](Visitor &v) { v.lastMessageTs = QStringLiteral("2024-05-12 09:00:01"); }},
            {"time removed", [](Visitor &v) { v.lastMessageTs.reset(); }},
            {"ownership", [](Visitor &v) { v.activeOp = QStringLiteral("[\"firstDefault:theRobot\"]"); }},
            {"page", [&](Visitor &v) { v.pageInfo = page("سبد"); }},
            {"page changed", [&](Visitor &v) { v.pageInfo = page("سبد خرید"); }},
            {"page left", [](Visitor &v) { v.pageInfo.reset(); }},
            {"visits", [](Visitor &v) { v.visits = QList<Visit>{{QStringLiteral("/"), QStringLiteral("t")}}; }},
            {"visits counted again", [](Visitor &v) { v.visits->append(v.visits->constFirst()); }},
            {"unread", [](Visitor &v) { v.unread = !v.unread; }},
            {"name and ip", [](Visitor &v) { v.name = QStringLiteral("a"); v.ip = QStringLiteral("b"); }},
            // Texts trading places still change what is painted.
            {"name and ip swapped", [](Visitor &v) { std::swap(*v.name, v.ip); }},
        };
        QList<VisitorPtr> rows;
        for (int i = 0; i < 6; ++i)
            rows << visitor(QStringLiteral("v%1").arg(i), kMe, "2024-05-12 09:00:00");
        VisitorListModel model;
        model.setMode(true, true, false);
        model.setRows(rows, {}, nullptr);
        const VisitorListModel::Changes before = model.changes();
        QList<int> repainted;
        // Spreads a signal's range into single rows, so a repaint that also covers a neighbour
        // shows up as an extra number.
        connect(&model, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex &a, const QModelIndex &b) {
            for (int row = a.row(); row <= b.row(); ++row)
                repainted << row;
        });
        for (const Case &c : cases) {
            repainted.clear();
            c.change(*rows[3]);
            model.setRows(rows, {}, nullptr);
            QVERIFY2(repainted == QList<int>{3}, c.what);
            // This second call brings nothing new. repainted is not cleared in between, so it must
            // still hold just the one 3 from the call before.
            model.setRows(rows, {}, nullptr);
            QVERIFY2(repainted == QList<int>{3}, c.what);
        }

        // Online and selected are the list's marks, not the record's.
        repainted.clear();
        model.setRows(rows, {QStringLiteral("v1")}, nullptr);
        QCOMPARE(repainted, QList<int>{1});
        QVERIFY(model.isOnline(1) && !model.isOnline(2));
        repainted.clear();
        model.setRows(rows, {QStringLiteral("v1")}, rows[4]);
        QCOMPARE(repainted, QList<int>{4});
        QVERIFY(model.isSelected(4));

        repainted.clear();
        QList<VisitorPtr> copies;
        for (const VisitorPtr &v : rows)
            copies << std::make_shared<Visitor>(*v);
        // These are other pointers with equal contents, and the selected record is still the old
        // one. No repaint means that neither the rows nor the selection may be compared by pointer
        // alone, yet rows() must return the new records.
        model.setRows(copies, {QStringLiteral("v1")}, rows[4]);
        QVERIFY(repainted.isEmpty());
        QCOMPARE(model.rows(), copies);
        const VisitorListModel::Changes after = model.changes();
        QCOMPARE(after.resets, before.resets);
        QCOMPARE(after.moves + after.inserts, before.moves + before.inserts);
    }
};

QTEST_MAIN(TestConvLists)
#include "tst_conv_lists.moc"
