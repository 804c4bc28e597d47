// Saves pictures of the help centre and the article maker as the console
// shows them: Persian, right to left, light and dark, on the stand-in's
// sample data. Run by scripts/screenshots.sh; the folder to write to is its
// one argument.

#include "help_fixture.h"
#include "support/screenshot.h"
#include "support/stack_window.h"

#include "ui/help_center/article_dialogs.h"
#include "ui/help_center/article_maker_screen.h"
#include "ui/help_center/help_cat_title_screen.h"
#include "ui/help_center/help_center_settings_screen.h"
#include "ui/help_center/help_questions_dialog_screen.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace helptest;

namespace {

using lumeno::test::waitUntil;

// A picture for the article's picture block, uploaded to the stand-in.
QString uploadedPicture()
{
    QImage image(640, 360, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 640, 360);
    g.setColorAt(0, QColor(0x44, 0x8A, 0xFF));
    g.setColorAt(1, QColor(0x69, 0xF0, 0xAE));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    p.setFont(theme::font(48, QFont::Bold));
    p.drawText(image.rect(), Qt::AlignCenter, QString::fromUtf8("ارسال سریع"));
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const auto address = waitForResult(
        WidgetRepository::instance().sendFile(OperatorRepository::instance().broswerId(), QStringLiteral("ship.png"), bytes));
    // A failed upload gives an empty string, and the tour goes on with a picture block that has no
    // address.
    return address.value_or(QString());
}

// The menu drawn over the window where it opened.
bool saveWithMenu(QWidget *window, QMenu *menu, const QString &path)
{
    // Gives the menu time to finish opening, since grab() takes whatever is drawn at that moment.
    QTest::qWait(300);
    QPixmap picture = window->grab();
    QPainter p(&picture);
    // A menu is a window of its own and is missing from the grab of the main one, so it is grabbed
    // separately. Its corner is converted to screen coordinates and from there to the window's.
    p.drawPixmap(window->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
    p.end();
    return lumeno::test::savePicture(picture, path);
}

void dismissDialogs()
{
    // Closes stacked dialogs one after another. The loop ends only because reject() takes a dialog
    // out of current(), and a dialog that refused to close would keep it running.
    while (CentredPanel *d = CentredPanel::current())
        d->reject();
    // Lets the event loop finish the closing, so that no trace of a dialog gets into the next
    // picture.
    QTest::qWait(100);
}

}  // namespace

// Exits with 2 without a usable folder, with 1 if the fixture does not start or a recorded step
// fails, and with 0 otherwise.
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

    // Collected with &=, which always runs its right side. Writing ok && step() instead would skip
    // all pictures after the first failure.
    bool ok = true;
    for (const bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // "categories" in the light pass becomes help-categories-light.png.
        const auto name = [&](const char *what) { return out.filePath(QStringLiteral("help-%1-%2.png").arg(what, mode)); };
        // The steps below change the stored data, so the dark pass would otherwise start from what
        // the light one left behind.
        fixture.fresh();
        // A fuller help centre than the sample's: three categories, an
        // article of every kind of block.
        nlohmann::json doc = fixture.storedList(kHelp, kShop);
        const QString picture = uploadedPicture();
        // Positions matter from here on: the maker steps open block 2 as the picture and block 4
        // as the aparat one. That relies on the sample article having two blocks, which puts the
        // four added here at 2 to 5.
        doc[0]["questions"][0]["elements"].push_back(
            {{"code", "e3"}, {"type", "picture"}, {"data", picture.toStdString()}});
        doc[0]["questions"][0]["elements"].push_back(
            {{"code", "e4"}, {"type", "paragraph"}, {"data", "پیگیری مرسوله در https://shop.example/track"}});
        doc[0]["questions"][0]["elements"].push_back(
            {{"code", "e5"}, {"type", "aparat"},
             {"data", "<iframe src=\"https://www.aparat.com/video/video/embed/videohash/abc12/vt/frame\"></iframe>"}});
        doc[0]["questions"][0]["elements"].push_back({{"code", "e6"}, {"type", "video"}, {"data", ""}});
        // The extra pair of braces makes "elements" an array with one object in it; without it the
        // value would be the object itself.
        doc[0]["questions"].push_back({{"code", "qship00002"}, {"title", "هزینه ارسال"},
                                       {"elements", {{{"code", "e7"}, {"type", "title"}, {"data", "هزینه ارسال"}}}}});
        // Becomes the category at index 2, which editCategory(2) and moveCategory(2, 0) use. It
        // has no articles, for the picture of an empty list.
        doc.push_back({{"code", "cpay000001"}, {"title", "پرداخت"},
                       {"content", "روش های پرداخت، بازگشت وجه، کارت های هدیه و هر آنچه درباره پرداخت سفارش های "
                                   "فروشگاه باید بدانید در این دسته بندی آمده است."},
                       {"questions", nlohmann::json::array()}});
        // Has to happen before the screen below is made, so that it reads the fuller list.
        fixture.store(kHelp, kShop, doc.dump());

        lumeno::test::StackWindow frame;
        QWidget &window = *frame.window();
        PageStack *stack = frame.stack();

        MWidget shop = shopWidget();
        auto *help = new HelpCenterSettingsScreen(shop, dark, false);
        stack->show(help);
        // The list page appears once the stored data has been read; a picture taken earlier could
        // show the loading state.
        ok &= waitUntil([&] { return help->pages()->currentIndex() == HelpCenterSettingsScreen::List; });
        ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("categories"));

        help->openRowMenu(0);
        if (auto *menu = help->findChild<QMenu *>(QStringLiteral("categoryMenu"))) {
            ok &= saveWithMenu(&window, menu, name("row-menu"));
            menu->close();
        }
        help->editCategory(2);
        // A dialog that does not open counts as a failure but does not end the tour, so the
        // remaining pictures are still made.
        ok &= openDialog<HelpCatTitleScreen>() != nullptr;
        ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("category-editor"));
        dismissDialogs();
        help->openArticles(QStringLiteral("cship00001"), false);
        ok &= openDialog<HelpQuestionsDialogScreen>() != nullptr;
        ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("articles"));
        dismissDialogs();
        help->openArticles(QStringLiteral("cpay000001"), false);
        ok &= openDialog<HelpQuestionsDialogScreen>() != nullptr;
        ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("articles-empty"));
        dismissDialogs();

        // The article maker: a stored article, its block dialogs, a new one.
        help->openArticles(QStringLiteral("cship00001"), false);
        // Picking the first article is what opens the maker that topPage looks for below.
        if (auto *list = openDialog<HelpQuestionsDialogScreen>())
            list->pick(0);
        auto *maker = topPage<ArticleMakerScreen>(stack);
        ok &= maker != nullptr;
        // Without a maker page this whole part is skipped; the failure is already recorded.
        if (maker) {
            // A fixed wait, so the block's image can load before the window is saved.
            QTest::qWait(800);  // the picture
            ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("maker"));
            maker->editBlock(0);
            ok &= openDialog<ArticleTextDialog>() != nullptr;
            ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("text-dialog-title"));
            dismissDialogs();
            maker->editBlock(1);
            ok &= openDialog<ArticleTextDialog>() != nullptr;
            ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("text-dialog-paragraph"));
            dismissDialogs();
            maker->editBlock(2);
            ok &= openDialog<ArticleMediareDialog>() != nullptr;
            ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("media-dialog-picture"));
            dismissDialogs();
            // Block 3 is passed over because it is a paragraph, and block 1 has already shown that
            // dialog.
            maker->editBlock(4);
            ok &= openDialog<ArticleMediareDialog>() != nullptr;
            ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("media-dialog-aparat"));
            dismissDialogs();
            maker->openAddMenu();
            if (auto *menu = maker->findChild<QMenu *>(QStringLiteral("addBlockMenu"))) {
                ok &= saveWithMenu(&window, menu, name("add-block-menu"));
                menu->close();
            }
            maker->deleteBlock(3);
            if (auto *alert = lumeno::test::waitForAlert()) {
                ok &= lumeno::test::saveWindowWithPanel(&window, name("delete-block-alert"), alert);
                // Answers "no", so the block stays and only the question is pictured.
                lumeno::test::pressAction(alert, QString::fromUtf8("خیر"));
            }
            stack->pop();
            QTest::qWait(700);
            // Anything still open after leaving the maker would cover the pictures that follow.
            dismissDialogs();
        }
        // An empty list of blocks starts the maker on a new article.
        auto *fresh = new ArticleMakerScreen(std::make_shared<QList<HelpElement>>(), dark);
        stack->show(fresh);
        ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("maker-new"));
        // The article has no title yet, so submitting brings up an alert instead of saving.
        fresh->submit();
        if (auto *alert = lumeno::test::waitForAlert()) {
            ok &= lumeno::test::saveWindowWithPanel(&window, name("maker-no-title"), alert);
            lumeno::test::pressAction(alert, QString::fromUtf8("تائید"));
        }
        stack->pop();
        QTest::qWait(100);

        // A refused upload says so with the console's alert.
        fixture.standIn().fault(kUpload, QStringLiteral("refuse"));
        // Moving a category uploads the changed list. The fault set just above makes that upload
        // fail, so it has to be in place before the move.
        help->moveCategory(2, 0);
        ok &= waitUntil([&] { return AlertDialog::current() != nullptr; });
        ok &= lumeno::test::saveWindowWithPanel(&window, name("refused"), AlertDialog::current());
        if (AlertDialog *alert = AlertDialog::current())
            alert->action(0)->click();
        // An empty text removes the fault, so later uploads work again.
        fixture.standIn().fault(kUpload, QString());
        stack->pop();
        QTest::qWait(100);

        // Selection mode, from the widget editor.
        auto *pick = new HelpCenterSettingsScreen(shop, dark, true);
        stack->show(pick);
        ok &= waitUntil([&] { return pick->pages()->currentIndex() == HelpCenterSettingsScreen::List; });
        ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("selection"));
        // In this mode too, tapping a row leads to the category's articles, so the same dialog is
        // expected.
        pick->tapRow(0);
        ok &= openDialog<HelpQuestionsDialogScreen>() != nullptr;
        ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("selection-articles"));
        dismissDialogs();
        stack->pop();
        QTest::qWait(100);

        // Nothing yet, and a help centre that could not be read.
        fixture.store(kHelp, kShop, "[]");
        auto *empty = new HelpCenterSettingsScreen(shop, dark, false);
        stack->show(empty);
        // An empty help centre still counts as read: it must reach the list page, not the failure
        // page.
        ok &= waitUntil([&] { return empty->pages()->currentIndex() == HelpCenterSettingsScreen::List; });
        ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("empty"));
        stack->pop();
        fixture.standIn().fault(kShopRead, QStringLiteral("error"));
        auto *failed = new HelpCenterSettingsScreen(shop, dark, false);
        stack->show(failed);
        // The read fault was set before this screen was made, because the screen loads its data
        // when it opens.
        ok &= waitUntil([&] { return failed->pages()->currentIndex() == HelpCenterSettingsScreen::Failure; });
        ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("read-failed"));
        stack->pop();

        // The narrow window: dialogs take its width less 20.
        window.resize(900, 700);
        // The fault must go and the sample data come back before the next screen: the stored list
        // is still "[]", and editCategory(0) needs a category. The smaller size can stay, as each
        // pass builds its own window.
        fixture.standIn().fault(kShopRead, QString());
        fixture.fresh();
        auto *narrow = new HelpCenterSettingsScreen(shop, dark, false);
        stack->show(narrow);
        ok &= waitUntil([&] { return narrow->pages()->currentIndex() == HelpCenterSettingsScreen::List; });
        narrow->editCategory(0);
        ok &= openDialog<HelpCatTitleScreen>() != nullptr;
        ok &= lumeno::test::saveWindowWithOpenPanel(&window, name("narrow-category-editor"));
        dismissDialogs();
        stack->pop();
    }
    // One failed wait, dialog or picture in either mode is enough for exit code 1, even though the
    // other pictures were written.
    return ok ? 0 : 1;
}
