// Emojis are drawn by the colour font: a symbol whose plain form is a
// black-and-white glyph is shown with the emoji presentation selector, and
// what is stored keeps its own code points.

#include "ui/departments/departements_bloc.h"
#include "ui/departments/emoji_wheel.h"
#include "ui/utils/core/emoji_text.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QTest>

using namespace lumeno;

// Compares what emojiShown returns with a table of strings, then draws an EmojiWheel and counts
// the strongly coloured pixels in its middle row. A slot with a _data twin runs once per table
// row, and QFETCH reads that row's columns by name. initTestCase runs before them all, so the
// fonts are installed before anything is drawn.
class TestEmojiText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { theme::installFonts(); }

    void shownForm_data()
    {
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<QString>("shown");
        QTest::newRow("writing hand") << QString::fromUcs4(U"\u270D") << QString::fromUcs4(U"\u270D\uFE0F");
        QTest::newRow("hammer and wrench") << QString::fromUcs4(U"\U0001F6E0") << QString::fromUcs4(U"\U0001F6E0\uFE0F");
        QTest::newRow("colour already") << QString::fromUcs4(U"\U0001F4DA") << QString::fromUcs4(U"\U0001F4DA");
        // Input that already ends in U+FE0F must not gain a second selector.
        QTest::newRow("selector there") << QString::fromUcs4(U"\u2699\uFE0F") << QString::fromUcs4(U"\u2699\uFE0F");
        QTest::newRow("a sequence") << QString::fromUcs4(U"\U0001F9DA\u200D\u2642\uFE0F")
                                    << QString::fromUcs4(U"\U0001F9DA\u200D\u2642\uFE0F");
        QTest::newRow("plain text") << QStringLiteral(":)") << QStringLiteral(":)");
        QTest::newRow("a letter") << QStringLiteral("a") << QStringLiteral("a");
    }
    void shownForm()
    {
        QFETCH(QString, emoji);
        QFETCH(QString, shown);
        QCOMPARE(emojiShown(emoji), shown);
    }

    // On the editor's wheel, each listed symbol turned to the middle comes out in colour.
    void theWheelDrawsInColour_data()
    {
        QTest::addColumn<int>("index");
        // The numbers are positions in departementEmojis(), so reordering that list makes these
        // rows test other symbols than they name.
        QTest::newRow("writing hand") << 18;
        QTest::newRow("gear") << 7;
        QTest::newRow("hammer and wrench") << 6;
        QTest::newRow("books") << 19;
    }
    void theWheelDrawsInColour()
    {
        QFETCH(int, index);
        QWidget window;
        EmojiWheel wheel(departementEmojis(), index, false, &window);
        wheel.resize(300, theme::kEmojiWheelHeight);
        window.resize(300, theme::kEmojiWheelHeight);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int middle = wheel.viewport()->height() / 2;
        const int h = theme::kEmojiWheelRowHeight;
        // One row's height centred on the viewport, so neighbouring symbols add little to the
        // count.
        const QImage band = wheel.viewport()->grab(QRect(0, middle - h / 2, wheel.viewport()->width(), h)).toImage();
        int coloured = 0;
        // Black, white and grey have saturation 0 at any lightness, so a plain glyph adds nothing
        // here. The loops use the image's own size, which a scaled screen makes larger than the
        // widget's.
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width(); ++x)
                coloured += band.pixelColor(x, y).hsvSaturation() > 80 ? 1 : 0;
        QVERIFY2(coloured > 40, qPrintable(QString::number(coloured)));
    }
};

QTEST_MAIN(TestEmojiText)
#include "tst_emoji_text.moc"
