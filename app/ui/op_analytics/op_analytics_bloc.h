#pragma once

#include "data/analytics.h"
#include "data/operator.h"
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/editor_generation.h"

#include <QDate>
#include <QCoro/QCoroTask>

#include <optional>
#include <variant>

namespace lumeno {

class OperatorRepository;

struct OpAnalyticsLoadEvent {};
struct OpAnalyticsGetAnalyticsEvent {
    QDate start;
    QDate end;
};
using OpAnalyticsEvent = std::variant<OpAnalyticsLoadEvent, OpAnalyticsGetAnalyticsEvent>;

struct OpAnalyticsInitial {};
struct OpAnalyticsLoaded {
    std::optional<OpAnalyticsModel> model;
    bool loading = false;
    // The server refused, answered unreadable figures or could not be reached.
    bool failed = false;
};
using OpAnalyticsState = std::variant<OpAnalyticsInitial, OpAnalyticsLoaded>;

// One operator's figures in one widget over a range of days.
class OpAnalyticsBloc : public Bloc<OpAnalyticsEvent, OpAnalyticsState> {
    Q_OBJECT
public:
    OpAnalyticsBloc(OperatorRepository &repository, Operator op, QString widgetAu, QObject *parent = nullptr);

protected:
    QCoro::Task<> handle(OpAnalyticsEvent event) override;

private:
    OperatorRepository &m_repository;
    Operator m_operator;
    QString m_widgetAu;
    // A load drops the answer of any fetch still under way.
    EditorGeneration m_generation;
};

}  // namespace lumeno
