#pragma once

#include "ui/chat/chat_screen_states.h"

#include <QCoro/QCoroTask>

namespace lumeno {

class ChatScreenBloc;

// The chat controller's closing and blocking of the conversation at the
// server: the screen closes when the server did it, and is told when not.
class ChatConversationEnd {
public:
    explicit ChatConversationEnd(ChatScreenBloc &chat) : m_chat(chat) {}

    QCoro::Task<> close(bool allTeams);
    QCoro::Task<> block();

private:
    QCoro::Task<> end(QCoro::Task<bool> request, ChatScreenActionRefused::Action action);

    ChatScreenBloc &m_chat;
};

}  // namespace lumeno
