/*
 * Runs a node service as a child process and drives it over plain loopback HTTP. start() and
 * restart() both end in launch(), which reads the port from the child's first output line into
 * m_port; the other calls build their address from that port, so they need a successful launch
 * first. Queries and commands alike go through control(), which blocks in a local event loop until
 * the reply is finished. Settings, state and storage lie in the temporary folder m_dir, so a
 * restart finds them again.
 */
#include "stand_in.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

namespace lumeno::test {

// Reads chunk by chunk until a newline is in, so the result can hold more than the first line, or
// only part of it when the time runs out or the process ends.
QByteArray firstOutputLine(QProcess &process, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray out;
    while (!deadline.hasExpired() && !out.contains('\n')) {
        // Each wait gets only what is left of the one deadline, so a process that writes in small
        // pieces cannot stretch the total.
        if (!process.waitForReadyRead(int(deadline.remainingTime())))
            break;
        out += process.readAllStandardOutput();
    }
    return out;
}

namespace {

QString sourceDir()
{
    // Read from the environment at each call, so the variable must be set before start().
    return qEnvironmentVariable("LUMENO_SOURCE_DIR");
}

}  // namespace

StandIn::StandIn()
{
    // The child's error output goes straight to the test's own; its standard output stays
    // captured, as launch() needs the "listening" line from it.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

StandIn::~StandIn()
{
    // The child must be gone before the members are destroyed, as m_dir deletes the folder it
    // writes in.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

namespace {

QString jsonText(const nlohmann::json &value)
{
    // A value that is not a string gives a null QString, where get() would throw.
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

}  // namespace

QString StandIn::settingsFile() const
{
    return m_dir.filePath(QStringLiteral("lumeno.ini"));
}

bool StandIn::start(const QString &dataFolder)
{
    const QString root = sourceDir();
    // Random settings, as the run command makes them; the port is filled in below.
    QProcess make;
    // With -e node has no script path of its own in the arguments, so process.argv[1] is
    // settings.js and process.argv[2] the file to write.
    make.start(QStringLiteral("node"),
               {QStringLiteral("-e"),
                QStringLiteral("require(process.argv[1]).writeRandomSettings(process.argv[2], 0)"),
                root + QStringLiteral("/devserver/lib/settings.js"), settingsFile()});
    if (!make.waitForFinished(15000) || make.exitCode() != 0)
        return false;
    // Kept for restart(), which launches with the same data folder.
    m_dataFolder = dataFolder;
    // A fresh start begins from the sample data, not from an earlier run's state.
    QFile::remove(m_dir.filePath(QStringLiteral("state.json")));
    return launch(QStringLiteral("0"));
}

bool StandIn::restart()
{
    // Without an earlier launch there is no port to come back to.
    if (m_port == 0)
        return false;
    // The old process has to end first: it holds the port, and m_process cannot start a second one
    // while it runs. The state file is left in place, unlike in start().
    m_process.kill();
    m_process.waitForFinished(5000);
    return launch(QString::number(m_port));
}

bool StandIn::launch(const QString &port)
{
    const QString root = sourceDir();
    QStringList args{root + QStringLiteral("/devserver/server.js"), QStringLiteral("--settings"), settingsFile(),
                     QStringLiteral("--port"), port, QStringLiteral("--storage"),
                     m_dir.filePath(QStringLiteral("storage")), QStringLiteral("--state"),
                     m_dir.filePath(QStringLiteral("state.json")), QStringLiteral("--test-control")};
    if (!m_dataFolder.isEmpty())
        args << QStringLiteral("--data") << m_dataFolder;
    m_process.start(QStringLiteral("node"), args);
    const QByteArray out = firstOutputLine(m_process, 15000);
    if (!out.startsWith("listening "))
        return false;
    // The number follows the ten characters of "listening ": "listening 40123" gives 40123. Text
    // that is no number gives 0, which the last line reports as failure.
    m_port = quint16(out.mid(10).trimmed().toUInt());

    const auto loaded = loadServerSettings(settingsFile());
    if (!std::holds_alternative<ServerSettings>(loaded))
        return false;
    m_settings = std::get<ServerSettings>(loaded);
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
    // The settings file was written with port 0, so both addresses are set from the real port
    // before the settings are installed for the whole process.
    m_settings.web = QUrl(base);
    m_settings.socket = QUrl(base);
    setServerSettings(m_settings);
    return m_port != 0;
}

// A null body means GET; an empty body that is not null is still a POST. A failed connection comes
// back as empty bytes.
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
    // The application's other events keep running during this wait, so timers and sockets of the
    // code under test may fire inside any call that uses control().
    loop.exec();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return answer;
}

nlohmann::json StandIn::received() const
{
    // This form of parse() throws on an empty or malformed answer; command() turns that into an
    // empty optional instead.
    return nlohmann::json::parse(control(QStringLiteral("received")).toStdString());
}

nlohmann::ordered_json StandIn::receivedInOrder() const
{
    // nlohmann::json sorts an object's keys, while ordered_json keeps them as they stand in the
    // text.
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
    // Both values go into one arg() call, which fills the markers in a single pass. With chained
    // calls the "%2F" of an encoded slash would be taken for the marker %2.
    control(QStringLiteral("fault?operation=%1&kind=%2")
                .arg(QString::fromLatin1(QUrl::toPercentEncoding(operationPath)), kind));
}

void StandIn::socketTiming(int pingIntervalMs, int pingTimeoutMs)
{
    control(QStringLiteral("socket-timing?interval=%1&timeout=%2").arg(pingIntervalMs).arg(pingTimeoutMs));
}

void StandIn::reset()
{
    control(QStringLiteral("reset"));
}

std::optional<nlohmann::json> StandIn::command(const QString &name, const nlohmann::json &body) const
{
    const QByteArray answer = control(name, QByteArray::fromStdString(body.dump()));
    // The false turns exceptions off: an empty or malformed answer becomes a discarded value,
    // caught below together with an object that has an "error" key.
    nlohmann::json value = nlohmann::json::parse(answer.toStdString(), nullptr, false);
    if (value.is_discarded() || (value.is_object() && value.contains("error")))
        return std::nullopt;
    return value;
}

std::optional<StandIn::Conversation> StandIn::openConversation(const QString &widgetAu, const QString &firstText,
                                                               const QString &page, const QString &title)
{
    nlohmann::json body{{"widget", widgetAu.toStdString()}, {"page", page.toStdString()},
                        {"title", title.toStdString()}};
    // The text is left out when there is none, while page and title are sent even when empty.
    if (!firstText.isEmpty())
        body["text"] = firstText.toStdString();
    const auto answer = command(QStringLiteral("visitor/open"), body);
    if (!answer)
        return std::nullopt;
    return Conversation{jsonText((*answer)["au"]), jsonText((*answer)["channel"])};
}

namespace {

// The answer repeats the record sent, which may be megabytes long: only a refusal is looked for.
bool accepted(const QByteArray &answer)
{
    // Only the first bytes are compared, so "error" must be the first key, with no space before
    // it. An empty answer counts as refused.
    return !answer.isEmpty() && !answer.startsWith(R"({"error")");
}

}  // namespace

bool StandIn::presence(const QString &visitorAu, const QString &page, const QString &title, bool typing,
                       const QString &typingText)
{
    const nlohmann::json body{{"au", visitorAu.toStdString()},
                              {"page", page.toStdString()},
                              {"title", title.toStdString()},
                              {"typing", typing},
                              {"typingVal", typingText.toStdString()}};
    return accepted(control(QStringLiteral("visitor/presence"), QByteArray::fromStdString(body.dump())));
}

bool StandIn::changeVisitor(const QString &visitorAu, const nlohmann::json &fields)
{
    const nlohmann::json body{{"au", visitorAu.toStdString()}, {"fields", fields}};
    // Sent through control() directly, as command() would parse the whole answer.
    return accepted(control(QStringLiteral("visitor/change"), QByteArray::fromStdString(body.dump())));
}

std::optional<StandIn::Sent> StandIn::visitorMessage(const QString &visitorAu, const QString &text, bool plain,
                                                     const QString &type)
{
    const auto answer = command(QStringLiteral("visitor/message"), {{"au", visitorAu.toStdString()},
                                                                    {"text", text.toStdString()},
                                                                    {"plain", plain},
                                                                    {"type", type.toStdString()}});
    if (!answer)
        return std::nullopt;
    return Sent{jsonText((*answer)["id"]), jsonText((*answer)["time"])};
}

QList<StandIn::Sent> StandIn::visitorMessages(const QString &visitorAu, const QStringList &texts, bool plain)
{
    // Made an array explicitly, so that an empty `texts` is sent as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const QString &t : texts)
        list.push_back(t.toStdString());
    const auto answer = command(QStringLiteral("visitor/messages"),
                                {{"au", visitorAu.toStdString()}, {"texts", list}, {"plain", plain}});
    QList<Sent> sent;
    if (answer && answer->is_array()) {
        for (const auto &m : *answer)
            sent << Sent{jsonText(m["id"]), jsonText(m["time"])};
    }
    return sent;
}

bool StandIn::toAllMessage(const QStringList &rooms)
{
    nlohmann::json body{{"type", "toAllMessage"}};
    // Without rooms the key is absent from the body, not an empty array.
    if (!rooms.isEmpty()) {
        body["rooms"] = nlohmann::json::array();
        for (const QString &room : rooms)
            body["rooms"].push_back(room.toStdString());
    }
    return command(QStringLiteral("broadcast"), body).has_value();
}

nlohmann::json StandIn::broadcasts() const
{
    return nlohmann::json::parse(control(QStringLiteral("broadcasts")).toStdString());
}

nlohmann::json StandIn::sockets() const
{
    return nlohmann::json::parse(control(QStringLiteral("sockets")).toStdString());
}

nlohmann::json StandIn::served() const
{
    return nlohmann::json::parse(control(QStringLiteral("served")).toStdString());
}

// Keeps one list per socket, even an empty one, so positions match those in sockets().
QList<QStringList> StandIn::socketRooms() const
{
    QList<QStringList> all;
    for (const auto &socket : sockets()) {
        QStringList rooms;
        for (const auto &room : socket["rooms"])
            rooms << jsonText(room);
        all << rooms;
    }
    return all;
}

}  // namespace lumeno::test
