// A burst of 1,000 ciphered message records over the real socket into a
// session whose visitors box holds 10,000 conversations.
#include "session_bench.h"
#include "many_conversations.h"

#include "data/box/box.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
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
    const int burst = 1000;

    HomeFixture fixture;
    std::optional<LiveSession> session = startLiveSession(fixture, conversations, 120000);
    if (!session)
        return 1;
    auto &bloc = session->bloc;
    std::printf("load of %d conversations: %lld ms; visitors box holds %d\n", conversations,
                (long long)session->loadMs, viListBox()->size());

    const auto conversation = fixture.standIn().openConversation(QStringLiteral("wishop0001"), QStringLiteral("start"));
    if (!conversation)
        return std::fprintf(stderr, "no conversation\n"), 1;
    const auto box = VisitorRepository::instance().getMessageBox(conversation->channel);
    // The opening message must be in the box before the burst, since the later counts take it as a
    // baseline of one.
    if (!QTest::qWaitFor([&] { return box->size() == 1; }, 20000))
        return std::fprintf(stderr, "the first message did not arrive\n"), 1;

    QStringList texts;
    for (int i = 0; i < burst; ++i)
        texts << QStringLiteral("message %1").arg(i);
    StallMeter meter;
    QElapsedTimer clock;
    qint64 firstAt = -1;
    qint64 lastAt = -1;
    // Each change of the box overwrites lastAt, while firstAt keeps the first time; -1 marks that
    // nothing has arrived yet.
    box->addListener([&] {
        lastAt = clock.elapsed();
        if (firstAt < 0)
            firstAt = lastAt;
    });
    meter.start();
    clock.start();
    const auto sent = fixture.standIn().visitorMessages(conversation->au, texts);
    const qint64 commandMs = clock.elapsed();
    const bool all = QTest::qWaitFor([&] { return box->size() >= 1 + sent.size(); }, 300000);
    // Keeps the meter running a little longer, so work queued behind the last record still counts
    // as a stall.
    QTest::qWait(200);
    meter.stop();

    std::printf("records sent: %lld, stored: %d%s\n", (long long)sent.size(), box->size() - 1, all ? "" : " (not all)");
    std::printf("burst command returned after %lld ms\n", (long long)commandMs);
    std::printf("first record stored at %lld ms, last at %lld ms: %lld ms to apply all\n", (long long)firstAt,
                (long long)lastAt, (long long)(lastAt - firstAt));
    std::printf("longest event-loop stall: %.1f ms (goal: none over 50 ms); 1 ms timer fired %lld times\n",
                meter.worstMs(), (long long)meter.ticks());
    bloc->close();
    return all && sent.size() == burst ? 0 : 1;
}
