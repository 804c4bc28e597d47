#include "platform/services.h"
#include "ui/utils/widgets/copyable_text.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/isolated_widget.h"
#include "ui/utils/widgets/light_input.h"
#include "ui/utils/core/linkify.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace lumeno;

namespace {

class FakeLauncher final : public platform::UrlLauncher {
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

// "plain|shown>url|plain": the pieces in order, links with their targets.
QString piecesText(const QList<TextPiece> &pieces)
{
    QStringList out;
    for (const TextPiece &p : pieces)
        out << (p.isLink() ? p.text + u'>' + p.url.toString() : p.text);
    return out.join(u'|');
}

class PaneChild : public QWidget, public PopCallbackWidget {};

}  // namespace

class TestInputRows : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QWidget> m_window;
    QVBoxLayout *m_layout = nullptr;
    std::shared_ptr<FakeLauncher> m_launcher;

    void showWindow()
    {
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

private Q_SLOTS:
    void init()
    {
        focusNodes.clear();
        rememberedFocusNode = nullptr;
        narrowLayout = false;
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        m_layout = new QVBoxLayout(m_window.get());
        m_launcher = std::make_shared<FakeLauncher>();
        platform::services().urlLauncher = m_launcher;
    }
    void cleanup()
    {
        m_window.reset();
        platform::services().urlLauncher.reset();
    }

    void lightInput()
    {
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
        row->refresh(row->text());  // the caller passes the field's current text back
        QCOMPARE(row->text(), QStringLiteral("Sales"));
        QCOMPARE(row->editor()->cursorPosition(), 2);
        QCOMPARE(focusNodes.value(QStringLiteral("hintTitle")).data(), row->editor());
        row->refresh(QStringLiteral("Support"));
        QCOMPARE(row->text(), QStringLiteral("Support"));
    }

    void lightInput2()
    {
        QStringList changes;
        auto *row = new LightInput2(QStringLiteral("Group Name"), true, [&](const QString &t) { changes << t; });
        m_layout->addWidget(row);
        showWindow();
        QVERIFY(row->editor()->placeholderText().isEmpty());
        QCOMPARE(focusNodes.value(QStringLiteral("Group Name")).data(), row->editor());
        row->editor()->setText(QStringLiteral("kept"));  // the caller's own writes are not reported
        QVERIFY(changes.isEmpty());
        row->editor()->setFocus();
        row->editor()->end(false);
        QTest::keyClicks(row->editor(), QStringLiteral("!x"));
        QCOMPARE(changes, (QStringList{QStringLiteral("kept!"), QStringLiteral("kept!x")}));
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
    }
    void linkDetection()
    {
        QFETCH(QString, text);
        QFETCH(QString, pieces);
        QCOMPARE(piecesText(linkify(text)), pieces);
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
        QCOMPARE(piecesText(linkify(QStringLiteral("http://x.io/a."), options)),
                 QStringLiteral("http://x.io/a.>http://x.io/a."));
    }

    void messageTextIsNeverMarkup()
    {
        const QString html = linkifiedHtml(QStringLiteral("<img src=http://evil.test/p.png> & <a href=\"file:///x\">x</a>"),
                                           {}, Qt::blue);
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
        Q_EMIT text->anchorClicked(QUrl(url));
        QCOMPARE(m_launcher->opened.size(), openable ? 1 : 0);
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
        m_layout->addStretch();
        auto *text = new CopyableSelectableText(QStringLiteral("Call me at sara@example.test today"),
                                                {theme::bodyFont(), Qt::black, Qt::blue}, left, false);
        m_layout->addWidget(text);
        showWindow();
        QVERIFY(!text->copyButton());

        QTextCursor cursor = text->textCursor();
        cursor.setPosition(8);
        cursor.setPosition(13, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
        QPushButton *button = text->copyButton();
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Copy"));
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
        QVERIFY(button->isVisible());
        cursor.clearSelection();  // collapsed: nothing to copy
        text->setTextCursor(cursor);
        QVERIFY(!button->isVisible());

        text->setTextCursor(QTextCursor(text->document()));
        cursor.setPosition(0);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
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
        QVERIFY(longer->heightForWidth(300) > 2 * text->heightForWidth(300));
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

        QTest::ignoreMessage(QtDebugMsg, "No more routes to pop!");
        pane->getpopCall()();
        QCOMPARE(pane->navigator()->depth(), 1);

        auto *opened = new QWidget;
        pane->navigator()->show(opened);
        QCOMPARE(PageStack::of(opened), pane->navigator());
        child->popCallback();  // what the chat screen calls on close
        QCOMPARE(pane->navigator()->depth(), 1);
        QCOMPARE(pane->navigator()->top(), child);
    }
};

QTEST_MAIN(TestInputRows)
#include "tst_input_rows.moc"
