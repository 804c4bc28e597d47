#pragma once

#include "ui/utils/core/bloc.h"
#include "ui/widget_operators/wi_operators_events.h"
#include "ui/widget_operators/wi_operators_states.h"

#include <optional>

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// Everyone who has access to one widget: its memberships and the widget,
// loaded again after every removal so that the list is the server's.
class WiOperatorsBloc : public Bloc<WiOperatorsEvent, WiOperatorsState> {
    Q_OBJECT
public:
    WiOperatorsBloc(OperatorRepository &operators, WidgetRepository &widgets, QObject *parent = nullptr);

    const QList<Di> &dis() const { return m_dis; }
    const std::optional<MWidget> &widget() const { return m_widget; }
    const QString &browserId() const { return m_browserId; }

protected:
    QCoro::Task<> handle(WiOperatorsEvent event) override;

private:
    // `failure` is what the list published at its end reports.
    QCoro::Task<> load(QString au, WiOperatorsFailure failure);
    QCoro::Task<> remove(Operator op);
    // No answer: the last list stays and says so; without one, the failure.
    void lostConnection();

    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    QList<Di> m_dis;
    std::optional<MWidget> m_widget;
    QString m_browserId;
};

}  // namespace lumeno
