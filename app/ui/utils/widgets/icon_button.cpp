/*
 * Paints the icon and the label as one centred block and leaves the button's background and frame
 * to the style. contentWidth measures that block, and sizeHint, iconRect and labelRect build on
 * it, so a change to the measuring moves the drawing as well. Without an icon the whole painting
 * stays with QPushButton.
 */
#include "ui/utils/widgets/icon_button.h"

#include "ui/utils/widgets/theme.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace lumeno {

namespace {
constexpr int kGap = 6;    // between icon and label
constexpr int kSlack = 4;  // shaping may measure a little wider than the advance
}

IconButton::IconButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

IconButton::IconButton(const QIcon &icon, const QString &text, QWidget *parent) : QPushButton(icon, text, parent) {}

int IconButton::contentWidth() const
{
    const int iconWidth = icon().isNull() ? 0 : iconSize().width();
    const int textWidth = text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text());
    return iconWidth + textWidth + (iconWidth && textWidth ? kGap : 0);
}

QSize IconButton::sizeHint() const
{
    QSize hint = QPushButton::sizeHint();
    hint.setWidth(qMax(hint.width(), contentWidth() + 2 * theme::kInputPadding));
    return hint;
}

QSize IconButton::minimumSizeHint() const
{
    // The full hint is also the minimum, so a layout does not squeeze the label; a width forced
    // from outside still can, and then paintEvent shortens it.
    return sizeHint();
}

QRect IconButton::iconRect() const
{
    if (icon().isNull())
        return {};
    const int room = qMin(contentWidth() + kSlack, width());
    const int start = (width() - room) / 2;
    const QSize size = iconSize();
    const int x = isRightToLeft() ? start + room - size.width() : start;
    return QRect(QPoint(x, (height() - size.height()) / 2), size);
}

QRect IconButton::labelRect() const
{
    // Same block as in iconRect. With a width of 200, an icon of 20 and a text of 60, the content
    // is 86, the room 90 and the start 55: left to right the icon stands at 55 and the label at
    // 81, 64 wide; right to left the label stands at 55 and the icon at 125.
    const int room = qMin(contentWidth() + kSlack, width());
    const int start = (width() - room) / 2;
    const int iconWidth = icon().isNull() ? 0 : iconSize().width() + (text().isEmpty() ? 0 : kGap);
    const int x = isRightToLeft() ? start : start + iconWidth;
    return QRect(x, 0, qMax(0, room - iconWidth), height());
}

void IconButton::paintEvent(QPaintEvent *event)
{
    if (icon().isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    // Emptied after the label is saved, so the style draws a bare button and does not paint the
    // text and icon a second time.
    option.text.clear();
    option.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, option);
    if (!icon().isNull())
        icon().paint(&p, iconRect(), Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    if (label.isEmpty())
        return;
    const QRect box = labelRect();
    p.setPen(option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    const bool fits = fontMetrics().horizontalAdvance(label) <= box.width();
    p.drawText(box, Qt::AlignCenter, fits ? label : fontMetrics().elidedText(label, Qt::ElideRight, box.width()));
}

}  // namespace lumeno
