#include "data/repository/app_repository.h"
#include "data/repository/operator_repository.h"
#include "data/source/preference_store.h"
#include "operator_fixture.h"
#include "data/channels.h"

#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// John's id comes first in the pair, and the expected answer of opClicked shows the same order.
// The outer call adds "operatorsChat" in the place where a visitor's channel has its widget.
QString pairChannel()
{
    return channelIdMaker(channelIdMaker2(kJohn, kSara), QStringLiteral("operatorsChat"));
}

// A refused call gives null and an operator without widgets gives an empty array, so the two stay
// apart in the compared text.
Json membershipsOf(const std::optional<QList<Di>> &list)
{
    if (!list)
        return nullptr;
    Json out = Json::array();
    for (const Di &di : *list)
        out.push_back(json::str(di.au + QLatin1Char(' ') + di.grade + QLatin1Char(' ') + di.opAu));
    return out;
}

Json nameAndPost(const std::optional<Operator> &op)
{
    if (!op)
        return nullptr;
    Json out = Json::object();
    out["name"] = json::optStr(op->name);
    out["post"] = json::optStr(op->post);
    return out;
}

Json settingsOf(const std::optional<Operator> &op)
{
    return op ? op->settings.toJson() : Json(nullptr);
}

Json headOf(const VisitorPtr &head)
{
    if (!head)
        return nullptr;
    Json out = Json::object();
    out["id"] = json::str(head->id);
    out["au"] = json::str(head->au);
    out["widgetAu"] = json::str(head->widgetAu);
    out["lastMessageTs"] = json::optStr(head->lastMessageTs);
    return out;
}

// Keeps three results apart: true, false and no answer, which becomes null. The bool form of
// answerOf() could not show the last one.
Json flagOf(const std::optional<bool> &flag)
{
    return flag ? Json(*flag) : Json(nullptr);
}

// Sets three settings and leaves the others at their defaults, which show up in kSettingsText as
// 11, 17 and true.
Operator saraWithSettings()
{
    Operator op;
    op.au = kSara;
    op.settings.newMessageSound = 3;
    op.settings.notifForMe = false;
    op.settings.tokens = Json::array({"device-1"});
    return op;
}

// Serves both as the "settings" value that must be sent and as the answer expected back. Numbers
// and flags are written as strings, and the comparison is by text, so the order of the keys counts
// too.
const QString kSettingsText = QStringLiteral(
    R"({"newMessageSound":"3","newMessageFromVisitorSound":"11","newMessageInConversation":"17",)"
    R"("notifWaiting":"true","notifForMe":"false","tokens":["device-1"]})");

// The operator, his widgets and the operator chat.
const AccountCalls &operatorCalls()
{
    // Built once, on first use. The lambdas only describe the calls: a request goes out when a row
    // invokes run, after the fault has been set.
    static const AccountCalls all{
        {QStringLiteral("getOp"),
         {QStringLiteral("op/get-op.php"),
          {"EG op/get-op.php", "browser={browser}", "au=" + kJohn},
          [] { return answerOf(repo().getOp(kJohn), describeOperator); },
          R"({"au":"opjohn0002","mail":"john@example.test","firstStep":"1"})", "null", {}}},
        {QStringLiteral("getDi"),
         {QStringLiteral("op/get-di.php"),
          {"EG op/get-di.php", "browser={browser}", "au=" + kSara},
          [] { return answerOf(repo().getDi(kSara), membershipsOf); },
          R"(["wishop0001 creator opsara0001","wiblog0002 creator opsara0001"])", "null", {}}},
        {QStringLiteral("changeOp"),
         {QStringLiteral("op/change-op.php"),
          {"EP op/change-op.php", "browser={browser}", "au=" + kJohn, "name=جان اسمیت", "post=Team lead"},
          [] { return answerOf(repo().changeOp(kJohn, QStringLiteral("جان اسمیت"), QStringLiteral("Team lead")),
                               nameAndPost); },
          R"({"name":"جان اسمیت","post":"Team lead"})", "null", {}}},
        {QStringLiteral("opClicked"),
         {QStringLiteral("chat/op-chat-click.php"),
          {"EG chat/op-chat-click.php", "browser={browser}", "channel=" + pairChannel(), "wiAu=operatorsChat"},
          [] { return answerOf(repo().opClicked(pairChannel()), headOf); },
          R"({"id":"operator","au":"opjohn0002aannnnnndddopsara0001","widgetAu":"operatorsChat",)"
          R"("lastMessageTs":"2024-05-13 08:00:00"})",
          "null", {}}},
        {QStringLiteral("setAppSettings"),
         {QStringLiteral("op/set-settings.php"),
          {"EP op/set-settings.php", "browser={browser}", "au=" + kSara, "settings=" + kSettingsText},
          [] {
              return answerOf(AppRepository::instance().setAppSettings(repo().broswerId(), saraWithSettings()),
                              settingsOf);
          },
          kSettingsText, "null", {}}},
    };
    return all;
}

// The operators of a widget.
const AccountCalls &memberCalls()
{
    // A refusal reads differently by return type: checkDi has an optional flag and gives null,
    // while createOp and deleteDi give a plain false. John's mail yields true from checkDi
    // although he has not joined kBlog yet, so the flag goes with a known mail and not with
    // membership.
    static const AccountCalls all{
        {QStringLiteral("checkDi"),
         {QStringLiteral("op/check-di.php"),
          {"EP op/check-di.php", "browser={browser}", "widget=" + kBlog, "mail=john@example.test"},
          [] { return answerOf(repo().checkDi(kBlog, QStringLiteral("john@example.test")), flagOf); },
          "true", "null", {}}},
        {QStringLiteral("createOp"),
         {QStringLiteral("op/create.php"),
          {"EP op/create.php", "browser={browser}", "widget=" + kBlog, "mail=john@example.test", "pass="},
          [] { return answerOf(repo().createOp(kBlog, QStringLiteral("john@example.test"), QString())); },
          "true", "false", {}}},
        // The keys come in another order than the arguments.
        {QStringLiteral("deleteDi"),
         {QStringLiteral("op/delete-di.php"),
          {"EP op/delete-di.php", "browser={browser}", "widget=" + kShop, "op=" + kJohn},
          [] { return answerOf(repo().deleteDi(kJohn, kShop)); },
          "true", "false", {}}},
    };
    return all;
}

// A refused call counts as no widgets here. It also sends a request of its own, so lastRequest()
// describes this getDi afterwards.
QStringList widgetsOf(const QString &au)
{
    QStringList out;
    for (const Di &di : waitForResult(repo().getDi(au)).value_or(QList<Di>()))
        out << di.au + QLatin1Char(' ') + di.grade;
    return out;
}

}  // namespace

class TestOperatorAccount : public QObject {
    Q_OBJECT
private:
    AccountFixture m_fixture;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }
    // Qt Test calls this before each data row as well, so a membership or setting changed by one
    // row is gone in the next.
    void init() { m_fixture.reset(); }

    void operatorAnswers_data() { addAnswerRows(operatorCalls()); }
    void operatorAnswers() { checkAnswer(m_fixture, operatorCalls()); }

    void memberAnswers_data() { addAnswerRows(memberCalls()); }
    void memberAnswers() { checkAnswer(m_fixture, memberCalls()); }

    // The flag of whoever was fetched (partners too); nothing on a refusal.
    void getOpStoresTheFetchedFirstStep()
    {
        const QString key = modeKey(QStringLiteral("firstStep"));
        // The refused fetch comes first, while the key is still absent after the reset; later a
        // stored value would hide whether the refusal wrote anything.
        QVERIFY(!waitForResult(repo().getOp(QStringLiteral("opnobody000"))));
        QCOMPARE(preferences().getString(key), std::nullopt);
        QVERIFY(waitForResult(repo().getOp(kJohn)));
        QCOMPARE(preferences().getString(key), std::optional(QStringLiteral("1")));
        // Fetching Sara replaces John's "1" with her "0", as there is one key for whoever was
        // fetched last.
        QVERIFY(waitForResult(repo().getOp(kSara)));
        QCOMPARE(preferences().getString(key), std::optional(QStringLiteral("0")));
        // Fetching an operator is not a sign-in, so no own account may be stored.
        QCOMPARE(preferences().getString(modeKey(QStringLiteral("myAu"))), std::nullopt);
    }

    void changesAreKeptByTheService()
    {
        QVERIFY(waitForResult(repo().changeOp(kJohn, QStringLiteral("جان"), QString())));
        const std::optional<Operator> john = waitForResult(repo().getOp(kJohn));
        QCOMPARE(john->name, std::optional(QStringLiteral("جان")));
        // The empty post is kept as an empty text and does not turn into a missing value.
        QCOMPARE(john->post, std::optional(QString()));

        const std::optional<Operator> sara =
            waitForResult(AppRepository::instance().setAppSettings(repo().broswerId(), saraWithSettings()));
        QVERIFY(sara);
        // Fetches the operator again, so the checks below see what the service stored and not just
        // the answer to the change.
        const std::optional<Operator> again = waitForResult(repo().getOp(kSara));
        QCOMPARE(again->settings.newMessageSound, 3);
        QCOMPARE(again->settings.notifForMe, false);
        QCOMPARE(json::dumpText(again->settings.tokens), QStringLiteral(R"(["device-1"])"));
        // Saving the settings must leave the name alone, although the Operator that was passed in
        // had none set.
        QCOMPARE(again->name, std::optional(QStringLiteral("سارا رضایی")));
    }

    // Each row breaks one part of a valid operator channel: a partner is missing, a partner is
    // unknown, the widget is an ordinary one, or the widget part is left out.
    void operatorChatNeedsTwoKnownOperators_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::newRow("one operator") << channelIdMaker(kSara, QStringLiteral("operatorsChat"));
        QTest::newRow("an unknown partner")
            << channelIdMaker(channelIdMaker2(QStringLiteral("opnobody000"), kSara), QStringLiteral("operatorsChat"));
        QTest::newRow("a visitor's channel") << channelIdMaker(QStringLiteral("visita0001"), kShop);
        QTest::newRow("the pair alone") << channelIdMaker2(kJohn, kSara);
    }
    void operatorChatNeedsTwoKnownOperators()
    {
        QFETCH(QString, channel);
        QCOMPARE(waitForResult(repo().opClicked(channel)), nullptr);
    }

    // Adding, creating and removing operators, and what the widgets'
    // member lists then show.
    void membersOfAWidget()
    {
        // The capitals are deliberate input: the account is created with this spelling and the
        // login below uses the lower-case one.
        const QString newMail = QStringLiteral("Negar@Example.test");
        QCOMPARE(waitForResult(repo().checkDi(kBlog, newMail)), std::optional(false));
        // An unknown widget gives no answer at all, unlike the false above for an unknown mail in
        // a known widget.
        QCOMPARE(waitForResult(repo().checkDi(QStringLiteral("winone0000"), newMail)), std::nullopt);
        QVERIFY(!waitForResult(repo().createOp(kBlog, newMail, QString())));  // a new account needs a password
        QVERIFY(waitForResult(repo().createOp(kBlog, newMail, QStringLiteral("negar-pass-3"))));
        const std::optional<Operator> negar =
            waitForResult(repo().login(newMail.toLower(), QStringLiteral("negar-pass-3")));
        QVERIFY(negar);
        QCOMPARE(widgetsOf(negar->au), QStringList{"wiblog0002 operator"});
        QCOMPARE(waitForResult(repo().checkDi(kBlog, newMail)), std::optional(true));

        // John already has an account, so an empty password is enough to add him. Repeating the
        // call is refused because he is a member by then.
        QVERIFY(waitForResult(repo().createOp(kBlog, QStringLiteral("john@example.test"), QString())));
        QVERIFY(!waitForResult(repo().createOp(kBlog, QStringLiteral("john@example.test"), QString())));
        QCOMPARE(widgetsOf(kJohn), (QStringList{"wishop0001 operator", "wiblog0002 operator"}));

        QVERIFY(!waitForResult(repo().deleteDi(kSara, kShop)));  // the creator stays
        QVERIFY(waitForResult(repo().deleteDi(kJohn, kShop)));
        // The membership is already gone, so a second removal is refused and does not pass as
        // done.
        QVERIFY(!waitForResult(repo().deleteDi(kJohn, kShop)));
        // Removal touches one widget only: John keeps the membership in kBlog that he got above.
        QCOMPARE(widgetsOf(kJohn), QStringList{"wiblog0002 operator"});
        QCOMPARE(widgetsOf(kSara), (QStringList{"wishop0001 creator", "wiblog0002 creator"}));
    }
};

QTEST_GUILESS_MAIN(TestOperatorAccount)
#include "tst_operator_account.moc"
