/*
 * Checks the sign-in controller without a window, by sending it events and comparing what comes
 * out. An event goes through run() into the bloc, which calls the fake operations; the recorder
 * turns each published state into text. Tests then compare those texts, and often the calls and
 * saved tokens the fake has noted. Answers and switches must be set on the fake before the event
 * that uses them.
 */
#include "login/login_fakes.h"
#include "ui/login/login_bloc.h"

#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

// Lets a QVariant carry a LoginEvent, as the event column of failuresWithoutAnAnswer_data needs.
// The macro specializes a Qt template, so it stands outside any namespace.
Q_DECLARE_METATYPE(LoginEvent)

namespace {

// Every state the controller publishes, in order.
class Recorder {
public:
    explicit Recorder(LoginBloc &bloc) : m_bloc(bloc)
    {
        // The text is taken while the signal is being delivered, because state() holds just the
        // latest state. The lambda writes into this recorder, so the recorder has to exist for as
        // long as the bloc may publish.
        QObject::connect(&bloc, &LoginBloc::stateChanged, &bloc, [this] { states << describe(m_bloc.state()); });
    }
    QStringList states;

private:
    LoginBloc &m_bloc;
};

}  // namespace

class TestLoginBloc : public QObject {
    Q_OBJECT
private:
    // The test keeps its own share, so release() and saved stay usable after the bloc has been
    // destroyed.
    std::shared_ptr<FakeLoginOperations> m_ops;
    std::unique_ptr<LoginBloc> m_bloc;
    std::unique_ptr<Recorder> m_recorder;

    // Returns the states published by this one event up to now, not those of earlier events. If a
    // request is held, that means the states before the wait; later ones are added to the recorder
    // when it goes on.
    QStringList run(const LoginEvent &event)
    {
        m_recorder->states.clear();
        m_bloc->add(event);
        // One turn of the event loop without delay, so that work left queued by add() can run
        // before the states are read.
        QTest::qWait(0);
        return m_recorder->states;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so no answer,
    // call or reset code carries over from one row to the next.
    void init()
    {
        m_ops = std::make_shared<FakeLoginOperations>();
        m_bloc = std::make_unique<LoginBloc>(m_ops);
        m_recorder = std::make_unique<Recorder>(*m_bloc);
    }
    // The recorder goes first because it refers to the bloc. The bloc may already be gone, as one
    // test destroys it itself; resetting an empty pointer does nothing.
    void cleanup()
    {
        m_recorder.reset();
        m_bloc.reset();
    }

    void mailPattern_data()
    {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "sara@example.test" << true;
        QTest::newRow("several dots in the domain") << "a@b.c.d" << true;
        QTest::newRow("symbols of the local part") << "o'hara+tag!#$%&*/=?^_`{|}~-@x.io" << true;
        // In character order + is 0x2B and / is 0x2F, so the comma at 0x2C falls between them, as
        // do the hyphen and the full stop.
        QTest::newRow("comma lies in the range + to /") << "a,b@x.io" << true;
        QTest::newRow("anything after the match") << "a@b.c and more" << true;
        QTest::newRow("non-ASCII after the match") << "a@b.cdé" << true;
        QTest::newRow("no dot in the domain") << "a@b" << false;
        QTest::newRow("a digit after the first dot") << "a@b.1" << false;
        QTest::newRow("hyphen before the first dot") << "a@b-c.d" << false;
        QTest::newRow("leading space") << " a@b.c" << false;
        QTest::newRow("no local part") << "@b.c" << false;
        QTest::newRow("two at signs") << "a@@b.c" << false;
        QTest::newRow("non-ASCII local part") << "ä@b.c" << false;
        QTest::newRow("empty label before the dot") << "a@.c" << false;
        QTest::newRow("empty") << "" << false;
    }
    void mailPattern()
    {
        QFETCH(QString, mail);
        QFETCH(bool, valid);
        QCOMPARE(isValidLoginMail(mail), valid);
    }

    // A valid password here has at least eight characters with an ASCII letter and an ASCII digit
    // among them. "!!!!!!a1" just passes with 6 + 1 + 1 = 8, and "abcdef1" fails with 7.
    void passwordPattern_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("valid");
        QTest::newRow("seven letters and a digit") << "abcdefg1" << true;
        QTest::newRow("capitals and a digit") << "ABCDEFG1" << true;
        QTest::newRow("symbols count toward the length") << "!!!!!!a1" << true;
        QTest::newRow("eight letters") << "abcdefgh" << false;
        QTest::newRow("eight digits") << "12345678" << false;
        QTest::newRow("six letters and a digit") << "abcdef1" << false;
        // A $ in a regular expression can also match before a final line break, so this row guards
        // against a pattern that would let the ninth character through.
        QTest::newRow("a final line break") << "abcdefg1\n" << false;
        QTest::newRow("a carriage return inside") << "abc\rdefg1" << false;
        QTest::newRow("a non-ASCII digit") << "abcdefg\u0661" << false;
        // Seven digits and é make eight characters, so length is not the reason for refusal: é
        // does not count as a letter.
        QTest::newRow("a non-ASCII letter") << "1234567\u00e9" << false;
    }
    void passwordPattern()
    {
        QFETCH(QString, password);
        QFETCH(bool, valid);
        QCOMPARE(isValidLoginPassword(password), valid);
    }

    // Sign-in does not apply the password pattern: "wrong" and "Pass1" have five characters and
    // are still sent. Rows that stop at a local check have accepted set to true, so a request that
    // slipped through would show up as LoginOpenApp.
    void signIn_data()
    {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<QStringList>("sent");  // the login call, or empty when none
        QTest::newRow("empty mail") << "" << "pass-1" << true << QStringList{"LoginSignInDataMissing"} << QStringList{};
        QTest::newRow("empty password")
            << "sara@example.test" << "" << true << QStringList{"LoginSignInDataMissing"} << QStringList{};
        QTest::newRow("mail fails the pattern")
            << "sara@example" << "pass-1" << true << QStringList{"LoginEmailFormatIsNotValid"} << QStringList{};
        QTest::newRow("refused") << "sara@example.test" << "wrong" << false
                                 << QStringList{"LoginSigninWaitForProcces", "LoginOperatorNotFound"}
                                 << QStringList{"login", "sara@example.test", "wrong"};
        QTest::newRow("accepted, mail sent in lower case")
            << "Sara@Example.TEST" << "Pass1" << true << QStringList{"LoginSigninWaitForProcces", "LoginOpenApp"}
            << QStringList{"login", "sara@example.test", "Pass1"};
    }
    void signIn()
    {
        QFETCH(QString, mail);
        QFETCH(QString, pass);
        QFETCH(bool, accepted);
        QFETCH(QStringList, states);
        QFETCH(QStringList, sent);
        // Otherwise loginAnswer stays nullopt, which the fake gives as a refusal.
        if (accepted)
            m_ops->loginAnswer = FakeLoginOperations::operatorWithAu(QStringLiteral("opsara0001"));
        QCOMPARE(run(LoginSignInRequest{mail, pass}), states);
        QCOMPARE(m_ops->calls, sent.isEmpty() ? QList<QStringList>{} : QList<QStringList>{sent});
        // What gets stored is the au of the operator in the answer, and only when the app opens.
        QCOMPARE(m_ops->saved,
                 states.contains("LoginOpenApp") ? QStringList{"opsara0001"} : QStringList{});
    }

    void signUp_data()
    {
        QTest::addColumn<QStringList>("fields");  // name, mail, pass, repeat
        QTest::addColumn<std::optional<int>>("answer");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<bool>("sent");
        const QStringList good{"Sara", "Sara@Example.test", "sarapass1", "sarapass1"};
        // Copies the good form and replaces one field: 0 name, 1 mail, 2 password, 3 repetition.
        auto with = [&](int i, const QString &v) {
            QStringList f = good;
            f[i] = v;
            return f;
        };
        for (int i = 0; i < 4; ++i)
            QTest::addRow("field %d empty", i)
                << with(i, {}) << std::optional<int>(1) << QStringList{"LoginSignUpDataMissing"} << false;
        QTest::newRow("bad mail before a weak password")
            << QStringList{"Sara", "sara@x", "weak", "weak"} << std::optional<int>(1)
            << QStringList{"LoginSignUpFormatIsNotValid"} << false;
        // The repetition is still "sarapass1" and so differs as well, which shows that the
        // password format is checked before the repetition.
        QTest::newRow("weak password") << with(2, "sarapass") << std::optional<int>(1)
                                       << QStringList{"LoginPassFormatNotValid"} << false;
        QTest::newRow("repetition differs") << with(3, "sarapass2") << std::optional<int>(1)
                                            << QStringList{"LoginSignUpPassNotSame"} << false;
        QTest::newRow("refused") << good << std::optional<int>()
                                 << QStringList{"LoginSignupWaitForProcces", "LoginSignUpFailed"} << true;
        QTest::newRow("an answer other than 1") << good << std::optional<int>(2)
                                                << QStringList{"LoginSignupWaitForProcces", "LoginSignUpFailed"}
                                                << true;
        // The state carries the mail with its capitals, whereas the request compared in signUp()
        // has it in lower case.
        QTest::newRow("accepted: the mail as typed")
            << good << std::optional<int>(1)
            << QStringList{"LoginSignupWaitForProcces", "LoginSignupEmailSent(Sara@Example.test)"} << true;
    }
    void signUp()
    {
        QFETCH(QStringList, fields);
        QFETCH(std::optional<int>, answer);
        QFETCH(QStringList, states);
        QFETCH(bool, sent);
        m_ops->signupAnswer = answer;
        QCOMPARE(run(LoginSinUpRequest{fields[0], fields[1], fields[2], fields[3]}), states);
        // The repetition is used for the local check alone and is not part of the request.
        if (sent)
            QCOMPARE(m_ops->calls, (QList<QStringList>{{"signup", "Sara", "sara@example.test", "sarapass1"}}));
        else
            QVERIFY(m_ops->calls.isEmpty());
    }

    void recoveryMail_data()
    {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("bad mail") << "sara" << true << QStringList{"ForgetEmailFormatIsNotValid"};
        QTest::newRow("sent, mail as typed") << "Sara@Example.test" << true
                                             << QStringList{"LoginOpenForget(NoError.MailSent!)"};
        QTest::newRow("not found") << "Sara@Example.test" << false << QStringList{"LoginOpenForget(OpNotFound)"};
    }
    void recoveryMail()
    {
        QFETCH(QString, mail);
        QFETCH(bool, answer);
        QFETCH(QStringList, states);
        m_ops->forgetAnswer = answer;
        QCOMPARE(run(LoginForgetPasswordSendRecoveryMail{mail}), states);
        // Unlike sign-in and sign-up, recovery sends the mail with its capitals kept. The bad-mail
        // row ends in another state and has no call to compare.
        if (states.size() == 1 && states[0].startsWith("LoginOpenForget"))
            QCOMPARE(m_ops->calls, (QList<QStringList>{{"forget", mail}}));
    }

    void openingForms()
    {
        QCOMPARE(run(LoginSignupClicked{}), QStringList{"LoginOpenSignup"});
        QCOMPARE(run(LoginSignupClicked{}), QStringList{"LoginOpenSignup"});  // equal states still arrive
        // The empty brackets are an empty msg: the same state type opens the form and later
        // reports the outcome of sending.
        QCOMPARE(run(LoginForgetPasswordClicked{}), QStringList{"LoginOpenForget()"});
        QCOMPARE(run(LoginSigninClicked{}), QStringList{"LoginOpenSignin"});
    }

    void loaded_data()
    {
        QTest::addColumn<std::optional<QString>>("rp");
        QTest::addColumn<std::optional<QString>>("token");
        QTest::addColumn<QStringList>("states");
        QTest::addColumn<bool>("readsToken");
        const auto none = std::optional<QString>();
        // A reset code wins over a stored login: the new-password form opens and the token is not
        // even read.
        QTest::newRow("code, login stored") << std::optional<QString>("rp-1") << std::optional<QString>("opsara0001")
                                            << QStringList{"LoginOpenRpScreen()"} << false;
        QTest::newRow("login stored") << none << std::optional<QString>("opsara0001") << QStringList{"LoginOpenApp"}
                                      << true;
        // An empty token counts as no login, so no state is published and the bloc stays at
        // LoginInitial.
        QTest::newRow("empty token") << none << std::optional<QString>("") << QStringList{} << true;
        QTest::newRow("no token") << none << none << QStringList{} << true;
    }
    void loaded()
    {
        QFETCH(std::optional<QString>, rp);
        QFETCH(std::optional<QString>, token);
        QFETCH(QStringList, states);
        QFETCH(bool, readsToken);
        m_ops->token = token;
        QCOMPARE(run(LoginLoaded{rp}), states);
        QCOMPARE(m_ops->calls.contains(QStringList{"getLogin"}), readsToken);
        QCOMPARE(m_bloc->rp(), rp);
        QCOMPARE(describe(m_bloc->state()), states.isEmpty() ? QStringLiteral("LoginInitial") : states.last());
    }

    void unreadableTokenSignsNobodyIn()
    {
        m_ops->tokenUnreadable = true;
        // Has to be set before the event. Qt Test also fails the test if the expected warning does
        // not arrive, so this line checks the logging too.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the login token cannot be read"));
        QCOMPARE(run(LoginLoaded{}), QStringList{});
    }

    void resetCodeServesOneChange_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("msg");
        QTest::newRow("changed") << true << "ok";
        QTest::newRow("refused") << false << "error";
    }
    // The code is used up by the first answer, whether it is yes or no. A further change opens the
    // sign-in form without sending a request.
    void resetCodeServesOneChange()
    {
        QFETCH(bool, answer);
        QFETCH(QString, msg);
        QCOMPARE(run(LoginPassChange{"newpass12"}), QStringList{"LoginOpenSignin"});  // no code yet
        m_ops->resetAnswer = answer;
        run(LoginLoaded{QStringLiteral("rp-7")});
        QCOMPARE(run(LoginPassChange{"newpass12"}), QStringList{"LoginOpenRpScreen(" + msg + ")"});
        // No "getLogin" stands before the reset, because loading with a code skips the token.
        QCOMPARE(m_ops->calls, (QList<QStringList>{{"reset", "rp-7", "newpass12"}}));
        QCOMPARE(m_bloc->rp(), std::nullopt);
        QCOMPARE(run(LoginPassChange{"newpass12"}), QStringList{"LoginOpenSignin"});
        QCOMPARE(m_ops->calls.size(), 1);
    }

    // The number in the brackets is the part whose request failed: 0 sign-in, 1 sign-up, 2
    // recovery, 3 new password. Only the first two publish a waiting state beforehand.
    void failuresWithoutAnAnswer_data()
    {
        QTest::addColumn<LoginEvent>("event");
        QTest::addColumn<QStringList>("states");
        QTest::newRow("sign-in") << LoginEvent(LoginSignInRequest{"sara@example.test", "sarapass1"})
                                 << QStringList{"LoginSigninWaitForProcces", "LoginConnectionFailed(0)"};
        QTest::newRow("sign-up") << LoginEvent(LoginSinUpRequest{"S", "sara@example.test", "sarapass1", "sarapass1"})
                                 << QStringList{"LoginSignupWaitForProcces", "LoginConnectionFailed(1)"};
        QTest::newRow("recovery") << LoginEvent(LoginForgetPasswordSendRecoveryMail{"sara@example.test"})
                                  << QStringList{"LoginConnectionFailed(2)"};
        QTest::newRow("new password") << LoginEvent(LoginPassChange{"sarapass1"})
                                      << QStringList{"LoginConnectionFailed(3)"};
    }
    void failuresWithoutAnAnswer()
    {
        QFETCH(LoginEvent, event);
        QFETCH(QStringList, states);
        // The new-password row needs this code; without one the event would open the sign-in form
        // and never reach the failing request.
        run(LoginLoaded{QStringLiteral("rp-1")});
        m_ops->fail = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed without an answer: connection refused"));
        QCOMPARE(run(event), states);
        QVERIFY(m_ops->saved.isEmpty());
        QCOMPARE(m_bloc->rp(), std::optional<QString>("rp-1"));  // kept for another attempt
    }

    void signedInBeforeTheTokenIsWritten()
    {
        m_ops->loginAnswer = FakeLoginOperations::operatorWithAu(QStringLiteral("opsara0001"));
        m_ops->holdSave = true;
        // LoginOpenApp arrives while saveLogin() is still waiting, so opening the app does not
        // depend on the write.
        QCOMPARE(run(LoginSignInRequest{"sara@example.test", "sara-pass-1"}),
                 (QStringList{"LoginSigninWaitForProcces", "LoginOpenApp"}));
        QVERIFY(m_ops->saved.isEmpty());
        m_bloc.reset();  // the screen has gone; the write still finishes
        m_ops->release();
        QTRY_COMPARE(m_ops->saved, QStringList{"opsara0001"});
    }

    void eventsInterleaveAndAClosedBlocPublishesNothing()
    {
        m_ops->hold = true;
        QCOMPARE(run(LoginSignInRequest{"sara@example.test", "sara-pass-1"}), QStringList{"LoginSigninWaitForProcces"});
        QCOMPARE(run(LoginSignupClicked{}), QStringList{"LoginOpenSignup"});  // handled while sign-in waits
        m_bloc->close();
        // Cleared after close(), so whatever is in the list at the end was published by a closed
        // bloc.
        m_recorder->states.clear();
        // No loginAnswer is set, so on an open bloc this release would bring
        // LoginOperatorNotFound.
        m_ops->release();
        // Gives the resumed request time to finish; without the wait the empty list would prove
        // nothing.
        QTest::qWait(10);
        QVERIFY(m_recorder->states.isEmpty());
        QVERIFY(m_ops->saved.isEmpty());
    }
};

// Runs on a QCoreApplication, which provides the event loop that run() needs but no display.
QTEST_GUILESS_MAIN(TestLoginBloc)
#include "tst_login_bloc.moc"
