#pragma once

#include "data/widget.h"
#include "ui/utils/core/bloc.h"
#include "ui/widget_add_operator/add_operator_events.h"
#include "ui/widget_add_operator/add_operator_states.h"

#include <optional>

namespace lumeno {

class OperatorRepository;

// Gives a person access to a widget by mail: an account the server knows is
// added at once, otherwise a new one is made with a password. Only an
// added operator ends in AddOperatorOk; every refusal and failure keeps the
// form it came from and says why.
class AddOperatorBloc : public Bloc<AddOperatorEvent, AddOperatorState> {
    Q_OBJECT
public:
    explicit AddOperatorBloc(OperatorRepository &operators, QObject *parent = nullptr);

    const std::optional<MWidget> &widget() const { return m_widget; }

protected:
    QCoro::Task<> handle(AddOperatorEvent event) override;

private:
    QCoro::Task<> checkMail(AddOperatorCheckMail event);
    QCoro::Task<> createNew(AddOperatorCreateNew event);
    // The server's answer, nullopt when none came.
    QCoro::Task<std::optional<bool>> createOp(QString au, QString mail, QString pass);

    OperatorRepository &m_operators;
    std::optional<MWidget> m_widget;
};

}  // namespace lumeno
