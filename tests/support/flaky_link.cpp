#include "flaky_link.h"

#include "data/source/server_settings.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

namespace lumeno::test {

FlakyLink::FlakyLink()
{
    // The script's errors show up in the test's own output, while its standard output stays
    // readable for the line start() waits on.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

FlakyLink::~FlakyLink()
{
    // Closing the child's input comes first; one still running three seconds later is killed, then
    // waited for again.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000)) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }
}

bool FlakyLink::start(StandIn &standIn, const Figures &f)
{
    const QString root = qEnvironmentVariable("LUMENO_SOURCE_DIR");
    m_process.start(QStringLiteral("node"),
                    {root + QStringLiteral("/tests/support/flaky_link.js"), QStringLiteral("--target"),
                     QString::number(standIn.port()), QStringLiteral("--settings"), standIn.settingsFile(),
                     QStringLiteral("--seed"), QString::number(f.seed), QStringLiteral("--latency"),
                     QString::number(f.latencyMs), QStringLiteral("--jitter"), QString::number(f.jitterMs),
                     QStringLiteral("--flaps"), QString::number(f.flapsPerMinute), QStringLiteral("--stall-min"),
                     QString::number(f.stallMinMs), QStringLiteral("--stall-max"), QString::number(f.stallMaxMs)});
    const QByteArray out = firstOutputLine(m_process, 15000);
    const QList<QByteArray> words = out.trimmed().split(' ');
    // "listening 4001 4002" gives link port 4001 and control port 4002. An empty line splits into
    // one word, so it fails here before the settings are touched.
    if (words.size() != 3 || words.at(0) != "listening")
        return false;
    m_port = quint16(words.at(1).toUInt());
    m_controlPort = quint16(words.at(2).toUInt());
    ServerSettings settings = standIn.settings();
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
    settings.web = QUrl(base);
    settings.socket = QUrl(base);
    setServerSettings(settings);
    return m_port != 0 && m_controlPort != 0;
}

QByteArray FlakyLink::control(const QString &pathAndQuery) const
{
    QNetworkAccessManager nam;
    QNetworkReply *reply = nam.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_controlPort)
                                                        + pathAndQuery)));
    // The local loop holds the caller until the reply finishes, yet this thread's other sockets
    // and timers keep being served. A failed request finishes too, and is not reported.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return answer;
}

void FlakyLink::reset()
{
    control(QStringLiteral("reset"));
}

void FlakyLink::down(int ms)
{
    control(QStringLiteral("down?ms=%1").arg(ms));
}

void FlakyLink::stall(int ms)
{
    control(QStringLiteral("stall?ms=%1").arg(ms));
}

void FlakyLink::setLatency(int latencyMs, int jitterMs)
{
    control(QStringLiteral("link?latency=%1&jitter=%2").arg(latencyMs).arg(jitterMs));
}

void FlakyLink::setFlaps(double perMinute)
{
    control(QStringLiteral("link?flaps=%1").arg(perMinute));
}

void FlakyLink::cutRequest(const QString &operation)
{
    // Encoding keeps an operation such as "a&b" one value, sent as "a%26b".
    control(QStringLiteral("cut-request?operation=") + QString::fromLatin1(QUrl::toPercentEncoding(operation)));
}

void FlakyLink::cutAnswer(const QString &operation)
{
    control(QStringLiteral("cut-answer?operation=") + QString::fromLatin1(QUrl::toPercentEncoding(operation)));
}

nlohmann::json FlakyLink::stats() const
{
    // With exceptions off, an empty or malformed answer yields a discarded value instead of
    // throwing.
    return nlohmann::json::parse(control(QStringLiteral("stats")).toStdString(), nullptr, false);
}

}  // namespace lumeno::test
