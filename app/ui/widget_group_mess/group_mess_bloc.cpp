#include "ui/widget_group_mess/group_mess_bloc.h"

#include "data/repository/visitor_repository.h"
#include "ui/utils/core/outbox_writes.h"
#include "ui/utils/core/pick_text.h"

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
    // The message is the session's: leaving the screen drops nothing.
    DocumentUpload write;
    write.what = pickText("پیام گروهی", "the group message");
    write.send = [&visitors = m_visitors, event, au = m_widget.au]() {
        return visitors.sendToAll(event.message, au, QString::number(event.visitCount), flagText(event.phoneOrMail),
                                  flagText(event.conversation));
    };
    QCoro::Task<UploadEnd> task = handWrite(m_widget.au, std::move(write), alive);
    const UploadEnd end = co_await std::move(task);
    if (!alive)
        co_return;
    // Not left waiting: the operator is told and can send again.
    publish(GroupMessInitial{end == UploadEnd::Saved    ? kGroupMessSent
                             : end == UploadEnd::Failed ? kGroupMessUnreachable
                                                        : kGroupMessError});
}

}  // namespace lumeno
