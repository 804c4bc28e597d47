#pragma once

#include "stand_in.h"

#include <QProcess>
#include <QString>

#include <nlohmann/json.hpp>

namespace lumeno::test {

// A poor link between the console and the stand-in (tests/support/flaky_link.js):
// latency, resets and stalls, seeded. While it runs, the console's server
// addresses point at it; the stand-in's own controls still go straight.
class FlakyLink {
public:
    struct Figures {
        int latencyMs = 0;
        int jitterMs = 0;
        double flapsPerMinute = 0;  // scheduled resets and stalls, half each
        int stallMinMs = 2000;
        int stallMaxMs = 8000;
        unsigned seed = 1;
    };
    FlakyLink();
    ~FlakyLink();

    // Starts in front of a running stand-in; false when it did not come up.
    bool start(StandIn &standIn, const Figures &figures);
    bool start(StandIn &standIn) { return start(standIn, Figures{}); }
    quint16 port() const { return m_port; }

    // Every connection reset now, both ways; what the link held is dropped.
    void reset();
    // Reset, and every new connection too, for that long.
    void down(int ms);
    // Nothing moves for that long; 0 ends a stall.
    void stall(int ms);
    void setLatency(int latencyMs, int jitterMs);
    void setFlaps(double perMinute);
    // The next request of that operation is reset before it reaches the stand-in.
    void cutRequest(const QString &operation);
    // The next one reaches it; its answer is reset on the way back.
    void cutAnswer(const QString &operation);
    // {"connections", "resets", "stalls", "flaps", "cut", "sent", "texts", "dropped", "open", "plain",
    // "closing", "held", "heldRequests", "heldAnswers", "stalled", "down"}: "sent" counts what the console
    // sent of each operation or upload path; "texts" the requests that carried a text, "dropped" those a
    // reset dropped on their way ({"at", "operation", "data"}); "closing" the connections one side closed,
    // the close held; the last but two list the operations whose request or answer the link holds.
    nlohmann::json stats() const;

private:
    QByteArray control(const QString &pathAndQuery) const;

    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_controlPort = 0;
};

}  // namespace lumeno::test
