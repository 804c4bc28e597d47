// The open conversation: opening a visitor's or a partner operator's chat, and closing it.
#include "ui/home/home_bloc.h"

#include "data/box/box.h"
#include "data/channels.h"
#include "data/repository/operator_repository.h"
#include "data/repository/widget_repository.h"

namespace lumeno {

// Decides whose conversation is open, keeps it in selectedVisitor and publishes it. If a move is
// pending and a partner is picked, the chat is transferred and nothing is opened. Otherwise a
// partner operator is dressed up as a visitor, a known visitor comes from the repository and an
// unknown one from the server. chatClosed takes the selection back.
QCoro::Task<> HomeBloc::selectVisitor(HomeVisitorSelected event)
{
    auto alive = this->alive();
    // presencePayload reads 0 as not typing, so typing in the previous chat is not reported for
    // this one.
    m_operators.typingTime(QStringLiteral("typing"), QStringLiteral("0"));

    if (moveVisitor && partner(event.au)) {
        co_await transferTo(event.au);
        co_return;
    }

    selectedVisitor = m_widgets.getVisitor(event.au);
    if (partner(event.au)) {
        const std::optional<Operator> other = co_await m_operators.getOp(event.au);
        if (!alive || !other)
            co_return;
        const QString nan = QStringLiteral("NaN");
        auto pseudo = std::make_shared<Visitor>();
        pseudo->id = QStringLiteral("operator");
        pseudo->au = channelIdMaker2(event.au, op.au);
        pseudo->widgetAu = QStringLiteral("operatorsChat");
        pseudo->name = other->name;
        pseudo->mail = other->mail;
        pseudo->descr = QStringLiteral("Nan");
        pseudo->tags = QStringLiteral("[]");
        pseudo->phone = nan;
        pseudo->ip = nan;
        pseudo->os = nan;
        pseudo->browser = nan;
        pseudo->activeOp = nan;
        pseudo->lastMessageTs = nan;
        pseudo->lastMessage = nan;
        pseudo->lastAction = nan;
        pseudo->isTypingVal = nan;
        pseudo->isTyping = false;
        pseudo->pageInfo = std::nullopt;
        pseudo->unread = true;
        selectedVisitor = std::move(pseudo);
    } else if (!selectedVisitor) {
        VisitorPtr fetched = co_await m_widgets.getVisitorFromServer(browserId, event.au, event.widgetAu);
        if (!alive)
            co_return;
        // A fetch without a result is not stored, and a null visitor is published.
        if (fetched)
            m_widgets.getVisitorsBox()->add(fetched);
        selectedVisitor = std::move(fetched);
    }
    publishSession(selectedVisitor);
}

void HomeBloc::chatClosed()
{
    // A pending move keeps its conversation until it ends.
    if (moveVisitor)
        return;
    pushControl(kClosedNow);
    selectedVisitor = nullptr;
    publishSession(nullptr);
}

}  // namespace lumeno
