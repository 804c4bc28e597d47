// Opening a conversation: what the load fetches and when, the departments
// and which of them hold visitor messages not looked at, the pseudo-teams of
// assignment rules, the one live controller, and the re-reads that follow
// changes of the boxes.

#include "chat_fixture.h"

#include "data/clock.h"
#include "ui/utils/core/dates.h"

using namespace chattest;

namespace {

const QString kFirst = QStringLiteral("firstDefault");
const QString kSales = QStringLiteral("sales00001");

qint64 millisAt(const QString &time)
{
    return parseServerTime(time)->toMSecsSinceEpoch();
}

MessagePtr fromMaryam(const QString &id, const QString &department, const QString &time)
{
    auto m = std::make_shared<Message>(id, QStringLiteral("TEXT"), QStringLiteral("پیام ") + id, QStringLiteral("0"),
                                       kMaryam, kMaryam, time, department);
    m->channel = kMaryamChannel;
    return m;
}

}  // namespace

class TestChatLoad : public QObject, protected ChatFixture {
    Q_OBJECT

    std::shared_ptr<Box> maryamBox() { return boxStore().open(kMaryamChannel); }

    // The channel counts as fetched in this run: the load reads the box only.
    void fetchedAlready()
    {
        preferences().setString(QStringLiteral("appStarted"), QStringLiteral("1"));
        preferences().setString(QStringLiteral("last-load-") + kMaryamChannel, QString::number(nowMillis()));
    }
    // Waits until no publication has come for 300 ms; a busy machine only makes it wait longer.
    bool publicationsStop()
    {
        for (int tries = 0; tries < 100; ++tries) {
            const int before = count<ChatScreenShowMessages>();
            QTest::qWait(300);
            if (count<ChatScreenShowMessages>() == before)
                return true;
        }
        return false;
    }
    void stamp(const QString &team, const QString &time)
    {
        preferences().setString(kMaryam + kShop + team, QString::number(millisAt(time)));
    }

private Q_SLOTS:
    void initTestCase() { setUpProgram(); }
    void init() { freshCase(); }
    void cleanup() { m_bloc.reset(); }

    // The first load of the run fetches the channel, its members and the
    // dialog flow, stamps the fetch and publishes once it has all of them.
    void firstLoadFetchesAndPublishes()
    {
        open(storedVisitor(kMaryam));
        // The load's own requests in the order of its awaits. A re-read that
        // a change of the box starts may reach the server before the member
        // list, which is asked for at about the same moment.
        const QStringList sent = paths();
        QCOMPARE(sent.mid(0, 2), (QStringList{"php/flows/jsons/wishop0001.json", "chat/receive.php"}));
        QCOMPARE(sent.count(QStringLiteral("wi/get-di.php")), 1);
        // Without "appStarted" each re-read after a change fetches again.
        for (const QString &later : sent.mid(2)) {
            if (later != QLatin1String("wi/get-di.php"))
                QCOMPARE(later, QStringLiteral("chat/receive.php"));
        }
        QCOMPARE(text(payloadsOf(QStringLiteral("chat/receive.php")).front()["after"]),
                 QStringLiteral("1970-01-01 12:00:00"));
        const ChatScreenShowMessages *s = shown();
        QCOMPARE(idsOf(s->messages), (QStringList{"5001", "5002", "5003", "5004", "5005"}));
        QCOMPARE(s->visitor, storedVisitor(kMaryam));
        QCOMPARE(s->team->code, kFirst);
        QCOMPARE(s->teamSeen, (QMap<QString, bool>{{kFirst, true}, {kSales, true}}));
        QCOMPARE(s->wiOperators.size(), 2);
        QCOMPARE(s->setResponse, std::optional<bool>(false));
        QCOMPARE(s->replyMode, std::optional<bool>(false));
        QVERIFY(s->botResponse && s->botResponse->isEmpty());
        QVERIFY(!s->focusInput && !s->editMode && !s->uploading && !s->replyOn);

        QVERIFY(pref(QStringLiteral("last-load-") + kMaryamChannel).toLongLong() > 0);
        QVERIFY(pref(kMaryam + kShop + kFirst).toLongLong() > 0);
        QVERIFY(storedVisitor(kMaryam)->lastAction.endsWith(u' '));
        QCOMPARE(ChatScreenBloc::live(), m_bloc.get());
        QCOMPARE(listOfJobs().size(), 1);
        QCOMPARE(listOfJobs().front().tag, QStringLiteral("chatScreen") + kMaryam);
    }

    // Fetched since the program started: the box alone. A second load of the
    // same visitor, from this controller or another, does nothing.
    void repeatedLoadReadsTheBox()
    {
        preferences().setString(QStringLiteral("appStarted"), QStringLiteral("1000"));
        preferences().setString(QStringLiteral("last-load-") + kMaryamChannel, QStringLiteral("2000"));
        maryamBox()->add(fromMaryam(QStringLiteral("7"), kFirst, QStringLiteral("2024-05-12 09:00:00")));
        open(storedVisitor(kMaryam));
        m_bloc->add(ChatScreenLoad{storedVisitor(kMaryam), sara()});
        QList<ChatScreenState> otherStates;
        auto other = makeBloc(&otherStates);
        other->add(ChatScreenLoad{storedVisitor(kMaryam), sara()});
        QTest::qWait(100);
        QCOMPARE(paths(), (QStringList{"php/flows/jsons/wishop0001.json", "wi/get-di.php"}));
        QCOMPARE(idsOf(shown()->messages), QStringList{"7"});
        QCOMPARE(count<ChatScreenShowMessages>(), 1);
        QVERIFY(otherStates.isEmpty());
        QCOMPARE(ChatScreenBloc::live(), m_bloc.get());
        QCOMPARE(pref(QStringLiteral("last-load-") + kMaryamChannel), QStringLiteral("2000"));
    }

    void emptyConversation()
    {
        m_standIn.patchState({{"messages", nlohmann::ordered_json::array()}});
        const QString before = storedVisitor(kMaryam)->lastAction;
        open(storedVisitor(kMaryam));
        QVERIFY(shown()->messages.isEmpty());
        QCOMPARE(shown()->team->code, kFirst);
        QCOMPARE(shown()->teamSeen, (QMap<QString, bool>{{kFirst, true}, {kSales, true}}));
        QCOMPARE(storedVisitor(kMaryam)->lastAction, before + u' ');
        QVERIFY(!visitorRepo().getLastVisitorChecked(kMaryam, kSara).isEmpty());
    }

    // The first department (in the operator's order) with visitor messages
    // newer than its stamp is opened and counts as seen; a message at the
    // stamp's very time is new; with nothing new the widget's first
    // department is opened, also when the operator is not one of its partners.
    void departmentsAtLoad_data()
    {
        QTest::addColumn<QString>("firstStamp");
        QTest::addColumn<QString>("salesStamp");
        QTest::addColumn<bool>("firstForJohnOnly");
        QTest::addColumn<QString>("team");
        QTest::addColumn<bool>("firstSeen");
        QTest::addColumn<bool>("salesSeen");
        QTest::addColumn<bool>("stampsLook");
        // Maryam wrote in firstDefault at 10:00:00 and in sales at 10:30:00.
        QTest::newRow("both new") << "" << "" << false << kFirst << true << false << false;
        QTest::newRow("only sales new") << "2024-05-12 11:00:00" << "" << false << kSales << true << true << true;
        QTest::newRow("at the stamp's time is new") << "2024-05-12 10:00:00" << "" << false << kFirst << true
                                                     << false << false;
        QTest::newRow("nothing new") << "2024-05-12 11:00:00" << "2024-05-12 11:00:00" << false << kFirst << true
                                      << true << true;
        QTest::newRow("first department not hers") << "" << "2024-05-12 11:00:00" << true << kFirst << false << true
                                                    << true;
    }
    void departmentsAtLoad()
    {
        QFETCH(QString, firstStamp);
        QFETCH(QString, salesStamp);
        QFETCH(bool, firstForJohnOnly);
        QFETCH(QString, team);
        QFETCH(bool, firstSeen);
        QFETCH(bool, salesSeen);
        QFETCH(bool, stampsLook);
        fetchedAlready();
        if (!firstStamp.isEmpty())
            stamp(kFirst, firstStamp);
        if (!salesStamp.isEmpty())
            stamp(kSales, salesStamp);
        if (firstForJohnOnly)
            (*m_widgets)[0].config.departements[0].partners = Json::array({kJohn.toStdString()});
        maryamBox()->add(fromMaryam(QStringLiteral("1"), kFirst, QStringLiteral("2024-05-12 10:00:00")));
        maryamBox()->add(fromMaryam(QStringLiteral("2"), kSales, QStringLiteral("2024-05-12 10:30:00")));
        const QString lastAction = storedVisitor(kMaryam)->lastAction;

        open(storedVisitor(kMaryam));
        const ChatScreenShowMessages *s = shown();
        QCOMPARE(s->team->code, team);
        QMap<QString, bool> seen{{kSales, salesSeen}};
        if (!firstForJohnOnly)
            seen.insert(kFirst, firstSeen);
        QCOMPARE(s->teamSeen, seen);
        QCOMPARE(m_bloc->teams().size(), firstForJohnOnly ? 1 : 2);
        QVERIFY(pref(kMaryam + kShop + team).toLongLong() >= nowMillis() - 5000);
        QCOMPARE(storedVisitor(kMaryam)->lastAction, stampsLook ? lastAction + u' ' : lastAction);
    }

    // New messages never move the operator to another department: the one
    // open stays seen, the others with newer visitor messages are marked.
    // Choosing a department stamps it and shows it seen.
    void newMessagesAndChangingDepartment()
    {
        fetchedAlready();
        stamp(kFirst, QStringLiteral("2024-05-12 11:00:00"));
        stamp(kSales, QStringLiteral("2024-05-12 11:00:00"));
        maryamBox()->add(fromMaryam(QStringLiteral("1"), kFirst, QStringLiteral("2024-05-12 10:00:00")));
        open(storedVisitor(kMaryam));
        QCOMPARE(shown()->team->code, kFirst);

        const int before = count<ChatScreenShowMessages>();
        maryamBox()->add(fromMaryam(QStringLiteral("2"), kFirst, QStringLiteral("2030-01-01 10:00:00")));
        maryamBox()->add(fromMaryam(QStringLiteral("3"), kSales, QStringLiteral("2030-01-01 10:00:00")));
        QTRY_COMPARE(idsOf(shown()->messages), (QStringList{"1", "2", "3"}));
        QVERIFY(count<ChatScreenShowMessages>() > before);
        QCOMPARE(shown()->team->code, kFirst);
        QCOMPARE(shown()->teamSeen, (QMap<QString, bool>{{kFirst, true}, {kSales, false}}));

        const Team sales = m_bloc->teams().at(1);
        m_states.clear();
        m_bloc->add(ChatScreenChangeTeam{sales});
        QCOMPARE(m_states.size(), 1);
        const ChatScreenShowMessages *s = shown();
        QCOMPARE(s->team->code, kSales);
        QCOMPARE(s->replyMode, std::optional<bool>(false));
        QVERIFY(!s->botResponse);
        QCOMPARE(s->setResponse, std::optional<bool>(false));
        // Both stamps are older than the 2030 messages: the chosen one is not
        // seen by its stamp either, and a team change marks every such one.
        QCOMPARE(s->teamSeen, (QMap<QString, bool>{{kFirst, false}, {kSales, false}}));
        QVERIFY(pref(kMaryam + kShop + kSales).toLongLong() >= nowMillis() - 5000);
    }

    // A rule's tag with messages becomes one pseudo-team however often the
    // reload runs; without messages it leaves the widget but stays here.
    void assignmentRulesBecomePseudoTeams()
    {
        fetchedAlready();
        const MessagePtr tagged = fromMaryam(QStringLiteral("1"), QStringLiteral("tagcart001"),
                                             QStringLiteral("2024-05-12 10:00:00"));
        maryamBox()->add(tagged);
        open(storedVisitor(kMaryam));
        m_bloc->add(ChatScreenReload{});
        m_bloc->add(ChatScreenReload{});
        auto codes = [](const QList<Team> &teams) {
            QStringList out;
            for (const Team &t : teams)
                out << t.code;
            return out;
        };
        QCOMPARE(codes(m_bloc->teams()), (QStringList{kFirst, kSales, "tagcart001"}));
        QCOMPARE(codes((*m_widgets)[0].config.departements), (QStringList{kFirst, kSales, "tagcart001"}));
        const Team pseudo = m_bloc->teams().back();
        QCOMPARE(pseudo.image, QStringLiteral("🗃️"));
        QCOMPARE(pseudo.title, QStringLiteral("/cart"));
        QVERIFY(pseudo.content.isEmpty() && pseudo.partners.empty());

        tagged->deleteFromBox();
        m_bloc->add(ChatScreenReload{});
        QCOMPARE(codes((*m_widgets)[0].config.departements), (QStringList{kFirst, kSales}));
        QCOMPARE(codes(m_bloc->teams()), (QStringList{kFirst, kSales, "tagcart001"}));
    }

    // The second conversation's load closes the first controller while its
    // request is still out: the first publishes nothing, opens no box and
    // registers no job, then or later.
    void secondConversationWhileTheFirstWaits()
    {
        QList<ChatScreenState> firstStates;
        auto first = makeBloc(&firstStates);
        first->add(ChatScreenLoad{storedVisitor(kMaryam), sara()});
        QCOMPARE(ChatScreenBloc::live(), first.get());
        open(storedVisitor(kEmma));
        QVERIFY(first->isClosed());
        QCOMPARE(ChatScreenBloc::live(), m_bloc.get());
        QTest::qWait(200);
        QVERIFY(firstStates.isEmpty());
        QCOMPARE(listOfJobs().size(), 1);
        QCOMPARE(listOfJobs().front().tag, QStringLiteral("chatScreen") + kEmma);
        QVERIFY(!paths().contains(QStringLiteral("chat/receive.php")) ||
                text(payloadOf(QStringLiteral("chat/receive.php"))["chone"]) == kEmma);
        QCOMPARE(pref(QStringLiteral("last-load-") + kMaryamChannel), QString());
        QCOMPARE(idsOf(shown()->messages), (QStringList{"5006", "5007"}));

        m_bloc.reset();
        QCOMPARE(ChatScreenBloc::live(), nullptr);
        QVERIFY(listOfJobs().isEmpty());
    }

    // After the screen closes, a change of the conversation head still
    // reopens the box and shows the conversation again.
    void headChangeReopensAClosedScreen()
    {
        fetchedAlready();
        maryamBox()->add(fromMaryam(QStringLiteral("1"), kFirst, QStringLiteral("2024-05-12 10:00:00")));
        open(storedVisitor(kMaryam));
        m_bloc->add(ChatScreenCloseScreen{});
        QVERIFY(std::holds_alternative<ChatScreenClose>(m_bloc->state()));
        QVERIFY(!std::get<ChatScreenClose>(m_bloc->state()).noCharge);
        QTest::qWait(50);
        QVERIFY(std::holds_alternative<ChatScreenClose>(m_bloc->state()));

        storedVisitor(kMaryam)->save();
        QTRY_VERIFY(std::holds_alternative<ChatScreenShowMessages>(m_bloc->state()));
        QCOMPARE(idsOf(shown()->messages), QStringList{"1"});
    }

    // With no conversation list to pause it, the stamp's own save of the
    // head must not start the next re-read and stamp: one change, a few
    // publications, then quiet.
    void headChangesSettle()
    {
        fetchedAlready();
        maryamBox()->add(fromMaryam(QStringLiteral("1"), kFirst, QStringLiteral("2024-05-12 10:00:00")));
        open(storedVisitor(kMaryam));
        QVERIFY(publicationsStop());
        const int settled = count<ChatScreenShowMessages>();
        const VisitorPtr head = storedVisitor(kMaryam);
        const qsizetype spaces = head->lastAction.size();
        head->lastMessageTs = QStringLiteral("2024-05-12 10:00:00");
        head->save();
        QTRY_VERIFY(count<ChatScreenShowMessages>() > settled);
        QVERIFY(publicationsStop());
        const int afterChange = count<ChatScreenShowMessages>() - settled;
        QVERIFY2(afterChange >= 1 && afterChange <= 3, qPrintable(QString::number(afterChange)));
        QVERIFY(head->lastAction.size() <= spaces + 1);
        const int quiet = count<ChatScreenShowMessages>();
        QTest::qWait(300);
        QCOMPARE(count<ChatScreenShowMessages>(), quiet);
    }

    // A widget that is not the operator's: the load stops, nothing shows.
    void visitorOfAnotherWidget()
    {
        m_widgets->removeIf([](const MWidget &w) { return w.au == kShop; });
        m_bloc = makeBloc(&m_states);
        m_bloc->add(ChatScreenLoad{storedVisitor(kMaryam), sara()});
        QTest::qWait(100);
        QVERIFY(m_states.isEmpty());
        QVERIFY(std::holds_alternative<ChatScreenInitial>(m_bloc->state()));
    }
};

QTEST_GUILESS_MAIN(TestChatLoad)
#include "tst_chat_load.moc"
