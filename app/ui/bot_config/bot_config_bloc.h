#pragma once

#include "data/widget.h"
#include "ui/bot_config/bot_config_events.h"
#include "ui/bot_config/bot_config_states.h"
#include "ui/utils/core/bloc.h"

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// The AI bot's five settings of one widget, saved by sending the whole
// widget again. The controller holds its own copy of the widget; a save the
// server did not take leaves that copy as it was before it.
class BotConfigBloc : public Bloc<BotConfigEvent, BotConfigState> {
    Q_OBJECT
public:
    BotConfigBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                  QObject *parent = nullptr);

    const MWidget &widget() const { return m_widget; }

protected:
    QCoro::Task<> handle(BotConfigEvent event) override;

private:
    QCoro::Task<> save(BotConfigEventSetData values);
    void publishLoaded(bool loading, std::optional<UploadEnd> outcome);

    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    MWidget m_widget;
    bool m_saving = false;
};

}  // namespace lumeno
