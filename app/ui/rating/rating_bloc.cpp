#include "ui/rating/rating_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"

namespace lumeno {

RatingBloc::RatingBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget, QObject *parent)
    : Bloc(RatingInitial{}, parent), m_operators(operators), m_widgets(widgets), m_widget(std::move(widget))
{
}

QCoro::Task<> RatingBloc::handle(RatingEvent event)
{
    if (std::holds_alternative<RatingLoadRequest>(event))
        co_await load();
    else if (auto *e = std::get_if<RatingSet>(&event))
        co_await save(std::move(*e));
}

QCoro::Task<> RatingBloc::load()
{
    auto alive = this->alive();
    std::optional<MWidget> fresh;
    try {
        fresh = co_await m_widgets.getWidget(m_operators.broswerId(), m_widget.au);
    } catch (const std::exception &) {
        if (alive)
            publish(RatingLoadFailed{});
        co_return;
    }
    if (!alive)
        co_return;
    // No widget in the answer: the record the screen was opened with stands.
    if (fresh)
        m_widget = std::move(*fresh);
    publishLoaded(RatingOutcome::None);
}

QCoro::Task<> RatingBloc::save(RatingSet set)
{
    auto alive = this->alive();
    MWidget next = m_widget;
    next.config.ratingmessage = set.message;
    next.config.rating = set.show;
    bool saved = false;
    try {
        saved = co_await m_widgets.updateWidget(m_operators.broswerId(), next, next.au);
    } catch (const std::exception &) {
        if (alive)
            publishLoaded(RatingOutcome::Failed);
        co_return;
    }
    if (!alive)
        co_return;
    if (saved)
        m_widget = std::move(next);
    publishLoaded(saved ? RatingOutcome::Saved : RatingOutcome::Refused);
}

void RatingBloc::publishLoaded(RatingOutcome outcome)
{
    publish(RatingLoaded{m_widget.config.rating, m_widget.config.ratingmessage, outcome});
}

}  // namespace lumeno
