// The console against the stand-in, driven as the operator drives it: the
// stored operator's home screen shows the sample conversations, a message of
// the scripted visitor moves his row to the top, the chat opens as a page in
// the narrow layout, "Close All" and signing out reach the service and the
// sign-in page, and a session that loses its socket or a reload says so
// without leaving the console; a visitor's message of a megabyte in one run
// leaves it answering, and the operator can still copy all of it.

#include "ui/utils/core/document_uploads.h"
#include "home/console_driving.h"

#include "app_main.h"
#include "data/box/box.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "panel.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/app_setting/app_settings_screen.h"
#include "ui/chat/chat_header.h"
#include "ui/chat/chat_screen.h"
#include "ui/chat/composer.h"
#include "ui/chat/composer_input.h"
#include "ui/chat/message_list_model.h"
#include "ui/chat/message_list_view.h"
#include "ui/conv_screen/conv_header.h"
#include "ui/conv_screen/conv_lists.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/conv_screen/conversation_rows.h"
#include "ui/home/home_bloc.h"
#include "ui/home/home_screen.h"
#include "ui/login/login.h"
#include "ui/utils/widgets/isolated_widget.h"
#include "ui/utils/widgets/popup_list.h"
#include "data/channels.h"
#include "ui/utils/core/listerners_manager.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/widget_delete/wi_delete_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

using namespace lumeno;
using namespace lumeno::test;

namespace {

const QString kNewer = QStringLiteral("visitd0004");   // added on Sara, newer than Maryam's

// Opens a header menu with its button and clicks one of its entries.
bool clickMenuEntry(QToolButton *button, const QString &entryName)
{
    QTest::mouseClick(button, Qt::LeftButton);
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 5000))
        return false;
    QAction *action = menu->findChild<QAction *>(entryName);
    if (!action || !action->isEnabled())
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    return true;
}

}  // namespace

class TestHomeEndToEnd : public QObject {
    Q_OBJECT
    HomeFixture m_fixture;

    // A second conversation on Sara whose last message is newer than Maryam's.
    void addNewerConversation()
    {
        nlohmann::ordered_json visitors = m_fixture.standIn().state()["visitors"];
        nlohmann::ordered_json newer = visitors.at(1);
        newer["id"] = "104";
        newer["au"] = kNewer.toStdString();
        newer["name"] = "Noah Weber";
        newer["active-op"] = R"(["firstDefault:opsara0001"])";
        newer["last-message-ts"] = "2024-05-13 09:00:00";
        newer["last-action"] = "2024-05-13 09:00:00";
        newer["last-message"] = "opsara0001&^:-spli-ter&^:-Your order is on its way.";  // answered: no badge
        visitors.push_back(newer);
        m_fixture.standIn().patchState({{"visitors", visitors}});
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.reset(kSara); }

    void sampleConversationsThenALiveMessage()
    {
        addNewerConversation();
        auto window = openConsole(1300);
        ConvScreen *list = loadedList(*window);
        QVERIFY(list);
        QCOMPARE(homeOf(*window)->shown(), HomeScreen::Shown::Wide);
        // Maryam's conversation is on Sara's Me segment, under the newer one.
        QTRY_COMPARE_WITH_TIMEOUT(list->visitorModel()->rowCount(), 2, 15000);
        QCOMPARE(list->visitorModel()->visitorAt(0)->au, kNewer);
        QCOMPARE(list->visitorModel()->visitorAt(1)->au, kMaryam);
        QCOMPARE(list->lists().closed.size(), 1);

        QVERIFY(liveAndQuiet(m_fixture.standIn()));
        const QString text = QStringLiteral("سلام، بسته من هنوز نرسیده است");
        QVERIFY(m_fixture.standIn().visitorMessage(kMaryam, text));
        QTRY_VERIFY_WITH_TIMEOUT(list->visitorModel()->rowCount() > 0 &&
                                     lastMessageData(*list->visitorModel()->visitorAt(0)) == text,
                                 15000);
        const VisitorPtr top = list->visitorModel()->visitorAt(0);
        QCOMPARE(top->au, kMaryam);
        QCOMPARE(list->visitorModel()->visitorAt(1)->au, kNewer);
        QVERIFY(top->unread);
        // The row's record is the session's, changed in place: the list's own
        // state follows at its next refresh.
        QTRY_COMPARE_WITH_TIMEOUT(list->lists().meBadge, 1, 5000);
        const ConversationRowText row = conversationRowText(*top, true, false, false, 0);
        QVERIFY(row.emphasised);
        QCOMPARE(row.preview, text);
    }

    // In a narrow window a tap on a row opens the conversation as a page over the list.
    void narrowLayoutOpensTheChatAsAPage()
    {
        auto window = openConsole(1000);
        ConvScreen *list = loadedList(*window);
        QVERIFY(list);
        HomeScreen *home = homeOf(*window);
        QCOMPARE(home->shown(), HomeScreen::Shown::Narrow);
        PageStack *pages = window->panel()->pages();
        QCOMPARE(pages->count(), 1);

        QVERIFY(clickRow(list, kMaryam));
        ChatScreen *chat = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((chat = qobject_cast<ChatScreen *>(pages->top())), 10000);
        QCOMPARE(chat->visitor()->au, kMaryam);
        QVERIFY(chat->isVisible());
        QCOMPARE(pages->count(), 2);
        QVERIFY(!list->isVisible());
    }

    // "Close All" on the Me segment asks the service to close exactly its conversations.
    void closeAllSendsTheListShown()
    {
        addNewerConversation();
        auto window = openConsole(1300);
        ConvScreen *list = loadedList(*window);
        QVERIFY(list);
        QTRY_COMPARE_WITH_TIMEOUT(list->visitorModel()->rowCount(), 2, 15000);
        QVERIFY(clickMenuEntry(list->header()->listMenuButton(), QStringLiteral("closeAllEntry")));
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.requestsOf(QStringLiteral("chat/close-g.php")).size(), 1, 10000);
        const Json payload = m_fixture.requestsOf(QStringLiteral("chat/close-g.php")).front()["payload"];
        const auto listed = [](const Json &value) {
            return QString::fromStdString((value.is_string() ? Json::parse(value.get<std::string>()) : value).dump());
        };
        QCOMPARE(listed(payload["visau"]), QStringLiteral(R"([["wishop0001","visitd0004"],["wishop0001","visita0001"]])"));
        QCOMPARE(listed(payload["wisau"]), QStringLiteral(R"(["wishop0001","wiblog0002"])"));
    }

    // Logout in the main menu ends, through the application's restart, on the sign-in page.
    void signOutEndsOnTheSignInPage()
    {
        auto window = openConsole(1300);
        ConvScreen *list = loadedList(*window);
        QVERIFY(list);
        QVERIFY(clickMenuEntry(list->header()->mainMenuButton(), QStringLiteral("logoutEntry")));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<Login *>(firstScreen(*window)), 10000);
        QCOMPARE(m_fixture.storedLogin(), QString());
        QCOMPARE(window->panel()->pages()->count(), 1);
    }

    // Signing out with a message on its way: the login stays until it is
    // answered; a few seconds on, the operator is asked whether to wait for
    // it or to drop it, and a dropped one is told as not saved.
    void signOutFinishesWhatIsOut_data()
    {
        QTest::addColumn<bool>("drop");
        QTest::newRow("wait for it") << false;
        QTest::newRow("drop it") << true;
    }
    void signOutFinishesWhatIsOut()
    {
        QFETCH(bool, drop);
        auto window = openConsole(1300);
        ConvScreen *list = loadedList(*window);
        QVERIFY(list);
        HomeScreen *home = homeOf(*window);
        QVERIFY(opensWide(list, home, kMaryam));
        QPointer<ChatScreen> chat = wideChat(home);
        QTRY_VERIFY_WITH_TIMEOUT(chat->shown(), 15000);
        auto *composer = chat->findChild<Composer *>();
        QVERIFY(composer);
        const QString path = QStringLiteral("chat/send.php");
        m_fixture.standIn().fault(path, QStringLiteral("hold"));
        const auto release = qScopeGuard([&] { m_fixture.standIn().fault(path, QString()); });
        composer->input()->setFocus();
        QTest::keyClicks(composer->input(), QStringLiteral("one moment"));
        QTest::keyClick(composer->input(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.requestsOf(path).size(), 1, 10000);

        QVERIFY(clickMenuEntry(list->header()->mainMenuButton(), QStringLiteral("logoutEntry")));
        AlertDialog *asked = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((asked = AlertDialog::current()), 10000);
        const QString what = QString::fromUtf8("پیام شما به مریم احمدی");
        const QString question = asked->text();
        QVERIFY2(question.contains(what), qPrintable(question));
        QVERIFY(!m_fixture.storedLogin().isEmpty());
        const auto press = [](AlertDialog *alert, const QString &label) {
            for (int i = 0; i < alert->actionCount(); ++i)
                if (alert->action(i)->text() == label) {
                    QTest::mouseClick(alert->action(i), Qt::LeftButton);
                    return true;
                }
            return false;
        };
        const auto stored = [&] {
            const nlohmann::json state = m_fixture.standIn().state();
            for (const auto &m : state["messages"])
                if (m.value("data", "") == "one moment")
                    return true;
            return false;
        };
        if (drop) {
            QVERIFY(press(asked, QString::fromUtf8("خروج از حساب")));
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<Login *>(firstScreen(*window)), 10000);
            QCOMPARE(m_fixture.storedLogin(), QString());
            // It had reached the service: it ends with its answer, and one
            // taken is not told as lost.
            m_fixture.standIn().fault(path, QString());
            QTRY_VERIFY_WITH_TIMEOUT(stored(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!Outbox::instance().busy(), 10000);
            const AlertDialog *told = AlertDialog::current();
            const QString toldText = told ? told->text() : QString();
            QVERIFY2(toldText.isEmpty() || toldText == question || !toldText.contains(what), qPrintable(toldText));
        } else {
            QVERIFY(press(asked, QString::fromUtf8("صبر می کنم")));
            QTRY_VERIFY(!AlertDialog::current());
            QVERIFY(!m_fixture.storedLogin().isEmpty());
            m_fixture.standIn().fault(path, QString());
            QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<Login *>(firstScreen(*window)), 10000);
            QVERIFY(stored());
            QCOMPARE(m_fixture.storedLogin(), QString());
        }
    }

    // A stored login whose operator id is gone leads to the sign-in page, not to a spinner for ever.
    void loginWithoutOperatorEndsOnTheSignInPage()
    {
        m_fixture.reset(QString());
        auto window = openConsole(1300);
        QVERIFY(homeOf(*window));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<Login *>(firstScreen(*window)), 10000);
        QCOMPARE(m_fixture.storedLogin(), QString());
        QVERIFY(m_fixture.requestsOf(QStringLiteral("op/get-op.php")).isEmpty());
    }

    // After the restart that follows a widget's deletion, the conversation open before opens again.
    void conversationOpensAgainAfterAWidgetDeletion()
    {
        auto window = openConsole(1300);
        ConvScreen *list = loadedList(*window);
        QVERIFY(list);
        HomeScreen *home = homeOf(*window);
        QVERIFY(opensWide(list, home, kMaryam));

        const auto *session = std::get_if<HomeShowApp>(&home->bloc()->state());
        QVERIFY(session);
        const auto blog = std::find_if(session->widgets.cbegin(), session->widgets.cend(),
                                       [](const MWidget &w) { return w.au == kBlogWidget; });
        QVERIFY(blog != session->widgets.cend());
        QPointer<HomeScreen> before(home);
        window->panel()->pages()->show(new WiDeleteScreen(*blog, false));
        QTRY_VERIFY_WITH_TIMEOUT(!before, 10000);

        list = loadedList(*window);
        QVERIFY(list);
        home = homeOf(*window);
        QCOMPARE(home->middlePane()->objectName(), QStringLiteral("selectConversation"));
        QVERIFY(opensWide(list, home, kMaryam));
    }

    // A reload that fails after the console is up keeps the list and the open
    // chat and says so; a refusal of his widgets is no "no widget" alert.
    void failedReloadKeepsTheConsole_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("notice");
        QTest::newRow("conversations unreachable") << "conv/get.php" << "drop"
                                                   << "بارگیری دوباره انجام نشد: اتصال به سرور برقرار نشد.";
        QTest::newRow("widgets refused") << "op/get-di.php" << "refuse" << "بارگیری دوباره انجام نشد: سرور آن را نپذیرفت.";
    }
    void failedReloadKeepsTheConsole()
    {
        QFETCH(QString, path);
        QFETCH(QString, fault);
        QFETCH(QString, notice);
        auto window = openConsole(1300);
        ConvScreen *list = loadedList(*window);
        QVERIFY(list);
        HomeScreen *home = homeOf(*window);
        QVERIFY(opensWide(list, home, kMaryam));
        QPointer<ChatScreen> chat = wideChat(home);
        QVERIFY(!list->notice()->isVisible());

        m_fixture.standIn().fault(path, fault);
        QVERIFY(clickMenuEntry(list->header()->filterButton(), QStringLiteral("filter_") + kShopWidget));
        QTRY_VERIFY_WITH_TIMEOUT(list->notice()->isVisible() || AlertDialog::current(), 15000);
        QVERIFY2(!AlertDialog::current(), qPrintable(AlertDialog::current() ? AlertDialog::current()->title() : QString()));
        QCOMPARE(list->noticeText()->text(), notice);
        QCOMPARE(home->shown(), HomeScreen::Shown::Wide);
        QCOMPARE(home->convScreen(), list);
        QVERIFY(chat && wideChat(home) == chat);
        QVERIFY(list->visitorModel()->rowCount() > 0);

        // Its button loads again, once; a load that works takes the line away.
        m_fixture.standIn().fault(path, QString());
        const auto loadsBefore = m_fixture.requestsOf(QStringLiteral("op/get-op.php")).size();
        const auto conversationsBefore = m_fixture.requestsOf(QStringLiteral("conv/get.php")).size();
        QPushButton *retry = list->noticeAction();
        QVERIFY(retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(!list->notice()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.requestsOf(QStringLiteral("conv/get.php")).size(), conversationsBefore + 1,
                                  15000);
        QCOMPARE(m_fixture.requestsOf(QStringLiteral("op/get-op.php")).size(), loadsBefore + 1);
        QTRY_VERIFY_WITH_TIMEOUT(chat && wideChat(home) == chat, 10000);
        QVERIFY(!list->notice()->isVisible());
    }

    // A socket down for longer than its ping time-out is said in the list's header; when it
    // comes back the session is reloaded once, and a conversation begun meanwhile is listed.
    void reconnectingIsShownAndReloads()
    {
        m_fixture.standIn().socketTiming(300, 400);
        auto window = openConsole(1300);
        ConvScreen *list = loadedList(*window);
        QVERIFY(list);
        QVERIFY(liveAndQuiet(m_fixture.standIn()));
        QVERIFY(!list->notice()->isVisible());
        const auto loadsBefore = m_fixture.requestsOf(QStringLiteral("conv/get.php")).size();

        m_fixture.standIn().fault(QStringLiteral("socket.io"), QStringLiteral("refuse"));
        QTRY_VERIFY_WITH_TIMEOUT(list->notice()->isVisible(), 10000);
        QCOMPARE(list->noticeText()->text(), QStringLiteral("اتصال برقرار نیست؛ در حال اتصال دوباره…"));
        QVERIFY(!list->noticeAction()->isVisible());
        QVERIFY(list->visitorModel()->rowCount() > 0);

        // A visitor begins a conversation meanwhile: its records are missed.
        const auto missed = m_fixture.standIn().openConversation(kShopWidget, QStringLiteral("کسی هست؟"));
        QVERIFY(missed);
        m_fixture.standIn().fault(QStringLiteral("socket.io"), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!list->notice()->isVisible(), 15000);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.requestsOf(QStringLiteral("conv/get.php")).size(), loadsBefore + 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(WidgetRepository::instance().getVisitor(missed->au), 10000);
        QVERIFY(liveAndQuiet(m_fixture.standIn()));
        QCOMPARE(m_fixture.requestsOf(QStringLiteral("conv/get.php")).size(), loadsBefore + 1);
    }

    // A sound set in the application settings, opened from the main menu, is
    // the one the session plays once the operator has confirmed it.
    void confirmedSoundIsTheSessionsSound()
    {
        auto window = openConsole(1300);
        ConvScreen *list = loadedList(*window);
        QVERIFY(list);
        auto *menuButton = list->header()->findChild<QToolButton *>(QStringLiteral("mainMenuButton"));
        QVERIFY(menuButton);
        QVERIFY(clickMenuEntry(menuButton, QStringLiteral("appSettingsEntry")));
        AppSettingsScreen *settings = nullptr;
        QTRY_VERIFY((settings = window->findChild<AppSettingsScreen *>()) && settings->isVisible());
        QTRY_VERIFY(settings->soundRow(AppSettingsScreen::Sound::NewMessage));

        // The silent entry of the new-message sound, then OK.
        CategoryButton *row = settings->soundRow(AppSettingsScreen::Sound::NewMessage);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        QTRY_VERIFY(settings->soundMenu() && settings->soundMenu()->isVisible());
        QAction *silent = nullptr;
        for (QAction *a : settings->soundMenu()->actions()) {
            if (a->data().toInt() == 100)
                silent = a;
        }
        QVERIFY(silent);
        silent->trigger();
        QTRY_VERIFY(settings->okButton() && settings->okButton()->isVisible());
        QTest::mouseClick(settings->okButton(), Qt::LeftButton);
        QTRY_COMPARE(m_fixture.requestsOf(QStringLiteral("op/set-settings.php")).size(), 1);

        // A visitor's message on Sara: the session plays his sound as just set.
        QVERIFY(liveAndQuiet(m_fixture.standIn()));
        m_fixture.audio->played.clear();
        const QString text = QStringLiteral("هنوز منتظرم");
        QVERIFY(m_fixture.standIn().visitorMessage(kMaryam, text));
        // The session takes the message into the head just before its sound.
        QTRY_VERIFY_WITH_TIMEOUT(boxed(kMaryam) && boxed(kMaryam)->lastMessage.value_or(QString()).endsWith(text), 15000);
        QCoreApplication::processEvents();
        QVERIFY2(!m_fixture.audio->played.contains(m_fixture.soundAddress(9)),
                 qPrintable(m_fixture.audio->played.join(u' ')));
    }

    // A reload that comes while the settings are open leaves the edit alone:
    // OK sends it, the switch keeps it, and the screen opened next shows it.
    void aReloadLeavesTheSettingsEditAlone()
    {
        auto window = openConsole(1300);
        ConvScreen *list = loadedList(*window);
        QVERIFY(list);
        QVERIFY(liveAndQuiet(m_fixture.standIn()));
        AppSettingsScreen *settings = openSettings(*window, list);
        QVERIFY(settings);
        QCOMPARE(settings->waitingSwitch()->value(), true);
        QTest::mouseClick(settings->waitingSwitch(), Qt::LeftButton, {}, settings->waitingSwitch()->rect().center());
        QTRY_VERIFY(settings->okButton()->isVisible());
        QCOMPARE(settings->waitingSwitch()->value(), false);

        // The service tells every console to reload; the session fetches its operator again.
        const auto loads = m_fixture.requestsOf(QStringLiteral("conv/get.php")).size();
        QVERIFY(m_fixture.standIn().toAllMessage());
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.requestsOf(QStringLiteral("conv/get.php")).size(), loads + 1, 15000);
        QCOMPARE(settings->waitingSwitch()->value(), false);

        QTest::mouseClick(settings->okButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_fixture.requestsOf(QStringLiteral("op/set-settings.php")).size(), 1, 10000);
        const QString sent = text(m_fixture.requestsOf(QStringLiteral("op/set-settings.php")).front()["payload"]["settings"]);
        QVERIFY2(sent.contains(QLatin1String(R"("notifWaiting":"false")")), qPrintable(sent));
        QTRY_VERIFY_WITH_TIMEOUT(!settings->okButton()->isVisible(), 10000);
        QCOMPARE(settings->waitingSwitch()->value(), false);

        // Back, and opened again: the session's record holds what was confirmed.
        QPointer<AppSettingsScreen> first(settings);
        QTest::mouseClick(settings->backButton(), Qt::LeftButton);
        QTRY_VERIFY(!first);
        settings = openSettings(*window, list);
        QVERIFY(settings);
        QCOMPARE(settings->waitingSwitch()->value(), false);
        QVERIFY(!settings->okButton()->isVisible());
    }

    // A transfer the service refuses: the list leaves move mode and the
    // operator is told, the conversation stays his.
    void refusedTransferIsTold()
    {
        auto window = openConsole(1300);
        ConvScreen *list = loadedList(*window);
        QVERIFY(list);
        HomeScreen *home = homeOf(*window);
        QVERIFY(opensWide(list, home, kMaryam));
        ChatHeader *header = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((header = wideChat(home)->findChild<ChatHeader *>()) && header->menuOpener()
                                     && wideChat(home)->shown(),
                                 15000);
        header->menuOpener()->click();
        QTRY_VERIFY(header->menu() && header->menu()->isVisible());
        QAction *transfer = header->menuAction(ChatHeader::MenuEntry::Transfer);
        QVERIFY(transfer);
        QVERIFY(QTest::qWaitForWindowExposed(header->menu()));
        QTest::mouseClick(header->menu(), Qt::LeftButton, {}, header->menu()->actionGeometry(transfer).center());

        QListView *partners = list->partnerView();
        int john = -1;
        QTRY_VERIFY_WITH_TIMEOUT(partners->isVisible() && (john = rowOfPartner(*list, QStringLiteral("opjohn0002"))) >= 0,
                                 15000);
        m_fixture.standIn().fault(QStringLiteral("vi/set-op.php"), QStringLiteral("refuse"));
        QTest::mouseClick(partners->viewport(), Qt::LeftButton, {},
                          partners->visualRect(partners->model()->index(john, 0)).center());
        QTRY_VERIFY_WITH_TIMEOUT(AlertDialog::current(), 15000);
        QCOMPARE(AlertDialog::current()->text(),
                 refusalText(Refusal{QStringLiteral("انتقال گفتگو"), true, InputKept::Lost, {}}));
        QCOMPARE(AlertDialog::current()->title(), QStringLiteral("خطا"));
        QCOMPARE(m_fixture.requestsOf(QStringLiteral("vi/set-op.php")).size(), 1);
        AlertDialog::current()->action(0)->click();
        QTRY_VERIFY(!AlertDialog::current());
    }

    // A visitor's message of a megabyte in one run, while his conversation is
    // open: the list, the chat and the reply strip draw it without freezing
    // the console, and the text opened for selection copies all of it.
    void aMegabyteMessageLeavesTheConsoleAnswering_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one letter") << QStringLiteral("x").repeated(1 << 20);
        QTest::newRow("persian letters") << QStringLiteral("سلام").repeated(1 << 18);
        QTest::newRow("digits") << QStringLiteral("0123456789").repeated((1 << 20) / 10);
    }

    void aMegabyteMessageLeavesTheConsoleAnswering()
    {
        QFETCH(QString, text);
        // The stand-in numbers messages afresh for every row: the conversation's box starts empty too.
        VisitorRepository::instance().getMessageBox(channelIdMaker(kMaryam, kShopWidget))->clear();
        auto window = openConsole(1300);
        ConvScreen *list = loadedList(*window);
        QVERIFY(list);
        HomeScreen *home = homeOf(*window);
        QVERIFY(opensWide(list, home, kMaryam));
        QPointer<ChatScreen> chat = wideChat(home);
        QTRY_VERIFY_WITH_TIMEOUT(chat->shown(), 15000);
        QVERIFY(liveAndQuiet(m_fixture.standIn()));

        // A layout of the whole run freezes the loop for seconds to minutes; the goal is a tenth of a second.
        constexpr qint64 kFrozenMs = 1500;
        Heartbeat heartbeat;
        const auto sent = m_fixture.standIn().visitorMessage(kMaryam, text);
        QVERIFY(sent);
        MessageListView *view = chat->listView();
        int row = -1;
        QTRY_VERIFY_WITH_TIMEOUT(
            (row = view->model()->rowOf(QStringLiteral("m:") + sent->id)) >= 0 && !view->model()->animating(), 20000);
        QVERIFY(view->visibleRows().contains(row));
        QTRY_VERIFY_WITH_TIMEOUT(lastMessageData(*list->visitorModel()->visitorAt(0)) == text, 15000);
        QVERIFY2(heartbeat.longestMs() < kFrozenMs, qPrintable(QString::number(heartbeat.longestMs())));

        // The operator opens the text, selects all of it and copies it.
        const RowGeometry g = chat->bubbles()->geometry(row, view->rowRect(row));
        // The bubble is taller than the list: its part on screen.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, g.content.intersected(view->viewport()->rect()).center());
        QVERIFY(view->openText());
        QCOMPARE(view->openText()->sourceText(), text);
        QTest::keyClick(view->openText(), Qt::Key_A, Qt::ControlModifier);
        QPushButton *copy = view->openText()->copyButton();
        QVERIFY(copy && copy->isVisible());
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(copy, Qt::LeftButton);
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(copied == text, qPrintable(QStringLiteral("%1 of %2 characters").arg(copied.size()).arg(text.size())));
        QVERIFY2(heartbeat.longestMs() < kFrozenMs, qPrintable(QString::number(heartbeat.longestMs())));

        // His reply button: the strip quotes the message.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, g.replyButton.center());
        QLabel *quote = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((quote = chat->findChild<QLabel *>(QStringLiteral("composerStripPreview")))
                                     && quote->isVisible(),
                                 10000);
        QVERIFY(quote->text().startsWith(text.left(100)));
        QCoreApplication::processEvents();
        QVERIFY2(heartbeat.longestMs() < kFrozenMs, qPrintable(QString::number(heartbeat.longestMs())));
    }

private:
    // The application settings, opened from the list's main menu.
    static AppSettingsScreen *openSettings(RestartWrapper &window, ConvScreen *list)
    {
        if (!clickMenuEntry(list->header()->mainMenuButton(), QStringLiteral("appSettingsEntry")))
            return nullptr;
        AppSettingsScreen *settings = nullptr;
        if (!QTest::qWaitFor([&] {
                settings = window.findChild<AppSettingsScreen *>();
                return settings && settings->isVisible() && settings->showsContent();
            },
                             10000))
            return nullptr;
        return settings;
    }

    static int rowOfPartner(ConvScreen &list, const QString &au)
    {
        for (int i = 0; i < list.partnerModel()->rowCount(); ++i) {
            if (list.partnerModel()->partnerAt(i).opAu == au)
                return i;
        }
        return -1;
    }
};

QTEST_MAIN(TestHomeEndToEnd)
#include "tst_home_end_to_end.moc"
