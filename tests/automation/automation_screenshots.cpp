// Saves pictures of the automation editors as the console shows them:
// Persian, right to left, light and dark, on the stand-in's sample data. Run
// by scripts/screenshots.sh; the folder to write to is its one argument.

#include "automation_fixture.h"
#include "support/screenshot.h"
#include "support/stack_window.h"

#include "ui/departments/departement_operators_screen.h"
#include "ui/dialog_flow/dialog_flow_bloc.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/dialog_flow/dialog_flow_screen.h"
#include "ui/menu_maker/menu_maker_bloc.h"
#include "ui/menu_maker/menu_maker_screen.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_hooks/condition_maker_screen.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace automationtest;

using lumeno::test::waitUntil;

LUMENO_PICTURE_MAIN(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = lumeno::test::startScreenshots(argc, argv);
    if (!folder)
        return 2;
    const QDir &out = *folder;
    AutomationFixture fixture;
    if (!fixture.start())
        return 1;
    MWidget shop;
    shop.au = kShop;
    shop.name = QString::fromUtf8("فروشگاه کتاب");
    MWidget blog;
    blog.au = kBlog;
    blog.name = QStringLiteral("Travel blog");

    // A failed wait or save clears this flag and nothing else, so the pictures after it are still
    // attempted and the failure is reported at the end.
    bool ok = true;
    for (const bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The theme is part of the file name, so the second pass does not overwrite the first:
        // menu-root gives menu-root-light.png, then menu-root-dark.png.
        const auto name = [&](const char *what) { return out.filePath(QStringLiteral("%1-%2.png").arg(what, mode)); };
        // Both themes have to photograph the same content, so the sample data and the preferences
        // are put back before each one.
        fixture.fresh();
        lumeno::test::StackWindow frame;
        QWidget &window = *frame.window();
        PageStack *stack = frame.stack();

        // The menu: the root with its groups, a group, a transfer button, dialogs.
        auto *menu = new MenuMakerScreen(dark, shop);
        stack->show(menu);
        // The load answers later, and the page index is what tells that the menu has arrived.
        ok &= waitUntil([&] { return menu->pages()->currentIndex() == MenuMakerScreen::Root; });
        ok &= lumeno::test::saveWindow(&window, name("menu-root"));
        menu->bloc()->add(MenuMakerEventChangePosition{"menuorder1"});
        ok &= waitUntil([&] { return menu->pages()->currentIndex() == MenuMakerScreen::Node; });
        QTest::qWait(100);
        menu->addButton();
        QTest::qWait(200);
        menu->addCondition(Condition{"addressCon", QString::fromUtf8("آدرس صفحه شامل"), true, "/cart"});
        ok &= lumeno::test::saveWindow(&window, name("menu-group"));
        // The new button's code is generated, so it is looked up as the last entry of the menu's
        // data.
        const QString child = menu->bloc()->allData().last().code;
        menu->bloc()->add(MenuMakerEventChangePosition{child});
        // The page index already read Node for the group, so waiting for it would end at once; a
        // fixed pause gives the child time to appear.
        QTest::qWait(200);
        menu->pickAction(2);
        QTest::qWait(200);
        ok &= lumeno::test::saveWindow(&window, name("menu-transfer"));
        menu->openPicker();
        if (auto *picker = window.findChild<DepartementOperatorsScreen *>()) {
            picker->tapOperator(0);
            ok &= lumeno::test::saveWithPopup(&window, picker, name("operator-picker"));
            // The popup has to go before the next picture, which is of the window alone.
            picker->close();
        }
        menu->pickAction(1);
        QTest::qWait(200);
        // Typed as the operator types it: the screen takes what is edited.
        QTest::keyClicks(menu->valueField(), QStringLiteral("https://shop.example/help"));
        ok &= lumeno::test::saveWindow(&window, name("menu-link"));
        // Its save refused: told by the alert, the menu kept.
        fixture.standIn().fault(QStringLiteral("qa/upload.php"), QStringLiteral("refuse"));
        // This click sends the save, so the refusal has to be set before it; the dialog flow's
        // refusal further down keeps the same order.
        QTest::mouseClick(menu->saveButton(), Qt::LeftButton);
        ok &= waitUntil([&] { return AlertDialog::current() != nullptr; });
        ok &= lumeno::test::saveWindowWithPanel(&window, name("menu-refused"), AlertDialog::current());
        // The later wait for an alert accepts whichever one is current, so this one is dismissed
        // first.
        if (AlertDialog *alert = AlertDialog::current())
            alert->action(0)->click();
        fixture.standIn().fault(QStringLiteral("qa/upload.php"), QString());
        menu->openConditionMaker();
        if (auto *editor = window.findChild<ConditionMakerScreen *>()) {
            ok &= lumeno::test::saveWithPopup(&window, editor, name("condition-empty"));
            editor->pickKind(0);
            editor->valueField()->setText(QStringLiteral("https://shop.example/cart"));
            ok &= lumeno::test::saveWithPopup(&window, editor, name("condition-address"));
            editor->close();
        }
        stack->pop();
        QTest::qWait(100);

        auto *empty = new MenuMakerScreen(dark, blog);
        stack->show(empty);
        ok &= waitUntil([&] { return empty->pages()->currentIndex() == MenuMakerScreen::Root; });
        ok &= lumeno::test::saveWindow(&window, name("menu-empty"));
        stack->pop();

        // The fault names a single document, the blog's menu, and comes after the empty-menu
        // picture because that one needs the same read to succeed.
        fixture.standIn().fault(QStringLiteral("php/qa/jsons/%1.json").arg(kBlog), QStringLiteral("drop"));
        auto *failed = new MenuMakerScreen(dark, blog);
        stack->show(failed);
        ok &= waitUntil([&] { return failed->pages()->currentIndex() == MenuMakerScreen::Failure; });
        ok &= lumeno::test::saveWindow(&window, name("menu-read-failed"));
        stack->pop();

        // The dialog flow: the list, the editor, a refusal, the empty flow.
        auto *flow = new DialogFlowScreen(kShop, dark);
        stack->show(flow);
        ok &= waitUntil([&] { return flow->pages()->currentIndex() == DialogFlowScreen::List; });
        ok &= lumeno::test::saveWindow(&window, name("flow-list"));
        flow->edit(0);
        ok &= waitUntil([&] { return flow->pages()->currentIndex() == DialogFlowScreen::Editor; });
        ok &= lumeno::test::saveWindow(&window, name("flow-editor"));
        fixture.standIn().fault(QStringLiteral("flows/upload.php"), QStringLiteral("refuse"));
        QTest::mouseClick(flow->okButton(), Qt::LeftButton);
        ok &= waitUntil([&] { return AlertDialog::current() != nullptr; });
        ok &= lumeno::test::saveWindowWithPanel(&window, name("flow-refused"), AlertDialog::current());
        if (AlertDialog *alert = AlertDialog::current())
            alert->action(0)->click();
        stack->pop();

        auto *emptyFlow = new DialogFlowScreen(kBlog, dark);
        stack->show(emptyFlow);
        ok &= waitUntil([&] { return emptyFlow->pages()->currentIndex() == DialogFlowScreen::List; });
        ok &= lumeno::test::saveWindow(&window, name("flow-empty"));
        stack->pop();
    }
    return ok ? 0 : 1;
}
