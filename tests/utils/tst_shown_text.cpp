// How much of a long text is laid out: the beginning, cut where it breaks
// no character and no address, and "…".

#include "ui/utils/core/linkify.h"
#include "ui/utils/core/shown_text.h"

#include <QTest>

#include <algorithm>

using namespace lumeno;

namespace {

const QChar kEllipsis(0x2026);

}  // namespace

class TestShownText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cuts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<qsizetype>("cut");  // -1: shown whole

        QTest::newRow("short") << QStringLiteral("سلام") << qsizetype(10) << qsizetype(-1);
        QTest::newRow("just the limit") << QStringLiteral("x").repeated(10) << qsizetype(10) << qsizetype(-1);
        QTest::newRow("one run") << QStringLiteral("x").repeated(1 << 20) << qsizetype(4000) << qsizetype(4000);
        QTest::newRow("after the last space") << (QStringLiteral("word ").repeated(100)) << qsizetype(52)
                                              << qsizetype(50);
        // "😀" is two UTF-16 units: the limit falls between them.
        QTest::newRow("inside a character") << QStringLiteral("😀").repeated(10) << qsizetype(5) << qsizetype(4);
        // A Persian letter with its vowel mark stays together.
        QTest::newRow("inside a letter with its mark") << QStringLiteral("بَ").repeated(10) << qsizetype(5)
                                                       << qsizetype(4);
        // An address the limit falls in is left out whole, not linked cut.
        QTest::newRow("inside an address") << QStringLiteral("x").repeated(300) + QStringLiteral(",example.com/")
                                                  + QStringLiteral("p").repeated(100)
                                           << qsizetype(350) << qsizetype(301);
        QTest::newRow("inside a mail address") << QStringLiteral("ب").repeated(300) + QStringLiteral("sara@example.test")
                                                       + QStringLiteral("ب").repeated(100)
                                               << qsizetype(315) << qsizetype(300);
    }

    void cuts()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, limit);
        QFETCH(qsizetype, cut);
        const ShownText shown = shownPart(text, limit);
        QCOMPARE(shown.cut, cut);
        if (cut < 0) {
            QCOMPARE(shown.text, text);
            return;
        }
        QCOMPARE(shown.text, text.left(cut) + kEllipsis);
        // No link of the shown part points elsewhere than the whole text's do.
        const QList<TextPiece> whole = linkify(text);
        for (const TextPiece &piece : linkify(shown.text.chopped(1))) {
            QVERIFY2(!piece.isLink() || std::any_of(whole.cbegin(), whole.cend(),
                                                    [&](const TextPiece &p) { return p.url == piece.url; }),
                     qPrintable(piece.url.toString()));
        }
    }
};

QTEST_GUILESS_MAIN(TestShownText)
#include "tst_shown_text.moc"
