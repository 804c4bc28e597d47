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
