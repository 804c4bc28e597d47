#pragma once

#include "home_session/home_fixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>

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

}  // namespace lumeno::test
