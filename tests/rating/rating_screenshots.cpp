// Saves pictures of the rating settings: the stored values, the default
// text with "OK", a reload that failed and the report of a refused save.
// Persian, light and dark, on the stand-in's sample data; the folder to
// write to is its one argument.

#include "widget_info/settings_fixture.h"
#include "assign/screen_helpers.h"
#include "support/screenshot.h"

#include "dialogs/alert_helpers.h"
#include "panel.h"
#include "ui/rating/rating_bloc.h"
#include "ui/rating/rating_screen.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>

using namespace lumeno;
using namespace lumeno::test;

// Returns 2 when there is no folder to write to, 1 when the fixture does not start or a picture
// could not be saved, and 0 otherwise.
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

    bool ok = true;
    for (const bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Gives names such as rating-stored-light.png, so the two passes do not overwrite each
        // other.
        const auto name = [&](const char *what) { return out.filePath(QStringLiteral("rating-%1-%2.png").arg(what, mode)); };
        const auto open = [&](StackWindow &window, const MWidget &widget) {
            auto *page = new RatingScreen(widget, dark);
            window.stack()->show(page);
            // Waits only until the first state is left, whichever comes next, because the same
            // helper serves the loaded form and the failed reload.
            QTest::qWaitFor([&] { return !std::holds_alternative<RatingInitial>(page->bloc()->state()); }, 8000);
            return page;
        };
        // The dark pass must start from the sample data again, as the light pass empties the blog
        // widget's text below.
        fixture.reset();
        {
            StackWindow window;
            RatingScreen *page = open(window, loadWidget(kShopWidget));
            // A failed picture is remembered in ok, and the remaining ones are still taken.
            ok &= saveWindow(window.window(), name("stored"));
            fixture.standIn().fault(QStringLiteral("wi/edit.php"), QStringLiteral("refuse"));
            page->messageInput()->appendPlainText(QStringLiteral("نظر خود را بنویسید."));
            page->confirm();
            if (AlertDialog *alert = waitForAlert(5000)) {
                ok &= saveWithPopups(window.window(), {alert}, name("refused"));
                alert->close();
            }
            // Cleared so that the fault does not reach later saves, including those of the next
            // pass.
            fixture.standIn().fault(QStringLiteral("wi/edit.php"), QString());
        }
        fixture.patchConfig(kBlogWidget, {{"ratingmessage", ""}});
        {
            StackWindow window;
            open(window, loadWidget(kBlogWidget));
            ok &= saveWindow(window.window(), name("default"));
        }
        // Loaded before the fault is set, because loadWidget reads through wi/get.php as well.
        const MWidget shop = loadWidget(kShopWidget);
        fixture.standIn().fault(QStringLiteral("wi/get.php"), QStringLiteral("drop"));
        {
            StackWindow window;
            open(window, shop);
            ok &= saveWindow(window.window(), name("load-failed"));
        }
        // The next pass opens with a load of its own, which would be dropped otherwise.
        fixture.standIn().fault(QStringLiteral("wi/get.php"), QString());
    }
    return ok ? 0 : 1;
}
