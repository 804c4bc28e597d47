/*
 * Checks the wording of prices in toman and the price of a purchase made in dollars, both as
 * tables of rows. The locale is Persian throughout, yet the numbers are expected in Latin digits.
 * Amounts are cut, not rounded, so most rows sit right at a limit.
 */
#include "ui/utils/core/prices.h"

#include <QLocale>
#include <QTest>

using namespace lumeno;

class TestPrices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran)); }

    void priceToWords_data()
    {
        QTest::addColumn<qint64>("price");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "0 تومان";
        QTest::newRow("999") << qint64(999) << "999 تومان";
        QTest::newRow("1000") << qint64(1000) << "1 هزار تومان";
        QTest::newRow("25500 drops the rest") << qint64(25500) << "25 هزار تومان";
        QTest::newRow("999999") << qint64(999999) << "999 هزار تومان";
        QTest::newRow("one million") << qint64(1000000) << "1 میلیون تومان";
        // 1000500 has no full thousand beyond the million, so that part is left out and the 500 is
        // dropped.
        QTest::newRow("thousands 0") << qint64(1000500) << "1 میلیون تومان";
        QTest::newRow("one thousand over") << qint64(1001000) << "1 میلیون و 1 هزار تومان";
        QTest::newRow("2000000") << qint64(2000000) << "2 میلیون تومان";
        // 2 million, then 350 thousand; the last 999 is cut off.
        QTest::newRow("2350999") << qint64(2350999) << "2 میلیون و 350 هزار تومان";
        QTest::newRow("billions stay millions") << qint64(1500000000) << "1500 میلیون تومان";
    }
    void priceToWords()
    {
        QFETCH(qint64, price);
        QFETCH(QString, expected);
        QCOMPARE(lumeno::priceToWords(price), expected);
    }

    void aiPriceCalculatore_data()
    {
        QTest::addColumn<int>("dollars");
        QTest::addColumn<qint64>("dollarPrice");
        QTest::addColumn<qint64>("expected");
        // The figure fits (10 + 2) * 50000 * 1.1 = 660000.
        QTest::newRow("10 at 50000") << 10 << qint64(50000) << qint64(660000);
        QTest::newRow("100 at 50000") << 100 << qint64(50000) << qint64(6160000);
        QTest::newRow("19 gets 2 dollars") << 19 << qint64(50000) << qint64(1155000);
        // From 20 on the extra is a share: 20 * 1.12 = 22.4, and 22.4 * 50000 * 1.1 = 1232000.
        QTest::newRow("20 gets 12 percent") << 20 << qint64(50000) << qint64(1232000);
        QTest::newRow("1500 still 12 percent") << 1500 << qint64(50000) << qint64(92400000);
        // The share drops to a tenth past 1500, so 1501 costs less than 1500: 1651.1 * 50000 * 1.1
        // = 90810500.
        QTest::newRow("1501 gets 10 percent") << 1501 << qint64(50000) << qint64(90810500);
        // Doubles, not decimals: exact arithmetic would give 850080.
        QTest::newRow("23 at 30000") << 23 << qint64(30000) << qint64(850079);
        // A fused multiply-add would give 1059519.
        QTest::newRow("20 at 43000") << 20 << qint64(43000) << qint64(1059520);
        QTest::newRow("free dollar") << 5 << qint64(0) << qint64(0);
    }
    void aiPriceCalculatore()
    {
        QFETCH(int, dollars);
        QFETCH(qint64, dollarPrice);
        QFETCH(qint64, expected);
        // The result is compared exactly, so reordering the floating-point steps can break a row
        // by one.
        QCOMPARE(lumeno::aiPriceCalculatore(dollars, dollarPrice), expected);
    }
};

QTEST_GUILESS_MAIN(TestPrices)
#include "tst_prices.moc"
