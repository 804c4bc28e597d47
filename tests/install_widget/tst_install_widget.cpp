/*
 * Drives the screen that tells an operator how to install a widget, and its WordPress dialog, by
 * real clicks in a window with a page stack. What the clicks do is read back from the clipboard,
 * from a launcher that records addresses where a browser would open, and from the stack's depth
 * and top page. The dialog's look is checked on pixels of its drawn image, and its size and text
 * also through the plain functions that make them. The server address and the launcher are set
 * once for all cases, and the record is emptied before each.
 */
#include "widget_info/settings_fixture.h"
#include "recording_launcher.h"

#include "data/source/server_settings.h"
#include "platform/services.h"
#include "ui/install_widget/install_links.h"
#include "ui/install_widget/install_widget_screen.h"
#include "ui/install_widget/wordpress_installation.h"
#include "ui/utils/core/install_snippet.h"
#include "ui/utils/widgets/centred_panel.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

using namespace lumeno;
using namespace lumeno::test;

namespace {

// The name is in Persian and differs from the id, so a label showing the wrong one of the two is
// caught.
MWidget sampleWidget(const QString &au = QStringLiteral("wishop0001"))
{
    MWidget widget;
    widget.au = au;
    widget.name = QStringLiteral("فروشگاه کتاب");
    return widget;
}

// Finds a descendant by class and object name, and gives null when either does not match. The
// names are therefore part of what the screen must keep.
template <class T>
T *child(QWidget *root, const char *name)
{
    return root->findChild<T *>(QString::fromLatin1(name));
}

// The WordPress dialog as the operator opens it, from the screen's button, once shown.
CentredPanel *openFromTheScreen(StackWindow &w, bool dark)
{
    auto *screen = new InstallWidgetScreen(sampleWidget(), dark);
    w.stack()->show(screen);
    QTest::mouseClick(child<QToolButton>(screen, "wordpressButton"), Qt::LeftButton);
    // Read straight after the click, so the dialog has to exist by the time the click returns.
    // Only its showing is waited for.
    CentredPanel *dialog = CentredPanel::current();
    return dialog && QTest::qWaitFor([dialog] { return dialog->isVisible(); }) ? dialog : nullptr;
}

}  // namespace

class TestInstallWidget : public QObject {
    Q_OBJECT
    std::shared_ptr<RecordingLauncher> m_launcher = std::make_shared<RecordingLauncher>();

private slots:
    void initTestCase()
    {
        ServerSettings settings;
        // The address has a path, /app/, but the links expected below start at the host's root, so
        // the path must not get into them.
        settings.web = QUrl(QStringLiteral("https://chat.example.test/app/"));
        setServerSettings(settings);
        platform::services().urlLauncher = m_launcher;
    }
    // The cases compare the whole list, so an address left from an earlier case would fail them.
    void init() { m_launcher->opened.clear(); }

    void copyWritesTheSnippetShown()
    {
        StackWindow w;
        auto *screen = new InstallWidgetScreen(sampleWidget(), false);
        w.stack()->show(screen);
        // Emptied first, so that text left by another case cannot pass for this copy.
        QGuiApplication::clipboard()->clear();
        const QString shown = child<QLabel>(screen, "snippet")->text();
        QCOMPARE(shown, getWidgetHtmlCode(QStringLiteral("wishop0001")));
        // The snippet ends with a newline, so the clipboard comparison below also shows that the
        // copy does not trim it.
        QVERIFY(shown.endsWith(QLatin1Char('\n')));
        QTest::mouseClick(child<QPushButton>(screen, "copySnippet"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), shown);
        QCOMPARE(child<QLabel>(screen, "navTrailing")->text(), QStringLiteral("فروشگاه کتاب"));
    }

    void theChatPageOpensInTheBrowser_data()
    {
        QTest::addColumn<QString>("au");
        QTest::addColumn<QString>("link");
        QTest::newRow("plain") << "wishop0001" << "https://chat.example.test/widget2/?w=wishop0001";
        // An id can never add to the page's query.
        QTest::newRow("odd") << "a&b=c#d" << "https://chat.example.test/widget2/?w=a%26b%3Dc%23d";
    }
    void theChatPageOpensInTheBrowser()
    {
        QFETCH(QString, au);
        QFETCH(QString, link);
        StackWindow w;
        auto *screen = new InstallWidgetScreen(sampleWidget(au), false);
        w.stack()->show(screen);
        QCOMPARE(child<QLabel>(screen, "chatPageLink")->text(), link);
        QTest::mouseClick(child<QPushButton>(screen, "openPage"), Qt::LeftButton);
        // Equal lists mean one click opened one address, and the same one that the label shows.
        QCOMPARE(m_launcher->opened, QList<QUrl>{QUrl(link)});
        // Decoding the query gives back the id as it was, so nothing is lost or escaped twice.
        QCOMPARE(widgetChatPage(au).query(QUrl::FullyDecoded), QStringLiteral("w=") + au);
    }

    void theSnippetAndTheLinksAreSelectableLeftToRight()
    {
        StackWindow w;
        auto *screen = new InstallWidgetScreen(sampleWidget(), false);
        w.stack()->show(screen);
        // Code and addresses must read left to right even when the page around them is laid out
        // for Persian.
        for (const char *name : {"snippet", "chatPageLink"}) {
            auto *label = child<QLabel>(screen, name);
            QCOMPARE(label->layoutDirection(), Qt::LeftToRight);
            QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
            QVERIFY(!(label->textInteractionFlags() & Qt::TextEditable));
        }
    }

    void okAndBackReturnToTheOpener_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("ok") << "okButton";
        QTest::newRow("back") << "backButton";
    }
    void okAndBackReturnToTheOpener()
    {
        QFETCH(QString, button);
        StackWindow w;
        auto *screen = new InstallWidgetScreen(sampleWidget(), false);
        w.stack()->show(screen);
        // The window's first page and the screen on top of it.
        QCOMPARE(w.stack()->depth(), 2);
        QTest::mouseClick(screen->findChild<QPushButton *>(button), Qt::LeftButton);
        // Retried for a while, so the page need not be gone the moment the click returns.
        QTRY_COMPARE(w.stack()->depth(), 1);
    }

    void theWordpressDialogShowsTheSameId()
    {
        StackWindow w;
        auto *screen = new InstallWidgetScreen(sampleWidget(), false);
        w.stack()->show(screen);
        QTest::mouseClick(child<QToolButton>(screen, "wordpressButton"), Qt::LeftButton);
        CentredPanel *dialog = CentredPanel::current();
        QVERIFY(dialog);
        auto *id = child<QLabel>(dialog, "widgetId");
        QCOMPARE(id->text(), QStringLiteral("wishop0001"));
        // Looked for with its quotes, so that a longer id which merely contains this one does not
        // match.
        QVERIFY(child<QLabel>(screen, "snippet")->text().contains(QStringLiteral("\"") + id->text() + "\""));
        QTest::mouseClick(child<QPushButton>(dialog, "copyId"), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("wishop0001"));
        QTest::mouseClick(child<QPushButton>(dialog, "downloadPlugin"), Qt::LeftButton);
        // Also shows that the copy button before it opened nothing.
        QCOMPARE(m_launcher->opened,
                 QList<QUrl>{QUrl(QStringLiteral("https://chat.example.test/download/lumeno-wordpress.zip"))});
        // The label holds rich text, so the plain segment is escaped and its newlines become <br>
        // before the two are compared. Segment 1 is the part between the two markers.
        QVERIFY(child<QLabel>(dialog, "segment1")->text().contains(
            wordpressSegments(true)[1].toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"))));
    }

    // The dialog's corners are round and only its edge is drawn there: the
    // body fills nothing past the curve, and its scroll bar keeps off it.
    void theWordpressDialogKeepsItsCorners_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void theWordpressDialogKeepsItsCorners()
    {
        QFETCH(bool, dark);
        StackWindow w;
        CentredPanel *dialog = openFromTheScreen(w, dark);
        QVERIFY(dialog);
        auto *scroll = dialog->findChild<QScrollArea *>();
        QVERIFY(scroll);
        // Without a visible scroll bar, the check of the right-hand corners would say nothing
        // about it.
        QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());  // the instructions are taller than the dialog
        // The image starts out all magenta, a colour taken to mean "nothing was painted here".
        const QColor marker(255, 0, 255);
        QImage drawn(dialog->size(), QImage::Format_ARGB32);
        drawn.fill(marker);
        // Leaves out the flag that fills the window's background, so the marker stays wherever no
        // painting reaches.
        dialog->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        const int r = 2;  // inside every corner's curve
        // One point near each corner, two pixels in from both sides: a dialog 328 wide and 430
        // high is checked at x 2 and 325, y 2 and 427.
        for (const QPoint corner : {QPoint(r, r), QPoint(drawn.width() - 1 - r, r), QPoint(r, drawn.height() - 1 - r),
                                    QPoint(drawn.width() - 1 - r, drawn.height() - 1 - r)})
            QVERIFY2(drawn.pixelColor(corner) == marker,
                     qPrintable(QStringLiteral("%1,%2: %3").arg(corner.x()).arg(corner.y())
                                    .arg(drawn.pixelColor(corner).name())));
    }

    // Every line of the instructions starts at the right edge: the first, those
    // after a hard break and those the label wraps alike.
    void theInstructionsLinesStartAtOneEdge()
    {
        StackWindow w;
        CentredPanel *dialog = openFromTheScreen(w, false);
        QVERIFY(dialog);
        const QImage drawn = dialog->grab().toImage();
        QStringList starts;
        for (int i = 0; i < 3; ++i) {
            auto *label = child<QLabel>(dialog, qPrintable(QStringLiteral("segment%1").arg(i)));
            // The label's place in the dialog's coordinates, which are those of the grabbed image.
            const QRect box(label->mapTo(dialog, QPoint(0, 0)), label->size());
            // The background, taken two pixels right of the label where no text is drawn. Ink is
            // whatever differs from it in lightness by more than 100, so faint smoothed edges do
            // not count.
            const int paper = drawn.pixelColor(box.right() + 2, box.top()).lightness();
            // A line is a run of rows with ink; its start is its rightmost ink.
            int start = -1;
            // Rows without ink since the last one that had some.
            int blank = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                int right = -1;
                // Goes from the right edge leftwards and stops at the first ink, which is this
                // row's start.
                for (int x = box.right(); x >= box.left() && right < 0; --x)
                    if (std::abs(drawn.pixelColor(x, y).lightness() - paper) > 100)
                        right = x;
                if (right >= 0) {
                    // The furthest right of all the line's rows, as one row may meet only a
                    // letter's inner part: rows starting at 300, 302 and 301 make a line starting
                    // at 302.
                    start = std::max(start, right);
                    blank = 0;
                } else if (++blank == 3 && start >= 0) {
                    // Three blank rows in a row end a line. Fewer are taken as a gap within it,
                    // such as that between a letter and its dots.
                    starts << QString::number(start);
                    start = -1;
                }
            }
            // The last line may reach the label's bottom before three blank rows have followed it.
            if (start >= 0)
                starts << QString::number(start);
        }
        // Checked before the comparison: with too few lines found, their agreeing would prove
        // little, and with none there would be no first start to read.
        QVERIFY2(starts.size() >= 8, qPrintable(starts.join(' ')));
        // The starts of all three labels are held against the very first, with one pixel allowed:
        // for 302, the others may lie from 301 to 303.
        QVERIFY2(std::all_of(starts.begin(), starts.end(),
                             [&](const QString &x) { return std::abs(x.toInt() - starts.first().toInt()) <= 1; }),
                 qPrintable(starts.join(' ')));
        dialog->reject();
    }

    // In dark mode the dialog's edge shows over the dimmed page behind it.
    void theDarkDialogShowsItsEdge()
    {
        StackWindow w;
        CentredPanel *dialog = openFromTheScreen(w, true);
        QVERIFY(dialog);
        const QImage drawn = dialog->grab().toImage();
        // Halfway along the top, away from the round corners: row 0 is the edge itself and row 4
        // is already the body.
        QCOMPARE(drawn.pixelColor(drawn.width() / 2, 0).name(), theme::palette(true).panelEdge.name());
        QCOMPARE(drawn.pixelColor(drawn.width() / 2, 4).name(), theme::palette(true).screenBackground.name());
        dialog->reject();
    }

    // A click beside the dialog closes it as "Close" does; the screen stays.
    void theDialogCloses_data()
    {
        QTest::addColumn<bool>("outside");
        QTest::newRow("outside") << true;
        QTest::newRow("close") << false;
    }
    void theDialogCloses()
    {
        QFETCH(bool, outside);
        StackWindow w;
        auto *screen = new InstallWidgetScreen(sampleWidget(), false);
        w.stack()->show(screen);
        // Opened directly, without the screen's button. The pointer turns null when the dialog is
        // destroyed, so the wait below is for its end and not just for its hiding.
        QPointer<CentredPanel> dialog = openWordpressInstallation(screen, QStringLiteral("wishop0001"), false);
        QVERIFY(dialog && dialog->isVisible());
        // The point is in the dialog's own coordinates, so this lies ten pixels above and left of
        // its corner.
        if (outside)
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(-10, -10));
        else
            QTest::mouseClick(child<QPushButton>(dialog, "closeDialog"), Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        // Closing the dialog must not take the page under it off the stack as well.
        QCOMPARE(w.stack()->top(), screen);
    }

    void theDialogsWidthFollowsTheWindow_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("width");
        // 948 and 947 are the two sides of the switch. In the rows from 948 up the width is the
        // window's less 620 (948 gives 328, 1280 gives 660), and at 947 it is the window's less
        // 20, which makes 927.
        QTest::newRow("wide") << 948 << 328;
        QTest::newRow("narrow") << 947 << 927;
        QTest::newRow("full") << 1280 << 660;
    }
    void theDialogsWidthFollowsTheWindow()
    {
        QFETCH(int, window);
        QFETCH(int, width);
        // First the size as computed, then the same size on a dialog really opened over a window
        // that wide.
        QCOMPARE(wordpressDialogSize(QSize(window, 800)), QSize(width, 430));
        StackWindow w;
        w.window()->resize(window, 800);
        QPointer<CentredPanel> dialog = openWordpressInstallation(w.stack(), QStringLiteral("x"), false);
        QCOMPARE(dialog->size(), QSize(width, 430));
        dialog->reject();
    }

    // Each language's text splits at its two markers, kept as written.
    void theInstructionsSplitAtTheirMarkers_data()
    {
        QTest::addColumn<bool>("persian");
        QTest::addColumn<QString>("secondStart");
        QTest::addColumn<QString>("thirdStart");
        QTest::newRow("en") << false << "Now specifically" << "congratulations!";
        // In Persian the line breaks after a marker belong to the part that follows, so they are
        // expected at its start.
        QTest::newRow("fa") << true << "\nحالا" << "\n\nتبریک!";
    }
    void theInstructionsSplitAtTheirMarkers()
    {
        QFETCH(bool, persian);
        QFETCH(QString, secondStart);
        QFETCH(QString, thirdStart);
        const QStringList parts = wordpressSegments(persian);
        // Stops the case here if the count is wrong, before parts are read by index.
        QCOMPARE(parts.size(), 3);
        QVERIFY(parts[1].startsWith(secondStart));
        QVERIFY(parts[2].startsWith(thirdStart));
        for (const QString &part : parts)
            QVERIFY(!part.contains(QLatin1String("<FILE>")) && !part.contains(QLatin1String("<CODE>")));
        // The break around the first marker lies on different sides: English has it at the end of
        // the first part, Persian at the start of the second.
        QCOMPARE(parts[0].endsWith(QLatin1Char('\n')), !persian);
    }
};

QTEST_MAIN(TestInstallWidget)
#include "tst_install_widget.moc"
