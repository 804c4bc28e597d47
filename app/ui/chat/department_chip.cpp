/*
 * Draws one department chip as a single button: a rounded body, the team's emoji in a circle, the
 * title beside it and a dot for unseen messages. The constructor takes the team and flags once and
 * elides the title, so a changed state needs a new chip. sizeHint() measures that same elided
 * title, and paintEvent() draws it, mirrored when the layout runs right to left.
 */
#include "ui/chat/department_chip.h"

#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/theme.h"

#include <QPainter>
#include <QPainterPath>

namespace lumeno {

namespace {

using theme::rgba;

QColor inkOf(bool dark) { return theme::palette(dark).ink; }

}  // namespace

DepartmentChip::DepartmentChip(Team team, bool selected, bool unseen, bool dark, QWidget *parent)
    : QAbstractButton(parent), m_team(std::move(team)), m_selected(selected), m_unseen(unseen), m_dark(dark)
{
    // A long title is elided to a quarter of the row, so that every chip fits the row whole.
    m_title = QFontMetrics(theme::font(theme::kBodySize - 1))
                  .elidedText(shownLine(m_team.title), Qt::ElideRight, theme::kChipsMaxWidth / 4);
    setObjectName(QStringLiteral("departmentChip"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(theme::font(theme::kBodySize - 1));
    setFixedHeight(theme::kChipsHeight - 2);
    setToolTip(shownWrapped(m_team.title));
}

QColor DepartmentChip::fill() const
{
    // Chosen wins over unseen: a chip that is both gets the primary fill, while paintEvent() still
    // adds the dot.
    if (m_selected)
        return theme::palette(m_dark).primary;
    if (m_unseen)
        return rgba(theme::kChipUnseen);
    return Qt::transparent;
}

QColor DepartmentChip::titleColour() const
{
    return m_selected ? QColor(Qt::white) : inkOf(m_dark);
}

QSize DepartmentChip::sizeHint() const
{
    const int circle = theme::kChipsHeight - 8;
    return QSize(6 + circle + 6 + fontMetrics().horizontalAdvance(m_title) + 12, theme::kChipsHeight - 2);
}

void DepartmentChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The body gives up about 4 px at the top and at the right, so the dot in the top right corner
    // can stand out beyond its edge.
    const QRectF body = QRectF(rect()).adjusted(0.5, 3.5, -4.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, body.height() / 2, body.height() / 2);
    p.fillPath(path, fill());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal circle = body.height() - 6;
    const QRectF circleRect(rtl ? body.right() - 3 - circle : body.left() + 3, body.top() + 3, circle, circle);
    p.setPen(Qt::NoPen);
    p.setBrush(rgba(theme::kChipEmojiCircle));
    p.drawEllipse(circleRect);
    QFont emoji = font();
    emoji.setPixelSize(int(circle * 0.62));
    p.setFont(emoji);
    p.setPen(Qt::black);
    p.drawText(circleRect, Qt::AlignCenter, shownLine(m_team.image));
    p.setFont(font());
    p.setPen(titleColour());
    // The title gets what the circle leaves: 4 px from the circle and 6 px from the body's far
    // end, hence the 10 taken off the width.
    const QRectF titleRect = rtl ? QRectF(body.left() + 6, body.top(), circleRect.left() - body.left() - 10, body.height())
                                 : QRectF(circleRect.right() + 4, body.top(), body.right() - circleRect.right() - 10, body.height());
    p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignHCenter, m_title);
    if (m_unseen) {
        const qreal d = theme::kChipDotSize;
        p.setBrush(theme::palette(m_dark).destructive);
        p.drawEllipse(QRectF(width() - d - 0.5, 0.5, d, d));
    }
}

}  // namespace lumeno
