#pragma once

#include "ui/dialog_flow/dialog_flow_states.h"

#include "ui/utils/widgets/bar_page.h"
#include "ui/utils/widgets/failure_report.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace lumeno {

class DialogFlowBloc;
class LabelledRow;

// The bot's questions and answers of one widget: the list of the top level
// and an editor for one dialog. Every change is uploaded at once. Opened by
// the widget settings hub with the widget's au and the dark flag; "Back"
// closes it with the result "canceled".
class DialogFlowScreen : public BarPage {
    Q_OBJECT
public:
    DialogFlowScreen(QString widgetAu, bool dark, QWidget *parent = nullptr);
    ~DialogFlowScreen() override;

    DialogFlowBloc *bloc() const { return m_bloc; }
    QStackedWidget *pages() const { return m_pages; }
    QLineEdit *titleField() const;
    QPlainTextEdit *answerField() const { return m_answer; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *addButton() const { return m_add; }
    QLabel *emptyText() const { return m_emptyText; }
    // The rows of the list, in order.
    QList<QPushButton *> rows() const;
    // A row's menu actions.
    void edit(int row);
    void remove(int row);

    enum Page { Waiting, Failure, List, Editor };

private:
    void onState();
    void renderList(const DialogFlowLoaded &s);
    void renderEditor(const DialogFlowLoaded &s);
    void openRowMenu(QPushButton *row, const MDialog &dialog);
    void leaveEditor();
    // "Back" closes with "canceled".
    void back() override;

    QString m_widgetAu;
    DialogFlowBloc *m_bloc = nullptr;
    // What the editor holds while it is open.
    QString m_editTitle;
    QString m_editAnswer;
    QString m_editA;
    QList<MDialog> m_shown;

    QStackedWidget *m_pages = nullptr;
    QPushButton *m_retry = nullptr;
    QHBoxLayout *m_crumbs = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyText = nullptr;
    QPushButton *m_add = nullptr;
    // What the last state said of the change sent, to tell each answer once.
    RefusalWatch m_refusals;
    LabelledRow *m_title = nullptr;
    QPlainTextEdit *m_answer = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_ok = nullptr;
};

}  // namespace lumeno
