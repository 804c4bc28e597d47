#pragma once

#include "data/widget_parts.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

namespace lumeno {

// The departments as rows: emoji, title and description, by code.
class DepartementListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ContentRole = Qt::UserRole + 1, ImageRole, CodeRole };
    using QAbstractListModel::QAbstractListModel;

    // Rows that did not change are not drawn again.
    void setTeams(const QList<Team> &teams);
    const QList<Team> &teams() const { return m_teams; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Team> m_teams;
};

class DepartementRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DepartementRowDelegate(bool dark, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_dark;
};

// The list of departments, as tall as its rows. A click on a row is a tap;
// a row dragged and let go over another place is a move, told as the row's
// position and the gap it was dropped in, both counted before the move.
class DepartementListView : public QListView {
    Q_OBJECT
public:
    DepartementListView(bool dark, QWidget *parent = nullptr);
    // Fits the height to the rows.
    void fit();
    // The gap between rows nearest to a point of the viewport: 0 above the
    // first row, rowCount() below the last.
    int gapAt(const QPoint &point) const;

Q_SIGNALS:
    void tapped(int row);
    void moved(int from, int to);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_dark;
    int m_pressedRow = -1;
    QPoint m_pressedAt;
    QPoint m_pointer;
    bool m_dragging = false;
};

}  // namespace lumeno
