/*
 * Shows help categories as a list of equally high rows that can be reordered by dragging. The
 * model holds the categories but does not reorder them itself: a drop reaches moveRows, which only
 * emits moveRequested, and a new order appears once setCategories is called with it. The delegate
 * draws title, description and grip, and the view sizes itself to its rows.
 */
#include "ui/help_center/help_category_list.h"

#include "ui/utils/widgets/line_icons.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace lumeno {

namespace {
// Used by both sizeHint and paint, so the reserved height matches the lines drawn.
constexpr int kDescriptionLines = 2;
}

// Breaks the text into at most the given number of lines. The last one allowed takes the whole
// remainder, elided: text that would wrap to five lines gives, with lines at 2, the first line and
// the other four joined and cut with an ellipsis. Empty text or no width gives an empty list.
QStringList wrappedLines(const QString &text, const QFont &font, int width, int lines)
{
    QStringList out;
    if (text.isEmpty() || width <= 0)
        return out;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (out.size() < lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before textLength is read and the next line is created, as it
        // decides where this line ends.
        line.setLineWidth(width);
        const int start = line.textStart();
        if (out.size() == lines - 1) {
            // simplified turns line breaks into blanks, so the remainder is one line for
            // elidedText.
            const QString rest = text.mid(start).simplified();
            out << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
            break;
        }
        out << text.mid(start, line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
}

HelpCategoryModel::HelpCategoryModel(QObject *parent) : QAbstractListModel(parent) {}

void HelpCategoryModel::setCategories(const QList<HelpCat> &categories)
{
    beginResetModel();
    m_categories = categories;
    endResetModel();
}

int HelpCategoryModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: an item has no rows below it.
    return parent.isValid() ? 0 : int(m_categories.size());
}

QVariant HelpCategoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_categories.size())
        return {};
    const HelpCat &category = m_categories[index.row()];
    if (role == Qt::DisplayRole)
        return category.title;
    if (role == ContentRole)
        return category.content;
    return {};
}

Qt::ItemFlags HelpCategoryModel::flags(const QModelIndex &index) const
{
    // Rows take no drops onto themselves, only between them.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

Qt::DropActions HelpCategoryModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions HelpCategoryModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

bool HelpCategoryModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                                 const QModelIndex &destinationParent, int destinationChild)
{
    // One row at a time, top level only. The destination is counted before the move: dragging row
    // 0 below row 1 requests 0 to 2.
    if (sourceParent.isValid() || destinationParent.isValid() || count != 1)
        return false;
    Q_EMIT moveRequested(sourceRow, destinationChild);
    // Taken as done, so the view removes nothing once the drag ends.
    return true;
}

HelpCategoryDelegate::HelpCategoryDelegate(bool dark, QObject *parent) : QStyledItemDelegate(parent), m_dark(dark) {}

// Two lines are reserved even for a short description. With a padding of 10, a title height of 20
// and a line spacing of 16 a row is 20 + 20 + 32 = 72 high.
QSize HelpCategoryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QFontMetrics title(theme::navTitleFont());
    const QFontMetrics description(theme::navActionFont());
    return QSize(option.rect.width(), 2 * theme::kHelpRowPadding + title.height() +
                                          kDescriptionLines * description.lineSpacing());
}

void HelpCategoryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(r, theme::palette(m_dark).rowFill);
    const Qt::Alignment side = QStyle::visualAlignment(option.direction, Qt::AlignLeft) | Qt::AlignTop;
    const int pad = theme::kHelpRowPadding;
    // The grip at the end says the row can be dragged, as the article's blocks show it.
    const bool rtl = option.direction == Qt::RightToLeft;
    const int grip = theme::kHelpNoticeIconSize;
    const QRect gripRect(rtl ? r.left() + pad : r.right() - pad - grip, r.center().y() - grip / 2, grip, grip);
    paintLineIcon(*painter, LineIcon::Menu, gripRect, settingsMutedColour(m_dark));
    // The grip's side gives up the grip and a pad on both sides of it: with a pad of 10 and a grip
    // of 16, 36 there and 10 on the other side, swapped for right-to-left.
    QRect text = r.adjusted(rtl ? 2 * pad + grip : pad, pad, rtl ? -pad : -(2 * pad + grip), -pad);

    const QFont titleFont = theme::navTitleFont();
    const QFontMetrics titleMetrics(titleFont);
    painter->setFont(titleFont);
    painter->setPen(settingsTextColour(m_dark));
    painter->drawText(text, side, titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                          text.width()));
    text.setTop(text.top() + titleMetrics.height());

    const QFont descriptionFont = theme::navActionFont();
    const QFontMetrics descriptionMetrics(descriptionFont);
    painter->setFont(descriptionFont);
    painter->setPen(settingsMutedColour(m_dark));
    for (const QString &line : wrappedLines(index.data(HelpCategoryModel::ContentRole).toString(), descriptionFont,
                                            text.width(), kDescriptionLines)) {
        painter->drawText(text, side, line);
        text.setTop(text.top() + descriptionMetrics.lineSpacing());
    }
    painter->setPen(theme::palette(m_dark).menuDivider);
    painter->drawLine(r.left() + pad, r.bottom(), r.right() - pad, r.bottom());
    painter->restore();
}

HelpCategoryView::HelpCategoryView(bool dark, QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("categoryList"));
    setItemDelegate(new HelpCategoryDelegate(dark, this));
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropOverwriteMode(false);
    setDropIndicatorShown(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    // No scroll bars: fitRows makes the view as high as all its rows.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCursor(Qt::PointingHandCursor);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, theme::palette(dark).screenBackground);
    setPalette(pal);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Adds up the rows; without a model only the frame remains.
QSize HelpCategoryView::sizeHint() const
{
    int height = 0;
    if (model())
        for (int row = 0; row < model()->rowCount(); ++row)
            height += sizeHintForRow(row);
    return QSize(QListView::sizeHint().width(), height + 2 * frameWidth());
}

// Fixes the height for the rows of this moment, so it must be called again when their number
// changes.
void HelpCategoryView::fitRows()
{
    setFixedHeight(sizeHint().height());
}

}  // namespace lumeno
