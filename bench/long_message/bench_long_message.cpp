// A visitor's message of one megabyte in one run: how long the link finder,
// the chat bubble (publish to drawn), the text opened for selection, the
// conversation row's preview and the reply strip take for it; and a file whose
// name is a megabyte long, from publish to drawn and for each later repaint.
// Prints the figures.
//
//   QT_QPA_PLATFORM=offscreen build/bench/long_message/bench_long_message

#include "chat_screen/chat_screen_fixture.h"
#include "home/home_fixture.h"

#include "ui/chat/composer.h"
#include "ui/chat/message_list_view.h"
#include "ui/conv_screen/conversation_rows.h"
#include "ui/utils/core/linkify.h"
#include "ui/utils/widgets/copyable_text.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QVBoxLayout>

#include <cstdio>

namespace {

double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

// Maryam's conversation filling a window of the console's size, shown.
chatscreen::ChatScreen *showChatScreen(QWidget &window)
{
    using namespace chatscreen;
    window.resize(1280, 800);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *screen = new ChatScreen(maryam(), {}, sara(), false, shopWidgets(), {}, {});
    screen->setEventSink([](ChatScreenEvent) {});
    layout->addWidget(screen);
    window.show();
    QCoreApplication::processEvents();
    return screen;
}

}  // namespace

int main(int argc, char **argv)
{
    using namespace chatscreen;
    QApplication app(argc, argv);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
    theme::installFonts();

    const QList<std::pair<const char *, QString>> texts{
        {"one letter", QStringLiteral("x").repeated(1 << 20)},
        {"persian letters", QStringLiteral("سلام").repeated(1 << 18)},
        {"digits", QStringLiteral("0123456789").repeated((1 << 20) / 10)},
    };
    for (const auto &[name, text] : texts) {
        QElapsedTimer t;
        t.start();
        const auto pieces = linkify(text);
        const double linkMs = ms(t);

        QWidget window;
        ChatScreen *screen = showChatScreen(window);
        auto state = showing({message(QStringLiteral("long"), QStringLiteral("TEXT"), text, kMaryam,
                                      QStringLiteral("2026-12-15 10:00:00"))});
        t.restart();
        screen->showState(state);
        screen->listView()->viewport()->repaint();
        const double bubbleMs = ms(t);

        // The text opened for selection, as a click on the bubble opens it.
        t.restart();
        {
            CopyableSelectableText open(text, {theme::font(theme::kBubbleTextSize, theme::kBubbleTextWeight), Qt::white,
                                               Qt::white, Qt::AlignRight | Qt::AlignAbsolute},
                                        true, false, LinkOptions{}, &window);
            open.setGeometry(0, 0, 400, open.heightForWidth(400));
            open.show();
            open.repaint();
        }
        const double openMs = ms(t);

        // The reply strip of the composer for that message.
        state.replyMode = true;
        state.replyOn = state.messages.first();
        t.restart();
        screen->showState(state);
        window.repaint();
        const double stripMs = ms(t);

        // The conversation row whose last message it is.
        auto head = lumeno::test::visitor(kMaryam, QStringLiteral("opsara0001"), QStringLiteral("2026-12-15 10:00:00"));
        head->lastMessage = kMaryam + QString::fromLatin1(kLastMessageSeparator) + text;
        QListView rows;
        VisitorListModel model;
        ConversationDelegate delegate(false);
        rows.setModel(&model);
        rows.setItemDelegate(&delegate);
        rows.resize(360, 600);
        rows.show();
        t.restart();
        model.setRows({head}, {}, nullptr);
        rows.repaint();
        const double rowMs = ms(t);

        std::printf("%-16s %7lld characters: links %.1f ms (%lld pieces), bubble %.1f ms, reply strip %.1f ms, "
                    "list row %.1f ms, open text %.1f ms (goal <= 100 each)\n",
                    name, qlonglong(text.size()), linkMs, qlonglong(pieces.size()), bubbleMs, stripMs, rowMs, openMs);
    }

    const QList<std::pair<const char *, QString>> names{
        {"file name", QStringLiteral("x").repeated(1 << 20) + QStringLiteral(".pdf")},
        {"file extension", QStringLiteral("a.") + QStringLiteral("x").repeated(1 << 20)},
    };
    for (const auto &[name, fileName] : names) {
        QWidget window;
        ChatScreen *screen = showChatScreen(window);
        lumeno::json::Json data = lumeno::json::Json::object();
        data["name"] = fileName.toStdString();
        data["url"] = "https://example.com/f.pdf";
        data["size"] = 2048;
        QElapsedTimer t;
        t.start();
        const auto state = showing({message(QStringLiteral("file"), QStringLiteral("FILE"),
                                            lumeno::json::dumpText(data), kMaryam, QStringLiteral("2026-12-15 10:00:00"))});
        screen->showState(state);
        screen->listView()->viewport()->repaint();
        const double bubbleMs = ms(t);
        constexpr int kRepaints = 20;
        t.restart();
        for (int i = 0; i < kRepaints; ++i)
            screen->listView()->viewport()->repaint();
        const double repaintMs = ms(t) / kRepaints;
        std::printf("%-16s %7lld characters: bubble %.1f ms, each repaint %.1f ms (goal <= 100, <= 16)\n", name,
                    qlonglong(fileName.size()), bubbleMs, repaintMs);
    }
    return 0;
}
