#include "ui/chat/composer_input.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/global_focus.h"
#include "ui/utils/widgets/theme.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>

namespace lumeno {

int narrowTapCaret(int position, int length)
{
    if (position == 0)
        return length;
    if (position == length)
        return 0;
    return -1;
}

ComposerInput::ComposerInput(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("userInputMessage"));
    setLayoutDirection(Qt::RightToLeft);
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    // The start of a right-to-left line is its right edge; the plain text
    // layout reads a bare AlignLeading as left.
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    document()->setDefaultTextOption(option);
    setPlaceholderText(pickText("برای دسترسی به پاسخ سریع نقطه بگذارید",
                                "Dot to access quick reply"));
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFont(theme::font(theme::kBodySize + 1));
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // Lines come and go as the text wraps.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ComposerInput::centreText);
}

int ComposerInput::textHeight() const
{
    const int lines = qMax(1, document()->lineCount());
    return int(lines * fontMetrics().lineSpacing() + 2 * document()->documentMargin());
}

int ComposerInput::wantedHeight() const
{
    return qBound(theme::kComposerInputMinHeight, textHeight() + 6, theme::kComposerInputMaxHeight);
}

void ComposerInput::centreText()
{
    // A short text sits level with the icons beside the box; the box grows
    // with a longer one, which then starts at its top.
    const int top = qMax(0, (height() - textHeight()) / 2);
    if (top != viewportMargins().top())
        setViewportMargins(0, top, 0, 0);
}

void ComposerInput::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    centreText();
}

QSize ComposerInput::sizeHint() const
{
    return QSize(200, wantedHeight());
}

void ComposerInput::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers().testFlag(Qt::ShiftModifier)) {
            // The line break goes at the end, wherever the caret stands.
            QTextCursor end(document());
            end.movePosition(QTextCursor::End);
            end.insertText(QStringLiteral("\n"));
            setTextCursor(end);
        } else {
            Q_EMIT submitted();
        }
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ComposerInput::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (!narrowLayout || event->button() != Qt::LeftButton)
        return;
    const int length = int(toPlainText().size());
    const int moved = narrowTapCaret(textCursor().position(), length);
    if (moved >= 0) {
        QTextCursor c = textCursor();
        c.setPosition(moved);
        setTextCursor(c);
    }
}

}  // namespace lumeno
