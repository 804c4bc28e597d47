// Opening a conversation whose box holds 5,000 messages, from the load to
// the first published message list, and one incoming message, from the box
// change to the next publication. Against the stand-in service (the load
// asks it for the dialog flow and the widget's members). Prints the figures.

#include "data/box/box.h"
#include "data/box/box_store.h"
#include "data/clock.h"
#include "data/json.h"
#include "data/repository/operator_repository.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/preference_store.h"
#include "stand_in.h"
#include "ui/chat/chat_screen_bloc.h"
#include "ui/utils/core/listerners_manager.h"
#include "wait_for.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lumeno;

namespace {

// Fixes the size of the stored box. Incoming messages are numbered on from here, so their ids
// follow the stored ones.
constexpr int kMessages = 5000;
constexpr int kOpens = 20;
constexpr int kIncoming = 50;
const QString kShop = QStringLiteral("wishop0001");
const QString kMaryam = QStringLiteral("visita0001");
const QString kChannel = QStringLiteral("visita0001-wishop0001");

// Pumps the event loop until done() holds or ten seconds have passed. It doesn't say which of the
// two ended it, so a caller that must know tests its own condition afterwards.
void spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Runs events for the whole span, whatever happens in it, so that work left over from one step is
// not charged to the next timed one.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Even numbers come from the visitor, odd ones from the operator. Ids start at 100000 and so keep
// six digits throughout: 0 gives "100000", 5049 gives "105049", and text order equals number
// order.
MessagePtr message(int i, const QString &time)
{
    const bool fromVisitor = i % 2 == 0;
    auto m = std::make_shared<Message>(QString::number(100000 + i), QStringLiteral("TEXT"),
                                       QStringLiteral("پیام شماره %1 درباره سفارش و ارسال کتاب").arg(i),
                                       QStringLiteral("0"), fromVisitor ? kMaryam : QStringLiteral("opsara0001"),
                                       kMaryam, time, QStringLiteral("firstDefault"));
    m->channel = kChannel;
    return m;
}

// Takes its own copy of the times because it sorts them. The list must not be empty. With an even
// count the median is the upper of the two middle values: of 20 runs, index 10.
void report(const char *what, std::vector<double> ms, double goal)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("%-48s median %7.2f ms  min %7.2f  max %7.2f  (goal <= %.0f ms, %zu runs)\n", what, median,
                ms.front(), ms.back(), goal, ms.size());
}

}  // namespace

int main(int argc, char **argv)
{
    // Set only when the environment has no value, so a caller can point the run at another source
    // tree.
    if (qEnvironmentVariableIsEmpty("LUMENO_SOURCE_DIR"))
        qputenv("LUMENO_SOURCE_DIR", LUMENO_SOURCE);
    QCoreApplication app(argc, argv);
    // Debug output is dropped and the rest goes to stderr, which leaves stdout to the figures.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });

    QTemporaryDir dir;
    test::StandIn standIn;
    if (!standIn.start()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    // Comes before the first use of preferences(), so that the values written below land in the
    // temporary directory.
    usePreferenceFile(dir.filePath(QStringLiteral("prefs.json")));
    preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
    initBoxStore(dir.filePath(QStringLiteral("boxes")));
    auto &widgets = WidgetRepository::instance();
    initViListBox([&] { return widgets.getVisitorsBox(); });

    standIn.reset();
    const auto shop = waitForResult(widgets.getWidget(OperatorRepository::instance().broswerId(), kShop));
    auto widgetList = std::make_shared<QList<MWidget>>(QList<MWidget>{*shop});
    // Just after its start the service may answer before its sample data is in.
    nlohmann::json sample = standIn.state();
    // Asks again at most 20 times, 50 ms apart, so an empty service delays the run by about a
    // second.
    for (int tries = 0; tries < 20 && sample.value("visitors", nlohmann::json::array()).empty(); ++tries) {
        settle(50);
        sample = standIn.state();
    }
    for (const auto &v : sample["visitors"])
        widgets.getVisitorsBox()->add(Visitor::fromJson(json::parse(QString::fromStdString(v.dump()))));
    const VisitorPtr maryam = widgets.getVisitor(kMaryam);
    if (!maryam || !shop) {
        std::fprintf(stderr, "the sample conversation is missing\n");
        return 1;
    }

    // One message a minute from 30 days back: 5,000 minutes are about three and a half days, so
    // the newest stored message is still weeks older than the incoming ones, which carry the
    // present time.
    std::vector<BoxValue> values;
    const QDateTime start = QDateTime::currentDateTime().addDays(-30);
    for (int i = 0; i < kMessages; ++i)
        values.emplace_back(message(i, start.addSecs(i * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    boxStore().open(kChannel)->addAll(std::move(values));
    preferences().setString(QStringLiteral("appStarted"), QStringLiteral("1"));
    preferences().setString(QStringLiteral("last-load-") + kChannel, QString::number(nowMillis()));

    Operator sara;
    sara.au = QStringLiteral("opsara0001");

    std::vector<double> opens;
    std::unique_ptr<ChatScreenBloc> bloc;
    for (int run = 0; run < kOpens; ++run) {
        bloc.reset();  // closes the box: each open reads it from its file
        // The reset above has to be a step of its own. Plain assignment would build the new
        // controller while the old one still lived.
        bloc = std::make_unique<ChatScreenBloc>(OperatorRepository::instance(), widgets,
                                                VisitorRepository::instance(), widgetList);
        bool shown = false;
        QObject::connect(bloc.get(), &BlocBase::stateChanged, bloc.get(), [&] {
            shown = shown || std::holds_alternative<ChatScreenShowMessages>(bloc->state());
        });
        // The clock starts after construction and connection, so only the load and its publication
        // are counted.
        QElapsedTimer t;
        t.start();
        bloc->add(ChatScreenLoad{maryam, sara});
        spinUntil([&] { return shown; });
        opens.push_back(double(t.nsecsElapsed()) / 1e6);
        // A run that timed out or published a shorter list ends the benchmark with code 1 instead
        // of adding a misleading figure. Testing shown first keeps std::get from being reached
        // when no list came.
        if (!shown || std::get<ChatScreenShowMessages>(bloc->state()).messages.size() != kMessages) {
            std::fprintf(stderr, "the conversation did not show its messages\n");
            return 1;
        }
        settle(50);
    }
    report("load of 5,000 messages to the first list", opens, 50);

    std::vector<double> incoming;
    int publishes = 0;
    // Counts every state change, of whatever kind; the loop below waits for the next one.
    QObject::connect(bloc.get(), &BlocBase::stateChanged, bloc.get(), [&] { ++publishes; });
    for (int i = 0; i < kIncoming; ++i) {
        // Late publications of the previous message run here, before the counter is read.
        // Otherwise one of them could end the next measurement too early.
        settle(20);
        const int before = publishes;
        QElapsedTimer t;
        t.start();
        // Ids run from 105000 to 105049, just past the stored 100000 to 104999, so none repeats a
        // message already in the box.
        VisitorRepository::instance().internalSendMessage(
            message(kMessages + i, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        spinUntil([&] { return publishes > before; });
        incoming.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    report("one incoming message to the next publication", incoming, 5);
    // The counter is declared after the controller and would be destroyed before it. Resetting
    // here ends the connection while the counter still exists.
    bloc.reset();
    return 0;
}
