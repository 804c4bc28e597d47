// The console against the stand-in: the stored operator's home screen shows
// the sample conversations, and a message of the scripted visitor moves his
// row to the top with its unread mark and the message as its preview.

#include "home_session/home_fixture.h"

#include "panel.h"
#include "ui/conv_screen/conv_lists.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/conv_screen/conversation_rows.h"
#include "ui/home/home_screen.h"
#include "ui/utils/core/page_stack.h"

#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

class TestHomeEndToEnd : public QObject {
    Q_OBJECT
    HomeFixture m_fixture;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }

    void sampleConversationsThenALiveMessage()
    {
        m_fixture.reset(kSara);
        HomeShell::instance().reset();
        RestartWrapper window;
        window.resize(1300, 800);
        window.show();
        window.build(PanelArgs{std::nullopt, true});
        auto *home = qobject_cast<HomeScreen *>(window.panel()->pages()->widget(0));
        QVERIFY(home);
        QTRY_VERIFY_WITH_TIMEOUT(home->convScreen() && !home->convScreen()->showsSpinner(), 15000);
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
};

QTEST_MAIN(TestHomeEndToEnd)
#include "tst_home_end_to_end.moc"
