// The console against the stand-in: the stored operator's home screen shows
// the sample conversations, and a message of the scripted visitor moves his
// row to the top with its unread mark and the message as its preview.

#include "home_session/home_fixture.h"

#include "panel.h"
#include "ui/app_setting/app_settings_screen.h"
#include "ui/chat/chat_header.h"
#include "ui/chat/chat_screen.h"
#include "ui/utils/dialogs.h"
#include "ui/conv_screen/conv_header.h"
#include "ui/conv_screen/conv_lists.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/conv_screen/conversation_rows.h"
#include "ui/home/home_screen.h"
#include "ui/utils/page_stack.h"
#include "ui/widget_settings/category_button.h"

#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

using namespace lumeno;
using namespace lumeno::test;

class TestHomeEndToEnd : public QObject {
    Q_OBJECT
    HomeFixture m_fixture;

    // Sara's console on a fresh service, its list loaded; null when it did not load.
    HomeScreen *openConsole(RestartWrapper &window)
    {
        m_fixture.reset(kSara);
        HomeShell::instance().reset();
        window.resize(1300, 800);
        window.show();
        window.build(PanelArgs{std::nullopt, true});
        auto *home = qobject_cast<HomeScreen *>(window.panel()->pages()->widget(0));
        if (!home || !QTest::qWaitFor([&] { return home->convScreen() && !home->convScreen()->showsSpinner(); }, 15000))
            return nullptr;
        return home;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }

    void sampleConversationsThenALiveMessage()
    {
        RestartWrapper window;
        HomeScreen *home = openConsole(window);
        QVERIFY(home);
        ConvScreen *list = home->convScreen();
        QCOMPARE(home->shown(), HomeScreen::Shown::Wide);
        // Sara's own conversation of the sample data is on her Me segment.
        QTRY_VERIFY_WITH_TIMEOUT(!list->lists().chat[0].isEmpty(), 15000);
        QCOMPARE(list->lists().chat[0].first()->au, QStringLiteral("visita0001"));
        QCOMPARE(list->lists().closed.size(), 1);

        // Past the list's one-second refresh limit, with the socket up.
        QTest::qWait(2500);
        const QString text = QStringLiteral("سلام، بسته من هنوز نرسیده است");
        QVERIFY(m_fixture.standIn().visitorMessage(QStringLiteral("visita0001"), text));
        QTRY_VERIFY_WITH_TIMEOUT(list->visitorModel()->rowCount() > 0 &&
                                     lastMessageData(*list->visitorModel()->visitorAt(0)) == text,
                                 15000);
        const VisitorPtr top = list->visitorModel()->visitorAt(0);
        QCOMPARE(top->au, QStringLiteral("visita0001"));
        QVERIFY(top->unread);
        // The row's record is the session's, changed in place: the list's own
        // state follows at its next refresh.
        QTRY_COMPARE_WITH_TIMEOUT(list->lists().meBadge, 1, 5000);
        const ConversationRowText row = conversationRowText(*top, true, false, false, 0);
        QVERIFY(row.emphasised);
        QCOMPARE(row.preview, text);
    }

    // A sound set in the application settings, opened from the main menu, is
    // the one the session plays once the operator has confirmed it.
    void confirmedSoundIsTheSessionsSound()
    {
        RestartWrapper window;
        HomeScreen *home = openConsole(window);
        QVERIFY(home);
        ConvScreen *list = home->convScreen();
        QTRY_VERIFY_WITH_TIMEOUT(!list->lists().chat[0].isEmpty(), 15000);

        auto *menuButton = list->header()->findChild<QToolButton *>(QStringLiteral("mainMenuButton"));
        QVERIFY(menuButton);
        QTest::mouseClick(menuButton, Qt::LeftButton);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QAction *entry = menu->findChild<QAction *>(QStringLiteral("appSettingsEntry"));
        QVERIFY(entry && entry->isEnabled());
        entry->trigger();
        AppSettingsScreen *settings = nullptr;
        QTRY_VERIFY((settings = window.findChild<AppSettingsScreen *>()) && settings->isVisible());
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
        QTRY_VERIFY(!settings->okButton() || !settings->okButton()->isVisible());
        QTRY_COMPARE(m_fixture.requestsOf(QStringLiteral("op/set-settings.php")).size(), 1);

        // A visitor's message on Sara: the session plays his sound as just set.
        QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.standIn().socketRooms().isEmpty()
                                     && !m_fixture.standIn().socketRooms().constLast().isEmpty(),
                                 15000);
        m_fixture.audio->played.clear();
        const QString text = QStringLiteral("هنوز منتظرم");
        QVERIFY(m_fixture.standIn().visitorMessage(QStringLiteral("visita0001"), text));
        // The session takes the message into the head just before its sound.
        QTRY_VERIFY_WITH_TIMEOUT(boxed(QStringLiteral("visita0001"))
                                     && boxed(QStringLiteral("visita0001"))->lastMessage.value_or(QString()).endsWith(text),
                                 15000);
        QCoreApplication::processEvents();
        QVERIFY2(!m_fixture.audio->played.contains(m_fixture.soundAddress(9)),
                 qPrintable(m_fixture.audio->played.join(u' ')));
    }

    // A transfer the service refuses: the list leaves move mode and the
    // operator is told, the conversation stays his.
    void refusedTransferIsTold()
    {
        RestartWrapper window;
        HomeScreen *home = openConsole(window);
        QVERIFY(home);
        ConvScreen *list = home->convScreen();
        int row = -1;
        QTRY_VERIFY_WITH_TIMEOUT((row = rowOfVisitor(*list, QStringLiteral("visita0001"))) >= 0, 15000);
        QListView *visitors = list->visitorView();
        QTest::mouseClick(visitors->viewport(), Qt::LeftButton, {},
                          visitors->visualRect(visitors->model()->index(row, 0)).center());
        ChatHeader *header = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((header = window.findChild<ChatHeader *>()) && header->menuOpener()
                                     && window.findChild<ChatScreen *>()->shown(),
                                 15000);
        header->menuOpener()->click();
        QTRY_VERIFY(header->menu() && header->menu()->isVisible());
        auto *transfer = qobject_cast<QWidgetAction *>(header->menuAction(ChatHeader::MenuEntry::Transfer));
        QVERIFY(transfer);
        QTest::mouseClick(transfer->defaultWidget(), Qt::LeftButton);

        QListView *partners = list->partnerView();
        int john = -1;
        QTRY_VERIFY_WITH_TIMEOUT(partners->isVisible() && (john = rowOfPartner(*list, QStringLiteral("opjohn0002"))) >= 0,
                                 15000);
        m_fixture.standIn().fault(QStringLiteral("vi/set-op.php"), QStringLiteral("refuse"));
        QTest::mouseClick(partners->viewport(), Qt::LeftButton, {},
                          partners->visualRect(partners->model()->index(john, 0)).center());
        QTRY_VERIFY_WITH_TIMEOUT(AlertDialog::current(), 15000);
        QCOMPARE(AlertDialog::current()->text(), QStringLiteral("گفتگو منتقل نشد. لطفاً دوباره تلاش کنید."));
        QCOMPARE(AlertDialog::current()->title(), QStringLiteral("خطا"));
        QCOMPARE(m_fixture.requestsOf(QStringLiteral("vi/set-op.php")).size(), 1);
        AlertDialog::current()->action(0)->click();
        QTRY_VERIFY(!AlertDialog::current());
    }

private:
    static int rowOfVisitor(ConvScreen &list, const QString &au)
    {
        for (int i = 0; i < list.visitorModel()->rowCount(); ++i) {
            if (list.visitorModel()->visitorAt(i)->au == au)
                return i;
        }
        return -1;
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
