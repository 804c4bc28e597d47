/*
 * Draws the two kinds of choice tile in the widget form, background patterns and layout modes.
 * Each tile holds its own value and the chosen one, and looks chosen when they are equal. A click
 * changes nothing in the tile: it hands the tile's own value to the tap callback, and the owner
 * passes the new choice back through update or setChosen.
 */
#include "ui/widget_info/form_tiles.h"

#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace lumeno {

// A name that is not in the table is drawn at its natural size, 1.0.
double patternScale(const QString &pattern)
{
    static const QHash<QString, double> scales{{"none", 0.7}, {"pt1", 1.2}, {"pt2", 3}, {"pt3", 2.8}, {"pt4", 2},
                                               {"pt5", 2},    {"pt6", 0.9}, {"pt7", 1.3}, {"pt8", 3},   {"pt9", 2}};
    return scales.value(pattern, 1.0);
}

QStringList patternNames()
{
    return {"none", "pt1", "pt2", "pt3", "pt4", "pt5", "pt6", "pt7", "pt8", "pt9"};
}

// m_picture is loaded from a path built with m_own, so m_own has to stay declared before it. A
// resource that cannot be loaded leaves the picture null, and the tile is then plain colour.
PatternButton::PatternButton(std::function<void(const QString &)> tap, QColor colour, QString chosen, QString own,
                             double scale, QWidget *parent)
    : QWidget(parent), m_tap(std::move(tap)), m_colour(std::move(colour)), m_chosen(std::move(chosen)),
      m_own(std::move(own)), m_scale(scale), m_picture(QStringLiteral(":/assets/") + m_own + QStringLiteral(".png"))
{
    setObjectName(QStringLiteral("pattern_") + m_own);
    setFixedSize(theme::kPatternTileSize, theme::kPatternTileSize);
    setCursor(Qt::PointingHandCursor);
}

void PatternButton::update(QColor colour, QString chosen)
{
    m_colour = std::move(colour);
    m_chosen = std::move(chosen);
    // Named in full because this class's own update hides the inherited one.
    QWidget::update();
}

void PatternButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), theme::kPatternTileRadius, theme::kPatternTileRadius);
    p.setClipPath(tile);
    p.fillPath(tile, m_colour);
    if (!m_picture.isNull()) {
        // The pattern's shapes, light over the colour, repeated at its scale.
        QPixmap tinted(m_picture.size());
        // SourceIn keeps the picture's transparency and replaces its colours with white. The inner
        // block ends the painter before the pixmap is used as a brush.
        tinted.fill(Qt::transparent);
        {
            QPainter t(&tinted);
            t.drawPixmap(0, 0, m_picture);
            t.setCompositionMode(QPainter::CompositionMode_SourceIn);
            t.fillRect(tinted.rect(), QColor(255, 255, 255));
        }
        QBrush brush(tinted);
        // The brush repeats the picture over the tile: at scale 3, one 100 wide repeats every 300.
        brush.setTransform(QTransform::fromScale(m_scale, m_scale));
        p.setOpacity(theme::kPatternTintOpacity);
        p.fillRect(rect(), brush);
        p.setOpacity(1.0);
    }
    if (isChosen()) {
        const int s = theme::kPatternBadgeSize;
        const QRectF badge(width() - s - 6, 6, s, s);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(badge);
        // The tick takes the tile's colour on a white disc, so it follows a change of colour.
        QPen pen(m_colour, 2.2);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        const QPointF a(badge.left() + s * 0.27, badge.top() + s * 0.52);
        const QPointF b(badge.left() + s * 0.43, badge.top() + s * 0.68);
        const QPointF c(badge.left() + s * 0.73, badge.top() + s * 0.34);
        p.drawPolyline(QList<QPointF>{a, b, c});
    }
}

void PatternButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint()) && m_tap)
        m_tap(m_own);
}

// The sketch is set before the fetch starts, so the tile has a picture from the beginning. A QCoro
// task starts at once and runs on when the returned object is dropped, as it is here.
TabModelButton::TabModelButton(std::function<void(const QString &)> tap, QString picture, bool dark, QString chosen,
                               QString name, QString own, QWidget *parent)
    : QWidget(parent), m_tap(std::move(tap)), m_dark(dark), m_chosen(std::move(chosen)), m_own(std::move(own))
{
    setObjectName(QStringLiteral("tabMode_") + m_own);
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(theme::kLayoutTileWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_picture = new QLabel(this);
    m_picture->setFixedHeight(theme::kLayoutPictureHeight);
    m_picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_picture);
    auto *label = settingsLabel(name, theme::font(theme::kBodySize), settingsTextColour(dark), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    m_picture->setPixmap(sketch());
    fetch(std::move(picture));
}

QPixmap TabModelButton::sketch() const
{
    // Shown until the server's picture arrives, or when it cannot: a widget
    // window with its heading on top (single page) or its menu below (landing).
    const int h = theme::kLayoutPictureHeight;
    const int w = h * 2 / 3;
    // The buffer is in device pixels and the drawing in logical ones, which keeps lines sharp on
    // scaled screens.
    QPixmap pixmap(w * devicePixelRatio(), h * devicePixelRatio());
    pixmap.setDevicePixelRatio(devicePixelRatio());
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor line = settingsMutedColour(m_dark);
    p.setPen(QPen(line, 1.5));
    p.setBrush(Qt::NoBrush);
    const QRectF frame(2, 2, w - 4, h - 4);
    p.drawRoundedRect(frame, 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::palette(m_dark).primary);
    // With a picture height of 90 the frame is 86 high and the block about 24, at the top for "1"
    // and at the bottom for any other value.
    const qreal block = frame.height() * 0.28;
    const QRectF part = m_own == QLatin1String("1") ? QRectF(frame.left() + 4, frame.top() + 4, frame.width() - 8, block)
                                                    : QRectF(frame.left() + 4, frame.bottom() - 4 - block,
                                                             frame.width() - 8, block);
    p.drawRoundedRect(part, 5, 5);
    return pixmap;
}

// The tile may be destroyed while the picture loads, so `self` is tested before m_picture is
// touched. The path is taken by value because the coroutine can outlive the caller's string.
// Without a picture the sketch stays.
QCoro::Task<> TabModelButton::fetch(QString picture)
{
    QPointer<TabModelButton> self(this);
    const std::optional<QPixmap> pixmap = co_await PictureCache::instance().load(std::move(picture));
    if (self && pixmap)
        m_picture->setPixmap(pixmap->scaledToHeight(theme::kLayoutPictureHeight, Qt::SmoothTransformation));
}

void TabModelButton::setChosen(const QString &chosen)
{
    m_chosen = chosen;
    update();
}

void TabModelButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, so that the outline is not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isChosen()) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::palette(m_dark).card);
    } else {
        p.setPen(theme::palette(m_dark).fieldBorder);
        p.setBrush(Qt::NoBrush);
    }
    p.drawRoundedRect(box, theme::kInputRadius, theme::kInputRadius);
}

void TabModelButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the tile cancels the click, and an empty callback is skipped.
    if (rect().contains(event->position().toPoint()) && m_tap)
        m_tap(m_own);
}

}  // namespace lumeno
