#include "stand_in.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

namespace lumeno::test {

namespace {

QString sourceDir()
{
    return qEnvironmentVariable("LUMENO_SOURCE_DIR");
}

}  // namespace

StandIn::StandIn()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

StandIn::~StandIn()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

QString StandIn::settingsFile() const
{
    return m_dir.filePath(QStringLiteral("lumeno.ini"));
}

bool StandIn::start(const QString &dataFolder)
{
    const QString root = sourceDir();
    // Random settings, as the run command makes them; the port is filled in below.
    QProcess make;
    make.start(QStringLiteral("node"),
               {QStringLiteral("-e"),
                QStringLiteral("require(process.argv[1]).writeRandomSettings(process.argv[2], 0)"),
                root + QStringLiteral("/devserver/lib/settings.js"), settingsFile()});
    if (!make.waitForFinished(15000) || make.exitCode() != 0)
        return false;

    QStringList args{root + QStringLiteral("/devserver/server.js"), QStringLiteral("--settings"), settingsFile(),
                     QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--storage"),
                     m_dir.filePath(QStringLiteral("storage")), QStringLiteral("--test-control")};
    if (!dataFolder.isEmpty())
        args << QStringLiteral("--data") << dataFolder;
    m_process.start(QStringLiteral("node"), args);
    const QDeadlineTimer deadline(15000);
    QByteArray out;
    while (!deadline.hasExpired() && !out.contains('\n')) {
        if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        out += m_process.readAllStandardOutput();
    }
    if (!out.startsWith("listening "))
        return false;
    m_port = quint16(out.mid(10).trimmed().toUInt());

    const auto loaded = loadServerSettings(settingsFile());
    if (!std::holds_alternative<ServerSettings>(loaded))
        return false;
    m_settings = std::get<ServerSettings>(loaded);
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
    m_settings.web = QUrl(base);
    m_settings.socket = QUrl(base);
    setServerSettings(m_settings);
    return m_port != 0;
}

QByteArray StandIn::control(const QString &pathAndQuery, const QByteArray &body) const
{
    QNetworkAccessManager nam;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/__stand-in/").arg(m_port) + pathAndQuery));
    QNetworkReply *reply = nullptr;
    if (body.isNull()) {
        reply = nam.get(request);
    } else {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        reply = nam.post(request, body);
    }
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return answer;
}

nlohmann::json StandIn::received() const
{
    return nlohmann::json::parse(control(QStringLiteral("received")).toStdString());
}

nlohmann::ordered_json StandIn::receivedInOrder() const
{
    return nlohmann::ordered_json::parse(control(QStringLiteral("received")).toStdString());
}

void StandIn::patchState(const nlohmann::ordered_json &parts)
{
    control(QStringLiteral("state-patch"), QByteArray::fromStdString(parts.dump()));
}

nlohmann::json StandIn::state() const
{
    return nlohmann::json::parse(control(QStringLiteral("state")).toStdString());
}

void StandIn::fault(const QString &operationPath, const QString &kind)
{
    control(QStringLiteral("fault?operation=%1&kind=%2")
                .arg(QString::fromLatin1(QUrl::toPercentEncoding(operationPath)), kind));
}

void StandIn::reset()
{
    control(QStringLiteral("reset"));
}

}  // namespace lumeno::test
