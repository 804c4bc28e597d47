#include "ui/bot_config/bot_config_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/core/pick_text.h"
#include "ui/utils/core/widget_saves.h"

#include <cmath>

namespace lumeno {

BotConfigBloc::BotConfigBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                             QObject *parent)
    : Bloc(BotConfigInitial{}, parent), m_operators(operators), m_widgets(widgets), m_widget(newestWidget(widget))
{
}

QCoro::Task<> BotConfigBloc::handle(BotConfigEvent event)
{
    if (std::holds_alternative<BotConfigEventGetData>(event))
        publishLoaded(false, std::nullopt);
    else if (auto *e = std::get_if<BotConfigEventSetData>(&event)) {
        QCoro::Task<> saving = save(*e);
        co_await std::move(saving);
    }
}

QCoro::Task<> BotConfigBloc::save(BotConfigEventSetData values)
{
    auto alive = this->alive();
    // One save at a time: its answer decides what the copy holds.
    if (m_saving)
        co_return;
    m_saving = true;
    publishLoaded(true, std::nullopt);
    const WiConfig before = m_widget.config;
    const auto change = [values](MWidget &w) {
        w.config.prompt = values.prompt;
        w.config.btact = values.btact;
        w.config.btactWO = values.btactWO;
        w.config.temp = int(std::trunc(values.temp));
        w.config.mrph = values.mrph;
    };
    // The line builds on the widget without this change.
    const MWidget stored = m_widget;
    change(m_widget);
    // Named, not a temporary of the awaited expression: those the compiler
    // can destroy twice.
    QCoro::Task<WidgetChange> update = handWidgetChange(
        m_widgets, m_operators.broswerId(), stored, change,
        pickText("تنظیمات ربات", "the bot settings"), alive);
    const WidgetChange done = co_await std::move(update);
    if (!alive)
        co_return;
    m_saving = false;
    if (done.end == UploadEnd::Saved || done.end == UploadEnd::Replaced) {
        // Replaced: a newer save carries the values and answers for them.
        publishLoaded(false, std::nullopt);
        co_return;
    }
    // The server keeps what it had; so does the copy.
    m_widget.config = before;
    publishLoaded(false, done.end);
}

void BotConfigBloc::publishLoaded(bool loading, std::optional<UploadEnd> outcome)
{
    const WiConfig &c = m_widget.config;
    BotConfigLoaded s;
    s.prompt = c.prompt;
    s.temp = c.temp;
    s.btact = c.btact;
    s.btactWO = c.btactWO;
    s.loading = loading;
    s.mrph = c.mrph;
    s.outcome = outcome;
    publish(std::move(s));
}

}  // namespace lumeno
