/*
 * Paints the check box, either into a painter a list already has open or as a small widget that
 * calls the same function, so both look alike. Saving and restoring the painter leaves the
 * caller's pen and brush as they were.
 */
#include "ui/utils/widgets/check_mark.h"

#include "ui/utils/widgets/theme.h"

#include <QPainter>

namespace lumeno {

void paintCheckMark(QPainter &painter, const QRect &box, bool ticked, bool dark)
{
    const theme::Palette pal = theme::palette(dark);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(pal.primary, 2));
    painter.setBrush(ticked ? QBrush(pal.primary) : Qt::NoBrush);
    painter.drawRoundedRect(box, 4, 4);
    if (ticked) {
        painter.setPen(QPen(pal.primaryContrasting, 2));
        painter.drawLine(box.left() + 4, box.center().y(), box.center().x() - 1, box.bottom() - 5);
        painter.drawLine(box.center().x() - 1, box.bottom() - 5, box.right() - 4, box.top() + 5);
    }
    painter.restore();
}

CheckMark::CheckMark(const QString &name, bool value, bool dark, QWidget *parent)
    : QWidget(parent), m_value(value), m_dark(dark)
{
    setObjectName(name);
    // The 2-pixel outline is centred on the box's edge, so one pixel more on each side keeps it
    // from being cut off.
    setFixedSize(theme::kCheckMarkSize + 2, theme::kCheckMarkSize + 2);
}

void CheckMark::setValue(bool value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
}

QSize CheckMark::sizeHint() const
{
    return {theme::kCheckMarkSize + 2, theme::kCheckMarkSize + 2};
}

void CheckMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintCheckMark(p, QRect(1, 1, theme::kCheckMarkSize, theme::kCheckMarkSize), m_value, m_dark);
}

}  // namespace lumeno
