// Saves pictures of the operators of a widget with its removal question,
// the add-operator forms with their alerts, the hub's deletion questions and
// the deletion screen under way and given up, Persian, light and dark,
// against the stand-in with its sample data. The folder to write to is its
// one argument.

#include "support/screenshot.h"
#include "widget_info/settings_fixture.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "dialogs/alert_helpers.h"
#include "panel.h"
#include "screenshot.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/widget_add_operator/add_operator_bloc.h"
#include "ui/widget_add_operator/add_operator_screen.h"
#include "ui/widget_delete/wi_delete_bloc.h"
#include "ui/widget_delete/wi_delete_screen.h"
#include "ui/widget_operators/operator_rows.h"
#include "ui/widget_operators/wi_operators.h"
#include "ui/widget_operators/wi_operators_bloc.h"
#include "ui/widget_settings/wi_settings_bloc.h"
#include "ui/widget_settings/widget_settings.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QTest>

#include <cstdio>

using namespace lumeno;
using namespace lumeno::test;

namespace {

QDir g_out;
bool g_ok = true;

// The window, and over it, dimmed, the alert when there is one.
void save(QWidget *window, const QString &name, QWidget *alert = nullptr)
{
    QTest::qWait(400);  // layout, fonts, pictures and the first paint settle
    g_ok &= savePicture(alert ? grabWithPanel(window, alert) : window->grab(), g_out.filePath(name + QStringLiteral(".png")));
}

// Saves the alert that comes up, then answers it with its first action.
void saveAlert(QWidget *window, const QString &name)
{
    AlertDialog *alert = waitForAlert(5000);
    if (!alert) {
        std::printf("no alert for %s\n", qPrintable(name));
        g_ok = false;
        return;
    }
    save(window, name, alert);
    alert->action(0)->click();
    QTest::qWait(100);
}

void type(LightInput *row, const QString &text)
{
    row->editor()->clear();
    QTest::keyClicks(row->editor(), text);
}

}  // namespace

LUMENO_PICTURE_MAIN(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = lumeno::test::startScreenshots(argc, argv);
    if (!folder)
        return 2;
    g_out = *folder;
    Panel::applyShell();
    SettingsFixture fixture;
    if (!fixture.start())
        return 1;
    auto read = startTask(WidgetRepository::instance().getWidget(OperatorRepository::instance().broswerId(), kShopWidget));
    QTest::qWaitFor([&] { return read->done; }, 5000);
    if (!read->value || !*read->value)
        return 1;
    const MWidget shop = **read->value;
    // The deletion is shown, never carried out.
    WiDeleteBloc::defaultRestart() = [] {};
    // Long enough between attempts for the picture of one under way.
    WiDeleteBloc::defaultRetry() = WiDeleteRetry{2, std::chrono::milliseconds(1500)};
    Operator me;
    me.au = kSara;

    for (const bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        fixture.reset();
        {
            StackWindow window;
            auto *operators = new WiOperators(kShopWidget, dark);
            window.stack()->show(operators);
            QTest::qWaitFor([&] { return std::holds_alternative<WiOperatorsShowList>(operators->bloc()->state()); },
                            5000);
            save(window.window(), QStringLiteral("operators") + mode);
            operators->askToRemove(1);
            saveAlert(window.window(), QStringLiteral("operators-remove") + mode);
            fixture.standIn().fault(QStringLiteral("wi/get.php"), QStringLiteral("refuse"));
            auto *failed = new WiOperators(kShopWidget, dark);
            window.stack()->show(failed);
            QTest::qWaitFor([&] { return std::holds_alternative<WiOperatorsClose>(failed->bloc()->state()); }, 5000);
            save(window.window(), QStringLiteral("operators-unloaded") + mode);
            fixture.reset();
        }
        {
            StackWindow window;
            auto *add = new AddOperatorScreen(dark, shop);
            window.stack()->show(add);
            type(add->mailRow(), QStringLiteral("nima@example.test"));
            save(window.window(), QStringLiteral("add-operator-mail") + mode);
            add->confirm();
            QTest::qWaitFor([&] { return std::holds_alternative<AddOperatorCreate>(add->bloc()->state()); }, 5000);
            type(add->passwordRow(), QStringLiteral("pass1234"));
            type(add->repeatRow(), QStringLiteral("pass12"));
            save(window.window(), QStringLiteral("add-operator-password") + mode);
            add->confirm();
            saveAlert(window.window(), QStringLiteral("add-operator-mismatch") + mode);
            type(add->repeatRow(), QStringLiteral("pass1234"));
            fixture.standIn().fault(QStringLiteral("op/create.php"), QStringLiteral("refuse"));
            add->confirm();
            saveAlert(window.window(), QStringLiteral("add-operator-refused") + mode);
            fixture.reset();
        }
        {
            StackWindow window;
            auto *hub = new WidgetSettings(kShopWidget, dark, QStringLiteral("creator"), me);
            window.stack()->show(hub);
            QTest::qWaitFor([&] { return std::holds_alternative<WiSettingsLoaded>(hub->bloc()->state()); }, 5000);
            QWidget *row = hub->row(QStringLiteral("Delete Widget"));
            // The operator scrolls down to the row, once the page is laid out,
            // before pressing it.
            QTest::qWait(300);
            for (QWidget *w = row->parentWidget(); w; w = w->parentWidget())
                if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
                    scroll->ensureWidgetVisible(row);
                    break;
                }
            QTest::qWait(100);
            QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
            AlertDialog *first = waitForAlert(5000);
            if (first) {
                save(window.window(), QStringLiteral("delete-ask-first") + mode, first);
                first->action(1)->click();
            }
            QTest::qWait(100);
            saveAlert(window.window(), QStringLiteral("delete-ask-second") + mode);
        }
        {
            // Held back by the stand-in so that the screen stays under way.
            fixture.standIn().fault(QStringLiteral("wi/delete.php"), QStringLiteral("refuse"));
            StackWindow window;
            auto *deleting = new WiDeleteScreen(shop, dark);
            window.stack()->show(deleting);
            save(window.window(), QStringLiteral("delete-under-way") + mode);
            QTest::qWaitFor([&] { return std::holds_alternative<WiDeleteGaveUp>(deleting->bloc()->state()); }, 8000);
            save(window.window(), QStringLiteral("delete-gave-up") + mode);
            fixture.reset();
        }
    }
    return g_ok ? 0 : 1;
}
