#pragma once

#include "data/quick_reply.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace lumeno {

// The replies of the list, in the server's order.
class QuickReplyListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, ContentRole };
    using QAbstractListModel::QAbstractListModel;

    void setReplies(const QList<QuickReplyPtr> &replies);
    QuickReplyPtr reply(int row) const { return m_replies.value(row); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<QuickReplyPtr> m_replies;
};

// A row: the title, the content in at most two lines cut with an
// ellipsis, and "Edit" with a chevron at its end.
class QuickReplyDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    QuickReplyDelegate(bool dark, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_dark;
};

// The text in at most `lines` lines of that width, the last one cut with an
// ellipsis when the text runs on.
QStringList elidedLines(const QString &text, const QFont &font, int width, int lines);

}  // namespace lumeno
