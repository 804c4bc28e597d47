#include "ui/utils/dates.h"

#include "ui/utils/clock.h"
#include "ui/utils/format_error.h"

#include <QCalendar>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

namespace lumeno {

namespace {

QString pad(int n, int width)
{
    // QString::arg without "L" uses Western digits.
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

QString hourMinute(QTime t)
{
    return pad(t.hour(), 2) + QLatin1Char(':') + pad(t.minute(), 2);
}

QDateTime inClockZone(const QDateTime &t)
{
    return t.toTimeZone(clock().zone);
}

}  // namespace

std::optional<QDateTime> parseServerTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?)?\s*(Z|[+-]\d{2}:?\d{2})?\s*$)"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, clock().zone);
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        offset = (digits.mid(1, 2).toInt() * 3600 + digits.mid(3, 2).toInt() * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    return inClockZone(QDateTime(date, time, QTimeZone(offset)));
}

namespace {

// Offsets of the clock's zone by local hour: zones change their offset on a
// whole hour almost everywhere; an hour whose two ends differ is never kept.
struct HourOffsets {
    QByteArray zone;
    QHash<qint64, int> byHour;
};

bool digitsAt(const QString &t, std::initializer_list<int> at)
{
    for (int i : at)
        if (t.at(i) < u'0' || t.at(i) > u'9')
            return false;
    return true;
}

int number(const QString &t, int from, int count)
{
    int n = 0;
    for (int i = from; i < from + count; ++i)
        n = n * 10 + (t.at(i).unicode() - u'0');
    return n;
}

}  // namespace

std::optional<qint64> serverTimeMillis(const QString &text)
{
    const bool plain = text.size() == 19 && text.at(4) == u'-' && text.at(7) == u'-' && text.at(10) == u' '
                       && text.at(13) == u':' && text.at(16) == u':'
                       && digitsAt(text, {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18});
    if (plain) {
        const QDate date(number(text, 0, 4), number(text, 5, 2), number(text, 8, 2));
        const int h = number(text, 11, 2), m = number(text, 14, 2), s = number(text, 17, 2);
        if (date.isValid() && QTime::isValid(h, m, s)) {
            static thread_local HourOffsets cache;
            const QTimeZone &zone = clock().zone;
            if (cache.zone != zone.id()) {
                cache.zone = zone.id();
                cache.byHour.clear();
            }
            const qint64 hour = date.toJulianDay() * 24 + h;
            auto it = cache.byHour.constFind(hour);
            if (it == cache.byHour.constEnd()) {
                const QDateTime start(date, QTime(h, 0), zone);
                const QDateTime end(date, QTime(h, 59, 59), zone);
                // A changing hour (or one the zone skips) takes the general road.
                if (start.isValid() && end.isValid() && start.offsetFromUtc() == end.offsetFromUtc()
                    && start.time() == QTime(h, 0) && end.time() == QTime(h, 59, 59)) {
                    if (cache.byHour.size() > 100000)
                        cache.byHour.clear();
                    it = cache.byHour.insert(hour, start.offsetFromUtc());
                }
            }
            if (it != cache.byHour.constEnd()) {
                const qint64 local =
                    (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * 86400 + h * 3600 + m * 60 + s;
                return (local - *it) * 1000;
            }
        }
    }
    const auto parsed = parseServerTime(text);
    if (!parsed || !parsed->isValid())
        return std::nullopt;
    return parsed->toMSecsSinceEpoch();
}

QDateTime readServerTime(const QString &text)
{
    auto t = parseServerTime(text);
    if (!t)
        throw FormatError("not a server time");
    return *t;
}

JalaliDate toJalali(QDate date)
{
    static const QCalendar jalali(QCalendar::System::Jalali);
    const QCalendar::YearMonthDay parts = jalali.partsFromDate(date);
    return {parts.year, parts.month, parts.day};
}

QString persianMonthName(int month)
{
    static const QString names[] = {QStringLiteral("فروردین"), QStringLiteral("اردیبهشت"), QStringLiteral("خرداد"),
                                    QStringLiteral("تیر"),     QStringLiteral("مرداد"),    QStringLiteral("شهریور"),
                                    QStringLiteral("مهر"),     QStringLiteral("آبان"),     QStringLiteral("آذر"),
                                    QStringLiteral("دی"),      QStringLiteral("بهمن"),     QStringLiteral("اسفند")};
    return month >= 1 && month <= 12 ? names[month - 1] : QString();
}

QString persianDateFull(const QDateTime &time)
{
    const JalaliDate j = toJalali(inClockZone(time).date());
    return pad(j.day, 2) + QLatin1Char(' ') + persianMonthName(j.month) + QLatin1Char(' ') + pad(j.year, 4);
}

QString timeStringToPersianDateString(const QString &time)
{
    const QDateTime t = readServerTime(time);
    const JalaliDate j = toJalali(t.date());
    return hourMinute(t.time()) + QLatin1Char(' ') + pad(j.year, 4) + QLatin1Char('/') + pad(j.month, 2)
        + QLatin1Char('/') + pad(j.day, 2);
}

QString timeStringToPersianDateFullString(const QString &time)
{
    return persianDateFull(readServerTime(time));
}

QString timeStringToPersianDateHMString(const QString &time)
{
    return hourMinute(readServerTime(time).time());
}

QString timeOfDayToString(QTime time)
{
    return time.isValid() ? hourMinute(time) : QString();
}

QTime intToTime(int minutes)
{
    return QTime(minutes / 60, minutes % 60);
}

}  // namespace lumeno
