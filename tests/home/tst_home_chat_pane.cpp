// The console against the stand-in, wide: a conversation opened from its
// row, the row marked as the open one, the chat pane following what the
// visitor panel beside it changes, a conversation left that stops acting and
// opens again live, and a picture that stays open across a resize.

#include "home_session/home_fixture.h"

#include "panel.h"
#include "ui/chat/chat_header.h"
#include "ui/chat/chat_screen.h"
#include "ui/chat/message_list_model.h"
#include "ui/chat/message_list_view.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/conv_screen/conversation_rows.h"
#include "ui/chat_info_screen/chat_info_screen.h"
#include "ui/chat_info_screen/visits_list.h"
#include "data/repository/visitor_repository.h"
#include "ui/conv_screen/conv_lists.h"
#include "ui/home/home_screen.h"
#include "ui/image_view/image_view_screen.h"
#include "ui/utils/core/listerners_manager.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/theme.h"

#include <QDateTime>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace lumeno;
using namespace lumeno::test;

class TestHomeChatPane : public QObject {
    Q_OBJECT
    HomeFixture m_fixture;
    std::unique_ptr<RestartWrapper> m_window;

    HomeScreen *home() const { return qobject_cast<HomeScreen *>(m_window->panel()->pages()->widget(0)); }

    // The signed-in console, wide, with its list shown.
    bool openConsole()
    {
        m_fixture.reset(kSara);
        HomeShell::instance().reset();
        m_window = std::make_unique<RestartWrapper>();
        m_window->resize(1300, 800);
        m_window->show();
        m_window->build(PanelArgs{std::nullopt, true});
        return QTest::qWaitFor([&] { return home() && home()->convScreen() && !home()->convScreen()->showsSpinner()
                                            && home()->convScreen()->visitorModel()->rowCount() > 0; },
                               15000);
    }

    int rowOf(const QString &au) const
    {
        VisitorListModel *model = home()->convScreen()->visitorModel();
        for (int i = 0; i < model->rowCount(); ++i) {
            if (model->visitorAt(i)->au == au)
                return i;
        }
        return -1;
    }

    // Clicks a conversation's row and waits for its chat to be drawn.
    ChatScreen *open(const QString &au)
    {
        QListView *view = home()->convScreen()->visitorView();
        const int row = rowOf(au);
        if (row < 0)
            return nullptr;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
        ChatScreen *chat = nullptr;
        (void)QTest::qWaitFor([&] {
            chat = home()->middlePane() ? home()->middlePane()->findChild<ChatScreen *>() : nullptr;
            return chat && chat->shown();
        },
                        15000);
        return chat && chat->shown() ? chat : nullptr;
    }

    static int pendingRow(ChatScreen *chat)
    {
        for (int i = 0; i < chat->listModel()->rowCount(); ++i) {
            if (chat->listModel()->message(i)->id.startsWith(QLatin1String("sending")))
                return i;
        }
        return -1;
    }
    // How many points of a part of the row are drawn in the "not sent" red.
    static int redPoints(ChatScreen *chat, const QRect &part)
    {
        if (part.isEmpty())
            return 0;
        const QImage shot = chat->listView()->viewport()->grab(part).toImage();
        const QColor red = theme::palette(false).destructive;
        int reds = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                reds += std::abs(c.red() - red.red()) < 20 && std::abs(c.green() - red.green()) < 20
                        && std::abs(c.blue() - red.blue()) < 20;
            }
        return reds;
    }
    static RowGeometry geometryOf(ChatScreen *chat, int row)
    {
        return chat->bubbles()->geometry(row, chat->listView()->rowRect(row));
    }
    // Whether the row's actions opener is drawn with the red "not sent" disc.
    static bool openerIsRed(ChatScreen *chat, int row) { return redPoints(chat, geometryOf(chat, row).opener) > 20; }
    // Whether words stand in red beside that disc.
    static bool notSentIsWritten(ChatScreen *chat, int row)
    {
        const RowGeometry g = geometryOf(chat, row);
        const QFontMetrics fm(theme::font(theme::kChatSmallTextSize, 300));
        return g.notSentNote.width() >= fm.horizontalAdvance(QString::fromUtf8("ارسال نشد"))
               && redPoints(chat, g.notSentNote) > 10;
    }

    // The socket has joined its rooms and the list's refresh pause is over:
    // a change of the visitors box now reaches every job on it.
    bool liveAndQuiet()
    {
        return QTest::qWaitFor([&] { return m_fixture.standIn().socketRooms().size() == 1 && !viListPaused(); },
                               15000);
    }

    static int rowOfId(ChatScreen *chat, const QString &id)
    {
        for (int i = 0; i < chat->listModel()->rowCount(); ++i) {
            if (chat->listModel()->message(i)->id == id)
                return i;
        }
        return -1;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_window.reset(); }

    // The open conversation's row is filled with the selection colour; the others are not.
    void theOpenConversationsRowIsMarked()
    {
        QVERIFY(openConsole());
        QVERIFY(open(QStringLiteral("visita0001")));
        QListView *view = home()->convScreen()->visitorView();
        const auto fillOf = [&](const QString &au) {
            const int row = rowOf(au);
            const QRect r = view->visualRect(view->model()->index(row, 0));
            // A point of the row's background, clear of the avatar and the texts.
            return view->viewport()->grab(r).toImage().pixelColor(r.width() / 2, r.height() - 3);
        };
        const QColor background = theme::palette(false).screenBackground;
        QColor selected = background;
        const QColor fill = theme::palette(false).selection;
        const double a = fill.alphaF();
        selected.setRgbF(fill.redF() * a + background.redF() * (1 - a), fill.greenF() * a + background.greenF() * (1 - a),
                         fill.blueF() * a + background.blueF() * (1 - a));
        const auto near = [](const QColor &x, const QColor &y) {
            return std::abs(x.red() - y.red()) <= 3 && std::abs(x.green() - y.green()) <= 3
                   && std::abs(x.blue() - y.blue()) <= 3;
        };
        QTRY_VERIFY2(near(fillOf(QStringLiteral("visita0001")), selected),
                     qPrintable(fillOf(QStringLiteral("visita0001")).name()));
        // Another conversation opened: the mark moves with it.
        const int other = rowOf(QStringLiteral("visitb0002"));
        if (other >= 0) {
            QVERIFY(open(QStringLiteral("visitb0002")));
            QTRY_VERIFY(near(fillOf(QStringLiteral("visitb0002")), selected));
            QTRY_VERIFY(!near(fillOf(QStringLiteral("visita0001")), selected));
        }
    }

    // A text on its way shows the small activity indicator as its opener; the
    // red "not sent" mark, with its words, comes only once no send carries it any more.
    void aPendingTextShowsItsSendThenItsRefusal()
    {
        QVERIFY(openConsole());
        ChatScreen *chat = open(QStringLiteral("visita0001"));
        QVERIFY(chat);
        m_fixture.standIn().fault(QStringLiteral("chat/send.php"), QStringLiteral("hold"));
        QWidget *input = chat->composerSlot()->focusProxy();
        QVERIFY(input);
        input->setFocus();
        QTest::keyClicks(input, QStringLiteral("Your parcel ships today"));
        QTest::keyClick(input, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.requestsOf(QStringLiteral("chat/send.php")).size(), 1, 10000);
        int row = -1;
        QTRY_VERIFY_WITH_TIMEOUT((row = pendingRow(chat)) >= 0, 5000);
        QVERIFY(chat->bubbles()->view(row).pending);
        QVERIFY(!chat->bubbles()->view(row).notSent);
        QTRY_VERIFY(!openerIsRed(chat, row));
        QVERIFY(!notSentIsWritten(chat, row));

        // The service refuses it: the copy stays, marked as not sent.
        m_fixture.standIn().fault(QStringLiteral("chat/send.php"), QStringLiteral("refuse"));
        QTRY_VERIFY_WITH_TIMEOUT((row = pendingRow(chat)) >= 0 && chat->bubbles()->view(row).notSent, 10000);
        QTRY_VERIFY(openerIsRed(chat, row));
        // The mark says what it means, in words the operator can read.
        QTRY_VERIFY(notSentIsWritten(chat, row));
        m_fixture.standIn().fault(QStringLiteral("chat/send.php"), QString());
    }

    // Back leaves the conversation: the visitor's next message there is
    // unread, and the same row opens it again, live at once.
    void aConversationLeftStopsActing()
    {
        const QString maryam = QStringLiteral("visita0001");
        QVERIFY(openConsole());
        QPointer<ChatScreen> left = open(maryam);
        QVERIFY(left);
        auto *header = left->findChild<ChatHeader *>();
        QVERIFY(header);
        QTest::mouseClick(header->backButton(), Qt::LeftButton);
        QTRY_COMPARE(home()->middlePane()->objectName(), QStringLiteral("selectConversation"));
        QVERIFY(liveAndQuiet());
        const QString looked = VisitorRepository::instance().getLastVisitorChecked(maryam, kSara);
        const int badge = home()->convScreen()->lists().meBadge;
        // Message times have whole seconds: one in the second he looked would count as seen.
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentMSecsSinceEpoch() / 1000 > looked.toLongLong() / 1000, 5000);

        const QString text = QStringLiteral("کسی آنجاست؟");
        QVERIFY(m_fixture.standIn().visitorMessage(maryam, text));
        VisitorListModel *model = home()->convScreen()->visitorModel();
        const auto shownRow = [&]() -> VisitorPtr {
            const int row = rowOf(maryam);
            return row >= 0 ? model->visitorAt(row) : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(shownRow() && lastMessageData(*shownRow()) == text, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(shownRow()->unread && home()->convScreen()->lists().meBadge == badge + 1, 5000);
        // Nothing marked it looked at since Back.
        QCOMPARE(VisitorRepository::instance().getLastVisitorChecked(maryam, kSara), looked);
        QVERIFY(shownRow()->unread);
        QVERIFY(conversationRowText(*shownRow(), true, false, false, 0).emphasised);

        // The same row again: a conversation that shows the new message, no busy indicator left over.
        ChatScreen *again = open(maryam);
        QVERIFY(again);
        QVERIFY(again != left);
        QVERIFY(!again->showingSpinner());
        bool hasText = false;
        for (int i = 0; i < again->listModel()->rowCount(); ++i)
            hasText = hasText || again->listModel()->message(i)->data == text;
        QVERIFY(hasText);
    }

    // A picture opened in the chat pane stays open when the window is resized.
    void aPictureStaysOpenAcrossAResize()
    {
        QVERIFY(openConsole());
        ChatScreen *chat = open(QStringLiteral("visita0001"));
        QVERIFY(chat);
        int row = -1;
        QTRY_VERIFY((row = rowOfId(chat, QStringLiteral("5004"))) >= 0 && !chat->listView()->rowRect(row).isNull());
        const RowGeometry g = chat->bubbles()->geometry(row, chat->listView()->rowRect(row));
        QTest::mouseClick(chat->listView()->viewport(), Qt::LeftButton, {}, g.content.center());
        PageStack *pane = PageStack::of(chat);
        QVERIFY(pane);
        QPointer<ImageViewScreen> viewer = qobject_cast<ImageViewScreen *>(pane->top());
        QVERIFY(viewer);
        QTRY_VERIFY(viewer->isVisible());

        for (const int width : {1400, 1250}) {
            m_window->resize(width, 800);
            QTRY_COMPARE(home()->width(), width);
            QCOMPARE(home()->shown(), HomeScreen::Shown::Wide);
            QVERIFY(viewer);
            QCOMPARE(pane->top(), static_cast<QWidget *>(viewer.data()));
        }
        viewer->closeButton()->click();
        QTRY_COMPARE(pane->top(), static_cast<QWidget *>(chat));
    }

    // A name saved in the visitor panel beside the chat is the chat's title at once.
    void theTitleFollowsANameSavedInThePanel()
    {
        QVERIFY(openConsole());
        ChatScreen *chat = open(QStringLiteral("visita0001"));
        QVERIFY(chat);
        auto *header = chat->findChild<ChatHeader *>();
        QVERIFY(header);
        QCOMPARE(header->titleButton()->text(), QStringLiteral("مریم احمدی"));
        ChatInfoScreen *panel = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((panel = home()->rightPane()->findChild<ChatInfoScreen *>()) && panel->showsContent(),
                                 15000);
        QLineEdit *name = panel->nameController();
        name->setFocus();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        QTest::keyClicks(name, QStringLiteral("Maryam Razavi"));
        QTRY_VERIFY(panel->saveButton()->isVisible());
        QTest::mouseClick(panel->saveButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.requestsOf(QStringLiteral("vi/set-data.php")).size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(header->titleButton()->text(), QStringLiteral("Maryam Razavi"), 5000);
        // The same chat screen: nothing was reopened.
        QCOMPARE(home()->middlePane()->findChild<ChatScreen *>(), chat);
    }
};

QTEST_MAIN(TestHomeChatPane)
#include "tst_home_chat_pane.moc"
