#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

namespace lumeno {

// One row of the suggestion box.
struct ComposerSuggestion {
    QString title;
    QString subtitle;
    bool article = false;
};

class ComposerSuggestionModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void setRows(QList<ComposerSuggestion> rows);
    const QList<ComposerSuggestion> &rows() const { return m_rows; }

private:
    QList<ComposerSuggestion> m_rows;
};

// The list of suggestions; a row reports whether its small button (at the
// reading start) or the rest of it was pressed.
class ComposerSuggestionList : public QListView {
    Q_OBJECT
public:
    explicit ComposerSuggestionList(QWidget *parent = nullptr);
    // The small button's area of a row.
    QRect buttonRect(const QRect &row) const;

Q_SIGNALS:
    void rowPressed(int row, bool onButton);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// Paints a suggestion: the small button at the reading start, then the
// title over one grey line.
class ComposerSuggestionDelegate : public QStyledItemDelegate {
public:
    ComposerSuggestionDelegate(ComposerSuggestionList *list, bool dark);

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    ComposerSuggestionList *m_list;
    bool m_dark;
};

}  // namespace lumeno
