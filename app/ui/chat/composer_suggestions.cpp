/*
 * Holds, lists and paints the composer's suggestions. The model keeps the rows and hands them out
 * through item roles, the delegate reads those roles to draw a row, and the list turns a mouse
 * release into rowPressed. Drawing and hit testing both take the small button's place from
 * buttonRect, so the two must keep sharing it.
 */
#include "ui/chat/composer_suggestions.h"

#include "ui/chat/composer_icons.h"
#include "ui/utils/core/shown_text.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace lumeno {

namespace {

constexpr int kSubtitleRole = Qt::UserRole + 1;
constexpr int kArticleRole = Qt::UserRole + 2;

using theme::rgba;

}  // namespace

int ComposerSuggestionModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ComposerSuggestionModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ComposerSuggestion &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Texts are shortened for display only; rows() still gives them in full, so anything to be
        // sent should be taken from there.
        return shownLine(row.title);
    case kSubtitleRole:
        return shownLine(row.subtitle);
    case kArticleRole:
        return row.article;
    default:
        return {};
    }
}

void ComposerSuggestionModel::setRows(QList<ComposerSuggestion> rows)
{
    // The whole list is replaced at once, and model indexes taken before the reset are no longer
    // valid.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

ComposerSuggestionList::ComposerSuggestionList(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("composerSuggestions"));
    setFrameShape(QFrame::NoFrame);
    // Tracking reports the mouse without a pressed button, which the hover colour in the delegate
    // needs.
    setMouseTracking(true);
    setUniformItemSizes(true);
    // Without focus the list leaves the keyboard with the text input, so typing goes on after a
    // click.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

QRect ComposerSuggestionList::buttonRect(const QRect &row) const
{
    const int w = 40;
    // QRect::right() is the last pixel inside, hence the + 1: a row over 0 to 299 gets its button
    // at 260 to 299 from right to left, and at 0 to 39 otherwise.
    return layoutDirection() == Qt::RightToLeft ? QRect(row.right() - w + 1, row.top(), w, row.height())
                                                : QRect(row.left(), row.top(), w, row.height());
}

void ComposerSuggestionList::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !index.isValid())
        return;
    Q_EMIT rowPressed(index.row(), buttonRect(visualRect(index)).contains(event->position().toPoint()));
}

// The list is also the delegate's parent and deletes it, so m_list stays valid for the delegate's
// life.
ComposerSuggestionDelegate::ComposerSuggestionDelegate(ComposerSuggestionList *list, bool dark)
    : QStyledItemDelegate(list), m_list(list), m_dark(dark)
{
}

QSize ComposerSuggestionDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The list uses uniform item sizes and may reuse one hint for all rows, so the height must not
    // depend on the row.
    return QSize(100, theme::kComposerSuggestionRowHeight);
}

void ComposerSuggestionDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    p->save();
    const QRect row = option.rect;
    if (option.state & QStyle::State_MouseOver)
        p->fillRect(row, rgba(theme::kChipUnseen));
    const QRect button = m_list->buttonRect(row);
    const bool article = index.data(kArticleRole).toBool();
    const QIcon icon = chatIcon(article ? ChatIcon::Article : ChatIcon::Add, theme::palette(m_list).primary, 20);
    icon.paint(p, button.adjusted(8, 12, -8, -12));
    QRect text = row.adjusted(8, 4, -8, -4);
    // The text keeps 4 pixels from the button: with the button at 260 it ends at 256, and with the
    // button ending at 39 it starts at 43.
    if (option.direction == Qt::RightToLeft)
        text.setRight(button.left() - 4);
    else
        text.setLeft(button.right() + 4);
    // AlignAbsolute stops Qt from mirroring left and right once more in a right-to-left layout, as
    // the side is already chosen here.
    const int align = Qt::AlignVCenter | Qt::AlignAbsolute | (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    p->setPen(theme::palette(m_dark).bodyText);
    p->setFont(theme::font(theme::kBodySize, QFont::Light));
    const QFontMetrics titleMetrics(p->font());
    const QRect titleRect(text.left(), text.top(), text.width(), text.height() / 2 + 2);
    // What the operator wrote keeps its own reading order, whichever side the row starts on.
    drawTypedText(*p, titleRect, align,
                  titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
    p->setPen(theme::palette(m_dark).grey);
    p->setFont(theme::font(theme::kBodySize - 2));
    const QFontMetrics subMetrics(p->font());
    // Line breaks and runs of spaces become single spaces, so the subtitle stays on its one line.
    const QString sub = index.data(kSubtitleRole).toString().simplified();
    const QRect subRect(text.left(), titleRect.bottom(), text.width(), text.height() - titleRect.height());
    drawTypedText(*p, subRect, align, subMetrics.elidedText(sub, Qt::ElideRight, text.width()));
    p->restore();
}

}  // namespace lumeno
