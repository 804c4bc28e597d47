#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace lumeno {

// A server time "yyyy-MM-dd HH:mm:ss" as a date-time in the clock's zone.
// Also read: "T" for the blank, no seconds, a fraction, a date alone, and a
// trailing "Z" or offset (then converted to the clock's zone).
std::optional<QDateTime> parseServerTime(const QString &text);

// The six numbers of the plain server form "yyyy-MM-dd HH:mm:ss", read digit
// by digit (lists read thousands per refresh); false for a text of another
// form. The numbers are not checked against the calendar.
struct ServerTimeFields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
inline bool readPlainServerTime(QStringView text, ServerTimeFields &f) noexcept
{
    if (text.size() != 19)
        return false;
    const char16_t *c = text.utf16();
    if (c[4] != u'-' || c[7] != u'-' || c[10] != u' ' || c[13] != u':' || c[16] != u':')
        return false;
    bool bad = false;
    const auto digit = [&](int i) {
        const unsigned d = unsigned(c[i]) - u'0';
        bad |= d > 9;
        return int(d);
    };
    const auto two = [&](int i) { return digit(i) * 10 + digit(i + 1); };
    f.year = two(0) * 100 + two(2);
    f.month = two(5);
    f.day = two(8);
    f.hour = two(11);
    f.minute = two(14);
    f.second = two(17);
    return !bad;
}

// The same time as milliseconds since the epoch. The plain server form is read
// without the general parser (lists read thousands of them per refresh).
std::optional<qint64> serverTimeMillis(const QString &text);
// The same, throwing FormatError for a text of another form.
QDateTime readServerTime(const QString &text);

struct JalaliDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;
    bool operator==(const JalaliDate &) const = default;
};
JalaliDate toJalali(QDate date);
// "فروردین" .. "اسفند" for 1..12; "" otherwise.
QString persianMonthName(int month);

// All texts below use Western digits whatever the locale. Times in the
// clock's zone; the server-time forms throw FormatError for unreadable text.

// "dd <month name> yyyy" of the Jalali date: "24 آذر 1405".
QString persianDateFull(const QDateTime &time);
// "HH:mm yyyy/MM/dd", the date Jalali.
QString timeStringToPersianDateString(const QString &time);
// "dd <month name> yyyy", Jalali.
QString timeStringToPersianDateFullString(const QString &time);
// "HH:mm".
QString timeStringToPersianDateHMString(const QString &time);

// "HH:mm", 24-hour.
QString timeOfDayToString(QTime time);
// Minutes after midnight as a time of day.
QTime intToTime(int minutes);

}  // namespace lumeno
