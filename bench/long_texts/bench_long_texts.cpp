// A megabyte in each text a visitor controls, or the service sends about a
// visitor, an operator, a department or a widget, brought to the whole console
// through the stand-in (live where the record is live, in the load's replies
// otherwise) while the list, the open chat and the visitor panel are shown:
// the event loop's longest wait for each field while it arrives and while it is
// drawn (from the click that opens the conversation, or from the live record),
// against a goal of 50 ms, where a person starts to see a pause.
//
//   build/bench/long_texts/bench_long_texts

#include "home/long_fields.h"
#include "../home_session/session_bench.h"

#include "data/channels.h"
#include "data/box/box.h"
#include "data/repository/visitor_repository.h"

#include <QApplication>

#include <cstdio>

using namespace lumeno;
using namespace lumeno::test;
using namespace lumeno::test::longtexts;

int main(int argc, char **argv)
{
    headlessBenchmark();
    QApplication app(argc, argv);
    quietLog();
    HomeFixture fixture;
    if (!fixture.start())
        return std::fprintf(stderr, "the stand-in did not start\n"), 1;
    {
        // The first console of the process also loads its fonts and styles.
        fixture.reset(kSara);
        auto window = openConsole(1300);
        if (!loadedList(*window))
            return std::fprintf(stderr, "the console did not load\n"), 1;
    }
    constexpr qint64 kGoalMs = 50;
    int missed = 0;
    for (const Field &field : fields()) {
        for (const auto &[letters, text] : letters()) {
            fixture.reset(kSara);
            VisitorRepository::instance().getMessageBox(channelIdMaker(kMaryam, kShopWidget))->clear();
            const Outcome outcome = bringLongField(fixture.standIn(), field, text);
            if (!outcome.longestMs || !outcome.drawingMs) {
                std::printf("%-14s %-16s failed: %s\n", field.name, letters, qPrintable(outcome.failure));
                ++missed;
                continue;
            }
            const bool met = *outcome.longestMs <= kGoalMs && *outcome.drawingMs <= kGoalMs;
            missed += met ? 0 : 1;
            std::printf("%-14s %-16s longest wait %5lld ms arriving, %5lld ms drawing (goal <= %lld)%s\n",
                        field.name, letters, qlonglong(*outcome.longestMs), qlonglong(*outcome.drawingMs),
                        qlonglong(kGoalMs), met ? "" : "  missed");
            std::fflush(stdout);
        }
    }
    std::printf("%d of %d missed the goal\n", missed, int(fields().size() * letters().size()));
    return 0;
}
