#include "data/repository/operator_repository.h"
#include "data/source/preference_store.h"
#include "operator_fixture.h"

#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

namespace {

const QString kWaitingCode = QStringLiteral("rpjohn0002waiting");

// Gives an empty optional when nothing is kept under the key, which is how the tests tell "not
// stored" from an empty text.
std::optional<QString> stored(const char *rest)
{
    return preferences().getString(modeKey(QString::fromLatin1(rest)));
}

const AccountCalls &calls()
{
    // Built at the first call and then shared by answers_data and answers, so both see the same
    // entries. The calls sit in lambdas, so filling the table sends nothing.
    static const AccountCalls all{
        {QStringLiteral("login"),
         {QStringLiteral("sign/in.php"),
          {"EG sign/in.php", "browser={browser}", "mail=" + kSaraMail, "password=" + kSaraPass},
          [] { return answerOf(repo().login(kSaraMail, kSaraPass), describeOperator); },
          R"({"au":"opsara0001","mail":"sara@example.test","firstStep":"0"})", "null", {kSaraPass, kSara}}},
        {QStringLiteral("signup"),
         {QStringLiteral("sign/up.php"),
          {"EP sign/up.php", "browser={browser}", "name=نگار احمدی", "mail=negar@example.test",
           "password=negar-pass-3"},
          [] {
              // These arguments must match the request lines listed just above; change both
              // together.
              return answerOf(repo().signup(QStringLiteral("نگار احمدی"), QStringLiteral("negar@example.test"),
                                            QStringLiteral("negar-pass-3")));
          },
          "1", "null", {QStringLiteral("negar-pass-3")}}},
        {QStringLiteral("sendForgetPassMail"),
         {QStringLiteral("sign/forget.php"),
          {"EG sign/forget.php", "mail=" + kJohnMail},
          [] { return answerOf(repo().sendForgetPassMail(kJohnMail)); },
          "true", "false", {}}},
        {QStringLiteral("setPasswordByCode"),
         {QStringLiteral("sign/reset-pass.php"),
          {"EG sign/reset-pass.php", "rp=" + kWaitingCode, "pass=john-new-4"},
          [] { return answerOf(repo().setPasswordByCode(kWaitingCode, QStringLiteral("john-new-4"))); },
          "true", "false", {QStringLiteral("john-new-4"), kWaitingCode}}},
    };
    return all;
}

}  // namespace

class TestSignIn : public QObject {
    Q_OBJECT
private:
    AccountFixture m_fixture;

    std::optional<Operator> login(const QString &mail, const QString &pass)
    {
        return waitForResult(repo().login(mail, pass));
    }

private Q_SLOTS:
    // A failure here makes QTest skip the test functions, so none runs without a server.
    void initTestCase() { QVERIFY(m_fixture.start()); }
    void init() { m_fixture.reset(); }

    // Every operation against each way the server can answer.
    void answers_data() { addAnswerRows(calls()); }
    void answers() { checkAnswer(m_fixture, calls()); }

    // The stand-in checks the password; the repository stores the flag and
    // the au only for an accepted sign-in.
    void loginStoresFlagAndAuOnlyWhenAccepted_data()
    {
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<std::optional<QString>>("au");
        QTest::addColumn<std::optional<QString>>("firstStep");
        // A typed empty optional, because QTest checks the type of a streamed value against its
        // column and std::nullopt has a type of its own.
        const std::optional<QString> none;
        QTest::newRow("sara") << kSaraMail << kSaraPass << std::optional(QStringLiteral("opsara0001"))
                              << std::optional(QStringLiteral("0"));
        QTest::newRow("john, first step") << kJohnMail << kJohnPass << std::optional(QStringLiteral("opjohn0002"))
                                          << std::optional(QStringLiteral("1"));
        QTest::newRow("wrong password") << kSaraMail << QStringLiteral("sarapass2") << none << none;
        QTest::newRow("another's password") << kSaraMail << kJohnPass << none << none;
        QTest::newRow("password prefix") << kSaraMail << QStringLiteral("sarapass") << none << none;
        QTest::newRow("empty password") << kSaraMail << QString() << none << none;
        QTest::newRow("unknown mail") << QStringLiteral("nobody@example.test") << kSaraPass << none << none;
    }
    void loginStoresFlagAndAuOnlyWhenAccepted()
    {
        QFETCH(QString, mail);
        QFETCH(QString, pass);
        QFETCH(std::optional<QString>, au);
        QFETCH(std::optional<QString>, firstStep);
        const std::optional<Operator> op = login(mail, pass);
        // The au column also says whether the row expects to be accepted: a value means signed in,
        // none means refused.
        QCOMPARE(op.has_value(), au.has_value());
        if (op)
            QCOMPARE(op->au, *au);
        // For a refused row this expects no value at all, which proves something only because init
        // cleared what the previous row stored.
        QCOMPARE(stored("myAu"), au);
        QCOMPARE(stored("firstStep"), firstStep);
        // The login token stays the caller's to store.
        QCOMPARE(waitForResult(repo().getLogin()), std::nullopt);
    }

    // Operator records are sent as they are kept: passwords are kept apart.
    void passwordsAreKeptApartFromTheRecords()
    {
        const nlohmann::json state = m_fixture.standIn().state();
        // The field has to exist and be empty. The state is const, and operator[] on a const json
        // must not be given an absent key.
        for (const auto &op : state["operators"])
            QCOMPARE(op["pass"].get<std::string>(), std::string());
        QCOMPARE(state["passwords"]["opsara0001"].get<std::string>(), kSaraPass.toStdString());
    }

    // Texts with the query's own marks travel as they are.
    void signUpThenSignIn_data()
    {
        QTest::addColumn<QString>("pass");
        QTest::newRow("plain") << QStringLiteral("negar-pass-3");
        // Sent unescaped, & would end the value, # would cut off the rest, + could be read as a
        // space and % would begin an escape.
        QTest::newRow("query marks") << QStringLiteral("a&b=c d#e+f%g?h/i");
        QTest::newRow("persian") << QStringLiteral("رمز-عبور-۳x");
    }
    void signUpThenSignIn()
    {
        QFETCH(QString, pass);
        const QString mail = QStringLiteral("negar@example.test");
        QCOMPARE(waitForResult(repo().signup(QStringLiteral("نگار"), mail, pass)), std::optional(1));
        QCOMPARE(waitForResult(repo().signup(QStringLiteral("دیگری"), mail, QStringLiteral("other-pass-9"))),
                 std::nullopt);
        // The refused second sign-up must not have replaced the first account's password.
        QVERIFY(!login(mail, QStringLiteral("other-pass-9")));
        // For "a&b=c d#e+f%g?h/i" this tries "a", which is what the server would have kept had the
        // & split the value.
        QVERIFY(!login(mail, pass.left(1)));
        const std::optional<Operator> op = login(mail, pass);
        QVERIFY(op);
        QCOMPARE(op->name, std::optional(QStringLiteral("نگار")));
        QCOMPARE(op->firstStep, QStringLiteral("1"));
        QCOMPARE(stored("myAu"), std::optional(op->au));
    }

    void recoveryCodeResetsThePasswordOnce()
    {
        QVERIFY(!waitForResult(repo().sendForgetPassMail(QStringLiteral("nobody@example.test"))));
        QVERIFY(waitForResult(repo().sendForgetPassMail(kJohnMail)));
        QString code;
        // Held in a local because items() keeps a reference to the json it walks, which must
        // outlive the loop.
        const nlohmann::json state = m_fixture.standIn().state();
        // The map goes from code to au. Skipping the code that was there before leaves the
        // variable empty unless the mail made a new one.
        for (const auto &[key, au] : state["resetCodes"].items()) {
            if (au == "opjohn0002" && QString::fromStdString(key) != kWaitingCode)
                code = QString::fromStdString(key);
        }
        QVERIFY(!code.isEmpty());
        // A new mail replaces the code that waited.
        QVERIFY(!waitForResult(repo().setPasswordByCode(kWaitingCode, QStringLiteral("john-new-4"))));

        QVERIFY(waitForResult(repo().setPasswordByCode(code, QStringLiteral("john-new-4"))));
        QVERIFY(!login(kJohnMail, kJohnPass));
        QVERIFY(login(kJohnMail, QStringLiteral("john-new-4")));
        // The second try brings a different password, so the sign-in below would fail if the used
        // code had still changed anything.
        QVERIFY(!waitForResult(repo().setPasswordByCode(code, QStringLiteral("john-new-5"))));
        QVERIFY(login(kJohnMail, QStringLiteral("john-new-4")));
    }
};

// Creates a QCoreApplication, so no display is needed. The moc include has to follow because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSignIn)
#include "tst_sign_in.moc"
