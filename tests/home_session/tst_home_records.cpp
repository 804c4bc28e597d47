/*
 * Checks what a stream record does to the box, the online list, the sounds and the published
 * states. A test loads a session, feeds records to onStram() and waits for each to be finished, so
 * that the effects can be read right after. The record's time matters as much as its content: one
 * that is not newer than the last is dropped, which is why next() hands out rising numbers. The
 * helpers build well-formed records, and the rows of bad ones are made by spoiling a single part.
 */
#include "home_fixture.h"

#include "data/box/box.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/preference_store.h"
#include "data/channels.h"
#include "server/cipher.h"
#include "data/clock.h"
#include "ui/utils/core/listerners_manager.h"

#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

namespace {

const QString kEmma = QStringLiteral("visitb0002");    // on John
const QString kReza = QStringLiteral("visitc0003");    // closed, on the blog

QString channelOf(const QString &visitor, const QString &widget)
{
    return channelIdMaker(visitor, widget);
}

// What a record may change, in one text: every head of the box and the messages of the sample conversations.
QString snapshot()
{
    // Fields that are absent show as a dash, so a value that appears or vanishes changes the text
    // too. Messages are listed for Maryam and Emma, not for Reza. The text serves to be compared
    // with a later one from the same test.
    QStringList out;
    for (const auto &v : viListBox()->records<Visitor>())
        out << QStringList{v->au, v->name.value_or("-"), v->lastMessageTs.value_or("-"), v->lastMessage.value_or("-"),
                           v->lastAction, v->isTyping ? "typing" : "idle", v->pageInfo.value_or("-"), v->activeOp}
                   .join('|');
    out << messageIds(channelOf(kMaryam, kShopWidget)).join(',') << messageIds(channelOf(kEmma, kShopWidget)).join(',');
    return out.join('\n');
}

QByteArray dumped(const Json &object)
{
    return QByteArray::fromStdString(json::dump(object));
}

QByteArray rowText(const QString &time, const QString &type, const QString &data, const QStringList &receivers,
                   const QString &from)
{
    return dumped(recordObject(time, type, data, receivers, from));
}

// Each entry reads as au and kind joined by a colon, such as kMaryam:vi for a visitor or kJohn:op
// for an operator, in the order of the online list.
QStringList ausOf(const QList<HomeStreamEntry> &list)
{
    QStringList out;
    for (const auto &e : list)
        out << entryValue(e, QStringLiteral("au")) + QLatin1Char(':') + entryValue(e, QStringLiteral("t"));
    return out;
}

}  // namespace

// Records fed to the controller directly, as the socket's handler hands them over.
class TestHomeRecords : public QObject {
    Q_OBJECT

    HomeFixture m_fixture;
    std::unique_ptr<HomeBloc> m_bloc;
    std::unique_ptr<StateLog> m_log;
    std::unique_ptr<StreamLog> m_stream;
    // The counter is raised before use, so the first record of a test carries 1001.
    qint64 m_time = 1000;

    QString next() { return QString::number(++m_time); }
    // onStram() works asynchronously. Without this wait the tests would compare the box before the
    // record has been applied.
    void feed(MStream r) { waitForResult(m_bloc->onStram(std::move(r))); }
    void message(const QString &id, const QString &type, const QString &data, const QString &from,
                 const QString &visitor, const QString &widget, const QString &time = QStringLiteral("2026-01-02 10:00:00"))
    {
        // The sender goes into the message and into the record around it, and the widget is the
        // only receiver. A partner's message therefore differs from the visitor's own by from
        // alone, on the same channel.
        feed(record(next(), QStringLiteral("message"),
                    messageData(id, type, data, from, visitor, time, channelOf(visitor, widget)), {widget}, from));
    }
    void presence(const QString &visitor, const QString &widget, const QString &data)
    {
        // The widget's au first: the console fetches an unknown visitor of that widget.
        feed(record(next(), QStringLiteral("online"), data, {widget, widget + "onlineLi"}, visitor));
    }
    void load(const QString &filter = QStringLiteral("All"))
    {
        // The logs are tied to the controller, so they are made anew with it, and before the load
        // event, so that they see everything it publishes.
        m_bloc = m_fixture.makeBloc();
        m_log = std::make_unique<StateLog>(*m_bloc);
        m_stream = std::make_unique<StreamLog>(m_bloc->homeStream());
        m_bloc->add(HomeLoad{filter});
        QVERIFY(waitForSession(*m_log));
        // Sounds of the load itself are thrown away, so that the tests see only what their records
        // play.
        m_fixture.audio->played.clear();
        QTest::qWait(50);  // box change events of the load
    }
    // The event must add exactly one state, which is waited for here, so a test can count on an
    // open conversation when this returns.
    void open(const QString &au, const QString &widget)
    {
        const int before = m_log->count();
        m_bloc->add(HomeVisitorSelected{au, widget});
        QTRY_COMPARE(m_log->count(), before + 1);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init()
    {
        m_fixture.reset();
        m_time = 1000;
        // The tests compare the whole list of message ids of a channel, so messages left by an
        // earlier case would make them fail.
        for (const auto &[visitor, widget] : {std::pair{kMaryam, kShopWidget}, {kEmma, kShopWidget}, {kReza, kBlogWidget}})
            VisitorRepository::instance().getMessageBox(channelOf(visitor, widget))->clear();
    }
    void cleanup()
    {
        // Qt Test runs this after a failed test as well, so a clock fixed by one test never
        // reaches the next. The controller goes first, while that clock is still in place.
        m_bloc.reset();
        resetClock();
    }

    // A visitor's message: the head takes its last message, action and time; the message is stored; a sound plays.
    void visitorMessageUpdatesHeadAndBox_data()
    {
        QTest::addColumn<QString>("visitor");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("opened");       // the open conversation, if any
        QTest::addColumn<QString>("lastMessage");  // "" for unchanged
        QTest::addColumn<bool>("headTime");        // lastMessageTs and lastAction take the message's time
        QTest::addColumn<int>("sound");            // -1 for none

        const QString sep = QString::fromLatin1(kLastMessageSeparator);
        // The last message is the sender's au, the separator and the text in one. The sound
        // depends on the state of the conversation: 9 here, and 17 in the next row, where the same
        // conversation is open.
        QTest::newRow("on me") << kMaryam << kMaryam << "TEXT" << "salam" << "" << kMaryam + sep + "salam" << true << 9;
        QTest::newRow("open conversation") << kMaryam << kMaryam << "TEXT" << "salam" << kMaryam << kMaryam + sep + "salam"
                                           << true << 17;
        // The head is updated although the conversation is another operator's; only the sound is
        // left out. The same goes for a message that a partner wrote.
        QTest::newRow("another operator's") << kEmma << kEmma << "TEXT" << "hi" << "" << kEmma + sep + "hi" << true << -1;
        QTest::newRow("from a partner") << kMaryam << kJohn << "TEXT" << "hello" << "" << kJohn + sep + "hello" << true
                                        << -1;
        // Data of {} keeps the old last message but still moves its time on, and the sound plays
        // as usual.
        QTest::newRow("empty data") << kMaryam << kMaryam << "TEXT" << "{}" << "" << "" << true << 9;
        // A seen record leaves the last message and both times alone, yet it is stored in the
        // message box like the others.
        QTest::newRow("seen") << kMaryam << kMaryam << "seen" << "x" << "" << "" << false << -1;
        QTest::newRow("edit") << kMaryam << kMaryam << "EDIT" << "fixed" << "" << kMaryam + sep + "fixed" << true << -1;
        QTest::newRow("delete") << kMaryam << kMaryam << "DELETE" << "m1" << "" << kMaryam + sep + "m1" << true << -1;
    }
    void visitorMessageUpdatesHeadAndBox()
    {
        QFETCH(QString, visitor);
        QFETCH(QString, from);
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QString, opened);
        QFETCH(QString, lastMessage);
        QFETCH(bool, headTime);
        QFETCH(int, sound);
        load();
        if (!opened.isEmpty())
            open(opened, kShopWidget);
        const VisitorPtr before = boxed(visitor);
        // The old values are copied into strings now, because the box may hand out the same object
        // again after the update.
        const QString oldMessage = before->lastMessage.value_or(QString());
        const QString oldTs = before->lastMessageTs.value_or(QString());
        const QString id = QStringLiteral("m-") + next();
        const QString sent = QStringLiteral("2026-01-02 10:00:00");

        message(id, type, data, from, visitor, kShopWidget, sent);

        const VisitorPtr head = boxed(visitor);
        QCOMPARE(head->lastMessage.value_or(QString()), lastMessage.isEmpty() ? oldMessage : lastMessage);
        QCOMPARE(head->lastMessageTs.value_or(QString()), headTime ? sent : oldTs);
        if (headTime)
            QCOMPARE(head->lastAction, sent);
        QVERIFY(!head->isTyping);
        // Every row ends with exactly one stored message, edits and deletions included: they are
        // kept as records of their own.
        QCOMPARE(messageIds(channelOf(visitor, kShopWidget)), QStringList{id});
        QCOMPARE(m_fixture.audio->played, sound < 0 ? QStringList() : QStringList{m_fixture.soundAddress(sound)});
        if (type == QLatin1String("seen")) {
            const auto stored = VisitorRepository::instance().getMessageBox(channelOf(visitor, kShopWidget))->records<Message>();
            // The clock is not fixed in this test, so all that can be said is that the stored time
            // is not the one sent.
            QVERIFY(stored.front()->time != sent);  // the local time of arrival
        }
    }

    void ownEchoOnlyResetsTyping()
    {
        load();
        preferences().setString(QStringLiteral("typing"), QStringLiteral("123456"));
        const QString before = snapshot();
        // Sara is the operator logged in, so this is her own message coming back. The snapshot
        // covers the message ids too, so it also proves that the echo is not stored a second time.
        message(QStringLiteral("mine"), QStringLiteral("TEXT"), QStringLiteral("hello"), kSara, kMaryam, kShopWidget);
        QCOMPARE(preferences().getString(QStringLiteral("typing")), std::optional<QString>(QStringLiteral("0")));
        QCOMPARE(snapshot(), before);
        QVERIFY(m_fixture.audio->played.isEmpty());
    }

    void messageOfAVisitorNotInTheBoxFetchesHim()
    {
        load();
        // The removal has to follow the load, which would otherwise put him back.
        boxed(kReza)->deleteFromBox();
        message(QStringLiteral("r1"), QStringLiteral("TEXT"), QStringLiteral("anyone?"), kReza, kReza, kBlogWidget);
        const VisitorPtr head = boxed(kReza);
        QVERIFY(head);
        // Fetching the head is not enough: the message that caused the fetch must be applied to it
        // as well. The request names the widget that the record was sent to.
        QCOMPARE(head->lastMessage, std::optional<QString>(kReza + kLastMessageSeparator + "anyone?"));
        QCOMPARE(messageIds(channelOf(kReza, kBlogWidget)), QStringList{"r1"});
        const auto fetches = m_fixture.requestsOf(QStringLiteral("vi/get-vi.php"));
        QCOMPARE(fetches.size(), 1);
        QCOMPARE(json::toQString(fetches.front()["payload"]["wiau"]), kBlogWidget);
    }

    void silentSoundSettingPlaysNothing()
    {
        // The settings come to the console with the operator, so they have to be changed at the
        // service before the load.
        Json state = m_fixture.standIn().state();
        Json operators = state["operators"];
        for (auto &op : operators) {
            // The settings are a JSON text inside a field, so the whole text is replaced. Both
            // sounds that the two records below could play are set to 100; the one for open
            // conversations stays at 17 but does not matter, as none is open.
            if (op["au"] == kSara.toStdString())
                op["app-settings"] = "{\"newMessageSound\":\"100\",\"newMessageFromVisitorSound\":\"100\",\"newMessageInConversation\":\"17\",\"notifWaiting\":\"true\",\"notifForMe\":\"true\",\"tokens\":[]}";
        }
        m_fixture.standIn().patchState(Json{{"operators", operators}});
        load();
        message(QStringLiteral("s1"), QStringLiteral("TEXT"), QStringLiteral("salam"), kMaryam, kMaryam, kShopWidget);
        presence(kMaryam, kShopWidget, presenceData(false, QStringLiteral("https://a.test/"), QStringLiteral("A")));
        QVERIFY(m_fixture.audio->played.isEmpty());
    }

    void visitorPresenceAppearsAndRenews()
    {
        load();
        // The clock counts microseconds, hence the factor of 1000. The entry holds 1800000000000
        // milliseconds, and the head shows the same moment as 2027-01-15 08:00:00, a text that
        // holds only because the zone is fixed to UTC.
        setClock(Clock{[] { return qint64(1800000000000) * 1000; }, QTimeZone::utc()});
        presence(kMaryam, kShopWidget,
                 presenceData(true, QStringLiteral("https://books.example.test/cart"), QStringLiteral("Cart"), QStringLiteral("sal")));
        QCOMPARE(ausOf(m_bloc->onlineList()), QStringList{kMaryam + ":vi"});
        QCOMPARE(entryValue(m_bloc->onlineList().front(), QStringLiteral("lat")), QStringLiteral("1800000000000"));
        QCOMPARE(m_fixture.audio->played, QStringList{m_fixture.soundAddress(11)});
        QCOMPARE(m_stream->presenceLists(), QList<QStringList>{{kMaryam}});
        VisitorPtr head = boxed(kMaryam);
        QVERIFY(head->isTyping);
        QCOMPARE(head->isTypingVal, QStringLiteral("sal"));
        // The address and the title share one field with kja:hd between them, so .../cart and Cart
        // become .../cartkja:hdCart.
        QCOMPARE(head->pageInfo, std::optional<QString>(QStringLiteral("https://books.example.test/cartkja:hdCart")));
        QCOMPARE(head->lastAction, QStringLiteral("2027-01-15 08:00:00"));

        // The same state again: the head is left alone, the entry renewed, nothing pushed or played.
        setClock(Clock{[] { return qint64(1800000005000) * 1000; }, QTimeZone::utc()});
        presence(kMaryam, kShopWidget,
                 presenceData(true, QStringLiteral("https://books.example.test/cart"), QStringLiteral("Cart"), QStringLiteral("sal")));
        QCOMPARE(head->lastAction, QStringLiteral("2027-01-15 08:00:00"));
        QCOMPARE(entryValue(m_bloc->onlineList().front(), QStringLiteral("lat")), QStringLiteral("1800000005000"));
        QCOMPARE(m_fixture.audio->played.size(), 1);
        QCOMPARE(m_stream->presenceLists().size(), 1);

        // Stopping typing changes the head; an operator joins the list in order.
        presence(kMaryam, kShopWidget,
                 presenceData(false, QStringLiteral("https://books.example.test/cart"), QStringLiteral("Cart")));
        QVERIFY(!boxed(kMaryam)->isTyping);
        // The clock still stands five seconds on, and now the change of typing writes the head, so
        // the new time appears.
        QCOMPARE(boxed(kMaryam)->lastAction, QStringLiteral("2027-01-15 08:00:05"));
        feed(record(next(), QStringLiteral("online"), "{\"name\":\"operator\",\"is-typing\":false,\"is-typing-val\":\"\"}",
                    {kShopWidget + "onlineLi"}, kJohn));
        // John came last but stands first, so the list is not in the order of arrival.
        QCOMPARE(ausOf(m_bloc->onlineList()), (QStringList{kJohn + ":op", kMaryam + ":vi"}));
        QCOMPARE(m_stream->presenceLists().last(), (QStringList{kJohn, kMaryam}));
        // My own presence coming back is not me being listed.
        feed(record(next(), QStringLiteral("online"), "{\"name\":\"operator\",\"is-typing\":false,\"is-typing-val\":\"\"}",
                    {kShopWidget + "onlineLi"}, kSara));
        QCOMPARE(m_bloc->onlineList().size(), 2);
    }

    void filterKeepsOtherWidgetsVisitorsOut()
    {
        load(kBlogWidget);
        presence(kMaryam, kShopWidget, presenceData(false, QStringLiteral("https://a.test/"), QStringLiteral("A")));
        QVERIFY(m_bloc->onlineList().isEmpty());
        // The filter governs only the list: the sound for the shop's visitor is played all the
        // same.
        QCOMPARE(m_fixture.audio->played, QStringList{m_fixture.soundAddress(11)});
        presence(kReza, kBlogWidget, presenceData(false, QStringLiteral("https://b.test/"), QStringLiteral("B")));
        QCOMPARE(ausOf(m_bloc->onlineList()), QStringList{kReza + ":vi"});
    }

    void presenceOfAnUnknownVisitorFetchesHimOnce()
    {
        load();
        boxed(kReza)->deleteFromBox();
        // The second arrives while the first one's fetch runs.
        const QString data = presenceData(false, QStringLiteral("https://b.test/"), QStringLiteral("B"));
        // onStram() is called directly here, because feed() would wait for the first record to
        // finish before the second is handed over.
        auto first = m_bloc->onStram(record(next(), QStringLiteral("online"), data, {kBlogWidget}, kReza));
        auto second = m_bloc->onStram(record(next(), QStringLiteral("online"), data, {kBlogWidget}, kReza));
        waitForResult(std::move(first));
        waitForResult(std::move(second));
        // Both records are applied with a single fetch, and the visitor is listed once.
        QCOMPARE(m_fixture.requestsOf(QStringLiteral("vi/get-vi.php")).size(), 1);
        QVERIFY(boxed(kReza));
        QCOMPARE(ausOf(m_bloc->onlineList()), QStringList{kReza + ":vi"});
        QCOMPARE(json::toQString(m_fixture.requestsOf(QStringLiteral("vi/get-vi.php")).front()["payload"]["wiau"]),
                 kBlogWidget);
    }

    // A fetch of a missing visitor that fails, whichever way, leaves his next presence free to fetch him.
    void failedFetchDoesNotMuteTheVisitor_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("refused") << "refuse";
        QTest::newRow("connection dropped") << "drop";
        QTest::newRow("unreadable answer") << "malformed";
    }
    void failedFetchDoesNotMuteTheVisitor()
    {
        QFETCH(QString, fault);
        load();
        boxed(kReza)->deleteFromBox();
        const QString data = presenceData(false, QStringLiteral("https://b.test/"), QStringLiteral("B"));
        m_fixture.standIn().fault(QStringLiteral("vi/get-vi.php"), fault);
        presence(kReza, kBlogWidget, data);
        // The number of attempts is kept and not fixed at 1, so that the check after the fault is
        // lifted can ask for exactly one more.
        const auto failedFetches = m_fixture.requestsOf(QStringLiteral("vi/get-vi.php")).size();
        QVERIFY(failedFetches >= 1);  // a dropped connection may be tried again by the network layer
        QVERIFY(!boxed(kReza));
        QVERIFY(m_bloc->onlineList().isEmpty());

        m_fixture.standIn().fault(QStringLiteral("vi/get-vi.php"), QString());
        presence(kReza, kBlogWidget, data);
        QCOMPARE(m_fixture.requestsOf(QStringLiteral("vi/get-vi.php")).size(), failedFetches + 1);
        QVERIFY(boxed(kReza));
        QCOMPARE(ausOf(m_bloc->onlineList()), QStringList{kReza + ":vi"});
    }

    void visitorChangedUpdatesOrAdds()
    {
        load();
        Json v = Json::parse("{\"id\":\"101\",\"au\":\"visita0001\",\"widget-au\":\"wishop0001\",\"name\":\"Maryam A.\",\"phone\":\"\",\n"
            "            \"mail\":\"\",\"descr\":\"\",\"tags\":\"[\\\"vip\\\"]\",\"ip\":\"\",\"os\":\"\",\"browser\":\"\",\"active-op\":\"[\\\"firstDefault:opjohn0002\\\"]\",\n"
            "            \"last-message-ts\":\"2026-03-03 03:03:03\",\"last-message\":\"x{}y\",\"last-action\":\"2026-03-03 03:03:04\"}");
        const QString oldTs = boxed(kMaryam)->lastMessageTs.value_or(QString());
        // The au is Maryam's, so her head is overwritten with the name, tags, assignment and last
        // action of the record.
        feed(record(next(), QStringLiteral("visitor_changed"), json::dumpText(v)));
        VisitorPtr head = boxed(kMaryam);
        QCOMPARE(head->name, std::optional<QString>(QStringLiteral("Maryam A.")));
        QCOMPARE(head->tags, QStringLiteral("[\"vip\"]"));
        QCOMPARE(head->activeOp, QStringLiteral("[\"firstDefault:opjohn0002\"]"));
        QCOMPARE(head->lastAction, QStringLiteral("2026-03-03 03:03:04"));
        // The last message sent is x{}y: the braces need only occur somewhere in it for the old
        // time to be kept.
        QCOMPARE(head->lastMessageTs.value_or(QString()), oldTs);  // "{}" in the last message: kept

        // The same object is used again with an unknown au and an ordinary last message. It now
        // adds a head, and the time it brings is taken.
        v["au"] = "visitnew99";
        v["last-message"] = "hello";
        const int count = viListBox()->size();
        feed(record(next(), QStringLiteral("visitor_changed"), json::dumpText(v)));
        QCOMPARE(viListBox()->size(), count + 1);
        QCOMPARE(boxed(QStringLiteral("visitnew99"))->lastMessageTs, std::optional<QString>(QStringLiteral("2026-03-03 03:03:03")));
    }

    void toAllMessageReloads()
    {
        load();
        preferences().setString(QStringLiteral("appStarted"), QStringLiteral("123"));
        feed(record(next(), QStringLiteral("toAllMessage"), QStringLiteral("x")));
        QCOMPARE(preferences().getString(QStringLiteral("appStarted")).value_or(QString()).isEmpty(), false);
        // Two sessions from the first load and two from the reload make four.
        QVERIFY(waitForSession(*m_log, 4));  // a whole load

        // With a conversation open the same record acts differently: appStarted becomes 0, one
        // session is published with the visitor still in it, and the service is not asked for the
        // operator again.
        open(kMaryam, kShopWidget);
        const int loads = m_fixture.requestsOf(QStringLiteral("op/get-op.php")).size();
        const int before = m_log->count();
        feed(record(next(), QStringLiteral("toAllMessage"), QStringLiteral("x")));
        QCOMPARE(preferences().getString(QStringLiteral("appStarted")), std::optional<QString>(QStringLiteral("0")));
        QTRY_COMPARE(m_log->count(), before + 1);
        QCOMPARE(m_log->last<HomeShowApp>()->visitor->au, kMaryam);
        QCOMPARE(m_fixture.requestsOf(QStringLiteral("op/get-op.php")).size(), loads);  // no reload
    }

    // Records that must change nothing at all.
    void badRecordsAreDropped_data()
    {
        QTest::addColumn<QByteArray>("text");   // as the event carries it
        QTest::addColumn<bool>("advances");  // whether the record's time is taken

        // This message is valid, so the rows that use it with a bad time or kind can fail for that
        // one reason only.
        const QString goodMessage = messageData(QStringLiteral("b1"), QStringLiteral("TEXT"), QStringLiteral("x"), kMaryam,
                                                kMaryam, QStringLiteral("2026-01-02 10:00:00"), channelOf(kMaryam, kShopWidget));
        const QStringList rooms{kShopWidget};
        // The test feeds a record of time 1000 first. The four rows from here on are not whole
        // numbers above that: 12x and 5000.5 are no integers, 1000 is equal and 7 is older, so the
        // last time stays at 1000.
        QTest::newRow("time not an integer") << rowText("12x", "message", goodMessage, rooms, kMaryam) << false;
        QTest::newRow("time a fraction") << rowText("5000.5", "message", goodMessage, rooms, kMaryam) << false;
        QTest::newRow("time not newer") << rowText("1000", "message", goodMessage, rooms, kMaryam) << false;
        QTest::newRow("time older") << rowText("7", "message", goodMessage, rooms, kMaryam) << false;
        // From here on the time is good, so it is taken even though the record is then dropped:
        // the last time goes to 5000. A later record with the same time would be too old.
        QTest::newRow("unknown kind") << rowText("5000", "weather", goodMessage, rooms, kMaryam) << true;
        QTest::newRow("message not a message") << rowText("5000", "message", "not json", rooms, kMaryam) << true;
        QTest::newRow("message without id") << rowText("5000", "message", "{\"type\":\"TEXT\",\"data\":\"x\"}", rooms, kMaryam)
                                            << true;
        QTest::newRow("no head, fetch refused")
            << rowText("5000", "message",
                            messageData("b2", "TEXT", "x", "visitzz999", "visitzz999", "2026-01-02 10:00:00",
                                        channelOf("visitzz999", kShopWidget)),
                            rooms, "visitzz999")
            << true;
        QTest::newRow("online not JSON") << rowText("5000", "online", "{name", rooms, kMaryam) << true;
        QTest::newRow("online a list") << rowText("5000", "online", "[1,2]", rooms, kMaryam) << true;
        QTest::newRow("online typing a text")
            << rowText("5000", "online", "{\"name\":\"widget\",\"is-typing\":\"yes\",\"is-typing-val\":\"\",\"pg-url\":\"u\",\"pg-tit\":\"t\"}",
                            rooms, kMaryam)
            << true;
        QTest::newRow("online of another name") << rowText("5000", "online", "{\"name\":\"robot\"}", rooms, kMaryam)
                                                << true;
        // With no receivers there is no widget for which the unknown visitor could be fetched.
        QTest::newRow("online unknown visitor, no rooms")
            << rowText("5000", "online", presenceData(false, "u", "t"), {}, "visitzz999") << true;
        QTest::newRow("online unknown visitor, refused")
            << rowText("5000", "online", presenceData(false, "u", "t"), rooms, "visitzz999") << true;
        // The data is an object here, not a text that holds one, although its name alone would be
        // accepted.
        QTest::newRow("online plain object")
            << dumped([] { Json o = recordObject("5000", "online", "", {kShopWidget}, kMaryam, true); o["data"] = Json::object({{"name", "widget"}}); return o; }())
            << true;
        QTest::newRow("visitor changed not a visitor") << rowText("5000", "visitor_changed", "{\"au\":5}", rooms, "")
                                                       << true;
    }
    void badRecordsAreDropped()
    {
        QFETCH(QByteArray, text);
        const Json object = Json::parse(text.toStdString());
        QFETCH(bool, advances);
        load();
        // A record of unknown kind changes nothing but the last time, so it sets the mark of 1000
        // that the rows are measured against, before the snapshot is taken.
        feed(record(QStringLiteral("1000"), QStringLiteral("weather"), QStringLiteral("x")));
        QCOMPARE(m_bloc->lastStreamTime(), 1000);
        const QString before = snapshot();
        const int states = m_log->count();

        MStream r;
        try {
            // A record marked with node is read by fromJson2() without a decoder; the others pass
            // through the decoder as they would from the socket.
            const bool plain = object.value("node", std::string()) == "true";
            r = plain ? MStream::fromJson2(object) : MStream::fromJson(object, theDecoder);
        } catch (const std::exception &) {
            // Every row must get past the reader, since the test is about the controller dropping
            // the record.
            QFAIL("the reader refused the record");
        }
        feed(std::move(r));
        // The pause lets late box events and states arrive before the comparison.
        QTest::qWait(50);
        QCOMPARE(snapshot(), before);
        QVERIFY(m_bloc->onlineList().isEmpty());
        QVERIFY(m_fixture.audio->played.isEmpty());
        QCOMPARE(m_log->count(), states);
        QCOMPARE(m_bloc->lastStreamTime(), advances ? 5000 : 1000);
        QVERIFY(m_stream->items.isEmpty());

        // The next good record is applied as usual.
        feed(record(QStringLiteral("6000"), QStringLiteral("message"),
                    messageData("g1", "TEXT", "ok", kMaryam, kMaryam, "2026-01-02 10:00:00", channelOf(kMaryam, kShopWidget))));
        QCOMPARE(messageIds(channelOf(kMaryam, kShopWidget)), QStringList{"g1"});
    }
};

QTEST_MAIN(TestHomeRecords)
#include "tst_home_records.moc"
