#pragma once

#include <QString>

#include <chrono>

namespace lumeno {

// All with Western digits whatever the locale.

// The decimal text of n, with a leading "0" when it has one character.
QString intFormat(int n);

// How long ago a time (milliseconds since the epoch) was, by the clock:
// "همین الان", "5د پیش", "3س پیش", "دیروز", "4 روز پیش", "2 ماه پیش",
// "1 سال پیش". A time in the future is "همین الان".
QString timeAgo(qint64 millis);
// The same with the long unit words: "5 دقیقه پیش", "3 ساعت پیش".
QString timeAgoFull(qint64 millis);

// Whole hours, "h ", the minutes beyond them, "m": "2h 5m".
QString formatDuration(std::chrono::milliseconds duration);

}  // namespace lumeno
