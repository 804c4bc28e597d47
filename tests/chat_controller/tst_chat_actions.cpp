// The chat's actions against the stand-in service: what each one sends, in
// which order and shape, what becomes of the conversation head and the box,
// and what the operator is shown when the server does not do it.

#include "chat_fixture.h"

#include "server/codes.h"

#include <QElapsedTimer>
#include <QRegularExpression>

using namespace chattest;

namespace {

const QString kFirstDefault = QStringLiteral("firstDefault");

MessagePtr composed(const QString &data, const QString &visitorAu = kMaryam, const QString &department = kFirstDefault,
                    const QString &channel = kMaryamChannel)
{
    auto m = std::make_shared<Message>(generateCode(5), QStringLiteral("TEXT"), data, std::nullopt, std::nullopt,
                                       visitorAu, std::nullopt, department);
    m->channel = channel;
    return m;
}

// Every line the program logs while a test runs.
QStringList &logged()
{
    static QStringList lines;
    return lines;
}
void keepLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logged() << message;
}

}  // namespace

class TestChatActions : public QObject, protected ChatFixture {
    Q_OBJECT

    std::shared_ptr<Box> maryamBox() { return boxStore().open(kMaryamChannel); }
    void send(const MessagePtr &m) { m_bloc->add(ChatScreenSendMessage{m}); }
    int sends() const { return int(paths().count(QStringLiteral("chat/send.php"))); }
    template <class S>
    const S *last() const
    {
        return std::get_if<S>(&m_bloc->state());
    }

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    void init() { freshCase(); }
    void cleanup() { m_bloc.reset(); }

    // A text goes with the operator as sender, no reply, the widget as
    // client and the mail of a visitor who has left; once the server takes
    // it, the head shows it and the department is on the operator.
    void textSendUpdatesTheHead()
    {
        open(storedVisitor(kMaryam));
        preferences().setString(QStringLiteral("typing"), QStringLiteral("1715500000000"));
        const MessagePtr m = composed(QStringLiteral("سفارش شما امروز ارسال شد."));
        send(m);
        QCOMPARE(maryamBox()->records<Message>().back(), m);
        QCOMPARE(m->id.left(7), QStringLiteral("sending"));
        QCOMPARE(pref(QStringLiteral("typing")), QStringLiteral("0"));
        QTRY_VERIFY(!isPendingCopy(*m));

        const Json p = payloadOf(QStringLiteral("chat/send.php"));
        QCOMPARE(keysOf(p), (QStringList{"browser", "chone", "chtwo", "type", "data", "wiau", "reply", "department",
                                         "from", "client", "freceivers", "mail"}));
        QCOMPARE(text(p["chone"]), kMaryam);
        QCOMPARE(text(p["chtwo"]), kShop);
        QCOMPARE(text(p["type"]), QStringLiteral("TEXT"));
        QCOMPARE(text(p["reply"]), QStringLiteral("0"));
        QCOMPARE(text(p["department"]), kFirstDefault);
        QCOMPARE(text(p["from"]), kSara);
        QCOMPARE(text(p["client"]), kShop);
        QCOMPARE(keysOf(p["mail"]), (QStringList{"mail", "title", "content"}));
        QCOMPARE(text(p["mail"]["mail"]), QStringLiteral("maryam@example.test"));

        const VisitorPtr head = storedVisitor(kMaryam);
        QTRY_COMPARE(head->lastMessageTs, m->time);
        QCOMPARE(head->lastMessage, kSara + QLatin1String(kLastMessageSeparator) + m->data);
        QVERIFY(head->activeOp.contains(QStringLiteral("firstDefault:opsara0001")));
        QTRY_VERIFY(idsOf(shown()->messages).contains(m->id));
    }

    // A text the server refuses, or whose request fails, stays in the
    // conversation with its pending id and time, drawn as not sent; the
    // head keeps its last real message.
    void textNotTakenStaysAsNotSent_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("refused") << "refuse";
        QTest::newRow("dropped connection") << "drop";
        QTest::newRow("server error") << "error";
    }
    void textNotTakenStaysAsNotSent()
    {
        QFETCH(QString, fault);
        open(storedVisitor(kMaryam));
        const VisitorPtr head = storedVisitor(kMaryam);
        const auto headTime = head->lastMessageTs;
        const auto headText = head->lastMessage;
        m_standIn.fault(QStringLiteral("chat/send.php"), fault);
        const MessagePtr m = composed(QStringLiteral("Are you there?"));
        const QString pendingId = QStringLiteral("sending") + m->id;
        send(m);
        QVERIFY(!m_bloc->isNotSent(*m));
        QTRY_VERIFY(m_bloc->isNotSent(*m));
        QTRY_VERIFY(idsOf(shown()->messages).contains(pendingId));
        QTest::qWait(50);
        QCOMPARE(idsOf(maryamBox()->records<Message>()).count(pendingId), 1);
        QCOMPARE(m->time, std::optional<QString>(QStringLiteral("3023-06-04 10:03:00")));
        QCOMPARE(head->lastMessageTs, headTime);
        QCOMPARE(head->lastMessage, headText);
        QVERIFY(m_bloc->isNotSent(*shown()->messages.back()));
    }

    // "No Charge": the copy goes, and 300 ms later the screen is told.
    void noChargeClosesTheStripLater()
    {
        open(storedVisitor(kMaryam));
        m_standIn.patchState({{"chatCredit", {{"wishop0001", 0}}}});
        const MessagePtr m = composed(QStringLiteral("Hello"));
        QElapsedTimer clock;
        clock.start();
        send(m);
        QTRY_VERIFY(!idsOf(maryamBox()->records<Message>()).contains(m->id));
        const qint64 answered = clock.elapsed();
        QVERIFY(!last<ChatScreenClose>());
        QTRY_VERIFY(last<ChatScreenClose>());
        QVERIFY(last<ChatScreenClose>()->noCharge);
        QVERIFY(clock.elapsed() - answered >= 250);
        QCOMPARE(count<ChatScreenClose>(), 1);
    }

    // Edit turns the next text into an edit of that message; reply sends
    // the next text as a reply. Both modes end before the answer comes. A
    // delete sent while editing stays a delete.
    void editAndReplyModes()
    {
        open(storedVisitor(kMaryam));
        const MessagePtr edited = shown()->messages.at(4);  // 5005, Sara's
        const MessagePtr asked = shown()->messages.at(2);   // 5003, Maryam's

        m_bloc->add(ChatScreenEditMessage{edited});
        const ChatScreenShowMessages *s = shown();
        QVERIFY(s->editMode);
        QCOMPARE(s->replyOn, edited);
        QCOMPARE(s->replyMode, std::optional<bool>(false));
        QVERIFY(!s->botResponse);

        const MessagePtr del = std::make_shared<Message>(QString(), QStringLiteral("DELETE"), QStringLiteral("5002"),
                                                         std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                         kFirstDefault);
        send(del);
        QTRY_COMPARE(sends(), 1);
        QCOMPARE(text(payloadOf(QStringLiteral("chat/send.php"))["type"]), QStringLiteral("DELETE"));
        QCOMPARE(text(payloadOf(QStringLiteral("chat/send.php"))["data"]), QStringLiteral("5002"));

        send(composed(QStringLiteral("ممنون، سفارش شما پس‌فردا ارسال می‌شود.")));
        QTRY_COMPARE(sends(), 2);
        Json p = payloadOf(QStringLiteral("chat/send.php"));
        QCOMPARE(text(p["type"]), QStringLiteral("EDIT"));
        QCOMPARE(text(p["reply"]), QStringLiteral("5005"));
        QCOMPARE(text(p["from"]), kSara);
        QCOMPARE(text(p["mail"]), QString());
        QTRY_COMPARE(edited->data, QStringLiteral("ممنون، سفارش شما پس‌فردا ارسال می‌شود."));
        QTRY_VERIFY(!shown()->editMode && !shown()->replyOn);

        m_bloc->add(ChatScreenReplyMessage{asked});
        QCOMPARE(shown()->replyMode, std::optional<bool>(true));
        QCOMPARE(shown()->replyOn, asked);
        QVERIFY(!shown()->botResponse);
        send(composed(QStringLiteral("Tomorrow.")));
        QTRY_COMPARE(sends(), 3);
        p = payloadOf(QStringLiteral("chat/send.php"));
        QCOMPARE(text(p["type"]), QStringLiteral("TEXT"));
        QCOMPARE(text(p["reply"]), QStringLiteral("5003"));
    }

    // The stored name is 20 random characters and the picked name's last
    // extension; the FILE data is {"name", "url", "size"} in that order.
    void uploads_data()
    {
        QTest::addColumn<bool>("voice");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("file with several dots") << false << "فاکتور.نهایی.pdf" << ".pdf";
        QTest::newRow("file without a dot") << false << "README" << "";
        QTest::newRow("voice") << true << "" << "";
    }
    void uploads()
    {
        QFETCH(bool, voice);
        QFETCH(QString, name);
        QFETCH(QString, extension);
        open(storedVisitor(kMaryam));
        m_states.clear();
        const QByteArray bytes(2048, 'x');
        if (voice)
            m_bloc->add(ChatScreenSendVoice{bytes});
        else
            m_bloc->add(ChatScreenSendFile{bytes, name, 2048});
        QCOMPARE(m_states.size(), 1);
        QVERIFY(shown()->uploading && shown()->focusInput);
        QTRY_COMPARE(sends(), 1);
        QVERIFY(!shown()->uploading && !shown()->focusInput);
        QCOMPARE(std::count_if(m_states.cbegin(), m_states.cend(), [](const ChatScreenState &s) {
                     auto *shows = std::get_if<ChatScreenShowMessages>(&s);
                     return shows && shows->focusInput;
                 }),
                 1);

        Json upload;
        for (const auto &r : m_standIn.receivedInOrder()) {
            if (r["kind"] == "upload")
                upload = r;
        }
        QCOMPARE(text(upload["path"]),
                 voice ? QStringLiteral("php/chat/upload-voice-file.php") : QStringLiteral("php/chat/upload-file.php"));
        const QString stored = text(upload["fields"]["name"]);
        QVERIFY2(QRegularExpression(QStringLiteral("^[%1]{20}").arg(QLatin1String(kCodeAlphabet)) +
                                    QRegularExpression::escape(extension) + u'$')
                     .match(stored)
                     .hasMatch(),
                 qPrintable(stored));

        const Json p = payloadOf(QStringLiteral("chat/send.php"));
        QCOMPARE(text(p["type"]), voice ? QStringLiteral("VOICE") : QStringLiteral("FILE"));
        QCOMPARE(text(p["department"]), kFirstDefault);
        QCOMPARE(text(p["from"]), kSara);
        if (voice) {
            QVERIFY(text(p["data"]).startsWith(QStringLiteral("http")));
        } else {
            const Json data = json::parse(text(p["data"]));
            QCOMPARE(keysOf(data), (QStringList{"name", "url", "size"}));
            QCOMPARE(text(data["name"]), name);
            QVERIFY(data["size"].is_number());
            QCOMPARE(data["size"].get<int>(), 2048);
        }
    }

    // No address, or no answer: the composer leaves "uploading" and nothing is sent.
    void uploadThatFails_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("refused") << "refuse";
        QTest::newRow("dropped connection") << "drop";
    }
    void uploadThatFails()
    {
        QFETCH(QString, fault);
        open(storedVisitor(kMaryam));
        m_standIn.fault(QStringLiteral("php/chat/upload-file.php"), fault);
        m_states.clear();
        m_bloc->add(ChatScreenSendFile{QByteArray(10, 'x'), QStringLiteral("a.png"), 10});
        // "Uploading" is shown and then left; another state (the box's own
        // republishing, the failure's notice) may come in between.
        const auto uploadingShown = [&] {
            return std::any_of(m_states.cbegin(), m_states.cend(), [](const ChatScreenState &s) {
                const auto *shown = std::get_if<ChatScreenShowMessages>(&s);
                return shown && shown->uploading;
            });
        };
        QTRY_VERIFY(uploadingShown() && !shown()->uploading);
        QTest::qWait(100);
        QCOMPARE(sends(), 0);
    }

    // Closing for the open department or for all of them: the server's
    // close, then the screen closes. A close or block the server does not
    // do is told, and the conversation stays open.
    void endingTheConversation_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("close one team") << "close" << "" << "chat/close.php" << "firstDefault" << "closed";
        QTest::newRow("close all teams") << "all" << "" << "chat/close.php" << "allDelete" << "closed";
        QTest::newRow("close refused") << "close" << "refuse" << "chat/close.php" << "firstDefault" << "refused";
        QTest::newRow("close unanswered") << "all" << "drop" << "chat/close.php" << "allDelete" << "no answer";
        QTest::newRow("block") << "block" << "" << "conv/block.php" << "" << "closed";
        QTest::newRow("block refused") << "block" << "refuse" << "conv/block.php" << "" << "refused";
    }
    void endingTheConversation()
    {
        QFETCH(QString, action);
        QFETCH(QString, fault);
        QFETCH(QString, path);
        QFETCH(QString, department);
        QFETCH(QString, outcome);
        open(storedVisitor(kMaryam));
        m_standIn.fault(path, fault);
        m_states.clear();
        if (action == QLatin1String("block"))
            m_bloc->add(ChatScreenBlockConveresation{});
        else
            m_bloc->add(ChatScreenCloseConveresation{action == QLatin1String("all")});
        // The load's own republishing (a re-read its box change starts) may
        // still come before the action's states: these start at the first
        // state that is not the conversation shown again.
        const auto actionAt = [&] {
            return std::find_if(m_states.cbegin(), m_states.cend(), [](const ChatScreenState &s) {
                       return !std::holds_alternative<ChatScreenShowMessages>(s);
                   }) - m_states.cbegin();
        };
        QTRY_VERIFY(m_states.size() - actionAt() >= 2);
        const auto first = actionAt();
        const Json p = payloadOf(path);
        if (action == QLatin1String("block")) {
            QCOMPARE(keysOf(p), (QStringList{"browser", "vi", "wi"}));
        } else {
            QCOMPARE(keysOf(p), (QStringList{"browser", "viau", "widget", "department"}));
            QCOMPARE(text(p["department"]), department);
        }

        const VisitorPtr head = storedVisitor(kMaryam);
        if (outcome == QLatin1String("closed")) {
            // What follows (the head's change re-reading the box) is the
            // screen's to ignore once it has closed.
            QVERIFY(std::holds_alternative<ChatScreenClose>(m_states.at(first)));
            QTRY_COMPARE(count<ChatScreenClose>(), 2);
            QCOMPARE(head->activeOp, action == QLatin1String("block") ? QStringLiteral("blocked")
                                                                       : QStringLiteral("closed"));
            return;
        }
        const auto *refused = std::get_if<ChatScreenActionRefused>(&m_states.at(first));
        QVERIFY(refused);
        QCOMPARE(refused->connectionFailed, outcome == QLatin1String("no answer"));
        QVERIFY(std::holds_alternative<ChatScreenShowMessages>(m_states.at(first + 1)));
        QCOMPARE(head->activeOp, QStringLiteral("[\"firstDefault:opsara0001\"]"));
        QVERIFY(!chatRefusalText(*refused, AppLocalizationsFa()).isEmpty());
        QVERIFY(chatRefusalText(*refused, AppLocalizationsEn()).startsWith(QStringLiteral("The ")));
        maryamBox()->add(std::make_shared<Message>(QStringLiteral("later"), QStringLiteral("TEXT"),
                                                   QStringLiteral("still here"), QStringLiteral("0"), kMaryam, kMaryam,
                                                   QStringLiteral("2030-01-01 10:00:00"), kFirstDefault));
        QTRY_VERIFY(idsOf(shown()->messages).contains(QStringLiteral("later")));
    }

    // With an operator: the click is reported, one department "all", no
    // department stamps, "opop" and no mail; the first save stores the
    // pseudo-visitor; nothing logged holds the operator's au.
    void operatorChat()
    {
        logged().clear();
        const auto previous = qInstallMessageHandler(keepLog);
        const VisitorPtr head = opChatVisitor();
        open(head);
        QCOMPARE(paths().mid(0, 4), (QStringList{"chat/op-chat-click.php", "php/flows/jsons/operatorsChat.json",
                                                 "chat/receive.php", "wi/get-di.php"}));
        const Json click = payloadOf(QStringLiteral("chat/op-chat-click.php"));
        QCOMPARE(text(click["channel"]), opChannel());
        QCOMPARE(text(click["wiAu"]), QStringLiteral("operatorsChat"));
        QCOMPARE(shown()->team->code, QStringLiteral("all"));
        QCOMPARE(shown()->teamSeen, (QMap<QString, bool>{{QStringLiteral("all"), true}}));
        QCOMPARE(m_bloc->teams().size(), 1);
        QVERIFY(m_bloc->opChat());
        QVERIFY(!head->isInBox());

        const MessagePtr m = composed(QStringLiteral("John, can you take the sales chats?"), head->au,
                                      QStringLiteral("all"), opChannel());
        send(m);
        QTRY_VERIFY(head->isInBox());
        const Json p = payloadOf(QStringLiteral("chat/send.php"));
        QCOMPARE(text(p["client"]), QStringLiteral("opop"));
        QVERIFY(p["mail"].is_null());
        QCOMPARE(storedVisitor(head->au), head);
        QCOMPARE(head->lastMessageTs, m->time);
        QTRY_VERIFY(idsOf(shown()->messages).contains(m->id));
        m_bloc.reset();
        qInstallMessageHandler(previous);

        QCOMPARE(pref(head->au + QStringLiteral("operatorsChatall")), QString());
        QCOMPARE(visitorRepo().getLastVisitorChecked(head->au, kSara), QStringLiteral("0"));
        QVERIFY(!logged().isEmpty());
        for (const QString &line : std::as_const(logged()))
            QVERIFY2(!line.contains(kSara), qPrintable(line));
    }

    // The screen goes while a send is out: the message still reaches the
    // server and the box, and nothing of the closed controller runs on.
    void closedWhileSending()
    {
        open(storedVisitor(kMaryam));
        const VisitorPtr head = storedVisitor(kMaryam);
        const auto headTime = head->lastMessageTs;
        const MessagePtr m = composed(QStringLiteral("One moment please."));
        send(m);
        m_states.clear();
        m_bloc->close();
        QCOMPARE(ChatScreenBloc::live(), nullptr);
        QVERIFY(listOfJobs().isEmpty());
        QTRY_VERIFY(!isPendingCopy(*m));
        QTest::qWait(100);
        QVERIFY(m_states.isEmpty());
        QCOMPARE(head->lastMessageTs, headTime);
        QVERIFY(idsOf(boxStore().open(kMaryamChannel)->records<Message>()).contains(m->id));
        QCOMPARE(sends(), 1);
    }

    // A suggestion answers with its text at once and its article 2 s later,
    // and leaves the strip's list.
    void botResponse()
    {
        open(storedVisitor(kMaryam));
        MDialog shipping;
        shipping.c = QStringLiteral("n1");
        shipping.r = QStringLiteral("ارسال ۲ تا ۳ روز کاری است.");
        shipping.a = QStringLiteral("12");
        MDialog other;
        other.c = QStringLiteral("n2");
        m_bloc->setBotResponses({{shipping, 0.9}, {other, 0.4}});
        m_bloc->add(ChatScreenBotResponseClicked{shipping});
        QCOMPARE(m_bloc->botResponses().size(), 1);
        QCOMPARE(m_bloc->botResponses().front().dialog.c, QStringLiteral("n2"));
        QTRY_COMPARE(sends(), 1);
        Json p = payloadOf(QStringLiteral("chat/send.php"));
        QCOMPARE(text(p["type"]), QStringLiteral("TEXT"));
        QCOMPARE(text(p["data"]), shipping.r);
        QCOMPARE(text(p["department"]), kFirstDefault);
        QTest::qWait(1500);
        QCOMPARE(sends(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(sends(), 2, 2000);
        p = payloadOf(QStringLiteral("chat/send.php"));
        QCOMPARE(text(p["type"]), QStringLiteral("article"));
        QCOMPARE(text(p["data"]), QStringLiteral("12"));
        QCOMPARE(text(p["mail"]), QString());
    }

    // Closing the strip publishes it closed and nothing else: the
    // conversation stays open. The typing stamp follows the composer.
    void stripAndTyping()
    {
        open(storedVisitor(kMaryam));
        m_bloc->add(ChatScreenReplyMessage{shown()->messages.front()});
        m_states.clear();
        m_bloc->add(ChatScreenCloseSide{false});
        QCOMPARE(m_states.size(), 1);
        const auto &strip = std::get<ChatScreenShowMessages>(m_states.at(0));
        QCOMPARE(strip.replyMode, std::optional<bool>(false));
        QVERIFY(!strip.replyOn && !strip.botResponse && !strip.setResponse && !strip.editMode);
        QCoreApplication::processEvents();
        QCOMPARE(count<ChatScreenClose>(), 0);

        m_bloc->add(ChatScreenTyping{QStringLiteral("سل")});
        QVERIFY(pref(QStringLiteral("typing")).toLongLong() > 1700000000000);
        m_bloc->add(ChatScreenTyping{QString()});
        QCOMPARE(pref(QStringLiteral("typing")), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestChatActions)
#include "tst_chat_actions.moc"
