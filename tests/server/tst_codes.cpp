/*
 * Checks the two random code generators for length and alphabet, and the alphabet constant itself.
 * The output is random, so the tests repeat the calls and check properties that hold for each
 * result rather than fixed values. The alphabet's size of 35 ties the last two tests together.
 */
#include "server/codes.h"

#include <QSet>
#include <QTest>

using namespace lumeno;

class TestCodes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lengthsAndAlphabets_data()
    {
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("expected");
        QTest::newRow("code 49") << false << 49 << 49;
        QTest::newRow("code 10") << false << 10 << 10;
        QTest::newRow("code 0") << false << 0 << 0;
        // A negative length gives an empty code, just as zero does.
        QTest::newRow("code -3") << false << -3 << 0;
        QTest::newRow("numeric 25") << true << 25 << 25;
        QTest::newRow("numeric 0") << true << 0 << 0;
        QTest::newRow("numeric -1") << true << -1 << 0;
    }
    void lengthsAndAlphabets()
    {
        QFETCH(bool, numeric);
        QFETCH(int, length);
        QFETCH(int, expected);
        const QString alphabet = numeric ? QStringLiteral("0123456789") : QString::fromLatin1(kCodeAlphabet);
        for (int round = 0; round < 50; ++round) {
            const QString code = numeric ? generateNumericCode(length) : generateCode(length);
            QCOMPARE(code.size(), expected);
            for (QChar c : code)
                QVERIFY2(alphabet.contains(c), qPrintable(code));
        }
    }

    void alphabetHasNoZeroAndEveryLetter()
    {
        const QString alphabet = QString::fromLatin1(kCodeAlphabet);
        QCOMPARE(alphabet.size(), 35);
        QVERIFY(!alphabet.contains(QLatin1Char('0')));
        for (char c = 'a'; c <= 'z'; ++c)
            QVERIFY(alphabet.contains(QLatin1Char(c)));
        // A set drops duplicates, so 35 here as well means that no character occurs twice and gets
        // better odds.
        QCOMPARE(QSet<QChar>(alphabet.begin(), alphabet.end()).size(), 35);
    }

    void everyCharacterIsDrawn()
    {
        // A generator stuck on part of the alphabet would show here.
        QSet<QChar> seen;
        for (int i = 0; i < 200; ++i)
            for (QChar c : generateCode(20))
                seen.insert(c);
        // 200 codes of 20 make 4000 draws; with even odds, missing one of 35 characters has a
        // chance of about 1 in 10^49.
        QCOMPARE(seen.size(), 35);
    }
};

QTEST_GUILESS_MAIN(TestCodes)
#include "tst_codes.moc"
