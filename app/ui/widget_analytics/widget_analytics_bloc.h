#pragma once

#include "data/analytics.h"
#include "data/widget.h"
#include "ui/utils/core/bloc.h"
#include "ui/utils/core/editor_generation.h"

#include <QDate>
#include <QCoro/QCoroTask>

#include <optional>
#include <variant>

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

struct WidgetAnalyticsLoadEvent {};
struct WidgetAnalyticsGetAnalyticsEvent {
    QDate start;
    QDate end;
};
using WidgetAnalyticsEvent = std::variant<WidgetAnalyticsLoadEvent, WidgetAnalyticsGetAnalyticsEvent>;

struct WidgetAnalyticsInitial {};
struct WidgetAnalyticsLoaded {
    std::optional<WidgetAnalyticsModel> model;
    bool loading = false;
    // The server refused, answered unreadable figures or could not be reached.
    bool failed = false;
};
using WidgetAnalyticsState = std::variant<WidgetAnalyticsInitial, WidgetAnalyticsLoaded>;

// One widget's figures over a range of days.
class WidgetAnalyticsBloc : public Bloc<WidgetAnalyticsEvent, WidgetAnalyticsState> {
    Q_OBJECT
public:
    WidgetAnalyticsBloc(WidgetRepository &widgets, OperatorRepository &operators, MWidget widget,
                        QObject *parent = nullptr);

protected:
    QCoro::Task<> handle(WidgetAnalyticsEvent event) override;

private:
    WidgetRepository &m_widgets;
    OperatorRepository &m_operators;
    MWidget m_widget;
    EditorGeneration m_generation;  // a load drops the answer of any fetch still under way
};

}  // namespace lumeno
