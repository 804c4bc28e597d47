// The conversation list with 10,000 conversations in the visitors box:
//   1. from the session state to the list drawn;
//   2. one recompute of the list state (unread flags, segments, order);
//   3. one new message of a visitor, from the saved visitor record to the
//      repainted row, through the list's own controller (the socket frame's
//      decoding is measured by the socket's own bench);
//   4. resident memory with that list open against the console at the sign-in page.
// Prints each figure; "--memory signin" or "--memory list" prints one
// resident-memory figure for a process of that state.

#include "data/box/box.h"
#include "data/box/box_store.h"
#include "data/repository/visitor_repository.h"
#include "data/repository/widget_repository.h"
#include "data/source/preference_store.h"
#include "panel.h"
#include "ui/conv_screen/conv_lists.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/conv_screen/conversation_rows.h"
#include "ui/utils/core/unread.h"
#include "ui/login/login.h"
#include "ui/utils/core/listerners_manager.h"
#include "stand_in.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace lumeno;

namespace {

constexpr int kConversations = 10000;
const QString kMe = QStringLiteral("opsara0001");
const QString kShop = QStringLiteral("wishop0001");

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

MWidget shop()
{
    MWidget w;
    w.au = kShop;
    w.name = QStringLiteral("فروشگاه");
    Team team;
    team.code = QStringLiteral("firstDefault");
    w.config.departements = {team};
    return w;
}

Operator me()
{
    Operator op;
    op.au = kMe;
    op.name = QStringLiteral("سارا");
    return op;
}

// Conversations spread over the segments and the archive, a minute apart.
std::vector<BoxValue> conversations()
{
    std::vector<BoxValue> out;
    const QDateTime start = QDateTime::currentDateTime().addDays(-10);
    static const char *const owners[] = {"[\"firstDefault:opsara0001\"]", "[\"firstDefault:waiting\"]",
                                         "[\"firstDefault:opjohn0002\"]", "closed"};
    for (int i = 0; i < kConversations; ++i) {
        auto v = std::make_shared<Visitor>();
        v->id = QString::number(i);
        v->au = QStringLiteral("vi%1").arg(i, 6, 10, QLatin1Char('0'));
        v->widgetAu = kShop;
        v->name = QStringLiteral("بازدید کننده %1").arg(i);
        v->ip = QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250);
        v->activeOp = QString::fromLatin1(owners[i % 4]);
        const QString time = start.addSecs(i * 60).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        v->lastMessageTs = time;
        v->lastAction = time;
        v->lastMessage = v->au + QString::fromLatin1(kLastMessageSeparator) + QStringLiteral("سلام، سفارش من کجاست؟");
        out.emplace_back(v);
    }
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

ConvScreenValueUpdate stateOf(const QList<VisitorPtr> &visitors)
{
    ConvScreenValueUpdate u;
    u.visitors = visitors;
    u.op = me();
    u.widgets = {shop()};
    return u;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("LUMENO_SOURCE_DIR"))
        qputenv("LUMENO_SOURCE_DIR", LUMENO_SOURCE);
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    usePreferenceFile(scratch.filePath(QStringLiteral("preferences.json")));
    initBoxStore(scratch.path());
    Panel::applyShell();
    const QString memoryMode = argc > 2 && QByteArray(argv[1]) == "--memory" ? QString::fromLatin1(argv[2]) : QString();

    if (memoryMode == u"signin") {
        Login login(false, std::nullopt);
        login.resize(1280, 800);
        login.show();
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1500)
            app.processEvents(QEventLoop::AllEvents, 50);
        std::printf("%ld\n", residentKiB());
        return 0;
    }

    std::shared_ptr<Box> box = WidgetRepository::instance().getVisitorsBox();
    box->clear();
    box->addAll(conversations());
    initViListBox([] { return WidgetRepository::instance().getVisitorsBox(); });
    QList<VisitorPtr> visitors;
    for (const auto &r : box->records<Visitor>())
        visitors.append(r);
    // An operator who has looked at every conversation once.
    for (const VisitorPtr &v : visitors)
        VisitorRepository::instance().setLastVisitorChecked(v->au, kMe);

    ConvScreen::autoLoad() = false;
    ConvScreenArgs args;
    args.op = me();
    args.partners = {};
    auto *list = new ConvScreen(args);
    list->resize(280, 800);
    list->show();
    app.processEvents();

    if (memoryMode == u"list") {
        list->showState(stateOf(visitors));
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1500)
            app.processEvents(QEventLoop::AllEvents, 50);
        std::printf("%ld\n", residentKiB());
        return 0;
    }

    // 1. Session state to the list drawn.
    std::vector<double> drawn;
    for (int round = 0; round < 7; ++round) {
        auto *fresh = new ConvScreen(args);
        fresh->resize(280, 800);
        fresh->show();
        app.processEvents();
        QElapsedTimer t;
        t.start();
        fresh->showState(stateOf(visitors));
        fresh->visitorView()->viewport()->repaint();
        drawn.push_back(t.nsecsElapsed() / 1e6);
        delete fresh;
    }
    std::printf("state to list drawn (10,000 conversations): %.2f ms median (goal 100 ms)\n", median(drawn));

    // 2. One recompute of the list state: unread flags, segments, order.
    VisitorRepository &visitorRepository = VisitorRepository::instance();
    std::vector<double> unread, lists;
    for (int round = 0; round < 11; ++round) {
        QElapsedTimer t;
        t.start();
        for (const VisitorPtr &v : visitors)
            v->unread = checkLastVisit(visitorRepository, *v, kMe);
        unread.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        const ConvLists computed = computeConvLists(stateOf(visitors));
        lists.push_back(t.nsecsElapsed() / 1e6);
        Q_UNUSED(computed);
    }
    std::printf("recompute: unread flags %.2f ms + segments and order %.2f ms = %.2f ms median (goal 5 ms)\n",
                median(unread), median(lists), median(unread) + median(lists));

    // 3. A message of one visitor through the list's own controller, its
    // widget fetched from the stand-in: his record saved in the box, the
    // box's queued change, the controller's refresh job (at most once a
    // second, then a second's pause of the box's jobs), the unread flags of
    // every head, the state drawn, the row repainted.
    test::StandIn standIn;
    if (!standIn.start()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    Di membership;
    membership.au = kShop;
    membership.opAu = kMe;
    membership.grade = QStringLiteral("creator");
    ConvScreen::autoLoad() = true;
    ConvScreenArgs controlledArgs = args;
    controlledArgs.di = {membership};
    auto *controlled = new ConvScreen(controlledArgs);
    controlled->resize(280, 800);
    controlled->show();
    const auto spinUntil = [&](const std::function<bool()> &done) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 10000)
            app.processEvents(QEventLoop::AllEvents, 5);
        return done();
    };
    if (!spinUntil([&] { return !controlled->lists().chat[0].isEmpty(); })) {
        std::fprintf(stderr, "the list did not load\n");
        return 1;
    }
    std::vector<double> message;
    for (int round = 0; round < 7; ++round) {
        // Past the refresh limit and the pause, as a message a while after the last one.
        QElapsedTimer gap;
        gap.start();
        spinUntil([&] { return gap.elapsed() > 1100 && !viListPaused(); });
        VisitorPtr v = visitors.at(round * 4 * 97);  // on me
        v->lastMessageTs = QDateTime::currentDateTime().addSecs(round).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        v->lastMessage = v->au + QString::fromLatin1(kLastMessageSeparator) + QStringLiteral("پیام تازه %1").arg(round);
        bool painted = false;
        const auto conn = QObject::connect(controlled->visitorModel(), &QAbstractItemModel::rowsMoved, controlled, [&] {
            controlled->visitorView()->viewport()->repaint();
            painted = true;
        });
        QElapsedTimer t;
        t.start();
        v->save();
        while (!painted && t.elapsed() < 5000)
            app.processEvents();
        message.push_back(t.nsecsElapsed() / 1e6);
        QObject::disconnect(conn);
        if (!painted) {
            std::fprintf(stderr, "the row was not moved\n");
            return 1;
        }
    }
    std::printf("one visitor message, saved record to repainted row: %.2f ms median (goal 16 ms)\n", median(message));
    std::printf("rows told of the change: %d moves, %d resets\n", controlled->visitorModel()->changes().moves,
                controlled->visitorModel()->changes().resets);
    delete controlled;

    // 4. Each state in a process of its own.
    const auto resident = [&](const char *mode) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), QString::fromLatin1(mode)});
        child.waitForFinished(60000);
        return QString::fromLatin1(child.readAllStandardOutput()).trimmed().toLong();
    };
    const long signin = resident("signin");
    const long open = resident("list");
    std::printf("resident memory: sign-in page %ld KiB, list of 10,000 open %ld KiB: %.2fx (goal 1.5x)\n", signin, open,
                signin > 0 ? double(open) / double(signin) : 0.0);
    return 0;
}
