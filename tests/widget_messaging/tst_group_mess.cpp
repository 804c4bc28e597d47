#include "messaging_fixture.h"
#include "drawn_ink.h"
#include "ui/utils/widgets/theme.h"

#include "ui/utils/widgets/activity_indicator.h"
#include "outbox_ends.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/widget_group_mess/group_mess_bloc.h"
#include "ui/widget_group_mess/group_mess_screen.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/setting_rows.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Used both to set faults and to look up requests, so the two refer to the same endpoint.
const QString kPath = QStringLiteral("chat/send-to-all.php");

// A screen in its own window, with the states its bloc went through. The connection in the
// constructor captures this, so a Group has to stay where it was built and must not be copied or
// moved.
struct Group {
    StackWindow window;
    GroupMessScreen *screen = nullptr;
    QList<GroupMessState> states;

    explicit Group(const MWidget &widget)
    {
        screen = new GroupMessScreen(widget, false);
        // Connected before the screen is shown, so no later change is missed. Opening and typing
        // add no state, which is why a test can count exactly three for one send.
        QObject::connect(screen->bloc(), &GroupMessBloc::stateChanged, screen,
                         [this] { states << screen->bloc()->state(); });
        window.stack()->show(screen);
    }
    // isVisibleTo asks whether the button would show if the screen did, so the answer does not
    // depend on the window being exposed yet.
    bool buttonShown() const { return screen->sendButton()->isVisibleTo(screen); }
    bool spinnerShown() const { return screen->sendingIndicator()->isVisibleTo(screen); }
    void type(const QString &text) const { screen->messageField()->setPlainText(text); }
    // Emits the signal by hand instead of clicking, with the opposite of the current value.
    // Nothing here sets the switch: its value follows from whoever handles the signal, and a
    // second flip relies on that.
    static void flip(FormSwitch *toggle) { Q_EMIT toggle->toggled(!toggle->value()); }
    // A real click on the button, which is shown only while there is a message, so type() comes
    // first.
    void send() const { QTest::mouseClick(screen->sendButton(), Qt::LeftButton); }
    // Gives "sending" in any state other than GroupMessInitial, and the idle state's own status
    // otherwise. Waiting for an empty status therefore waits for both: the send is over and its
    // result has been cleared.
    QString status() const
    {
        const auto *idle = std::get_if<GroupMessInitial>(&screen->bloc()->state());
        return idle ? idle->status : QStringLiteral("sending");
    }
};

}  // namespace

class TestGroupMess : public QObject {
    Q_OBJECT
    MessagingFixture m_fixture;
    // Read once and reused by every test, so a test that changes the stored configuration would
    // not see the change here.
    MWidget m_shop;

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        tellLateUploadFailures();
        m_shop = m_fixture.widget(kShopWidget);
        // widget() hands back a default MWidget when the fetch fails, so an empty au is how a
        // failed fetch shows.
        QVERIFY(!m_shop.au.isEmpty());
    }
    // Each data row also gets its own reset, which lets every row expect exactly one request.
    void init() { m_fixture.reset(); }

    void theButtonFollowsTheMessage()
    {
        Group g(m_shop);
        QCOMPARE(g.screen->findChild<QLabel *>("navTrailing")->text(), m_shop.name);
        QVERIFY(!g.buttonShown());
        QVERIFY(!g.spinnerShown());
        QVERIFY(!g.screen->countField()->isVisibleTo(g.screen));
        g.type(QStringLiteral("تخفیف امروز"));
        QVERIFY(g.buttonShown());
        g.type(QString());
        QVERIFY(!g.buttonShown());
        g.flip(g.screen->countSwitch());
        QVERIFY(g.screen->countField()->isVisibleTo(g.screen));
    }

    // Each switch's label is in the navigation title's font, as on every
    // settings screen.
    void theSwitchLabelsAreInTheTitleFont()
    {
        Group g(m_shop);
        QVERIFY(QTest::qWaitForWindowExposed(g.screen->window()));
        const QStringList off = switchLabelsNotIn(g.screen, theme::navTitleFont());
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QStringLiteral("; "))));
    }

    void theCountFieldTakesFiveDigits()
    {
        Group g(m_shop);
        g.flip(g.screen->countSwitch());
        // Keys are typed one by one because setText would bypass the field's input checks. The
        // letter and the dash are dropped, 1 to 5 fill the field, and 6, 7 and 8 find no room.
        QTest::keyClicks(g.screen->countField(), QStringLiteral("12a34-5678"));
        QCOMPARE(g.screen->countField()->text(), QStringLiteral("12345"));
    }

    // The filters go out as texts: the count only while its switch is on.
    void theFiltersAsSent_data()
    {
        QTest::addColumn<bool>("countOn");
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("hd");
        QTest::addColumn<bool>("hc");
        QTest::addColumn<QString>("vc");
        QTest::newRow("no filter") << false << "" << false << false << "0";
        QTest::newRow("more than 3 visits, phone or mail") << true << "3" << true << false << "3";
        QTest::newRow("count switched on, field empty") << true << "" << false << true << "0";
        QTest::newRow("a number left behind a switched-off count") << false << "7" << true << true << "0";
    }
    // The row with a number left behind turns the count on, enters 7 and turns it off again; the 7
    // is then still in the field, yet "vc" goes out as "0".
    void theFiltersAsSent()
    {
        QFETCH(bool, countOn);
        QFETCH(QString, count);
        QFETCH(bool, hd);
        QFETCH(bool, hc);
        QFETCH(QString, vc);
        Group g(m_shop);
        const QString message = QStringLiteral("  ارسال رایگان تا پایان هفته\nبا کد BOOK ");
        g.type(message);
        // The field shows only while its switch is on, so the switch goes on before the number is
        // entered, even in the row that ends with it off.
        if (!count.isEmpty()) {
            g.flip(g.screen->countSwitch());
            g.screen->countField()->setText(count);
            if (!countOn)
                g.flip(g.screen->countSwitch());
        } else if (countOn) {
            g.flip(g.screen->countSwitch());
        }
        if (hd)
            g.flip(g.screen->phoneOrMailSwitch());
        if (hc)
            g.flip(g.screen->conversationSwitch());
        g.send();
        // The success alert follows the server's answer, so once it has been closed the request is
        // sure to be recorded.
        QVERIFY(closeAlert(QStringLiteral("موفقیت آمیز"), QStringLiteral("پیام ارسال شد")));
        const auto sent = m_fixture.payloads(kPath);
        QCOMPARE(sent.size(), 1);
        // The payload keeps its arrival order, so this checks the order of the keys as well as
        // their names.
        QCOMPARE(MessagingFixture::keysOf(sent[0]), (QStringList{"browser", "im", "wi", "vc", "hd", "hc"}));
        QCOMPARE(str(sent[0]["browser"]), OperatorRepository::instance().broswerId());
        QVERIFY(sent[0]["im"].is_string());
        QCOMPARE(str(sent[0]["im"]), message);  // as typed
        QCOMPARE(str(sent[0]["wi"]), kShopWidget);
        // A JSON number or boolean would fail here even with the right value; the filters have to
        // be strings.
        QVERIFY(sent[0]["vc"].is_string() && sent[0]["hd"].is_string() && sent[0]["hc"].is_string());
        QCOMPARE(str(sent[0]["vc"]), vc);
        QCOMPARE(str(sent[0]["hd"]), hd ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(str(sent[0]["hc"]), hc ? QStringLiteral("1") : QStringLiteral("0"));
    }

    // Sending shows the indicator in place of the button; after the alert the
    // message and filters stay, and typing shows no further alert.
    void aSendAndItsAlertGoOnce()
    {
        Group g(m_shop);
        g.type(QStringLiteral("سلام به همه"));
        g.flip(g.screen->phoneOrMailSwitch());
        g.send();
        QVERIFY(g.spinnerShown());
        QVERIFY(!g.buttonShown());
        QVERIFY(closeAlert(QStringLiteral("موفقیت آمیز"), QStringLiteral("پیام ارسال شد")));
        QTRY_COMPARE(g.status(), QString());
        QCOMPARE(g.states.size(), 3);  // sending, "sent", idle again
        QVERIFY(g.buttonShown());
        QCOMPARE(g.screen->messageField()->toPlainText(), QStringLiteral("سلام به همه"));
        QVERIFY(g.screen->phoneOrMailSwitch()->value());
        g.type(QStringLiteral("سلام به همه!"));
        // Absence can't be waited for, so events run for a fifth of a second to give a repeated
        // alert the chance to open.
        QTest::qWait(200);
        QVERIFY(!AlertDialog::current());
        // The same message can go again.
        g.send();
        QVERIFY(closeAlert(QStringLiteral("موفقیت آمیز"), QStringLiteral("پیام ارسال شد")));
        QCOMPARE(m_fixture.payloads(kPath).size(), 2);
    }

    // A refusal and a lost connection are both told, and the button comes back.
    void aFailedSendIsToldAndTheButtonComesBack_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << "refuse" << QStringLiteral("خطا")
                                 << QStringLiteral("Unfortunately, an unknown error has occurred");
        QTest::newRow("connection lost") << "drop" << QStringLiteral("خطا")
                                         << refusalText(Refusal{QStringLiteral("پیام گروهی"), false, InputKept::Here, {}});
        // Expects the same text as the lost connection: the user is told alike about both, unlike
        // a refusal.
        QTest::newRow("server error") << "error" << QStringLiteral("خطا")
                                      << refusalText(Refusal{QStringLiteral("پیام گروهی"), false, InputKept::Here, {}});
    }
    void aFailedSendIsToldAndTheButtonComesBack()
    {
        QFETCH(QString, fault);
        QFETCH(QString, title);
        QFETCH(QString, text);
        m_fixture.standIn().fault(kPath, fault);
        Group g(m_shop);
        g.type(QStringLiteral("پیام"));
        g.flip(g.screen->conversationSwitch());
        g.send();
        QVERIFY(closeAlert(title, text));
        // The screen may need further turns of the event loop after the alert closes, so the idle
        // state is awaited before the button is checked.
        QTRY_COMPARE(g.status(), QString());
        QVERIFY(g.buttonShown());
        QVERIFY(!g.spinnerShown());
        QCOMPARE(g.screen->messageField()->toPlainText(), QStringLiteral("پیام"));
        QVERIFY(g.screen->conversationSwitch()->value());
    }

    // Back while the message is out: it is the session's, so the window
    // waits for it, and a refusal is told once the screen is gone.
    void aMessageOutlivesItsScreen_data()
    {
        // An empty answer lifts the hold without a fault, so the message is accepted.
        QTest::addColumn<QString>("answer");
        QTest::newRow("taken") << QString();
        QTest::newRow("refused") << QStringLiteral("refuse");
    }
    void aMessageOutlivesItsScreen()
    {
        QFETCH(QString, answer);
        Group g(m_shop);
        m_fixture.standIn().fault(kPath, QStringLiteral("hold"));
        g.type(QStringLiteral("تخفیف امروز"));
        g.send();
        // The request must have reached the server before the screen is left; otherwise the test
        // would not be about a message already on its way.
        QTRY_COMPARE(m_fixture.payloads(kPath).size(), 1);
        QVERIFY(backWhileOut(g.screen));
        // Replaces the hold only after the screen has been left, so the answer comes to a message
        // whose screen is gone.
        m_fixture.standIn().fault(kPath, answer);
        // endedAs is told whether a failure is expected and gives back an empty string when the
        // end was right; any other text shows up in the failed comparison.
        QCOMPARE(endedAs(!answer.isEmpty(), {QString::fromUtf8("پیام گروهی"), QStringLiteral("the group message")}),
                 QString());
    }
};

// The class is declared in a source file, so the moc output is included below, after the
// declaration it needs.
QTEST_MAIN(TestGroupMess)
#include "tst_group_mess.moc"
