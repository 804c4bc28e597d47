// The console through a poor link to the stand-in, driven as the operator
// drives it: whatever a reset or a stall cost the socket is asked for again
// once it is back, a reply goes out once and is shown as what the service
// holds, and the list rows and the open chat show the newest message.

#include "home_session/home_fixture.h"

#include "flaky_link.h"

#include "data/repository/visitor_repository.h"
#include "panel.h"
#include "platform/services.h"
#include "ui/chat/chat_header.h"
#include "ui/chat/chat_screen.h"
#include "ui/chat/composer.h"
#include "ui/chat/message_list_model.h"
#include "ui/chat/message_list_view.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/conv_screen/conv_screen_bloc.h"
#include "ui/conv_screen/conversation_rows.h"
#include "ui/home/home_screen.h"
#include "data/channels.h"
#include "ui/utils/core/listerners_manager.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/isolated_widget.h"

#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

using namespace lumeno;
using namespace lumeno::test;

namespace {

const QString kSend = QStringLiteral("chat/send.php");
const QString kRead = QStringLiteral("chat/receive.php");
const QString kTransfer = QStringLiteral("vi/set-op.php");
const QString kUpload = QStringLiteral("php/chat/upload-file.php");

enum class Flap {
    Gap,             // the link down for a while: records published meanwhile
    InFlight,        // a record held on the link when the reset came
    Stall,           // a record held by a stall, then let through
    RequestCut,      // the reply's request reset on its way
    AnswerCut,       // the reply reached the service, its answer reset on the way back
    OpenedAgain,     // the socket alone gone; the conversation left meanwhile and opened again after
    LoadedInGap,     // opened while the socket is gone, its read still on its way back when it rejoins
};

// What the operator sends that must reach the service once.
enum class Sent { Reply, Transfer, File };

// The file picker answers at once with the file the test made.
class PickedFile final : public platform::FileSelector {
public:
    QString path;
    QCoro::Task<std::optional<QString>> pickFile(QWidget *, const QString &, const QStringList &) override
    {
        co_return path;
    }
    QCoro::Task<std::optional<QString>> pickImage(QWidget *, const QString &) override { co_return path; }
};

}  // namespace

Q_DECLARE_METATYPE(Flap)
Q_DECLARE_METATYPE(Sent)

class TestFlappingLink : public QObject {
    Q_OBJECT
    HomeFixture m_fixture;
    FlakyLink m_link;
    std::unique_ptr<RestartWrapper> m_window;
    int m_visitors = 0;
    std::shared_ptr<PickedFile> m_files = std::make_shared<PickedFile>();
    QTemporaryDir m_files_dir;

    HomeScreen *home() const { return qobject_cast<HomeScreen *>(m_window->panel()->pages()->widget(0)); }
    ConvScreen *list() const { return home() ? home()->convScreen() : nullptr; }

    // A conversation of its own for each case, on Sara, older than the sample ones.
    QString addConversation()
    {
        nlohmann::ordered_json visitors = m_fixture.standIn().state()["visitors"];
        nlohmann::ordered_json v = visitors.at(0);
        const QString au = QStringLiteral("vflap%1").arg(++m_visitors, 5, 10, QLatin1Char('0'));
        v["id"] = std::to_string(700 + m_visitors);
        v["au"] = au.toStdString();
        v["name"] = "Flap " + std::to_string(m_visitors);
        v["last-message-ts"] = "2024-05-12 08:00:00";
        v["last-action"] = "2024-05-12 08:00:00";
        v["last-message"] = au.toStdString() + kLastMessageSeparator + "first";
        visitors.push_back(v);
        m_fixture.standIn().patchState({{"visitors", visitors}});
        return au;
    }

    bool openConsole()
    {
        HomeShell::instance().reset();
        m_window = std::make_unique<RestartWrapper>();
        m_window->resize(1300, 800);
        m_window->show();
        m_window->build(PanelArgs{std::nullopt, true});
        return QTest::qWaitFor([&] { return list() && !list()->showsSpinner() && list()->visitorModel()->rowCount() > 0; },
                               20000)
               && joined();
    }
    // The console's socket is connected and has joined its rooms.
    bool joined()
    {
        return QTest::qWaitFor(
            [&] {
                const auto sockets = m_fixture.standIn().sockets();
                return sockets.size() == 1 && !sockets[0]["joins"].empty() && !viListPaused();
            },
            20000);
    }
    bool socketGone()
    {
        return QTest::qWaitFor([&] { return m_fixture.standIn().sockets().empty(); }, 10000);
    }

    int rowOf(const QString &au) const
    {
        VisitorListModel *model = list()->visitorModel();
        for (int i = 0; i < model->rowCount(); ++i) {
            if (model->visitorAt(i)->au == au)
                return i;
        }
        return -1;
    }
    // A conversation of its own, open in the chat pane of a console just opened.
    ChatScreen *consoleOnNewConversation(QString &au)
    {
        au = addConversation();
        if (!openConsole() || !QTest::qWaitFor([&] { return rowOf(au) >= 0; }, 15000))
            return nullptr;
        return openChat(au);
    }

    // The last message its list row shows.
    QString rowLastMessage(const QString &au) const
    {
        const int row = rowOf(au);
        if (row < 0)
            return QStringLiteral("(no row)");
        return list()->visitorModel()->visitorAt(row)->lastMessage.value_or(QString());
    }

    bool clickRow(const QString &au)
    {
        QListView *view = list()->visitorView();
        const int row = rowOf(au);
        if (row < 0)
            return false;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
        return true;
    }
    ChatScreen *openChat(const QString &au) { return clickRow(au) ? shownChat(au) : nullptr; }
    // The chat pane once it shows that conversation.
    ChatScreen *shownChat(const QString &au)
    {
        ChatScreen *chat = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                chat = home()->middlePane() ? home()->middlePane()->findChild<ChatScreen *>() : nullptr;
                return chat && chat->shown() && chat->visitor() && chat->visitor()->au == au;
            },
            15000);
        return chat && chat->shown() && chat->visitor()->au == au ? chat : nullptr;
    }

    // Rows of the open chat with that text, and of those how many are still pending.
    static int drawn(ChatScreen *chat, const QString &text, int *pending = nullptr, int *notSent = nullptr)
    {
        int n = 0;
        for (int i = 0; i < chat->listModel()->rowCount(); ++i) {
            const MessagePtr m = chat->listModel()->message(i);
            if (m->data != text || chat->listModel()->leaving(i))
                continue;
            ++n;
            if (pending && m->id.startsWith(QLatin1String("sending")))
                ++*pending;
            if (notSent && chat->bubbles()->view(i).notSent)
                ++*notSent;
        }
        return n;
    }

    // What the service holds of that text in the conversation, from that sender.
    int held(const QString &channel, const QString &text, const QString &from)
    {
        int n = 0;
        const auto state = m_fixture.standIn().state();
        for (const auto &m : state["messages"]) {
            if (m.value("channel", "") == channel.toStdString() && m.value("data", "") == text.toStdString()
                && m.value("from", "") == from.toStdString())
                ++n;
        }
        return n;
    }

    static void type(ChatScreen *chat, const QString &text)
    {
        QWidget *input = chat->composerSlot()->focusProxy();
        QVERIFY(input);
        input->setFocus();
        QTest::keyClicks(input, text);
        QTest::keyClick(input, Qt::Key_Return);
    }

    int cutsSoFar() const { return int(m_link.stats()["cut"].size()); }
    // Whether the link holds a request ("heldRequests") or an answer ("heldAnswers") of that operation.
    bool linkHolds(const char *which, const QString &operation) const
    {
        const nlohmann::json held = m_link.stats()[which];
        return std::find(held.begin(), held.end(), operation.toStdString()) != held.end();
    }
    int reads() const { return int(m_fixture.requestsOf(kRead).size()); }
    // What the console sent of an operation or an upload path, as the link saw it.
    int sentOf(const QString &operation) const
    {
        return m_link.stats()["sent"].value(operation.toStdString(), 0);
    }
    int uploadsOf(const QString &path) const
    {
        int n = 0;
        for (const auto &r : m_fixture.received())
            n += r.value("kind", "") == "upload" && r.value("path", "") == path.toStdString();
        return n;
    }
    static int partnerRow(ConvScreen &list, const QString &au)
    {
        for (int i = 0; i < list.partnerModel()->rowCount(); ++i) {
            if (list.partnerModel()->partnerAt(i).opAu == au)
                return i;
        }
        return -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        platform::services().fileSelector = m_files;
        QVERIFY(m_files_dir.isValid());
        QVERIFY(m_fixture.start());
        QVERIFY(m_link.start(m_fixture.standIn()));
    }
    void init() { m_fixture.reset(kSara); }
    void cleanup()
    {
        m_window.reset();
        m_link.stall(0);
        m_link.setLatency(0, 0);
    }

    void nothingIsLost_data()
    {
        QTest::addColumn<Flap>("flap");
        QTest::addColumn<bool>("open");  // the conversation is open in the chat pane meanwhile
        QTest::newRow("record in a reconnection gap, list row") << Flap::Gap << false;
        QTest::newRow("record in a reconnection gap, open conversation") << Flap::Gap << true;
        QTest::newRow("record in flight at a reset, list row") << Flap::InFlight << false;
        QTest::newRow("record in flight at a reset, open conversation") << Flap::InFlight << true;
        QTest::newRow("record during a stall, open conversation") << Flap::Stall << true;
        QTest::newRow("conversation opened again") << Flap::OpenedAgain << true;
        QTest::newRow("conversation opened in a gap, read across the rejoin") << Flap::LoadedInGap << false;
        QTest::newRow("reply whose request is cut") << Flap::RequestCut << true;
        QTest::newRow("reply whose answer is cut") << Flap::AnswerCut << true;
    }
    void nothingIsLost()
    {
        QFETCH(Flap, flap);
        QFETCH(bool, open);
        const QString au = addConversation();
        const QString channel = channelIdMaker(au, kShopWidget);
        QVERIFY(openConsole());
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(au) >= 0, 15000);
        ChatScreen *chat = open ? openChat(au) : nullptr;
        QVERIFY(!open || chat);

        if (flap == Flap::RequestCut || flap == Flap::AnswerCut) {
            const QString reply = QStringLiteral("Your parcel ships today");
            const int cuts = cutsSoFar();
            if (flap == Flap::RequestCut)
                m_link.cutRequest(kSend);
            else
                m_link.cutAnswer(kSend);
            type(chat, reply);
            QTRY_COMPARE_WITH_TIMEOUT(cutsSoFar(), cuts + 1, 15000);
            // Settled: either the service holds it once and it is shown as sent,
            // or it holds none and it is shown as not sent; never drawn twice.
            int pending = 0;
            int notSent = 0;
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    pending = notSent = 0;
                    const int rows = drawn(chat, reply, &pending, &notSent);
                    return rows == 1 && (pending == 0 || notSent == 1);
                }(),
                20000);
            const int stored = held(channel, reply, kSara);
            QVERIFY2(stored <= 1, qPrintable(QStringLiteral("stored %1 times").arg(stored)));
            if (flap == Flap::AnswerCut)
                QCOMPARE(stored, 1);
            QCOMPARE(pending == 0, stored == 1);
            QCOMPARE(notSent == 1, stored == 0);
            const QString shown = kSara + kLastMessageSeparator + reply;
            if (stored == 1)
                QTRY_COMPARE_WITH_TIMEOUT(rowLastMessage(au), shown, 10000);
            // Nothing more goes out for it later.
            QCOMPARE(int(m_fixture.requestsOf(kSend).size()), flap == Flap::RequestCut ? 0 : 1);
            return;
        }

        const QString text = QStringLiteral("Are you there? (%1)").arg(QString::fromLatin1(QTest::currentDataTag()));
        std::optional<StandIn::Sent> sent;
        switch (flap) {
        case Flap::Gap:
            m_link.down(3000);
            QVERIFY(socketGone());
            sent = m_fixture.standIn().visitorMessage(au, text);
            break;
        case Flap::InFlight:
            m_link.stall(30000);
            sent = m_fixture.standIn().visitorMessage(au, text);
            QTRY_VERIFY_WITH_TIMEOUT(m_link.stats()["held"].get<int>() > 0, 5000);
            m_link.reset();
            m_link.stall(0);
            break;
        case Flap::Stall:
            m_link.stall(3000);
            sent = m_fixture.standIn().visitorMessage(au, text);
            break;
        case Flap::OpenedAgain:
            m_fixture.standIn().fault(QStringLiteral("socket.io"), QStringLiteral("refuse"));
            QVERIFY(socketGone());
            sent = m_fixture.standIn().visitorMessage(au, text);
            QVERIFY(openChat(kMaryam));
            m_fixture.standIn().fault(QStringLiteral("socket.io"), QString());
            break;
        case Flap::LoadedInGap: {
            m_fixture.standIn().fault(QStringLiteral("socket.io"), QStringLiteral("refuse"));
            QVERIFY(socketGone());
            const int before = reads();
            m_fixture.standIn().fault(kRead, QStringLiteral("hold"));
            QVERIFY(clickRow(au));
            QTRY_COMPARE_WITH_TIMEOUT(reads(), before + 1, 15000);
            // Its read is answered now, before the record; the answer comes
            // back only after the socket has rejoined and the heads are read.
            m_link.setLatency(10000, 0);
            m_fixture.standIn().fault(kRead, QString());
            QTRY_VERIFY_WITH_TIMEOUT(linkHolds("heldAnswers", kRead), 5000);
            m_link.setLatency(0, 0);
            sent = m_fixture.standIn().visitorMessage(au, text);
            m_fixture.standIn().fault(QStringLiteral("socket.io"), QString());
            break;
        }
        default:
            QFAIL("no such case");
        }
        QVERIFY(sent);
        QVERIFY(joined());

        // Its list row; then the conversation, opened again when it was left
        // or opened when it was not: its box and its chat.
        QTRY_COMPARE_WITH_TIMEOUT(rowLastMessage(au), au + kLastMessageSeparator + text, 20000);
        if (flap == Flap::LoadedInGap)
            chat = shownChat(au);  // opened once: a second click would read it again
        else if (!chat || flap == Flap::OpenedAgain)
            chat = openChat(au);
        QVERIFY(chat);
        QTRY_VERIFY_WITH_TIMEOUT(messageIds(channel).count(sent->id) == 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(drawn(chat, text), 1, 10000);
        QCOMPARE(messageIds(channel).count(sent->id), 1);
        QCOMPARE(held(channel, text, au), 1);
    }

    // A reply, a transfer or a file sent during a stall longer than the
    // service keeps an idle connection open: the service has closed the
    // console's idle connections meanwhile and the stall holds the closes.
    // What the operator sent must not go out on one of them (it would fail
    // unsent, or an upload go out twice): the console sends it once and the
    // service holds it once.
    void sentOnceAfterAnIdleStall_data()
    {
        QTest::addColumn<Sent>("what");
        QTest::newRow("reply") << Sent::Reply;
        QTest::newRow("transfer") << Sent::Transfer;
        QTest::newRow("file") << Sent::File;
    }
    void sentOnceAfterAnIdleStall()
    {
        QFETCH(Sent, what);
        QString au;
        ChatScreen *chat = consoleOnNewConversation(au);
        QVERIFY(chat);
        const QString channel = channelIdMaker(au, kShopWidget);
        const QString john = QStringLiteral("opjohn0002");
        int johnRow = -1;
        if (what == Sent::Transfer) {
            // Move mode, its partners shown, before the stall.
            ChatHeader *header = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((header = chat->findChild<ChatHeader *>()) && header->menuOpener(), 15000);
            header->menuOpener()->click();
            QTRY_VERIFY(header->menu() && header->menu()->isVisible());
            QAction *transfer = header->menuAction(ChatHeader::MenuEntry::Transfer);
            QVERIFY(transfer);
            QVERIFY(QTest::qWaitForWindowExposed(header->menu()));
            QTest::mouseClick(header->menu(), Qt::LeftButton, {}, header->menu()->actionGeometry(transfer).center());
            QTRY_VERIFY_WITH_TIMEOUT(list()->partnerView()->isVisible() && (johnRow = partnerRow(*list(), john)) >= 0,
                                     15000);
        }
        const QString file = m_files_dir.filePath(QStringLiteral("invoice-%1.pdf").arg(m_visitors));
        if (what == Sent::File) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'x'));
            m_files->path = file;
        }
        const QString reply = QStringLiteral("Your parcel ships today");
        const QString operation = what == Sent::Reply ? kSend : what == Sent::Transfer ? kTransfer : kUpload;
        const int sentBefore = sentOf(operation);
        const int sendsBefore = sentOf(kSend);

        // Nothing moves; the service closes every idle connection of the
        // console (the socket's is no idle one) and the link holds the closes.
        m_link.stall(120000);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const nlohmann::json stats = m_link.stats();
                return stats["closing"].get<int>() > 0 && stats["closing"] == stats["plain"];
            }(),
            30000);
        switch (what) {
        case Sent::Reply:
            type(chat, reply);
            break;
        case Sent::Transfer:
            QTest::mouseClick(list()->partnerView()->viewport(), Qt::LeftButton, {},
                              list()->partnerView()->visualRect(list()->partnerView()->model()->index(johnRow, 0)).center());
            break;
        case Sent::File:
            chat->findChild<Composer *>()->attachButton()->click();
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(linkHolds("heldRequests", operation), 10000);
        m_link.stall(0);

        switch (what) {
        case Sent::Reply: {
            QTRY_COMPARE_WITH_TIMEOUT(held(channel, reply, kSara), 1, 20000);
            int pending = 0;
            int notSent = 0;
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    pending = notSent = 0;
                    return drawn(chat, reply, &pending, &notSent) == 1 && pending == 0;
                }(),
                20000);
            QCOMPARE(notSent, 0);
            break;
        }
        case Sent::Transfer:
            QTRY_COMPARE_WITH_TIMEOUT(int(m_fixture.requestsOf(kTransfer).size()), 1, 20000);
            // Its answer is back: the list left move mode, and the operator is told of no failure.
            QTRY_VERIFY_WITH_TIMEOUT(!list()->bloc()->moveMode(), 10000);
            QVERIFY(!AlertDialog::current());
            break;
        case Sent::File: {
            QTRY_COMPARE_WITH_TIMEOUT(uploadsOf(kUpload), 1, 20000);
            QTRY_COMPARE_WITH_TIMEOUT(int(m_fixture.requestsOf(kSend).size()), 1, 20000);
            const auto fileShown = [&] {
                for (int i = 0; i < chat->listModel()->rowCount(); ++i) {
                    const MessagePtr m = chat->listModel()->message(i);
                    if (m->type == QLatin1String("FILE") && !m->id.startsWith(QLatin1String("sending")))
                        return true;
                }
                return false;
            };
            QTRY_VERIFY_WITH_TIMEOUT(fileShown(), 20000);
            QCOMPARE(sentOf(kSend) - sendsBefore, 1);
            break;
        }
        }
        QCOMPARE(sentOf(operation) - sentBefore, 1);
    }

    // Two replies whose answers are lost one after the other: the first one's
    // read-back was answered before the second reached the service, so it
    // tells nothing of the second, which stays in doubt (not "not sent", that
    // the operator would send again) until a later read finds it.
    void aReadBackTellsOnlyOfTheSendsBeforeIt()
    {
        QString au;
        ChatScreen *chat = consoleOnNewConversation(au);
        QVERIFY(chat);
        const QString channel = channelIdMaker(au, kShopWidget);
        const QString first = QStringLiteral("Your parcel ships today");
        const QString second = QStringLiteral("It arrives on Monday");
        const int readsBefore = reads();
        const int cuts = cutsSoFar();

        // The first reply's answer is cut; its read-back waits at the service.
        m_fixture.standIn().fault(kRead, QStringLiteral("hold"));
        m_link.cutAnswer(kSend);
        type(chat, first);
        QTRY_COMPARE_WITH_TIMEOUT(reads(), readsBefore + 1, 15000);
        QCOMPARE(cutsSoFar(), cuts + 1);
        // The second reaches the service and waits there, not stored yet.
        m_fixture.standIn().fault(kSend, QStringLiteral("hold"));
        type(chat, second);
        QTRY_COMPARE_WITH_TIMEOUT(int(m_fixture.requestsOf(kSend).size()), 2, 15000);

        // The read-back is answered now, without the second, and kept on the
        // link until the second is stored, its answer cut and its own
        // read-back on its way (that one then fails).
        m_link.stall(60000);
        m_fixture.standIn().fault(kRead, QString());
        QTRY_VERIFY_WITH_TIMEOUT(linkHolds("heldAnswers", kRead), 5000);
        m_fixture.standIn().fault(kRead, QStringLiteral("error"));
        m_link.cutAnswer(kSend);
        m_fixture.standIn().fault(kSend, QString());
        QTRY_COMPARE_WITH_TIMEOUT(cutsSoFar(), cuts + 2, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(linkHolds("heldRequests", kRead), 10000);
        QCOMPARE(held(channel, second, kSara), 1);
        m_link.stall(0);

        // The first is found and shown as sent; the second is not told "not sent".
        int pending = -1;
        int notSent = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                pending = 0;
                return drawn(chat, first, &pending) == 1 && pending == 0;
            }(),
            15000);
        QCOMPARE(drawn(chat, second, nullptr, &notSent), 1);
        QCOMPARE(notSent, 0);
        QTRY_COMPARE_WITH_TIMEOUT(reads(), readsBefore + 2, 15000);
        QCOMPARE(drawn(chat, second, nullptr, &notSent), 1);
        QCOMPARE(notSent, 0);

        // The link's next return reads it back: shown as sent, each stored once.
        m_fixture.standIn().fault(kRead, QString());
        m_link.reset();
        QVERIFY(socketGone());
        QVERIFY(joined());
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                pending = 0;
                return drawn(chat, second, &pending) == 1 && pending == 0;
            }(),
            20000);
        QCOMPARE(drawn(chat, first), 1);
        QCOMPARE(held(channel, first, kSara), 1);
        QCOMPARE(held(channel, second, kSara), 1);
        QCOMPARE(int(m_fixture.requestsOf(kSend).size()), 2);
    }

    // From Enter to the service's answer the reply is one bubble, and once it
    // is confirmed its conversation's row is drawn again with it as the last message.
    void aReplyIsDrawnOnceThenHeadsItsRow()
    {
        const QString au = addConversation();
        QVERIFY(openConsole());
        QTRY_VERIFY_WITH_TIMEOUT(rowOf(au) >= 0, 15000);
        ChatScreen *chat = openChat(au);
        QVERIFY(chat);
        m_link.setLatency(300, 0);
        const QString reply = QStringLiteral("One moment please");
        MessageListModel *bubbles = chat->listModel();
        // The handlers hold this function's locals: they end with it.
        QObject watching;
        int most = 0;
        const auto count = [&] {
            int n = 0;
            for (int i = 0; i < bubbles->rowCount(); ++i)
                n += bubbles->message(i)->data == reply;
            most = std::max(most, n);
        };
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(bubbles, signal, &watching, count);
        connect(bubbles, &QAbstractItemModel::modelReset, &watching, count);
        connect(bubbles, &QAbstractItemModel::dataChanged, &watching, count);

        VisitorListModel *rows = list()->visitorModel();
        const QString shown = kSara + kLastMessageSeparator + reply;
        bool redrawn = false;
        const auto told = [&](int first, int last) {
            const int row = rowOf(au);
            redrawn |= row >= first && row <= last && rows->visitorAt(row)->lastMessage == shown;
        };
        connect(rows, &QAbstractItemModel::dataChanged, &watching,
                [&](const QModelIndex &a, const QModelIndex &b) { told(a.row(), b.row()); });
        connect(rows, &QAbstractItemModel::rowsMoved, &watching, [&] { told(0, rows->rowCount()); });
        connect(rows, &QAbstractItemModel::modelReset, &watching, [&] { told(0, rows->rowCount()); });

        type(chat, reply);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (int i = 0; i < bubbles->rowCount(); ++i) {
                    if (bubbles->message(i)->data == reply && !bubbles->message(i)->id.startsWith(QLatin1String("sending")))
                        return !bubbles->leaving(i);
                }
                return false;
            }(),
            15000);
        QTRY_VERIFY_WITH_TIMEOUT(!bubbles->animating(), 5000);
        count();
        QCOMPARE(most, 1);
        QTRY_VERIFY_WITH_TIMEOUT(redrawn, 15000);
        m_link.setLatency(0, 0);
    }
};

QTEST_MAIN(TestFlappingLink)
#include "tst_flapping_link.moc"
