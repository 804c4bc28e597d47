#include "ui/utils/widgets/eliding_line_edit.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextOption>

namespace lumeno {

QString ElidingLineEdit::shownText() const
{
    const int room = textRoom().width();
    if (hasFocus() || echoMode() != QLineEdit::Normal || fontMetrics().horizontalAdvance(text()) <= room)
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, room);
}

void ElidingLineEdit::paintEvent(QPaintEvent *event)
{
    const QString shown = shownText();
    if (shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter p(this);
    // The frame and fill as the field itself draws them (none when a style
    // sheet leaves it bare), then the shortened text.
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, this);
    p.setPen(palette().color(QPalette::Text));
    p.setFont(font());
    // The field's side, but the text's own direction: a Latin code in a
    // right-to-left field keeps its order and its ellipsis at its end.
    const Qt::Alignment side = QStyle::visualAlignment(layoutDirection(), alignment() & Qt::AlignHorizontal_Mask);
    QTextOption option(side | Qt::AlignAbsolute | Qt::AlignVCenter);
    option.setTextDirection(shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    p.drawText(QRectF(textRoom()), shown, option);
}

QRect ElidingLineEdit::textRoom() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    r = r.marginsRemoved(textMargins());
    // The inner margin the field itself keeps either side of its text.
    return r.adjusted(2, 0, -2, 0);
}

}  // namespace lumeno
