#pragma once

#include "data/widget.h"
#include "ui/departments/departements_states.h"
#include "ui/utils/widgets/bar_page.h"
#include "ui/utils/widgets/failure_report.h"

class QLabel;
class QPushButton;

namespace lumeno {

class ActivityIndicator;
class DepartementListModel;
class DepartementListView;
class DepartementsBloc;

// The departments of one widget, which its visitors choose from in landing
// mode: add, edit, choose operators, delete and drag into order. Each change
// saves the whole widget. Opened by the widget settings hub with its copy
// of the widget and the dark flag.
class DepartementsScreen : public BarPage {
    Q_OBJECT
public:
    DepartementsScreen(MWidget widget, bool dark, QWidget *parent = nullptr);
    ~DepartementsScreen() override;

    DepartementsBloc *bloc() const { return m_bloc; }
    DepartementListView *list() const { return m_list; }
    QWidget *landingBanner() const { return m_banner; }
    QPushButton *newButton() const { return m_new; }
    QPushButton *retrySaveButton() const { return m_retrySave; }

    // The operator's actions, as the page's rows and buttons run them.
    void addDepartement();
    void openRowMenu(int row);
    void selectOperators(const QString &code);
    void editDepartement(const QString &code);
    void askDelete(const QString &code);
    void move(int from, int to);
    void openLandingMode();

private:
    void render();
    const Team *team(const QString &code) const;
    QList<Team> shownTeams() const;

    DepartementsBloc *m_bloc = nullptr;
    ActivityIndicator *m_loading = nullptr;
    QWidget *m_failure = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_banner = nullptr;
    DepartementListModel *m_model = nullptr;
    DepartementListView *m_list = nullptr;
    // The save outcome of the last state, to tell each answer once.
    RefusalWatch m_refusals;
    QPushButton *m_retrySave = nullptr;
    QPushButton *m_new = nullptr;
};

}  // namespace lumeno
