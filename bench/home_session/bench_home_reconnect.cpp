// A reconnection of a session whose visitors box holds 10,000 conversations:
// the socket is dropped, the conversations change meanwhile, and the socket
// comes back. From its connect to the heads caught up, and the event loop's
// longest stall in between.
#include "session_bench.h"
#include "many_conversations.h"

#include "data/box/box.h"
#include "data/repository/widget_repository.h"
#include "socketio/socket_io_client.h"
#include "ui/utils/core/listerners_manager.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

using namespace lumeno;
using namespace lumeno::test;

int main(int argc, char **argv)
{
    headlessBenchmark();
    QApplication app(argc, argv);
    quietLog();
    const int conversations = 10000;
    const int runs = 3;

    HomeFixture fixture;
    std::optional<LiveSession> session = startLiveSession(fixture, conversations, 120000);
    if (!session)
        return 1;
    auto &bloc = session->bloc;

    const QString firstAu = QStringLiteral("vb%1").arg(0, 8, 10, QLatin1Char('0'));
    const QString lastAu = QStringLiteral("vb%1").arg(conversations - 1, 8, 10, QLatin1Char('0'));
    bool ok = true;
    for (int run = 1; run <= runs; ++run) {
        const QString expected = QStringLiteral("&^:-spli-ter&^:-hello again %1").arg(run);
        const auto caughtUp = [&] {
            const VisitorPtr first = WidgetRepository::instance().getVisitor(firstAu);
            const VisitorPtr last = WidgetRepository::instance().getVisitor(lastAu);
            return viListBox()->size() == conversations && first && last
                   && first->lastMessage.value_or(QString()).endsWith(expected)
                   && last->lastMessage.value_or(QString()).endsWith(expected);
        };
        fixture.standIn().fault(QStringLiteral("socket.io"), QStringLiteral("refuse"));
        if (!QTest::qWaitFor([&] { return fixture.standIn().socketRooms().isEmpty() && !bloc->socket()->isConnected(); },
                             20000))
            return std::fprintf(stderr, "the socket did not go down\n"), 1;
        // A night of visitors while it was down.
        fixture.standIn().patchState(Json{{"visitors", manyConversations(conversations, run)}});

        StallMeter meter;
        QElapsedTimer clock;
        qint64 caughtAt = -1;
        bool connected = false;
        const auto onConnect = QObject::connect(bloc->socket(), &sio::SocketIoClient::connected, [&] {
            connected = true;
            meter.start();
            clock.start();
        });
        int reloads = 0;
        const auto onReload = QObject::connect(bloc.get(), &HomeBloc::reloaded, [&] { ++reloads; });
        const int listener = viListBox()->addListener([&] {
            if (connected && caughtAt < 0 && caughtUp())
                caughtAt = clock.elapsed();
        });
        fixture.standIn().fault(QStringLiteral("socket.io"), QString());
        const bool done = QTest::qWaitFor([&] { return caughtAt >= 0; }, 120000);
        // The rest of the reload's work, with the stall meter still running.
        (void)QTest::qWaitFor([&] { return !viListPaused() && caughtUp(); }, 5000);
        meter.stop();
        QObject::disconnect(onConnect);
        viListBox()->removeListener(listener);
        std::printf("run %d: socket connect to %d heads caught up: %lld ms%s; longest event-loop stall: %.1f ms "
                    "(goal: at most 50 ms)\n",
                    run, conversations, (long long)caughtAt, done ? "" : " (never)", meter.worstMs());
        ok &= done;
        // The next run starts from a quiet session: joined, its reload ended.
        (void)QTest::qWaitFor([&] {
            return !fixture.standIn().socketRooms().isEmpty() && reloads > 0 && !viListPaused();
        }, 20000);
        QObject::disconnect(onReload);
    }
    bloc->close();
    return ok ? 0 : 1;
}
