/*
 * Paints a two-state switch and turns a click into a request; the knob moves when the owner
 * answers `toggled` with setValue, which itself sends no signal.
 */
#include "ui/widget_info/form_switch.h"

#include "ui/utils/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace lumeno {

namespace {
constexpr int kWidth = 43;
constexpr int kHeight = 25;
}  // namespace

FormSwitch::FormSwitch(bool value, QWidget *parent) : QWidget(parent), m_value(value)
{
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
}

void FormSwitch::setValue(bool value)
{
    if (m_value == value)
        return;
    m_value = value;
    update();
}

QSize FormSwitch::sizeHint() const
{
    return QSize(kWidth, kHeight);
}

void FormSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal r = track.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(m_value ? QColor::fromRgba(theme::kPrimary) : QColor(0x78, 0x78, 0x80, 0x52));
    p.drawRoundedRect(track, r, r);
    // The track is 41 by 23 and the knob 19 across, so the knob's left edge is at 21 when on and
    // at 3 when off.
    const qreal knob = track.height() - 4;
    // The knob sits at the end the value names, whatever the text direction.
    const qreal x = m_value ? track.right() - 2 - knob : track.left() + 2;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

void FormSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the switch cancels the click.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT toggled(!m_value);
}

}  // namespace lumeno
