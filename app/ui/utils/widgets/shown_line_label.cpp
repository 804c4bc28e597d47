/*
 * Keeps the text as given apart from the shortened line that QLabel lays out. Size hints and
 * painting measure that line, and painting shortens it once more when the room is too narrow.
 */
#include "ui/utils/widgets/shown_line_label.h"

#include "ui/utils/core/shown_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace lumeno {

ShownLineLabel::ShownLineLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setFullText(text);
}

// Change the text through here: a direct setText() would leave fullText() at the old value.
void ShownLineLabel::setFullText(const QString &text)
{
    m_full = text;
    setText(shownLine(text));
}

QSize ShownLineLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    return {QFontMetrics(font()).horizontalAdvance(text()) + m.left() + m.right() + 2 * margin(),
            QLabel::sizeHint().height()};
}

QSize ShownLineLabel::minimumSizeHint() const
{
    // The width may shrink to four ellipses, but a shorter text asks for no more than it needs:
    // with an ellipsis of 10 pixels, a hint of 120 gives 40 and one of 25 stays 25.
    return {std::min(sizeHint().width(), QFontMetrics(font()).horizontalAdvance(QStringLiteral("…")) * 4),
            QLabel::minimumSizeHint().height()};
}

void ShownLineLabel::paintEvent(QPaintEvent *event)
{
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(text()) <= room.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QString elided = metrics.elidedText(text(), Qt::ElideRight, std::max(0, room.width()));
    // drawItemText does not mirror by itself, so visualAlignment turns left into right for
    // right-to-left layouts.
    style()->drawItemText(&painter, room, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), elided, foregroundRole());
}

}  // namespace lumeno
