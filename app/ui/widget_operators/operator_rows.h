#pragma once

#include "data/operator.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace lumeno {

// The members of a widget, one row each: picture, name (or mail), post, and
// whether the row can be removed (every member but the owner).
class WiOperatorsModel : public QAbstractListModel {
    Q_OBJECT
public:
    // PicturePathRole: the picture asked for, the member's own until it failed.
    enum Role { PostRole = Qt::UserRole + 1, PictureRole, PicturePathRole, RemovableRole };
    explicit WiOperatorsModel(QObject *parent = nullptr);

    void setMembers(QList<Di> dis);
    const QList<Di> &members() const { return m_dis; }
    // The member's operator; a membership without its record stands for its op-au.
    Operator operatorAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Di> m_dis;
};

// Paints a member row and turns presses on its two buttons into signals.
class WiOperatorsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit WiOperatorsDelegate(bool dark, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where a row of that box has its statistics and delete buttons.
    static QRect statisticsRect(const QRect &row, bool rtl);
    static QRect deleteRect(const QRect &row, bool rtl);

Q_SIGNALS:
    void statisticsPressed(int row);
    void deletePressed(int row);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    bool m_dark;
};

}  // namespace lumeno
