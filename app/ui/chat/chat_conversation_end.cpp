/*
 * Asks the server to close the conversation or to block its visitor, and closes the chat only on a
 * yes. close and block start the request and pass it to end, which waits and reports through the
 * controller. The controller may be destroyed during the wait, so end takes its alive token first
 * and checks it before touching m_chat again.
 */
#include "ui/chat/chat_conversation_end.h"

#include "data/repository/visitor_repository.h"
#include "ui/chat/chat_screen_bloc.h"

#include <QDebug>

namespace lumeno {

QCoro::Task<> ChatConversationEnd::close(bool allTeams)
{
    if (!m_chat.m_visitor)
        co_return;
    const QString department = allTeams ? QStringLiteral("allDelete") : m_chat.teamCode();
    co_await end(m_chat.m_visitorRepository.closeConversation(m_chat.m_visitor, department),
                             allTeams ? ChatScreenActionRefused::Action::CloseAll
                                      : ChatScreenActionRefused::Action::Close);
}

QCoro::Task<> ChatConversationEnd::block()
{
    if (!m_chat.m_visitor)
        co_return;
    co_await end(m_chat.m_visitorRepository.blockVisitor(m_chat.m_visitor), ChatScreenActionRefused::Action::Block);
}

QCoro::Task<> ChatConversationEnd::end(QCoro::Task<bool> request, ChatScreenActionRefused::Action action)
{
    auto alive = m_chat.alive();
    bool done = false;
    bool answered = true;
    try {
        done = co_await std::move(request);
    } catch (const std::exception &e) {
        qWarning().noquote() << "mylog : ending the conversation got no answer:" << e.what();
        // Keeps a missing answer apart from a refusal: the published state then carries true as
        // its second field.
        answered = false;
    }
    if (!alive)
        co_return;
    if (!done) {
        // Not closed: the operator is told and the conversation stays.
        m_chat.publish(ChatScreenActionRefused{action, !answered});
        m_chat.publishMessages();
        co_return;
    }
    m_chat.publish(ChatScreenClose{false});
    m_chat.add(ChatScreenCloseScreen{});
}

}  // namespace lumeno
