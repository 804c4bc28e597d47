// Pictures of the chat screen as the console shows it, through its own
// controller and the stand-in: a conversation with every kind of message, a
// text on its way and one the server refused, a picture open in the viewer
// and an article page, in Persian, light and dark, wide and narrow. Run by
// scripts/screenshots.sh on a virtual screen; the folder to write to is its
// one argument.

#include "support/sample_console.h"
#include "support/screenshot.h"
#include "chat_screen_fixture.h"

#include "data/channels.h"
#include "data/repository/visitor_repository.h"
#include "ui/chat/chat_header.h"
#include "ui/chat/content_views.h"
#include "ui/chat/message_list_view.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>

using namespace chatscreen;
using namespace lumeno::test;

namespace {

const QString kEmma = QStringLiteral("visitb0002");
const QString kLucas = QStringLiteral("visitc0003");

bool save(QWidget *window, const QString &path)
{
    QTest::qWait(500);  // layout, pictures and the first paint settle
    const bool ok = window->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

// The messages as the server holds them, in a conversation's channel.
nlohmann::ordered_json onServer(const QList<MessagePtr> &messages, const QString &visitor, const QString &widget)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const MessagePtr &m : messages) {
        // Copies on their way and edits are the console's own, not the server's.
        if (m->id.startsWith(QLatin1String("sending")) || m->type == QLatin1String("EDIT"))
            continue;
        nlohmann::ordered_json one = m->toJsonObject();
        one["visitor"] = visitor.toStdString();
        one["channel"] = QStringLiteral("%1-%2").arg(visitor, widget).toStdString();
        // The sample conversations are in their widget's first department,
        // the one the chat shows when it opens.
        if (one["department"] == "sales")
            one["department"] = "firstDefault";
        list.push_back(std::move(one));
    }
    return list;
}

// The conversation opened on its own page, its controller reading it from the server.
ChatScreen *openConversation(PageStack *stack, const QString &visitorAu, const Operator &op, bool dark)
{
    VisitorPtr visitor = WidgetRepository::instance().getVisitor(visitorAu);
    if (!visitor)
        return nullptr;
    QList<MWidget> widgets;
    if (auto w = waitForResult(WidgetRepository::instance().getWidget(OperatorRepository::instance().broswerId(),
                                                                       visitor->widgetAu)))
        widgets << *w;
    auto *screen = new ChatScreen(visitor, {}, op, dark, std::make_shared<QList<MWidget>>(widgets),
                                  QList<HelpQustion>{returnsArticle()}, QList<PartnerWidget>{});
    stack->show(screen);
    const bool shown = waitUntil([&] { return screen->shown() != nullptr; });
    return shown ? screen : nullptr;
}

// Scrolls up from the bottom until the row stands whole in the list.
bool bringIntoView(ChatScreen *screen, int row)
{
    MessageListView *list = screen->listView();
    list->scrollToBottom();
    for (int i = 0; i < 100; ++i) {
        QTest::qWait(20);
        if (list->viewport()->rect().contains(list->rowRect(row)))
            return true;
        list->scrollBy(120);
    }
    return false;
}

// The refused copy stays in the conversation's box, as it does for the
// operator; the next run's pictures start from the server's conversation.
void dropUnsent(const QString &channel)
{
    std::shared_ptr<Box> box = VisitorRepository::instance().getMessageBox(channel);
    QList<BoxKey> unsent;
    for (const BoxKey &key : box->keys()) {
        const std::optional<BoxValue> value = box->get(key);
        const auto m = value ? value->recordAs<Message>() : nullptr;
        if (m && m->id.startsWith(QLatin1String("sending")))
            unsent << key;
    }
    box->deleteAll(unsent);
}

}  // namespace

LUMENO_PICTURE_MAIN(int argc, char **argv)
{
    QApplication app(argc, argv);
    const std::optional<QDir> folder = lumeno::test::startScreenshots(argc, argv);
    if (!folder)
        return 2;
    AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
    const QDir &out = *folder;
    QTemporaryDir scratch;
    StandIn standIn;
    if (!startSampleConsole(scratch, standIn))
        return 1;
    const std::optional<Operator> op = waitForResult(OperatorRepository::instance().getOp(kSara));
    if (!op) {
        std::fprintf(stderr, "the operator could not be read\n");
        return 1;
    }

    // Maryam's conversation holds every kind of row; Emma's a megabyte in one
    // run and a picture that cannot be fetched; Lucas's nothing yet.
    const QString sentPicture = QStringLiteral("https://%1/u/box.png").arg(kSampleFileHost);
    nlohmann::ordered_json messages = onServer(everyKind(sentPicture), kMaryam, kShop);
    for (auto &m : onServer({message(QStringLiteral("long"), QStringLiteral("TEXT"),
                                     QStringLiteral("سلام").repeated(1 << 18), kEmma,
                                     QStringLiteral("2026-12-15 10:00:00")),
                             message(QStringLiteral("gone"), QStringLiteral("FILE"),
                                     fileData(QStringLiteral("receipt.jpg"),
                                              QStringLiteral("https://gone.example.invalid/receipt.jpg"), 48213),
                                     kEmma, QStringLiteral("2026-12-15 10:01:00"))},
                            kEmma, kShop))
        messages.push_back(std::move(m));
    standIn.patchState({{"messages", messages}});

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
            window.show();
            QTest::qWait(50);

            ChatScreen *screen = openConversation(stack, kMaryam, *op, dark);
            if (!screen) {
                std::printf("the conversation did not open\n");
                ok = false;
                continue;
            }
            // The whole page of messages in, laid out and still.
            ok &= waitUntil([&] { return rowOfId(*screen, QStringLiteral("m07")) >= 0 && !screen->listModel()->animating(); });
            QTest::qWait(100);
            ok &= save(&window, out.filePath(QStringLiteral("chat-%1.png").arg(name)));
            // Older rows: the form answers at the top.
            screen->listView()->scrollBy(2000);
            QTest::qWait(100);
            ok &= save(&window, out.filePath(QStringLiteral("chat-older-%1.png").arg(name)));
            screen->listView()->scrollToBottom();
            QTest::qWait(200);
            // The sent picture and the article, opened by a click on them.
            for (const auto &[id, picture] : {std::pair{QStringLiteral("m05"), QStringLiteral("image-view")},
                                              std::pair{QStringLiteral("m07"), QStringLiteral("article")}}) {
                const int row = rowOfId(*screen, id);
                if (row < 0)
                    continue;
                if (!bringIntoView(screen, row))
                    continue;
                const RowGeometry g = screen->bubbles()->geometry(row, screen->listView()->rowRect(row));
                QWidget *before = stack->top();
                QTest::mouseClick(screen->listView()->viewport(), Qt::LeftButton, {}, g.content.center());
                if (waitUntil([&] { return stack->top() != before; })) {
                    ok &= save(&window, out.filePath(QStringLiteral("%1-%2.png").arg(picture, name)));
                    stack->pop();
                    QTest::qWait(200);
                }
            }
            screen->listView()->scrollToBottom();
            // A text on its way, then the same refused: marked in words.
            if (QWidget *input = screen->composerSlot()->focusProxy()) {
                standIn.fault(QStringLiteral("chat/send.php"), QStringLiteral("hold"));
                input->setFocus();
                // Persian comes through the input method, as from the operator's keyboard layout.
                QInputMethodEvent typed;
                typed.setCommitString(QStringLiteral("ممنون از صبرتان"));
                QApplication::sendEvent(input, &typed);
                QTest::keyClick(input, Qt::Key_Return);
                const auto pending = [&] {
                    for (int i = 0; i < screen->listModel()->rowCount(); ++i)
                        if (screen->listModel()->message(i)->id.startsWith(QLatin1String("sending")))
                            return i;
                    return -1;
                };
                ok &= waitUntil([&] { return pending() >= 0; });
                ok &= save(&window, out.filePath(QStringLiteral("chat-sending-%1.png").arg(name)));
                standIn.fault(QStringLiteral("chat/send.php"), QStringLiteral("refuse"));
                ok &= waitUntil([&] { return pending() >= 0 && screen->bubbles()->view(pending()).notSent; });
                ok &= save(&window, out.filePath(QStringLiteral("chat-not-sent-%1.png").arg(name)));
                standIn.fault(QStringLiteral("chat/send.php"), QString());
            }
            stack->pop();
            dropUnsent(channelIdMaker(kMaryam, kShop));
            QTest::qWait(100);

            if (ChatScreen *emma = openConversation(stack, kEmma, *op, dark)) {
                ok &= QTest::qWaitFor([&] { return !emma->listModel()->animating(); }, 5000);
                bringIntoView(emma, rowOfId(*emma, QStringLiteral("long")));
                ok &= save(&window, out.filePath(QStringLiteral("chat-long-message-%1.png").arg(name)));
                if (width >= 1200) {
                    emma->listView()->scrollToBottom();
                    ok &= waitUntil([] {
                        return PictureCache::instance().status(FileWidget::previewAddress(
                                   QStringLiteral("https://gone.example.invalid/receipt.jpg")))
                               == PictureCache::Status::Failed;
                    });
                    ok &= save(&window, out.filePath(QStringLiteral("chat-picture-failed-%1.png").arg(name)));
                }
                stack->pop();
                QTest::qWait(100);
            } else {
                ok = false;
            }
            if (openConversation(stack, kLucas, *op, dark)) {
                ok &= save(&window, out.filePath(QStringLiteral("chat-empty-%1.png").arg(name)));
                stack->pop();
                QTest::qWait(100);
            } else {
                ok = false;
            }
        }
    }
    return ok ? 0 : 1;
}
