#pragma once

#include "ui/utils/widgets/centred_panel.h"

#include "data/visitor.h"

#include <QAbstractListModel>
#include <QList>
#include <QSize>
#include <QStyledItemDelegate>

class QLabel;
class QListView;
class QToolButton;

namespace lumeno {

class AppLocalizations;

// Visit pages come from the visitor's own browser: only web pages go to the
// default browser, never files or other programs' schemes. False when the
// page was not opened.
bool openVisitPage(const QString &page);
bool isWebPage(const QUrl &url);

// The dialog's size in a window of this size.
QSize visitDialogSize(const QSize &window);

// The date and time shown under a visit: Jalali date, three spaces, "HH:mm";
// the text as it came when it is no server time.
QString visitTimeText(const QString &time);

class VisitListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { PageRole = Qt::UserRole + 1, TimeTextRole };
    explicit VisitListModel(QList<Visit> visits, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<Visit> m_visits;
};

class VisitRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    VisitRowDelegate(bool dark, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_dark;
};

// The pages a visitor has seen, in the given order, each with its Jalali date
// and time; a press opens the page. Closed by its close button or a click
// outside it.
class VisitDialog : public CentredPanel {
    Q_OBJECT
public:
    VisitDialog(QList<Visit> visits, const AppLocalizations &localizations, bool dark, QWidget *parent = nullptr);

    QListView *list() const { return m_list; }
    QLabel *emptyText() const { return m_empty; }
    QToolButton *closeButton() const { return m_close; }

    // Opens the dialog over the context's window; it deletes itself when closed.
    static VisitDialog *open(QWidget *context, QList<Visit> visits, const AppLocalizations &localizations,
                             bool dark);

private:
    QList<Visit> m_visits;
    QListView *m_list = nullptr;
    QLabel *m_empty = nullptr;
    QToolButton *m_close = nullptr;
};

}  // namespace lumeno
