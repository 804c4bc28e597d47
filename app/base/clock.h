#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <functional>

namespace lumeno {

// The program's one clock. Tests replace it to pin "now" and the time zone.
struct Clock {
    std::function<qint64()> nowMicros;  // since the epoch
    QTimeZone zone;
};

Clock &clock();
void setClock(Clock clock);  // for tests
void resetClock();

// Milliseconds since the epoch as the program writes them into stamps:
// microseconds divided by 1000.
qint64 nowMillis();
QString nowMillisText();
// Local date-time of the clock, in its zone.
QDateTime now();

}  // namespace lumeno
