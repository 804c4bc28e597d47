#pragma once

#include "data/widget.h"
#include "ui/utils/widgets/bar_page.h"

#include <QCoro/QCoroTask>

class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace lumeno {

class ActivityIndicator;
class AsignMakeScreen;
class AsignScreenBloc;
struct AsignScreenLoaded;

// The assignment rules of one widget: which pages' conversations go to which
// operators. Each row opens a menu to change or delete its rule; "+ Add"
// makes a new one. Every change saves the whole widget at once.
// Opened by the widget settings hub with its widget and the dark flag.
class AsignScreen : public BarPage {
    Q_OBJECT
public:
    AsignScreen(MWidget widget, bool dark, QWidget *parent = nullptr);
    ~AsignScreen() override;

    AsignScreenBloc *bloc() const { return m_bloc; }
    QLabel *emptyText() const { return m_empty; }
    QPushButton *addButton() const { return m_add; }
    QWidget *failureBox() const { return m_failure; }
    QPushButton *retryButton() const { return m_retry; }
    // The rule rows shown, in order.
    QList<QPushButton *> ruleRows() const { return m_ruleRows; }
    // The menu a row opens: "Edit", then "Delete".
    QMenu *openRowMenu(int row);
    // The rule dialog for a new rule (-1) or for that row's rule.
    AsignMakeScreen *openRule(int row);

private:
    void onState();
    void renderRows(const AsignScreenLoaded &state);

    AsignScreenBloc *m_bloc = nullptr;
    ActivityIndicator *m_loading = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_failure = nullptr;
    QPushButton *m_retry = nullptr;
    QLabel *m_empty = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<QPushButton *> m_ruleRows;
    QPushButton *m_add = nullptr;
};

}  // namespace lumeno
