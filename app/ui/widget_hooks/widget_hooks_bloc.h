#pragma once

#include "data/widget.h"
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/document_uploads.h"
#include "ui/widget_hooks/widget_hooks_events.h"
#include "ui/widget_hooks/widget_hooks_states.h"

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// The document kind of the hooks among a widget's uploads.
inline const OutboxKind<QList<Hook>> kHooksUploads{QStringLiteral("hooks")};

// The hooks of one widget, kept as one document that every change uploads
// whole. The list shown is what the server last said it holds: a change
// shows once the server took it. Each change is made on the newest list
// handed to the session's uploads, so none is left out of the next upload.
class WidgetHooksBloc : public Bloc<WidgetHooksEvent, WidgetHooksState> {
    Q_OBJECT
public:
    WidgetHooksBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                    QObject *parent = nullptr);

    const QList<Hook> &hooks() const { return m_hooks; }
    const MWidget &widget() const { return m_widget; }

protected:
    QCoro::Task<> handle(WidgetHooksEvent event) override;

private:
    QCoro::Task<> load();
    // Hands over the list a change makes of the newest one; the list shown
    // becomes it only when the server says it stored it.
    QCoro::Task<> change(std::function<QList<Hook>(const QList<Hook> &)> edit);
    void publishLoaded();

    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    MWidget m_widget;
    QList<Hook> m_hooks;
    int m_waiting = 0;  // changes not answered yet
    std::optional<UploadEnd> m_outcome;
};

// The list with every hook of `hook`'s code replaced by it, or it appended.
QList<Hook> withHook(const QList<Hook> &hooks, const Hook &hook);
// The list without the hooks of that code.
QList<Hook> withoutHook(const QList<Hook> &hooks, const QString &code);
// The hooks document: a JSON text of the list of hook objects, in order.
QString hooksToJson(const QList<Hook> &hooks);

}  // namespace lumeno
