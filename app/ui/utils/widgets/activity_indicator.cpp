/*
 * Paints a ring of fading ticks that turns while the widget is visible. Showing starts the timer
 * and hiding stops it, so a hidden indicator causes no repaints. A timeout moves m_step one tick
 * on and asks for a repaint, which derives the ticks' opacity from it.
 */
#include "ui/utils/widgets/activity_indicator.h"

#include "ui/utils/widgets/theme.h"

#include <QPainter>

namespace lumeno {

ActivityIndicator::ActivityIndicator(const QColor &colour, QWidget *parent) : QWidget(parent), m_colour(colour)
{
    setObjectName(QStringLiteral("activityIndicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    m_timer.setInterval(theme::kActivityIndicatorStepMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % theme::kActivityIndicatorTicks;
        update();
    });
}

QSize ActivityIndicator::sizeHint() const
{
    return {theme::kActivityIndicatorSize, theme::kActivityIndicatorSize};
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const int ticks = theme::kActivityIndicatorTicks;
    const double r = std::min(width(), height()) / 2.0;
    // The painter turns by one tick per pass, so the same upright line serves them all.
    for (int i = 0; i < ticks; ++i) {
        // With 12 ticks and m_step 3, tick 3 gives 12 % 12 = 0 and opacity 0.15, while tick 2
        // gives 11 and opacity 1. Adding ticks keeps the remainder from going negative.
        QColor c = m_colour;
        // The newest tick is solid; older ones fade.
        c.setAlphaF(float(0.15 + 0.85 * ((i - m_step + ticks) % ticks) / double(ticks - 1)));
        p.setPen(QPen(c, r / 4.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -r * 0.5), QPointF(0, -r * 0.9));
        p.rotate(360.0 / ticks);
    }
}

void ActivityIndicator::showEvent(QShowEvent *event)
{
    m_timer.start();
    QWidget::showEvent(event);
}

void ActivityIndicator::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

}  // namespace lumeno
