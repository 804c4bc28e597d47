/*
 * Draws one-colour icons on a 24-unit grid and hands them out as pixmaps, as icons with a disabled
 * look, or straight onto a caller's painter. Both entry points scale the grid to the target and
 * set a round 2-unit pen and no brush; the shapes depend on this, since filled ones read their
 * colour back from the pen. draw() picks the shapes by icon and passes what it has no case for to
 * drawChatIcon(). An icon known to neither leaves the picture empty.
 */
#include "ui/utils/widgets/line_icons.h"

#include "ui/utils/widgets/theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace lumeno {

namespace {

// The person of the group and avatar icons, outlined or filled.
void person(QPainter &p, bool filled)
{
    // The brush must take the colour before the pen is dropped: setPen(Qt::NoPen) installs a fresh
    // pen whose colour is black. The caller restores the painter afterwards.
    if (filled) {
        p.setBrush(p.pen().color());
        p.setPen(Qt::NoPen);
    }
    p.drawEllipse(QPointF(12, 8), 4, 4);
    QPainterPath body;
    body.moveTo(4, 21);
    // Both control points lie at y = 15, so the shoulders peak at 0.25 * 21 + 0.75 * 15 = 16.5,
    // clear of the head, which ends at 12.
    body.cubicTo(4, 15, 20, 15, 20, 21);
    if (filled)
        body.closeSubpath();
    p.drawPath(body);
}

void line(QPainter &p, double x1, double y1, double x2, double y2)
{
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// Shapes drawn filled in the icon's colour.
struct Fill {
    QPainter &p;
    // Turns outlining off for all that follows in the same case, so strokes drawn after it would
    // not show. Const still works here, because the painter is held by reference and is not part
    // of the struct's own state.
    void fill() const
    {
        p.setBrush(p.pen().color());
        p.setPen(Qt::NoPen);
    }
};

// The chat's icons, drawn in shares of the 24-unit square.
void drawChatIcon(QPainter &p, LineIcon icon)
{
    const double s = 24;
    const QRectF r(0, 0, s, s);
    // Turns shares into grid units: at(0.3, 0.2) is the point (7.2, 4.8).
    auto at = [&](double x, double y) { return QPointF(x * s, y * s); };
    switch (icon) {
    case LineIcon::Play: {
        // Brush and pen are changed without a save here and in the cases below; the save and
        // restore in draw() around this call undo it.
        p.setBrush(p.pen().color());
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF{at(0.3, 0.2), at(0.8, 0.5), at(0.3, 0.8)});
        break;
    }
    case LineIcon::Pause:
        p.setBrush(p.pen().color());
        p.setPen(Qt::NoPen);
        // Given by two opposite corners: this bar runs from x 6.48 to 10.32, the next from 13.68
        // to 17.52, both with corners of radius 1.2.
        p.drawRoundedRect(QRectF(at(0.27, 0.2), at(0.43, 0.8)), s / 20, s / 20);
        p.drawRoundedRect(QRectF(at(0.57, 0.2), at(0.73, 0.8)), s / 20, s / 20);
        break;
    case LineIcon::PlayCircle:
        // The ring comes before the brush is set, or it would be filled and swallow the triangle
        // in the same colour.
        p.drawEllipse(r.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08));
        p.setBrush(p.pen().color());
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF{at(0.4, 0.3), at(0.7, 0.5), at(0.4, 0.7)});
        break;
    case LineIcon::Download:
        p.drawLine(at(0.5, 0.15), at(0.5, 0.65));
        p.drawPolyline(QPolygonF{at(0.3, 0.45), at(0.5, 0.65), at(0.7, 0.45)});
        p.drawPolyline(QPolygonF{at(0.2, 0.7), at(0.2, 0.85), at(0.8, 0.85), at(0.8, 0.7)});
        break;
    case LineIcon::File: {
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
    case LineIcon::Reply: {
        p.drawPolyline(QPolygonF{at(0.45, 0.25), at(0.2, 0.5), at(0.45, 0.75)});
        QPainterPath path;
        path.moveTo(at(0.2, 0.5));
        path.cubicTo(at(0.6, 0.5), at(0.8, 0.55), at(0.82, 0.8));
        p.drawPath(path);
        break;
    }
    case LineIcon::MoreDots:
        p.setBrush(p.pen().color());
        p.setPen(Qt::NoPen);
        // Centres at x = 6, 12 and 18, each dot 1.68 units in radius.
        for (double x : {0.25, 0.5, 0.75})
            p.drawEllipse(at(x, 0.5), s * 0.07, s * 0.07);
        break;
    case LineIcon::Help: {
        p.drawEllipse(r.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08));
        QPainterPath path;
        path.moveTo(at(0.37, 0.38));
        // Two joined curves: the hook over the top, then the stem down to (0.5, 0.6). They are
        // drawn while there is no brush, since drawPath() would fill even an open path.
        path.cubicTo(at(0.37, 0.2), at(0.65, 0.2), at(0.63, 0.4));
        path.cubicTo(at(0.62, 0.5), at(0.5, 0.5), at(0.5, 0.6));
        p.drawPath(path);
        // The pen stays on for the dot, so half its 2-unit stroke adds to the radius: 0.72 becomes
        // about 1.72 units. Without the stroke the dot would be hardly visible at small sizes.
        p.setBrush(p.pen().color());
        p.drawEllipse(at(0.5, 0.74), s * 0.03, s * 0.03);
        break;
    }
    case LineIcon::Error:
        p.drawEllipse(r.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08));
        p.drawLine(at(0.5, 0.28), at(0.5, 0.56));
        // Set only after the ring is drawn, so that the ring stays hollow; the dot again gains its
        // size from the pen.
        p.setBrush(p.pen().color());
        p.drawEllipse(at(0.5, 0.7), s * 0.03, s * 0.03);
        break;
    default:
        break;
    }
}

// Draws on a 24-unit grid.
void draw(QPainter &p, LineIcon icon)
{
    const Fill pen{p};
    // Lets each case change pen, brush and transform freely. Every case must leave by break, not
    // return, to reach the restore at the end.
    p.save();
    switch (icon) {
    case LineIcon::Person:
        p.drawEllipse(QPointF(12, 8), 4, 4);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This
        // is the upper half of the ellipse, from (20, 21) over (12, 14) to (4, 21), and it cuts
        // off the shoulders flat.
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
        // The two extra parallels stay inside the ring: 4.5 units off the centre the circle of
        // radius 9 is about 7.8 wide to each side, and the lines reach 7.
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
        // A quadratic curve goes only halfway to its control point here: the lids peak at y = 7
        // and y = 17, which leaves room for the pupil from 9 to 15.
        path.quadTo(12, 2, 22, 12);
        path.quadTo(12, 22, 2, 12);
        p.drawPath(path);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    }
    case LineIcon::Target:
        p.drawEllipse(QPointF(12, 12), 7, 7);
        p.drawEllipse(QPointF(12, 12), 2, 2);
        // The four ticks end on the outer ring, whose edge lies at 5 and 19 on both axes.
        for (const auto &[a, b] : {std::pair{QPointF(12, 1), QPointF(12, 5)}, {QPointF(12, 19), QPointF(12, 23)},
                                   {QPointF(1, 12), QPointF(5, 12)}, {QPointF(19, 12), QPointF(23, 12)}})
            p.drawLine(a, b);
        break;
    case LineIcon::StarOutline: {
        QPolygonF star;
        // Ten corners 36 degrees apart, outer and inner radius in turn, starting straight up
        // because y grows downwards. Corner 0 is (12, 3), corner 1 about (14.5, 9.1).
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
        // The comparison works as an exclusive or: Back points left in a left-to-right window and
        // right in a right-to-left one, and Chevron does the opposite in both. The direction is
        // read at drawing time, so a pixmap made earlier keeps its old direction when the layout
        // changes.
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
        // The brush for the day dots is confined to this inner save, so the frame and anything
        // added after the dots stay hollow.
        p.save();
        p.setBrush(p.pen().color());
        // Two rows of three dots at x = 7.5, 12 and 16.5, y = 13.5 and 17.5, all below the header
        // line at 10.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawEllipse(QPointF(7.5 + col * 4.5, 13.5 + row * 4), 0.7, 0.7);
        p.restore();
        break;
    }
    case LineIcon::History:
        // Starts at 100 degrees and sweeps 300, to 40 degrees past the full turn. The open 60
        // degrees lie at the top and to its right; the short stroke drawn last sits beside the
        // arc's start.
        p.drawArc(QRectF(3.5, 3.5, 17, 17), 100 * 16, 300 * 16);
        p.drawLine(QPointF(12, 7), QPointF(12, 12));
        p.drawLine(QPointF(12, 12), QPointF(15.5, 14.5));
        p.drawLine(QPointF(7, 3), QPointF(9.5, 4.5));
        break;
    case LineIcon::ChevronLeft:
        // Same points as the left-pointing case above, but without asking for the layout
        // direction.
        p.drawPolyline(QPolygonF({QPointF(15, 5), QPointF(8, 12), QPointF(15, 19)}));
        break;
    case LineIcon::ChevronRight:
        p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}));
        break;
    case LineIcon::ChevronDown:
        p.drawPolyline(QPolygonF({QPointF(6, 9), QPointF(12, 15), QPointF(18, 9)}));
        break;
    case LineIcon::Menu:
        for (double y : {6.0, 12.0, 18.0})
            line(p, 4, y, 20, y);
        break;
    case LineIcon::MoreVertical:
        pen.fill();
        for (double y : {5.0, 12.0, 19.0})
            p.drawEllipse(QPointF(12, y), 2, 2);
        break;
    case LineIcon::ChatBubble: {
        QPainterPath b;
        b.addRoundedRect(QRectF(3, 4, 18, 13), 3, 3);
        // Opens a second subpath for the tail; it begins and ends on the bubble's lower edge at y
        // = 17.
        b.moveTo(7, 17);
        b.lineTo(6, 21);
        b.lineTo(11, 17);
        p.drawPath(b);
        break;
    }
    case LineIcon::Group:
        p.save();
        // Translation is called first, so it is in unscaled grid units: x becomes 0.8x - 4 and the
        // head's centre moves from (12, 8) to (5.6, 6.4). The second figure's head lands at (17.6,
        // 8.4). The strokes shrink too, to 1.6 units.
        p.translate(-4, 0);
        p.scale(0.8, 0.8);
        person(p, false);
        p.restore();
        p.save();
        p.translate(8, 2);
        p.scale(0.8, 0.8);
        person(p, false);
        p.restore();
        break;
    case LineIcon::AllInbox:
        p.drawRoundedRect(QRectF(4, 4, 16, 7), 1.5, 1.5);
        p.drawRoundedRect(QRectF(4, 13, 16, 7), 1.5, 1.5);
        line(p, 8, 7.5, 16, 7.5);
        line(p, 8, 16.5, 16, 16.5);
        break;
    case LineIcon::Widgets:
        p.drawRect(QRectF(4, 4, 7, 7));
        p.drawRect(QRectF(4, 13, 7, 7));
        p.drawRect(QRectF(13, 13, 7, 7));
        p.save();
        // The origin is moved to the square's centre before turning, so that it spins in place.
        // Its half diagonal is about 4.2, so the diamond spans roughly 12.3 to 20.7 across.
        p.translate(16.5, 7.5);
        p.rotate(45);
        p.drawRect(QRectF(-3, -3, 6, 6));
        p.restore();
        break;
    case LineIcon::Dollar: {
        line(p, 12, 3, 12, 21);
        QPainterPath s;
        s.moveTo(17, 7);
        s.cubicTo(15, 4, 7, 4, 7, 8.5);
        s.cubicTo(7, 13, 17, 11, 17, 15.5);
        s.cubicTo(17, 20, 9, 20, 7, 17);
        p.drawPath(s);
        break;
    }
    case LineIcon::Sync:
    case LineIcon::SyncDisabled:
        // Arcs from 30 to 180 and from 210 to 360 degrees leave a gap of 30 degrees on each side;
        // the corner strokes below form arrowheads near the ends at 180 and 360.
        p.drawArc(QRectF(5, 5, 14, 14), 30 * 16, 150 * 16);
        p.drawArc(QRectF(5, 5, 14, 14), 210 * 16, 150 * 16);
        line(p, 5.5, 8, 5.5, 11);
        line(p, 5.5, 11, 8.5, 11);
        line(p, 18.5, 16, 18.5, 13);
        line(p, 18.5, 13, 15.5, 13);
        if (icon == LineIcon::SyncDisabled)
            line(p, 4, 4, 20, 20);
        break;
    case LineIcon::Logout:
        line(p, 10, 4, 5, 4);
        line(p, 5, 4, 5, 20);
        line(p, 5, 20, 10, 20);
        line(p, 10, 12, 20, 12);
        line(p, 16, 8, 20, 12);
        line(p, 16, 16, 20, 12);
        break;
    case LineIcon::Sun:
        p.drawEllipse(QPointF(12, 12), 4, 4);
        // Eight rays 45 degrees apart, from radius 7 to 9.5, which leaves a ring of 3 units free
        // around the disc of radius 4.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            line(p, 12 + 7 * std::cos(a), 12 + 7 * std::sin(a), 12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
        }
        break;
    case LineIcon::Moon: {
        QPainterPath m;
        m.moveTo(15, 4);
        m.cubicTo(6, 5, 5, 18, 14, 20);
        m.cubicTo(17, 20.5, 19.5, 19, 20.5, 17);
        // Returns to the starting point (15, 4), which closes the crescent's inner edge without
        // closeSubpath().
        m.cubicTo(13, 18, 10, 9, 15, 4);
        p.drawPath(m);
        line(p, 19, 5, 19, 9);
        line(p, 17, 7, 21, 7);
        break;
    }
    case LineIcon::Gear:
        p.drawEllipse(QPointF(12, 12), 3, 3);
        p.drawEllipse(QPointF(12, 12), 7, 7);
        // The same strokes as the sun's rays, but here they start on the rim of radius 7 and so
        // read as teeth.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            line(p, 12 + 7 * std::cos(a), 12 + 7 * std::sin(a), 12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a));
        }
        break;
    case LineIcon::Plus:
        line(p, 12, 5, 12, 19);
        line(p, 5, 12, 19, 12);
        break;
    case LineIcon::Search:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        line(p, 14.5, 14.5, 20, 20);
        break;
    case LineIcon::PersonFilled:
        person(p, true);
        break;
    case LineIcon::MissedCall:
        line(p, 4, 8, 12, 16);
        line(p, 12, 16, 20, 8);
        line(p, 4, 8, 4, 13);
        line(p, 4, 8, 9, 8);
        break;
    case LineIcon::Check:
        line(p, 5, 12, 10, 17);
        line(p, 10, 17, 19, 7);
        break;
    case LineIcon::Link:
        p.drawRoundedRect(QRectF(2, 8, 11, 8), 4, 4);
        p.drawRoundedRect(QRectF(11, 8, 11, 8), 4, 4);
        break;
    case LineIcon::Sparkle: {
        pen.fill();
        QPainterPath s;
        s.moveTo(12, 2);
        // Control points one unit from the centre pull each side inwards: the first passes (15, 9)
        // instead of the chord's middle (17, 7).
        s.quadTo(13, 11, 22, 12);
        s.quadTo(13, 13, 12, 22);
        s.quadTo(11, 13, 2, 12);
        s.quadTo(11, 11, 12, 2);
        p.drawPath(s);
        break;
    }
    case LineIcon::NoAccounts:
        person(p, false);
        line(p, 3, 3, 21, 21);
        break;
    case LineIcon::Refresh:
        // Sweeps from 60 to 360 degrees, leaving the upper right quarter partly open for the
        // arrowhead at (16, 7.5).
        p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 300 * 16);
        line(p, 16, 3, 16, 7.5);
        line(p, 16, 7.5, 11.5, 7.5);
        break;
    case LineIcon::LightBulb:
        // From -30 to 210 degrees around (12, 8), so the bulb's open ends come to about (6.8, 11)
        // and (17.2, 11), where the neck lines take over.
        p.drawArc(QRectF(6, 2, 12, 12), -30 * 16, 240 * 16);
        line(p, 7, 11, 9, 16);
        line(p, 17, 11, 15, 16);
        line(p, 9, 16, 15, 16);
        line(p, 9.5, 19, 14.5, 19);
        line(p, 10.5, 22, 13.5, 22);
        break;
    case LineIcon::Camera:
        p.drawRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
        p.drawEllipse(QPointF(12, 13.5), 3.5, 3.5);
        line(p, 8, 7, 10, 4);
        line(p, 10, 4, 14, 4);
        line(p, 14, 4, 16, 7);
        break;
    case LineIcon::Bin:
        line(p, 4, 6, 20, 6);
        line(p, 9, 6, 10, 3);
        line(p, 10, 3, 14, 3);
        line(p, 14, 3, 15, 6);
        p.drawRect(QRectF(6, 6, 12, 15));
        line(p, 10, 10, 10, 17);
        line(p, 14, 10, 14, 17);
        break;
    case LineIcon::Pen:
        line(p, 4, 20, 5, 15);
        line(p, 5, 15, 16, 4);
        line(p, 16, 4, 20, 8);
        line(p, 20, 8, 9, 19);
        line(p, 9, 19, 4, 20);
        line(p, 14, 6, 18, 10);
        break;
    case LineIcon::Copy:
        p.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
        // The sheet behind is left open where the front one covers it: the line starts on the
        // front sheet's top edge and ends on its left edge.
        p.drawPolyline(QPolygonF{QPointF(16, 8), QPointF(16, 4), QPointF(4, 4), QPointF(4, 17), QPointF(8, 17)});
        break;
    case LineIcon::OpenInNew:
        // The frame stays open between (11, 4) and (20, 13), so the arrow can leave through that
        // corner.
        p.drawPolyline(QPolygonF{QPointF(11, 4), QPointF(4, 4), QPointF(4, 20), QPointF(20, 20), QPointF(20, 13)});
        line(p, 12, 12, 20, 4);
        p.drawPolyline(QPolygonF{QPointF(14, 4), QPointF(20, 4), QPointF(20, 10)});
        break;
    case LineIcon::Warning: {
        QPainterPath triangle;
        triangle.moveTo(12, 3);
        triangle.lineTo(22, 20.5);
        triangle.lineTo(2, 20.5);
        triangle.closeSubpath();
        p.drawPath(triangle);
        line(p, 12, 9, 12, 14);
        // Set after the triangle, which has to stay hollow; the pen widens the dot from 0.6 to 1.6
        // units in radius.
        p.setBrush(p.pen().color());
        p.drawEllipse(QPointF(12, 17), 0.6, 0.6);
        break;
    }
    case LineIcon::Title:
        line(p, 5, 5, 19, 5);
        line(p, 5, 5, 5, 8);
        line(p, 19, 5, 19, 8);
        line(p, 12, 5, 12, 20);
        line(p, 9, 20, 15, 20);
        break;
    case LineIcon::Paragraph:
        line(p, 4, 6, 20, 6);
        line(p, 4, 10, 20, 10);
        line(p, 4, 14, 20, 14);
        line(p, 4, 18, 14, 18);
        break;
    case LineIcon::Picture:
        p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
        p.drawEllipse(QPointF(8.5, 9), 1.8, 1.8);
        p.drawPolyline(QPolygonF{QPointF(3, 17), QPointF(9, 12), QPointF(13, 15.5), QPointF(16, 13), QPointF(21, 17)});
        break;
    case LineIcon::TextCursor:
        line(p, 12, 5, 12, 19);
        p.drawPolyline(QPolygonF{QPointF(8, 4), QPointF(10, 4), QPointF(12, 5), QPointF(14, 4), QPointF(16, 4)});
        p.drawPolyline(QPolygonF{QPointF(8, 20), QPointF(10, 20), QPointF(12, 19), QPointF(14, 20), QPointF(16, 20)});
        line(p, 10, 12, 14, 12);
        break;
    case LineIcon::Info:
        p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
        line(p, 12, 11, 12, 17);
        p.setBrush(p.pen().color());
        p.drawEllipse(QPointF(12, 7.5), 0.6, 0.6);
        break;
    default:
        drawChatIcon(p, icon);
        break;
    }
    p.restore();
}

}  // namespace

// The size is in logical pixels. At a ratio of 2 an 18-pixel icon gets 36 by 36 device pixels, and
// the painter applies that ratio by itself, so the scale below needs only size / 24.
QPixmap lineIconPixmap(LineIcon icon, const QColor &colour, int size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, and addWithDisabledLook() needs the clear alpha
    // around the shape.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 24.0, size / 24.0);
    // The width is in grid units and scales along: at size 18 a stroke is 1.5 logical pixels
    // thick.
    QPen pen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    draw(p, icon);
    return pixmap;
}

// Leaves the caller's painter as it was found, render hint included.
void paintLineIcon(QPainter &p, LineIcon icon, const QRectF &box, const QColor &colour)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(box.topLeft());
    // Width and height scale separately, so a box that is not square stretches the icon and its
    // strokes: in a 48 by 24 box upright lines come out twice as thick as level ones.
    p.scale(box.width() / 24.0, box.height() / 24.0);
    p.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p, icon);
    p.restore();
}

QIcon lineIcon(LineIcon icon, const QColor &colour, int size)
{
    QIcon shown;
    addWithDisabledLook(shown, lineIconPixmap(icon, colour, size));
    return shown;
}

void addWithDisabledLook(QIcon &icon, const QPixmap &picture)
{
    icon.addPixmap(picture);
    // Painting on the copy detaches it, so the caller's picture keeps its colour.
    QPixmap grey = picture;
    QPainter p(&grey);
    // Keeps the new colour only where the picture already has alpha, so the shape and its smooth
    // edges survive and the clear parts stay clear.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The painter works in logical pixels, hence the division: 36 device pixels at a ratio of 2
    // are filled as 18.
    p.fillRect(QRect(QPoint(0, 0), grey.size() / grey.devicePixelRatio()), QColor::fromRgba(theme::kGreyText));
    // The painter has to let go of the pixmap before the icon takes its copy.
    p.end();
    icon.addPixmap(grey, QIcon::Disabled);
}

}  // namespace lumeno
