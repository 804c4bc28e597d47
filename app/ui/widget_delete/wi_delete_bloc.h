#pragma once

#include "data/widget.h"
#include "ui/utils/core/bloc.h"
#include "ui/widget_delete/wi_delete_events.h"
#include "ui/widget_delete/wi_delete_states.h"

#include <chrono>
#include <functional>

namespace lumeno {

class OperatorRepository;
class WidgetRepository;

// How often a refused deletion is sent again, and how long it waits between.
struct WiDeleteRetry {
    int attempts = 5;
    std::chrono::milliseconds delay{2000};
};

// Deletes one widget on the server and restarts the application once the
// server confirmed it. The attempts belong to the handler: after the screen
// went away they go on, publish nothing, and a success still restarts.
class WiDeleteBloc : public Bloc<WiDeleteEvent, WiDeleteState> {
    Q_OBJECT
public:
    WiDeleteBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                 QObject *parent = nullptr);

    // What new controllers start with; tests shorten the wait and watch the restart.
    static WiDeleteRetry &defaultRetry();
    static std::function<void()> &defaultRestart();

    void setRetry(WiDeleteRetry retry) { m_retry = retry; }
    void setRestart(std::function<void()> restart) { m_restart = std::move(restart); }
    // True until the server has confirmed the deletion.
    bool pending() const { return m_pending; }

protected:
    QCoro::Task<> handle(WiDeleteEvent event) override;

private:
    OperatorRepository &m_operators;
    WidgetRepository &m_widgets;
    MWidget m_widget;
    WiDeleteRetry m_retry;
    std::function<void()> m_restart;
    bool m_pending = true;
    bool m_running = false;
};

}  // namespace lumeno
