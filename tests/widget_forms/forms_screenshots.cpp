// Saves pictures of the working hours (with a change waiting for OK, and its
// range picker), the pre-chat form with its field editor, the offline form
// and the alert of a refused save, Persian, light and dark, against the
// stand-in with its sample data. The folder to write to is its one argument.

#include "support/screenshot.h"
#include "forms_fixture.h"
#include "screenshot.h"

#include "panel.h"
#include "ui/utils/widgets/clock_range_picker.h"
#include "ui/widget_offline_mode/offline_mode_screen.h"
#include "ui/utils/widgets/setting_rows.h"
#include "ui/widget_start_conv/start_conv_screen.h"
#include "ui/widget_working_hours/working_hours_screen.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cstdio>

using namespace lumeno;
using namespace lumeno::test;

namespace {

void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

}  // namespace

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
    const std::optional<MWidget> shop = loadWidget(kShopWidget);
    if (!shop)
        return 1;

    bool ok = true;
    for (const bool dark : {false, true}) {
        const QString name = dark ? QStringLiteral("dark") : QStringLiteral("light");
        const auto file = [&](const char *what) { return out.filePath(QString::fromLatin1(what) + u'-' + name + ".png"); };
        {
            StackWindow window;
            auto *page = new WorkingHoursScreen(*shop, dark);
            window.stack()->show(page);
            ok &= saveWindow(window.window(), file("working-hours"));
            // Friday on: OK waits for the save.
            click(page->findChild<SwitchCategoryButton *>(QStringLiteral("day6"))->toggle());
            ok &= saveWindow(window.window(), file("working-hours-edited"));
            page->pickRange(5);
            QTest::qWait(400);
            // The picker is a window of its own over the page: the screen shows both.
            ok &= savePicture(QGuiApplication::primaryScreen()->grabWindow(0), file("working-hours-picker"));
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        }
        for (const bool offline : {false, true}) {
            StackWindow window;
            VisitorFormScreen *page = offline ? static_cast<VisitorFormScreen *>(new OfflineModeScreen(*shop, dark))
                                              : new StartConvScreen(*shop, dark);
            window.stack()->show(page);
            ok &= saveWindow(window.window(), file(offline ? "offline-mode" : "pre-chat"));
            click(page->body()->fieldRow(0));
            ok &= saveWindow(window.window(), file(offline ? "offline-field" : "pre-chat-field"));
            click(page->editor()->closeButton());
            if (offline)
                continue;
            click(page->body()->newFieldButton());
            ok &= saveWindow(window.window(), file("pre-chat-new-field"));
            click(page->editor()->closeButton());
            fixture.standIn().fault(QStringLiteral("wi/edit.php"), QStringLiteral("refuse"));
            click(page->okButton());
            waitForAlert(5000);
            QTest::qWait(300);
            ok &= savePicture(QGuiApplication::primaryScreen()->grabWindow(0), file("pre-chat-refused"));
            if (AlertDialog *alert = AlertDialog::current())
                pressAction(alert, QStringLiteral("تائید"));
            fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        }
    }
    return ok ? 0 : 1;
}
