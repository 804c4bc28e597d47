#pragma once

#include "data/automation.h"
#include "data/widget.h"
#include "ui/utils/widgets/bar_page.h"
#include "ui/widget_hooks/widget_hooks_states.h"
#include "ui/utils/widgets/failure_report.h"

#include <QCoro/QCoroTask>

class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;

namespace lumeno {

class ActivityIndicator;
class WidgetHooksBloc;

// The hooks of one widget: a row per hook, each with "Edit" and "Delete",
// and the button that makes a new one. Opened by the widget settings hub
// with the widget and the dark flag.
class HooksListScreen : public BarPage {
    Q_OBJECT
public:
    HooksListScreen(MWidget widget, bool dark, QWidget *parent = nullptr);
    ~HooksListScreen() override;

    WidgetHooksBloc *bloc() const { return m_bloc; }
    const QList<QPushButton *> &rows() const { return m_rowButtons; }
    QWidget *emptyBox() const { return m_empty; }
    QWidget *failureBox() const { return m_failure; }
    QPushButton *retryButton() const { return m_retry; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *newHookButton() const { return m_newHook; }
    QWidget *loadingIndicator() const;

    // The operator's actions, as the page's buttons run them.
    QCoro::Task<> newHook();
    QCoro::Task<> edit(int index);
    void remove(int index);
    // The pull-down menu of a row, open under it.
    QMenu *openRowMenu(int index);

private:
    void onState();
    QCoro::Task<> openHook(Hook hook);

    MWidget m_widget;
    WidgetHooksBloc *m_bloc = nullptr;
    ActivityIndicator *m_loading = nullptr;
    QWidget *m_failure = nullptr;
    QPushButton *m_retry = nullptr;
    QWidget *m_empty = nullptr;
    QPushButton *m_add = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<QPushButton *> m_rowButtons;
    QPushButton *m_newHook = nullptr;
    ActivityIndicator *m_saving = nullptr;
    // What the last state said of the changes sent, to tell each answer once.
    RefusalWatch m_refusals;
};

}  // namespace lumeno
