/*
 * Publishes the figures of one widget. A load event gives an empty result, while a get event
 * publishes a loading state, fetches the range and then publishes the figures or a failure. Each
 * event first takes a new generation, which makes any earlier fetch out of date.
 */
#include "ui/widget_analytics/widget_analytics_bloc.h"

#include "data/clock.h"
#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/widgets/jalali_range_picker.h"

#include <QDebug>

namespace lumeno {

WidgetAnalyticsBloc::WidgetAnalyticsBloc(WidgetRepository &widgets, OperatorRepository &operators, MWidget widget,
                                         QObject *parent)
    : Bloc(WidgetAnalyticsInitial{}, parent), m_widgets(widgets), m_operators(operators), m_widget(std::move(widget))
{
}

QCoro::Task<> WidgetAnalyticsBloc::handle(WidgetAnalyticsEvent event)
{
    auto alive = this->alive();
    const quint64 generation = m_generation.next();
    if (std::holds_alternative<WidgetAnalyticsLoadEvent>(event)) {
        publish(WidgetAnalyticsLoaded{});
        co_return;
    }
    const auto get = std::get<WidgetAnalyticsGetAnalyticsEvent>(event);
    publish(WidgetAnalyticsLoaded{std::nullopt, true, false});
    const QString browser = m_operators.broswerId();
    const qint64 st = dayStartSeconds(get.start, clock().zone);
    const qint64 et = dayStartSeconds(get.end, clock().zone);
    std::optional<WidgetAnalyticsModel> model;
    try {
        model = co_await m_widgets.getAnalytics(browser, m_widget.au, st, et);
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : widget statistics failed:" << e.what();
    }
    // If a load arrives while a fetch waits, the fetch's generation is no longer current and its
    // answer is dropped. The alive test comes first because m_generation belongs to the bloc.
    if (!alive || !m_generation.isCurrent(generation))
        co_return;
    // An exception leaves the model empty, and an empty model is what sets failed.
    publish(WidgetAnalyticsLoaded{model, false, !model});
}

}  // namespace lumeno
