// The console in a live session against the stand-in, under a burst of
// visitor traffic, killed with SIGKILL at random moments. After each kill
// every box must open and hold every record whose write had returned (the
// file's whole frames an instant before the kill), and every visitor an
// earlier reopen showed; then the console starts again. Every other kill
// waits for the visitors box's compaction to begin, so that some land while
// its new file is half written. Prints kills / reopen failures / records lost.
//
//   kill_console [kills] [seed]
#include "host_window.h"
#include "stand_in.h"

#include "data/box/box.h"
#include "data/box/box_error.h"
#include "data/box/box_names.h"
#include "data/box/box_store.h"
#include "data/box/record_adapters.h"
#include "data/repository/operator_repository.h"
#include "data/source/credential_store.h"
#include "data/source/preference_store.h"
#include "data/source/sp_data_sources.h"
#include "data/source/widget_hive_data_source.h"
#include "data/visitor.h"

#include <QApplication>
#include <QDateTime>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <csignal>
#include <memory>

#include <sys/stat.h>
#include <cstdio>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

using namespace lumeno;
using namespace lumeno::test;

namespace {

const QString kOperator = QStringLiteral("opsara0001");
const QString kWidget = QStringLiteral("wishop0001");
constexpr int kVisitors = 4;

struct Figures {
    int kills = 0;
    int startFailures = 0;
    int reopenFailures = 0;
    int recordsLost = 0;
    int compactions = 0;
    int killsInCompaction = 0;  // the compaction file was there at the kill
    int messagesSent = 0;
    int mostDead = 0;  // dead frames in the visitors box at a reopen
};

// Waits, serving events, until done() or the time is up.
template <class Done>
bool waitUntil(Done done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

class Harness {
public:
    Harness(QString root, int kills, quint32 seed) : m_root(std::move(root)), m_kills(kills), m_random(seed) {}

    int run()
    {
        if (!prepare())
            return 2;
        for (int i = 0; i < m_kills; ++i) {
            if (!startConsole()) {
                ++m_figures.startFailures;
                QFile log(path(QStringLiteral("console.log")));
                log.open(QIODevice::ReadOnly);
                std::fprintf(stderr, "kill %d: the console did not reach its session; it wrote:\n%s\n", i + 1,
                             log.readAll().right(2000).constData());
                m_console.kill();
                m_console.waitForFinished(5000);
                continue;
            }
            burstAndKill(i % 2 == 1);
            ++m_figures.kills;
            verify(i + 1);
        }
        std::printf("kills %d / reopen failures %d / records lost %d (start failures %d, compactions seen %d, "
                    "kills during a compaction %d, most dead frames at a reopen %d, visitor messages %d)\n",
                    m_figures.kills, m_figures.reopenFailures, m_figures.recordsLost, m_figures.startFailures,
                    m_figures.compactions, m_figures.killsInCompaction, m_figures.mostDead, m_figures.messagesSent);
        const bool ok = m_figures.kills == m_kills && m_figures.reopenFailures == 0 && m_figures.recordsLost == 0;
        return ok ? 0 : 1;
    }

private:
    QString path(const QString &name) const { return m_root + QLatin1Char('/') + name; }
    QString documents() const { return path(QStringLiteral("home/Documents")); }

    bool prepare()
    {
        if (!m_standIn.start()) {
            std::fprintf(stderr, "the stand-in did not start\n");
            return false;
        }
        // The console's settings point at the stand-in's port.
        m_settingsFile = path(QStringLiteral("lumeno.ini"));
        const ServerSettings &s = m_standIn.settings();
        QFile ini(m_settingsFile);
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write(QStringLiteral("[server]\nweb=%1\nsocket=%2\n[envelope]\nkey=%3\niv=%4\ntimeField=%5\n"
                                 "operationField=%6\nmodeField=%7\npayloadField=%8\npath=%9\n")
                      .arg(s.web.toString(), s.socket.toString(), QString::fromUtf8(s.key), QString::fromUtf8(s.iv),
                           s.timeField, s.operationField, s.modeField, s.payloadField, s.path)
                      .toUtf8());
        ini.close();

        // Sara is signed in: her au in the preferences, her token in the credential store.
        usePreferenceFile(PreferenceStore::defaultFilePath());
        preferences().setString(QStringLiteral("mode"), QStringLiteral("op"));
        OperatorRepository::instance().au(kOperator);
        if (!preferences().flush())
            return false;
        try {
            QCoro::waitFor(credentialStore().write(modeKey(QStringLiteral("AU")), QStringLiteral("token-of-") + kOperator));
        } catch (const CredentialStoreError &e) {
            std::fprintf(stderr, "the credential store cannot be written (%s): run under scripts/test.sh\n", e.what());
            return false;
        }

        for (int i = 0; i < kVisitors; ++i) {
            const auto conversation = m_standIn.openConversation(kWidget, QStringLiteral("سلام %1").arg(i));
            if (!conversation)
                return false;
            m_visitorAus << conversation->au;
        }
        return true;
    }

    bool startConsole()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        env.insert(QStringLiteral("LUMENO_SETTINGS"), m_settingsFile);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_console.setProcessEnvironment(env);
        m_console.setProcessChannelMode(QProcess::SeparateChannels);
        m_console.setStandardOutputFile(QProcess::nullDevice());
        m_console.setStandardErrorFile(path(QStringLiteral("console.log")), QIODevice::Append);
        // The previous console's socket is gone before this one counts: else
        // the old socket would pass for the new console's session. The bounds
        // only end a run whose console or stand-in hangs.
        if (!waitUntil([&] { return m_standIn.socketRooms().isEmpty(); }, 120000))
            return false;
        m_console.start(QStringLiteral(LUMENO_PROGRAM), {});
        if (!m_console.waitForStarted(60000))
            return false;
        return waitUntil([&] { return !m_standIn.socketRooms().isEmpty(); }, 120000);
    }

    // A burst of visitor messages until the moment comes; then SIGKILL. With
    // `atCompaction`, the moment is the visitors box's compaction file
    // appearing (watched from a thread of its own: a compaction of a small box
    // lasts well under a millisecond), else a random time.
    void burstAndKill(bool atCompaction)
    {
        const qint64 killAt = 200 + qint64(m_random.bounded(2800));
        const BoxPaths paths = boxPaths(documents(), QLatin1String(kVisitorsBoxName));
        const pid_t pid = pid_t(m_console.processId());
        std::atomic<bool> stop = false;
        std::atomic<bool> killed = false;
        std::unique_ptr<QThread> watcher;
        if (atCompaction) {
            watcher.reset(QThread::create([&] {
                const QByteArray compaction = QFile::encodeName(paths.compaction);
                const QByteArray box = QFile::encodeName(paths.box);
                struct stat info;
                while (!stop) {
                    if (::stat(compaction.constData(), &info) != 0)
                        continue;
                    // Until the rename the box file is the whole previous one;
                    // after it, the compacted one: either holds every write.
                    m_snapshot = readFile(QString::fromLocal8Bit(box));
                    ::kill(pid, SIGKILL);
                    killed = true;
                    return;
                }
            }));
            watcher->start();
        }
        qint64 lastSize = QFileInfo(paths.box).size();
        QElapsedTimer t;
        t.start();
        // A compaction comes some hundred writes apart: give it time.
        const qint64 limit = atCompaction ? 15000 : killAt;
        while (t.elapsed() < limit && !killed) {
            const QString &au = m_visitorAus[int(m_random.bounded(kVisitors))];
            QStringList texts;
            for (int i = 0; i < 8; ++i)
                texts << QStringLiteral("پیام %1").arg(m_figures.messagesSent + i);
            const QList<StandIn::Sent> sent = m_standIn.visitorMessages(au, texts);
            m_figures.messagesSent += int(sent.size());
            QCoreApplication::processEvents();
            const qint64 size = QFileInfo(paths.box).size();
            if (size < lastSize)
                ++m_figures.compactions;
            lastSize = size;
        }
        stop = true;
        if (watcher)
            watcher->wait();
        if (!killed) {
            // Every whole frame in the file now is a write that had returned.
            m_snapshot = readFile(paths.box);
            ::kill(pid, SIGKILL);
        }
        m_console.waitForFinished(10000);
        if (QFileInfo::exists(paths.compaction))
            ++m_figures.killsInCompaction;
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void verify(int kill)
    {
        BoxStore store(documents());
        registerRecordAdapters(store);
        std::map<QString, VisitorPtr> heads;
        const QStringList files = QDir(documents()).entryList({QStringLiteral("*") + QLatin1String(kBoxFileExtension)});
        for (const QString &file : files) {
            const QString name = file.chopped(int(qstrlen(kBoxFileExtension)));
            try {
                auto box = store.open(name);
                if (name == QLatin1String(kVisitorsBoxName)) {
                    for (const VisitorPtr &v : box->records<Visitor>())
                        heads[v->au] = v;
                    m_figures.mostDead = std::max(m_figures.mostDead, box->deadFrameCount());
                }
            } catch (const BoxError &e) {
                ++m_figures.reopenFailures;
                std::fprintf(stderr, "kill %d: box %s does not open: %s\n", kill, qPrintable(name), e.what());
            }
        }
        // What an earlier reopen showed, and every message written by the kill.
        for (const QString &au : m_seen) {
            if (!heads.count(au)) {
                ++m_figures.recordsLost;
                std::fprintf(stderr, "kill %d: visitor %s was stored and is gone\n", kill, qPrintable(au));
            }
        }
        for (const auto &[au, written] : snapshotHeads()) {
            const auto it = heads.find(au);
            if (it == heads.end() || it->second->lastMessageTs.value_or(QString()) < written->lastMessageTs.value_or(QString())) {
                ++m_figures.recordsLost;
                std::fprintf(stderr, "kill %d: what was written of %s before the kill is not there\n", kill,
                             qPrintable(au));
            }
        }
        for (const auto &[au, v] : heads)
            m_seen.insert(au);
        store.closeAll();
    }

    // The visitors of the file as it was an instant before the kill (its cut
    // tail recovered as any open does).
    std::map<QString, VisitorPtr> snapshotHeads() const
    {
        QTemporaryDir scratch;
        writeBytes(boxPaths(scratch.path(), QStringLiteral("snapshot")).box, m_snapshot);
        BoxStore store(scratch.path());
        registerRecordAdapters(store);
        std::map<QString, VisitorPtr> out;
        for (const VisitorPtr &v : store.open(QStringLiteral("snapshot"))->records<Visitor>())
            out[v->au] = v;
        store.closeAll();
        return out;
    }

    static void writeBytes(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    QString m_root;
    int m_kills;
    QRandomGenerator m_random;
    StandIn m_standIn;
    QProcess m_console;
    QString m_settingsFile;
    QStringList m_visitorAus;
    std::set<QString> m_seen;
    QByteArray m_snapshot;
    Figures m_figures;
};

}  // namespace

int main(int argc, char **argv)
{
    // This process and the console see the same folders.
    QTemporaryDir root;
    qputenv("HOME", root.filePath(QStringLiteral("home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", root.filePath(QStringLiteral("data")).toUtf8());
    if (qEnvironmentVariableIsEmpty("LUMENO_SOURCE_DIR"))
        qputenv("LUMENO_SOURCE_DIR", LUMENO_SOURCE);  // where the stand-in lives
    host::setApplicationNames();
    QApplication app(argc, argv);
    const int kills = argc > 1 ? std::atoi(argv[1]) : 50;
    const quint32 seed = argc > 2 ? quint32(std::strtoul(argv[2], nullptr, 10)) : QRandomGenerator::global()->generate();
    std::printf("seed %u\n", seed);
    Harness harness(root.path(), kills, seed);
    return harness.run();
}
