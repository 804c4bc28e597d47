// Sending and receiving chat messages against the stand-in service: the
// pending copy of a text, what becomes of it for every answer, the other
// kinds of message, and fetching what came after a channel's watermark.

#include "visitor_fixture.h"

#include "server/http_client.h"

#include <stdexcept>

using namespace repotest;

namespace {

const QString kEmmaChannel = QStringLiteral("visitb0002-wishop0001");
// What after() gives for a channel from which nothing has been taken yet. Tests of failed calls
// compare with it to show that the watermark did not move.
const QString kStart = QStringLiteral("1970-01-01 12:00:00");

// Makes a message from kSara to kMaryam with no time and, unless given, no reply. Both gaps are
// deliberate: the send has to fill in the time and turn the absent reply into "0".
MessagePtr draft(const QString &id, const QString &type, const QString &data, OptText reply = std::nullopt)
{
    auto m = std::make_shared<Message>(id, type, data, std::move(reply), kSara, kMaryam, std::nullopt,
                                       QStringLiteral("firstDefault"));
    m->channel = kMaryamChannel;
    return m;
}

// Tests compare this with the sent mail as dumped text, so the order in which the keys are added
// counts as well as their values.
Json mailMap()
{
    Json mail = Json::object();
    mail["mail"] = "maryam@example.test";
    mail["title"] = "پاسخ جدید";
    mail["content"] = "به گفتگو برگردید";
    return mail;
}

// Keeps the object's own order. The expected lists are in sending order, not alphabetical, so a
// payload with the right keys in another order fails.
QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (const auto &entry : object.items())
        keys << QString::fromStdString(entry.key());
    return keys;
}

// Strings come back without quotes and other values as their JSON text, so 5 gives "5". A JSON
// null and the string "null" both give "null", and a comparison through this helper cannot tell
// them apart.
QString text(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString::fromStdString(value.dump());
}

}  // namespace

class TestChatMessages : public QObject, protected VisitorFixture {
    Q_OBJECT

    std::shared_ptr<Box> channelBox(const QString &channel = kMaryamChannel) { return boxStore().open(channel); }

    // A QCoro task starts running when it is called, up to its first suspension. A test can
    // therefore keep the returned task, look at the box while the request is under way, and wait
    // for the result afterwards.
    QCoro::Task<MessagePtr> send(const MessagePtr &m)
    {
        return repo().sendMessage(m, kMaryam, kShop, kShop, kShop, mailMap());
    }

    // Reads the newest request the server got, so call it after the task has been waited for.
    Json lastPayload() { return lastEnvelope()["payload"]; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        startStandIn();
    }

    // QTest runs this before each data row too, so a fault, a changed state or a filled box does
    // not reach the next row.
    void init() { freshCase(); }

    // The copy shows at once, is the caller's own object, and becomes the
    // server's message: one entry, the server's id and time, the watermark
    // at that time.
    void acceptedTextReplacesItsPendingCopy()
    {
        const MessagePtr m = draft(QStringLiteral("k7q2"), QStringLiteral("TEXT"),
                                   QStringLiteral("سلام مریم، بسته امروز ارسال شد."));
        auto task = send(m);
        // Read before the task is waited for: this is the box while the answer is still
        // outstanding.
        const auto shown = channelBox()->records<Message>();
        QCOMPARE(int(shown.size()), 1);
        QCOMPARE(shown.front(), m);
        // The pending id is the draft's own id behind "sending", so "k7q2" becomes "sendingk7q2".
        // It is written into the caller's object, as is the time the draft did not have.
        QCOMPARE(m->id, QStringLiteral("sendingk7q2"));
        QCOMPARE(m->time, std::optional<QString>(QStringLiteral("3023-06-04 10:03:00")));
        QCOMPARE(m->reply, std::optional<QString>(QStringLiteral("0")));

        const MessagePtr answer = waitForResult(std::move(task));
        // Compares pointers: the caller's object is updated in place and handed back, so whoever
        // already shows it sees the server's id and time without swapping objects.
        QCOMPARE(answer, m);
        const Json payload = lastPayload();
        QCOMPARE(keysOf(payload), (QStringList{"browser", "chone", "chtwo", "type", "data", "wiau", "reply",
                                               "department", "from", "client", "freceivers", "mail"}));
        QCOMPARE(text(payload["browser"]), repo().broswerId());
        QCOMPARE(text(payload["chone"]), kMaryam);
        QCOMPARE(text(payload["chtwo"]), kShop);
        QCOMPARE(text(payload["data"]), QStringLiteral("سلام مریم، بسته امروز ارسال شد."));
        QCOMPARE(text(payload["reply"]), QStringLiteral("0"));
        QCOMPARE(text(payload["from"]), kSara);
        QCOMPARE(text(payload["freceivers"]), QStringLiteral("null"));
        QCOMPARE(json::dump(payload["mail"]), json::dump(mailMap()));

        const nlohmann::json stored = m_standIn.state()["messages"].back();
        QCOMPARE(m->id, QString::fromStdString(stored["id"]));
        QCOMPARE(m->time, std::optional<QString>(QString::fromStdString(stored["time"])));
        QCOMPARE(m->data, QString::fromStdString(stored["data"]));
        QCOMPARE(idsOf(channelBox()), QStringList{m->id});
        QCOMPARE(repo().sp().after(kMaryamChannel), *m->time);
        // The box in memory and its file are checked separately, since a replaced entry that was
        // not written back would show up only in the file.
        QCOMPARE(idsOnDisk(kMaryamChannel), QStringList{m->id});
    }

    // Only "No Charge" takes the copy away. A refusal answers the copy and a
    // broken send throws; either way the copy stays pending, in memory and in
    // its file, marked as not sent, and the watermark stays.
    void textThatIsNotTaken_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("kept");
        // An empty fault marks the row that needs no broken reply: the test takes the shop's
        // credit down to 0 instead.
        QTest::newRow("no charge") << "" << "noCharge" << false;
        QTest::newRow("refused") << "refuse" << "the copy" << true;
        QTest::newRow("malformed reply") << "malformed" << "format error" << true;
        QTest::newRow("dropped connection") << "drop" << "connection error" << true;
        QTest::newRow("server error") << "error" << "connection error" << true;
    }
    void textThatIsNotTaken()
    {
        QFETCH(QString, fault);
        QFETCH(QString, outcome);
        QFETCH(bool, kept);
        if (fault.isEmpty())
            patchState("{\"chatCredit\": {\"wishop0001\": 0}}");
        else
            m_standIn.fault(QStringLiteral("chat/send.php"), fault);
        // Counted after the state is patched, so that any difference at the end comes from the
        // send alone.
        const int serverMessages = int(m_standIn.state()["messages"].size());

        const MessagePtr m = draft(QStringLiteral("p1"), QStringLiteral("TEXT"), QStringLiteral("Are you there?"));
        auto task = send(m);
        QVERIFY(!repo().isNotSent(*m));  // under way
        QString got;
        // Answers and exceptions are both turned into one text, so a row can name its outcome in a
        // single column. An exception of another type is not caught and fails the test.
        try {
            const MessagePtr answer = waitForResult(std::move(task));
            // The order matters: null is ruled out before the answer is looked into, and "No
            // Charge" is recognised before the pointer is compared with the draft.
            got = !answer ? QStringLiteral("null")
                : isNoCharge(answer) ? answer->id
                : answer == m ? QStringLiteral("the copy") : QStringLiteral("a message");
        } catch (const ReplyFormatError &) {
            got = QStringLiteral("format error");
        } catch (const HttpError &) {
            got = QStringLiteral("connection error");
        }
        QCOMPARE(got, outcome);
        // No answer came: the conversation is read back, and the server does not hold it.
        const bool answerLost = fault == QLatin1String("drop");
        QStringList paths;
        for (const auto &r : received())
            paths << QString::fromStdString(r.value("path", std::string()));
        QStringList lastPaths{QStringLiteral("chat/send.php")};
        if (answerLost)
            lastPaths << QStringLiteral("chat/receive.php");
        // Compares the tail of the request log. A dropped connection must end in send.php followed
        // by receive.php, the other rows in send.php alone.
        QCOMPARE(paths.mid(paths.size() - lastPaths.size()), lastPaths);
        if (answerLost) {
            const QStringList ids = idsOf(channelBox());
            QCOMPARE(ids.count(QStringLiteral("sendingp1")), 1);
            // The five messages 5001 to 5005 that the read-back fetched, plus the pending copy.
            QCOMPARE(ids.size(), 6);  // and what the server holds
            QVERIFY(repo().isNotSent(*m));
            QCOMPARE(int(m_standIn.state()["messages"].size()), serverMessages);
            // The checks below expect a box with nothing but the copy and a watermark at its
            // start, which no longer fits once messages have been fetched.
            return;
        }
        const QStringList left = kept ? QStringList{QStringLiteral("sendingp1")} : QStringList();
        QCOMPARE(idsOf(channelBox()), left);
        if (kept) {
            QCOMPARE(channelBox()->records<Message>().front(), m);
            QCOMPARE(m->time, std::optional<QString>(QStringLiteral("3023-06-04 10:03:00")));
            QVERIFY(repo().isNotSent(*m));
        }
        // Holds for "no charge" as well: taking the copy away is not a receipt, so the next fetch
        // still starts from the beginning.
        QCOMPARE(repo().sp().after(kMaryamChannel), kStart);
        QCOMPARE(int(m_standIn.state()["messages"].size()), serverMessages);
        QCOMPARE(idsOnDisk(kMaryamChannel), left);
    }

    // The copy left by a refusal, sent again, is still one entry: pending
    // while under way, the server's message once it is taken.
    void unsentCopySentAgainKeepsOneEntry()
    {
        m_standIn.fault(QStringLiteral("chat/send.php"), QStringLiteral("refuse"));
        const MessagePtr m = draft(QStringLiteral("r1"), QStringLiteral("TEXT"), QStringLiteral("Hello?"));
        QCOMPARE(waitForResult(send(m)), m);
        m_standIn.fault(QStringLiteral("chat/send.php"), QString());

        // The same object goes out again, now with the id "sendingr1". The prefix must not be
        // added twice, or the box would hold "sendingsendingr1" beside the old entry.
        auto again = send(m);
        QCOMPARE(idsOf(channelBox()), QStringList{QStringLiteral("sendingr1")});
        // The same copy counted as not sent a moment ago. Being under way again is enough to lift
        // that mark, before any answer has come.
        QVERIFY(!repo().isNotSent(*m));
        const MessagePtr answer = waitForResult(std::move(again));
        QCOMPARE(answer, m);
        QVERIFY(!isPendingCopy(*m));
        QCOMPARE(idsOf(channelBox()), QStringList{m->id});
        QCOMPARE(idsOnDisk(kMaryamChannel), QStringList{m->id});

        // A fresh object carrying the pending id, as read back after a restart.
        m_standIn.fault(QStringLiteral("chat/send.php"), QStringLiteral("drop"));
        const MessagePtr lost = draft(QStringLiteral("r2"), QStringLiteral("TEXT"), QStringLiteral("Still there?"));
        QVERIFY_THROWS_EXCEPTION(HttpError, waitForResult(send(lost)));
        m_standIn.fault(QStringLiteral("chat/send.php"), QString());
        // The lost send is the last entry. The read-back after the drop added none of the older
        // messages, because the first accepted send had already moved the watermark to its own
        // time.
        const MessagePtr reread = channelBox()->records<Message>().back();
        QCOMPARE(reread->id, QStringLiteral("sendingr2"));
        // A different object with the same pending id, so the old entry has to be found by id; a
        // comparison of pointers would leave two entries.
        const MessagePtr copy = draft(reread->id, QStringLiteral("TEXT"), reread->data);
        const MessagePtr confirmed = waitForResult(send(copy));
        QVERIFY(!isPendingCopy(*confirmed));
        QCOMPARE(idsOf(channelBox()), (QStringList{m->id, confirmed->id}));
    }

    // The chat closes its box while the send is under way: the server's
    // message lands once in the reopened box, without the pending frame.
    void boxClosedDuringSendKeepsOneConfirmedEntry()
    {
        // Built by hand because draft() fixes the visitor and channel to Maryam's.
        auto m = std::make_shared<Message>(QStringLiteral("e5"), QStringLiteral("TEXT"),
                                           QStringLiteral("It ships on Monday."), std::nullopt,
                                           QStringLiteral("opjohn0002"), kEmma, std::nullopt,
                                           QStringLiteral("firstDefault"));
        m->channel = kEmmaChannel;
        auto task = repo().sendMessage(m, kEmma, kShop, kShop, kShop, Json());
        // The request is already out and the pending copy is in the box being closed. The answer
        // therefore has to be stored in a box opened anew, where the copy must not come back next
        // to it.
        channelBox(kEmmaChannel)->close();
        const MessagePtr answer = waitForResult(std::move(task));
        QVERIFY(!answer->id.startsWith(QLatin1String("sending")));
        QCOMPARE(idsOf(channelBox(kEmmaChannel)), QStringList{answer->id});
        QCOMPARE(idsOnDisk(kEmmaChannel), QStringList{answer->id});
        QCOMPARE(repo().sp().after(kEmmaChannel), *answer->time);
    }

    // Only text kinds show a pending copy; mail goes only with the three
    // kinds that may mail the visitor; a missing reply goes as "0".
    void eachKindOfMessage_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        // The reply expected in the payload. "0" also tells the test to build the draft without a
        // reply, while "5003" is passed on as it is.
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("mailed");
        const QString file = QStringLiteral("{\"name\":\"فاکتور.pdf\",\"url\":\"https://files.example.test/f.pdf\",\"size\":2048}");
        QTest::newRow("TEXT") << "TEXT" << "متن" << "0" << true << true;
        // An unknown type gets a pending copy like TEXT but no mail, so the two properties have to
        // be decided separately.
        QTest::newRow("a kind of no list is a text") << "note" << "n" << "0" << true << false;
        QTest::newRow("FILE") << "FILE" << file << "0" << false << true;
        QTest::newRow("VOICE") << "VOICE" << "https://files.example.test/v.m4a" << "5003" << false << true;
        QTest::newRow("article") << "article" << "12" << "0" << false << false;
        QTest::newRow("EDIT") << "EDIT" << "شماره سفارش ۴۵۲۲ است." << "5003" << false << false;
        QTest::newRow("DELETE") << "DELETE" << "5002" << "0" << false << false;
    }
    void eachKindOfMessage()
    {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QString, reply);
        QFETCH(bool, pending);
        QFETCH(bool, mailed);
        const MessagePtr m = draft(QStringLiteral("x1"), type, data,
                                   reply == QLatin1String("0") ? OptText() : OptText(reply));
        if (!pending)
            m->channel = std::nullopt;  // only a text needs one
        auto task = send(m);
        // The box is opened by the fixed channel and not through the message, whose channel is
        // unset for the rows without a pending copy.
        QCOMPARE(int(idsOf(channelBox()).size()), pending ? 1 : 0);

        const MessagePtr answer = waitForResult(std::move(task));
        const Json payload = lastPayload();
        QCOMPARE(text(payload["type"]), type);
        QCOMPARE(text(payload["reply"]), reply);
        // Without mail the field is still sent, as an empty string, whose dumped form is two
        // quotes.
        QCOMPARE(json::dump(payload["mail"]), mailed ? json::dump(mailMap()) : std::string("\"\""));

        const nlohmann::json stored = m_standIn.state()["messages"].back();
        const QString serverId = QString::fromStdString(stored["id"]);
        QCOMPARE(answer ? answer->id : QStringLiteral("null"), serverId);
        // Only a pending kind gives back the caller's object. For the others the answer is a
        // separate message, and the draft must not be taken for the stored one.
        QCOMPARE(answer == m, pending);
        // EDIT and DELETE are kept as entries of their own at this point, like the other kinds;
        // sending them does not yet act on their target.
        QCOMPARE(idsOf(channelBox()), QStringList{serverId});
        QCOMPARE(repo().sp().after(kMaryamChannel), QString::fromStdString(stored["time"]));
    }

    // The DELETE names its target in data, here 5002. After the send the target is still in the
    // box with the DELETE beside it. getMessageBox then applies it and drops both, which leaves
    // four of the five fetched ids.
    void deleteTakesItsTargetAtTheNextOpen()
    {
        waitForResult(repo().updateMessagesBox(kMaryam, kShop, kMaryamChannel, kShop));
        const MessagePtr del = draft(QStringLiteral("d1"), QStringLiteral("DELETE"), QStringLiteral("5002"));
        const MessagePtr taken = waitForResult(send(del));
        QVERIFY(taken && taken->type == QLatin1String("DELETE"));
        QVERIFY(idsOf(channelBox()).contains(QStringLiteral("5002")));
        const QStringList ids = idsOf(repo().getMessageBox(kMaryamChannel));
        QCOMPARE(ids, (QStringList{"5001", "5003", "5004", "5005"}));
    }

    // Nothing is posted or stored for a message that cannot be sent.
    void unsendableMessages_data()
    {
        QTest::addColumn<bool>("withSender");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("type");
        QTest::newRow("no sender") << false << kMaryamChannel << "TEXT";
        QTest::newRow("no sender, not a text") << false << QString() << "FILE";
        QTest::newRow("text without channel") << true << QString() << "TEXT";
    }
    void unsendableMessages()
    {
        QFETCH(bool, withSender);
        QFETCH(QString, channel);
        QFETCH(QString, type);
        const MessagePtr m = draft(QStringLiteral("u1"), type, QStringLiteral("x"));
        if (!withSender)
            m->from = std::nullopt;
        // Sets the outer optional and leaves the inner one empty, so the channel is present but
        // null. That differs from the plain std::nullopt in eachKindOfMessage, which leaves the
        // outer one empty.
        m->channel = channel.isEmpty() ? std::optional<OptText>(OptText()) : std::optional<OptText>(channel);
        // The exception is kept in the task and comes out when the result is waited for, so the
        // wait has to be inside the macro.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, waitForResult(send(m)));
        QCOMPARE(receivedCount(), 0);
        QCOMPARE(idsOf(channelBox()), QStringList());
        // The id has no "sending" prefix, so the message was turned down before the send changed
        // it.
        QCOMPARE(m->id, QStringLiteral("u1"));
    }

    // Everything after the watermark, stored in reply order; the watermark
    // follows each message, so the next fetch asks only for newer ones.
    void receiveFollowsTheWatermark()
    {
        const auto box = waitForResult(repo().updateMessagesBox(kMaryam, kShop, kMaryamChannel, kShop));
        Json payload = lastPayload();
        QCOMPARE(keysOf(payload), (QStringList{"browser", "chone", "chtwo", "after"}));
        QCOMPARE(text(payload["after"]), kStart);
        QCOMPARE(idsOf(box), (QStringList{"5001", "5002", "5003", "5004", "5005"}));
        QCOMPARE(repo().sp().after(kMaryamChannel), QStringLiteral("2024-05-12 10:02:30"));
        // The fourth entry in reply order, 5004.
        const MessagePtr file = box->records<Message>()[3];
        QCOMPARE(file->type, QStringLiteral("FILE"));
        QVERIFY(file->data.contains(QStringLiteral("رسید-پرداخت.jpg")));

        // Puts one more message on the server, so the second fetch must bring exactly one: 5 + 1 =
        // 6. Asking from the start again would show in the "after" value below.
        QVERIFY(waitForResult(repo().sendToAll(QStringLiteral("تخفیف ویژه"), kShop, QStringLiteral("2"),
                                               QStringLiteral("0"), QStringLiteral("0"))));
        const QString newest = QString::fromStdString(m_standIn.state()["messages"].back()["time"]);
        waitForResult(repo().updateMessagesBox(kMaryam, kShop, kMaryamChannel, kShop));
        QCOMPARE(text(lastPayload()["after"]), QStringLiteral("2024-05-12 10:02:30"));
        QCOMPARE(int(idsOf(channelBox()).size()), 6);
        QCOMPARE(repo().sp().after(kMaryamChannel), newest);
        QCOMPARE(int(idsOnDisk(kMaryamChannel).size()), 6);
    }

    void receiveAppliesTheEditLog()
    {
        // Message 2 is an EDIT whose reply names message 1 and whose data is the new text. After
        // the fetch "Hi" has become "Hello" and the EDIT has no entry of its own. The watermark
        // still moves to its time, 09:00:05, so it is not asked for again.
        patchState("{\"messages\": ["
                   "{\"id\":\"1\",\"type\":\"TEXT\",\"data\":\"Hi\",\"time\":\"2024-05-12 09:00:00\","
                   "\"channel\":\"visita0001-wishop0001\"},"
                   "{\"id\":\"2\",\"type\":\"EDIT\",\"data\":\"Hello\",\"reply\":\"1\",\"time\":\"2024-05-12 09:00:05\","
                   "\"channel\":\"visita0001-wishop0001\"}]}");
        const auto box = waitForResult(repo().updateMessagesBox(kMaryam, kShop, kMaryamChannel, kShop));
        QCOMPARE(idsOf(box), QStringList{"1"});
        QCOMPARE(box->records<Message>().front()->data, QStringLiteral("Hello"));
        QCOMPARE(repo().sp().after(kMaryamChannel), QStringLiteral("2024-05-12 09:00:05"));
    }

    // A refusal still answers the box as it is; broken replies and
    // connections throw; neither stores anything or moves the watermark.
    void receiveThatFails_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("throws");
        QTest::newRow("refused") << "refuse" << false;
        QTest::newRow("malformed reply") << "malformed" << true;
        QTest::newRow("dropped connection") << "drop" << true;
    }
    void receiveThatFails()
    {
        QFETCH(QString, fault);
        QFETCH(bool, throws);
        // One entry is put in beforehand, so that a box returned as it was can be told from an
        // empty one, and a lost entry would be noticed.
        channelBox()->add(draft(QStringLiteral("kept"), QStringLiteral("TEXT"), QStringLiteral("kept")));
        m_standIn.fault(QStringLiteral("chat/receive.php"), fault);
        bool threw = false;
        try {
            const auto box = waitForResult(repo().updateMessagesBox(kMaryam, kShop, kMaryamChannel, kShop));
            // Reached only when the call returns, which is the refused row; the throwing rows are
            // judged by the flag and the checks after the block.
            QCOMPARE(idsOf(box), QStringList{"kept"});
        } catch (const std::exception &) {
            threw = true;
        }
        QCOMPARE(threw, throws);
        QCOMPARE(idsOnDisk(kMaryamChannel), QStringList{"kept"});
        QCOMPARE(repo().sp().after(kMaryamChannel), kStart);
    }
};

// Supplies the QCoreApplication that the event loop needs while waitForResult waits for a task.
QTEST_GUILESS_MAIN(TestChatMessages)
#include "tst_chat_messages.moc"
