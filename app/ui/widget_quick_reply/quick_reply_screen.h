#pragma once

#include "data/widget.h"
#include "ui/utils/widgets/bar_page.h"
#include "ui/widget_quick_reply/quick_reply_states.h"
#include "ui/utils/widgets/failure_report.h"

#include <QCoro/QCoroTask>

class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace lumeno {

class LightInput;
class QuickReplyBloc;
class QuickReplyListModel;

// The canned answers of a widget: the list, and a form that adds, edits or
// deletes one. Opened by the widget settings hub with its widget.
class QuickReplyScreen : public BarPage {
    Q_OBJECT
public:
    QuickReplyScreen(MWidget widget, bool dark, QWidget *parent = nullptr);
    ~QuickReplyScreen() override;

    enum Page { Waiting, LoadFailure, Empty, List, Form };

    QuickReplyBloc *bloc() const { return m_bloc; }
    QStackedWidget *pages() const { return m_pages; }
    QListView *list() const { return m_list; }
    QuickReplyListModel *listModel() const { return m_model; }
    LightInput *titleInput() const { return m_title; }
    QPlainTextEdit *contentField() const { return m_content; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *binButton() const { return m_bin; }

    // The form's OK: nothing while the title or the text is empty.
    void confirm();

private:
    QWidget *buildForm();
    QPushButton *addButton(QWidget *parent, const char *name);
    void setAddEnabled(bool enabled);
    void render();
    QCoro::Task<> react(QuickReplyState state);

    MWidget m_widget;
    QuickReplyBloc *m_bloc = nullptr;
    QuickReplyPtr m_editing;  // the reply the form was opened on; none for a new one
    bool m_formShown = false;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_failure = nullptr;
    QListView *m_list = nullptr;
    QuickReplyListModel *m_model = nullptr;
    LightInput *m_title = nullptr;
    QPlainTextEdit *m_content = nullptr;
    QPushButton *m_ok = nullptr;
    QList<QPushButton *> m_adds;  // "+ Add" under the list and on the empty page
    QPushButton *m_close = nullptr;
    QPushButton *m_bin = nullptr;
};

// What the operator is told when the server did not take a change.
std::optional<Refusal> quickReplyRefusal(QuickReplyFailure failure);

}  // namespace lumeno
