#include "ui/utils/core/persian_text.h"

#include "data/clock.h"

namespace lumeno {

namespace {

QString ago(qint64 millis, const QString &hourUnit, const QString &minuteUnit)
{
    // Whole units, each truncated, of now minus the time, in microseconds
    // like the clock.
    const qint64 micros = clock().nowMicros() - millis * 1000;
    const qint64 minutes = micros / 60000000;
    const qint64 hours = micros / 3600000000LL;
    const qint64 days = micros / 86400000000LL;
    if (days >= 365)
        return QString::number(days / 365) + QStringLiteral(" سال پیش");
    if (days >= 30)
        return QString::number(days / 30) + QStringLiteral(" ماه پیش");
    if (days >= 2)
        return QString::number(days) + QStringLiteral(" روز پیش");
    if (days == 1)
        return QStringLiteral("دیروز");
    if (hours >= 1)
        return QString::number(hours) + hourUnit;
    if (minutes >= 1)
        return QString::number(minutes) + minuteUnit;
    return QStringLiteral("همین الان");
}

}  // namespace

QString intFormat(int n)
{
    const QString text = QString::number(n);
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}

QString timeAgo(qint64 millis)
{
    return ago(millis, QStringLiteral("س پیش"), QStringLiteral("د پیش"));
}

QString timeAgoFull(qint64 millis)
{
    return ago(millis, QStringLiteral(" ساعت پیش"), QStringLiteral(" دقیقه پیش"));
}

QString formatDuration(std::chrono::milliseconds duration)
{
    using namespace std::chrono;
    const auto h = duration_cast<hours>(duration).count();
    const auto m = duration_cast<minutes>(duration).count() - 60 * h;
    return QString::number(h) + QStringLiteral("h ") + QString::number(m) + QLatin1Char('m');
}

}  // namespace lumeno
