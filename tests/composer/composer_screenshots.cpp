// Pictures of the composer and the chat header as the operator sees them,
// over Maryam's conversation from the stand-in's sample data: Persian, right
// to left, light and dark. Run by scripts/screenshots.sh on a
// virtual screen; the folder to write to is its one argument.

#include "chat_controller/chat_fixture.h"
#include "composer_fakes.h"
#include "stand_in.h"
#include "support/memory_credential_store.h"
#include "support/picture_network.h"
#include "wait_for.h"
#include "data/box/box_store.h"
#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "gen_l10n/app_localizations.h"
#include "platform/services.h"
#include "plugins/emoji_picker.h"
#include "support/screenshot.h"
#include "ui/chat/chat_header.h"
#include "ui/chat/chat_screen.h"
#include "ui/chat/composer.h"
#include "ui/chat/message_bubble.h"
#include "ui/chat/message_list_model.h"
#include "ui/chat/message_list_view.h"
#include "ui/utils/core/listerners_manager.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/console_style.h"
#include "ui/utils/widgets/dialogs.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

using namespace lumeno;
using namespace composertest;
using namespace chattest;

namespace {

// Maryam's conversation open in a chat pane, as the console loads it from the
// stand-in: the messages above the chips and the composer.
struct Scene {
    // The only owning member. The other pointers lead to widgets shown inside this window, so none
    // of them may be used once the scene is gone.
    std::unique_ptr<QWidget> window;
    ChatScreen *screen = nullptr;
    ChatHeader *header = nullptr;
    Composer *composer = nullptr;
};

// Builds a window with a page stack, puts a chat screen for Maryam on it and looks up the header
// and composer among the screen's children. The visitor must already be loaded in the repository.
// It then waits up to 5 seconds for the list to have rows and stop animating, so that a picture
// does not catch rows in motion.
Scene makeScene(bool dark, const std::shared_ptr<QList<MWidget>> &widgets, QList<BotResponse> botResponses = {})
{
    Scene s;
    s.window = std::make_unique<QWidget>();
    s.window->setAutoFillBackground(true);
    QPalette pal = s.window->palette();
    // The window fills its background from this palette role, so it takes the theme's screen
    // colour for the chosen mode instead of the toolkit's default.
    pal.setColor(QPalette::Window, theme::palette(dark).screenBackground);
    s.window->setPalette(pal);
    auto *layout = new QVBoxLayout(s.window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *stack = new PageStack(s.window.get());
    layout->addWidget(stack);
    Operator sara;
    sara.au = kSara;
    sara.name = QStringLiteral("سارا رضایی");
    HelpQustion a;
    a.code = QStringLiteral("a1");
    a.title = QStringLiteral("شرایط ارسال سفارش");
    a.widgetAu = kShop;
    s.screen = new ChatScreen(WidgetRepository::instance().getVisitor(kMaryam), {}, sara, dark, widgets,
                              QList<HelpQustion>{a}, QList<PartnerWidget>{});
    // Set before the screen is shown, so the answers are there from the first state on.
    s.screen->bloc()->setBotResponses(std::move(botResponses));
    stack->show(s.screen);
    s.window->resize(1280, 800);
    s.window->show();
    s.header = s.screen->findChild<ChatHeader *>();
    s.composer = s.screen->findChild<Composer *>();
    (void)QTest::qWaitFor([&] { return s.screen->listModel()->rowCount() > 0 && !s.screen->listModel()->animating(); },
                          5000);
    return s;
}

// The row of a stored message, or -1.
int rowOf(ChatScreen *screen, const QString &id)
{
    for (int row = 0; row < screen->listModel()->rowCount(); ++row) {
        if (screen->listModel()->message(row)->id == id)
            return row;
    }
    return -1;
}

}  // namespace

LUMENO_PICTURE_MAIN(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = lumeno::test::startScreenshots(argc, argv);
    if (!folder)
        return 2;
    const QDir &out = *folder;
    // Holds the preferences and the message boxes of this run and is deleted with them at the end,
    // so each run starts empty.
    QTemporaryDir scratch;
    usePreferenceFile(scratch.filePath(QStringLiteral("preferences.json")));
    preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
    setCredentialStore(std::make_unique<test::MemoryCredentialStore>());
    AppLocalizations::install(lookupAppLocalizations(QStringLiteral("fa")));
    platform::services().emojiPicker = std::make_shared<host::GridEmojiPicker>();
    // Its answer is left unset, so a pick would return nothing and no system file dialog can cover
    // the screen.
    platform::services().fileSelector = std::make_shared<composertest::FakeFileSelector>();
    test::servePicturesFromSampleHost();
    test::StandIn standIn;
    if (!standIn.start()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    initBoxStore(scratch.filePath(QStringLiteral("boxes")));
    initViListBox([] { return WidgetRepository::instance().getVisitorsBox(); });
    const QString browser = OperatorRepository::instance().broswerId();
    waitForResult(WidgetRepository::instance().updateVisitors(browser, {kShop}));
    // The quick replies the "." suggestions offer, as the session keeps them.
    waitForResult(WidgetRepository::instance().getQuickReplies(browser, kShop));
    auto widgets = std::make_shared<QList<MWidget>>();
    if (auto shop = waitForResult(WidgetRepository::instance().getWidget(browser, kShop)))
        widgets->append(*shop);
    // Every scene needs both the shop's widget and the visitor, so the run stops here rather than
    // photograph an empty chat.
    if (widgets->isEmpty() || !WidgetRepository::instance().getVisitor(kMaryam)) {
        std::fprintf(stderr, "the sample conversation did not load\n");
        return 1;
    }

    // Gathers the results with &=, so one failed picture does not stop the others but still turns
    // the exit code to 1.
    bool ok = true;
    // Six pictures per mode, twelve files in all, with the mode as the suffix of each name.
    for (const bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Written before the scenes are built, so code that reads the preference agrees with the
        // flag passed to makeScene.
        preferences().setBool(QStringLiteral("darkMode"), dark);
        {
            // Each scene lives in its own block: its window is destroyed before the next one
            // opens, and no typed text or open popup carries over.
            Scene s = makeScene(dark, widgets);
            s.composer->input()->setFocus();
            typeInto(s.composer->input(), QStringLiteral("."));
            ok &= test::saveWindow(s.window.get(), out.filePath(QStringLiteral("composer-suggestions-%1.png").arg(mode)));
        }
        {
            // The operator's last answer, taken into the composer by its menu's "edit".
            Scene s = makeScene(dark, widgets);
            const int row = rowOf(s.screen, QStringLiteral("5005"));
            bool edited = false;
            if (row >= 0) {
                MessageListView *list = s.screen->listView();
                // The menu opener is reached by position: the row's rectangle gives the bubble's
                // geometry, and the click goes to the list's viewport at the opener's centre.
                const RowGeometry g = s.screen->bubbles()->geometry(row, list->rowRect(row));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, g.opener.center());
                // The click returns with the menu still open, so it can be found as the active
                // popup. It is null if no menu came up, and edited then stays false.
                if (auto *menu = QApplication::activePopupWidget()) {
                    if (auto *edit = menu->findChild<QPushButton *>(QStringLiteral("editAction"))) {
                        QTest::mouseClick(edit, Qt::LeftButton);
                        // The edit reaches the composer through a newly shown state, so the wait
                        // is for that state's edit mode and not for the click.
                        edited = QTest::qWaitFor([&] { return s.screen->shown() && s.screen->shown()->editMode; }, 5000);
                    }
                }
            }
            if (!edited)
                std::printf("the answer could not be taken into the composer\n");
            ok &= edited;
            // Saved even when the edit failed, which leaves a picture of what was on screen; ok is
            // already false by then.
            ok &= test::saveWindow(s.window.get(), out.filePath(QStringLiteral("composer-edit-%1.png").arg(mode)));
        }
        {
            // The bot's answers to the visitor's last message, offered above the input.
            BotResponse shipping;
            shipping.dialog.r = QStringLiteral("سفارش‌ها در دو روز کاری ارسال می‌شوند.");
            shipping.percent = 86;
            BotResponse tracking;
            tracking.dialog.r = QStringLiteral("کد رهگیری در پیامک برایتان فرستاده شده است.");
            tracking.percent = 41;
            Scene s = makeScene(dark, widgets, {shipping, tracking});
            ok &= test::saveWindow(s.window.get(), out.filePath(QStringLiteral("composer-bot-response-%1.png").arg(mode)));
        }
        {
            Scene s = makeScene(dark, widgets);
            typeInto(s.composer->input(), QStringLiteral("سلام "));
            QTest::mouseClick(s.composer->emojiButton(), Qt::LeftButton);
            ok &= test::saveWindow(s.window.get(), out.filePath(QStringLiteral("composer-emoji-%1.png").arg(mode)));
        }
        {
            // No upload limit is known for the widget: the attach button says why.
            Scene s = makeScene(dark, widgets);
            s.composer->attachButton()->click();
            (void)QTest::qWaitFor([] { return AlertDialog::current() != nullptr; }, 5000);
            if (AlertDialog *alert = AlertDialog::current()) {
                QTest::qWaitForWindowExposed(alert);
                // Grabs the whole screen, because the alert is a window of its own and would be
                // missing from a picture of the scene's window.
                ok &= test::savePicture(QGuiApplication::primaryScreen()->grabWindow(0),
                                        out.filePath(QStringLiteral("composer-no-upload-%1.png").arg(mode)));
                // Dismisses the alert before the scene's window is destroyed, so it is not left
                // over the next picture.
                alert->action(0)->click();
            } else {
                ok = false;
            }
        }
        {
            Scene s = makeScene(dark, widgets);
            s.header->menuOpener()->click();
            // Gives the event loop 400 ms to open and paint the menu before the screen is grabbed.
            QTest::qWait(400);
            ok &= test::savePicture(QGuiApplication::primaryScreen()->grabWindow(0),
                                    out.filePath(QStringLiteral("chat-actions-menu-%1.png").arg(mode)));
            s.header->menu()->close();
        }
    }
    return ok ? 0 : 1;
}
