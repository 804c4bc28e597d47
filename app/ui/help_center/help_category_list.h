#pragma once

#include "data/help_center.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

namespace lumeno {

// The categories as rows of a list the operator can reorder by dragging.
// A drop moves nothing itself: it asks for the move, and the rows follow
// the list the controller publishes next.
class HelpCategoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ContentRole = Qt::UserRole + 1 };

    explicit HelpCategoryModel(QObject *parent = nullptr);

    void setCategories(const QList<HelpCat> &categories);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count, const QModelIndex &destinationParent,
                  int destinationChild) override;

Q_SIGNALS:
    // `to` counted in the list before the row is taken out.
    void moveRequested(int from, int to);

private:
    QList<HelpCat> m_categories;
};

// A row: the title, and under it the description in at most two lines.
class HelpCategoryDelegate : public QStyledItemDelegate {
public:
    HelpCategoryDelegate(bool dark, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_dark;
};

// The list at the height of all its rows, inside the page's own scrolling.
class HelpCategoryView : public QListView {
    Q_OBJECT
public:
    HelpCategoryView(bool dark, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    void fitRows();
};

// A text cut to at most `lines` lines of that width, the last one ending
// with an ellipsis when text is left over.
QStringList wrappedLines(const QString &text, const QFont &font, int width, int lines);

}  // namespace lumeno
