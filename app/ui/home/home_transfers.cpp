// Transfers: the open conversation handed to a partner operator, or the transfer called off.
#include "ui/home/home_bloc.h"

#include "data/repository/visitor_repository.h"
#include "gen_l10n/app_localizations.h"
#include "ui/utils/core/ownership.h"

#include <QDebug>

namespace lumeno {

QCoro::Task<> HomeBloc::transferTo(QString partnerAu)
{
    auto alive = this->alive();
    const VisitorPtr moving = moveVisitor;
    const QString activeOp = putChatOnOp(moveTeamCode.value_or(QString()), moving->activeOp, partnerAu);
    bool moved = false;
    try {
        moved = bool(co_await m_visitors.setActiveOp(moving, activeOp));
    } catch (const std::exception &e) {
        // The list must leave move mode whatever happened to the request.
        qWarning().noquote() << "mylog : the transfer was not sent:" << e.what();
    }
    if (!alive)
        co_return;
    pushControl(kMoveModeCanceled);
    moveVisitor = nullptr;
    moveTeamCode.reset();
    if (!moved)
        Q_EMIT transferFailed(pickText("گفتگو منتقل نشد. لطفاً دوباره تلاش کنید.",
                                       "The conversation was not transferred. Please try again."));
}

void HomeBloc::chatMoved(const HomeOnChatMoved &event)
{
    // Nothing open, nothing to transfer.
    if (!selectedVisitor)
        return;
    moveVisitor = selectedVisitor;
    moveTeamCode = event.teamCode;
    selectedVisitor = nullptr;
    pushControl(kMoveMode);
    publishSession(nullptr, QStringLiteral("partners"), moveVisitor->widgetAu);
}

void HomeBloc::cancelMove()
{
    moveVisitor = nullptr;
    moveTeamCode.reset();
    selectedVisitor = nullptr;
    pushControl(kMoveModeCanceled);
}

}  // namespace lumeno
