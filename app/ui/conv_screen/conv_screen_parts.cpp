#include "ui/conv_screen/conv_screen_parts.h"

#include "ui/utils/widgets/theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace lumeno {

namespace {

using theme::rgba;

void paintBadge(QPainter &p, const QPointF &at, int count, bool dark)
{
    const QString text = QString::number(count);
    const QFont f = theme::font(theme::kBadgeTextSize, theme::kBodyWeight);
    const double w = qMax<double>(theme::kBadgeHeight, QFontMetrics(f).horizontalAdvance(text) + 8);
    const QRectF box(at.x() - w / 2, at.y() - theme::kBadgeHeight / 2.0, w, theme::kBadgeHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::palette(dark).attention);
    p.drawRoundedRect(box, theme::kBadgeHeight / 2.0, theme::kBadgeHeight / 2.0);
    p.setPen(Qt::white);
    p.setFont(f);
    p.drawText(box, Qt::AlignCenter, text);
}

int indexAt(const QWidget *w, int count, const QPoint &pos)
{
    if (count <= 0)
        return -1;
    const int i = pos.x() * count / qMax(1, w->width());
    // Items run from the start side.
    return w->layoutDirection() == Qt::RightToLeft ? count - 1 - i : i;
}

}  // namespace

ConvTabBar::ConvTabBar(bool dark, QWidget *parent) : QWidget(parent), m_dark(dark)
{
    setObjectName(QStringLiteral("convTabBar"));
    setFixedHeight(theme::kTabBarHeight);
    setCursor(Qt::PointingHandCursor);
}

void ConvTabBar::setItems(const QList<Item> &items)
{
    m_items = items;
    m_current = qBound(0, m_current, qMax(0, int(items.size()) - 1));
    update();
}

void ConvTabBar::setCurrent(int index)
{
    m_current = qBound(0, index, qMax(0, count() - 1));
    update();
}

QSize ConvTabBar::sizeHint() const
{
    return {280, theme::kTabBarHeight};
}

QRect ConvTabBar::itemRect(int index) const
{
    const int n = qMax(1, count());
    const int w = width() / n;
    const int visual = layoutDirection() == Qt::RightToLeft ? n - 1 - index : index;
    return {visual * w, 0, w, height()};
}

void ConvTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), theme::palette(m_dark).barBackground);
    p.setPen(theme::palette(m_dark).paneDivider);
    p.drawLine(0, 0, width(), 0);
    const int s = theme::kTabIconSize;
    for (int i = 0; i < count(); ++i) {
        const QRect r = itemRect(i);
        const QColor c = i == m_current ? theme::palette(m_dark).primary : theme::palette(m_dark).grey;
        const QRectF icon(r.center().x() - s / 2.0, r.center().y() - s / 2.0, s, s);
        paintLineIcon(p, m_items[i].icon, icon, c);
        if (m_items[i].badge > 0)
            paintBadge(p, QPointF(icon.right() + 2, icon.top() + 2), m_items[i].badge, m_dark);
    }
}

void ConvTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    const int i = indexAt(this, count(), event->position().toPoint());
    if (i >= 0 && event->button() == Qt::LeftButton)
        Q_EMIT tapped(i);
}

SegmentedControl::SegmentedControl(bool dark, QWidget *parent) : QWidget(parent), m_dark(dark)
{
    setObjectName(QStringLiteral("segmentedControl"));
    setFixedHeight(theme::kSegmentHeight);
    setMaximumWidth(theme::kSegmentWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void SegmentedControl::setSegments(const QStringList &labels)
{
    m_labels = labels;
    m_counts.resize(labels.size());
    m_current = qBound(0, m_current, qMax(0, int(labels.size()) - 1));
    update();
}

void SegmentedControl::setCounts(const QList<int> &counts)
{
    m_counts = counts;
    m_counts.resize(m_labels.size());
    update();
}

void SegmentedControl::setCurrent(int index)
{
    m_current = qBound(0, index, qMax(0, count() - 1));
    update();
}

QSize SegmentedControl::sizeHint() const
{
    return {theme::kSegmentWidth, theme::kSegmentHeight};
}

QRect SegmentedControl::segmentRect(int index) const
{
    const int n = qMax(1, count());
    const int w = width() / n;
    const int visual = layoutDirection() == Qt::RightToLeft ? n - 1 - index : index;
    return {visual * w, 0, w, height()};
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::palette(m_dark).field);
    p.drawRoundedRect(all, 8, 8);
    const QFont f = theme::font(theme::kBodySize, theme::kBodyWeight);
    const QFontMetrics fm(f);
    for (int i = 0; i < count(); ++i) {
        const QRectF r = QRectF(segmentRect(i)).adjusted(2, 2, -2, -2);
        if (i == m_current) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::palette(m_dark).segmentThumb);
            p.drawRoundedRect(r, 7, 7);
        }
        const QString label = m_labels[i];
        const int n = m_counts.value(i);
        const QString count = n > 0 ? QString::number(n) : QString();
        const int gap = count.isEmpty() ? 0 : 5;
        const int total = fm.horizontalAdvance(label) + gap + fm.horizontalAdvance(count);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const double x0 = r.center().x() - total / 2.0;
        const QRectF labelBox(rtl ? x0 + total - fm.horizontalAdvance(label) : x0, r.top(),
                              fm.horizontalAdvance(label), r.height());
        p.setFont(f);
        p.setPen(theme::palette(m_dark).bodyText);
        p.drawText(labelBox, Qt::AlignCenter, label);
        if (!count.isEmpty()) {
            const QRectF countBox(rtl ? x0 : x0 + fm.horizontalAdvance(label) + gap, r.top(),
                                  fm.horizontalAdvance(count), r.height());
            p.setPen(theme::palette(m_dark).attention);
            p.drawText(countBox, Qt::AlignCenter, count);
        }
    }
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    const int i = indexAt(this, count(), event->position().toPoint());
    if (i >= 0 && event->button() == Qt::LeftButton) {
        setCurrent(i);
        Q_EMIT chosen(i);
    }
}

QWidget *buildNotice(LineIcon icon, const QString &text, bool dark, int iconSize, const QColor &iconColour,
                     QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    auto *picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("noticeIcon"));
    picture->setPixmap(lineIcon(icon, iconColour, iconSize).pixmap(iconSize, iconSize));
    picture->setAlignment(Qt::AlignCenter);
    column->addWidget(picture);
    auto *label = new QLabel(text, page);
    label->setObjectName(QStringLiteral("noticeText"));
    label->setFont(theme::font(theme::kBodySize + 2, theme::kBodyWeight));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, theme::palette(dark).bodyText);
    label->setPalette(pal);
    column->addWidget(label);
    column->addStretch(1);
    return page;
}

}  // namespace lumeno
