/*
 * Keeps one static clock, set to the system's time and zone on first use; the readings below go
 * through it, so replacing it moves the instant and the zone together.
 */
#include "base/clock.h"

#include <chrono>

namespace lumeno {

namespace {

Clock systemClock()
{
    return Clock{[] {
                     using namespace std::chrono;
                     return qint64(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
                 },
                 QTimeZone::systemTimeZone()};
}

}  // namespace

Clock &clock()
{
    static Clock instance = systemClock();
    return instance;
}

void setClock(Clock c)
{
    clock() = std::move(c);
}

void resetClock()
{
    clock() = systemClock();
}

qint64 nowMillis()
{
    // Integer division drops the remainder: 1999 microseconds give 1.
    return clock().nowMicros() / 1000;
}

QString nowMillisText()
{
    return QString::number(nowMillis());
}

QDateTime now()
{
    return QDateTime::fromMSecsSinceEpoch(nowMillis(), clock().zone);
}

}  // namespace lumeno
