#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

#include <nlohmann/json.hpp>

#include <functional>
#include <vector>

namespace lumeno::test {

// The socket.io test server (sio_test_server.js) on a free loopback port.
// Every command waits for the server to confirm it; what the server saw is
// kept in `events`, in order.
class SioTestServer {
public:
    using Json = nlohmann::ordered_json;

    SioTestServer() { m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel); }
    ~SioTestServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    bool start(int pingInterval = 25000, int pingTimeout = 20000)
    {
        const QString root = qEnvironmentVariable("LUMENO_SOURCE_DIR");
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        m_process.start(QStringLiteral("node"), {root + QStringLiteral("/tests/socketio/sio_test_server.js"), root,
                                                 QString::number(pingInterval), QString::number(pingTimeout)});
        if (!m_process.waitForStarted(60000))
            return false;
        const Json *up = waitFor([](const Json &e) { return e["ev"] == "listening"; }, 60000);
        if (up)
            m_port = (*up)["port"].get<int>();
        return up != nullptr;
    }

    int port() const { return m_port; }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port)); }

    // Sends one command and waits until the server has run it. The bounds
    // here only end a test whose server hangs.
    void command(Json command)
    {
        const std::string name = command["cmd"].get<std::string>();
        const std::size_t from = events.size();
        m_process.write(QByteArray::fromStdString(command.dump() + "\n"));
        waitFor([&](const Json &e) { return e["ev"] == "done" && e["cmd"] == name; }, 60000, from);
    }

    // Stops the server and waits until it is gone.
    void stop()
    {
        const std::size_t from = events.size();
        command({{"cmd", "stop"}});
        waitFor([](const Json &e) { return e["ev"] == "stopped"; }, 60000, from);
    }

    // Starts it again on the same port.
    bool restart(Json options = Json::object())
    {
        const std::size_t from = events.size();
        options["cmd"] = "start";
        command(options);
        return waitFor([](const Json &e) { return e["ev"] == "listening"; }, 60000, from) != nullptr;
    }

    // The first event from index `from` on that matches, waiting up to `ms`.
    const Json *waitFor(const std::function<bool(const Json &)> &match, int ms, std::size_t from = 0)
    {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            for (std::size_t i = from; i < events.size(); ++i) {
                if (match(events[i]))
                    return &events[i];
            }
            if (deadline.hasExpired())
                return nullptr;
            QTest::qWait(10);
        }
    }

    // The events of one kind, in order.
    std::vector<Json> all(const char *ev) const
    {
        std::vector<Json> out;
        for (const Json &e : events) {
            if (e["ev"] == ev)
                out.push_back(e);
        }
        return out;
    }

    std::vector<Json> events;

private:
    void readLines()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            Json event = Json::parse(line.toStdString(), nullptr, false);
            if (!event.is_discarded())
                events.push_back(std::move(event));
        }
    }

    QProcess m_process;
    QByteArray m_buffer;
    int m_port = 0;
};

}  // namespace lumeno::test
