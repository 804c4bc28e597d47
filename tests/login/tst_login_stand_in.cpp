/*
 * Runs the login screen with the repository's own operations against a StandIn server, so that
 * requests, replies and storage are exercised together. After the steps on screen the tests look
 * at the server's state, the credential store and the preferences. init() gives each test a reset
 * server, a new preference file and an empty credential store before a screen is opened. The log
 * is kept throughout, and each test ends by checking that no password, mail or reset code was
 * written to it.
 */
#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "data/source/sp_data_sources.h"
#include "dialogs/alert_helpers.h"
#include "gen_l10n/app_localizations.h"
#include "login/login_fakes.h"
#include "login/login_screen_driver.h"
#include "support/memory_credential_store.h"
#include "support/stand_in.h"
#include "ui/home/home_screen.h"
#include "ui/login/login.h"
#include "ui/login/login_bloc.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/login/login_parts.h"
#include "ui/utils/core/page_stack.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Everything written to the log while a test runs.
QStringList g_log;
QtMessageHandler g_previous = nullptr;
// Qt takes a plain function as message handler, so the lines and the previous handler have to be
// globals. Each message is passed on, which keeps the usual test output working.
void keepLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    g_log << message;
    if (g_previous)
        g_previous(type, context, message);
}

// An empty optional means that nothing was written under the key, which is how the failed sign-ins
// show that they left no trace. The key passes through modeKey(), so init() sets the mode first.
std::optional<QString> stored(const char *rest)
{
    return preferences().getString(modeKey(QString::fromLatin1(rest)));
}

}  // namespace

class TestLoginStandIn : public QObject, protected LoginScreenDriver {
    Q_OBJECT
private:
    // One server for the whole run; init() resets its state between tests.
    StandIn m_standIn;
    QTemporaryDir m_dir;
    // Not owned. The object belongs to whatever setCredentialStore() was given it for, and init()
    // points this at a new one before each test.
    MemoryCredentialStore *m_credentials = nullptr;

    // Replaces what the fields hold, so it also works after an earlier attempt. The sign-in form
    // must be the one on show.
    void signInOnScreen(const QString &mail, const QString &pass)
    {
        retype("mailField", mail);
        retype("passField", pass);
        pressMain();
    }
    // Gives a null value when no operator matches, so callers check is_object() before reading
    // fields. The comparison is exact: the mail has to be passed as the server keeps it, in lower
    // case.
    nlohmann::json operatorByMail(const QString &mail) const
    {
        // Kept in a local because the loop walks a reference into it.
        const nlohmann::json state = m_standIn.state();
        for (const auto &op : state["operators"]) {
            if (QString::fromStdString(op.value("mail", "")) == mail)
                return op;
        }
        return nullptr;
    }
    // Ignores case because mails are lower-cased on the way. Secrets must not be empty, since an
    // empty text is contained in any line and would fail at the first one.
    void verifyNoSecretLogged(const QStringList &secrets)
    {
        for (const QString &line : std::as_const(g_log)) {
            for (const QString &secret : secrets)
                QVERIFY2(!line.contains(secret, Qt::CaseInsensitive), qPrintable(line));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_standIn.start());
        // The return value is the handler that was active until now; cleanupTestCase() needs it to
        // put things back.
        g_previous = qInstallMessageHandler(keepLog);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }

    void init()
    {
        m_standIn.reset();
        g_log.clear();
        // Has to come before the mode is set, which then goes into this test's own file. The
        // random name keeps a login stored by an earlier test from being found.
        usePreferenceFile(m_dir.filePath(QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".json")));
        preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
        auto store = std::make_unique<MemoryCredentialStore>();
        // Taken before the move, after which the unique_ptr is empty.
        m_credentials = store.get();
        setCredentialStore(std::move(store));
        AppLocalizations::install(std::make_unique<AppLocalizationsEn>());
        Login::operationsFactory() = &repositoryLoginOperations;
    }
    void cleanup()
    {
        m_stack.reset();
        QTRY_VERIFY(!AlertDialog::current());
    }

    void signUpThenSignIn()
    {
        open();
        pressLink("signUpLink");
        QTRY_COMPARE(partName(), QStringLiteral("SignUpPart"));
        type("nameField", QStringLiteral("Negar"));
        type("mailField", QStringLiteral("Negar@Example.test"));
        type("passField", QStringLiteral("negarpass3"));
        type("repeatField", QStringLiteral("negarpass3"));
        pressMain();
        QCOMPARE(closeAlert(), QStringLiteral("Your registration has been completed. Now you can enter the system "
                                              "with your email and password"));
        QTRY_COMPARE(partName(), QStringLiteral("SignInPart"));
        const auto created = operatorByMail(QStringLiteral("negar@example.test"));  // lower-cased on the way
        QVERIFY(created.is_object());
        QCOMPARE(QString::fromStdString(created["name"]), QStringLiteral("Negar"));
        // The server's own record supplies the expected token, and the client must end up storing
        // the same one.
        const QString au = QString::fromStdString(created["au"]);

        signInOnScreen(QStringLiteral("Negar@Example.test"), QStringLiteral("negarpass3"));
        // The depth is checked first so that widget(0) is not asked of an empty stack. Replies
        // come from a server here, hence the longer limit.
        QTRY_VERIFY_WITH_TIMEOUT(m_stack->depth() > 0 && qobject_cast<HomeScreen *>(m_stack->widget(0)), 10000);
        // Retried because the token may be stored a little after the home screen appears.
        QTRY_COMPARE(m_credentials->values[QStringLiteral("opAU")], au);
        QCOMPARE(stored("myAu"), std::optional<QString>(au));
        QCOMPARE(stored("firstStep"), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(stored("BrowserId")->size(), 49);
        QVERIFY(!preferences().getString(QStringLiteral("opAU")));  // the token is not in the clear
        verifyNoSecretLogged({QStringLiteral("negarpass3"), QStringLiteral("negar@example.test")});
    }

    // An empty fault leaves the server working and sends a wrong password instead; the other rows
    // send the right one, so the outcome is the fault's doing. The last three rows share one text:
    // a dropped connection, a server error and an unreadable reply look the same to the user.
    void refusalsAndFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("alert");
        QTest::newRow("wrong password") << "" << "The username or password is incorrect";
        QTest::newRow("refused") << "refuse" << "The username or password is incorrect";
        const QString noServer = QStringLiteral("The server could not be reached. Please check the connection and try again.");
        QTest::newRow("connection dropped") << "drop" << noServer;
        QTest::newRow("server error") << "error" << noServer;
        QTest::newRow("malformed reply") << "malformed" << noServer;
    }
    void refusalsAndFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, alert);
        if (!fault.isEmpty())
            m_standIn.fault(QStringLiteral("sign/in.php"), fault);
        open();
        signInOnScreen(QStringLiteral("john@example.test"), fault.isEmpty() ? QStringLiteral("wrong4") :
                                                                               QStringLiteral("johnpass2"));
        QCOMPARE(closeAlert(), alert);
        QTRY_COMPARE(partName(), QStringLiteral("SignInPart"));
        QVERIFY(!m_login->part()->mainButton()->isWaiting());
        // A failed sign-in must leave neither a token nor an account name behind.
        QVERIFY(m_credentials->values.empty());
        QVERIFY(!stored("myAu"));
        verifyNoSecretLogged({QStringLiteral("johnpass2"), QStringLiteral("wrong4"), QStringLiteral("john@example")});
    }

    void recoveryAndReset()
    {
        open();
        pressLink("forgetLink");
        QTRY_COMPARE(partName(), QStringLiteral("ForgetPassPart"));
        type("mailField", QStringLiteral("nobody@example.test"));
        pressMain();
        QCOMPARE(closeAlert(), QStringLiteral("This mail doesn`t exist"));
        retype("mailField", QStringLiteral("john@example.test"));
        pressMain();
        QCOMPARE(closeAlert(), QStringLiteral("The e-mail was sent to john@example.test"));
        QTRY_COMPARE(partName(), QStringLiteral("SignInPart"));

        // The server's table maps each code to an operator, so John's code is found by searching
        // for his token.
        QString code;
        const nlohmann::json state = m_standIn.state();
        for (const auto &[key, au] : state["resetCodes"].items()) {
            if (au == "opjohn0002")
                code = QString::fromStdString(key);
        }
        QVERIFY(!code.isEmpty());

        // The launch link brings the code.
        open(code);
        QTRY_COMPARE(partName(), QStringLiteral("Forget2Part"));
        type("newPassField", QStringLiteral("johnnew44"));
        type("repeatField", QStringLiteral("johnnew44"));
        pressMain();
        QCOMPARE(closeAlert(), QStringLiteral("Your account password changed successfully"));
        QTRY_COMPARE(partName(), QStringLiteral("SignInPart"));

        // Shows that the new password took effect on the server and not just in the alert.
        signInOnScreen(QStringLiteral("john@example.test"), QStringLiteral("johnnew44"));
        QTRY_VERIFY_WITH_TIMEOUT(m_stack->depth() > 0 && qobject_cast<HomeScreen *>(m_stack->widget(0)), 10000);
        QTRY_COMPARE(m_credentials->values[QStringLiteral("opAU")], QStringLiteral("opjohn0002"));

        // A code serves once.
        open(code);
        // The sign-in above left a stored login, yet the reset form opens and not home: a code
        // given at launch goes first here too.
        QTRY_COMPARE(partName(), QStringLiteral("Forget2Part"));
        type("newPassField", QStringLiteral("johnnew55"));
        type("repeatField", QStringLiteral("johnnew55"));
        pressMain();
        QCOMPARE(closeAlert(), QStringLiteral("Unfortunately, an unknown error has occurred"));
        verifyNoSecretLogged({QStringLiteral("johnnew44"), QStringLiteral("johnnew55"), code});
    }

    // The screens' filters keep these characters out; the controller lets them
    // through, and the query must carry them unchanged.
    void valuesTravelIntact()
    {
        auto operations = repositoryLoginOperations();
        LoginBloc bloc(operations);
        const QString mail = QStringLiteral("A&b=c+d#e@example.test");
        const QString pass = QStringLiteral("p&ss=w0rd+%20#x");
        bloc.add(LoginSinUpRequest{QStringLiteral("Amp"), mail, pass, pass});
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<LoginSignupEmailSent>(bloc.state()), 10000);
        QVERIFY(operatorByMail(mail.toLower()).is_object());
        bloc.add(LoginSignInRequest{mail, pass});
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<LoginOpenApp>(bloc.state()), 10000);
        const nlohmann::json received = m_standIn.received();
        // Finds the first sign-in request the server received, which is the one sent above; the
        // second sign-in has not been made yet.
        const auto signIn = std::find_if(received.begin(), received.end(),
                                         [](const nlohmann::json &r) { return r.value("path", "") == "sign/in.php"; });
        QVERIFY(signIn != received.end());
        const std::string operation = (*signIn)["operation"];
        // Percent-encoded: the query's own separators are the only plain ones.
        QVERIFY2(operation.find("mail=a%26b%3Dc%2Bd%23e%40example.test") != std::string::npos ||
                     operation.find("mail=a%26b%3Dc%2Bd%23e@example.test") != std::string::npos,
                 operation.c_str());
        QCOMPARE(QString::fromStdString((*signIn)["query"]["mail"]), mail.toLower());
        // The password contains the literal text "%20". It must arrive as those three characters
        // and not as a space.
        QCOMPARE(QString::fromStdString((*signIn)["query"]["password"]), pass);
        // Waits until the first sign-in has stored its token, so that it cannot overwrite the one
        // from the second sign-in below.
        QTRY_VERIFY(!m_credentials->values[QStringLiteral("opAU")].isEmpty());
        // A password with a symbol, as set elsewhere, also travels intact.
        m_standIn.patchState({{"passwords", {{"opsara0001", "sara-pass-1"}, {"opjohn0002", "johnpass2"}}}});
        bloc.add(LoginSignInRequest{QStringLiteral("sara@example.test"), QStringLiteral("sara-pass-1")});
        // The controller may still be in LoginOpenApp from the first sign-in, so waiting for that
        // state could succeed at once. The change of the stored token proves the second one.
        QTRY_COMPARE(m_credentials->values[QStringLiteral("opAU")], QStringLiteral("opsara0001"));
        verifyNoSecretLogged({pass, mail, QStringLiteral("sara-pass-1")});
    }
};

QTEST_MAIN(TestLoginStandIn)
#include "tst_login_stand_in.moc"
