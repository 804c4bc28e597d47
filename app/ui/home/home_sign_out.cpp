// Sign-out: the stored login cleared, the application restarted into the sign-in screen.
#include "ui/home/home_bloc.h"

#include "data/repository/operator_repository.h"
#include "ui/utils/core/navigation.h"
#include "ui/utils/core/outbox_writes.h"

#include <QCoro/QCoroTimer>

namespace lumeno {

std::function<void()> &HomeBloc::restarter()
{
    static std::function<void()> restart = restartApp;
    return restart;
}

QCoro::Task<> HomeBloc::signOut(std::chrono::milliseconds delay)
{
    auto alive = this->alive();
    // What this operator changed goes under his login, not the next one's.
    co_await finishOutbox();
    if (!alive)
        co_return;
    co_await m_operators.saveLogin(QString());
    if (!alive)
        co_return;
    if (delay.count() > 0) {
        co_await QCoro::sleepFor(delay);
        if (!alive)
            co_return;
    }
    restarter()();
    publish(HomeNoAuError{});
}

}  // namespace lumeno
