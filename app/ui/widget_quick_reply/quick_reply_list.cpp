/*
 * Supplies the rows of the quick-reply list and paints them. The model hands out title and content
 * by role, and the delegate lays them out beside an "Edit" cue, mirrored for right-to-left views.
 * sizeHint() and paint() share the same fonts, paddings and line count, so a change to one has to
 * be made in the other or texts get cut. elidedLines() does the wrapping for paint().
 */
#include "ui/widget_quick_reply/quick_reply_list.h"

#include "gen_l10n/app_localizations.h"
#include "ui/utils/widgets/picture_cues.h"
#include "ui/utils/widgets/screen_parts.h"
#include "ui/utils/widgets/theme.h"

#include <QPainter>
#include <QTextLayout>

namespace lumeno {

namespace {
// Used for both the reserved height and the number of lines painted.
constexpr int kContentLines = 2;

QFont titleFont()
{
    return theme::bodyFont();
}
QFont contentFont()
{
    return theme::font(theme::kBodySize, theme::kInputTextWeight);
}
QString editText()
{
    return pickText("ویرایش", "Edit");
}
}  // namespace

void QuickReplyListModel::setReplies(const QList<QuickReplyPtr> &replies)
{
    // A full reset also emits modelReset, from which the screen works out the list's height.
    beginResetModel();
    m_replies = replies;
    endResetModel();
}

int QuickReplyListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: rows hang under the invalid root index, and a row itself has no children.
    return parent.isValid() ? 0 : int(m_replies.size());
}

QVariant QuickReplyListModel::data(const QModelIndex &index, int role) const
{
    // reply() gives a null pointer for a row out of range, such as the -1 of an invalid index.
    const QuickReplyPtr r = reply(index.row());
    if (!r)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return r->title;
    case ContentRole:
        return r->content;
    default:
        return {};
    }
}

QStringList elidedLines(const QString &text, const QFont &font, int width, int lines)
{
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStringList out;
    if (flat.isEmpty() || width <= 0 || lines <= 0)
        return out;
    QTextLayout layout(flat, font);
    layout.beginLayout();
    int start = 0;
    // Wraps all lines but the last, which is cut from whatever remains. With lines = 2 and room
    // for "one two", the text "one two three four" gives "one two" here, start moves to 8, and
    // "three four" is elided below. With lines = 1 the loop is skipped and the whole text is
    // elided.
    while (out.size() < lines - 1) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        out << flat.mid(line.textStart(), line.textLength()).trimmed();
        start = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // Empty when the wrapped lines used up the text, so a short text gives fewer lines than
    // allowed.
    const QString rest = flat.mid(start).trimmed();
    if (!rest.isEmpty())
        out << QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
    return out;
}

QuickReplyDelegate::QuickReplyDelegate(bool dark, QObject *parent) : QStyledItemDelegate(parent), m_dark(dark) {}

QSize QuickReplyDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const int pad = theme::kQuickReplyRowPadding;
    // The same for every row: a one-line content still reserves two lines.
    const int height = pad * 2 + QFontMetrics(titleFont()).height() + theme::kQuickReplyRowSpacing
                       + QFontMetrics(contentFont()).lineSpacing() * kContentLines;
    return {option.rect.width(), height};
}

void QuickReplyDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool rtl = option.direction == Qt::RightToLeft;
    const int pad = theme::kQuickReplyRowPadding;
    const QRect box = option.rect.adjusted(0, 0, 0, -1);
    if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(box, theme::palette(m_dark).card);
    }
    painter->setPen(theme::palette(m_dark).fieldBorder);
    painter->drawLine(box.bottomLeft(), box.bottomRight());

    // "Edit" and its chevron at the trailing end.
    const QColor muted = settingsMutedColour(m_dark);
    const int editWidth = moreCueWidth(editText());
    const QRect inner = box.adjusted(pad, pad, -pad, -pad);
    QRect editBox = inner;
    QRect textBox = inner;
    if (rtl) {
        editBox.setRight(inner.left() + editWidth);
        textBox.setLeft(editBox.right() + pad);
    } else {
        // With inner from 10 to 389, a cue 60 wide and a padding of 10, the cue starts at 329 and
        // the text ends at 319.
        editBox.setLeft(inner.right() - editWidth);
        textBox.setRight(editBox.left() - pad);
    }
    paintMoreCue(*painter, editBox, editText(), m_dark, rtl);

    // AlignAbsolute keeps the side fixed. Without it, drawText would mirror the alignment whenever
    // drawLine switches the painter to right-to-left for a single line.
    const Qt::Alignment leading = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
    // Each text reads in its own direction: an English reply keeps its full stop at its end.
    const auto drawLine = [painter](const QRect &r, Qt::Alignment a, const QString &line) {
        painter->setLayoutDirection(line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        painter->drawText(r, int(a), line);
    };
    const QColor text = settingsTextColour(m_dark);
    const QFontMetrics titleMetrics(titleFont());
    painter->setFont(titleFont());
    painter->setPen(text);
    QRect titleBox(textBox.left(), textBox.top(), textBox.width(), titleMetrics.height());
    drawLine(titleBox, leading | Qt::AlignVCenter,
             titleMetrics.elidedText(index.data(QuickReplyListModel::TitleRole).toString(), Qt::ElideRight,
                                     textBox.width()));
    painter->setFont(contentFont());
    painter->setPen(muted);
    const int lineHeight = QFontMetrics(contentFont()).lineSpacing();
    // QRect::bottom() is the last row of pixels inside, hence the + 1: a title at 10 with height
    // 20 has bottom 29, and the gap starts at 30.
    int y = titleBox.bottom() + 1 + theme::kQuickReplyRowSpacing;
    for (const QString &line : elidedLines(index.data(QuickReplyListModel::ContentRole).toString(), contentFont(),
                                           textBox.width(), kContentLines)) {
        drawLine(QRect(textBox.left(), y, textBox.width(), lineHeight), leading | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    painter->restore();
}

}  // namespace lumeno
