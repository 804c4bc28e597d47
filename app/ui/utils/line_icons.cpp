#include "ui/utils/line_icons.h"

#include <QGuiApplication>
#include <QPainter>

namespace lumeno {

QPixmap lineIcon(LineIcon icon, const QColor &colour, int size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPen pen(colour, s / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    switch (icon) {
    case LineIcon::Calendar: {
        const QRectF body(s * 0.12, s * 0.2, s * 0.76, s * 0.68);
        p.drawRoundedRect(body, s * 0.08, s * 0.08);
        p.drawLine(QPointF(body.left(), s * 0.4), QPointF(body.right(), s * 0.4));
        p.drawLine(QPointF(s * 0.33, s * 0.1), QPointF(s * 0.33, s * 0.28));
        p.drawLine(QPointF(s * 0.67, s * 0.1), QPointF(s * 0.67, s * 0.28));
        p.setBrush(colour);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawEllipse(QPointF(s * (0.3 + col * 0.2), s * (0.56 + row * 0.17)), s * 0.03, s * 0.03);
        break;
    }
    case LineIcon::BarChart:
        p.drawLine(QPointF(s * 0.12, s * 0.88), QPointF(s * 0.88, s * 0.88));
        pen.setWidthF(s / 7.0);
        p.setPen(pen);
        p.drawLine(QPointF(s * 0.3, s * 0.75), QPointF(s * 0.3, s * 0.5));
        p.drawLine(QPointF(s * 0.5, s * 0.75), QPointF(s * 0.5, s * 0.2));
        p.drawLine(QPointF(s * 0.7, s * 0.75), QPointF(s * 0.7, s * 0.38));
        break;
    case LineIcon::ChevronLeft:
        p.drawPolyline(QPolygonF({QPointF(s * 0.62, s * 0.2), QPointF(s * 0.35, s * 0.5), QPointF(s * 0.62, s * 0.8)}));
        break;
    case LineIcon::ChevronRight:
        p.drawPolyline(QPolygonF({QPointF(s * 0.38, s * 0.2), QPointF(s * 0.65, s * 0.5), QPointF(s * 0.38, s * 0.8)}));
        break;
    case LineIcon::History: {
        const QRectF face(s * 0.14, s * 0.14, s * 0.72, s * 0.72);
        p.drawArc(face, 100 * 16, 300 * 16);
        p.drawLine(QPointF(s * 0.5, s * 0.3), QPointF(s * 0.5, s * 0.5));
        p.drawLine(QPointF(s * 0.5, s * 0.5), QPointF(s * 0.64, s * 0.6));
        p.drawLine(QPointF(s * 0.3, s * 0.12), QPointF(s * 0.4, s * 0.18));
        break;
    }
    }
    return pixmap;
}

}  // namespace lumeno
