#pragma once

// A private PulseAudio server for one test program: a null sink, and a
// microphone "mic" that hears what is played into the sink (a monitor alone
// is no microphone to the toolkit). Nothing of the user's own sound server is
// touched.

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace composertest {

class PulseSession {
public:
    bool start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            return false;
        m_socket = QDir(m_dir.path()).filePath(QStringLiteral("native"));
        qputenv("PULSE_RUNTIME_PATH", m_dir.path().toUtf8());
        qputenv("PULSE_STATE_PATH", m_dir.path().toUtf8());
        qputenv("PULSE_SERVER", ("unix:" + m_socket).toUtf8());
        m_server.setProcessChannelMode(QProcess::ForwardedChannels);
        m_server.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--disallow-exit"), QStringLiteral("--log-level=error"),
                        QStringLiteral("--load=module-native-protocol-unix socket=") + m_socket,
                        QStringLiteral("--load=module-null-sink sink_name=nullsink rate=44100")});
        if (!m_server.waitForStarted(30000))
            return false;
        // Ready once it answers on its socket; a server that died says so at once.
        const bool up = QTest::qWaitFor(
            [&] {
                return m_server.state() != QProcess::Running
                       || (QFile::exists(m_socket) && pactl({QStringLiteral("info")}));
            },
            60000);
        return up && m_server.state() == QProcess::Running && pactl({QStringLiteral("set-default-sink"), QStringLiteral("nullsink")})
               && plugMicrophone();
    }

    // The microphone that hears the sink, made the default source.
    bool plugMicrophone()
    {
        QProcess p;
        p.start(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
                                          QStringLiteral("source_name=mic"), QStringLiteral("master=nullsink.monitor")});
        if (!finished(p))
            return false;
        m_micModule = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        return !m_micModule.isEmpty() && pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});
    }

    // Takes the microphone away: only the sink's monitor is left.
    bool unplugMicrophone()
    {
        const bool done = !m_micModule.isEmpty() && pactl({QStringLiteral("unload-module"), m_micModule});
        m_micModule.clear();
        return done;
    }

    // Plays a 440 Hz tone into the sink for the given seconds, in the
    // background; true once the server plays it.
    bool playTone(int seconds)
    {
        const QString wav = QDir(m_dir.path()).filePath(QStringLiteral("tone.wav"));
        QProcess sox;
        sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                          QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                                          QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440"),
                                          QStringLiteral("vol"), QStringLiteral("0.5")});
        if (!finished(sox) || sox.exitCode() != 0)
            return false;
        m_player.start(QStringLiteral("paplay"), {QStringLiteral("--device=nullsink"), wav});
        if (!m_player.waitForStarted(30000))
            return false;
        // The player's stream is on the sink.
        return QTest::qWaitFor(
            [&] {
                QProcess list;
                list.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"),
                                                     QStringLiteral("sink-inputs")});
                return m_player.state() != QProcess::Running
                       || (finished(list) && !list.readAllStandardOutput().trimmed().isEmpty());
            },
            60000)
               && m_player.state() == QProcess::Running;
    }

    ~PulseSession()
    {
        for (QProcess *p : {&m_player, &m_server}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(30000)) {
                    p->kill();
                    p->waitForFinished(30000);
                }
            }
        }
    }

private:
    // A helper program's end; its bound is only against a hang.
    static bool finished(QProcess &p)
    {
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit;
    }

    bool pactl(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("pactl"), args);
        return finished(p) && p.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    QString m_socket;
    QString m_micModule;
    QProcess m_server;
    QProcess m_player;
};

}  // namespace composertest
