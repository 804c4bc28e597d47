/*
 * Shows a list of actions in a popup below an opener widget and triggers the one that is picked.
 * setEntries() comes first, since popupUnder() measures the rows to work out the size and scroll
 * position. Clicks and keyboard activation both go to choose(), which closes the list before it
 * triggers the action. Row numbers are the link between the list and the actions.
 */
#include "ui/utils/widgets/popup_list.h"

#include "ui/utils/widgets/console_style.h"
#include "ui/utils/widgets/popup_shape.h"
#include "ui/utils/widgets/theme.h"

#include <QAction>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace lumeno {

namespace {

// Room kept between the list and the bottom of the window.
constexpr int kBottomRoom = 8;
// The fewest rows shown, however little room is left under the opener.
constexpr int kFewestRows = 5;

}  // namespace

PopupList::PopupList(bool dark, QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("popupList"));
    // Any way of closing deletes the list, so it has to be created with new and not be used after
    // it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    shapeRoundedPopup(this, theme::kInputRadius);
    theme::markDark(this, dark);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("popupListEntries"));
    m_list->setStyleSheet(listPopupStyleSheet(dark));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_list->setTextElideMode(Qt::ElideRight);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::clicked, this, [this](const QModelIndex &index) { choose(index.row()); });
    // One click can emit both signals where the style activates on a single click; m_chosen lets
    // just the first through.
    connect(m_list, &QListWidget::activated, this, [this](const QModelIndex &index) { choose(index.row()); });
}

void PopupList::setEntries(const QList<QAction *> &entries)
{
    // choose() looks an action up by row, so the order in actions() has to stay that of the rows.
    addActions(entries);
    for (QAction *action : entries) {
        auto *item = new QListWidgetItem(action->text(), m_list);
        item->setFont(action->font());
        item->setData(Qt::UserRole, action->data());
        item->setTextAlignment(Qt::AlignVCenter | Qt::AlignLeading);
        // If several entries are checked, the last one becomes current.
        if (action->isChecked())
            m_list->setCurrentItem(item);
    }
}

void PopupList::popupUnder(QWidget *opener)
{
    setLayoutDirection(opener->layoutDirection());
    const QMargins frame = m_list->contentsMargins();
    const int rows = m_list->count();
    // Rows are uniform, so the first stands for all; an empty list has no row to measure and
    // counts as 0.
    const int rowHeight = rows ? m_list->sizeHintForRow(0) : 0;
    const int bar = m_list->verticalScrollBar()->sizeHint().width();
    const int width = std::min(opener->width(), m_list->sizeHintForColumn(0) + frame.left() + frame.right() + bar
                                                    + 2 * m_list->frameWidth() + theme::kInputRadius);
    const int chrome = frame.top() + frame.bottom() + 2 * m_list->frameWidth();
    const int whole = rows * rowHeight + chrome;

    const QPoint below = opener->mapToGlobal(QPoint(0, opener->height()));
    const QWidget *window = opener->window();
    const int windowBottom = window->mapToGlobal(QPoint(0, window->height())).y();
    // With 100 left below the opener and rows of 30, the room is max(92, 150) = 150, so the list
    // may reach past the window's bottom edge.
    const int room = std::max(windowBottom - below.y() - kBottomRoom, kFewestRows * rowHeight);
    const int height = std::min(whole, room);

    // Right-to-left lines up the right edges: an opener at 100, 200 wide, puts a list 150 wide at
    // 150.
    const int x = opener->isRightToLeft() ? below.x() + opener->width() - width : below.x();
    setGeometry(x, below.y(), width, height);
    show();
    // From the top while the current entry is on the first screenful, so the
    // first entries stay in view; centred when it lies further down.
    if (QListWidgetItem *current = m_list->currentItem()) {
        const int row = m_list->row(current);
        // Whole rows only: 150 of height with 2 of chrome and rows of 30 gives 4. An empty list
        // skips the division by zero.
        const int shownRows = rowHeight ? (height - chrome) / rowHeight : 0;
        if (row < shownRows)
            m_list->scrollToTop();
        else
            m_list->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    }
    m_list->setFocus();
}

void PopupList::choose(int row)
{
    const QList<QAction *> entries = actions();
    if (m_chosen || row < 0 || row >= entries.size())
        return;
    // Set before close(), so a second signal cannot trigger another action.
    m_chosen = true;
    QAction *action = entries[row];
    // Closed first, so the popup no longer holds the input when the action opens something. The
    // action is already in a local, so nothing of the list is needed afterwards.
    close();
    action->trigger();
}

}  // namespace lumeno
