#pragma once

#include "data/widget.h"
#include "ui/utils/core/bloc.h"
#include "ui/widget_hooks/widget_hooks_event.h"
#include "ui/widget_hooks/widget_hooks_state.h"

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// The hooks of one widget, kept as one document that every change uploads
// whole. The list in memory is always what the server last said it holds:
// a change shows only once the server took it. Changes go up one after the
// other, each built on the list the one before it left, so that no upload
// carries a list without a change already accepted.
class WidgetHooksBloc : public Bloc<WidgetHooksEvent, WidgetHooksState> {
    Q_OBJECT
public:
    WidgetHooksBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                    QObject *parent = nullptr);

    const QList<Hook> &hooks() const { return m_hooks; }
    const MWidget &widget() const { return m_widget; }

Q_SIGNALS:
    void turnOver();

protected:
    QCoro::Task<> handle(WidgetHooksEvent event) override;

private:
    class Turn;
    QCoro::Task<> load();
    // Uploads the list a change makes of the current one; the current list
    // becomes it only when the server says it stored it.
    QCoro::Task<> change(std::function<QList<Hook>(const QList<Hook> &)> edit);
    void publishLoaded();

    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    MWidget m_widget;
    QList<Hook> m_hooks;
    int m_waiting = 0;  // changes not answered yet
    HooksUploadOutcome m_outcome = HooksUploadOutcome::None;
    quint64 m_nextTurn = 0;
    quint64 m_turn = 0;
};

// The list with every hook of `hook`'s code replaced by it, or it appended.
QList<Hook> withHook(const QList<Hook> &hooks, const Hook &hook);
// The list without the hooks of that code.
QList<Hook> withoutHook(const QList<Hook> &hooks, const QString &code);
// The hooks document: a JSON text of the list of hook objects, in order.
QString hooksToJson(const QList<Hook> &hooks);

}  // namespace lumeno
