/*
 * Renders single-colour outline icons into pixmaps and icons. lineIconPixmap prepares a
 * transparent pixmap at the screen's pixel ratio, scales the painter to a 24-unit grid and sets a
 * round pen with no brush; draw then only adds the shapes and relies on that setup. lineIcon wraps
 * the finished pixmap in a QIcon.
 */
#include "ui/utils/line_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lumeno {

namespace {

// Draws on a 24-unit grid.
void draw(QPainter &p, LineIcon icon)
{
    switch (icon) {
    case LineIcon::Person:
        p.drawEllipse(QPointF(12, 8), 4, 4);
        // Angles are in sixteenths of a degree, so this is the upper half of the ellipse: from
        // (20, 21) over (12, 14) to (4, 21).
        p.drawArc(QRectF(4, 14, 16, 14), 0, 180 * 16);
        break;
    case LineIcon::Phone: {
        QPainterPath path;
        path.moveTo(6, 3);
        path.lineTo(9.5, 3);
        path.lineTo(11, 8);
        path.lineTo(8.5, 10);
        path.cubicTo(10, 13, 11, 14, 14, 15.5);
        path.lineTo(16, 13);
        path.lineTo(21, 14.5);
        path.lineTo(21, 18);
        path.cubicTo(21, 20, 19, 21, 17, 21);
        path.cubicTo(10, 20, 4, 14, 3, 7);
        path.cubicTo(3, 5, 4, 3, 6, 3);
        p.drawPath(path);
        break;
    }
    case LineIcon::Mail:
        p.drawRoundedRect(QRectF(3, 5, 18, 14), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(3.5, 6), QPointF(12, 13), QPointF(20.5, 6)}));
        break;
    case LineIcon::Globe:
    case LineIcon::Web:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QPointF(12, 12), 4, 9);
        p.drawLine(QPointF(3, 12), QPointF(21, 12));
        // Web is the globe plus two parallels. At y 7.5 the circle spans about x 4.2 to 19.8, so
        // lines from 5 to 19 stay inside it.
        if (icon == LineIcon::Web) {
            p.drawLine(QPointF(5, 7.5), QPointF(19, 7.5));
            p.drawLine(QPointF(5, 16.5), QPointF(19, 16.5));
        }
        break;
    case LineIcon::Devices:
        p.drawRoundedRect(QRectF(2, 5, 14, 10), 1.5, 1.5);
        p.drawLine(QPointF(5, 18), QPointF(13, 18));
        p.drawRoundedRect(QRectF(17, 8, 5, 11), 1.5, 1.5);
        break;
    case LineIcon::BarChart:
        p.drawLine(QPointF(6, 20), QPointF(6, 12));
        p.drawLine(QPointF(12, 20), QPointF(12, 5));
        p.drawLine(QPointF(18, 20), QPointF(18, 9));
        break;
    case LineIcon::Eye: {
        QPainterPath path;
        path.moveTo(2, 12);
        // A quadratic curve goes only halfway to its control point: with the control at y 2 the
        // upper lid peaks at y 7, and the lower one mirrors it at 17.
        path.quadTo(12, 2, 22, 12);
        path.quadTo(12, 22, 2, 12);
        p.drawPath(path);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    }
    case LineIcon::Target:
        p.drawEllipse(QPointF(12, 12), 7, 7);
        p.drawEllipse(QPointF(12, 12), 2, 2);
        // Each tick runs inwards and ends on the ring of radius 7. The first element names
        // std::pair so that the type of the braced list can be deduced.
        for (const auto &[a, b] : {std::pair{QPointF(12, 1), QPointF(12, 5)}, {QPointF(12, 19), QPointF(12, 23)},
                                   {QPointF(1, 12), QPointF(5, 12)}, {QPointF(19, 12), QPointF(23, 12)}})
            p.drawLine(a, b);
        break;
    case LineIcon::StarOutline: {
        QPolygonF star;
        // Ten corners, 36 degrees apart, alternate between radius 9.5 and 4.2. The start at -90
        // degrees is straight up because y grows downwards, so i = 0 gives the tip (12, 3).
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 4.2 : 9.5;
            const double angle = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(12 + r * std::cos(angle), 12.5 + r * std::sin(angle));
        }
        p.drawPolygon(star);
        break;
    }
    case LineIcon::Tag: {
        p.drawPolygon(QPolygonF({QPointF(3, 3), QPointF(12, 3), QPointF(21, 12), QPointF(12, 21), QPointF(3, 12)}));
        p.drawEllipse(QPointF(7.5, 7.5), 1.5, 1.5);
        break;
    }
    case LineIcon::Close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case LineIcon::BackChevron:
    case LineIcon::Chevron: {
        // Back points to where pages come from: right in a right-to-left window.
        const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        // Left to right, BackChevron gives true != false and points left, while Chevron points
        // right; in a right-to-left layout both flip.
        const bool pointLeft = (icon == LineIcon::BackChevron) != rtl;
        if (pointLeft)
            p.drawPolyline(QPolygonF({QPointF(15, 5), QPointF(8, 12), QPointF(15, 19)}));
        else
            p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}));
        break;
    }
    case LineIcon::Calendar: {
        const QRectF body(3, 5, 18, 16);
        p.drawRoundedRect(body, 2, 2);
        p.drawLine(QPointF(body.left(), 10), QPointF(body.right(), 10));
        p.drawLine(QPointF(8, 2.5), QPointF(8, 7));
        p.drawLine(QPointF(16, 2.5), QPointF(16, 7));
        p.save();
        // The dots need a brush, which the shared setup leaves off. The pen stays on, so half its
        // width is added to the radius of 0.7, making about 1.7 units.
        p.setBrush(p.pen().color());
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawEllipse(QPointF(7.5 + col * 4.5, 13.5 + row * 4), 0.7, 0.7);
        p.restore();
        break;
    }
    case LineIcon::History:
        // Runs from 100 to 400 degrees, that is 40, so the gap lies at the top right.
        p.drawArc(QRectF(3.5, 3.5, 17, 17), 100 * 16, 300 * 16);
        p.drawLine(QPointF(12, 7), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(15.5, 14.5));
        p.drawLine(QPointF(7, 3), QPointF(9.5, 4.5));
        break;
    // Uses the left-pointing shape from above without asking for the layout direction.
    case LineIcon::ChevronLeft:
        p.drawPolyline(QPolygonF({QPointF(15, 5), QPointF(8, 12), QPointF(15, 19)}));
        break;
    case LineIcon::ChevronRight:
        p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}));
        break;
    }
}

}  // namespace

QPixmap lineIconPixmap(LineIcon icon, const QColor &colour, int size)
{
    // Falls back to 1 when no application object exists. At a ratio of 1.5, size 18 gives a bitmap
    // of 27 by 27 pixels.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    // Set before the painter is created, so that painting works in logical units from 0 to size.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Scales the pen as well: at size 18 the factor is 0.75 and the width of 2 becomes 1.5.
    p.scale(size / 24.0, size / 24.0);
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    draw(p, icon);
    return pixmap;
}

// Colour and chevron direction are fixed in the pixmap, so a change of theme or layout direction
// needs a new icon.
QIcon lineIcon(LineIcon icon, const QColor &colour, int size)
{
    return QIcon(lineIconPixmap(icon, colour, size));
}

}  // namespace lumeno
