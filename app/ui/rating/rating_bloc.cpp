#include "ui/rating/rating_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/widget_saves.h"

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
    // A widget still on its way is newer than the server's.
    m_widget = newestWidget(m_widget);
    publishLoaded(std::nullopt);
}

QCoro::Task<> RatingBloc::save(RatingSet set)
{
    auto alive = this->alive();
    const auto change = [set](MWidget &w) {
        w.config.ratingmessage = set.message;
        w.config.rating = set.show;
    };
    // Named, not a temporary of the awaited expression.
    QCoro::Task<WidgetChange> task =
        handWidgetChange(m_widgets, m_operators.broswerId(), m_widget, change,
                         pickText("تنظیمات نظرسنجی", "the rating settings"), alive);
    const WidgetChange done = co_await std::move(task);
    if (!alive)
        co_return;
    if (done.end == UploadEnd::Saved)
        change(m_widget);
    // Replaced: a newer save carries the change and answers for it.
    publishLoaded(done.end == UploadEnd::Replaced ? std::nullopt : std::optional<UploadEnd>(done.end));
}

void RatingBloc::publishLoaded(std::optional<UploadEnd> outcome)
{
    publish(RatingLoaded{m_widget.config.rating, m_widget.config.ratingmessage, outcome});
}

}  // namespace lumeno
