/*
 * Turns server time texts into date-times, epoch milliseconds and Jalali display strings, taking a
 * text without a zone to be in the clock's zone. serverTimeMillis first tries a digit-by-digit
 * reader backed by a per-thread cache of zone offsets, and falls back to the regular expression in
 * parseServerTime when that reader declines. The display functions that take a text go through
 * readServerTime, which throws for an unreadable one, and then through toJalali or hourMinute.
 */
#include "ui/utils/core/dates.h"

#include "data/clock.h"
#include "ui/utils/core/format_error.h"

#include <QCalendar>
#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>

#include <limits>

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
    // Groups 1 to 3 hold the date, 4 to 6 the time, 7 the fraction and 8 the zone. Hour and minute
    // come together or not at all.
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?)?\s*(Z|[+-]\d{2}:?\d{2})?\s*$)"));
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The fraction is cut or filled to three digits, not rounded: "5" gives 500 ms and "123956"
    // gives 123.
    const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    // Groups that did not take part are empty and read as 0, so a date alone means midnight.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(date, time, clock().zone);
    int offset = 0;
    if (zone != QLatin1String("Z")) {
        const QString digits = QString(zone).remove(QLatin1Char(':'));
        // The sign applies to hours and minutes alike: "-03:30" becomes "-0330" and then -(3 *
        // 3600 + 30 * 60) = -12600 seconds.
        offset = (digits.mid(1, 2).toInt() * 3600 + digits.mid(3, 2).toInt() * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    return inClockZone(QDateTime(date, time, QTimeZone(offset)));
}

namespace {

// Offsets of the clock's zone by local hour: zones change their offset on a
// whole hour almost everywhere; an hour whose two ends differ is never kept.
// Lists read their times in order, so the last hour asked is asked again.
struct HourOffsets {
    QTimeZone zone;
    // Keyed by local wall-clock hours since 1970-01-01 00:00; the values are seconds east of UTC.
    QHash<qint64, int> byHour;
    // No readable date gives this hour, so the first lookup after a reset goes to the hash.
    qint64 lastHour = std::numeric_limits<qint64>::min();
    int lastOffset = 0;
};

HourOffsets &hourOffsets()
{
    // One cache per thread, so it needs no lock.
    static thread_local HourOffsets offsets;
    return offsets;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
constexpr qint64 daysFromCivil(int y, int m, int d)
{
    // Years are counted from March, which puts the leap day at their end. For 2000-03-01 the era
    // is 5 and the day of the era 0, so 5 * 146097 - 719468 = 11017. January and February belong
    // to the year before.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}
static_assert(daysFromCivil(1970, 1, 1) == 0 && daysFromCivil(2000, 3, 1) == 11017);

// The dates QDate takes: there is no year 0.
constexpr bool isCivilDate(int y, int m, int d)
{
    if (y == 0 || m < 1 || m > 12 || d < 1)
        return false;
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    // The condition adds one day as a number: February 2000 has 29 days, February 1900 has 28.
    return d <= kDays[m - 1] + (m == 2 && leap);
}

// The plain server form "yyyy-MM-dd HH:mm:ss" read digit by digit; nullopt
// sends the text to the general parser.
std::optional<qint64> plainServerTimeMillis(const QString &text)
{
    ServerTimeFields f;
    if (!readPlainServerTime(text, f))
        return std::nullopt;
    const int y = f.year, mo = f.month, d = f.day, h = f.hour, mi = f.minute, s = f.second;
    if (!isCivilDate(y, mo, d) || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    const qint64 days = daysFromCivil(y, mo, d);
    const qint64 hour = days * 24 + h;

    HourOffsets &cache = hourOffsets();
    const QTimeZone &zone = clock().zone;
    // Offsets hold for one zone only. lastHour is reset as well, or the next text of the same hour
    // would get the old zone's offset.
    if (cache.zone != zone) {
        cache.zone = zone;
        cache.byHour.clear();
        cache.lastHour = std::numeric_limits<qint64>::min();
    }
    if (hour != cache.lastHour) {
        auto it = cache.byHour.constFind(hour);
        if (it == cache.byHour.constEnd()) {
            const QDate date(y, mo, d);
            // An hour is cached only when its first and last second share one offset. The
            // resulting times are compared too, since QDateTime may shift a time that the zone
            // skips.
            const QDateTime start(date, QTime(h, 0), zone);
            const QDateTime end(date, QTime(h, 59, 59), zone);
            // A changing hour (or one the zone skips) takes the general road.
            if (!start.isValid() || !end.isValid() || start.offsetFromUtc() != end.offsetFromUtc()
                || start.time() != QTime(h, 0) || end.time() != QTime(h, 59, 59))
                return std::nullopt;
            // Bounds the memory at about 100000 distinct hours, some eleven years of them.
            // Clearing comes before the insert, so that `it` points into the refilled hash.
            if (cache.byHour.size() > 100000)
                cache.byHour.clear();
            it = cache.byHour.insert(hour, start.offsetFromUtc());
        }
        cache.lastHour = hour;
        cache.lastOffset = *it;
    }
    // Local seconds less the offset give UTC: 1970-01-01 03:30:00 in a zone 12600 seconds east is
    // 12600 - 12600 = 0.
    const qint64 local = days * 86400 + h * 3600 + mi * 60 + s;
    return (local - cache.lastOffset) * 1000;
}

}  // namespace

std::optional<qint64> serverTimeMillis(const QString &text)
{
    if (const std::optional<qint64> quick = plainServerTimeMillis(text))
        return quick;
    const auto parsed = parseServerTime(text);
    // parseServerTime checks date and time separately; joined in a zone that skips that hour they
    // can still make an invalid date-time.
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
    // The caller's time may be in another zone, where the date near midnight can differ, so it is
    // converted before the date is taken.
    const JalaliDate j = toJalali(inClockZone(time).date());
    return pad(j.day, 2) + QLatin1Char(' ') + persianMonthName(j.month) + QLatin1Char(' ') + pad(j.year, 4);
}

QString timeStringToPersianDateString(const QString &time)
{
    // Already in the clock's zone, so date and time are taken from it without another conversion.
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
    // An invalid QTime reports -1 for hour and minute, which would otherwise be printed as
    // "-1:-1".
    return time.isValid() ? hourMinute(time) : QString();
}

QTime intToTime(int minutes)
{
    // 125 gives 02:05. 1440 or a negative number gives an invalid QTime, which timeOfDayToString
    // shows as an empty text.
    return QTime(minutes / 60, minutes % 60);
}

}  // namespace lumeno
