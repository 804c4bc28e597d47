#pragma once

// A private PulseAudio server for one test program: a null sink whose
// monitor is the default source, so that what is played into the sink is
// what a recorder hears. Nothing of the user's own sound server is touched.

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
        if (!m_server.waitForStarted(5000))
            return false;
        for (int i = 0; i < 100; ++i) {
            if (pactl({QStringLiteral("info")}))
                return pactl({QStringLiteral("set-default-source"), QStringLiteral("nullsink.monitor")})
                       && pactl({QStringLiteral("set-default-sink"), QStringLiteral("nullsink")});
            QTest::qWait(100);
        }
        return false;
    }

    // Plays a 440 Hz tone into the sink for the given seconds, in the background.
    bool playTone(int seconds)
    {
        const QString wav = QDir(m_dir.path()).filePath(QStringLiteral("tone.wav"));
        QProcess sox;
        sox.start(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                                          QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
                                          QString::number(seconds), QStringLiteral("sine"), QStringLiteral("440"),
                                          QStringLiteral("vol"), QStringLiteral("0.5")});
        if (!sox.waitForFinished(10000) || sox.exitCode() != 0)
            return false;
        m_player.start(QStringLiteral("paplay"), {QStringLiteral("--device=nullsink"), wav});
        return m_player.waitForStarted(5000);
    }

    ~PulseSession()
    {
        for (QProcess *p : {&m_player, &m_server}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000)) {
                    p->kill();
                    p->waitForFinished(1000);
                }
            }
        }
    }

private:
    bool pactl(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("pactl"), args);
        return p.waitForFinished(3000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_server;
    QProcess m_player;
};

}  // namespace composertest
