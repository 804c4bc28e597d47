/*
 * Paints two small cues: the mark that stands in for a missing picture, and the text with chevron
 * at the end of a row. The missing-picture overloads funnel into the one that takes explicit
 * colours, which fills the shape and centres a glyph in it. paintMoreCue() and moreCueWidth() use
 * the same font and spacing, so a row can reserve the width before painting, and MoreCue wraps the
 * pair as a widget.
 */
#include "ui/utils/widgets/picture_cues.h"

#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace lumeno {

namespace {

QFont cueFont()
{
    // The body style two weight steps lighter, as a settings row's value.
    return theme::font(theme::kBodySize, theme::kBodyWeight - 200);
}

QColor cueColour(bool dark)
{
    return theme::palette(dark).secondaryText;
}

// The forward-pointing chevron, centred in `box`.
void paintChevron(QPainter &p, const QRectF &box, const QColor &colour, bool rtl)
{
    const double s = theme::kSettingChevronSize;
    // The sign mirrors the shape. With s = 10 and left-to-right, d is -1: the stroke starts 2 left
    // of the centre, has its tip 2 to the right and returns to 2 left.
    const double d = rtl ? 1 : -1;
    const QPointF c = box.center();
    QPainterPath path;
    path.moveTo(c.x() + d * s * 0.2, c.y() - s * 0.4);
    path.lineTo(c.x() - d * s * 0.2, c.y());
    path.lineTo(c.x() + d * s * 0.2, c.y() + s * 0.4);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

}  // namespace

void paintMissingPicture(QPainter &p, const QPainterPath &shape, bool dark, MissingPicture kind)
{
    const theme::Palette pal = theme::palette(dark);
    paintMissingPicture(p, shape, pal.missingPicture, pal.missingPictureMark, kind);
}

void paintMissingPicture(QPainter &p, const QPainterPath &shape, const QColor &fill, const QColor &glyph,
                         MissingPicture kind)
{
    // Saved so that the antialiasing hint set here does not leak into the caller's painting.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(shape, fill);
    const QRectF box = shape.boundingRect();
    const double a = qMin(box.width(), box.height());
    // The glyph is measured on the shorter side: a 200x100 shape gives a 100x100 square starting
    // 50 from the left.
    const QRectF square(box.center().x() - a / 2, box.center().y() - a / 2, a, a);
    // For a side of 100 the person gets a 60x60 box set 2 above the centre. The camera gets 40x40,
    // and from a side of 120 upwards it stays at 48x48; the offset is capped at half that, which
    // keeps it centred.
    if (kind == MissingPicture::Person)
        paintLineIcon(p, LineIcon::PersonFilled, square.adjusted(a * 0.2, a * 0.18, -a * 0.2, -a * 0.22), glyph);
    else  // a sent picture can be large; its camera stays a mark
        paintLineIcon(p, LineIcon::Camera,
                      QRectF(box.center() - QPointF(qMin(a * 0.2, 24.0), qMin(a * 0.2, 24.0)),
                             QSizeF(qMin(a * 0.4, 48.0), qMin(a * 0.4, 48.0))),
                      glyph);
    p.restore();
}

void paintMissingPicture(QPainter &p, const QRectF &box, bool dark, MissingPicture kind)
{
    QPainterPath circle;
    circle.addEllipse(box);
    paintMissingPicture(p, circle, dark, kind);
}

int moreCueWidth(const QString &text)
{
    const int textWidth = text.isEmpty() ? 0 : QFontMetrics(cueFont()).horizontalAdvance(text);
    // Must match the layout in paintMoreCue(): the half spacing counts only when there is text.
    return theme::kSettingChevronSize + (text.isEmpty() ? 0 : textWidth + theme::kSettingRowSpacing / 2);
}

int paintMoreCue(QPainter &p, const QRect &r, const QString &text, bool dark, bool rtl)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const int chevron = theme::kSettingChevronSize;
    // QRect::right() is the last column inside, hence the + 1: in a row of columns 0 to 99, a
    // chevron 10 wide starts at 90 and ends at 99.
    const QRect chevronBox(rtl ? r.left() : r.right() - chevron + 1, r.top(), chevron, r.height());
    if (!text.isEmpty()) {
        const int textWidth = QFontMetrics(cueFont()).horizontalAdvance(text);
        const QRect textBox(rtl ? chevronBox.right() + 1 + theme::kSettingRowSpacing / 2
                                : chevronBox.left() - theme::kSettingRowSpacing / 2 - textWidth,
                            r.top(), textWidth, r.height());
        p.setPen(cueColour(dark));
        p.setFont(cueFont());
        p.drawText(textBox, Qt::AlignCenter, text);
    }
    paintChevron(p, chevronBox, cueColour(dark), rtl);
    p.restore();
    return moreCueWidth(text);
}

MoreCue::MoreCue(QString text, bool dark, QWidget *parent) : QWidget(parent), m_text(std::move(text)), m_dark(dark)
{
    setObjectName(QStringLiteral("moreCue"));
    // Presses pass through to the row below, which is what reacts to them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setAccessibleName(m_text);
}

void MoreCue::setText(const QString &text)
{
    m_text = text;
    setAccessibleName(text);
    // The width depends on the text, so the layout has to ask sizeHint() again; update() alone
    // would only repaint in the old size.
    updateGeometry();
    update();
}

QSize MoreCue::sizeHint() const
{
    return {moreCueWidth(m_text), qMax(theme::kSettingChevronSize, QFontMetrics(cueFont()).height())};
}

void MoreCue::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintMoreCue(p, rect(), m_text, m_dark, layoutDirection() == Qt::RightToLeft);
}

}  // namespace lumeno
