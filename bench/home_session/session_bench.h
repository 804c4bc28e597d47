#pragma once

#include "home_session/home_fixture.h"
#include "many_conversations.h"

#include "ui/home/home_bloc.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace lumeno::test {

// Offscreen, with the stand-in found in the source tree, unless told otherwise.
inline void headlessBenchmark()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("LUMENO_SOURCE_DIR"))
        qputenv("LUMENO_SOURCE_DIR", LUMENO_SOURCE);
}

// Only warnings reach the terminal, so the figures stand out.
inline void quietLog()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
}

// The event loop's longest stall, as the lateness of a 1 ms timer.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 gap = m_clock.nsecsElapsed();
            m_clock.restart();
            m_worstMs = std::max(m_worstMs, double(gap) / 1e6 - 1.0);
            ++m_ticks;
        });
    }
    void start()
    {
        m_worstMs = 0;
        m_ticks = 0;
        m_clock.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double worstMs() const { return m_worstMs; }
    qint64 ticks() const { return m_ticks; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_worstMs = 0;
    qint64 m_ticks = 0;
};

// A signed-in session against the stand-in, its socket joined.
struct LiveSession {
    std::unique_ptr<HomeBloc> bloc;
    std::unique_ptr<StateLog> log;
    qint64 loadMs = 0;
};

// Starts the stand-in, with `conversations` visitors when above 0, and loads
// the session; says on stderr what did not come up.
inline std::optional<LiveSession> startLiveSession(HomeFixture &fixture, int conversations, int timeoutMs)
{
    if (!fixture.start()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return std::nullopt;
    }
    fixture.reset();
    if (conversations > 0)
        fixture.standIn().patchState(Json{{"visitors", manyConversations(conversations)}});
    LiveSession session;
    session.bloc = fixture.makeBloc();
    session.log = std::make_unique<StateLog>(*session.bloc);
    QElapsedTimer loadTime;
    loadTime.start();
    session.bloc->add(HomeLoad{});
    if (!waitForSession(*session.log, 2, timeoutMs)
        || !QTest::qWaitFor([&] { return !fixture.standIn().socketRooms().isEmpty(); }, 20000)) {
        std::fprintf(stderr, "the session did not come up\n");
        return std::nullopt;
    }
    session.loadMs = loadTime.elapsed();
    return session;
}

}  // namespace lumeno::test
