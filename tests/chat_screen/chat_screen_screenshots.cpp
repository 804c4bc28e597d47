// Pictures of the chat screen as the console shows it: a conversation with
// every kind of message, a picture open in the viewer and an article page,
// in Persian, light and dark, wide and narrow. Run by scripts/screenshots.sh
// on a virtual screen; the folder to write to is its one argument.

#include "support/picture_network.h"
#include "support/screenshot.h"
#include "chat_screen_fixture.h"

#include "envelope/http_listener.h"
#include "data/source/server_settings.h"
#include "ui/chat/message_list_view.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/console_style.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

using namespace chatscreen;

namespace {

bool save(QWidget *window, const QString &path)
{
    QTest::qWait(500);  // layout, pictures and the first paint settle
    const bool ok = window->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = lumeno::test::startScreenshots(argc, argv);
    if (!folder)
        return 2;
    AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
    const QDir &out = *folder;
    HttpListener pictures;
    pictures.reply.contentType = "image/png";
    pictures.reply.body = lumeno::test::samplePicturePng();
    lumeno::test::servePicturesFromSampleHost();
    const QString sentPicture = QStringLiteral("https://%1/u/box.png").arg(lumeno::test::kSampleFileHost);
    ServerSettings settings;
    settings.web = QUrl(pictures.root());
    setServerSettings(settings);

    bool ok = true;
    for (const bool dark : {false, true}) {
        for (const int width : {1280, 1000}) {
            const QString name = QStringLiteral("%1-%2").arg(width >= 1200 ? QStringLiteral("wide") : QStringLiteral("narrow"),
                                                            dark ? QStringLiteral("dark") : QStringLiteral("light"));
            QWidget window;
            window.resize(width, 800);
            QPalette pal = window.palette();
            pal.setColor(QPalette::Window, theme::palette(dark).screenBackground);
            window.setPalette(pal);
            window.setAutoFillBackground(true);
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *stack = new PageStack(&window);
            layout->addWidget(stack);
            auto *screen = new ChatScreen(maryam(), {}, sara(), dark, shopWidgets(),
                                          QList<HelpQustion>{returnsArticle()}, QList<PartnerWidget>{});
            screen->setEventSink([](ChatScreenEvent) {});
            stack->show(screen);
            window.show();
            QTest::qWait(50);
            VisitorPtr typing = maryam();
            typing->isTyping = true;
            typing->isTypingVal = QStringLiteral("order number is 1405-2231");
            screen->showState(showing(everyKind(sentPicture), typing));
            ok &= save(&window, out.filePath(QStringLiteral("chat-%1.png").arg(name)));
            // Older rows: the form answers at the top.
            screen->listView()->scrollBy(2000);
            ok &= save(&window, out.filePath(QStringLiteral("chat-older-%1.png").arg(name)));
            screen->listView()->scrollToBottom();
            screen->pressRow(rowOfId(*screen, QStringLiteral("m05")), RowHit::Picture);
            ok &= save(&window, out.filePath(QStringLiteral("image-view-%1.png").arg(name)));
            stack->pop();
            screen->pressRow(rowOfId(*screen, QStringLiteral("m07")), RowHit::Article);
            ok &= save(&window, out.filePath(QStringLiteral("article-%1.png").arg(name)));
            stack->pop();
            // A visitor's megabyte in one run: its beginning and "…".
            auto state = showing({message(QStringLiteral("long"), QStringLiteral("TEXT"),
                                          QStringLiteral("سلام").repeated(1 << 18), kMaryam,
                                          QStringLiteral("2026-12-15 10:00:00"))});
            screen->showState(state);
            ok &= QTest::qWaitFor([&] { return !screen->listModel()->animating(); }, 5000);
            ok &= save(&window, out.filePath(QStringLiteral("chat-long-message-%1.png").arg(name)));
            screen->showState(showing({}));
            ok &= save(&window, out.filePath(QStringLiteral("chat-empty-%1.png").arg(name)));
            if (width >= 1200) {
                // A sent picture that cannot be fetched: its place keeps the picture's shape.
                screen->showState(showing({message(QStringLiteral("gone"), QStringLiteral("FILE"),
                                                   fileData(QStringLiteral("receipt.jpg"),
                                                            QStringLiteral("https://gone.example.invalid/receipt.jpg"), 48213),
                                                   kMaryam, QStringLiteral("2026-12-15 10:00:00"))}));
                ok &= save(&window, out.filePath(QStringLiteral("chat-picture-failed-%1.png").arg(name)));
            }
        }
    }
    return ok ? 0 : 1;
}
