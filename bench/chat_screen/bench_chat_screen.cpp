// A conversation of 5,000 mixed messages on the chat screen: from the
// controller's publish to the list drawn, scrolling it end to end frame by
// frame, one incoming message, and the resident memory it takes above an
// empty window. Prints the figures.
//
//   QT_QPA_PLATFORM=offscreen build/bench/chat_screen/bench_chat_screen [messages]

#include "chat_screen/chat_screen_fixture.h"

#include "ui/chat/message_list_model.h"
#include "ui/chat/message_list_view.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace chatscreen;

namespace {

// Reads the VmRSS line of Linux's process status: after the six characters of the label, "  123456
// kB" is trimmed and cut at the space to give 123456. The result is -1 where the file or the line
// is absent. The file is read whole because proc files report a size of zero.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Builds the conversation from a cycle of twelve: one file, one voice message, one "seen" record,
// one reply and eight plain texts. Nothing is random, so a given count yields the same list in
// each run.
QList<MessagePtr> mixed(int count)
{
    static const QStringList texts{
        QStringLiteral("سلام، سفارشم هنوز نرسیده."),
        QStringLiteral("شماره سفارش را بفرمایید تا پیگیری کنم؛ معمولاً ارسال دو تا سه روز کاری طول می‌کشد و اگر "
                       "دیرتر شد حتماً خبر بدهید."),
        QStringLiteral("ممنون"),
        QStringLiteral("جزئیات در www.example.com/orders/1405 آمده است."),
    };
    QList<MessagePtr> box;
    QDateTime t(QDate(2026, 1, 1), QTime(9, 0));
    for (int i = 0; i < count; ++i) {
        // Every fortieth message, the first included, comes 20 hours after the one before and the
        // others 90 seconds after, which spreads the conversation over many days. Message 0 thus
        // falls at 05:00 on 2 January.
        t = t.addSecs(i % 40 == 0 ? 60 * 60 * 20 : 90);
        const QString time = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Multiples of 3 are Sara's, the remaining multiples of 7 John's and the rest Maryam's: 7
        // is John's, but 21 is Sara's.
        const QString from = i % 3 == 0 ? kSara : (i % 7 == 0 ? kJohn : kMaryam);
        const QString id = QStringLiteral("b%1").arg(i);
        switch (i % 12) {
        case 5:
            box << message(id, QStringLiteral("FILE"),
                           fileData(QStringLiteral("invoice-%1.pdf").arg(i),
                                    QStringLiteral("https://files.example.com/u/invoice-%1.pdf").arg(i), 1000 + i),
                           from, time);
            break;
        case 8:
            box << message(id, QStringLiteral("VOICE"), QStringLiteral("https://files.example.com/v/%1.ogg").arg(i),
                           from, time);
            break;
        case 10:
            // Has no text and comes from Maryam whatever the sender chosen above, yet takes its
            // place in the same run of times.
            box << message(id, QStringLiteral("seen"), QString(), kMaryam, time, QStringLiteral("all"));
            break;
        case 11:
            // Refers back three messages, so b11 answers b8, a voice message. As 12 is a multiple
            // of the four texts, this case picks the fourth one, with the web address, each time.
            box << message(id, QStringLiteral("TEXT"), texts.at(i % texts.size()), from, time,
                           QStringLiteral("sales"), QStringLiteral("b%1").arg(i - 3));
            break;
        default:
            box << message(id, QStringLiteral("TEXT"), texts.at(i % texts.size()), from, time);
        }
    }
    return box;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Set before any widget is built, so the window and the screen are laid out from right to left
    // from the start.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    AppLocalizations::install(std::make_unique<AppLocalizationsFa>());
    theme::installFonts();
    // An argument that is no number counts as 0 and gives an empty conversation; the figures below
    // allow for a run without frames.
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;

    QWidget window;
    window.resize(1280, 800);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
    QCoreApplication::processEvents();
    const QList<MessagePtr> box = mixed(count);
    QCoreApplication::processEvents();
    // Read once the empty window is up and the messages are built, so the later differences leave
    // out both and hold what the screen adds.
    const long baseKb = residentKb();

    auto *screen = new ChatScreen(maryam(), {}, sara(), false, shopWidgets(), QList<HelpQustion>{returnsArticle()},
                                  QList<PartnerWidget>{});
    screen->setEventSink([](ChatScreenEvent) {});
    // The layout hands the screen to the window, which then owns and deletes it.
    layout->addWidget(screen);
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    screen->showState(showing(box));
    // repaint() draws before it returns, where update() would only queue the work, so the time
    // taken covers the drawing itself.
    screen->listView()->viewport()->repaint();
    const double openMs = timer.nsecsElapsed() / 1e6;
    const long openKb = residentKb();

    // End to end, one wheel step a frame.
    MessageListView *list = screen->listView();
    std::vector<double> frames;
    // Goes from the newest messages towards the oldest. The cap on frames ends the loop should the
    // top never be reached.
    while (!list->atTop() && frames.size() < 200000) {
        timer.restart();
        list->scrollBy(120);
        list->viewport()->repaint();
        frames.push_back(timer.nsecsElapsed() / 1e6);
    }
    // Sorted in a copy. The p99 index is 0.99 of the size rounded down, so it stays in range: for
    // 1,000 frames it is 990, the tenth slowest.
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double worst = sorted.empty() ? 0 : sorted.back();
    const double p99 = sorted.empty() ? 0 : sorted[size_t(sorted.size() * 0.99)];
    double total = 0;
    for (double f : frames)
        total += f;
    // Taken before the return to the bottom, when the whole length of the list has been drawn
    // once.
    const long scrolledKb = residentKb();

    // The operator reads the newest rows when the message comes: they are
    // drawn once before, as on screen, so the figure is the new row's own.
    list->scrollToBottom();
    list->viewport()->repaint();
    // The copy shares its storage with box until the append separates them. That happens before
    // the clock restarts, so copying the 5,000 pointers is not in the figure.
    QList<MessagePtr> more = box;
    // The generated times stay within 2026 at the default count, so this date makes the message
    // the newest.
    more << message(QStringLiteral("new"), QStringLiteral("TEXT"), QStringLiteral("پیام تازه"), kMaryam,
                    QStringLiteral("2030-01-01 10:00:00"));
    timer.restart();
    screen->showState(showing(more));
    list->viewport()->repaint();
    const double incomingMs = timer.nsecsElapsed() / 1e6;

    std::printf("messages: %d (list rows %d)\n", count, screen->listModel()->rowCount());
    std::printf("publish to list drawn: %.1f ms (goal <= 100)\n", openMs);
    std::printf("scroll end to end: %zu frames, mean %.2f ms, p99 %.2f ms, worst %.2f ms (goal: none over 16)\n",
                frames.size(), frames.empty() ? 0 : total / frames.size(), p99, worst);
    std::printf("one incoming message to drawn: %.1f ms (goal at most 16)\n", incomingMs);
    std::printf("resident memory above an empty window: open %.1f MB, after scrolling all %.1f MB (goal <= 50)\n",
                (openKb - baseKb) / 1024.0, (scrolledKb - baseKb) / 1024.0);
    return 0;
}
