/*
 * Drives the input rows, the link finder, the copyable text and the isolated pane the way an
 * operator would, with real windows, clicks and key presses. Before each test or data row, init
 * builds a new window, layout and recording launcher; the test adds its widgets to m_layout, calls
 * showWindow where focus or geometry matters, and cleanup deletes the window with the widgets in
 * it. The link tests need no window: they flatten linkify's pieces into one string and compare it
 * with a table row or with a regular-expression model. A slot ending in _data fills the rows its
 * namesake fetches.
 */
#include "platform/services.h"
#include "support/recording_launcher.h"
#include "ui/utils/widgets/copyable_text.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/isolated_widget.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/core/linkify.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace lumeno;
using lumeno::test::RecordingLauncher;

namespace {

// "plain|shown>url|plain": the pieces in order, links with their targets.
QString piecesText(const QList<TextPiece> &pieces)
{
    // Neither separator is escaped, so the texts fed to linkify must hold no '|' or '>' if the
    // joined string is to be unambiguous. The random alphabet further down leaves both out.
    QStringList out;
    for (const TextPiece &p : pieces)
        out << (p.isLink() ? p.text + u'>' + p.url.toString() : p.text);
    return out.join(u'|');
}

// Being a QWidget and a PopCallbackWidget at once lets isolatedPane see whether the pane hands its
// child a callback. It adds no signals or slots, so it needs no Q_OBJECT.
class PaneChild : public QWidget, public PopCallbackWidget {};

}  // namespace

class TestInputRows : public QObject {
    Q_OBJECT
private:
    // Owns every widget a test adds to the layout, through Qt's parent links. m_layout is a
    // borrowed pointer into this window and is valid only between init and cleanup.
    std::unique_ptr<QWidget> m_window;
    QVBoxLayout *m_layout = nullptr;
    // Shared with the platform services, so a test can read what was opened after the widget under
    // test has asked for it.
    std::shared_ptr<RecordingLauncher> m_launcher;

    void showWindow()
    {
        // Layouts give their widgets final sizes only around showing, and typed keys need an
        // active window. A failed check returns from this helper alone: the test is marked failed,
        // but the caller's next line still runs.
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

private Q_SLOTS:
    void init()
    {
        // These globals outlive a window. Without the reset a name registered by one test could
        // still be found by the next.
        focusNodes.clear();
        rememberedFocusNode = nullptr;
        narrowLayout = false;
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_layout = new QVBoxLayout(m_window.get());
        m_launcher = std::make_shared<RecordingLauncher>();
        platform::services().urlLauncher = m_launcher;
    }
    void cleanup()
    {
        // The window goes first, so the widgets are destroyed while the launcher service is still
        // in place.
        m_window.reset();
        platform::services().urlLauncher.reset();
    }

    void lightInput()
    {
        // The arguments are value, hint, label and dark, as the checks below confirm.
        auto *row = new LightInput(QStringLiteral("Support"), QStringLiteral("For example: Accounting"),
                                   QStringLiteral("Title"), false);
        m_layout->addWidget(row);
        showWindow();
        QCOMPARE(row->text(), QStringLiteral("Support"));
        QCOMPARE(row->editor()->placeholderText(), QStringLiteral("For example: Accounting"));
        QCOMPARE(row->label(), QStringLiteral("Title"));
        QCOMPARE(row->height(), theme::kInputRowHeight);
        QVERIFY(row->findChild<QLabel *>(QStringLiteral("rowLabel"))->minimumWidth() >= theme::kInputLabelMinWidth);
        QCOMPARE(row->editor()->font().weight(), theme::kInputTextWeight);
        // The focus name is the hint followed directly by the label, with no separator. Two rows
        // with the same hint and label would therefore claim the same entry.
        QCOMPARE(focusNodes.value(QStringLiteral("For example: AccountingTitle")).data(), row->editor());
    }

    void lightInputRefreshedWhileTyping()
    {
        auto *row = new LightInput(QString(), QStringLiteral("hint"), QStringLiteral("Title"), false);
        auto *other = new QLineEdit;
        m_layout->addWidget(row);
        m_layout->addWidget(other);
        showWindow();
        row->editor()->setFocus();
        QTest::keyClicks(row->editor(), QStringLiteral("Sales"));
        row->editor()->setCursorPosition(2);
        setGlobalFocous(other, QStringLiteral("hintTitle"));  // someone else took the name
        // QLineEdit::setText moves the cursor to the end, so a refresh that wrote the unchanged
        // text again would move it from 2 to 5 in the middle of typing. The refresh must still win
        // the focus name back from the other field.
        row->refresh(row->text());  // the caller passes the field's current text back
        QCOMPARE(row->text(), QStringLiteral("Sales"));
        QCOMPARE(row->editor()->cursorPosition(), 2);
        QCOMPARE(focusNodes.value(QStringLiteral("hintTitle")).data(), row->editor());
        // A text that differs from the field's does replace what was typed.
        row->refresh(QStringLiteral("Support"));
        QCOMPARE(row->text(), QStringLiteral("Support"));
    }

    // A text longer than its field is shown cut short with an ellipsis while
    // nobody edits it, and whole again as soon as the operator does.
    void longTextIsElidedWhileNotEdited_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<bool>("tooLong");
        QTest::newRow("short persian") << QString::fromUtf8("پشتیبانی") << Qt::RightToLeft << false;
        // The long rows come to 17 x 8 = 136 and 29 x 6 = 174 characters, far more than a
        // 320-pixel row has room for beside its label.
        QTest::newRow("long persian") << QString::fromUtf8("پشتیبانی فروشگاه ").repeated(8) << Qt::RightToLeft << true;
        QTest::newRow("long english") << QStringLiteral("https://shop.example/landing/").repeated(6)
                                      << Qt::LeftToRight << true;
    }
    void longTextIsElidedWhileNotEdited()
    {
        QFETCH(QString, text);
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(bool, tooLong);
        m_window->setLayoutDirection(direction);
        auto *row = new LightInput(text, QStringLiteral("hint"), QStringLiteral("Title"), false);
        row->setFixedWidth(320);
        // Gives the focus somewhere else to go. With the row's editor as the only field it could
        // keep the focus, and then the whole text is shown.
        auto *other = new QLineEdit;
        m_layout->addWidget(row);
        m_layout->addWidget(other);
        showWindow();
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        // Only the shown text is shortened. text() has to stay the full value, or a caller saving
        // the field would store the cut version.
        const QString shown = row->shownText();
        QCOMPARE(row->text(), text);
        if (!tooLong) {
            QCOMPARE(shown, text);
            return;
        }
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        // A joining letter before the ellipsis keeps its form through a joiner.
        QString kept = shown.chopped(1);
        if (kept.endsWith(QChar(0x200D)))
            kept.chop(1);
        QVERIFY2(text.startsWith(kept), qPrintable(kept));
        // Measured with the editor's own font and with the ellipsis included, so the mark itself
        // is not pushed out of view.
        QVERIFY(row->editor()->fontMetrics().horizontalAdvance(shown) <= row->editor()->width());
        // The operator clicks into it: the whole text, to edit.
        QTest::mouseClick(row->editor(), Qt::LeftButton);
        QTRY_VERIFY(row->editor()->hasFocus());
        QCOMPARE(row->shownText(), text);
        // The click leaves the cursor wherever it landed, so End is needed for the x to follow the
        // last character.
        QTest::keyClick(row->editor(), Qt::Key_End);
        QTest::keyClicks(row->editor(), QStringLiteral("x"));
        QCOMPARE(row->text(), text + QStringLiteral("x"));
        // Losing the focus must shorten the text again, now the edited one. The check retries
        // because focus changes may arrive through the event loop.
        other->setFocus();
        QTRY_VERIFY(row->shownText().endsWith(QChar(0x2026)));
    }

    void lightInput2()
    {
        QStringList changes;
        auto *row = new LightInput2(QStringLiteral("Group Name"), true, [&](const QString &t) { changes << t; });
        m_layout->addWidget(row);
        showWindow();
        QVERIFY(row->editor()->placeholderText().isEmpty());
        // This row has no hint, so its focus name is the label alone.
        QCOMPARE(focusNodes.value(QStringLiteral("Group Name")).data(), row->editor());
        // QLineEdit emits textChanged for setText too, but textEdited only for the user's edits. A
        // callback that followed every change would report this line.
        row->editor()->setText(QStringLiteral("kept"));  // the caller's own writes are not reported
        QVERIFY(changes.isEmpty());
        row->editor()->setFocus();
        // Moves to the end without selecting, so the keys extend "kept" instead of replacing it.
        // Each key gives one report with the whole text so far.
        row->editor()->end(false);
        QTest::keyClicks(row->editor(), QStringLiteral("!x"));
        QCOMPARE(changes, (QStringList{QStringLiteral("kept!"), QStringLiteral("kept!x")}));
    }

    // Rows stacked in one form start their values at one edge, whatever
    // their labels' lengths, in either reading direction.
    void stackedRowsStartTheirValuesAtOneEdge_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("right to left") << Qt::RightToLeft;
        QTest::newRow("left to right") << Qt::LeftToRight;
    }
    void stackedRowsStartTheirValuesAtOneEdge()
    {
        QFETCH(Qt::LayoutDirection, direction);
        m_window->setLayoutDirection(direction);
        auto *form = new QWidget;
        auto *column = new QVBoxLayout(form);
        QList<LightInput *> rows;
        for (const char *label : {"عنوان", "متن توضیح", "A much longer label than both"}) {
            rows << new LightInput(QStringLiteral("value"), QString(), QString::fromUtf8(label), false, form);
            column->addWidget(rows.last());
        }
        m_layout->addWidget(form);
        showWindow();
        const auto valueStart = [&](LightInput *row) {
            // Each editor sits in its own row, so its position is mapped to the form they share
            // before edges are compared. A value starts at the right edge when reading right to
            // left.
            const QRect box(row->editor()->mapTo(form, QPoint()), row->editor()->size());
            return direction == Qt::RightToLeft ? box.right() : box.left();
        };
        for (LightInput *row : rows)
            QCOMPARE(valueStart(row), valueStart(rows.first()));
        // Every label whole.
        for (LightInput *row : rows) {
            auto *label = row->findChild<QLabel *>(QStringLiteral("rowLabel"));
            // The size hint is the width the whole text needs; a narrower label would be clipped,
            // so aligning the values must not be paid for by the longest label.
            QVERIFY(label->width() >= label->sizeHint().width());
        }
    }

    // A typed value reads the same in a labelled row, a bare field and a text
    // box: one size, weight and colour, the placeholder too, whatever font the
    // caller gave its field before styling it.
    void aValueReadsTheSameOnOneLineOrMany_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void aValueReadsTheSameOnOneLineOrMany()
    {
        QFETCH(bool, dark);
        auto *row = new LightInput(QStringLiteral("one"), QStringLiteral("hint"), QStringLiteral("Title"), dark);
        auto *line = new QLineEdit(QStringLiteral("two"));
        line->setFont(theme::pickerFont());
        styleTextField(line, dark);
        auto *box = new QPlainTextEdit(QStringLiteral("three\nfour"));
        box->setFont(theme::pickerFont());
        styleTextField(box, dark);
        m_layout->addWidget(row);
        m_layout->addWidget(line);
        m_layout->addWidget(box);
        showWindow();
        const QLineEdit *value = row->editor();
        QCOMPARE(value->font().pixelSize(), theme::kBodySize);
        QCOMPARE(value->font().weight(), theme::kInputTextWeight);
        // The list type is spelled out because a braced list of two different widget pointers
        // gives the loop no common type to deduce.
        for (const QWidget *field : std::initializer_list<const QWidget *>{line, box}) {
            QCOMPARE(field->font().pixelSize(), value->font().pixelSize());
            QCOMPARE(field->font().weight(), value->font().weight());
            QCOMPARE(field->palette().color(QPalette::Text), value->palette().color(QPalette::Text));
            QCOMPARE(field->palette().color(QPalette::PlaceholderText),
                     value->palette().color(QPalette::PlaceholderText));
        }
        // The checks above only compare the fields with each other, so all three could share a
        // wrong colour. This one ties them to the theme.
        QCOMPARE(value->palette().color(QPalette::Text), theme::palette(dark).bodyText);
    }

    void linkDetection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pieces");
        QTest::newRow("no link") << "سلام، چطورید؟" << "سلام، چطورید؟";
        QTest::newRow("bare domain ending a sentence")
            << "see example.com." << "see |example.com>http://example.com|.";
        QTest::newRow("secure address shown without scheme and www")
            << "https://www.example.com/a?b=1 ok" << "example.com/a?b=1>https://www.example.com/a?b=1| ok";
        QTest::newRow("www without scheme opens plain http")
            << "www.example.org" << "example.org>http://www.example.org";
        // QUrl lowers the scheme and host while parsing, so only the target changes case. The
        // shown text keeps the writer's capitals.
        QTest::newRow("upper-case scheme") << "HTTP://Example.COM" << "Example.COM>http://example.com";
        QTest::newRow("mail") << "write to sara@example.test." << "write to |sara@example.test>mailto:sara@example.test|.";
        QTest::newRow("mailto prefix") << "mailto:a@b.io" << "a@b.io>mailto:a@b.io";
        QTest::newRow("path with a full stop inside")
            << "http://x.io/a.b/c. end" << "x.io/a.b/c>http://x.io/a.b/c|. end";
        QTest::newRow("two links") << "a.io and b.io" << "a.io>http://a.io| and |b.io>http://b.io";
        QTest::newRow("file address is no link") << "file:///etc/passwd" << "file:///etc/passwd";
        QTest::newRow("other schemes are no link") << "javascript:alert(1)//x" << "javascript:alert(1)//x";
        QTest::newRow("persian around a link")
            << "سایت lumeno.test را ببینید" << "سایت |lumeno.test>http://lumeno.test| را ببینید";
        QTest::newRow("domain ends after the letters of its last label")
            << "a.com5 b.io-x" << "a.com>http://a.com|5 |b.io>http://b.io|-x";
        QTest::newRow("last label of two letters or more closes the domain")
            << "shop.example.co.uk.1" << "shop.example.co.uk>http://shop.example.co.uk|.1";
        QTest::newRow("one-letter ending is no domain") << "a.b c.d1" << "a.b c.d1";
        // 123456 has one digit too many: the link takes 12345 and the 6 is left as plain text.
        QTest::newRow("port of up to five digits") << "x.io:8080/a x.io:123456"
                                                   << "x.io:8080/a>http://x.io:8080/a| |x.io:12345>http://x.io:12345|6";
        QTest::newRow("glued to a word, a dot or a slash: no bare domain")
            << "_x.io @x.io /x.io -x.io" << "_x.io @x.io /x.io -x.io";
        // "%f@" is no valid percent escape, so the target carries the sign as %25, while the shown
        // text keeps it as written.
        QTest::newRow("mail wins over the domain inside it")
            << "a.b-c_d+e%f@mail.example.io" << "a.b-c_d+e%f@mail.example.io>mailto:a.b-c_d+e%25f@mail.example.io";
        QTest::newRow("mail needs a dotted domain") << "a@localhost a@b." << "a@localhost a@b.";
        QTest::newRow("mail ends where its domain's labels end")
            << "a@b.io/x a@b..io" << "a@b.io>mailto:a@b.io|/x a@b..io";
        QTest::newRow("upper-case mailto") << "MAILTO:a@b.io" << "a@b.io>mailto:a@b.io";
        // Brackets do not end a scheme address, so the last ')' belongs to the link; the single
        // quote does end one.
        QTest::newRow("scheme address runs to a space or a quote")
            << "(https://x.io/a(b)) 'http://y.io/'" << "(|x.io/a(b))>https://x.io/a(b))| '|y.io/>http://y.io/|'";
        QTest::newRow("scheme without an address") << "http:// https://" << "http:// https://";
        // A bare domain may not follow a word character, but an address with a scheme may, so the
        // leading x stays plain and the link starts at http.
        QTest::newRow("a scheme may follow a word") << "xhttp://x.io" << "x|x.io>http://x.io";
        QTest::newRow("full stops after an address stay plain") << "x.io/a..." << "x.io/a>http://x.io/a|...";
        QTest::newRow("persian letters around a domain")
            << "سلامexample.comخداحافظ" << "سلام|example.com>http://example.com|خداحافظ";
        QTest::newRow("link on the next line") << "اول\nwww.x.io\tدوم" << "اول\n|x.io>http://www.x.io|\tدوم";
    }
    void linkDetection()
    {
        QFETCH(QString, text);
        QFETCH(QString, pieces);
        QCOMPARE(piecesText(linkify(text)), pieces);
    }

    // The finder against the address grammar written as backtracking
    // patterns, which are fine for short texts: many short texts made of the
    // characters addresses are built from give the same pieces.
    void linksAsTheGrammarFindsThem()
    {
        const QString mail = QStringLiteral("(?<mail>(?:mailto:)?[A-Za-z0-9._%+\\-]+@[A-Za-z0-9\\-]+(?:\\.[A-Za-z0-9\\-]+)+)");
        const QString web = QStringLiteral("(?<web>https?://[^\\s<>\"']+)");
        // The lookbehind keeps a domain from starting inside a word or path. Without the Unicode
        // option \w covers ASCII only, so a Persian letter may stand directly before a domain.
        const QString bare = QStringLiteral("(?<bare>(?<![\\w@.\\-/])(?:www\\.)?[A-Za-z0-9\\-]+(?:\\.[A-Za-z0-9\\-]+)*"
                                            "\\.[A-Za-z]{2,}(?::\\d{1,5})?(?:/[^\\s<>\"']*)?)");
        const QRegularExpression strict(mail + u'|' + web, QRegularExpression::CaseInsensitiveOption);
        const QRegularExpression loose(mail + u'|' + web + u'|' + bare, QRegularExpression::CaseInsensitiveOption);
        // What the pieces must be: each match, its full stops at the end left
        // out, shown and opened as the options say; an address that makes no
        // valid link stays plain.
        const auto expected = [&](const QString &text, const LinkOptions &o) {
            QStringList out;
            QString plain;
            qsizetype done = 0;
            for (auto it = (o.looseUrl ? loose : strict).globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                QString address = m.captured(0);
                while (o.excludeLastPeriod && address.endsWith(u'.'))
                    address.chop(1);
                QString shown = address;
                QUrl url;
                const auto strip = [](QString t, QLatin1StringView prefix) {
                    return t.startsWith(prefix, Qt::CaseInsensitive) ? t.mid(prefix.size()) : t;
                };
                // A named group with a length tells which alternative matched. Only mail and web
                // are asked for, because the strict pattern has no bare group.
                if (m.capturedLength(u"mail")) {
                    shown = strip(address, QLatin1StringView("mailto:"));
                    url = QUrl(QStringLiteral("mailto:") + shown);
                } else {
                    const bool scheme = m.capturedLength(u"web") > 0;
                    // The choice on scheme covers the whole sum: an address with a scheme is used
                    // as it is, and only a bare one gets a prefix.
                    url = QUrl(scheme ? address : (o.defaultToHttps ? QStringLiteral("https://") : QStringLiteral("http://")) + address,
                               QUrl::TolerantMode);
                    if (o.humanize)
                        shown = strip(strip(shown, QLatin1StringView("https://")), QLatin1StringView("http://"));
                    if (o.removeWww)
                        shown = strip(shown, QLatin1StringView("www."));
                }
                // Skipping before done moves leaves the rejected match between done and the next
                // link, so it joins the plain text there.
                if (!url.isValid() || address.isEmpty())
                    continue;
                plain += text.mid(done, m.capturedStart() - done);
                if (!plain.isEmpty())
                    out << plain;
                plain.clear();
                out << shown + u'>' + url.toString();
                // Counts the trimmed address, not the whole match. For "x.io/a... b" the three
                // full stops fall behind done and open the next plain piece, "... b".
                done = m.capturedStart() + address.size();
            }
            plain += text.mid(done);
            if (!plain.isEmpty())
                out << plain;
            return out.join(u'|');
        };
        // bareOff makes the model use the strict pattern. asWritten keeps the shown text exactly
        // as typed and gives bare domains https.
        LinkOptions bareOff;
        bareOff.looseUrl = false;
        LinkOptions asWritten;
        asWritten.humanize = asWritten.removeWww = asWritten.excludeLastPeriod = false;
        asWritten.defaultToHttps = true;
        // Characters that occur more than once are drawn more often, which makes dots, at signs
        // and "://" frequent enough to form addresses by chance.
        const QString alphabet = QStringLiteral("aaxwwWhttpsmMilo019-..@@::://_%+ \n\"'<سا");
        // The fixed seed gives the same texts on every run, so a reported failure can be repeated.
        QRandomGenerator random(2911);
        for (int round = 0; round < 20000; ++round) {
            QString text;
            // The bound is exclusive: lengths run from 0 to 27, the empty text included.
            const int length = int(random.bounded(28));
            for (int i = 0; i < length; ++i)
                text += alphabet.at(int(random.bounded(alphabet.size())));
            for (const LinkOptions &options : {LinkOptions{}, bareOff, asWritten}) {
                const QString want = expected(text, options);
                // The three values go into one arg call, which fills all places in a single pass.
                // The texts contain '%' and digits, so chained calls could take a "%1" inside a
                // text for a place marker.
                if (piecesText(linkify(text, options)) != want)
                    QFAIL(qPrintable(QStringLiteral("«%1»: %2 instead of %3").arg(text, piecesText(linkify(text, options)), want)));
            }
        }
    }

    // A visitor's message of one long run: the pieces come back at once.
    void longRunsAreOnePiece_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("one letter") << "x";
        QTest::newRow("persian letters") << "سلام";
        QTest::newRow("digits") << "0123456789";
        QTest::newRow("dots") << ".";
        QTest::newRow("letters and dots") << "a.";
        QTest::newRow("at signs") << "a@";
        QTest::newRow("labels after an at sign") << "@a.";
    }
    void longRunsAreOnePiece()
    {
        QFETCH(QString, unit);
        // About a million characters whatever the unit: for the ten digits 1048576 / 10 = 104857
        // repeats, or 1048570 characters.
        QString text = unit.repeated(1024 * 1024 / unit.size());
        QElapsedTimer clock;
        clock.start();
        // The address at the end proves that the finder read the whole run. A search that
        // restarted at each character and scanned on would need around 10^12 steps here and miss
        // the limit by far.
        const QList<TextPiece> pieces = linkify(text + QStringLiteral(" sara@example.test"));
        // Generous: the run is read a few times over, never once per character.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!pieces.isEmpty());
        QCOMPARE(pieces.last().url, QUrl(QStringLiteral("mailto:sara@example.test")));
        if (unit == QLatin1String("x") || unit == QLatin1String("سلام") || unit.front().isDigit()) {
            // The run with the space behind it is one plain piece, and the mail link is the other.
            QCOMPARE(pieces.size(), 2);
            QCOMPARE(pieces.first().text, text + u' ');
        }
    }

    void linksWithOptions()
    {
        LinkOptions options;
        options.looseUrl = false;
        QCOMPARE(piecesText(linkify(QStringLiteral("see example.com"), options)), QStringLiteral("see example.com"));
        options = {};
        options.defaultToHttps = true;
        options.humanize = false;
        options.removeWww = false;
        options.excludeLastPeriod = false;
        QCOMPARE(piecesText(linkify(QStringLiteral("www.x.io"), options)), QStringLiteral("www.x.io>https://www.x.io"));
        // With excludeLastPeriod off the full stop stays in the shown text and in the target
        // alike.
        QCOMPARE(piecesText(linkify(QStringLiteral("http://x.io/a."), options)),
                 QStringLiteral("http://x.io/a.>http://x.io/a."));
    }

    void messageTextIsNeverMarkup()
    {
        const QString html = linkifiedHtml(QStringLiteral("<img src=http://evil.test/p.png> & <a href=\"file:///x\">x</a>"),
                                           {}, Qt::blue);
        // The typed tags may appear only in escaped form. The message's own href="file would show
        // up literally only if its quote got through unescaped or if a file address were made a
        // link.
        QVERIFY(!html.contains(QStringLiteral("<img")));
        QVERIFY(!html.contains(QStringLiteral("href=\"file")));
        QVERIFY(html.contains(QStringLiteral("&lt;img")));
        QVERIFY(html.contains(QStringLiteral("&amp;")));
        // A quote cannot end the link's attribute early.
        const QString link = linkifiedHtml(QStringLiteral("http://x.io/a\"onmouseover=alert(1)"), {}, Qt::blue);
        QVERIFY(link.contains(QStringLiteral("href=\"http://x.io/a\"")));
        QVERIFY(link.contains(QStringLiteral("&quot;onmouseover")));
    }

    void openableLinks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("openable");
        QTest::newRow("http") << "http://x.io" << true;
        QTest::newRow("https") << "https://x.io" << true;
        QTest::newRow("mailto") << "mailto:a@b.io" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("custom handler") << "ms-settings:display" << false;
        QTest::newRow("ftp") << "ftp://x.io" << false;
    }
    void openableLinks()
    {
        QFETCH(QString, url);
        QFETCH(bool, openable);
        QCOMPARE(isOpenableLink(QUrl(url)), openable);
        auto *text = new CopyableSelectableText(QStringLiteral("x"), {theme::bodyFont(), Qt::black, Qt::blue}, true,
                                                false);
        m_layout->addWidget(text);
        // Emitting the signal directly bypasses link detection, so the click handler itself has to
        // turn down the other schemes. The launcher is new for each row, hence the count of 0 or
        // 1.
        Q_EMIT text->anchorClicked(QUrl(url));
        QCOMPARE(m_launcher->opened.size(), openable ? 1 : 0);
    }

    // A long text shows its beginning and "…": a selection that ends before
    // the "…" copies what it covers, one through it copies to the text's end.
    void longTextCopiesThroughItsEllipsis_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("throughTheEllipsis");
        QTest::newRow("a part of the beginning") << 10 << false;
        QTest::newRow("from the start through the ellipsis") << 0 << true;
        QTest::newRow("from inside through the ellipsis") << 3990 << true;
    }
    void longTextCopiesThroughItsEllipsis()
    {
        QFETCH(int, from);
        QFETCH(bool, throughTheEllipsis);
        const QString whole = QStringLiteral("0123456789").repeated(100000);
        auto *text = new CopyableSelectableText(whole, {theme::bodyFont(), Qt::black, Qt::blue}, true, false);
        m_layout->addWidget(text);
        showWindow();
        // characterCount includes the paragraph separator that ends every document, so one is
        // taken off. What remains is the shown beginning plus the ellipsis.
        const int shown = text->document()->characterCount() - 1;
        QCOMPARE(shown, int(kShownTextLength) + 1);
        QCOMPARE(text->document()->characterAt(shown - 1), QChar(0x2026));

        QTextCursor cursor = text->textCursor();
        cursor.setPosition(from);
        // The first setPosition sets the anchor and this one extends the selection. Row one
        // selects 10 to 30, so 20 characters are copied; from 3990 through the ellipsis the copy
        // is 1000000 - 3990 = 996010 characters, far more than is on screen.
        cursor.setPosition(throughTheEllipsis ? shown : from + 20, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        QPushButton *button = text->copyButton();
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        const QString copied = QGuiApplication::clipboard()->text();
        // On failure only the length is printed, not a text of up to a million characters.
        QVERIFY2(copied == (throughTheEllipsis ? whole.mid(from) : whole.mid(from, 20)),
                 qPrintable(QString::number(copied.size())));
    }

    void copyButton_data()
    {
        QTest::addColumn<bool>("left");
        QTest::newRow("near the left edge") << true;
        QTest::newRow("near the right edge") << false;
    }
    void copyButton()
    {
        QFETCH(bool, left);
        // The stretch pushes the text to the bottom of the window, leaving room for the button
        // above it.
        m_layout->addStretch();
        auto *text = new CopyableSelectableText(QStringLiteral("Call me at sara@example.test today"),
                                                {theme::bodyFont(), Qt::black, Qt::blue}, left, false);
        m_layout->addWidget(text);
        showWindow();
        // The button does not exist until something has been selected.
        QVERIFY(!text->copyButton());

        QTextCursor cursor = text->textCursor();
        cursor.setPosition(8);
        // Positions 8 to 13 of "Call me at sara@..." cover "at sa", which the clipboard check
        // below expects.
        cursor.setPosition(13, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        QPushButton *button = text->copyButton();
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Copy"));
        // As a child of the window the button can lie outside the text's own rectangle. Its
        // position is therefore in window coordinates, and deleting the text does not remove it
        // through the parent link.
        QCOMPARE(button->parentWidget(), m_window.get());
        QCOMPARE(button->y(), text->mapTo(m_window.get(), QPoint(0, 0)).y() - theme::kCopyButtonAbove);
        if (left)
            QCOMPARE(button->x(), theme::kCopyButtonFromEdge);
        else
            QCOMPARE(button->x() + button->width(), m_window->width() - theme::kCopyButtonFromEdge);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("at sa"));
        QVERIFY(!button->isVisible());

        cursor.setPosition(3);
        cursor.setPosition(20, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        // The pointer from the first selection is still the one in use: the button is hidden and
        // shown again, not rebuilt.
        QVERIFY(button->isVisible());
        cursor.clearSelection();  // collapsed: nothing to copy
        text->setTextCursor(cursor);
        QVERIFY(!button->isVisible());

        text->setTextCursor(QTextCursor(text->document()));
        cursor.setPosition(0);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        // The QPointer turns null when the button is destroyed. It is checked right after the
        // delete with no event loop in between, so the button must go at once, not through
        // deleteLater.
        QPointer<QPushButton> alive(button);
        delete text;  // the view goes: so does its button
        QVERIFY(!alive);
    }

    void copyableTextGrowsWithItsLines()
    {
        auto *text = new CopyableSelectableText(QStringLiteral("one"), {theme::bodyFont(), Qt::black, Qt::blue}, true,
                                                false);
        auto *longer = new CopyableSelectableText(QStringLiteral("one\ntwo\nthree"),
                                                  {theme::bodyFont(), Qt::black, Qt::blue}, true, false);
        // Three lines against one, with a factor of two instead of three to allow for fixed
        // margins: 3L + m > 2(L + m) holds as long as the margins m stay below one line height L.
        QVERIFY(longer->heightForWidth(300) > 2 * text->heightForWidth(300));
        // Neither widget was put into the layout, so the window does not own them.
        delete text;
        delete longer;
    }

    void isolatedPane()
    {
        auto *child = new PaneChild;
        auto *pane = new IsolatedWidget(child);
        m_layout->addWidget(pane);
        showWindow();
        QVERIFY(child->popCallback);
        QCOMPARE(pane->navigator()->top(), child);

        // Has to be registered before the call that prints the message, and the test also fails if
        // the message never comes. Popping the only page must leave the depth at 1.
        QTest::ignoreMessage(QtDebugMsg, "No more routes to pop!");
        pane->getpopCall()();
        QCOMPARE(pane->navigator()->depth(), 1);

        auto *opened = new QWidget;
        pane->navigator()->show(opened);
        // A page shown inside the pane belongs to the pane's own stack, so the callback below
        // closes that page and uncovers the child.
        QCOMPARE(PageStack::of(opened), pane->navigator());
        child->popCallback();  // what the chat screen calls on close
        QCOMPARE(pane->navigator()->depth(), 1);
        QCOMPARE(pane->navigator()->top(), child);
    }
};

// Creates the QApplication that widgets need and runs the slots. The moc output is included below
// because the Q_OBJECT class lives in a source file, not a header.
QTEST_MAIN(TestInputRows)
#include "tst_input_rows.moc"
