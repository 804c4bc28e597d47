// Saves pictures of the departments page, its row menu, the department
// editor with its emoji wheel, the operator picker and the delete question:
// Persian, right to left, light and dark, on the stand-in's sample data.
// Run by scripts/screenshots.sh; the folder to write to is its one argument.

#include "assign/screen_helpers.h"
#include "widget_info/settings_fixture.h"
#include "support/screenshot.h"
#include "support/stack_window.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/departments/departement_list.h"
#include "ui/departments/departement_operators_screen.h"
#include "ui/departments/departement_title_screen.h"
#include "ui/departments/departements_bloc.h"
#include "ui/departments/departements_screen.h"
#include "ui/departments/emoji_wheel.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QCoro/QCoroTask>

using namespace lumeno;
using namespace lumeno::test;

namespace {

using lumeno::test::waitUntil;

// Polls for up to three seconds, because a menu or dialog may open only once the event loop runs.
// Only the active popup counts: while a popup of another type is in front, the cast gives null and
// the wait goes on. Callers test the result before using it.
template <class T>
T *popup()
{
    T *found = nullptr;
    (void)QTest::qWaitFor([&] { return (found = qobject_cast<T *>(QApplication::activePopupWidget())) != nullptr; }, 3000);
    return found;
}

}  // namespace

LUMENO_PICTURE_MAIN(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Comes after QApplication, which takes the options Qt knows out of argc and argv, so the
    // folder is looked for in what is left.
    const std::optional<QDir> folder = lumeno::test::startScreenshots(argc, argv);
    if (!folder)
        return 2;
    const QDir &out = *folder;
    SettingsFixture fixture;
    if (!fixture.start())
        return 1;

    // Gathered with &=, which does not short-circuit on bool: after a failed picture the later
    // ones are still taken, and the exit code tells of the failure at the end.
    bool ok = true;
    for (const bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The mode goes into the file name, so the dark pass does not write over the light one:
        // "departments" becomes departments-light.png, then departments-dark.png.
        const auto name = [&](const char *what) { return out.filePath(QStringLiteral("%1-%2.png").arg(what, mode)); };
        // Each mode starts from a reset fixture, since the pass below sets faults and sends a
        // save.
        fixture.reset();
        lumeno::test::StackWindow frame;
        QWidget &window = *frame.window();
        PageStack *stack = frame.stack();

        MWidget shop = loadWidget(QStringLiteral("wishop0001"));
        Team support;
        support.code = QStringLiteral("support001");
        support.image = departementEmojis().value(8);
        support.title = QString::fromUtf8("پشتیبانی فنی");
        support.content = QString::fromUtf8("مشکلی در سایت یا پرداخت دارید؟ ما کمک می کنیم");
        shop.config.departements.append(support);
        auto *page = new DepartementsScreen(shop, dark);
        stack->show(page);
        // The list is hidden until the operators have been read, so a picture taken at once would
        // miss it.
        ok &= waitUntil([&] { return page->list()->isVisibleTo(page); });
        ok &= saveWindow(&window, name("departments"));

        // A row's menu, under the row.
        const QRect row = page->list()->visualRect(page->list()->model()->index(1, 0));
        page->openRowMenu(1);
        if (auto *menu = popup<QMenu>()) {
            // A menu dims nothing in the console: none here either.
            ok &= saveWithPopup(&window, menu, name("departments-row-menu"), false);
            menu->close();
        }
        Q_UNUSED(row);

        page->selectOperators(QStringLiteral("sales00001"));
        if (auto *picker = popup<DepartementOperatorsScreen>()) {
            picker->tapOperator(1);
            ok &= saveWindowWith(&window, {picker}, name("departments-picker"));
            picker->close();
        }

        page->editDepartement(QStringLiteral("support001"));
        if (auto *editor = popup<DepartementTitleScreen>()) {
            ok &= saveWindowWith(&window, {editor}, name("departement-editor"));
            editor->openEmojiAlert();
            if (auto *alert = popup<ChangeEmojiAlert>()) {
                alert->wheel()->setSelected(19);
                // Both dialogs are open at this point, the alert over the editor, and both have to
                // be in the picture.
                ok &= saveWindowWith(&window, {editor, alert}, name("departement-emoji-wheel"));
                alert->okButton()->click();
                // Gives the alert time to go before the editor under it is closed.
                QTest::qWait(100);
            }
            editor->close();
        }

        // A new department: the empty fields, then an emoji chosen for it.
        page->addDepartement();
        if (auto *editor = popup<DepartementTitleScreen>()) {
            ok &= saveWindowWith(&window, {editor}, name("departement-editor-new"));
            editor->openEmojiAlert();
            if (auto *alert = popup<ChangeEmojiAlert>()) {
                alert->wheel()->setSelected(19);
                alert->okButton()->click();
                QTest::qWait(100);
            }
            ok &= saveWindowWith(&window, {editor}, name("departement-editor-new-emoji"));
            editor->close();
        }

        page->askDelete(QStringLiteral("support001"));
        QTest::qWait(200);
        if (AlertDialog *alert = AlertDialog::current()) {
            ok &= saveWindowWith(&window, {alert}, name("departments-delete"));
            // Action 0 is the "no" answer, so the department stays and the move from row 2 below
            // still has a row to take.
            alert->action(0)->click();
        }

        // Set before the move, whose save then comes back refused. The alert follows the answer,
        // hence the wait for it below.
        fixture.standIn().fault(QStringLiteral("wi/edit.php"), QStringLiteral("refuse"));
        page->move(2, 0);
        ok &= waitUntil([&] { return AlertDialog::current() != nullptr; });
        if (AlertDialog *alert = AlertDialog::current()) {
            ok &= saveWindowWith(&window, {alert}, name("departments-refused"));
            alert->action(0)->click();
        }
        // Lifted again, so that later saves do not meet the same refusal.
        fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        stack->pop();
        QTest::qWait(100);

        // A widget in landing mode: no banner.
        auto *landing = new DepartementsScreen(loadWidget(QStringLiteral("wiblog0002")), dark);
        stack->show(landing);
        ok &= waitUntil([&] { return landing->list()->isVisibleTo(landing); });
        ok &= saveWindow(&window, name("departments-landing"));
        stack->pop();

        // The fault has to be in place before the page is made and shown, as the page reads its
        // operators by itself. Without an answer it shows its failure panel instead of the list.
        fixture.standIn().fault(QStringLiteral("wi/get-di.php"), QStringLiteral("drop"));
        auto *failed = new DepartementsScreen(shop, dark);
        stack->show(failed);
        ok &= waitUntil([&] { return failed->findChild<QWidget *>(QStringLiteral("readFailure"))->isVisibleTo(failed); });
        ok &= saveWindow(&window, name("departments-read-failed"));
        fixture.standIn().fault(QStringLiteral("wi/get-di.php"), QString());
        stack->pop();
        QTest::qWait(200);
    }
    return ok ? 0 : 1;
}
