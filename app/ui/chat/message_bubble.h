#pragma once

#include "ui/chat/bubble_text_layout.h"
#include "ui/chat/message_row_view.h"

#include <QAbstractItemDelegate>
#include <QRect>

namespace lumeno {

class MessageListModel;

// Where the parts of a row stand in a row of the given rectangle.
struct RowGeometry {
    int height = 0;
    QRect bubble;
    QRect reply;
    QRect content;
    QRect avatar;
    QRect opener;       // operator side: the actions menu
    QRect notSentNote;  // operator side, after the opener: words for a copy the server did not take
    QRect replyButton;  // visitor side
    QList<QRect> fieldValues;
};

enum class RowHit { None, ReplyButton, Actions, FileCard, Picture, Article, PlayButton, Slider, Link, Text };

// Draws the rows of the message list and tells what a point of a row is.
class MessageBubbleDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    explicit MessageBubbleDelegate(MessageListModel *model, QObject *parent = nullptr);

    void setContext(BubbleContext context);
    const BubbleContext &context() const { return m_context; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    RowView view(int row) const;
    RowGeometry geometry(int row, const QRect &rect) const;
    // The natural height of a row at that width (before its animation).
    int naturalHeight(int row, int width) const;
    RowHit hit(int row, const QRect &rect, const QPoint &pos, QUrl *link = nullptr) const;
    // The row whose text is open for selection: its text is drawn by the open view only.
    void setOpenTextKey(const QString &key) { m_openTextKey = key; }
    // Forgets the laid-out texts, say for a new width.
    void clearCaches();

private:
    // The widest a bubble's content may be in a row of that width.
    int textWidth(int rowWidth) const;

    MessageListModel *m_model;
    BubbleContext m_context;
    QString m_openTextKey;
    mutable BubbleTextLayout m_texts;
};

}  // namespace lumeno
