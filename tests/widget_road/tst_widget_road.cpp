// The console against the stand-in: an operator without a widget is led from
// the home screen's alert through the widget editor to the install page, and
// the console then loads with the widget the service stored.

#include "home_session/home_fixture.h"

#include "dialogs/alert_helpers.h"
#include "panel.h"
#include "ui/conv_screen/conv_header.h"
#include "ui/home/home_screen.h"
#include "ui/install_widget/install_widget_screen.h"
#include "ui/utils/light_input.h"
#include "ui/utils/page_stack.h"
#include "ui/widget_info/wi_info_bloc.h"
#include "ui/widget_info/widget_info_screen.h"
#include "ui/widget_settings/widget_screens.h"
#include "ui/widget_settings/widget_settings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace lumeno;
using namespace lumeno::test;

namespace {
const QString kNewcomer = QStringLiteral("opnewc0003");
}

class TestWidgetRoad : public QObject {
    Q_OBJECT
    HomeFixture m_fixture;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fixture.start()); }

    void fromNoWidgetToTheLiveConsole()
    {
        m_fixture.reset(kNewcomer);
        // A signed-up operator whose profile is done and who has no widget yet.
        nlohmann::ordered_json operators = nlohmann::ordered_json::parse(m_fixture.standIn().state()["operators"].dump());
        nlohmann::ordered_json newcomer = operators[0];
        newcomer["id"] = "3";
        newcomer["au"] = kNewcomer.toStdString();
        newcomer["name"] = "Nima";
        newcomer["mail"] = "nima@example.test";
        newcomer["first-step"] = "0";
        operators.push_back(newcomer);
        m_fixture.standIn().patchState({{"operators", operators}});

        HomeShell::instance().reset();
        registerWidgetScreens();
        RestartWrapper window;
        window.resize(1300, 800);
        window.show();
        window.build(PanelArgs{std::nullopt, true});
        PageStack *pages = window.panel()->pages();

        AlertDialog *alert = waitForAlert(15000);
        QVERIFY(alert);
        QCOMPARE(alert->title(), QStringLiteral("ویجتی وجود ندارد"));
        alert->action(0)->click();

        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<WidgetInfoScreen *>(pages->top()), 10000);
        auto *editor = qobject_cast<WidgetInfoScreen *>(pages->top());
        QTRY_VERIFY(std::holds_alternative<WiInfoShow>(editor->bloc()->state()));
        editor->findChild<LightInput *>(QStringLiteral("nameInput"))->editor()->setText(QStringLiteral("Nima's shop"));
        editor->findChild<QPushButton *>(QStringLiteral("okButton"))->click();

        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<InstallWidgetScreen *>(pages->top()), 10000);
        auto *install = qobject_cast<InstallWidgetScreen *>(pages->top());
        const QString au = install->widget().au;
        QCOMPARE(au.size(), 10);
        const auto created = m_fixture.requestsOf(QStringLiteral("wi/new.php"));
        QCOMPARE(created.size(), 1);
        QCOMPARE(text(created[0]["payload"]["au"]), kNewcomer);
        install->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        QTRY_COMPARE(pages->depth(), 1);

        // The session loads again, now with the new widget.
        QTRY_VERIFY_WITH_TIMEOUT(std::holds_alternative<HomeShowApp>(
                                     qobject_cast<HomeScreen *>(pages->top())->bloc()->state()),
                                 15000);
        const auto &app = std::get<HomeShowApp>(qobject_cast<HomeScreen *>(pages->top())->bloc()->state());
        QCOMPARE(app.widgets.size(), 1);
        QCOMPARE(app.widgets[0].au, au);
        QCOMPARE(app.widgets[0].name, QStringLiteral("Nima's shop"));
        HomePanes::instance() = HomePanes{};
    }

    // The main menu's entries open the hub and the editor once registered.
    void theMenuFindsTheScreens()
    {
        MenuScreens::instance() = MenuScreens{};
        registerWidgetScreens();
        Operator me;
        me.au = kSara;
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
