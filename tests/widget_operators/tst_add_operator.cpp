#include "widget_info/settings_fixture.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "dialogs/alert_helpers.h"
#include "outbox_ends.h"
#include "ui/utils/widgets/failure_report.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/widget_add_operator/add_operator_bloc.h"
#include "ui/widget_add_operator/add_operator_screen.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Told by the one teller: the new operator of the widget, the form kept.
QString newOperatorRefusal(bool reached)
{
    return refusalText(Refusal{QStringLiteral("اپراتور جدید ویجت"), reached, InputKept::Here, {}});
}

// The add-operator screen over a root page, for the pop it does when done.
struct AddingScreen {
    StackWindow window;
    AddOperatorScreen *page = nullptr;
    explicit AddingScreen(const MWidget &widget)
    {
        page = new AddOperatorScreen(false, widget);
        window.stack()->show(page);
    }
    // Sends real key presses, so the row sees the text grow letter by letter. An empty text only
    // clears the row, which emptyRowsSendNothing() makes use of.
    void type(LightInput *row, const QString &text) const
    {
        row->editor()->clear();
        QTest::keyClicks(row->editor(), text);
    }
    void ok() const { QTest::mouseClick(page->okButton(), Qt::LeftButton); }
    // Only compares pointers and never follows page, so it still works after the pop has destroyed
    // the screen.
    bool closed() const { return window.stack()->top() != page; }
    // isVisibleTo asks whether the row is hidden within the page, so the answer doesn't depend on
    // the window being on screen yet.
    bool asksPassword() const { return page->passwordRow()->isVisibleTo(page); }
};

}  // namespace

class TestAddOperator : public QObject {
    Q_OBJECT
    SettingsFixture m_fixture;
    MWidget m_widget;

    // The members of the shop widget as the stand-in holds them: mail of each.
    QStringList memberMails()
    {
        // Joins two lists of the state: an entry of "dis" ties a widget's au to an operator's
        // op-au, and the operator with that au gives the mail. Mails come out as stored, whatever
        // case was typed in the form.
        const auto state = m_fixture.standIn().state();
        QStringList out;
        for (const auto &d : state["dis"])
            if (d["au"] == kShopWidget.toStdString())
                for (const auto &op : state["operators"])
                    if (op["au"] == d["op-au"])
                        out << QString::fromStdString(op["mail"].get<std::string>());
        return out;
    }
    // Waits for the alert a failure raises and closes it; its text.
    static QString failureShown()
    {
        // The text is read before the press, which may end the alert. No alert within 5 seconds
        // gives an empty string, and that fails the caller's comparison with the expected text.
        AlertDialog *alert = waitForAlert(5000);
        if (!alert)
            return {};
        const QString text = alert->text();
        pressAction(alert, QStringLiteral("تائید"));
        return text;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.start());
        tellLateUploadFailures();
        // getWidget returns a task that needs the event loop, so it is started and waited for
        // here. The result has two layers, both checked before the double dereference: whether the
        // task gave a value, and whether that value holds a widget.
        auto widget = WidgetRepository::instance().getWidget(OperatorRepository::instance().broswerId(), kShopWidget);
        auto pending = startTask(std::move(widget));
        QVERIFY(QTest::qWaitFor([&] { return pending->done; }, 5000));
        QVERIFY(pending->value && *pending->value);
        m_widget = **pending->value;
    }
    void init()
    {
        m_fixture.reset();
        // John has an account and is no member yet.
        nlohmann::ordered_json dis = nlohmann::ordered_json::parse(m_fixture.standIn().state()["dis"].dump());
        // Entry 1 has to be John's membership. His entry in "operators" stays, so the mail check
        // still knows him. The position is fixed: another entry placed before his in the sample
        // state would make this take out someone else.
        dis.erase(1);
        m_fixture.standIn().patchState({{"dis", dis}});
    }
    void cleanup()
    {
        // A case that fails early can leave its alert open, and the next case would take it for
        // its own. The loop goes on until no alert is current, as there may be several.
        while (AlertDialog *alert = AlertDialog::current())
            alert->done(0);
    }

    // A mail the server knows is added at once, with an empty password, and the screen closes.
    void aKnownMailInOneStep()
    {
        AddingScreen screen(m_widget);
        QCOMPARE(screen.page->findChild<QLabel *>("navTrailing")->text(), QStringLiteral("فروشگاه کتاب"));
        QVERIFY(!screen.asksPassword());
        screen.type(screen.page->mailRow(), QStringLiteral("John@Example.test"));
        screen.ok();
        QTRY_VERIFY_WITH_TIMEOUT(screen.closed(), 5000);
        const auto sent = m_fixture.received();
        // Two requests: the mail check, then the creation. The first carries no pass, the second
        // an empty one, as no password was asked for.
        QCOMPARE(sent.size(), 2u);
        const QString browser = OperatorRepository::instance().broswerId();
        // The mail goes as typed.
        QCOMPARE(QString::fromStdString(sent[0]["payload"].dump()),
                 QStringLiteral(R"({"browser":"%1","widget":"%2","mail":"John@Example.test"})").arg(browser, kShopWidget));
        QCOMPARE(QString::fromStdString(sent[1]["payload"].dump()),
                 QStringLiteral(R"({"browser":"%1","widget":"%2","mail":"John@Example.test","pass":""})")
                     .arg(browser, kShopWidget));
        QVERIFY(memberMails().contains(QStringLiteral("john@example.test")));
    }

    // Back while a known mail's adding is out: it is the session's, so the
    // window waits for it and the service takes it; a refusal is told once
    // the screen is gone, naming whom.
    void anAddingOutlivesTheScreen_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("taken") << QString();
        QTest::newRow("refused") << QStringLiteral("refuse");
    }
    void anAddingOutlivesTheScreen()
    {
        QFETCH(QString, answer);
        const QString path = QStringLiteral("op/create.php");
        AddingScreen screen(m_widget);
        // Only the creation is held. The mail check before it is answered as usual; otherwise
        // op/create.php would not be reached.
        m_fixture.standIn().fault(path, QStringLiteral("hold"));
        screen.type(screen.page->mailRow(), QStringLiteral("john@example.test"));
        screen.ok();
        QTRY_COMPARE(m_fixture.requestsTo(path).size(), 1u);
        QVERIFY(backWhileOut(screen.page));
        m_fixture.standIn().fault(path, answer);
        // endedAs gives an empty string when the adding ended as wanted. The screen's page is not
        // used from here on, as it may be gone.
        QCOMPARE(endedAs(!answer.isEmpty(), {QStringLiteral("john@example.test")}), QString());
        QCOMPARE(memberMails().contains(QStringLiteral("john@example.test")), answer.isEmpty());
    }

    // A new mail asks for a password, keeps the mail, and makes the account with it.
    void aNewMailWithAPassword()
    {
        AddingScreen screen(m_widget);
        screen.type(screen.page->mailRow(), QStringLiteral("nima@example.test"));
        screen.ok();
        QTRY_VERIFY_WITH_TIMEOUT(screen.asksPassword(), 5000);
        QVERIFY(screen.page->repeatRow()->isVisibleTo(screen.page));
        QCOMPARE(screen.page->mailRow()->text(), QStringLiteral("nima@example.test"));
        QCOMPARE(screen.page->passwordRow()->editor()->echoMode(), QLineEdit::Password);
        QCOMPARE(screen.page->repeatRow()->editor()->echoMode(), QLineEdit::Password);
        screen.type(screen.page->passwordRow(), QStringLiteral("secret123"));
        screen.type(screen.page->repeatRow(), QStringLiteral("secret123"));
        screen.ok();
        QTRY_VERIFY_WITH_TIMEOUT(screen.closed(), 5000);
        // One creation in all: the first OK only checked the mail and created nothing.
        const auto create = m_fixture.requestsTo(QStringLiteral("op/create.php"));
        QCOMPARE(create.size(), 1u);
        QCOMPARE(QString::fromStdString(create[0]["payload"].dump()),
                 QStringLiteral(R"({"browser":"%1","widget":"%2","mail":"nima@example.test","pass":"secret123"})")
                     .arg(OperatorRepository::instance().broswerId(), kShopWidget));
        QVERIFY(memberMails().contains(QStringLiteral("nima@example.test")));
    }

    // What OK does nothing for: an empty mail, an empty row of the new-account form.
    void emptyRowsSendNothing()
    {
        AddingScreen screen(m_widget);
        screen.ok();
        QTest::qWait(200);
        QCOMPARE(m_fixture.received().size(), 0u);
        screen.type(screen.page->mailRow(), QStringLiteral("someone@example.test"));
        screen.ok();
        QTRY_VERIFY_WITH_TIMEOUT(screen.asksPassword(), 5000);
        // Three gaps are tried in turn, each with the other rows filled: no repeat, no password,
        // then no mail. The single count at the end covers all three presses.
        screen.type(screen.page->passwordRow(), QStringLiteral("abc12345"));
        screen.ok();
        screen.type(screen.page->passwordRow(), QString());
        screen.type(screen.page->repeatRow(), QStringLiteral("abc12345"));
        screen.ok();
        screen.type(screen.page->passwordRow(), QStringLiteral("abc12345"));
        screen.type(screen.page->mailRow(), QString());
        screen.ok();
        QTest::qWait(200);
        QVERIFY(!AlertDialog::current());
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("op/create.php")).size(), 0u);
        QVERIFY(!screen.closed());
    }

    // The two texts differ in the last character alone, 5 against 6. The screen compares them
    // itself: the alert comes without a creation being sent, and the repeat stays in its row for
    // correction.
    void differentPasswordsAreShownNotSent()
    {
        AddingScreen screen(m_widget);
        screen.type(screen.page->mailRow(), QStringLiteral("someone@example.test"));
        screen.ok();
        QTRY_VERIFY_WITH_TIMEOUT(screen.asksPassword(), 5000);
        screen.type(screen.page->passwordRow(), QStringLiteral("abc12345"));
        screen.type(screen.page->repeatRow(), QStringLiteral("abc12346"));
        screen.ok();
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("خطا"));
        QCOMPARE(alert->text(), QStringLiteral("رمز عبور و تکرار آن یکسان نیست"));
        QVERIFY(pressAction(alert, QStringLiteral("تائید")));
        QCOMPARE(m_fixture.requestsTo(QStringLiteral("op/create.php")).size(), 0u);
        QCOMPARE(screen.page->repeatRow()->text(), QStringLiteral("abc12346"));
    }

    // A refusal or no answer at the mail check or at adding a known account: said, and the mail stays.
    void theMailFormKeepsItsMail_data()
    {
        // John's mail is known, so one OK runs both steps and the path decides which of them
        // fails. The text depends only on whether the server answered, not on the step.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("text");
        QTest::newRow("check refused") << "op/check-di.php" << "refuse" << "john@example.test" << newOperatorRefusal(true);
        QTest::newRow("check unanswered") << "op/check-di.php" << "drop" << "john@example.test"
                                          << newOperatorRefusal(false);
        QTest::newRow("adding refused") << "op/create.php" << "refuse" << "john@example.test" << newOperatorRefusal(true);
        QTest::newRow("adding unanswered") << "op/create.php" << "drop" << "john@example.test"
                                           << newOperatorRefusal(false);
    }
    void theMailFormKeepsItsMail()
    {
        QFETCH(QString, path);
        QFETCH(QString, fault);
        QFETCH(QString, mail);
        QFETCH(QString, text);
        m_fixture.standIn().fault(path, fault);
        AddingScreen screen(m_widget);
        screen.type(screen.page->mailRow(), mail);
        screen.ok();
        QCOMPARE(failureShown(), text);
        QVERIFY(!screen.closed());
        // A failed check must not be read as an unknown mail, which would bring up the password
        // rows.
        QVERIFY(!screen.asksPassword());
        QCOMPARE(screen.page->mailRow()->text(), mail);
        QVERIFY(!screen.page->okButton()->isWaiting());
        QVERIFY(!memberMails().contains(mail));
        // Once the server answers again, the same OK adds him.
        m_fixture.standIn().fault(path, QString());
        screen.ok();
        QTRY_VERIFY_WITH_TIMEOUT(screen.closed(), 5000);
        QVERIFY(memberMails().contains(mail));
    }

    // A new account that is not made: said, and mail and both passwords stay for another try.
    void theNewAccountFormKeepsItsInput_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        // A refusal here speaks of the new account, while a missing answer gives the same text as
        // in the mail form.
        QTest::newRow("refused") << "refuse"
                                 << refusalText(Refusal{QStringLiteral("حساب جدید اپراتور"), true, InputKept::Here, {}});
        QTest::newRow("unanswered") << "drop" << newOperatorRefusal(false);
    }
    void theNewAccountFormKeepsItsInput()
    {
        QFETCH(QString, fault);
        QFETCH(QString, text);
        AddingScreen screen(m_widget);
        screen.type(screen.page->mailRow(), QStringLiteral("leila@example.test"));
        screen.ok();
        QTRY_VERIFY_WITH_TIMEOUT(screen.asksPassword(), 5000);
        m_fixture.standIn().fault(QStringLiteral("op/create.php"), fault);
        screen.type(screen.page->passwordRow(), QStringLiteral("pass1234"));
        screen.type(screen.page->repeatRow(), QStringLiteral("pass1234"));
        screen.ok();
        QCOMPARE(failureShown(), text);
        QVERIFY(!screen.closed());
        QVERIFY(screen.asksPassword());
        QCOMPARE(screen.page->mailRow()->text(), QStringLiteral("leila@example.test"));
        QCOMPARE(screen.page->passwordRow()->text(), QStringLiteral("pass1234"));
        QCOMPARE(screen.page->repeatRow()->text(), QStringLiteral("pass1234"));
        QVERIFY(!memberMails().contains(QStringLiteral("leila@example.test")));
    }

    // The controller alone: a refused creation is no success.
    void theControllerPublishesOkOnlyForAnAddition()
    {
        AddOperatorBloc bloc(OperatorRepository::instance());
        // Keeps each state the bloc publishes, so a passing AddOperatorOk would be found even if a
        // failure replaced it at once.
        QList<AddOperatorState> states;
        connect(&bloc, &BlocBase::stateChanged, &bloc, [&] { states << bloc.state(); });
        m_fixture.standIn().fault(QStringLiteral("op/create.php"), QStringLiteral("refuse"));
        bloc.add(AddOperatorCheckMail{m_widget, QStringLiteral("newbie@example.test")});
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<AddOperatorCreate>(bloc.state()), 5000);
        bloc.add(AddOperatorCreateNew{QStringLiteral("newbie@example.test"), QStringLiteral("pw123456")});
        // The state may already be an AddOperatorCreate that is not busy before the creation
        // starts, so that alone could end the wait too early. The count of four makes it wait for
        // the state that carries the failure.
        QTRY_VERIFY_WITH_TIMEOUT(!std::get<AddOperatorCreate>(bloc.state()).busy && states.size() == 4, 5000);
        QCOMPARE(std::get<AddOperatorCreate>(bloc.state()).failure, AddOperatorFailure::CreateRefused);
        for (const auto &s : states)
            QVERIFY(!std::holds_alternative<AddOperatorOk>(s));
    }
};

QTEST_MAIN(TestAddOperator)
#include "tst_add_operator.moc"
