/*
 * Edits the data of one article block in a dialog and answers the new text. editBlockText picks
 * the dialog from the block's type, hands it to showHelpDialog with a rule for its size, and
 * waits. Each dialog builds its field and OK button; OK emits chosen with the field's text, which
 * comes back from the wait as a QVariant. Limits on length and line breaks are applied at each
 * change of the text, not when OK is pressed.
 */
#include "ui/help_center/article_dialogs.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/automation_parts.h"
#include "ui/utils/widgets/eliding_line_edit.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/theme.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QTextCursor>

namespace lumeno {

namespace {

// The text cut after `count` characters as a reader counts them.
QString firstCharacters(const QString &text, int count)
{
    // Graphemes are counted, not QChars, so a letter and its combining mark are never split. With
    // count 2 and "e", a combining accent, "x", "y", the boundaries fall at 2, 3 and 4; the second
    // one returns the first three QChars.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int seen = 0;
    while (finder.toNextBoundary() != -1) {
        if (++seen == count)
            return text.left(finder.position());
    }
    return text;
}

}  // namespace

// Steps over grapheme boundaries, the same unit firstCharacters cuts by, so a text cut at the
// limit measures within it. An emoji of two QChars counts as one; an empty text gives 0.
int visibleLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

ArticleTextDialog::ArticleTextDialog(QString placeholder, QString text, bool dark, double heightShare,
                                     std::optional<int> maxLength, std::optional<int> maxLines, QWidget *parent)
    : HelpDialogBody(dark, parent), m_heightShare(heightShare), m_maxLength(maxLength),
      m_oneLine(maxLines.has_value())
{
    setObjectName(QStringLiteral("ArticleTextDialog"));
    m_input = new QPlainTextEdit(this);
    m_input->setObjectName(QStringLiteral("blockText"));
    m_input->setPlaceholderText(placeholder);
    styleTextField(m_input, dark);
    // Set once: the operator's typing is never overwritten.
    m_input->setPlainText(text);
    m_input->moveCursor(QTextCursor::End);
    setGlobalFocous(m_input, QStringLiteral("articleTextExpanded"));
    // The height holds the allowed lines: at a line spacing of 20, 2 lines and a padding of 8 it
    // is 20 * 2 + 2 * 8 = 56.
    if (maxLines) {
        const QFontMetrics metrics(m_input->font());
        m_input->setFixedHeight(metrics.lineSpacing() * *maxLines + 2 * theme::kInputPadding);
    }
    if (m_oneLine)
        m_input->installEventFilter(this);
    // Connected after the stored text is set, so opening the dialog does not trigger a cut; the
    // first change does the first check.
    if (m_maxLength || m_oneLine)
        connect(m_input, &QPlainTextEdit::textChanged, this, &ArticleTextDialog::keepWithinLimit);
    m_ok = layOutFields({m_input}, maxLines ? nullptr : m_input);
    m_ok->setObjectName(QStringLiteral("blockOk"));
    connect(m_ok, &QPushButton::clicked, this, [this] { Q_EMIT chosen(m_input->toPlainText()); });
}

bool ArticleTextDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A title is one line: Enter adds no line break.
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return HelpDialogBody::eventFilter(watched, event);
}

// Runs after each change. Writing the cut text back emits textChanged again; that nested run finds
// nothing left to cut and returns, which ends the recursion.
void ArticleTextDialog::keepWithinLimit()
{
    QString text = m_input->toPlainText();
    bool cut = false;
    if (m_oneLine && text.contains(QLatin1Char('\n'))) {
        // Pasted lines join with blanks.
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        cut = true;
    }
    if (m_maxLength && visibleLength(text) > *m_maxLength) {
        text = firstCharacters(text, *m_maxLength);
        cut = true;
    }
    if (!cut)
        return;
    // setPlainText puts the cursor at the start and drops the undo history, hence the move to the
    // end.
    m_input->setPlainText(text);
    m_input->moveCursor(QTextCursor::End);
}

ArticleMediareDialog::ArticleMediareDialog(QString placeholder, QString text, bool dark, QWidget *parent)
    : HelpDialogBody(dark, parent)
{
    setObjectName(QStringLiteral("ArticleMediareDialog"));
    // An embed code is long: cut with an ellipsis until the operator edits it.
    m_input = new ElidingLineEdit(this);
    m_input->setObjectName(QStringLiteral("blockText"));
    m_input->setPlaceholderText(placeholder);
    styleTextField(m_input, dark);
    m_input->setText(text);
    // Opened on its beginning, not scrolled to the end of a long code.
    m_input->setCursorPosition(0);
    setGlobalFocous(m_input, QStringLiteral("articleMediaExpanded"));
    m_ok = layOutFields({m_input});
    m_ok->setObjectName(QStringLiteral("blockOk"));
    connect(m_ok, &QPushButton::clicked, this, [this] { Q_EMIT chosen(m_input->text()); });
}

QSize ArticleMediareDialog::sizeFor(const QSize &window)
{
    return QSize(dialogWidth(window.width()), theme::kArticleMediaDialogHeight);
}

// The block is taken by value: the coroutine keeps its own copy across the wait, and type refers
// into that copy.
QCoro::Task<std::optional<QString>> editBlockText(QWidget *context, HelpElement block, bool dark)
{
    const bool dark_ = dark;
    HelpDialogBody *body = nullptr;
    CentredPanel::SizeRule size;
    const QString &type = block.type;
    if (type == QLatin1String("picture") || type == QLatin1String("video") || type == QLatin1String("aparat")) {
        QString placeholder;
        if (type == QLatin1String("aparat")) {
            placeholder = pickText("کد ifram ویدیو آپارات", "Please Enter Aparat ifram Code");
        } else {
            const bool picture = type == QLatin1String("picture");
            placeholder = pickText("لطفا لینک مستقیم TITLE را وارد کنید",
                                   "Please enter TITLE direct link")
                              .replace(QStringLiteral("TITLE"),
                                       picture ? pickText("تصویر", "Image")
                                               : pickText("ویدیو", "Video"));
        }
        body = new ArticleMediareDialog(placeholder, block.data, dark_);
        size = &ArticleMediareDialog::sizeFor;
    } else {
        // A type that is neither title nor paragraph keeps these defaults: no placeholder, the
        // general height share and no limits.
        QString placeholder;
        double share = theme::kArticleOtherDialogShare;
        std::optional<int> maxLength;
        std::optional<int> maxLines;
        if (type == QLatin1String("title")) {
            placeholder = pickText("عنوان را وارد کنید", "Enter the title");
            share = theme::kArticleTitleDialogShare;
            maxLength = theme::kArticleTitleMaxLength;
            maxLines = theme::kArticleTitleLines;
        } else if (type == QLatin1String("paragraph")) {
            placeholder = pickText("پاراگراف را وارد نمایید", "Enter the paragraph");
            share = theme::kArticleParagraphDialogShare;
        }
        body = new ArticleTextDialog(placeholder, block.data, dark_, share, maxLength, maxLines);
        // share is captured by value, as the rule outlives this block. A share of 0.5 in a window
        // 801 high gives 400, the fraction dropped.
        size = [share](const QSize &window) {
            return QSize(dialogWidth(window.width()), int(window.height() * share));
        };
    }
    const std::optional<QVariant> answer = co_await showHelpDialog(context, body, std::move(size), dark_);
    // No answer is kept apart from an empty text, which is a valid answer and clears the block.
    if (!answer)
        co_return std::nullopt;
    co_return answer->toString();
}

}  // namespace lumeno
