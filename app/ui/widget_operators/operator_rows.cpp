/*
 * Lists a widget's members, with a model that answers for their data and a delegate that draws
 * each row and handles its clicks. The delegate asks the model by role, so a picture still loading
 * arrives as an empty value and a placeholder is drawn until PictureCache reports a change and the
 * rows repaint. Painting and click handling share statisticsRect() and deleteRect(), which keeps
 * the drawn icons and the pressable areas together. The signals carry a row number, which
 * operatorAt() can turn into an operator.
 */
#include "ui/widget_operators/operator_rows.h"

#include "data/source/server_settings.h"
#include "server/http_client.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/network_picture.h"
#include "ui/utils/widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace lumeno {

namespace {

const QString kNoPicture = QStringLiteral("pictures/op/none.png");

QString picturePath(const Di &di)
{
    // A membership without its operator record gets the path in kNoPicture. A picture named ab12
    // gives "pictures/op/ab12.png".
    const QString name = di.opObj ? di.opObj->picture : QStringLiteral("none");
    return QStringLiteral("pictures/op/") + name + QStringLiteral(".png");
}

QUrl pictureUrl(const QString &path)
{
    return resolveRequestUrl(serverSettings().web, path);
}

}  // namespace

WiOperatorsModel::WiOperatorsModel(QObject *parent) : QAbstractListModel(parent)
{
    // Few rows: any picture that comes in repaints them all.
    connect(&PictureCache::instance(), &PictureCache::changed, this, [this] {
        // With no rows the last index would be row -1, so an empty list emits nothing.
        if (!m_dis.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_dis.size()) - 1), {PictureRole, PicturePathRole});
    });
}

void WiOperatorsModel::setMembers(QList<Di> dis)
{
    // The reset makes views drop their old indexes, so row numbers kept from before no longer
    // apply.
    beginResetModel();
    m_dis = std::move(dis);
    endResetModel();
}

Operator WiOperatorsModel::operatorAt(int row) const
{
    // The row is not checked here: it must lie between 0 and the member count less one.
    const Di &di = m_dis.at(row);
    if (di.opObj)
        return *di.opObj;
    Operator op;
    op.au = di.opAu;
    return op;
}

int WiOperatorsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent counts none.
    return parent.isValid() ? 0 : int(m_dis.size());
}

QVariant WiOperatorsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_dis.size())
        return {};
    const Di &di = m_dis[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return di.shownName();
    case PostRole:
        return di.shownPost();
    case RemovableRole:
        // Compares with the one grade that is protected; a member with another grade, even an
        // empty one, counts as removable.
        return di.grade != QLatin1String("creator");
    case PictureRole:
    case PicturePathRole: {
        // Its own picture, or nobody's when that cannot be had.
        PictureCache &cache = PictureCache::instance();
        // Both roles share this choice, so the path names the picture that is wanted now. While
        // ab12.png loads, PicturePathRole gives its path and PictureRole gives nothing; once it
        // has failed, both turn to none.png.
        QString path = picturePath(di);
        if (cache.status(pictureUrl(path)) == PictureCache::Status::Failed)
            path = kNoPicture;
        if (role == PicturePathRole)
            return path;
        if (cache.status(pictureUrl(path)) != PictureCache::Status::Ready)
            return {};
        return cache.picture(pictureUrl(path));
    }
    default:
        return {};
    }
}

WiOperatorsDelegate::WiOperatorsDelegate(bool dark, QObject *parent) : QStyledItemDelegate(parent), m_dark(dark) {}

QSize WiOperatorsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), theme::kOperatorRowHeight};
}

QRect WiOperatorsDelegate::statisticsRect(const QRect &row, bool rtl)
{
    // Sits beside the delete button, half a row gap away. For a row from x 0 to 399, size 40 and
    // gap 12, fromEnd is 46 and the button covers 314 to 353, with delete at 360 to 399. Right to
    // left it covers 46 to 85, with delete at 0 to 39.
    const int s = theme::kOperatorActionSize;
    const int fromEnd = s + theme::kOperatorRowGap / 2;
    return {rtl ? row.left() + fromEnd : row.right() - fromEnd - s + 1, row.center().y() - s / 2, s, s};
}

QRect WiOperatorsDelegate::deleteRect(const QRect &row, bool rtl)
{
    const int s = theme::kOperatorActionSize;
    // QRect::right() is the last pixel inside the box, hence the + 1 that makes the button end
    // exactly on it.
    return {rtl ? row.left() : row.right() - s + 1, row.center().y() - s / 2, s, s};
}

void WiOperatorsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const theme::Palette pal = theme::palette(m_dark);
    const bool rtl = option.direction == Qt::RightToLeft;
    const QRect r = option.rect;

    const int a = theme::kOperatorPictureSize;
    const QRect picture(rtl ? r.right() - a + 1 : r.left(), r.center().y() - a / 2, a, a);
    const QVariant pixmap = index.data(WiOperatorsModel::PictureRole);
    if (pixmap.isValid()) {
        QPainterPath circle;
        circle.addEllipse(QRectF(picture));
        painter->setClipPath(circle);
        painter->drawPixmap(picture, pixmap.value<QPixmap>().scaled(picture.size(), Qt::KeepAspectRatioByExpanding,
                                                                    Qt::SmoothTransformation));
        // The circle is for the picture alone; left on, it would cut off the icons and texts drawn
        // next.
        painter->setClipping(false);
    } else {
        paintMissingPicture(*painter, QRectF(picture), m_dark);
    }

    const QRect stats = statisticsRect(r, rtl);
    const int icon = theme::kOperatorActionIcon;
    const auto iconBox = [icon](const QRect &button) {
        return QRectF(button.center().x() - icon / 2.0, button.center().y() - icon / 2.0, icon, icon);
    };
    paintLineIcon(*painter, LineIcon::BarChart, iconBox(stats), pal.primary);
    // The space of a missing bin stays empty, so the statistics icons line up down the list.
    if (index.data(WiOperatorsModel::RemovableRole).toBool())
        paintLineIcon(*painter, LineIcon::Bin, iconBox(deleteRect(r, rtl)), theme::palette(m_dark).destructive);

    const int gap = theme::kOperatorRowGap;
    // Reserves both buttons and a full gap on every row. With size 40, gap 12 and a picture of 48,
    // a row from 0 to 399 leaves 60 to 295 for text; right to left the two margins change sides.
    const int actions = 2 * theme::kOperatorActionSize + gap;
    const QRect text = r.adjusted(rtl ? actions + gap : a + gap, 0, rtl ? -(a + gap) : -(actions + gap), 0);
    // The two lines meet around the middle of the row: with the centre at y 30 the name covers 8
    // to 29 and the post 32 to 51.
    const QRect nameRect(text.left(), r.center().y() - 22, text.width(), 22);
    const QRect postRect(text.left(), r.center().y() + 2, text.width(), 20);
    // The side is already chosen from rtl; without AlignAbsolute Qt could mirror it a second time
    // in a right-to-left layout.
    const Qt::Alignment align = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    painter->setPen(pal.bodyText);
    painter->setFont(theme::bodyFont());
    const QString name = index.data(Qt::DisplayRole).toString();
    // The font must be set before this, as fontMetrics() measures with the painter's current one.
    painter->drawText(nameRect, align, painter->fontMetrics().elidedText(shownLine(name), Qt::ElideRight, nameRect.width()));
    painter->setPen(theme::palette(m_dark).grey);
    painter->setFont(theme::navActionFont());
    const QString post = index.data(WiOperatorsModel::PostRole).toString();
    painter->drawText(postRect, align, painter->fontMetrics().elidedText(shownLine(post), Qt::ElideRight, postRect.width()));

    painter->setPen(theme::palette(m_dark).divider);
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->restore();
}

bool WiOperatorsDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    // Acts on the release alone; other events keep the standard handling.
    if (event->type() != QEvent::MouseButtonRelease)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    const bool rtl = option.direction == Qt::RightToLeft;
    if (statisticsRect(option.rect, rtl).contains(at)) {
        Q_EMIT statisticsPressed(index.row());
        return true;
    }
    // The role is asked again because the delete area exists on every row, even where no bin is
    // drawn.
    if (index.data(WiOperatorsModel::RemovableRole).toBool() && deleteRect(option.rect, rtl).contains(at)) {
        Q_EMIT deletePressed(index.row());
        return true;
    }
    // A release elsewhere on the row is reported as not handled here.
    return false;
}

}  // namespace lumeno
