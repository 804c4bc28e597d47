// The console against the stand-in: an operator without a widget is led from
// the home screen's alert through the widget editor to the install page, and
// the console then loads with the widget the service stored; and the whole
// road of a newcomer, from signing up to a visitor of his new widget.

#include "home_session/home_fixture.h"

#include "dialogs/alert_helpers.h"
#include "data/repository/operator_repository.h"
#include "panel.h"
#include "ui/conv_screen/conv_lists.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/login/login.h"
#include "ui/utils/widgets/input_rows.h"
#include "ui/login/login_parts.h"
#include "ui/op_info/operator_info_screen.h"
#include "ui/conv_screen/conv_header.h"
#include "ui/home/home_screen.h"
#include "ui/install_widget/install_widget_screen.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/core/page_stack.h"
#include "ui/widget_info/wi_info_bloc.h"
#include "ui/widget_info/widget_info_screen.h"
#include "ui/widget_settings/widget_screens.h"
#include "ui/widget_settings/widget_settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

namespace {
const QString kNewcomer = QStringLiteral("opnewc0003");

// Types into a field of the sign-in screen's current part as the operator would.
void typeInto(Login *login, const char *field, const QString &text)
{
    // The field is looked up on every call because the part changes while the test runs:
    // "mailField" and "passField" are typed into first on SignUpPart and later on SignInPart, and
    // a kept pointer would belong to the earlier part.
    auto *edit = login->part()->findChild<QLineEdit *>(QLatin1String(field));
    // A failed check marks the test as failed but returns from this helper alone, so the caller
    // goes on with its next line.
    QVERIFY2(edit, field);
    edit->clear();
    edit->setFocus();
    // Sends one key event per character, so the edit's input handling runs as for a person, which
    // setText would partly bypass.
    QTest::keyClicks(edit, text);
}

// Closes the alert that must come with its first action; its title and text.
QString closeAlert(int timeoutMs = 15000)
{
    AlertDialog *alert = waitForAlert(timeoutMs);
    // The marker text contains none of the titles the callers look for, so their contains or
    // startsWith check fails and prints it.
    if (!alert)
        return QStringLiteral("<no alert>");
    // Title and text are copied before the click, since the alert may not outlive its action.
    const QString said = alert->title() + QLatin1Char('|') + alert->text();
    // The wait that follows lets this alert stop being the current one. Without it the next
    // waitForAlert could return the same alert again.
    alert->action(0)->click();
    (void)QTest::qWaitFor([] { return !AlertDialog::current(); });
    return said;
}

nlohmann::json operatorByMail(StandIn &standIn, const std::string &mail)
{
    const nlohmann::json state = standIn.state();
    for (const auto &op : state["operators"])
        if (op.value("mail", "") == mail)
            return op;
    // Becomes a JSON null, for which is_object() is false. Callers must check that before they
    // read fields.
    return nullptr;
}
}

class TestWidgetRoad : public QObject {
    Q_OBJECT
    HomeFixture m_fixture;

private Q_SLOTS:
    // If the start fails here, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY(m_fixture.start()); }

    void fromNoWidgetToTheLiveConsole()
    {
        m_fixture.reset(kNewcomer);
        // A signed-up operator whose profile is done and who has no widget yet.
        nlohmann::ordered_json operators = nlohmann::ordered_json::parse(m_fixture.standIn().state()["operators"].dump());
        // Copying an existing operator fills in every field not overwritten below, so the new
        // record has the same shape as the others.
        nlohmann::ordered_json newcomer = operators[0];
        newcomer["id"] = "3";
        // Must equal the au given to reset above, so that the session finds this record as its
        // operator.
        newcomer["au"] = kNewcomer.toStdString();
        newcomer["name"] = "Nima";
        newcomer["mail"] = "nima@example.test";
        // "0" means the profile step is behind him. The sign-up test sees "1" right after
        // registration and "0" once the profile is saved.
        newcomer["first-step"] = "0";
        operators.push_back(newcomer);
        // The whole list goes back, the earlier operators included, not just the added one.
        m_fixture.standIn().patchState({{"operators", operators}});

        HomeShell::instance().reset();
        // Comes before the window is built, so the screens are known by the time the console wants
        // to open one.
        registerWidgetScreens();
        RestartWrapper window;
        window.resize(1300, 800);
        window.show();
        // With true the console goes straight to the session; the sign-up test passes false and
        // finds Login on the stack.
        window.build(PanelArgs{std::nullopt, true});
        PageStack *pages = window.panel()->pages();

        AlertDialog *alert = waitForAlert(15000);
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("ویجتی وجود ندارد"));
        alert->action(0)->click();

        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<WidgetInfoScreen *>(pages->top()), 10000);
        auto *editor = qobject_cast<WidgetInfoScreen *>(pages->top());
        // The form is filled once the bloc shows it. Typing earlier could meet fields that the
        // loaded state has yet to set.
        QTRY_VERIFY(std::holds_alternative<WiInfoShow>(editor->bloc()->state()));
        editor->findChild<LightInput *>(QStringLiteral("nameInput"))->editor()->setText(QStringLiteral("Nima's shop"));
        editor->findChild<QPushButton *>(QStringLiteral("okButton"))->click();

        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<InstallWidgetScreen *>(pages->top()), 10000);
        auto *install = qobject_cast<InstallWidgetScreen *>(pages->top());
        const QString au = install->widget().au;
        // An au is ten characters long, like kNewcomer, so this tells a real id from an empty one.
        QCOMPARE(au.size(), 10);
        const auto created = m_fixture.requestsOf(QStringLiteral("wi/new.php"));
        // Exactly one creation request: a click that submitted twice would give 2 here.
        QCOMPARE(created.size(), 1);
        QCOMPARE(text(created[0]["payload"]["au"]), kNewcomer);
        install->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        // Leaving the install page also takes the editor off the stack; only the home page is
        // left.
        QTRY_COMPARE(pages->depth(), 1);

        // The session loads again, now with the new widget.
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<HomeShowApp>(
                                     qobject_cast<HomeScreen *>(pages->top())->bloc()->state()),
                                 15000);
        // The reference points into the bloc's current state, so it is read at once, before a
        // later event can replace that state.
        const auto &app = std::get<HomeShowApp>(qobject_cast<HomeScreen *>(pages->top())->bloc()->state());
        // Memberships are tied to an operator by au, so the copied record brought none of the
        // first operator's widgets along. The one found here is the one just made.
        QCOMPARE(app.widgets.size(), 1);
        QCOMPARE(app.widgets[0].au, au);
        QCOMPARE(app.widgets[0].name, QStringLiteral("Nima's shop"));
        HomePanes::instance() = HomePanes{};
    }

    // A newcomer signs up and in, completes his profile, is told he has no
    // widget, makes one, sees how to install it and lands in the live
    // console, where a visitor of his new widget appears.
    void fromSignUpToTheLiveConsole()
    {
        m_fixture.reset(QString());
        // Nobody has signed in on this machine yet.
        QCoro::waitFor(OperatorRepository::instance().saveLogin(QString()));
        HomeShell::instance().reset();
        registerWidgetScreens();
        RestartWrapper window;
        window.resize(1300, 800);
        window.show();
        window.build(PanelArgs{std::nullopt, false});
        PageStack *pages = window.panel()->pages();
        auto *login = qobject_cast<Login *>(pages->top());
        // Checked without waiting: the sign-in screen is on the stack as soon as build returns.
        QVERIFY(login);

        QTest::mouseClick(login->part()->findChild<QPushButton *>(QStringLiteral("signUpLink")), Qt::LeftButton);
        QTRY_COMPARE(login->part()->objectName(), QStringLiteral("SignUpPart"));
        typeInto(login, "nameField", QStringLiteral("Nima"));
        typeInto(login, "mailField", QStringLiteral("Nima@Example.test"));
        typeInto(login, "passField", QStringLiteral("nimapass44"));
        typeInto(login, "repeatField", QStringLiteral("nimapass44"));
        QTest::mouseClick(login->part()->mainButton(), Qt::LeftButton);
        const QString registered = closeAlert();
        QVERIFY2(registered.contains(QString::fromUtf8("ثبت نام شما انجام شد")), qPrintable(registered));
        const nlohmann::json signedUp = operatorByMail(m_fixture.standIn(), "nima@example.test");
        QVERIFY(signedUp.is_object());
        // Kept to match the later creation request and the membership against the operator the
        // service made.
        const QString au = text(signedUp["au"]);
        QCOMPARE(text(signedUp["first-step"]), QStringLiteral("1"));

        // No click leads here: closing the registration alert is enough to bring the sign-in part
        // back.
        QTRY_COMPARE(login->part()->objectName(), QStringLiteral("SignInPart"));
        typeInto(login, "mailField", QStringLiteral("Nima@Example.test"));
        typeInto(login, "passField", QStringLiteral("nimapass44"));
        QTest::mouseClick(login->part()->mainButton(), Qt::LeftButton);

        // The first step: his profile, opened with what he signed up with.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<OperatorInfoScreen *>(pages->top()), 15000);
        // The home screen already lies at the bottom, with the profile above it.
        QVERIFY(qobject_cast<HomeScreen *>(pages->widget(0)));
        auto *profile = qobject_cast<OperatorInfoScreen *>(pages->top());
        QTRY_VERIFY(std::holds_alternative<OpInfoEdit>(profile->bloc()->state()));
        QCOMPARE(profile->nameField()->text(), QStringLiteral("Nima"));
        profile->postField()->editor()->setText(QString::fromUtf8("مدیر فروشگاه"));
        profile->findChild<QPushButton *>(QStringLiteral("okButton"))->click();

        // No widget yet: the alert leads to the editor.
        const QString noWidget = closeAlert();
        QVERIFY2(noWidget.startsWith(QString::fromUtf8("ویجتی وجود ندارد")), qPrintable(noWidget));
        // The alert comes after the profile was saved, so the state can be read once, without
        // retrying.
        const nlohmann::json profiled = operatorByMail(m_fixture.standIn(), "nima@example.test");
        QCOMPARE(text(profiled["post"]), QString::fromUtf8("مدیر فروشگاه"));
        QCOMPARE(text(profiled["first-step"]), QStringLiteral("0"));

        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<WidgetInfoScreen *>(pages->top()), 10000);
        auto *editor = qobject_cast<WidgetInfoScreen *>(pages->top());
        QTRY_VERIFY(std::holds_alternative<WiInfoShow>(editor->bloc()->state()));
        editor->findChild<LightInput *>(QStringLiteral("nameInput"))->editor()->setText(QString::fromUtf8("کتاب نیما"));
        editor->findChild<LightInput *>(QStringLiteral("titleInput"))->editor()->setText(QString::fromUtf8("سلام!"));
        editor->findChild<QPushButton *>(QStringLiteral("okButton"))->click();

        // The install page of the widget the service made, its snippet naming it.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<InstallWidgetScreen *>(pages->top()), 10000);
        auto *install = qobject_cast<InstallWidgetScreen *>(pages->top());
        const QString widgetAu = install->widget().au;
        QCOMPARE(widgetAu.size(), 10);
        const auto created = m_fixture.requestsOf(QStringLiteral("wi/new.php"));
        QCOMPARE(created.size(), 1);
        QCOMPARE(text(created[0]["payload"]["au"]), au);
        QCOMPARE(text(created[0]["payload"]["name"]), QString::fromUtf8("کتاب نیما"));
        // The quotes are part of the search, so the au has to stand as a complete string in the
        // snippet and not inside a longer one.
        QVERIFY(install->findChild<QLabel *>(QStringLiteral("snippet"))->text().contains(QStringLiteral("\"") + widgetAu +
                                                                                         QStringLiteral("\"")));
        const nlohmann::json state = m_fixture.standIn().state();
        // Set when one membership row has all three: the new widget, the new operator and the
        // grade "creator". Matches spread over different rows do not count.
        bool creator = false;
        for (const auto &d : state["dis"])
            creator |= text(d["au"]) == widgetAu && text(d["op-au"]) == au && text(d["grade"]) == QStringLiteral("creator");
        QVERIFY(creator);
        install->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        QTRY_COMPARE(pages->depth(), 1);

        // The live console, with the new widget in its menu.
        auto *home = qobject_cast<HomeScreen *>(pages->top());
        QVERIFY(home);
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<HomeShowApp>(home->bloc()->state()), 15000);
        // The pointer is tested first, since the conversation screen can still be null when the
        // state has just changed.
        QTRY_VERIFY_WITH_TIMEOUT(home->convScreen() && !home->convScreen()->showsSpinner(), 15000);
        ConvScreen *console = home->convScreen();
        const auto &app = std::get<HomeShowApp>(home->bloc()->state());
        QCOMPARE(app.widgets.size(), 1);
        QCOMPARE(app.widgets[0].au, widgetAu);
        QCOMPARE(app.op.name.value_or(QString()), QStringLiteral("Nima"));
        QCOMPARE(console->header()->model().widgets.size(), 1);
        // The menu is declared after the window and so destroyed before it. It then leaves its
        // parent's child list, and the console does not delete it a second time.
        std::unique_ptr<QMenu> menu(console->header()->buildMainMenu(console));
        QStringList entries;
        for (QAction *action : menu->actions())
            entries << action->text();
        QVERIFY2(entries.join(QLatin1Char('|')).contains(QString::fromUtf8("کتاب نیما")), qPrintable(entries.join('|')));

        // Past the list's one-second refresh limit, a visitor of the new widget writes.
        QTest::qWait(2500);
        const auto visitor = m_fixture.standIn().openConversation(widgetAu, QString::fromUtf8("سلام، کتاب دارید؟"));
        QVERIFY(visitor);
        // Fetches the lists anew on each call, because QTRY repeats it while refreshes change
        // them, and looks through every segment of the chat list.
        const auto listed = [&] {
            const ConvLists &lists = console->lists();
            for (const auto &segment : lists.chat)
                for (const VisitorPtr &v : segment)
                    if (v->au == visitor->au)
                        return true;
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(listed(), 15000);
        HomePanes::instance() = HomePanes{};
        MenuScreens::instance() = MenuScreens{};
    }

    // The main menu's entries open the hub and the editor once registered.
    void theMenuFindsTheScreens()
    {
        // Starts from an empty registry, so the calls below can succeed only through what
        // registerWidgetScreens puts in.
        MenuScreens::instance() = MenuScreens{};
        registerWidgetScreens();
        Operator me;
        me.au = kSara;
        // No parent is passed, so the test owns the page and deletes it itself.
        std::unique_ptr<QWidget> hub(MenuScreens::instance().widgetSettings(kShopWidget, false, "creator", me));
        QVERIFY(qobject_cast<WidgetSettings *>(hub.get()));
        QCOMPARE(qobject_cast<WidgetSettings *>(hub.get())->widgetAu(), kShopWidget);
        std::unique_ptr<QWidget> editor(MenuScreens::instance().newWidget(false));
        QVERIFY(qobject_cast<WidgetInfoScreen *>(editor.get()));
        MenuScreens::instance() = MenuScreens{};
        HomePanes::instance() = HomePanes{};
    }
};

QTEST_MAIN(TestWidgetRoad)
#include "tst_widget_road.moc"
