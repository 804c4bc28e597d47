#pragma once

#include "data/operator.h"
#include "data/widget_parts.h"
#include "ui/utils/widgets/centred_panel.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>
#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

class QListView;
class QPushButton;

namespace lumeno {

class AppLocalizations;
class CheckMark;

// Which operators of a widget are chosen. An empty choice stands for all of
// them: "all" is on, and is what a choice of every operator collapses to.
class OperatorChoice {
public:
    // `listed`: the op-au of each operator shown; `partners`: the ids chosen so far.
    OperatorChoice(QStringList listed, QStringList partners);

    bool all() const { return m_all; }
    QStringList chosen() const { return m_chosen; }
    bool isTicked(const QString &id) const { return m_all || m_chosen.contains(id); }
    void toggleAll();
    void toggle(const QString &id);

private:
    void collapse();

    QStringList m_listed;
    QStringList m_chosen;
    bool m_all = false;
};

// A team's partners as ids: texts kept, anything else as its JSON text.
QStringList partnerIds(const Team &team);

class OperatorRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, PostRole, TickedRole, PictureRole };
    OperatorRowsModel(QList<Di> operators, const OperatorChoice *choice, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void refresh();

private:
    QCoro::Task<> fetchPicture(int row, QString path);

    QList<Di> m_operators;
    const OperatorChoice *m_choice;
    QHash<int, QPixmap> m_pictures;
};

class OperatorRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    OperatorRowDelegate(bool dark, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool m_dark;
};

// The dialog in which the operator chooses which operators of a widget
// belong to a team (a department, a menu action's transfer, an assignment
// rule). It hands back, with `chosen`, the given team with only its
// partners changed: the ids chosen, or none for all operators. Callers
// that are no department wrap their ids with fakeTeam and read back only
// the partners. Closing it any other way emits nothing.
//
//   auto *picker = DepartementOperatorsScreen::open(this, dark, dis, fakeTeam(ids));
//   connect(picker, &DepartementOperatorsScreen::chosen, this, [](const Team &t) { ... });
class DepartementOperatorsScreen : public CentredPanel {
    Q_OBJECT
public:
    DepartementOperatorsScreen(QWidget *context, bool dark, QList<Di> operators, const AppLocalizations &l10n,
                               Team team);

    // Shows the picker over the context's window; it deletes itself when closed.
    static DepartementOperatorsScreen *open(QWidget *context, bool dark, QList<Di> operators, Team team);

    const OperatorChoice &choice() const { return m_choice; }
    CheckMark *selectAllBox() const { return m_selectAll; }
    QListView *list() const { return m_list; }
    QPushButton *okButton() const { return m_ok; }
    // A tap on the "Select All" row, or on the operator row of that index.
    void tapSelectAll();
    void tapOperator(int row);
    void confirm();

Q_SIGNALS:
    void chosen(const Team &team);

private:
    void render();

    QList<Di> m_operators;
    Team m_team;
    OperatorChoice m_choice;
    OperatorRowsModel *m_model = nullptr;
    CheckMark *m_selectAll = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_ok = nullptr;
};

// The wrapping for callers that are no department: ids with empty ones
// left out, since an empty value stands for all operators.
Team fakeTeam(const QStringList &ids);

}  // namespace lumeno
