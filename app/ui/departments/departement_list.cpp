/*
 * Shows teams as rows of emoji, title and description that can be tapped or dragged. The model
 * answers by role, the delegate paints from those roles, and the view turns mouse input into
 * tapped or moved signals. The view leaves the order as it is: a drop is just announced, and rows
 * change when setTeams() gets a new list. Press, move and release share the pressed row, two
 * points and the drag flag, which paintEvent() reads to draw the drag. fit() uses the row count of
 * the moment, so it has to run again when that changes.
 */
#include "ui/departments/departement_list.h"

#include "ui/utils/core/emoji_text.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace lumeno {

namespace {

// Compares what data() can return. A change in a team's partners alone is stored but not told to
// the views, since no role shows it.
bool sameRow(const Team &a, const Team &b)
{
    return a.code == b.code && a.image == b.image && a.title == b.title && a.content == b.content;
}

}  // namespace

void DepartementListModel::setTeams(const QList<Team> &teams)
{
    // A different count resets the list. With equal counts a reorder is told as changed rows, not
    // as a move: swapping rows 0 and 1 of three reports those two and leaves row 2 alone.
    if (teams.size() != m_teams.size()) {
        beginResetModel();
        m_teams = teams;
        endResetModel();
        return;
    }
    // The new list has to be in place before dataChanged goes out, because views answer it by
    // reading data(). The old one is kept just for comparing.
    const QList<Team> before = m_teams;
    m_teams = teams;
    for (int row = 0; row < m_teams.size(); ++row)
        if (!sameRow(before[row], m_teams[row]))
            Q_EMIT dataChanged(index(row), index(row));
}

int DepartementListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_teams.size());
}

QVariant DepartementListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_teams.size())
        return {};
    const Team &team = m_teams[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return team.title;
    case ContentRole:
        return team.content;
    case ImageRole:
        return team.image;
    case CodeRole:
        return team.code;
    default:
        return {};
    }
}

DepartementRowDelegate::DepartementRowDelegate(bool dark, QObject *parent) : QStyledItemDelegate(parent), m_dark(dark)
{
}

QSize DepartementRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The height is the same for each row. setUniformItemSizes(), fit() and gapAt() all rely on
    // it.
    return {option.rect.width(), theme::kDepartementRowHeight};
}

void DepartementRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const theme::Palette pal = theme::palette(m_dark);
    const bool rtl = option.direction == Qt::RightToLeft;
    // Half the gap comes off the top and half off the bottom, so neighbours stand one gap apart
    // while the row pitch stays kDepartementRowHeight.
    const QRect r = option.rect.adjusted(0, theme::kDepartementRowGap / 2, 0, -theme::kDepartementRowGap / 2);
    if (option.state & QStyle::State_MouseOver) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme::palette(m_dark).rowFill);
        painter->drawRoundedRect(r, theme::kNoticeRadius, theme::kNoticeRadius);
    }
    const int tile = theme::kDepartementTileSize;
    const int pad = theme::kDepartementRowPadding;
    const QRect tileRect(rtl ? r.right() - pad - tile : r.left() + pad, r.center().y() - tile / 2, tile, tile);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::palette(m_dark).card);
    painter->drawRoundedRect(tileRect, theme::kNoticeRadius, theme::kNoticeRadius);
    painter->setFont(theme::emojiFont(theme::kDepartementTileGlyphSize));
    painter->setPen(pal.bodyText);
    painter->drawText(tileRect, Qt::AlignCenter, emojiShown(index.data(DepartementListModel::ImageRole).toString()));

    // The grip at the end says the row can be dragged.
    const int grip = theme::kDepartementGripWidth;
    const QRect gripRect(rtl ? r.left() + pad : r.right() - pad - grip, r.center().y() - grip / 2, grip, grip);
    painter->setPen(QPen(theme::palette(m_dark).secondaryText, 2,
                         Qt::SolidLine, Qt::RoundCap));
    // Three lines, a quarter of the grip apart: for a grip of 16 they lie at -4, 0 and +4 from the
    // centre.
    for (int i = -1; i <= 1; ++i) {
        const int y = gripRect.center().y() + i * grip / 4;
        painter->drawLine(gripRect.left() + 2, y, gripRect.right() - 2, y);
    }

    const int gap = theme::kDepartementRowPadding;
    // The text gets what lies between tile and grip. Right to left the grip is on the left, so the
    // two insets change places.
    const QRect text = r.adjusted(rtl ? pad + grip + gap : pad + tile + gap, 0, rtl ? -(pad + tile + gap) : -(pad + grip + gap),
                                  0);
    const QRect titleRect(text.left(), r.center().y() - 21, text.width(), 21);
    const QRect contentRect(text.left(), r.center().y() + 2, text.width(), 19);
    // The side is already chosen from rtl; AlignAbsolute keeps Qt from mirroring it a second time.
    const Qt::Alignment align = Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    // Each text reads in its own direction: an English title keeps its "!" at its end.
    const auto ownDirection = [](const QString &text) {
        return int(text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    };
    painter->setFont(theme::bodyFont());
    painter->setPen(pal.bodyText);
    const QString title = shownLine(index.data(Qt::DisplayRole).toString());
    painter->drawText(titleRect, int(align) | ownDirection(title),
                      painter->fontMetrics().elidedText(title, Qt::ElideRight, titleRect.width()));
    painter->setFont(theme::navActionFont());
    painter->setPen(theme::palette(m_dark).secondaryText);
    const QString content = shownLine(index.data(DepartementListModel::ContentRole).toString());
    painter->drawText(contentRect, int(align) | ownDirection(content),
                      painter->fontMetrics().elidedText(content, Qt::ElideRight, contentRect.width()));
    painter->restore();
}

DepartementListView::DepartementListView(bool dark, QWidget *parent) : QListView(parent), m_dark(dark)
{
    setObjectName(QStringLiteral("departementList"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    setItemDelegate(new DepartementRowDelegate(dark, this));
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // Hover events on the viewport let the view mark the row under the pointer with
    // State_MouseOver, which the delegate's fill depends on.
    viewport()->setAttribute(Qt::WA_Hover);
}

void DepartementListView::fit()
{
    const int rows = model() ? model()->rowCount() : 0;
    setFixedHeight(rows * theme::kDepartementRowHeight + 2 * frameWidth());
}

int DepartementListView::gapAt(const QPoint &point) const
{
    const int rows = model() ? model()->rowCount() : 0;
    // Adding half a row rounds to the nearest boundary. With rows of 60, y 29 gives gap 0, y 30
    // gives 1 and y 95 gives 2. Counting starts at the viewport's top, so it fits a list that is
    // not scrolled.
    const int gap = (point.y() + theme::kDepartementRowHeight / 2) / theme::kDepartementRowHeight;
    return qBound(0, gap, rows);
}

void DepartementListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QListView::mousePressEvent(event);
        return;
    }
    // A left press does not reach QListView, so its own press and click handling stays out of the
    // way of tap and drag.
    m_pressedAt = event->position().toPoint();
    m_pointer = m_pressedAt;
    // Off the rows this is -1, which turns off both tap and drag until the next press.
    m_pressedRow = indexAt(m_pressedAt).row();
    m_dragging = false;
}

void DepartementListView::mouseMoveEvent(QMouseEvent *event)
{
    m_pointer = event->position().toPoint();
    if (m_pressedRow >= 0 && (event->buttons() & Qt::LeftButton)) {
        // Smaller movements still count as a tap. Once set, the flag stays until release, even if
        // the pointer comes back to where it started.
        if (!m_dragging && (m_pointer - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
            m_dragging = true;
        if (m_dragging) {
            // The whole viewport is redrawn, as the floating row and the drop line both leave
            // their old places.
            viewport()->update();
            return;
        }
    }
    QListView::mouseMoveEvent(event);
}

void DepartementListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_pressedRow < 0) {
        QListView::mouseReleaseEvent(event);
        return;
    }
    // The state is copied and cleared before any signal, so a slot that replaces the rows or
    // repaints finds no drag under way.
    const int row = m_pressedRow;
    const bool dragged = m_dragging;
    m_pressedRow = -1;
    m_dragging = false;
    viewport()->update();
    const QPoint at = event->position().toPoint();
    if (!dragged) {
        // Letting go on another row without having dragged is neither a tap nor a move.
        if (indexAt(at).row() == row)
            Q_EMIT tapped(row);
        return;
    }
    // Row 2 has gaps 2 and 3 as its own edges. Gap 0 means the top, and gap 4 the place between
    // rows 3 and 4, counted with the row still in its old position.
    const int gap = gapAt(at);
    // Let go where it stood: nothing moved.
    if (gap != row && gap != row + 1)
        Q_EMIT moved(row, gap);
}

void DepartementListView::paintEvent(QPaintEvent *event)
{
    // The normal rows come first, so that the floating copy and the line lie over them.
    QListView::paintEvent(event);
    if (!m_dragging || m_pressedRow < 0)
        return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    // The row follows the pointer, faint, and a line marks where it would go.
    const QRect from = visualRect(model()->index(m_pressedRow, 0));
    QStyleOptionViewItem option;
    // Fills in the font, palette and direction, so the copy mirrors like the real row. Just the
    // rectangle is moved, and only vertically.
    initViewItemOption(&option);
    option.rect = from.translated(0, m_pointer.y() - m_pressedAt.y());
    p.setOpacity(0.6);
    itemDelegate()->paint(&p, option, model()->index(m_pressedRow, 0));
    p.setOpacity(1.0);
    const int y = gapAt(m_pointer) * theme::kDepartementRowHeight;
    p.setPen(QPen(theme::palette(m_dark).primary, theme::kDepartementDropLine));
    // The clamp keeps the line visible at the ends: gap 0 would lie at y 0 and is drawn at 1, and
    // the last gap is drawn one pixel above the bottom edge.
    p.drawLine(0, qBound(1, y, viewport()->height() - 1), viewport()->width(), qBound(1, y, viewport()->height() - 1));
}

}  // namespace lumeno
