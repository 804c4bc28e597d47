// Saves pictures of the hooks pages and the AI bot settings as the console
// shows them: Persian, right to left, light and dark, on the stand-in's
// sample data. Run by scripts/screenshots.sh; the folder to write to is its
// one argument.

#include "hooks_fixture.h"
#include "support/screenshot.h"

#include "ui/bot_config/bot_config.h"
#include "ui/bot_config/bot_config_bloc.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/theme.h"
#include "ui/widget_hooks/condition_maker_screen.h"
#include "ui/widget_hooks/hook_maker_screen.h"
#include "ui/widget_hooks/hooks_list_screen.h"
#include "ui/widget_hooks/widget_hooks_bloc.h"
#include "ui/utils/widgets/form_switch.h"
#include "ui/utils/widgets/setting_rows.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

using namespace hookstest;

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

    // Joined with &=, which evaluates its right side even when the flag is already false, so a
    // late or unsaved picture does not keep the later ones from being tried.
    bool ok = true;
    for (const bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Puts the scene before the mode: "hooks-list" in the dark pass becomes
        // hooks-list-dark.png in the folder, so the two passes do not overwrite each other.
        const auto name = [&](const char *what) { return out.filePath(QStringLiteral("%1-%2.png").arg(what, mode)); };
        fixture.fresh();
        // A second hook, so the list shows more than one row.
        fixture.store("hooks", kShop,
                      R"([{"t":"hookcart01","m":"سلام! در خرید کتاب کمک می‌خواهید؟","o":"true","c":[{"c":"addressCon","t":"آدرس صفحه شامل","hv":"true","v":"/cart"}]},)"
                      R"({"t":"hookoff001","m":"الان آنلاین نیستیم؛ پیام بگذارید تا با شما تماس بگیریم.","o":"false","c":[{"c":"opOff","t":"اپراتور ها آفلاین بودند","hv":"false","v":""},{"c":"noConv","t":"کاربر گفتگویی نداشت","hv":"false","v":""}]}])");
        // The pages below are built from these widgets, so a pass that cannot fetch both ends the
        // run at once.
        const std::optional<MWidget> shop = fetchWidget(kShop);
        const std::optional<MWidget> blog = fetchWidget(kBlog);
        if (!shop || !blog)
            return 1;
        StackWindow window;
        QWidget *win = window.window();
        PageStack *stack = window.stack();

        // The hooks: the list, its row menu, a hook's page, the condition editor.
        auto *list = new HooksListScreen(*shop, dark);
        stack->show(list);
        // The rows come from a read that is still running when the page is shown; a picture taken
        // now would miss them.
        ok &= waitUntil([&] { return list->rows().size() == 2; });
        ok &= lumeno::test::saveWindow(win, name("hooks-list"));
        if (QMenu *menu = list->openRowMenu(0)) {
            ok &= lumeno::test::saveWithPopup(win, menu, name("hooks-row-menu"), false);
            menu->close();
        }
        // Row 1 is the offline hook stored above, so the page is pictured with two conditions.
        list->edit(1);
        ok &= waitUntil([&] { return qobject_cast<HookMakerScreen *>(stack->top()) != nullptr; });
        auto *maker = qobject_cast<HookMakerScreen *>(stack->top());
        ok &= lumeno::test::saveWindow(win, name("hook-page"));
        if (ConditionMakerScreen *editor = maker->openConditionMaker()) {
            // The kind comes first, then the value that goes with it.
            editor->pickKind(0);
            editor->valueField()->setText(QStringLiteral("https://shop.example/cart"));
            ok &= lumeno::test::saveWithPopup(win, editor, name("hook-condition"), true);
            editor->close();
        }
        stack->pop();
        // The next wait only asks for a HookMakerScreen on top, which the page being left would
        // satisfy as well, so it gets time to go.
        QTest::qWait(100);
        list->newHook();
        ok &= waitUntil([&] { return qobject_cast<HookMakerScreen *>(stack->top()) != nullptr; });
        ok &= lumeno::test::saveWindow(win, name("hook-new"));
        stack->pop();
        QTest::qWait(100);
        // Set before the removal, since the upload starts from there.
        fixture.standIn().fault(kHooksUpload, QStringLiteral("refuse"));
        list->remove(0);
        ok &= waitUntil([&] { return AlertDialog::current() != nullptr; });
        ok &= lumeno::test::saveWindowWithPanel(win, name("hooks-refused"), AlertDialog::current());
        if (AlertDialog *alert = AlertDialog::current())
            alert->action(0)->click();
        fixture.standIn().fault(kHooksUpload, QString());
        stack->pop();

        auto *empty = new HooksListScreen(*blog, dark);
        stack->show(empty);
        // isVisibleTo asks about the box relative to its page, so the answer does not depend on
        // whether the window itself is on screen.
        ok &= waitUntil([&] { return empty->emptyBox()->isVisibleTo(empty); });
        ok &= lumeno::test::saveWindow(win, name("hooks-empty"));
        stack->pop();

        // The path carries the widget's au, so the fault hits the blog's read and leaves the
        // shop's alone.
        const QString hooksPath = QStringLiteral("hooks/jsons/%1.json").arg(kBlog);
        fixture.standIn().fault(hooksPath, QStringLiteral("drop"));
        auto *failed = new HooksListScreen(*blog, dark);
        stack->show(failed);
        ok &= waitUntil([&] { return failed->failureBox()->isVisibleTo(failed); });
        ok &= lumeno::test::saveWindow(win, name("hooks-read-failed"));
        fixture.standIn().fault(hooksPath, QString());
        stack->pop();

        // The bot: as stored, changed, saving, refused.
        auto *bot = new BotConfig(*shop, dark);
        stack->show(bot);
        // The controls are filled from the loaded state, so both the picture and the changes below
        // wait for it.
        ok &= waitUntil([&] { return std::holds_alternative<BotConfigLoaded>(bot->bloc()->state()); });
        ok &= lumeno::test::saveWindow(win, name("bot-config"));
        // Three values are changed and left unsaved; the slider's 4 stands for 40%.
        bot->statusSwitch()->toggle()->flipped(true);
        bot->slider()->setValue(4);
        bot->countField()->setText(QStringLiteral("10"));
        ok &= lumeno::test::saveWindow(win, name("bot-changed"));
        fixture.standIn().fault(QStringLiteral("wi/edit.php"), QStringLiteral("refuse"));
        bot->confirm();
        // The alert appears after the server's answer, not within confirm().
        ok &= waitUntil([&] { return AlertDialog::current() != nullptr; });
        ok &= lumeno::test::saveWindowWithPanel(win, name("bot-refused"), AlertDialog::current());
        if (AlertDialog *alert = AlertDialog::current())
            alert->action(0)->click();
        fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        stack->pop();
    }
    return ok ? 0 : 1;
}
