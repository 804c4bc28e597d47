/*
 * Drives the login screen through its widgets and checks both what the user sees and what reaches
 * the operations behind it. init() puts a new FakeLoginOperations behind Login's factory; a test
 * then sets the fake's answers, opens the screen, types, presses, and waits for the form, alert or
 * home screen that should follow. The fake's list of calls is the second witness: it shows whether
 * something was sent and how the typed values were changed on the way. Settings that matter on
 * opening, such as the token or the language, must be in place before open().
 */
#include "dialogs/alert_helpers.h"
#include "gen_l10n/app_localizations.h"
#include "login/login_fakes.h"
#include "login/login_screen_driver.h"
#include "ui/home/home_screen.h"
#include "ui/login/login.h"
#include "ui/login/login_bloc.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/login/login_parts.h"
#include "ui/utils/widgets/activity_indicator.h"
#include "ui/utils/core/page_stack.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

// m_login and m_stack come from the base class. m_login is expected to turn null by itself once
// the screen is destroyed, and signInSwitchesToHome() relies on that.
class TestLoginScreen : public QObject, protected LoginScreenDriver {
    Q_OBJECT
private:
    // Shared with the factory lambda, so the test can still read the calls after the screen that
    // made them is gone.
    std::shared_ptr<FakeLoginOperations> m_ops;

    QList<QStringList> serverCalls() const
    {
        QList<QStringList> out;
        for (const QStringList &c : m_ops->calls) {
            if (c.first() != QLatin1String("getLogin"))
                out << c;
        }
        return out;
    }
private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row. Installing English
    // here also undoes the Persian texts that formTexts() and persianAlert() leave behind.
    void init()
    {
        AppLocalizations::install(std::make_unique<AppLocalizationsEn>());
        m_ops = std::make_shared<FakeLoginOperations>();
        // The lambda holds its own reference to this test's fake and hands out the same object on
        // each call. It stays in place until the next init() replaces it, so a Login must be
        // created after this line to get the new fake.
        Login::operationsFactory() = [ops = m_ops] { return ops; };
    }
    void cleanup()
    {
        // The screens go first, then the alert is given time to close. AlertDialog::current() is
        // shared by all tests, so a dialog left open here would be found by the next one. This
        // also runs after a test that failed halfway.
        m_stack.reset();
        QTRY_VERIFY(!AlertDialog::current());
    }

    // The large picture is read once the page is first painted, off the
    // window's thread, and painted when it is in; a page closed before that is
    // not touched.
    void pictureComesInAfterThePage()
    {
        auto login = std::make_unique<Login>(false, std::nullopt);
        // Gives a read that was wrongly started by the constructor time to finish. Without the
        // wait, the next check could pass merely because the picture was not ready yet.
        QTest::qWait(50);
        QVERIFY(!login->hasPicture());
        login->show();
        QTRY_VERIFY(login->hasPicture());
        auto gone = std::make_unique<Login>(true, std::nullopt);
        gone->show();
        QVERIFY(QTest::qWaitForWindowExposed(gone.get()));
        // Paints at once instead of waiting for the event loop, so the page has been painted when
        // it is destroyed on the next line.
        gone->repaint();
        gone.reset();
        // Lets a late result arrive while the page is already gone. There is nothing to compare:
        // touching the dead page would show up as a crash.
        QTest::qWait(50);
    }

    // The two filters treat an unwanted character differently. Mail is cut at the first one, so
    // "ab cd" becomes "ab" and " abc" becomes empty; a password only loses the character itself,
    // so the same texts become "abcd" and "abc". Mail keeps the dot, hyphen, underscore and at
    // sign, which a password loses.
    void filters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("password");
        QTest::newRow("clean") << "Sara.B-1_x@ex.io" << "Sara.B-1_x@ex.io" << "SaraB1xexio";
        QTest::newRow("space inside") << "ab cd" << "ab" << "abcd";
        QTest::newRow("leading space") << " abc" << "" << "abc";
        QTest::newRow("symbols") << "a!b#c$1" << "a" << "abc1";
        // Letters outside the English alphabet count as unwanted. The mail is cut at position 0
        // and nothing is left, while the password keeps the "1a" at the end.
        QTest::newRow("persian") << "سلام1a" << "" << "1a";
    }
    void filters()
    {
        QFETCH(QString, text);
        QFETCH(QString, mail);
        QFETCH(QString, password);
        QCOMPARE(filterMailInput(text), mail);
        QCOMPARE(filterPasswordInput(text), password);
    }

    void typingIntoFilteredFields()
    {
        open();
        type("mailField", QStringLiteral("sara"));
        QTest::keyClick(field("mailField"), Qt::Key_Space);  // at the end: it just does not appear
        QCOMPARE(field("mailField")->text(), QStringLiteral("sara"));
        // With the cursor at 2 the space turns "sara" into "sa ra". The filter works on the whole
        // text and not just on the new key, so the "ra" that was already there is lost too.
        field("mailField")->setCursorPosition(2);
        QTest::keyClicks(field("mailField"), QStringLiteral(" "));  // inside: it cuts what follows
        QCOMPARE(field("mailField")->text(), QStringLiteral("sa"));
        // Here the "!" vanishes and typing goes on behind it, so the later "c1" still gets in.
        type("passField", QStringLiteral("ab!c1"));
        QCOMPARE(field("passField")->text(), QStringLiteral("abc1"));
        QCOMPARE(field("passField")->echoMode(), QLineEdit::Password);
        QCOMPARE(field("passField")->placeholderText(), QStringLiteral("********"));
    }

    void pastingIntoFilteredFields()
    {
        open();
        // The leading space cuts the mail at its very start, so the whole paste comes to nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral(" sara@example.test"));
        field("mailField")->setFocus();
        field("mailField")->paste();
        QVERIFY(field("mailField")->text().isEmpty());
        // The cut falls at the "&", which keeps the address and drops the rest of the pasted
        // query.
        QGuiApplication::clipboard()->setText(QStringLiteral("sara@example.test&password=x"));
        field("mailField")->paste();
        QCOMPARE(field("mailField")->text(), QStringLiteral("sara@example.test"));

        type("passField", QStringLiteral("ab"));
        // Pasting at position 1 puts the text between "a" and "b". "X y!Z" shrinks to "XyZ", which
        // gives "aXyZb", and the cursor must end at 1 + 3 = 4: it moves by the three characters
        // kept, not by the five pasted.
        field("passField")->setCursorPosition(1);
        QGuiApplication::clipboard()->setText(QStringLiteral("X y!Z"));
        field("passField")->paste();
        QCOMPARE(field("passField")->text(), QStringLiteral("aXyZb"));
        QCOMPARE(field("passField")->cursorPosition(), 4);
    }

    // Both fields hold acceptable values, so a key that did submit the form would show up in
    // serverCalls(). With an empty field the test would prove nothing, as the form sends no
    // request then.
    void enterSendsNothing()
    {
        open();
        type("mailField", QStringLiteral("sara@example.test"));
        type("passField", QStringLiteral("sarapass1"));
        QTest::keyClick(field("passField"), Qt::Key_Return);
        QTest::keyClick(field("mailField"), Qt::Key_Enter);
        // A request could go out a little after the key press, so the event loop gets a moment
        // before the list is checked.
        QTest::qWait(20);
        QVERIFY(serverCalls().isEmpty());
    }

    // The link column is also the object name of the link to press. Title and button are separate
    // columns because they can differ within one form, as in "Sign-up" and "Sign up".
    void formTexts_data()
    {
        QTest::addColumn<bool>("persian");
        QTest::addColumn<QString>("link");  // how the form is reached from sign-in, "" for sign-in
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("en sign-in") << false << "" << "Login" << "Login" << QStringList{"Mail", "Password"};
        QTest::newRow("fa sign-in") << true << "" << "ورود" << "ورود" << QStringList{"ایمیل", "رمز عبور"};
        QTest::newRow("en sign-up") << false << "signUpLink" << "Sign-up" << "Sign up"
                                    << QStringList{"Operator Name", "Mail", "Password", "Repeat pass"};
        QTest::newRow("fa sign-up") << true << "signUpLink" << "عضویت" << "عضویت"
                                    << QStringList{"نام اپراتور", "ایمیل", "رمز عبور", "تکرار رمز"};
        QTest::newRow("en recovery") << false << "forgetLink" << "Forget password" << "Send recovery mail"
                                     << QStringList{"Mail"};
        QTest::newRow("fa recovery") << true << "forgetLink" << "فراموشی رمز عبور" << "ارسال ایمیل ریکاوری"
                                     << QStringList{"ایمیل"};
    }
    void formTexts()
    {
        QFETCH(bool, persian);
        QFETCH(QString, link);
        QFETCH(QString, title);
        QFETCH(QString, button);
        QFETCH(QStringList, labels);
        // Must come before open(), so that the form is built with the Persian texts; init() has
        // already installed the English ones.
        if (persian)
            AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
        open();
        QCOMPARE(m_login->findChild<QLabel *>(QStringLiteral("navTitle"))->text(),
                 persian ? QStringLiteral("ورود به حساب") : QStringLiteral("Login to account"));
        QCOMPARE(m_login->findChild<QPushButton *>(QStringLiteral("mainPageButton"))->text(),
                 persian ? QStringLiteral("صفحه اصلی") : QStringLiteral("Main page"));
        if (!link.isEmpty())
            pressLink(link.toLatin1().constData());
        // The form changes some time after the link is pressed. The macro asks for part() anew on
        // each try, so it finds the new form and does not hold on to the old one.
        QTRY_COMPARE(m_login->part()->findChild<QLabel *>(QStringLiteral("partTitle"))->text(), title);
        QCOMPARE(m_login->part()->mainButton()->text(), button);
        // Compared as a whole list, so a missing, extra or moved row fails as well as a wrong
        // label.
        QStringList shown;
        for (auto *row : m_login->part()->findChildren<LabelledRow *>())
            shown << row->label();
        QCOMPARE(shown, labels);
        QVERIFY(m_login->part()->parentWidget()->maximumWidth() <= 500);
    }

    void signInSwitchesToHome()
    {
        m_ops->loginAnswer = FakeLoginOperations::operatorWithAu(QStringLiteral("opsara0001"));
        // Keeps the answer back until release(). Otherwise it could arrive before the checks
        // below, and the waiting state would be missed.
        m_ops->hold = true;
        // The second argument asks for the dark look; the home screen is checked further down for
        // having taken it over.
        open(std::nullopt, true);
        type("mailField", QStringLiteral("Sara@Example.test"));
        type("passField", QStringLiteral("sarapass1"));
        pressMain();
        QTRY_VERIFY(m_login->part()->mainButton()->isWaiting());
        QVERIFY(m_login->part()->mainButton()->findChild<ActivityIndicator *>()->isVisible());
        QVERIFY(m_login->part()->mainButton()->text().isEmpty());
        pressMain();  // a second press while waiting sends nothing
        QTest::qWait(10);
        // One call despite two presses. The mail arrives in lower case, the password exactly as
        // typed.
        QCOMPARE(serverCalls(), (QList<QStringList>{{"login", "sara@example.test", "sarapass1"}}));
        m_ops->release();
        QTRY_VERIFY(qobject_cast<HomeScreen *>(m_stack->top()));
        QVERIFY(qobject_cast<HomeScreen *>(m_stack->top())->dark());
        // A depth of 1 means home has replaced the sign-in screen and was not laid on top of it,
        // so there is nothing to go back to.
        QCOMPARE(m_stack->depth(), 1);
        QTRY_VERIFY(!m_login);  // the sign-in screen and its controller are gone
        QCOMPARE(m_ops->saved, QStringList{"opsara0001"});
    }

    // The first column is the text of the alert's button, the second the form expected afterwards.
    // No loginAnswer is set in this test, and the fake then refuses the sign-in.
    void refusedSignIn_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("next");
        QTest::newRow("OK keeps the typed values") << "OK" << "SignInPart";
        QTest::newRow("Forget password") << "Forget password" << "ForgetPassPart";
    }
    void refusedSignIn()
    {
        QFETCH(QString, action);
        QFETCH(QString, next);
        open();
        type("mailField", QStringLiteral("sara@example.test"));
        type("passField", QStringLiteral("wrong1"));
        pressMain();
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("Login Failed"));
        QCOMPARE(alert->text(), QStringLiteral("The username or password is incorrect"));
        QCOMPARE(alert->action(0)->text(), QStringLiteral("Forget password"));
        QVERIFY(!alert->action(0)->isDefault());
        QVERIFY(alert->action(1)->isDefault());
        QVERIFY(pressAction(alert, action));
        QTRY_COMPARE(partName(), next);
        // In the OK row the form was SignInPart all along, so the comparison above succeeds at
        // once. Waiting and comparing again catches a change of form that comes late.
        QTest::qWait(10);
        QCOMPARE(partName(), next);
        if (next == QLatin1String("SignInPart")) {
            QCOMPARE(field("mailField")->text(), QStringLiteral("sara@example.test"));
            QCOMPARE(field("passField")->text(), QStringLiteral("wrong1"));
            QVERIFY(!m_login->part()->mainButton()->isWaiting());
        } else {
            QVERIFY(field("mailField")->text().isEmpty());  // another form starts empty
        }
    }

    void failedConnectionStopsTheSpinner_data()
    {
        QTest::addColumn<bool>("signUp");
        QTest::newRow("sign-in") << false;
        QTest::newRow("sign-up") << true;
    }
    void failedConnectionStopsTheSpinner()
    {
        QFETCH(bool, signUp);
        m_ops->fail = true;
        open();
        // Mail and password fields bear the same names in both forms, so only the two fields that
        // sign-up adds are filled here.
        if (signUp) {
            pressLink("signUpLink");
            QTRY_COMPARE(partName(), QStringLiteral("SignUpPart"));
            type("nameField", QStringLiteral("Sara"));
            type("repeatField", QStringLiteral("sarapass1"));
        }
        type("mailField", QStringLiteral("sara@example.test"));
        type("passField", QStringLiteral("sarapass1"));
        // Has to be announced before the press that causes the warning. Qt Test also fails the
        // test if the message never comes, so this checks that the failure is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed without an answer"));
        pressMain();
        QCOMPARE(closeAlert(QStringLiteral("OK")),
                 QStringLiteral("The server could not be reached. Please check the connection and try again."));
        QVERIFY(!m_login->part()->mainButton()->isWaiting());
        QCOMPARE(field("passField")->text(), QStringLiteral("sarapass1"));
        // The typed values are still in the form, so a bare press is a full new attempt. The calls
        // are cleared because the failed attempt may be in the list; the count of 1 then stands
        // for the retry alone.
        m_ops->fail = false;
        m_ops->calls.clear();
        pressMain();  // a new attempt goes out
        QTRY_COMPARE(serverCalls().size(), 1);
    }

    // Each of the first three rows breaks one rule and keeps the others: "sara@example" has no dot
    // in its domain, "sarapass" has 8 letters but no digit, and the repetition differs in its last
    // character. The last row passes these checks, so its alert has to come from the server's
    // refusal.
    void signUpAlerts_data()
    {
        QTest::addColumn<QStringList>("fields");  // name, mail, pass, repeat
        QTest::addColumn<QString>("text");
        QTest::newRow("mail") << QStringList{"Sara", "sara@example", "sarapass1", "sarapass1"}
                              << "Please enter a valid email";
        QTest::newRow("weak password")
            << QStringList{"Sara", "sara@example.test", "sarapass", "sarapass"}
            << "The password must be at least 8 characters long and contain English letters and numbers";
        QTest::newRow("repetition differs") << QStringList{"Sara", "sara@example.test", "sarapass1", "sarapass2"}
                                            << "The password and its repetition are not the same";
        QTest::newRow("refused") << QStringList{"Sara", "sara@example.test", "sarapass1", "sarapass1"}
                                 << "Unfortunately, an unknown error has occurred";
    }
    void signUpAlerts()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, text);
        m_ops->signupAnswer = std::nullopt;
        open();
        pressLink("signUpLink");
        QTRY_COMPARE(partName(), QStringLiteral("SignUpPart"));
        // Same order as the fields column, since both are walked with one index.
        const char *names[] = {"nameField", "mailField", "passField", "repeatField"};
        for (int i = 0; i < 4; ++i)
            type(names[i], fields[i]);
        pressMain();
        QString title;
        QCOMPARE(closeAlert(QStringLiteral("OK"), &title), text);
        QCOMPARE(title, QStringLiteral("Error"));
        QCOMPARE(partName(), QStringLiteral("SignUpPart"));
        // An alert must not cost the user what was typed: the form is still there with all four
        // values.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(field(names[i])->text(), fields[i]);
    }

    void missingDataRaisesNoAlert()
    {
        open();
        type("mailField", QStringLiteral("sara@example.test"));
        pressMain();
        // The absence of an alert cannot be waited for, so a fixed time has to pass before it is
        // checked.
        QTest::qWait(50);
        QVERIFY(!AlertDialog::current());
        // Shows that the press did reach the controller. Without this, the missing alert could
        // just as well mean that the button did nothing.
        QCOMPARE(describe(m_login->bloc()->state()), QStringLiteral("LoginSignInDataMissing"));
    }

    void signUpThenAnEmptySignIn()
    {
        open();
        pressLink("signUpLink");
        QTRY_COMPARE(partName(), QStringLiteral("SignUpPart"));
        type("nameField", QStringLiteral("Sara"));
        type("mailField", QStringLiteral("Sara@example.test"));
        type("passField", QStringLiteral("sarapass1"));
        type("repeatField", QStringLiteral("sarapass1"));
        pressMain();
        QString title;
        QCOMPARE(closeAlert(QStringLiteral("OK"), &title),
                 QStringLiteral("Your registration has been completed. Now you can enter the system with your email "
                                "and password"));
        QCOMPARE(title, QStringLiteral("Success"));
        QTRY_COMPARE(partName(), QStringLiteral("SignInPart"));
        // The new sign-in form does not take over the mail that was just registered.
        QVERIFY(field("mailField")->text().isEmpty());
        // The repetition is compared on this side and not sent, and the mail goes out in lower
        // case.
        QCOMPARE(serverCalls(), (QList<QStringList>{{"signup", "Sara", "sara@example.test", "sarapass1"}}));
    }

    // Takes one form through four presses: empty, not a mail, unknown mail, accepted. Only the
    // last one leaves the form.
    void recovery()
    {
        open();
        pressLink("forgetLink");
        QTRY_COMPARE(partName(), QStringLiteral("ForgetPassPart"));
        pressMain();  // empty field: nothing at all
        QTest::qWait(30);
        QVERIFY(serverCalls().isEmpty());
        QVERIFY(!AlertDialog::current());

        type("mailField", QStringLiteral("sara"));
        pressMain();
        QCOMPARE(closeAlert(QStringLiteral("OK")), QStringLiteral("Please enter a valid email"));
        QTRY_COMPARE(partName(), QStringLiteral("ForgetPassPart"));

        // The alert left "sara" in the field, so it is emptied before the next address is typed.
        field("mailField")->clear();
        type("mailField", QStringLiteral("Nobody@example.test"));
        m_ops->forgetAnswer = false;
        pressMain();
        QCOMPARE(closeAlert(QStringLiteral("OK")), QStringLiteral("This mail doesn`t exist"));
        QCOMPARE(partName(), QStringLiteral("ForgetPassPart"));
        QCOMPARE(field("mailField")->text(), QStringLiteral("Nobody@example.test"));

        // Nothing is typed again: the refused address is still in the field and is sent a second
        // time.
        m_ops->forgetAnswer = true;
        pressMain();
        QCOMPARE(closeAlert(QStringLiteral("OK")), QStringLiteral("The e-mail was sent to Nobody@example.test"));
        QTRY_COMPARE(partName(), QStringLiteral("SignInPart"));
        QCOMPARE(serverCalls().last(), (QStringList{"forget", "Nobody@example.test"}));  // as typed
    }

    // Both answers end at the sign-in form; they differ only in the alert shown before it.
    void resetRoad_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("changed") << true << "Your account password changed successfully";
        QTest::newRow("refused") << false << "Unfortunately, an unknown error has occurred";
    }
    void resetRoad()
    {
        QFETCH(bool, answer);
        QFETCH(QString, text);
        // A stored login would normally open the home screen, as storedLoginGoesStraightHome()
        // shows. Setting one here proves that the code takes precedence.
        m_ops->token = QStringLiteral("opsara0001");  // not consulted with a code
        m_ops->resetAnswer = answer;
        open(QStringLiteral("rp-code-9"));
        QTRY_COMPARE(partName(), QStringLiteral("Forget2Part"));
        QVERIFY(!m_login->part()->findChild<QLabel *>(QStringLiteral("partTitle")));
        QCOMPARE(m_login->part()->mainButton()->text(), QStringLiteral("Change Password"));

        // Has letters and a digit but only 6 characters, so the length alone is at fault.
        type("newPassField", QStringLiteral("short1"));
        type("repeatField", QStringLiteral("short1"));
        pressMain();
        QCOMPARE(closeAlert(QStringLiteral("OK")),
                 QStringLiteral("The password must be at least 8 characters long and contain English letters and "
                                "numbers"));
        // setText() replaces the rejected values. Both are long enough now and differ only in the
        // last character, which leaves the repetition as the one thing wrong.
        field("newPassField")->setText(QStringLiteral("newpass12"));
        field("repeatField")->setText(QStringLiteral("newpass13"));
        pressMain();
        QCOMPARE(closeAlert(QStringLiteral("OK")), QStringLiteral("The password and its repetition are not the same"));
        // Neither rejected attempt was sent, and the code is still held for the third press.
        QVERIFY(serverCalls().isEmpty());
        QCOMPARE(m_login->bloc()->rp(), std::optional<QString>("rp-code-9"));

        field("repeatField")->setText(QStringLiteral("newpass12"));
        pressMain();
        QCOMPARE(closeAlert(QStringLiteral("OK")), text);
        QTRY_COMPARE(partName(), QStringLiteral("SignInPart"));
        QCOMPARE(serverCalls(), (QList<QStringList>{{"reset", "rp-code-9", "newpass12"}}));
        QVERIFY(!m_ops->calls.contains(QStringList{"getLogin"}));
    }

    void storedLoginGoesStraightHome()
    {
        // Set before open(), because the stored login is looked up when the screen opens.
        m_ops->token = QStringLiteral("opsara0001");
        open();
        QTRY_VERIFY(qobject_cast<HomeScreen *>(m_stack->top()));
        QVERIFY(!AlertDialog::current());
    }

    void persianAlert()
    {
        AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
        open(std::nullopt, true);
        type("mailField", QStringLiteral("sara@example.test"));
        type("passField", QStringLiteral("wrong1"));
        pressMain();
        AlertDialog *alert = waitForAlert();
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("خطا"));
        QCOMPARE(alert->text(), QStringLiteral("نام کاربری یا رمز عبور اشتباه است"));
        QCOMPARE(alert->action(0)->text(), QStringLiteral("فراموشی رمز عبور"));
        QCOMPARE(alert->action(1)->text(), QStringLiteral("تائید"));
        // Actions are found by the text they show, so the Persian word is needed here. It also
        // closes the alert that cleanup() would otherwise wait for.
        pressAction(alert, QStringLiteral("تائید"));
    }
};

// The class with Q_OBJECT lives in a source file, so its generated moc code has to be included
// below the class.
QTEST_MAIN(TestLoginScreen)
#include "tst_login_screen.moc"
