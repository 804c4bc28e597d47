/*
 * Draws a set of icons with QPainter strokes and fills instead of image files. paintIcon saves the
 * painter, maps a 24 by 24 grid onto the caller's box, applies the outline style and runs one
 * branch of a switch, then puts the painter back as it was. Branches that need solid shapes change
 * to the fill style part way, and the two figure icons and the filled one share a helper. makeIcon
 * runs the same code on a transparent pixmap and wraps the result in a QIcon.
 */
#include "ui/utils/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace lumeno {

namespace {

// Draws in a 24 by 24 grid scaled into the box.
struct Pen {
    // A reference, so the const methods below still change the caller's painter, and the painter
    // must outlive this object.
    QPainter &p;
    QColor c;
    // The width is in grid units and scales with the painter: 2 comes out as 4 in a box 48 wide.
    void stroke(double width = 2) const
    {
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    }
    // Without an outline the shape keeps its exact size; the 2-unit pen would add one unit on
    // every side.
    void fill() const
    {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
    }
};

void line(QPainter &p, double x1, double y1, double x2, double y2)
{
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// Both control points of the shoulder curve lie at y 15, so its top reaches only y 16.5, which
// leaves a gap below the head that ends at y 12. The painter keeps the chosen fill or stroke style
// afterwards.
void person(QPainter &p, const Pen &pen, bool filled)
{
    if (filled)
        pen.fill();
    else
        pen.stroke();
    p.drawEllipse(QPointF(12, 8), 4, 4);
    QPainterPath body;
    body.moveTo(4, 21);
    body.cubicTo(4, 15, 20, 15, 20, 21);
    if (filled)
        body.closeSubpath();
    p.drawPath(body);
}

}  // namespace

void paintIcon(QPainter &p, Icon icon, const QRectF &box, const QColor &colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The move has to come before the scale, or the box position would be scaled too. With a box
    // at x 10 and 48 wide, grid x 12 lands at 10 + 12 * 2 = 34.
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    const Pen pen{p, colour};
    // Outline is the starting style for each icon; a branch that wants solid shapes calls fill()
    // itself.
    pen.stroke();
    switch (icon) {
    case Icon::Menu:
        for (double y : {6.0, 12.0, 18.0})
            line(p, 4, y, 20, y);
        break;
    case Icon::MoreVertical:
        pen.fill();
        for (double y : {5.0, 12.0, 19.0})
            p.drawEllipse(QPointF(12, y), 2, 2);
        break;
    case Icon::ChatBubble: {
        QPainterPath b;
        b.addRoundedRect(QRectF(3, 4, 18, 13), 3, 3);
        // Starts a second, open subpath for the tail. Both its ends sit on the bubble's bottom
        // edge, at y 4 + 13 = 17.
        b.moveTo(7, 17);
        b.lineTo(6, 21);
        b.lineTo(11, 17);
        p.drawPath(b);
        break;
    }
    case Icon::History:
        // Qt measures arc angles in sixteenths of a degree, counterclockwise from three o'clock.
        // This one starts at 200 and runs 320 degrees clockwise to 240, leaving a 40 degree gap at
        // the lower left.
        p.drawArc(QRectF(4, 4, 16, 16), 200 * 16, -320 * 16);
        line(p, 12, 8, 12, 12);
        line(p, 12, 12, 15, 14);
        line(p, 3, 9, 4.5, 12.5);
        line(p, 4.5, 12.5, 7.5, 10.5);
        break;
    case Icon::Globe:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawEllipse(QPointF(12, 12), 4, 9);
        line(p, 3, 12, 21, 12);
        break;
    case Icon::Group:
        // Each figure gets its own save and restore, otherwise the second move would be added to
        // the first one's shift and scale. The heads end up centred at x -4 + 9.6 = 5.6 and 8 +
        // 9.6 = 17.6.
        p.save();
        p.translate(-4, 0);
        p.scale(0.8, 0.8);
        person(p, pen, false);
        p.restore();
        p.save();
        p.translate(8, 2);
        p.scale(0.8, 0.8);
        person(p, pen, false);
        p.restore();
        break;
    case Icon::AllInbox:
        p.drawRoundedRect(QRectF(4, 4, 16, 7), 1.5, 1.5);
        p.drawRoundedRect(QRectF(4, 13, 16, 7), 1.5, 1.5);
        line(p, 8, 7.5, 16, 7.5);
        line(p, 8, 16.5, 16, 16.5);
        break;
    case Icon::Widgets:
        p.drawRect(QRectF(4, 4, 7, 7));
        p.drawRect(QRectF(4, 13, 7, 7));
        p.drawRect(QRectF(13, 13, 7, 7));
        p.save();
        // Moving the origin first makes the square turn about its own centre; its corners then
        // reach about 4.2 units from there.
        p.translate(16.5, 7.5);
        p.rotate(45);
        p.drawRect(QRectF(-3, -3, 6, 6));
        p.restore();
        break;
    case Icon::Dollar: {
        line(p, 12, 3, 12, 21);
        QPainterPath s;
        s.moveTo(17, 7);
        s.cubicTo(15, 4, 7, 4, 7, 8.5);
        s.cubicTo(7, 13, 17, 11, 17, 15.5);
        s.cubicTo(17, 20, 9, 20, 7, 17);
        p.drawPath(s);
        break;
    }
    case Icon::Sync:
    case Icon::SyncDisabled:
        // Two arcs of 150 degrees, started half a turn apart, leave gaps at 0 to 30 and 180 to 210
        // degrees, next to the arrowheads.
        p.drawArc(QRectF(5, 5, 14, 14), 30 * 16, 150 * 16);
        p.drawArc(QRectF(5, 5, 14, 14), 210 * 16, 150 * 16);
        line(p, 5.5, 8, 5.5, 11);
        line(p, 5.5, 11, 8.5, 11);
        line(p, 18.5, 16, 18.5, 13);
        line(p, 18.5, 13, 15.5, 13);
        if (icon == Icon::SyncDisabled)
            line(p, 4, 4, 20, 20);
        break;
    case Icon::Logout:
        line(p, 10, 4, 5, 4);
        line(p, 5, 4, 5, 20);
        line(p, 5, 20, 10, 20);
        line(p, 10, 12, 20, 12);
        line(p, 16, 8, 20, 12);
        line(p, 16, 16, 20, 12);
        break;
    case Icon::Sun:
        p.drawEllipse(QPointF(12, 12), 4, 4);
        // Eight rays, 45 degrees apart, run from radius 7 to 9.5, clear of the disc of radius 4.
        // For i = 1 the ray goes from about 16.95 to 18.72 on both axes.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            line(p, 12 + 7 * std::cos(a), 12 + 7 * std::sin(a), 12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
        }
        break;
    case Icon::Moon: {
        QPainterPath m;
        m.moveTo(15, 4);
        m.cubicTo(6, 5, 5, 18, 14, 20);
        m.cubicTo(17, 20.5, 19.5, 19, 20.5, 17);
        // Ends at the starting point (15, 4), which closes the crescent without closeSubpath.
        m.cubicTo(13, 18, 10, 9, 15, 4);
        p.drawPath(m);
        line(p, 19, 5, 19, 9);
        line(p, 17, 7, 21, 7);
        break;
    }
    case Icon::Gear:
        p.drawEllipse(QPointF(12, 12), 3, 3);
        p.drawEllipse(QPointF(12, 12), 7, 7);
        // The same rays as for the sun, but here they start on the circle of radius 7 and so read
        // as teeth.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            line(p, 12 + 7 * std::cos(a), 12 + 7 * std::sin(a), 12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
        }
        break;
    case Icon::Plus:
        line(p, 12, 5, 12, 19);
        line(p, 5, 12, 19, 12);
        break;
    case Icon::Close:
        line(p, 6, 6, 18, 18);
        line(p, 18, 6, 6, 18);
        break;
    case Icon::Search:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        line(p, 14.5, 14.5, 20, 20);
        break;
    case Icon::Person:
        person(p, pen, true);
        break;
    case Icon::Eye: {
        QPainterPath e;
        e.moveTo(2, 12);
        e.cubicTo(7, 4, 17, 4, 22, 12);
        e.cubicTo(17, 20, 7, 20, 2, 12);
        p.drawPath(e);
        // The lids must be drawn before this call, because it drops the pen and would leave them
        // filled instead of outlined.
        pen.fill();
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    }
    case Icon::MissedCall:
        line(p, 4, 8, 12, 16);
        line(p, 12, 16, 20, 8);
        line(p, 4, 8, 4, 13);
        line(p, 4, 8, 9, 8);
        break;
    case Icon::Check:
        line(p, 5, 12, 10, 17);
        line(p, 10, 17, 19, 7);
        break;
    case Icon::Link:
        p.drawRoundedRect(QRectF(2, 8, 11, 8), 4, 4);
        p.drawRoundedRect(QRectF(11, 8, 11, 8), 4, 4);
        break;
    case Icon::Sparkle: {
        pen.fill();
        QPainterPath s;
        s.moveTo(12, 2);
        // Control points close to the centre pull each side inwards, which gives four sharp tips.
        s.quadTo(13, 11, 22, 12);
        s.quadTo(13, 13, 12, 22);
        s.quadTo(11, 13, 2, 12);
        s.quadTo(11, 11, 12, 2);
        p.drawPath(s);
        break;
    }
    case Icon::NoAccounts:
        person(p, pen, false);
        line(p, 3, 3, 21, 21);
        break;
    case Icon::Refresh:
        // Runs from 60 to 360 degrees, so the gap is at the upper right, where the arrowhead goes.
        p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 300 * 16);
        line(p, 16, 3, 16, 7.5);
        line(p, 16, 7.5, 11.5, 7.5);
        break;
    case Icon::LightBulb:
        // Runs from -30 to 210 degrees and stays open below; its ends, near (17.2, 11) and (6.8,
        // 11), meet the two slanted lines.
        p.drawArc(QRectF(6, 2, 12, 12), -30 * 16, 240 * 16);
        line(p, 7, 11, 9, 16);
        line(p, 17, 11, 15, 16);
        line(p, 9, 16, 15, 16);
        line(p, 9.5, 19, 14.5, 19);
        line(p, 10.5, 22, 13.5, 22);
        break;
    case Icon::Camera:
        p.drawRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
        p.drawEllipse(QPointF(12, 13.5), 3.5, 3.5);
        line(p, 8, 7, 10, 4);
        line(p, 10, 4, 14, 4);
        line(p, 14, 4, 16, 7);
        break;
    case Icon::Bin:
        line(p, 4, 6, 20, 6);
        line(p, 9, 6, 10, 3);
        line(p, 10, 3, 14, 3);
        line(p, 14, 3, 15, 6);
        p.drawRect(QRectF(6, 6, 12, 15));
        line(p, 10, 10, 10, 17);
        line(p, 14, 10, 14, 17);
        break;
    }
    p.restore();
}

// The bitmap has twice the logical size in each direction whatever the screen: size 24 gives 48 by
// 48 pixels, while painting still uses coordinates from 0 to 24.
QIcon makeIcon(Icon icon, const QColor &colour, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap has undefined content, so it must be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintIcon(p, icon, QRectF(0, 0, size, size), colour);
    p.end();
    return QIcon(pixmap);
}

}  // namespace lumeno
