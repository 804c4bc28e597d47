#include "ui/widget_group_mess/group_mess_bloc.h"

#include "data/repository/visitor_repository.h"

namespace lumeno {

namespace {
QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
}  // namespace

GroupMessBloc::GroupMessBloc(VisitorRepository &visitors, MWidget widget, QObject *parent)
    : Bloc(GroupMessInitial{}, parent), m_visitors(visitors), m_widget(std::move(widget))
{
}

QCoro::Task<> GroupMessBloc::handle(GroupMessEvent event)
{
    if (auto *e = std::get_if<GroupMessSendEvent>(&event)) {
        // Named, not temporaries of the awaited expression: those the
        // compiler can destroy twice.
        GroupMessSendEvent values = std::move(*e);
        QCoro::Task<> task = send(std::move(values));
        co_await std::move(task);
    } else if (std::holds_alternative<GroupMessRefreshEvent>(event))
        publish(GroupMessInitial{});
}

QCoro::Task<> GroupMessBloc::send(GroupMessSendEvent event)
{
    auto alive = this->alive();
    publish(GroupMessSending{});
    QString status;
    try {
        QCoro::Task<bool> task = m_visitors.sendToAll(event.message, m_widget.au, QString::number(event.visitCount),
                                                      flagText(event.phoneOrMail), flagText(event.conversation));
        const bool sent = co_await std::move(task);
        status = sent ? kGroupMessSent : kGroupMessError;
    } catch (const std::exception &) {
        // Not left waiting: the operator is told and can send again.
        status = kGroupMessUnreachable;
    }
    if (!alive)
        co_return;
    publish(GroupMessInitial{status});
}

}  // namespace lumeno
