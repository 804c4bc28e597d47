/*
 * Checks which locale strings the delegate accepts, which texts it loads for them, and how
 * pickText chooses between a Persian and an English string. Region and letter case make no
 * difference: fa_IR loads fa, and EN loads en. The lookups are independent of each other, but the
 * last test swaps the installed object, which the two-argument pickText reads.
 */
#include "gen_l10n/app_localizations.h"

#include <QTest>

using namespace lumeno;

class TestLocalizations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void delegateAndLookup_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("loaded");  // locale name of the object, "" when it fails
        QTest::newRow("fa") << "fa" << true << "fa";
        QTest::newRow("fa_IR") << "fa_IR" << true << "fa";
        QTest::newRow("en") << "en" << true << "en";
        QTest::newRow("en-US") << "en-US" << true << "en";
        QTest::newRow("EN upper case") << "EN" << true << "en";
        QTest::newRow("de") << "de" << false << "";
        QTest::newRow("iw becomes he") << "iw" << false << "";
        QTest::newRow("prs (Dari) is not fa") << "prs" << false << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void delegateAndLookup()
    {
        QFETCH(QString, locale);
        QFETCH(bool, supported);
        QFETCH(QString, loaded);
        const AppLocalizationsDelegate delegate;
        QCOMPARE(delegate.isSupported(locale), supported);
        QCOMPARE(delegate.shouldReload(), false);
        if (loaded.isEmpty()) {
            try {
                lookupAppLocalizations(locale);
                QFAIL("an unsupported locale must fail");
            } catch (const UnsupportedLocaleError &e) {
                // The message quotes the locale as it was passed in, before aliases are mapped:
                // for "iw" it holds "iw", not "he". Only the start is compared, so more text may
                // follow.
                const QString expected =
                    QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\"").arg(locale);
                QVERIFY2(QString::fromUtf8(e.what()).startsWith(expected), e.what());
            }
            return;
        }
        QCOMPARE(delegate.load(locale)->localeName(), loaded);
    }

    void aliasesAreMapped()
    {
        QCOMPARE(canonicalLanguageCode(QStringLiteral("iw")), QStringLiteral("he"));
        QCOMPARE(canonicalLanguageCode(QStringLiteral("in_ID")), QStringLiteral("id"));
        QCOMPARE(canonicalLanguageCode(QStringLiteral("fa")), QStringLiteral("fa"));
        QCOMPARE(canonicalLanguageCode(QStringLiteral("FA-ir")), QStringLiteral("fa"));
        // The code ends at the first '-' or '_', so "en_US-x" gives "en". A string that begins
        // with a separator therefore gives an empty code, as the next line checks.
        QCOMPARE(canonicalLanguageCode(QStringLiteral("en_US-x")), QStringLiteral("en"));
        QCOMPARE(canonicalLanguageCode(QStringLiteral("-fa")), QString());
    }

    void pickTextFollowsTheInstalledObject()
    {
        const QString fa = QStringLiteral("بازگشت");
        const QString en = QStringLiteral("Back");
        // With the object passed in, the choice does not depend on what is installed, unlike the
        // two-argument calls below.
        QCOMPARE(pickText(AppLocalizationsFa(), fa, en), fa);
        QCOMPARE(pickText(AppLocalizationsEn(), fa, en), en);
        // The program starts in Persian.
        QVERIFY(isPersian());
        QCOMPARE(pickText(fa, en), fa);
        AppLocalizations::install(lookupAppLocalizations(QStringLiteral("en")));
        QCOMPARE(pickText(fa, en), en);
        // Also puts back the language the program starts in, since the installed object is shared
        // by the whole process.
        AppLocalizations::install(lookupAppLocalizations(QStringLiteral("fa")));
        QCOMPARE(pickText(fa, en), fa);
    }
};

QTEST_GUILESS_MAIN(TestLocalizations)
#include "tst_localizations.moc"
