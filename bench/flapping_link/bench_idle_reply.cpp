// What a reply costs after a pause: the time from Enter to the service's
// confirmation, for pauses shorter than a connection may stay idle before
// the console opens a fresh one, between that and the stand-in's own idle
// time-out (5 s), and longer than that. Straight to the stand-in, no link.
//   bench_idle_reply [rounds]
#include "console_run.h"

#include "ui/chat/message_list_model.h"
#include "ui/utils/core/listerners_manager.h"

#include <QApplication>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Enter on that text, and the time until its bubble is the service's message.
qint64 enterToConfirmed(ChatScreen &chat, const QString &text)
{
    MessageListModel *model = chat.listModel();
    const auto confirmed = [&] {
        for (int i = 0; i < model->rowCount(); ++i) {
            const MessagePtr m = model->message(i);
            if (m->data == text && !m->id.startsWith(QLatin1String("sending")) && !model->leaving(i))
                return true;
        }
        return false;
    };
    QWidget *input = chat.composerSlot()->focusProxy();
    input->setFocus();
    QTest::keyClicks(input, text);
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 ms = -1;
    const auto check = [&] {
        if (ms < 0 && confirmed()) {
            ms = clock.elapsed();
            loop.quit();
        }
    };
    QObject watching;
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &watching, check);
    QObject::connect(model, &QAbstractItemModel::dataChanged, &watching, check);
    QObject::connect(model, &QAbstractItemModel::modelReset, &watching, check);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, &watching, check);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    clock.start();
    QTest::keyClick(input, Qt::Key_Return);
    check();
    if (ms < 0)
        loop.exec();
    return ms;
}

}  // namespace

int main(int argc, char **argv)
{
    headlessBenchmark();
    QApplication app(argc, argv);
    quietLog();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    ConsoleRun run;
    if (!run.fixture.start())
        return std::fprintf(stderr, "the stand-in did not start\n"), 1;
    run.fixture.reset(kSara);
    const QString au = QStringLiteral("visita0001");
    if (!run.openConsole(au) || !run.openConversation(au))
        return std::fprintf(stderr, "the console did not come up\n"), 1;
    // The first reply opens whatever it needs; not measured.
    if (enterToConfirmed(*run.chat(), QStringLiteral("warming up")) < 0)
        return std::fprintf(stderr, "the first reply was not confirmed\n"), 1;

    std::printf("Enter to the confirmed reply, %d rounds a pause, straight to the stand-in:\n", rounds);
    int failed = 0;
    int n = 0;
    for (const int pauseMs : {1000, 3000, 6000}) {
        QList<qint64> times;
        for (int r = 0; r < rounds; ++r) {
            QTest::qWait(pauseMs);
            const qint64 ms = enterToConfirmed(*run.chat(), QStringLiteral("reply after a pause %1").arg(++n));
            if (ms < 0)
                ++failed;
            else
                times << ms;
        }
        std::sort(times.begin(), times.end());
        if (times.isEmpty()) {
            std::printf("  after %d s: none confirmed\n", pauseMs / 1000);
            continue;
        }
        std::printf("  after %d s: median %lld ms, fastest %lld, slowest %lld (%lld of %d confirmed)\n", pauseMs / 1000,
                    (long long)times.at(times.size() / 2), (long long)times.first(), (long long)times.last(),
                    (long long)times.size(), rounds);
    }
    run.window.reset();
    return failed == 0 ? 0 : 1;
}
