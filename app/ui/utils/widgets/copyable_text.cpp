/*
 * Shows a read-only text with clickable links at its full height, without scroll bars, and floats
 * a "Copy" button over the window while some of it is selected. The constructor fills the document
 * once from the shortened text, and the size methods measure clones of that document. A selection
 * change stores the text to copy in m_selected and places the button; a click on it copies that
 * and hides the button again.
 */
#include "ui/utils/widgets/copyable_text.h"

#include "platform/services.h"
#include "ui/utils/widgets/theme.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace lumeno {

namespace {

QIcon copyIcon(const QColor &colour)
{
    const int s = theme::kCopyIconSize;
    QPixmap pixmap(s * 2, s * 2);  // drawn at twice the size for sharp scaling
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2.5));
    p.drawRoundedRect(QRectF(s * 0.7, s * 0.2, s * 1.1, s * 1.3), 3, 3);
    // The brush is set only now: the back sheet stays an outline, and the filled front one covers
    // the overlap. At a size of 10 the front sheet spans 2 to 13 across a canvas of 20.
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(s * 0.2, s * 0.55, s * 1.1, s * 1.3), 3, 3);
    return QIcon(pixmap);
}

// The selection as text: paragraph and line separators become line breaks.
QString plainSelection(const QTextCursor &cursor)
{
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

}  // namespace

CopyableSelectableText::CopyableSelectableText(const QString &text, const CopyableTextStyle &style,
                                               bool copyButtonLeft, bool dark, const LinkOptions &links,
                                               QWidget *parent)
    : QTextBrowser(parent), m_text(text), m_shown(shownPart(text, kShownTextLength)), m_copyButtonLeft(copyButtonLeft),
      m_dark(dark)
{
    setObjectName(QStringLiteral("CopyableSelectableText"));
    // Left on, QTextBrowser would load a clicked link in place of the text. It still emits
    // anchorClicked, which leads to openLink().
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));

    // Without a margin the measured size is that of the text alone.
    document()->setDocumentMargin(0);
    document()->setDefaultFont(style.font);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(style.alignment);
    document()->setDefaultTextOption(option);
    QPalette pal = palette();
    pal.setColor(QPalette::Text, style.colour);
    setPalette(pal);
    // Rich text from escaped pieces only: the message itself is never markup.
    setHtml(linkifiedHtml(m_shown.text, links, style.linkColour));

    connect(this, &QTextBrowser::anchorClicked, this, &CopyableSelectableText::openLink);
    // Connected after the document is filled, so that filling it cannot call the slot.
    connect(this, &QTextEdit::selectionChanged, this, &CopyableSelectableText::onSelectionChanged);
}

CopyableSelectableText::~CopyableSelectableText()
{
    // The button is a child of the window, not of this widget, so it would outlive the text if it
    // were not deleted here.
    hideCopyButton();
    delete m_copyButton.data();
}

int CopyableSelectableText::heightForWidth(int width) const
{
    // Measured on a clone, since a new text width would lay out the visible document again.
    QTextDocument *doc = document()->clone();
    // At least 1, because a negative text width means no wrapping and would give the height of
    // unwrapped text.
    doc->setTextWidth(std::max(1, width - 2 * frameWidth()));
    const int h = int(std::ceil(doc->size().height())) + 2 * frameWidth();
    delete doc;
    return h;
}

QSize CopyableSelectableText::sizeHint() const
{
    QTextDocument *doc = document()->clone();
    doc->setTextWidth(-1);
    // Unwrapped, the ideal width is that of the longest line; the spare pixel keeps rounding from
    // wrapping its last word.
    const int ideal = int(std::ceil(doc->idealWidth())) + 2 * frameWidth() + 1;
    delete doc;
    // The height must fit the width in use: with an ideal of 500 and a present width of 300, the
    // hint is 500 wide but as high as the text wrapped at 300.
    const int w = width() > 0 && width() < ideal ? width() : ideal;
    return {ideal, heightForWidth(w)};
}

QSize CopyableSelectableText::minimumSizeHint() const
{
    // No least width, so a layout may narrow the text and let it wrap.
    return {0, heightForWidth(std::max(width(), 1))};
}

void CopyableSelectableText::resizeEvent(QResizeEvent *event)
{
    QTextBrowser::resizeEvent(event);
    const int h = heightForWidth(event->size().width());
    // Once the height fits, the layout is not asked again, which ends the round of resizes.
    if (h != height()) {
        setMinimumHeight(h);
        updateGeometry();
    }
}

void CopyableSelectableText::onSelectionChanged()
{
    const QTextCursor cursor = textCursor();
    // The document counts a closing separator, so the last place a selection can end is
    // characterCount() - 1. If "Hello world" is shown as "Hello…" with the cut at 5, selecting
    // "lo…" yields "lo world".
    QString part = plainSelection(cursor);
    // The "…" of a cut text stands for the rest: a selection through it takes the rest.
    if (m_shown.isCut() && cursor.selectionEnd() >= document()->characterCount() - 1 && part.endsWith(QChar(0x2026)))
        part = part.chopped(1).append(QStringView(m_text).mid(m_shown.cut));
    if (cursor.selectionStart() >= 0 && cursor.selectionEnd() >= 0 && !part.isEmpty()) {
        // Stored, because the completed text of a cut message is not in the document to be read
        // later.
        m_selected = part;
        placeCopyButton();
        return;
    }
    hideCopyButton();
}

void CopyableSelectableText::placeCopyButton()
{
    QWidget *win = window();
    if (!m_copyButton) {
        m_copyButton = new QPushButton(QStringLiteral("Copy"), win);
        m_copyButton->setObjectName(QStringLiteral("copyButton"));
        // A dark button on light pages and a light one on dark pages.
        const QColor fg = theme::palette(m_dark).copyButtonText;
        const QColor bg = theme::palette(m_dark).copyButton;
        m_copyButton->setIcon(copyIcon(fg));
        m_copyButton->setIconSize(QSize(theme::kCopyIconSize, theme::kCopyIconSize));
        m_copyButton->setFont(theme::navActionFont());
        m_copyButton->setFixedHeight(theme::kCopyButtonHeight);
        m_copyButton->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; padding: 0 12px; }")
                .arg(bg.name(QColor::HexArgb), fg.name(QColor::HexArgb))
                .arg(theme::kCopyButtonHeight / 2));
        // "Copy" (English in both languages) and then the icon: a button puts
        // its icon first in reading order, so the button reads right to left.
        m_copyButton->setLayoutDirection(Qt::RightToLeft);
        connect(m_copyButton.data(), &QPushButton::clicked, this, &CopyableSelectableText::copySelection);
    }
    // Sized before it is placed, as the right-hand position needs its width: in a window of 400,
    // with 16 from the edge and a button of 80, x is 304.
    m_copyButton->adjustSize();
    const int top = mapTo(win, QPoint(0, 0)).y() - theme::kCopyButtonAbove;
    const int x = m_copyButtonLeft ? theme::kCopyButtonFromEdge
                                   : win->width() - theme::kCopyButtonFromEdge - m_copyButton->width();
    m_copyButton->move(x, top);
    m_copyButton->raise();
    if (!m_copyButton->isVisible())
        m_copyButton->show();
}

void CopyableSelectableText::hideCopyButton()
{
    if (m_copyButton)
        m_copyButton->hide();
}

void CopyableSelectableText::copySelection()
{
    QGuiApplication::clipboard()->setText(m_selected);
    hideCopyButton();
}

void CopyableSelectableText::openLink(const QUrl &url)
{
    // A link that fails this check is ignored without a message.
    if (!isOpenableLink(url))
        return;
    // The platform's launcher goes first; Qt's desktop service is used when there is none.
    if (auto launcher = platform::services().urlLauncher)
        launcher->open(url);
    else
        QDesktopServices::openUrl(url);
}

}  // namespace lumeno
