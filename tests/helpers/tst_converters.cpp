/*
 * Checks the conversions from byte counts to size texts, from hex texts to colours and from
 * minutes to times of day. A function ending in _data fills a table, and Qt Test then runs the
 * function of the same name without that ending once per row, which fetches the columns by name.
 * The default locale is Persian for the whole run, so the Latin digits in the expected texts also
 * prove that the output ignores it.
 */
#include "ui/utils/widgets/colors.h"
#include "ui/utils/core/dates.h"
#include "ui/utils/core/format_error.h"
#include "ui/utils/core/sizes.h"

#include <QLocale>
#include <QTest>

#include <limits>

using namespace lumeno;

namespace {
constexpr qint64 kKb = 1024;
}

class TestConverters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran)); }

    void fileSizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0 b";
        QTest::newRow("one") << qint64(1) << "1 b";
        QTest::newRow("1023") << qint64(1023) << "1023 b";
        QTest::newRow("1024") << kKb << "1 kb";
        QTest::newRow("1536 rounds up") << qint64(1536) << "2 kb";
        // 2560 / 1024 is exactly 2.5; rounding half to even would give 2.
        QTest::newRow("2560 half away from zero") << qint64(2560) << "3 kb";
        // The unit is picked before rounding: 1048575 is below 1024 * 1024, so it stays in kb, and
        // 1023.999 then rounds to 1024.
        QTest::newRow("1048575") << qint64(1048575) << "1024 kb";
        QTest::newRow("1048576") << kKb * kKb << "1 mb";
        QTest::newRow("gigabyte") << kKb * kKb * kKb << "1 gb";
        QTest::newRow("terabyte") << kKb * kKb * kKb * kKb << "1 tb";
        QTest::newRow("1024^5 stays in tb") << kKb * kKb * kKb * kKb * kKb << "1024 tb";
        QTest::newRow("3 * 1024^5") << 3 * kKb * kKb * kKb * kKb * kKb << "3072 tb";
        // 2^63 - 1 divided by 2^40 rounds to 2^23 = 8388608.
        QTest::newRow("largest count") << std::numeric_limits<qint64>::max() << "8388608 tb";
        QTest::newRow("negative") << qint64(-1536) << "-2 kb";
        QTest::newRow("negative one") << qint64(-1) << "-1 b";
        // This value has no positive counterpart in 64 bits, so simply negating it to find the
        // unit would overflow.
        QTest::newRow("smallest count") << std::numeric_limits<qint64>::min() << "-8388608 tb";
    }
    void fileSizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QCOMPARE(getFileSizeString(bytes), expected);
    }

    void hexToColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("expected");
        QTest::newRow("white with mark") << "#FFFFFF" << QRgb(0xFFFFFFFF);
        QTest::newRow("without mark") << "112233" << QRgb(0xFF112233);
        QTest::newRow("lower case") << "#00aaff" << QRgb(0xFF00AAFF);
        QTest::newRow("short number") << "#0" << QRgb(0xFF000000);
        // The alpha is added: 0x80112233 + 0xFF000000 = 0x17F112233, whose low 32 bits are
        // 0x7F112233.
        QTest::newRow("alpha overflows, not ORed") << "80112233" << QRgb(0x7F112233);
        QTest::newRow("kept to 32 bits") << "1FF000000" << QRgb(0xFE000000);
    }
    void hexToColor()
    {
        QFETCH(QString, text);
        QFETCH(QRgb, expected);
        // Inside this class the test's own name hides the free function, hence the namespace.
        QCOMPARE(lumeno::hexToColor(text).rgba(), expected);
    }

    void hexToColorRejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("mark alone") << "#";
        QTest::newRow("two marks") << "##FFFFFF";
        QTest::newRow("not hex") << "GG0000";
        QTest::newRow("blank inside") << "FF FFFF";
        QTest::newRow("arabic digits") << "١٢٣";
        // Seventeen hex digits need more than 64 bits.
        QTest::newRow("too long") << "11111111111111111";
    }
    void hexToColorRejects()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(FormatError, lumeno::hexToColor(text));
    }

    void timesOfDay_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("midnight") << 0 << "00:00";
        QTest::newRow("morning") << 545 << "09:05";
        QTest::newRow("noon") << 720 << "12:00";
        QTest::newRow("last minute") << 1439 << "23:59";
    }
    void timesOfDay()
    {
        QFETCH(int, minutes);
        QFETCH(QString, expected);
        const QTime t = intToTime(minutes);
        QCOMPARE(t.hour() * 60 + t.minute(), minutes);
        QCOMPARE(timeOfDayToString(t), expected);
    }
};

QTEST_GUILESS_MAIN(TestConverters)
#include "tst_converters.moc"
