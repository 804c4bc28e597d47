// What the operator sees in the morning: the console started with a stored
// sign-in against the stand-in on loopback, which holds 10,000 conversations
// of his widgets. Timed from exec to the first window, to the conversation
// list drawn with the rows of the server's answer, and to the socket joined;
// the stand-in's own time to serve each request is printed apart, and the
// resident memory at the end against a bare Qt window's.
//
//   bench_operator_start --lumeno PATH --bare PATH [--rounds N] [--conversations N] [--trace FILE] [--smaps FILE]
//
// --smaps copies the last round's memory map with its resident sizes at the
// moment of the memory figure.
//
// Needs an X display and a session bus with an unlocked keyring: run it
// through operator_start.sh. The first round is the first start of that user
// (no box yet, cold caches) and is printed apart; the others, each with the
// box the round before left, give the medians.
#include "home_session/many_conversations.h"
#include "stand_in.h"

#include "data/repository/operator_repository.h"
#include "data/source/preference_store.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "startup/x_windows.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace lumeno;
using namespace lumeno::bench;

namespace {

const QString kMe = QStringLiteral("opsara0001");
// What the console writes to the log; its time comes from the message pattern set below.
const char kDrawnLine[] = "mylog : conversation list drawn:";

double epochMs()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The program itself or a child of it (a profiler may stand in front of the console).
bool fromProcess(long windowPid, pid_t pid)
{
    for (long p = windowPid, depth = 0; p > 1 && depth < 4; ++depth) {
        if (p == pid)
            return true;
        std::ifstream stat("/proc/" + std::to_string(p) + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            return false;
        char state = 0;
        long parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) != 2)
            return false;
        p = parent;
    }
    return false;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// A child with the given environment additions; its stderr comes back through *errFd.
pid_t launch(const std::string &program, const std::vector<std::pair<std::string, std::string>> &env, int *errFd)
{
    int pipes[2];
    if (pipe2(pipes, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto &[k, v] : env)
            setenv(k.c_str(), v.c_str(), 1);
        dup2(pipes[1], 2);
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        _exit(127);
    }
    close(pipes[1]);
    fcntl(pipes[0], F_SETFL, O_NONBLOCK);
    *errFd = pipes[0];
    return pid;
}

class MapWatch {
public:
    bool open()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return false;
        XSetErrorHandler(ignoreXError);
        m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XSync(m_display, False);
        fcntl(ConnectionNumber(m_display), F_SETFD, FD_CLOEXEC);
        return true;
    }
    int fd() const { return ConnectionNumber(m_display); }
    // True once a top-level window of pid was mapped.
    bool mapped(pid_t pid)
    {
        bool found = false;
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(m_display)
                && !event.xmap.override_redirect && fromProcess(windowPid(m_display, event.xmap.window, m_pidAtom), pid))
                found = true;
        }
        return found;
    }

private:
    Display *m_display = nullptr;
    Atom m_pidAtom = None;
};

// Lines of a child's stderr as they come.
class Lines {
public:
    explicit Lines(int fd) : m_fd(fd) {}
    ~Lines() { close(m_fd); }
    template <class F>
    void read(F &&each)
    {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            m_pending.append(buffer, size_t(n));
        }
        size_t start = 0;
        for (size_t end; (end = m_pending.find('\n', start)) != std::string::npos; start = end + 1)
            each(m_pending.substr(start, end - start));
        m_pending.erase(0, start);
    }

private:
    int m_fd;
    std::string m_pending;
};

struct Round {
    double windowMs = -1;
    double listMs = -1;      // exec to the list drawn with the rows of the server's answer
    double joinedMs = -1;    // exec to the socket's join at the stand-in
    double firstRequestMs = -1;
    double firstRequestToListMs = -1;
    double servedBeforeListMs = 0;  // the stand-in's own time for the requests before the list
    int rows = 0;
    long rssKb = -1;
    std::map<std::string, std::vector<double>> served;
};

struct Options {
    std::string lumeno;
    std::string bare;
    int rounds = 7;
    int conversations = 10000;
    std::string trace;  // the last round's timeline: the console's log and the stand-in's requests
    std::string smaps;  // the last round's memory map at the moment of the figure
};

struct Home {
    QTemporaryDir dir;
    std::vector<std::pair<std::string, std::string>> env() const
    {
        const std::string root = dir.path().toStdString();
        return {{"HOME", root}, {"XDG_CONFIG_HOME", root + "/config"}, {"XDG_DATA_HOME", root + "/data"},
                {"XDG_CACHE_HOME", root + "/cache"}};
    }
};

// The stand-in's settings with the port it listens on, for the console.
QString consoleSettings(const test::StandIn &standIn, const QString &folder)
{
    QFile in(standIn.settingsFile());
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(in.readAll());
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(standIn.port());
    text.replace(QRegularExpression(QStringLiteral("^(web|socket)=.*$"), QRegularExpression::MultilineOption),
                 QStringLiteral("\\1=") + base);
    const QString path = folder + QStringLiteral("/lumeno.ini");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0)
        return {};
    return path;
}

bool runConsole(const Options &o, MapWatch &screen, test::StandIn &standIn, const Home &home, Round &r)
{
    auto env = home.env();
    env.emplace_back("LUMENO_SETTINGS", consoleSettings(standIn, home.dir.path()).toStdString());
    env.emplace_back("QT_QPA_PLATFORM", "xcb");
    env.emplace_back("QT_MESSAGE_PATTERN", "%{time yyyy-MM-ddTHH:mm:ss.zzz} %{message}");
    const size_t servedBefore = standIn.served().size();
    std::vector<std::pair<double, int>> drawn;  // epoch ms, rows
    std::vector<std::string> log;
    std::string tail;

    int errFd = -1;
    const double started = epochMs();
    const pid_t pid = launch(o.lumeno, env, &errFd);
    if (pid < 0)
        return false;
    Lines lines(errFd);
    const auto readLines = [&] {
        lines.read([&](const std::string &line) {
            tail = line;
            log.push_back(line);
            const size_t at = line.find(kDrawnLine);
            if (at == std::string::npos)
                return;
            const QDateTime when = QDateTime::fromString(QString::fromStdString(line.substr(0, 23)),
                                                         QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
            if (when.isValid())
                drawn.emplace_back(double(when.toMSecsSinceEpoch()), std::atoi(line.c_str() + at + sizeof kDrawnLine));
        });
    };

    const double deadline = started + 120000;
    // The window: only the screen and the log are watched, so that nothing delays the map's news.
    while (r.windowMs < 0 && epochMs() < deadline) {
        if (screen.mapped(pid)) {
            r.windowMs = epochMs() - started;
            break;
        }
        readLines();
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "the console ended before its window; last line: %s\n", tail.c_str());
            return false;
        }
        pollfd fds[2] = {{screen.fd(), POLLIN, 0}, {errFd, POLLIN, 0}};
        poll(fds, 2, 5);
    }
    // The list and the join carry their own times; the stand-in is asked now and then.
    double convServedAt = -1;
    double joinedAt = -1;
    double lastAsked = 0;
    nlohmann::json served;
    const auto liveList = [&]() -> const std::pair<double, int> * {
        for (const auto &d : drawn) {
            if (convServedAt > 0 && d.first >= convServedAt && d.second > 0)
                return &d;
        }
        return nullptr;
    };
    while (r.windowMs >= 0 && epochMs() < deadline && !(liveList() && joinedAt > 0)) {
        readLines();
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "the console ended early; last line: %s\n", tail.c_str());
            return false;
        }
        if (epochMs() - lastAsked > 100) {
            lastAsked = epochMs();
            served = standIn.served();
            for (size_t i = servedBefore; i < served.size(); ++i) {
                if (served[i]["path"] == "conv/get.php" && convServedAt < 0)
                    convServedAt = served[i]["came"].get<double>() + served[i]["ms"].get<double>();
            }
            for (const auto &socket : standIn.sockets()) {
                if (!socket["joinedAt"].empty())
                    joinedAt = socket["joinedAt"][0].get<double>();
            }
        }
        pollfd fd{errFd, POLLIN, 0};
        poll(&fd, 1, 10);
    }
    r.rssKb = residentKb(pid);
    if (!o.smaps.empty()) {
        std::ifstream from("/proc/" + std::to_string(pid) + "/smaps");
        std::ofstream(o.smaps) << from.rdbuf();
    }
    stop(pid);
    readLines();
    const auto *list = liveList();
    if (r.windowMs < 0 || !list || joinedAt < 0) {
        std::fprintf(stderr, "no %s within 120 s; last line of the console: %s\n",
                     r.windowMs < 0 ? "window" : (!list ? "list with the server's rows" : "socket join"), tail.c_str());
        return false;
    }
    r.listMs = list->first - started;
    r.rows = list->second;
    r.joinedMs = joinedAt - started;
    for (size_t i = servedBefore; i < served.size(); ++i) {
        const double came = served[i]["came"].get<double>();
        const double ms = served[i]["ms"].get<double>();
        if (r.firstRequestMs < 0)
            r.firstRequestMs = came - started;
        if (came < list->first)
            r.servedBeforeListMs += ms;
        r.served[served[i]["path"].get<std::string>()].push_back(ms);
    }
    r.firstRequestToListMs = r.listMs - r.firstRequestMs;
    if (!o.trace.empty()) {
        std::ofstream out(o.trace);
        out << "window mapped at " << r.windowMs << " ms\n";
        for (const std::string &line : log) {
            const QDateTime when = QDateTime::fromString(QString::fromStdString(line.substr(0, 23)),
                                                         QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
            out << (when.isValid() ? double(when.toMSecsSinceEpoch()) - started : -1) << " console "
                << line.substr(std::min<size_t>(24, line.size())) << "\n";
        }
        for (size_t i = servedBefore; i < served.size(); ++i)
            out << served[i]["came"].get<double>() - started << " stand-in " << served[i]["path"].get<std::string>()
                << " served in " << served[i]["ms"].get<double>() << " ms\n";
    }
    return true;
}

// The bare window: its first map, and its resident memory once it has drawn.
bool runBare(const Options &o, MapWatch &screen, const Home &home, double *windowMs, long *rssKb)
{
    auto env = home.env();
    env.emplace_back("QT_QPA_PLATFORM", "xcb");
    int errFd = -1;
    const double started = epochMs();
    const pid_t pid = launch(o.bare, env, &errFd);
    if (pid < 0)
        return false;
    Lines lines(errFd);
    *windowMs = -1;
    while (epochMs() < started + 30000) {
        if (screen.mapped(pid)) {
            *windowMs = epochMs() - started;
            break;
        }
        lines.read([](const std::string &) {});
        pollfd fd{screen.fd(), POLLIN, 0};
        poll(&fd, 1, 5);
    }
    // As the start-up bench reads it: after the window has had time to draw.
    usleep(300000);
    *rssKb = residentKb(pid);
    stop(pid);
    return *windowMs >= 0;
}

bool storeSignIn()
{
    preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
    OperatorRepository &operators = OperatorRepository::instance();
    operators.au(kMe);
    const bool saved = QCoro::waitFor(operators.saveLogin(kMe));
    preferences().flush();
    return saved && QCoro::waitFor(operators.getLogin()) == kMe;
}

int usage()
{
    std::fprintf(stderr, "usage: bench_operator_start --lumeno PATH --bare PATH [--rounds N] [--conversations N] [--trace FILE] [--smaps FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage();
        if (arg == "--lumeno")
            o.lumeno = argv[++i];
        else if (arg == "--bare")
            o.bare = argv[++i];
        else if (arg == "--rounds")
            o.rounds = std::atoi(argv[++i]);
        else if (arg == "--conversations")
            o.conversations = std::atoi(argv[++i]);
        else if (arg == "--trace")
            o.trace = argv[++i];
        else if (arg == "--smaps")
            o.smaps = argv[++i];
        else
            return usage();
    }
    if (o.lumeno.empty() || o.bare.empty() || o.rounds < 2)
        return usage();
    if (qEnvironmentVariableIsEmpty("LUMENO_SOURCE_DIR"))
        qputenv("LUMENO_SOURCE_DIR", LUMENO_SOURCE);

    // This process writes the console's preferences, so it lives in the console's home.
    Home consoleHome;
    Home bareHome;
    for (const auto &[k, v] : consoleHome.env())
        qputenv(k.c_str(), QByteArray::fromStdString(v));
    QCoreApplication::setOrganizationName(QStringLiteral("Lumeno"));
    QCoreApplication::setApplicationName(QStringLiteral("lumeno"));
    QCoreApplication app(argc, argv);

    MapWatch screen;
    if (!screen.open())
        return std::fprintf(stderr, "cannot open the X display\n"), 2;
    test::StandIn standIn;
    if (!standIn.start())
        return std::fprintf(stderr, "the stand-in did not start\n"), 1;
    if (!storeSignIn())
        return std::fprintf(stderr, "the sign-in could not be stored in the credential store\n"), 1;

    std::vector<Round> rounds;
    std::vector<double> bareWindow;
    std::vector<double> bareRss;
    for (int i = 0; i < o.rounds; ++i) {
        // Each morning the service holds news: the list the console draws is not the one it kept.
        standIn.patchState(nlohmann::ordered_json{{"visitors", test::manyConversations(o.conversations, i)}});
        Round r;
        double bw = 0;
        long bk = 0;
        // Turns alternate who goes first, so neither always finds the caches warmer.
        const bool bareFirst = i % 2 == 1;
        if (bareFirst && !runBare(o, screen, bareHome, &bw, &bk))
            return std::fprintf(stderr, "no window from the bare program\n"), 1;
        if (!runConsole(o, screen, standIn, consoleHome, r))
            return 1;
        if (!bareFirst && !runBare(o, screen, bareHome, &bw, &bk))
            return std::fprintf(stderr, "no window from the bare program\n"), 1;
        if (i > 0) {
            bareWindow.push_back(bw);
            bareRss.push_back(double(bk));
        }
        rounds.push_back(std::move(r));
        std::fprintf(stderr, "round %d of %d\r", i + 1, o.rounds);
    }
    std::fprintf(stderr, "\n");

    const Round &first = rounds.front();
    const std::vector<Round> counted(rounds.begin() + 1, rounds.end());
    const auto med = [&](double Round::*field) {
        std::vector<double> v;
        for (const Round &r : counted)
            v.push_back(r.*field);
        return median(v);
    };
    std::vector<double> rss;
    for (const Round &r : counted)
        rss.push_back(double(r.rssKb));
    const double window = med(&Round::windowMs);
    const double list = med(&Round::listMs);
    const double joined = med(&Round::joinedMs);
    const double toList = med(&Round::firstRequestToListMs);
    const double servedBefore = med(&Round::servedBeforeListMs);
    std::vector<double> consoleShare;
    for (const Round &r : counted)
        consoleShare.push_back(r.firstRequestToListMs - r.servedBeforeListMs);
    const double share = median(consoleShare);
    const double memory = median(rss);
    const double bareMs = median(bareWindow);
    const double bareKb = median(bareRss);

    std::printf("console started with a stored sign-in, %d conversations on the stand-in (loopback);\n"
                "median of %zu rounds, each with the box the round before left (the first start apart)\n",
                o.conversations, counted.size());
    std::printf("exec to first window: %.1f ms (bare Qt window %.1f ms: %.2fx, goal at most 1.5x)\n", window, bareMs,
                bareMs > 0 ? window / bareMs : 0.0);
    std::printf("exec to first request: %.1f ms\n", med(&Round::firstRequestMs));
    std::printf("exec to live list drawn (%d rows): %.1f ms (goal at most 500 ms)\n", counted.back().rows, list);
    std::printf("first request to list drawn: %.1f ms, of which the stand-in served %.1f ms: the console's share "
                "%.1f ms (goal at most 300 ms)\n",
                toList, servedBefore, share);
    std::printf("exec to socket joined: %.1f ms\n", joined);
    std::printf("resident memory at the end: %.1f MiB (bare Qt window %.1f MiB: %.2fx, goal at most 2x)\n",
                memory / 1024, bareKb / 1024, bareKb > 0 ? memory / bareKb : 0.0);
    std::printf("the stand-in's own time per request, median ms (count per start):\n");
    std::map<std::string, std::vector<double>> all;
    for (const Round &r : counted) {
        for (const auto &[path, ms] : r.served)
            all[path].insert(all[path].end(), ms.begin(), ms.end());
    }
    for (const auto &[path, ms] : all)
        std::printf("  %-28s %8.2f  (%zu)\n", path.c_str(), median(ms), ms.size() / counted.size());
    std::printf("first start (no box yet, caches cold): window %.1f ms, list %.1f ms, socket %.1f ms, %.1f MiB\n",
                first.windowMs, first.listMs, first.joinedMs, double(first.rssKb) / 1024);
    return 0;
}
