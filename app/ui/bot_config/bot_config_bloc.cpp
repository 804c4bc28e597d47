#include "ui/bot_config/bot_config_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"

#include <cmath>

namespace lumeno {

BotConfigBloc::BotConfigBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                             QObject *parent)
    : Bloc(BotConfigInitial{}, parent), m_operators(operators), m_widgets(widgets), m_widget(std::move(widget))
{
}

QCoro::Task<> BotConfigBloc::handle(BotConfigEvent event)
{
    if (std::holds_alternative<BotConfigEventGetData>(event))
        publishLoaded(false, BotSaveOutcome::None);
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
    publishLoaded(true, BotSaveOutcome::None);
    const WiConfig before = m_widget.config;
    m_widget.config.prompt = values.prompt;
    m_widget.config.btact = values.btact;
    m_widget.config.btactWO = values.btactWO;
    m_widget.config.temp = int(std::trunc(values.temp));
    m_widget.config.mrph = values.mrph;
    std::optional<bool> answer;
    try {
        // Named, not a temporary of the awaited expression: those the
        // compiler can destroy twice.
        QCoro::Task<bool> update = m_widgets.updateWidget(m_operators.broswerId(), m_widget, m_widget.au);
        answer = co_await std::move(update);
    } catch (const std::exception &) {
    }
    if (!alive)
        co_return;
    m_saving = false;
    if (answer && *answer) {
        publishLoaded(false, BotSaveOutcome::None);
        co_return;
    }
    // The server keeps what it had; so does the copy.
    m_widget.config = before;
    publishLoaded(false, answer ? BotSaveOutcome::Refused : BotSaveOutcome::Failed);
}

void BotConfigBloc::publishLoaded(bool loading, BotSaveOutcome outcome)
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
