#pragma once

#include "ui/utils/widgets/bar_page.h"
#include "ui/widget_operators/wi_operators_states.h"

#include <QCoro/QCoroTask>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace lumeno {

class WiOperatorsBloc;
class WiOperatorsModel;

// Everyone who has access to one widget. A row opens the operator's
// statistics or, after a confirmation, takes his access away; the add row
// opens AddOperatorScreen. The list is loaded again after each of these.
class WiOperators : public BarPage {
    Q_OBJECT
public:
    WiOperators(QString widgetAu, bool dark, QWidget *parent = nullptr);
    ~WiOperators() override;

    enum Page { Waiting, Failure, List };

    WiOperatorsBloc *bloc() const { return m_bloc; }
    QStackedWidget *pages() const { return m_pages; }
    QListView *list() const { return m_list; }
    WiOperatorsModel *model() const { return m_model; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *retryButton() const { return m_retry; }
    // What a row's buttons do.
    void openStatistics(int row);
    QCoro::Task<> askToRemove(int row);
    QCoro::Task<> addOperator();

private:
    void render();
    QCoro::Task<> react(WiOperatorsState state);

    QString m_widgetAu;
    WiOperatorsBloc *m_bloc = nullptr;
    WiOperatorsModel *m_model = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_failure = nullptr;
    QPushButton *m_retry = nullptr;
    QListView *m_list = nullptr;
    QPushButton *m_add = nullptr;
};

}  // namespace lumeno
