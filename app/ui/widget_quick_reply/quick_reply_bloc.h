#pragma once

#include "data/widget.h"
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/editor_generation.h"
#include "ui/widget_quick_reply/quick_reply_events.h"
#include "ui/widget_quick_reply/quick_reply_states.h"

#include <optional>

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// The canned answers of one widget. Every accepted load, add, update and
// delete shows the whole list the server answers, which the repository
// also writes into the widget's quick-reply box for the chat composer.
class QuickReplyBloc : public Bloc<QuickReplyEvent, QuickReplyState> {
    Q_OBJECT
public:
    QuickReplyBloc(OperatorRepository &operators, WidgetRepository &widgets, QObject *parent = nullptr);

    const std::optional<MWidget> &widget() const { return m_widget; }
    const QList<QuickReplyPtr> &replies() const { return m_replies; }

protected:
    QCoro::Task<> handle(QuickReplyEvent event) override;

private:
    using Call = QCoro::Task<std::optional<QList<QuickReplyPtr>>>;
    QCoro::Task<> load(MWidget widget);
    // Runs one change, none while another is out; true when the server took it.
    QCoro::Task<bool> change(std::function<Call(QString browser, QString au)> call);
    void showReplies();
    void showForm(QuickReplyPtr reply);
    void reportFailure(QuickReplyFailure failure);

    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    std::optional<MWidget> m_widget;
    QList<QuickReplyPtr> m_replies;
    bool m_changing = false;  // one change at a time: the form's buttons and "+ Add" wait for the answer
    EditorGeneration m_form;  // an answer shows the list only over the form it came from
};

}  // namespace lumeno
