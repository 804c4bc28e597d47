/*
 * Sends a widget's deletion until the server confirms it, refuses it too often or fails to answer,
 * and publishes the outcome. The loop runs on local copies and touches members only while alive
 * holds, so it can finish without the bloc. m_running blocks a second loop, and m_pending rules
 * out another deletion once one is confirmed.
 */
#include "ui/widget_delete/wi_delete_bloc.h"

#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"
#include "ui/utils/core/document_uploads.h"
#include "ui/utils/core/navigation.h"

#include <QCoro/QCoroTimer>
#include <QDebug>

namespace lumeno {

WiDeleteBloc::WiDeleteBloc(OperatorRepository &operators, WidgetRepository &widgets, MWidget widget,
                           QObject *parent)
    : Bloc(WiDeleteInitial{}, parent), m_operators(operators), m_widgets(widgets), m_widget(std::move(widget)),
      m_retry(defaultRetry()), m_restart(defaultRestart())
{
}

WiDeleteRetry &WiDeleteBloc::defaultRetry()
{
    // Handed out by reference, but the constructor copies it: a change reaches only controllers
    // built afterwards.
    static WiDeleteRetry retry;
    return retry;
}

std::function<void()> &WiDeleteBloc::defaultRestart()
{
    static std::function<void()> restart = [] { restartApp(); };
    return restart;
}

QCoro::Task<> WiDeleteBloc::handle(WiDeleteEvent)
{
    // One deletion at a time; a new one only after the last gave up.
    if (m_running || !m_pending)
        co_return;
    m_running = true;
    auto alive = this->alive();
    publish(WiDeleteRequested{});
    // Copied: the controller may be gone before the last attempt.
    OperatorRepository &operators = m_operators;
    WidgetRepository &widgets = m_widgets;
    const QString au = m_widget.au;
    const WiDeleteRetry retry = m_retry;
    const std::function<void()> restart = m_restart;
    // Leaves m_pending true, so a later event can start again from attempt 1.
    const auto giveUp = [&](WiDeleteFailure failure) {
        if (!alive)
            return;
        m_running = false;
        publish(WiDeleteGaveUp{failure});
    };
    // With 5 attempts and 2000 ms this sends up to five requests with four waits between them,
    // about 8 seconds of waiting. The count is tested after a request, so one is sent even for a
    // count of 0.
    for (int attempt = 1;; ++attempt) {
        bool deleted = false;
        try {
            QCoro::Task<bool> request = widgets.remote().deleteWi(operators.broswerId(), au);
            deleted = co_await std::move(request);
        } catch (const std::exception &e) {
            qWarning().noquote() << "mylog : the widget deletion got no answer:" << e.what();
            // Not repeated: without an answer the widget may already be gone.
            giveUp(WiDeleteFailure::Connection);
            co_return;
        }
        if (deleted) {
            // Its documents' waiting changes have nowhere to go.
            Outbox::instance().forgetWidget(au);
            if (alive) {
                m_pending = false;
                m_running = false;
                publish(WiDeleteDeleted{});
            }
            if (restart)
                restart();
            co_return;
        }
        if (attempt >= retry.attempts) {
            qWarning().noquote() << "mylog : the widget deletion was refused" << attempt << "times; given up";
            giveUp(WiDeleteFailure::Refused);
            co_return;
        }
        co_await QCoro::sleepFor(retry.delay);
    }
}

}  // namespace lumeno
