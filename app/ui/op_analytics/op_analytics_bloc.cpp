/*
 * Turns a range of days into one operator's figures: a load event publishes an empty state, while
 * a range event publishes loading, awaits the repository and then publishes the model or a
 * failure.
 */
#include "ui/op_analytics/op_analytics_bloc.h"

#include "data/clock.h"
#include "data/repository/operator_repository.h"
#include "ui/utils/widgets/jalali_range_picker.h"

#include <QDebug>

namespace lumeno {

OpAnalyticsBloc::OpAnalyticsBloc(OperatorRepository &repository, Operator op, QString widgetAu, QObject *parent)
    : Bloc(OpAnalyticsInitial{}, parent),
      m_repository(repository),
      m_operator(std::move(op)),
      m_widgetAu(std::move(widgetAu))
{
}

QCoro::Task<> OpAnalyticsBloc::handle(OpAnalyticsEvent event)
{
    auto alive = this->alive();
    // Every event takes a new generation, so a fetch that resumes after a later event finds itself
    // outdated and publishes nothing.
    const quint64 generation = m_generation.next();
    if (std::holds_alternative<OpAnalyticsLoadEvent>(event)) {
        publish(OpAnalyticsLoaded{});
        co_return;
    }
    const auto get = std::get<OpAnalyticsGetAnalyticsEvent>(event);
    publish(OpAnalyticsLoaded{std::nullopt, true, false});
    const qint64 st = dayStartSeconds(get.start, clock().zone);
    const qint64 et = dayStartSeconds(get.end, clock().zone);
    std::optional<OpAnalyticsModel> model;
    try {
        model = co_await m_repository.getAnalytics(m_operator.au, m_widgetAu, st, et);
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : operator statistics failed:" << e.what();
    }
    // alive is tested first because m_generation is gone with the bloc.
    if (!alive || !m_generation.isCurrent(generation))
        co_return;
    // An exception and an empty answer both leave model unset, and both show as failed.
    publish(OpAnalyticsLoaded{model, false, !model});
}

}  // namespace lumeno
