// The console, wide, through a link that holds every chunk 300 ± 200 ms and
// flaps about five times a minute (a reset of every connection, or a stall of
// 2 to 8 s), for two minutes: 40 visitor messages in three conversations and
// 10 replies typed into the open one, some just before, during and just
// after a flap. Once the link is clean, what the console holds is set
// against what the service holds.
//   bench_flapping_link [seed] [seconds]
#include "console_run.h"

#include "data/box/box.h"
#include "data/repository/visitor_repository.h"
#include "ui/chat/message_list_model.h"
#include "ui/chat/message_list_view.h"
#include "data/channels.h"

#include <QApplication>
#include <QListView>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// Pads the number with zeros to five digits, so 1 gives "vsoak00001". The service, the box and the
// list are all searched by this id.
QString conversationAu(int i)
{
    return QStringLiteral("vsoak%1").arg(i, 5, 10, QLatin1Char('0'));
}

}  // namespace

int main(int argc, char **argv)
{
    // QApplication chooses its platform when constructed, so this call has to come first.
    headlessBenchmark();
    QApplication app(argc, argv);
    quietLog();
    // The seed drives both the schedule below and the link's own random choices, so a run can be
    // repeated with the same plan. The exact timing still depends on the machine.
    const unsigned seed = argc > 1 ? unsigned(std::atoi(argv[1])) : 1;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 120;
    const int visitorMessages = 40;
    const int replies = 10;
    QRandomGenerator random(seed);

    ConsoleRun run;
    // The comma expression prints the message and then gives main() its exit code 1. The other
    // early exits work the same way.
    if (!run.fixture.start())
        return std::fprintf(stderr, "the stand-in did not start\n"), 1;
    run.fixture.reset(kSara);
    // Three conversations on Sara.
    nlohmann::ordered_json visitors = run.fixture.standIn().state()["visitors"];
    // Each conversation is a copy of the first sample visitor with its own id, name and times, so
    // the fields not set here stay plausible. The sample must hold at least one visitor.
    for (int i = 0; i < 3; ++i) {
        nlohmann::ordered_json v = visitors.at(0);
        v["id"] = std::to_string(800 + i);
        v["au"] = conversationAu(i).toStdString();
        v["name"] = "Soak " + std::to_string(i);
        v["last-message-ts"] = "2024-05-12 08:00:00";
        v["last-action"] = "2024-05-12 08:00:00";
        // A list head is the sender's id, the separator and the text. The same form is compared
        // with the console's list at the end.
        v["last-message"] = conversationAu(i).toStdString() + kLastMessageSeparator + "first";
        visitors.push_back(v);
    }
    run.fixture.standIn().patchState({{"visitors", visitors}});
    FlakyLink::Figures figures;
    figures.latencyMs = 300;
    figures.jitterMs = 200;
    figures.seed = seed;
    // The link starts before the console opens, so even the first load goes through the delays.
    if (!run.link.start(run.fixture.standIn(), figures))
        return std::fprintf(stderr, "the link did not start\n"), 1;

    const QString openAu = conversationAu(0);
    if (!run.openConsole(openAu))
        return std::fprintf(stderr, "the console did not come up\n"), 1;
    if (!run.openConversation(openAu))
        return std::fprintf(stderr, "the conversation did not open\n"), 1;

    // The schedule: flaps about every 12 s, replies aimed around them, visitor messages anywhere.
    struct Flap {
        // Milliseconds from the moment the timers are set.
        qint64 at;
        // True cuts every connection; false holds the traffic for stallMs.
        bool reset;
        // Drawn for each flap so the random sequence keeps its shape, but used only by stalls.
        int stallMs;
    };
    QList<Flap> flaps;
    // The first flap comes after 6 to 12 s, the next ones 8 to 16 s apart, none in the last 5 s. A
    // stall lasts less than 8 s, so it is over before the next flap is due.
    for (qint64 at = 6000 + random.bounded(6000); at < seconds * 1000 - 5000; at += 8000 + random.bounded(8000))
        flaps << Flap{at, random.bounded(2) == 0, 2000 + int(random.bounded(6000))};
    QList<qint64> replyTimes;
    for (int i = 0; i < replies; ++i) {
        // Flaps are drawn with repetition, so several replies can gather around one and others get
        // none.
        const Flap &f = flaps.at(int(random.bounded(qsizetype(flaps.size()))));
        const int where = int(random.bounded(3));  // just before, during, just after
        // A reset has no length of its own; 1.5 s stand for the time around it.
        const qint64 span = f.reset ? 1500 : f.stallMs;
        // For a stall of 4,000 ms at 20,000, "before" falls between 19,401 and 20,000, "during"
        // between 20,000 and 23,999, and "after" between 24,000 and 24,599.
        replyTimes << f.at + (where == 0 ? -int(random.bounded(600)) : where == 1 ? int(random.bounded(int(span))) :
                                                                       int(span) + int(random.bounded(600)));
    }
    QList<std::pair<qint64, int>> visitorTimes;
    for (int i = 0; i < visitorMessages; ++i)
        visitorTimes << std::pair<qint64, int>{qint64(random.bounded(seconds * 1000)), int(random.bounded(3))};

    // One list per conversation, holding only texts the service accepted, so that a refused
    // command doesn't later count as a lost message.
    QStringList sentTexts[3];
    QStringList replyTexts;
    int typed = 0;
    int refusedCommands = 0;
    QList<QTimer *> timers;
    // Starts a single-shot timer owned by the application. Times count from this call, and nothing
    // fires until the event loop runs in the wait below.
    const auto at = [&](qint64 ms, std::function<void()> act) {
        auto *t = new QTimer(&app);
        t->setSingleShot(true);
        QObject::connect(t, &QTimer::timeout, act);
        t->start(int(std::max<qint64>(0, ms)));
        timers << t;
    };
    for (const Flap &f : flaps) {
        at(f.at, [&run, f] {
            if (f.reset)
                run.link.reset();
            else
                run.link.stall(f.stallMs);
        });
    }
    for (int i = 0; i < visitorTimes.size(); ++i) {
        const qint64 ms = visitorTimes.at(i).first;
        const int conversation = visitorTimes.at(i).second;
        // i and conversation are captured by value because the loop has moved on by the time the
        // timer fires.
        at(ms, [&, i, conversation] {
            const QString text = QStringLiteral("visitor message %1").arg(i);
            if (run.fixture.standIn().visitorMessage(conversationAu(conversation), text))
                sentTexts[conversation] << text;
            else
                ++refusedCommands;
        });
    }
    for (int i = 0; i < replyTimes.size(); ++i) {
        at(replyTimes.at(i), [&, i] {
            // Looked up when the reply is due, not when it is planned, so the keys go to the chat
            // then on screen. Without an input the reply is neither typed nor recorded, and the
            // final comparison ignores it.
            ChatScreen *chat = run.chat();
            QWidget *input = chat ? chat->composerSlot()->focusProxy() : nullptr;
            if (!input)
                return;
            const QString text = QStringLiteral("operator reply %1").arg(i);
            input->setFocus();
            // Sends real key events, so the reply takes the same path through the composer as one
            // typed by hand.
            QTest::keyClicks(input, text);
            QTest::keyClick(input, Qt::Key_Return);
            replyTexts << text;
            ++typed;
        });
    }
    std::printf("seed %u: %d s, latency 300 ± 200 ms, %lld flaps (%lld resets), %d visitor messages, %d replies\n",
                seed, seconds, (long long)flaps.size(),
                (long long)std::count_if(flaps.cbegin(), flaps.cend(), [](const Flap &f) { return f.reset; }),
                visitorMessages, replies);
    // Waits with the event loop running, which is what lets the timers, the network and the
    // console work.
    QTest::qWait(seconds * 1000);

    // The link clean again: no latency, no stall; then the console settles.
    run.link.stall(0);
    run.link.setLatency(0, 0);
    // Back means exactly one socket at the service, with at least one join on it. An old
    // connection still held there, or a new one that has joined nothing, is not enough.
    const auto socketBack = [&] {
        const auto sockets = run.fixture.standIn().sockets();
        return sockets.size() == 1 && !sockets[0]["joins"].empty();
    };
    (void)QTest::qWaitFor(socketBack, 60000);

    // Taken before the other conversations are opened, so the list heads are compared with the
    // service as it stood at that point.
    const nlohmann::json state = run.fixture.standIn().state();
    // Counts the accepted texts of one conversation that its message box lacks. Texts are compared
    // instead of ids; the running number in each makes it unique.
    const auto missingIn = [&](int c) {
        const QString channel = channelIdMaker(conversationAu(c), kShopWidget);
        const auto box = VisitorRepository::instance().getMessageBox(channel);
        QSet<QString> texts;
        for (const MessagePtr &m : box->records<Message>())
            texts.insert(m->data);
        int missing = 0;
        for (const QString &t : sentTexts[c])
            missing += !texts.contains(t);
        return missing;
    };
    const auto missingNow = [&] { return missingIn(0) + missingIn(1) + missingIn(2); };
    // Conversations not open catch up when opened; the heads are compared as they are.
    (void)QTest::qWaitFor([&] { return missingNow() == 0; }, 30000);
    // Counted whether the wait above succeeded or ran out, so a slow catch-up shows in the figures
    // and doesn't end the run.
    int missingBeforeOpening = missingNow();
    int staleHeads = 0;
    for (int c = 0; c < 3; ++c) {
        const QString au = conversationAu(c);
        const auto &v = *std::find_if(state["visitors"].begin(), state["visitors"].end(),
                                      [&](const auto &x) { return x.value("au", "") == au.toStdString(); });
        // A conversation that is not in the list yields an empty text, which differs from any real
        // head and so counts as stale.
        const int row = run.rowOf(au);
        const QString shown = row < 0 ? QString() : run.list()->visitorModel()->visitorAt(row)->lastMessage.value_or(QString());
        staleHeads += shown != QString::fromStdString(v.value("last-message", ""));
    }
    // Open the other two, as the operator would, so their messages are asked for.
    for (int c : {1, 2}) {
        (void)run.openConversation(conversationAu(c));
        // Its read of what it missed, given the time a slow machine takes.
        (void)QTest::qWaitFor([&] { return missingIn(c) == 0; }, 30000);
    }
    // Counted again after all three have been opened. This number decides the exit code; the
    // earlier one is only printed.
    const int missing = missingNow();

    // Replies: what the service holds against what the open chat showed.
    {
        (void)run.openConversation(openAu);
        (void)QTest::qWaitFor([&] {
            // A row whose id starts with "sending" and that isn't marked as not sent is still
            // undecided. The comparison waits up to 30 s for each to become one or the other,
            // since a reply on its way would look lost.
            for (int i = 0; i < run.chat()->listModel()->rowCount(); ++i) {
                const MessagePtr m = run.chat()->listModel()->message(i);
                if (m->id.startsWith(QLatin1String("sending")) && !run.chat()->bubbles()->view(i).notSent)
                    return false;  // still on its way
            }
            return true;
        }, 30000);
    }
    // A fresh copy, because replies may have reached the service since the earlier one was taken.
    const nlohmann::json after = run.fixture.standIn().state();
    int storedTwice = 0;
    int lostUnseen = 0;
    int shownNotSent = 0;
    int savedAndShown = 0;
    int notSentCut = 0;
    QStringList notSentUncut;
    const nlohmann::json stats = run.link.stats();
    // How often the link saw a request carrying that text sent, and how often a reset dropped one on its way.
    const auto linkCount = [&](const char *list, const QString &text) {
        // Counts entries with exactly this text in one of the link's lists. The type is tested
        // before get(), which throws on anything but a string. An entry without a kind counts as a
        // request; other kinds are skipped.
        int n = 0;
        for (const auto &e : stats[list])
            n += e.value("data", nlohmann::json()).is_string() && e["data"].get<std::string>() == text.toStdString()
                 && e.value("kind", "request") == "request";
        return n;
    };
    const QString openChannel = channelIdMaker(openAu, kShopWidget);
    // Each reply is judged by three numbers: how often the service holds it, how many rows show
    // it, and how many of those are marked not sent. Rows on their way out of the list are left
    // aside.
    for (const QString &text : std::as_const(replyTexts)) {
        int held = 0;
        for (const auto &m : after["messages"])
            held += m.value("channel", "") == openChannel.toStdString() && m.value("data", "") == text.toStdString();
        int rows = 0;
        int notSent = 0;
        for (int i = 0; i < run.chat()->listModel()->rowCount(); ++i) {
            if (run.chat()->listModel()->message(i)->data == text && !run.chat()->listModel()->leaving(i)) {
                ++rows;
                notSent += run.chat()->bubbles()->view(i).notSent;
            }
        }
        // Held 1, rows 1, marked 0 is a success; held 0, marked 1 is an honest failure; held 0,
        // marked 0 is lost unseen; held 2 is stored twice. Held 1 but marked not sent fits none of
        // them, so the printed groups need not add up to the replies typed.
        storedTwice += held > 1;
        if (held == 0 && notSent == 0)
            ++lostUnseen;
        shownNotSent += held == 0 && notSent > 0;
        savedAndShown += held == 1 && rows == 1 && notSent == 0;
        // A reply shown as not sent is excused only if the link dropped or cut a request carrying
        // it. Otherwise it is listed with the number of times the link saw it sent, which tells a
        // reply that never left from one that got no answer.
        if (held == 0 && notSent > 0) {
            if (linkCount("dropped", text) + linkCount("cut", text) > 0)
                ++notSentCut;
            else
                notSentUncut << QStringLiteral("\"%1\" (the link saw it sent %2 times)").arg(text).arg(linkCount("texts", text));
        }
    }
    std::printf("link: %d connections, %d resets, %d stalls\n", stats.value("connections", 0), stats.value("resets", 0),
                stats.value("stalls", 0));
    std::printf("visitor messages: %d sent, %d missing once the link was clean (%d before the other two were opened)\n",
                int(sentTexts[0].size() + sentTexts[1].size() + sentTexts[2].size()), missing, missingBeforeOpening);
    std::printf("replies: %d typed, %d stored once and shown sent, %d not stored and shown not sent (%d cut by a reset "
                "on their way, %d not), %d stored twice, %d lost unseen\n",
                typed, savedAndShown, shownNotSent, notSentCut, int(notSentUncut.size()), storedTwice, lostUnseen);
    for (const QString &uncut : std::as_const(notSentUncut))
        std::printf("  not sent, not cut: %s\n", qPrintable(uncut));
    std::printf("list heads: %d of 3 stale once the link was clean\n", staleHeads);
    if (refusedCommands)
        std::printf("(%d visitor messages the stand-in refused to send)\n", refusedCommands);
    // The window goes first, while the application, the link and the service it talks to still
    // exist.
    run.window.reset();
    // Replies cut by a reset and shown as not sent don't fail the run, as the operator can see
    // them. Anything missing, doubled, lost unseen, stale or left unsent without a cut does.
    return missing == 0 && storedTwice == 0 && lostUnseen == 0 && staleHeads == 0 && notSentUncut.isEmpty() ? 0 : 1;
}
