/*
 * Checks the texts made from times: how long ago something was, durations, Persian dates, and the
 * reading of times sent by the server. The clock is replaced before each test with a fixed moment
 * and an offset of +03:30, because both the age of a time and the meaning of a server time without
 * an offset depend on it. Two readers of server times are compared with each other, a general one
 * that yields a date and time and a quick one that yields milliseconds. Some tests set another
 * zone midway, which the next init undoes.
 */
#include "data/clock.h"
#include "ui/utils/core/dates.h"
#include "ui/utils/core/format_error.h"
#include "ui/utils/core/persian_text.h"

#include <QLocale>
#include <QTest>

using namespace lumeno;
using namespace std::chrono_literals;

namespace {

// Not on a whole millisecond, so truncation to milliseconds shows.
constexpr qint64 kNowMicros = 1765800000123456;
// These units are in milliseconds, unlike kNowMicros.
constexpr qint64 kMinute = 60000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;
// A plain offset without summer time, so expected texts hold for all dates.
const QTimeZone kTehran(3 * 3600 + 1800);

}  // namespace

class TestTimeTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran)); }
    // Runs before each row too, so a clock set inside a test does not leak into the next one.
    void init() { setClock(Clock{[] { return kNowMicros; }, kTehran}); }
    void cleanupTestCase() { resetClock(); }

    // The short and long texts differ only for minutes and hours. Units are cut down to whole
    // ones, so the rows stand on both sides of each limit.
    void timeAgo_data()
    {
        QTest::addColumn<qint64>("agoMillis");
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("longText");
        QTest::newRow("now") << qint64(0) << "همین الان" << "همین الان";
        QTest::newRow("59 s") << 59999 * qint64(1) << "همین الان" << "همین الان";
        QTest::newRow("1 min") << kMinute << "1د پیش" << "1 دقیقه پیش";
        QTest::newRow("2 min") << 2 * kMinute << "2د پیش" << "2 دقیقه پیش";
        QTest::newRow("59 min") << kHour - 1 << "59د پیش" << "59 دقیقه پیش";
        QTest::newRow("1 h") << kHour << "1س پیش" << "1 ساعت پیش";
        QTest::newRow("2 h") << 2 * kHour << "2س پیش" << "2 ساعت پیش";
        QTest::newRow("just under a day") << kDay - 1 << "23س پیش" << "23 ساعت پیش";
        QTest::newRow("1 day") << kDay << "دیروز" << "دیروز";
        QTest::newRow("25 h") << 25 * kHour << "دیروز" << "دیروز";
        // A day here is 24 hours, not a calendar day: the fixed moment is 15:30 local time, and 47
        // hours earlier is 16:30 two dates back, which still reads as yesterday.
        QTest::newRow("47 h") << 47 * kHour << "دیروز" << "دیروز";
        QTest::newRow("just under 2 days") << 2 * kDay - 1 << "دیروز" << "دیروز";
        QTest::newRow("48 h") << 48 * kHour << "2 روز پیش" << "2 روز پیش";
        QTest::newRow("29 days") << 29 * kDay << "29 روز پیش" << "29 روز پیش";
        QTest::newRow("30 days") << 30 * kDay << "1 ماه پیش" << "1 ماه پیش";
        QTest::newRow("59 days") << 59 * kDay << "1 ماه پیش" << "1 ماه پیش";
        // Months are 30 days and years 365, so 364 / 30 gives 12 months just before the text
        // changes to one year.
        QTest::newRow("364 days") << 364 * kDay << "12 ماه پیش" << "12 ماه پیش";
        QTest::newRow("365 days") << 365 * kDay << "1 سال پیش" << "1 سال پیش";
        QTest::newRow("729 days") << 729 * kDay << "1 سال پیش" << "1 سال پیش";
        QTest::newRow("730 days") << 730 * kDay << "2 سال پیش" << "2 سال پیش";
        // Times ahead of the clock, as when two machines disagree, read as just now and not as a
        // negative age.
        QTest::newRow("a minute ahead") << -kMinute << "همین الان" << "همین الان";
        QTest::newRow("three days ahead") << -3 * kDay << "همین الان" << "همین الان";
    }
    void timeAgo()
    {
        QFETCH(qint64, agoMillis);
        QFETCH(QString, shortText);
        QFETCH(QString, longText);
        // The division drops the 456 microseconds, so the ages in the table are whole
        // milliseconds.
        const qint64 then = kNowMicros / 1000 - agoMillis;
        QCOMPARE(lumeno::timeAgo(then), shortText);
        QCOMPARE(lumeno::timeAgoFull(then), longText);
    }

    void intFormat_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("7") << 7 << "07";
        QTest::newRow("0") << 0 << "00";
        QTest::newRow("12") << 12 << "12";
        QTest::newRow("123") << 123 << "123";
        // Padding is to two characters and the sign counts as one, so no zero is added.
        QTest::newRow("-5 has two characters") << -5 << "-5";
    }
    void intFormat()
    {
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(lumeno::intFormat(n), expected);
    }

    // Hours are not carried over into days, and what is left below a minute is dropped: 125
    // minutes are 2 * 60 + 5.
    void formatDuration_data()
    {
        QTest::addColumn<qint64>("millis");
        QTest::addColumn<QString>("expected");
        QTest::newRow("125 min") << qint64(125 * kMinute) << "2h 5m";
        QTest::newRow("under a minute") << qint64(59999) << "0h 0m";
        QTest::newRow("seconds dropped") << qint64(90 * kMinute + 59000) << "1h 30m";
        QTest::newRow("no days") << qint64(25 * kHour) << "25h 0m";
    }
    void formatDuration()
    {
        QFETCH(qint64, millis);
        QFETCH(QString, expected);
        QCOMPARE(lumeno::formatDuration(std::chrono::milliseconds(millis)), expected);
    }

    void serverTimeTexts_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("hourMinute");
        QTest::newRow("azar") << "2026-12-15 09:05:00" << "09:05 1405/09/24" << "24 آذر 1405" << "09:05";
        // 21 March 2026 is the first day of 1405, which also shows that the day keeps two digits
        // in the long form.
        QTest::newRow("nowruz 1405") << "2026-03-21 00:00:00" << "00:00 1405/01/01" << "01 فروردین 1405"
                                     << "00:00";
        QTest::newRow("leap esfand 30") << "2025-03-20 23:59:59" << "23:59 1403/12/30" << "30 اسفند 1403"
                                        << "23:59";
        QTest::newRow("nowruz 1403") << "2024-03-20 12:30:00" << "12:30 1403/01/01" << "01 فروردین 1403"
                                     << "12:30";
        QTest::newRow("dey") << "2026-01-01 18:45:10" << "18:45 1404/10/11" << "11 دی 1404" << "18:45";
        QTest::newRow("T and fraction") << "2026-12-15T09:05:00.250" << "09:05 1405/09/24" << "24 آذر 1405"
                                        << "09:05";
        // A text with a zone mark is moved to the clock's zone: 05:35 + 3:30 = 09:05. Texts
        // without one are taken as local already.
        QTest::newRow("utc mark moves to the zone") << "2026-12-15T05:35:00Z" << "09:05 1405/09/24"
                                                    << "24 آذر 1405" << "09:05";
        // 22:00 + 3:30 passes midnight, so the Persian day must move from 24 to 25 along with the
        // hour.
        QTest::newRow("offset past midnight") << "2026-12-15 22:00:00+00:00" << "01:30 1405/09/25"
                                              << "25 آذر 1405" << "01:30";
    }
    void serverTimeTexts()
    {
        QFETCH(QString, time);
        QFETCH(QString, dateTime);
        QFETCH(QString, full);
        QFETCH(QString, hourMinute);
        QCOMPARE(timeStringToPersianDateString(time), dateTime);
        QCOMPARE(timeStringToPersianDateFullString(time), full);
        QCOMPARE(timeStringToPersianDateHMString(time), hourMinute);
    }

    // Texts that must be refused as a whole, not read in part: a valid time followed by other
    // characters is refused too.
    void unreadableServerTimes_data()
    {
        QTest::addColumn<QString>("time");
        QTest::newRow("empty") << "";
        QTest::newRow("word") << "yesterday";
        QTest::newRow("month 13") << "2026-13-01 00:00:00";
        QTest::newRow("hour 24") << "2026-12-15 24:00:00";
        QTest::newRow("persian digits") << "۲۰۲۶-۱۲-۱۵ ۰۹:۰۵:۰۰";
        QTest::newRow("trailing junk") << "2026-12-15 09:05:00 x";
    }
    void unreadableServerTimes()
    {
        QFETCH(QString, time);
        // The two readers report failure by an empty result, while the functions that make texts
        // throw, so callers of those must be ready for FormatError.
        QVERIFY(!parseServerTime(time));
        QVERIFY(!serverTimeMillis(time));
        QVERIFY_THROWS_EXCEPTION(FormatError, timeStringToPersianDateString(time));
        QVERIFY_THROWS_EXCEPTION(FormatError, timeStringToPersianDateFullString(time));
        QVERIFY_THROWS_EXCEPTION(FormatError, timeStringToPersianDateHMString(time));
    }

    void serverTimesAreLocalToTheClock()
    {
        const auto t = parseServerTime(QStringLiteral("2026-12-15 09:05:00"));
        QVERIFY(t);
        // 09:05 at +03:30 is 05:35 in UTC.
        QCOMPARE(t->toMSecsSinceEpoch(), QDateTime(QDate(2026, 12, 15), QTime(5, 35), QTimeZone::utc()).toMSecsSinceEpoch());
        // A date alone is accepted and means midnight.
        QCOMPARE(parseServerTime(QStringLiteral("2026-12-15"))->time(), QTime(0, 0));
    }

    // The quick reading of list times must agree with the general one, also
    // around offset changes: skipped and doubled hours, half-hour shifts.
    void serverTimeMillisAgreesAcrossOffsetChanges_data()
    {
        // Days on which the zone's offset changes, with two controls that have no change. The
        // zones are real ones and not fixed offsets, since only these have skipped and repeated
        // hours.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::newRow("Tehran, summer time begins") << QByteArray("Asia/Tehran") << QDate(2021, 3, 21);
        QTest::newRow("Tehran, summer time ends") << QByteArray("Asia/Tehran") << QDate(2021, 9, 21);
        QTest::newRow("Tehran, no change any more") << QByteArray("Asia/Tehran") << QDate(2026, 3, 21);
        QTest::newRow("Berlin, clocks forward") << QByteArray("Europe/Berlin") << QDate(2026, 3, 29);
        QTest::newRow("Berlin, clocks back") << QByteArray("Europe/Berlin") << QDate(2026, 10, 25);
        QTest::newRow("Lord Howe, half an hour") << QByteArray("Australia/Lord_Howe") << QDate(2026, 4, 5);
        QTest::newRow("UTC") << QByteArray("UTC") << QDate(2026, 12, 15);
    }
    void serverTimeMillisAgreesAcrossOffsetChanges()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        const QTimeZone tz(zone);
        // Fails when the system's time zone data does not know the name, before any time is
        // compared.
        QVERIFY(tz.isValid());
        setClock(Clock{[] { return kNowMicros; }, tz});
        // Runs from 22:00 on the day before to 01:50 on the day after, so a change at either
        // midnight is covered as well.
        for (int minute = -120; minute < 26 * 60; minute += 10) {
            // The wall time is put together in UTC, which has no gaps, so that even an hour the
            // zone skips can be written as text. The 7 seconds keep the seconds field from being
            // zero throughout.
            const QDateTime wall(day.startOfDay(Qt::UTC).addSecs(minute * 60 + 7));
            const QString text = wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            const auto general = parseServerTime(text);
            const auto quick = serverTimeMillis(text);
            // The text is well formed, so the general reader must return something, though that
            // may be an invalid date and time in a skipped hour.
            QVERIFY2(general, qPrintable(text));
            // A wall time the zone skips is no time at all, for both.
            if (!general->isValid()) {
                QVERIFY2(!quick, qPrintable(text));
                continue;
            }
            QVERIFY2(quick, qPrintable(text));
            // In a repeated hour the same text fits two moments; both readers must pick the same
            // one.
            QCOMPARE(*quick, general->toMSecsSinceEpoch());
        }
    }

    // The quick reading does its own calendar arithmetic: every day of two
    // centuries, and texts at the edges of each field, read as the general
    // parser reads them (or are refused by both).
    void serverTimeMillisAgreesOnTheCalendar()
    {
        // The general reader can refuse in two ways, by returning nothing or by returning an
        // invalid date and time. The quick one has just the empty result for both.
        const auto agree = [](const QString &text) {
            const auto general = parseServerTime(text);
            const auto quick = serverTimeMillis(text);
            if (!general || !general->isValid())
                return !quick;
            return quick && *quick == general->toMSecsSinceEpoch();
        };
        // The range takes in 1900 and 2100, which are not leap years, and 2000, which is; it also
        // crosses 1970, before which the counts are negative.
        for (QDate day(1899, 12, 25); day <= QDate(2101, 1, 5); day = day.addDays(1)) {
            const QString text = day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:58");
            QVERIFY2(agree(text), qPrintable(text));
        }
        // Many of the malformed texts keep the usual 19 characters, such as the one with a
        // one-digit hour and three digits for the seconds, so a check of the length alone would
        // let them through.
        for (const char *text : {"2024-02-29 10:00:00", "2023-02-29 10:00:00", "1900-02-29 10:00:00",
                                 "2000-02-29 10:00:00", "2100-02-29 10:00:00", "0000-01-01 00:00:00",
                                 "0001-01-01 00:00:00", "9999-12-31 23:59:59", "1969-12-31 23:59:59",
                                 "2024-13-01 10:00:00", "2024-00-10 10:00:00", "2024-04-31 10:00:00",
                                 "2024-05-00 10:00:00", "2024-05-12 24:00:00", "2024-05-12 23:60:00",
                                 "2024-05-12 23:59:60", "2024-05-12 1:00:000", "2024/05/12 10:00:00",
                                 "2024-05-12T10:00:00", "2024-05-12 10:00:0x", " 2024-05-12 10:00:0"})
            QVERIFY2(agree(QString::fromLatin1(text)), text);
        QVERIFY2(agree(QStringLiteral("۲۰۲۴-۰۵-۱۲ ۱۰:۰۰:۰۰")), "Persian digits");
        // A clock moved to another zone is followed at once.
        const QString text = QStringLiteral("2024-05-12 10:00:00");
        // Read under the clock from init; the value is needed as the base for the next comparison.
        const qint64 inTehran = *serverTimeMillis(text);
        setClock(Clock{[] { return kNowMicros; }, QTimeZone::utc()});
        // The same wall time comes 3.5 hours later in UTC than at +03:30, a difference of 12600000
        // ms. An offset remembered from the earlier clock would give the old value.
        QCOMPARE(*serverTimeMillis(text), inTehran + (3 * 3600 + 1800) * 1000);
    }

    void persianMonthNames()
    {
        const QStringList names{"فروردین", "اردیبهشت", "خرداد", "تیر", "مرداد", "شهریور",
                                "مهر", "آبان", "آذر", "دی", "بهمن", "اسفند"};
        // Months count from 1 while the list counts from 0.
        for (int m = 1; m <= 12; ++m)
            QCOMPARE(persianMonthName(m), names[m - 1]);
        // Numbers outside 1 to 12 give an empty text, so callers need no range check to avoid a
        // crash.
        QCOMPARE(persianMonthName(0), QString());
        QCOMPARE(persianMonthName(13), QString());
    }
};

// Runs with a core application and no window system. The .moc file has to be included because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestTimeTexts)
#include "tst_time_texts.moc"
