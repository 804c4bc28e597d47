// Saves pictures of the widget settings hub (owner and plain operator), the
// widget editor (new and existing), the install screen and its WordPress
// dialog, Persian, light and dark, against the stand-in with its sample data.
// The folder to write to is its one argument.

#include "support/screenshot.h"
#include "widget_info/settings_fixture.h"

#include "panel.h"
#include "ui/install_widget/install_widget_screen.h"
#include "ui/install_widget/wordpress_installation.h"
#include "ui/utils/widgets/centred_panel.h"
#include "ui/widget_info/wi_info_bloc.h"
#include "ui/widget_info/widget_info_screen.h"
#include "ui/widget_settings/wi_settings_bloc.h"
#include "ui/widget_settings/widget_settings.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <cstdio>

using namespace lumeno;
using namespace lumeno::test;

// Builds each screen in its own short-lived window, waits until its bloc reports loaded data, and
// writes the window to a PNG, first for the whole light set and then for the dark one. The fixture
// has to be running, with its configuration patched, before the first page is made, since the
// pages load from it. Each theme gives nine pictures, 18 in all. The exit code is 2 without a
// usable folder, 1 if the fixture does not start or a checked step fails, and 0 otherwise.
LUMENO_PICTURE_MAIN(int argc, char **argv)
{
    // QApplication takes argc by reference and removes the options Qt itself recognises, so the
    // folder argument is read from what remains.
    QApplication app(argc, argv);
    const std::optional<QDir> folder = lumeno::test::startScreenshots(argc, argv);
    if (!folder)
        return 2;
    const QDir &out = *folder;
    Panel::applyShell();
    SettingsFixture fixture;
    if (!fixture.start())
        return 1;
    // The owner is asked to train the bot again.
    fixture.patchConfig(kShopWidget, {{"btact", "true"}});
    Operator me;
    me.au = kSara;

    // Results are gathered with &=, which does not short-circuit: after one failure the remaining
    // pictures are still attempted, and only the exit code changes.
    bool ok = true;
    for (const bool dark : {false, true}) {
        const QString name = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The name is built from the picture and the theme, so "hub-owner" in the light pass
        // becomes hub-owner-light.png. The window is local to the lambda and is gone before the
        // next picture starts.
        const auto shot = [&](const QString &what, QWidget *page, const std::function<bool()> &ready) {
            StackWindow window;
            window.stack()->show(page);
            // Waiting runs the event loop, which lets replies arrive and the page change state,
            // for at most five seconds.
            QTest::qWaitFor(ready, 5000);
            ok &= saveWindow(window.window(), out.filePath(what + QStringLiteral("-") + name + QStringLiteral(".png")));
        };
        // Both hubs use the same operator and widget; only the grade differs.
        for (const QString grade : {QStringLiteral("creator"), QStringLiteral("operator")}) {
            auto *hub = new WidgetSettings(kShopWidget, dark, grade, me);
            shot(grade == QLatin1String("creator") ? QStringLiteral("hub-owner") : QStringLiteral("hub-operator"), hub,
                 [hub] { return std::holds_alternative<WiSettingsLoaded>(hub->bloc()->state()); });
        }
        for (const QString au : {QStringLiteral("new"), kShopWidget}) {
            auto *editor = new WidgetInfoScreen(au, dark);
            shot(au == QLatin1String("new") ? QStringLiteral("editor-new") : QStringLiteral("editor-existing"), editor,
                 [editor] { return std::holds_alternative<WiInfoShow>(editor->bloc()->state()); });
        }
        {
            // The owner's hub scrolled to its end.
            StackWindow window;
            auto *hub = new WidgetSettings(kShopWidget, dark, QStringLiteral("creator"), me);
            window.stack()->show(hub);
            ok &= waitUntil([hub] { return std::holds_alternative<WiSettingsLoaded>(hub->bloc()->state()); });
            // The loaded state can come before the layout has settled, and the scroll needs the
            // final height.
            QTest::qWait(200);
            ok &= scrollToEnd(hub);
            ok &= saveWindow(window.window(), out.filePath(QStringLiteral("hub-owner-lower-") + name + QStringLiteral(".png")));
        }
        {
            // The editor's end, then its colour dialog opened from "Pick a color".
            StackWindow window;
            auto *editor = new WidgetInfoScreen(kShopWidget, dark);
            window.stack()->show(editor);
            ok &= waitUntil([editor] { return std::holds_alternative<WiInfoShow>(editor->bloc()->state()); });
            QTest::qWait(200);
            ok &= scrollToEnd(editor);
            ok &= saveWindow(window.window(), out.filePath(QStringLiteral("editor-bottom-") + name + QStringLiteral(".png")));
            auto *pick = editor->findChild<QPushButton *>(QStringLiteral("pickColour"));
            // A missing button fails the run but skips only the colour picture.
            if (!pick) {
                std::printf("no colour button\n");
                ok = false;
            } else {
                QTest::mouseClick(pick, Qt::LeftButton);
                ok &= waitUntil([] { return CentredPanel::current() != nullptr; });
                QTest::qWait(100);
                ok &= saveWindowWithOpenPanel(window.window(),
                                              out.filePath(QStringLiteral("editor-colour-") + name + QStringLiteral(".png")));
            }
        }
        MWidget shop;
        shop.au = kShopWidget;
        shop.name = QStringLiteral("فروشگاه کتاب");
        // This page has no state to wait for, so the condition holds at once.
        shot(QStringLiteral("install"), new InstallWidgetScreen(shop, dark), [] { return true; });
        {
            StackWindow window;
            auto *install = new InstallWidgetScreen(shop, dark);
            window.stack()->show(install);
            // The dialog is opened by a direct call, not by a click as with the colour dialog.
            openWordpressInstallation(install, shop.au, dark);
            QTest::qWait(100);
            ok &= saveWindowWithOpenPanel(window.window(),
                                          out.filePath(QStringLiteral("wordpress-") + name + QStringLiteral(".png")));
        }
    }
    return ok ? 0 : 1;
}
