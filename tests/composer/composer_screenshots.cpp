// Pictures of the composer and the chat header as the operator sees them:
// Persian, right to left, light and dark. Run by scripts/screenshots.sh on a
// virtual screen; the folder to write to is its one argument.

#include "composer_fakes.h"
#include "data/source/preference_store.h"
#include "gen_l10n/app_localizations.h"
#include "platform/services.h"
#include "plugins/emoji_picker.h"
#include "support/screenshot.h"
#include "ui/chat/chat_header.h"
#include "ui/chat/composer.h"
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

using namespace lumeno;
using namespace composertest;

namespace {

ChatScreenShowMessages sampleState()
{
    ChatScreenShowMessages s;
    s.visitor = std::make_shared<Visitor>();
    s.visitor->au = QStringLiteral("visita0001");
    s.visitor->widgetAu = QStringLiteral("wishop0001");
    s.visitor->ip = QStringLiteral("185.12.4.7");
    s.visitor->name = QStringLiteral("مریم احمدی");
    s.quickReplies = {std::make_shared<QuickReply>(QString(), QStringLiteral("خوش‌آمد"), QStringLiteral("سلام، به فروشگاه خوش آمدید. چطور کمکتان کنم؟")),
                      std::make_shared<QuickReply>(QString(), QStringLiteral("زمان ارسال"), QStringLiteral("سفارش‌ها در دو روز کاری ارسال می‌شوند.")),
                      std::make_shared<QuickReply>(QString(), QStringLiteral("پیگیری"), QStringLiteral("کد رهگیری در پیامک برایتان فرستاده شده است."))};
    Team t;
    t.code = QStringLiteral("sales");
    t.title = QStringLiteral("فروش");
    t.image = QStringLiteral("🛒");
    s.team = t;
    s.teamSeen = {{QStringLiteral("support"), false}};
    return s;
}

std::shared_ptr<QList<MWidget>> sampleWidgets()
{
    MWidget shop;
    shop.au = QStringLiteral("wishop0001");
    Team sales;
    sales.code = QStringLiteral("sales");
    sales.title = QStringLiteral("فروش");
    sales.image = QStringLiteral("🛒");
    Team support = sales;
    support.code = QStringLiteral("support");
    support.title = QStringLiteral("پشتیبانی");
    support.image = QStringLiteral("🛠️");
    Team billing = sales;
    billing.code = QStringLiteral("billing");
    billing.title = QStringLiteral("مالی");
    billing.image = QStringLiteral("💳");
    shop.config.departements = {sales, support, billing};
    return std::make_shared<QList<MWidget>>(QList<MWidget>{shop});
}

// A chat pane's top and bottom: the header, an empty middle, the chips and the composer.
struct Scene {
    std::unique_ptr<RecordingBloc> bloc;
    std::unique_ptr<QWidget> window;
    ChatHeader *header = nullptr;
    Composer *composer = nullptr;
};

Scene makeScene(bool dark)
{
    Scene s;
    s.bloc = std::make_unique<RecordingBloc>(sampleWidgets());
    s.window = std::make_unique<QWidget>();
    s.window->setAutoFillBackground(true);
    QPalette pal = s.window->palette();
    pal.setColor(QPalette::Window, theme::palette(dark).screenBackground);
    pal.setColor(QPalette::WindowText, theme::palette(dark).bodyText);
    pal.setColor(QPalette::Text, theme::palette(dark).bodyText);
    pal.setColor(QPalette::Base, theme::palette(dark).screenBackground);
    s.window->setPalette(pal);
    theme::markDark(s.window.get(), dark);
    auto *column = new QVBoxLayout(s.window.get());
    column->setContentsMargins(theme::kChatSideMarginWide, 0, theme::kChatSideMarginWide, 20);
    // Every part centred on the one column, each up to its own width, as in the chat screen.
    const auto centred = [column](QWidget *part, int maxWidth) {
        auto *row = new QHBoxLayout;
        row->addStretch(0);
        part->setMaximumWidth(maxWidth);
        part->setSizePolicy(QSizePolicy::Expanding, part->sizePolicy().verticalPolicy());
        row->addWidget(part, 1);
        row->addStretch(0);
        column->addLayout(row);
    };
    ChatHeaderContext headerContext;
    headerContext.visitor = sampleState().visitor;
    headerContext.dark = dark;
    s.header = new ChatHeader(*s.bloc, headerContext);
    centred(s.header, theme::kChatHeaderMaxWidth);
    column->addStretch(1);
    Operator sara;
    sara.au = QStringLiteral("opsara0001");
    centred(new DepartmentChips(*s.bloc, sara, dark), theme::kChatChipsMaxWidth);
    ComposerContext context;
    context.dark = dark;
    HelpQustion a;
    a.code = QStringLiteral("a1");
    a.title = QStringLiteral("شرایط ارسال سفارش");
    a.widgetAu = QStringLiteral("wishop0001");
    context.helpQuestions = {a};
    s.composer = new Composer(*s.bloc, context);
    centred(s.composer, theme::kComposerMaxWidth);
    s.window->resize(1280, 800);
    s.window->show();
    s.bloc->show(sampleState());
    return s;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = lumeno::test::startScreenshots(argc, argv);
    if (!folder)
        return 2;
    const QDir &out = *folder;
    QTemporaryDir scratch;
    usePreferenceFile(scratch.filePath(QStringLiteral("preferences.json")));
    AppLocalizations::install(lookupAppLocalizations(QStringLiteral("fa")));
    platform::services().emojiPicker = std::make_shared<host::GridEmojiPicker>();
    platform::services().fileSelector = std::make_shared<composertest::FakeFileSelector>();

    bool ok = true;
    for (const bool dark : {false, true}) {
        const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");
        {
            Scene s = makeScene(dark);
            s.composer->input()->setFocus();
            typeInto(s.composer->input(), QStringLiteral("."));
            ok &= test::saveWindow(s.window.get(), out.filePath(QStringLiteral("composer-suggestions-%1.png").arg(mode)));
        }
        {
            Scene s = makeScene(dark);
            auto state = sampleState();
            state.editMode = true;
            state.replyOn = std::make_shared<Message>(QStringLiteral("m1"), QStringLiteral("TEXT"),
                                                      QStringLiteral("سفارش شما فردا ارسال می‌شود."), std::nullopt,
                                                      OptText("opsara0001"), OptText("visita0001"),
                                                      OptText("2024-05-12 08:00:00"), OptText("sales"));
            s.bloc->show(state);
            ok &= test::saveWindow(s.window.get(), out.filePath(QStringLiteral("composer-edit-%1.png").arg(mode)));
        }
        {
            // The bot's answers to the visitor's last message, offered above the input.
            Scene s = makeScene(dark);
            auto state = sampleState();
            BotResponse shipping;
            shipping.dialog.r = QStringLiteral("سفارش‌ها در دو روز کاری ارسال می‌شوند.");
            shipping.percent = 86;
            BotResponse tracking;
            tracking.dialog.r = QStringLiteral("کد رهگیری در پیامک برایتان فرستاده شده است.");
            tracking.percent = 41;
            state.botResponse = QList<BotResponse>{shipping, tracking};
            s.bloc->show(state);
            ok &= test::saveWindow(s.window.get(), out.filePath(QStringLiteral("composer-bot-response-%1.png").arg(mode)));
        }
        {
            Scene s = makeScene(dark);
            typeInto(s.composer->input(), QStringLiteral("سلام "));
            s.composer->pressEmoji();
            ok &= test::saveWindow(s.window.get(), out.filePath(QStringLiteral("composer-emoji-%1.png").arg(mode)));
        }
        {
            // No upload limit is known for the widget: the attach button says why.
            Scene s = makeScene(dark);
            s.composer->attachButton()->click();
            (void)QTest::qWaitFor([] { return AlertDialog::current() != nullptr; }, 5000);
            if (AlertDialog *alert = AlertDialog::current()) {
                QTest::qWaitForWindowExposed(alert);
                ok &= test::savePicture(QGuiApplication::primaryScreen()->grabWindow(0),
                                        out.filePath(QStringLiteral("composer-no-upload-%1.png").arg(mode)));
                alert->action(0)->click();
            } else {
                ok = false;
            }
        }
        {
            Scene s = makeScene(dark);
            s.header->menuOpener()->click();
            QTest::qWait(400);
            ok &= test::savePicture(QGuiApplication::primaryScreen()->grabWindow(0),
                                    out.filePath(QStringLiteral("chat-actions-menu-%1.png").arg(mode)));
            s.header->menu()->close();
        }
    }
    return ok ? 0 : 1;
}
