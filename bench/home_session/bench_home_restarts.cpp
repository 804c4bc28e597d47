// The stand-in restarted 20 times during a live session while the scripted
// visitor sends a message every 200 ms; afterwards the conversation, opened
// as the chat opens it, must hold every message sent exactly once, in order.
#include "session_bench.h"

#include "data/box/box.h"
#include "data/repository/visitor_repository.h"
#include "socketio/socket_io_client.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace lumeno;
using namespace lumeno::test;

int main(int argc, char **argv)
{
    headlessBenchmark();
    QApplication app(argc, argv);
    quietLog();
    const int restarts = 20;
    const int messagesBetween = 5;  // one every 200 ms

    HomeFixture fixture;
    std::optional<LiveSession> session = startLiveSession(fixture, 0, 15000);
    if (!session)
        return 1;
    auto &bloc = session->bloc;
    // Starts at one for the connection the session already has; the handler sees only later ones.
    int connections = 1;
    QObject::connect(bloc->socket(), &sio::SocketIoClient::connected, [&] { ++connections; });

    const auto conversation = fixture.standIn().openConversation(QStringLiteral("wishop0001"), QStringLiteral("start"));
    if (!conversation)
        return std::fprintf(stderr, "no conversation\n"), 1;
    const auto liveBox = VisitorRepository::instance().getMessageBox(conversation->channel);
    QTest::qWaitFor([&] { return liveBox->size() == 1; }, 10000);

    QStringList sent;
    int refused = 0;
    int n = 0;
    const auto sendSome = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // Only an accepted message is expected in the box later. A refused one still uses up
            // its number, so the texts may skip while the ids in sent stay in sending order.
            if (const auto s = fixture.standIn().visitorMessage(conversation->au, QStringLiteral("m%1").arg(++n)))
                sent << s->id;
            else
                ++refused;
            QTest::qWait(200);
        }
    };
    QElapsedTimer clock;
    clock.start();
    for (int r = 0; r < restarts; ++r) {
        sendSome(messagesBetween);
        if (!fixture.standIn().restart())
            return std::fprintf(stderr, "the stand-in did not come back after restart %d\n", r + 1), 1;
        // The visitor goes on while the console finds its way back.
        const int expected = r + 2;
        // Gives up after 50 messages, at least 10 seconds of waiting; a reconnect that never came
        // then shows in the final connection count.
        for (int waited = 0; connections < expected && waited < 50; ++waited)
            sendSome(1);
    }
    const bool back = QTest::qWaitFor([&] { return bloc->socket()->isConnected(); }, 20000);
    sendSome(messagesBetween);
    QTest::qWait(1000);
    const qint64 runMs = clock.elapsed();
    // Read before the fetch below adds to the conversation, and less the opening message.
    const int liveStored = liveBox->size() - 1;

    // Opened as the chat opens it: the messages after the watermark are fetched into the box.
    const auto box = waitForResult(VisitorRepository::instance().updateMessagesBox(
        conversation->au, QStringLiteral("wishop0001"), conversation->channel, QStringLiteral("wishop0001")));
    std::map<QString, int> seen;
    QStringList stored;
    // As the chat lists them: by time, arrival order within one second.
    auto messages = box->records<Message>();
    // Messages 200 ms apart can share one second, so the sort has to be stable to keep their
    // arrival order. Those without a time come first.
    std::stable_sort(messages.begin(), messages.end(), [](const MessagePtr &a, const MessagePtr &b) {
        return a->time.value_or(QString()) < b->time.value_or(QString());
    });
    // The box's own order, unsorted; it is printed but does not affect the exit status.
    QStringList inBox;
    for (const auto &m : box->records<Message>()) {
        if (sent.contains(m->id))
            inBox << m->id;
    }
    for (const auto &m : messages) {
        if (sent.contains(m->id)) {
            stored << m->id;
            ++seen[m->id];
        }
    }
    // Counts surplus copies: an id stored three times adds 2.
    int duplicated = 0;
    for (const auto &[id, count] : seen)
        duplicated += count - 1;
    int missing = 0;
    for (const QString &id : std::as_const(sent))
        missing += seen.count(id) ? 0 : 1;
    // Keeps first occurrences only, so a duplicate is not also reported as an order error: a, b, a
    // becomes a, b.
    QStringList once;
    for (const QString &id : std::as_const(stored)) {
        if (!once.contains(id))
            once << id;
    }

    std::printf("restarts: %d, connections of the console: %d (reconnected after the last: %s), %lld ms\n", restarts,
                connections, back ? "yes" : "no", (long long)runMs);
    std::printf("sent: %lld (refused while the service was down: %d)\n", (long long)sent.size(), refused);
    std::printf("stored live over the socket before opening: %d\n", liveStored);
    std::printf("stored: %lld, duplicated: %d, missing: %d, in the order sent by time: %s, in box order: %s\n",
                (long long)once.size(), duplicated, missing, once == sent ? "yes" : "no", inBox == sent ? "yes" : "no");
    bloc->close();
    return back && duplicated == 0 && missing == 0 && once == sent && connections >= restarts + 1 ? 0 : 1;
}
