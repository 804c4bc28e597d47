// Saves pictures of the assignment rules: the list, an empty list, a row's
// menu, the rule dialog (new, filled), the operator picker over it and the
// report of a refused save. Persian, light and dark, on the stand-in's
// sample data; the folder to write to is its one argument.

#include "widget_info/settings_fixture.h"
#include "assign/screen_helpers.h"
#include "support/screenshot.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "dialogs/alert_helpers.h"
#include "panel.h"
#include "ui/asign/asign_make_screen.h"
#include "ui/asign/asign_screen.h"
#include "ui/asign/asign_screen_bloc.h"
#include "ui/departments/departement_operators_screen.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QToolButton>

using namespace lumeno;
using namespace lumeno::test;

// Exits with 2 when no output folder could be had, with 1 when the fixture does not start or some
// picture could not be saved, and with 0 otherwise. The shop widget's rules are patched before the
// loop because each page is built from the widget as loaded at that moment.
LUMENO_PICTURE_MAIN(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = lumeno::test::startScreenshots(argc, argv);
    if (!folder)
        return 2;
    const QDir &out = *folder;
    Panel::applyShell();
    SettingsFixture fixture;
    if (!fixture.start())
        return 1;
    // Three rules: one for everyone, one for Sara and John, the sample's for John.
    fixture.patchConfig(kShopWidget,
                        {{"asigns", nlohmann::ordered_json::parse(R"([
            {"code":"contains","tag":"tagcart001","value":"/cart","operators":["opjohn0002"]},
            {"code":"equals","tag":"tagprice01","value":"https://shop.example/pricing","operators":["opsara0001","opjohn0002"]},
            {"code":"contains","tag":"tagblog002","value":"/blog","operators":[]}])")}});

    bool ok = true;
    for (const bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Builds the file's path from the picture's name and the current mode, so the two passes
        // do not overwrite each other: name("list") gives asign-list-light.png in the first and
        // asign-list-dark.png in the second.
        const auto name = [&](const char *what) { return out.filePath(QStringLiteral("asign-%1-%2.png").arg(what, mode)); };
        {
            // The block ends this window's life before the one for the empty list is made.
            StackWindow window;
            auto *page = new AsignScreen(loadWidget(kShopWidget), dark);
            window.stack()->show(page);
            QTest::qWaitFor([&] { return std::holds_alternative<AsignScreenLoaded>(page->bloc()->state()); }, 5000);
            // The &= still evaluates its right side after a failure, so one picture that cannot be
            // saved spoils the exit code but does not stop the others.
            ok &= saveWindow(window.window(), name("list"));

            if (QMenu *menu = page->openRowMenu(1)) {
                // A menu dims nothing in the console: none here either.
                ok &= saveWithPopup(window.window(), menu, name("row-menu"), false);
                menu->close();
            }
            // An index of -1 opens the dialog for a new rule; 0 and up open the rule at that place
            // in the list.
            if (AsignMakeScreen *editor = page->openRule(-1)) {
                ok &= saveWithPopups(window.window(), {editor}, name("dialog-new"));
                // The selector's list, as a click on it opens it.
                QTest::mouseClick(editor->selector(), Qt::LeftButton);
                if (QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; })) {
                    auto *kinds = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                    ok &= saveWithPopups(window.window(), {editor, kinds}, name("dialog-kinds-open"));
                    kinds->close();
                }
                // The menu was closed without a choice, so the kind is set directly; this is what
                // brings out the value field and the operators' row for the next picture.
                editor->pickKind(0);
                ok &= saveWithPopups(window.window(), {editor}, name("dialog-kind"));
                editor->close();
            }
            // Rule 1 names both Sara and John, so the filled dialog and the picker show more than
            // one chosen operator.
            if (AsignMakeScreen *editor = page->openRule(1)) {
                ok &= saveWithPopups(window.window(), {editor}, name("dialog-edit"));
                editor->openPicker();
                if (auto *picker = window.window()->findChild<DepartementOperatorsScreen *>()) {
                    ok &= saveWithPopups(window.window(), {editor, picker}, name("picker"));
                    picker->close();
                }
                editor->close();
            }
            // The fault has to be in place before the event is added, as the deletion is sent to
            // this endpoint. Because it is refused, the three rules stay stored and the dark pass
            // starts from the same list.
            fixture.standIn().fault(QStringLiteral("wi/edit.php"), QStringLiteral("refuse"));
            page->bloc()->add(AsignDelete{page->bloc()->widget().config.asigns.first()});
            if (AlertDialog *alert = waitForAlert(5000)) {
                ok &= saveWithPopups(window.window(), {alert}, name("refused"));
                alert->close();
            }
            // Both passes share one fixture, so the fault is lifted before anything else uses the
            // service.
            fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        }
        {
            StackWindow window;
            auto *page = new AsignScreen(loadWidget(kBlogWidget), dark);
            window.stack()->show(page);
            QTest::qWaitFor([&] { return std::holds_alternative<AsignScreenLoaded>(page->bloc()->state()); }, 5000);
            ok &= saveWindow(window.window(), name("empty"));
        }
    }
    return ok ? 0 : 1;
}
