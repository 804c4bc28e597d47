/*
 * Draws glyphs as vector shapes whose coordinates are fractions of a square, so one set of numbers
 * serves different sizes. paint centres that square in the given box and sets an outline pen
 * without fill; glyphs with solid parts switch to a filled brush themselves. icon runs the same
 * drawing on a transparent double-density pixmap to make a QIcon.
 */
#include "ui/utils/painted_icons.h"

#include <QPainterPath>
#include <QPixmap>

namespace lumeno::icons {

void paint(QPainter &p, Glyph glyph, const QRectF &box, const QColor &colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(box.width(), box.height());
    // A box that is not square leaves equal margins: 48 by 24 gives s = 24 and a square starting
    // 12 in from the left, so at(0.5, 0.5) is still the box's centre.
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    // The stroke is a twelfth of the side but at least 1.5: 2 at size 24, and 1.5 rather than 1 at
    // size 12.
    QPen pen(colour, std::max(1.5, s / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    auto at = [&](double x, double y) { return QPointF(r.left() + x * s, r.top() + y * s); };
    switch (glyph) {
    case Glyph::Play: {
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF{at(0.3, 0.2), at(0.8, 0.5), at(0.3, 0.8)});
        break;
    }
    case Glyph::Pause:
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(at(0.27, 0.2), at(0.43, 0.8)), s / 20, s / 20);
        p.drawRoundedRect(QRectF(at(0.57, 0.2), at(0.73, 0.8)), s / 20, s / 20);
        break;
    case Glyph::PlayCircle:
        // The inset leaves room for the stroke: at size 24 it is 1.92 while half the pen is 1, so
        // the ring stays inside the square.
        p.drawEllipse(r.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08));
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF{at(0.4, 0.3), at(0.7, 0.5), at(0.4, 0.7)});
        break;
    case Glyph::Download:
        p.drawLine(at(0.5, 0.15), at(0.5, 0.65));
        p.drawPolyline(QPolygonF{at(0.3, 0.45), at(0.5, 0.65), at(0.7, 0.45)});
        p.drawPolyline(QPolygonF{at(0.2, 0.7), at(0.2, 0.85), at(0.8, 0.85), at(0.8, 0.7)});
        break;
    case Glyph::File: {
        QPainterPath path;
        path.moveTo(at(0.28, 0.15));
        path.lineTo(at(0.58, 0.15));
        path.lineTo(at(0.75, 0.32));
        path.lineTo(at(0.75, 0.85));
        path.lineTo(at(0.28, 0.85));
        path.closeSubpath();
        p.drawPath(path);
        p.drawPolyline(QPolygonF{at(0.58, 0.15), at(0.58, 0.32), at(0.75, 0.32)});
        break;
    }
    case Glyph::Reply: {
        p.drawPolyline(QPolygonF{at(0.45, 0.25), at(0.2, 0.5), at(0.45, 0.75)});
        QPainterPath path;
        path.moveTo(at(0.2, 0.5));
        path.cubicTo(at(0.6, 0.5), at(0.8, 0.55), at(0.82, 0.8));
        p.drawPath(path);
        break;
    }
    case Glyph::MoreDots:
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        for (double x : {0.25, 0.5, 0.75})
            p.drawEllipse(at(x, 0.5), s * 0.07, s * 0.07);
        break;
    case Glyph::Eye: {
        QPainterPath path;
        path.moveTo(at(0.08, 0.5));
        // A quadratic curve goes only halfway to its control point here, so the lids peak at 0.3
        // and 0.7, not at 0.1 and 0.9.
        path.quadTo(at(0.5, 0.1), at(0.92, 0.5));
        path.quadTo(at(0.5, 0.9), at(0.08, 0.5));
        p.drawPath(path);
        p.drawEllipse(at(0.5, 0.5), s * 0.12, s * 0.12);
        break;
    }
    case Glyph::Help: {
        p.drawEllipse(r.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08));
        QPainterPath path;
        path.moveTo(at(0.37, 0.38));
        path.cubicTo(at(0.37, 0.2), at(0.65, 0.2), at(0.63, 0.4));
        path.cubicTo(at(0.62, 0.5), at(0.5, 0.5), at(0.5, 0.6));
        p.drawPath(path);
        // Set only now, because an earlier brush would also fill the circle and the open curve of
        // the question mark.
        p.setBrush(colour);
        p.drawEllipse(at(0.5, 0.74), s * 0.03, s * 0.03);
        break;
    }
    case Glyph::ChatBubble: {
        QPainterPath path;
        path.addRoundedRect(QRectF(at(0.1, 0.12), at(0.9, 0.7)), s * 0.12, s * 0.12);
        path.moveTo(at(0.3, 0.7));
        path.lineTo(at(0.25, 0.88));
        path.lineTo(at(0.45, 0.7));
        // simplified merges the tail with the box, so the edge they share is not stroked across
        // the opening.
        p.drawPath(path.simplified());
        break;
    }
    case Glyph::Error:
        p.drawEllipse(r.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08));
        p.drawLine(at(0.5, 0.28), at(0.5, 0.56));
        p.setBrush(colour);
        p.drawEllipse(at(0.5, 0.7), s * 0.03, s * 0.03);
        break;
    case Glyph::Close:
        p.drawLine(at(0.25, 0.25), at(0.75, 0.75));
        p.drawLine(at(0.75, 0.25), at(0.25, 0.75));
        break;
    case Glyph::BackChevron:
        p.drawPolyline(QPolygonF{at(0.62, 0.2), at(0.35, 0.5), at(0.62, 0.8)});
        break;
    case Glyph::ForwardChevron:
        p.drawPolyline(QPolygonF{at(0.38, 0.2), at(0.65, 0.5), at(0.38, 0.8)});
        break;
    }
    p.restore();
}

QIcon icon(Glyph glyph, const QColor &colour, int size)
{
    // A size of 24 gives 48 by 48 real pixels; with the ratio of 2, paint still works in 0 to 24.
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paint(p, glyph, QRectF(0, 0, size, size), colour);
    return QIcon(pixmap);
}

}  // namespace lumeno::icons
