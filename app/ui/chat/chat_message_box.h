#pragma once

#include "data/message.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace lumeno {

class Box;
class ChatScreenBloc;

// The chat controller's messages: the conversation's box, the reads from the
// server that fill it (on opening, and the catch-up after a reconnection),
// and the one re-read a burst of changes to it asks for.
class ChatMessageBox {
public:
    explicit ChatMessageBox(ChatScreenBloc &chat) : m_chat(chat) {}

    // Another conversation opens.
    void reset();
    // The read of an opening: only when the box may be behind the server.
    QCoro::Task<> readIfBehind();
    // Opens the box and follows its changes.
    void follow();
    QCoro::Task<> newMessage();
    QCoro::Task<> catchUp();
    // A reconnection came while the opening was reading: it catches up now.
    bool takeCatchUpAfterLoad() { return std::exchange(m_catchUpAfterLoad, false); }
    void scheduleNewMessage();

    void open();
    void close();
    bool isOpen() const;
    std::vector<MessagePtr> records() const;

private:
    ChatScreenBloc &m_chat;
    std::shared_ptr<Box> m_box;
    std::optional<int> m_listenable;
    qint64 m_appStartedTime = 0;
    bool m_newMessageQueued = false;
    // One catch-up at a time; one asked meanwhile reads once more after it.
    bool m_catchingUp = false;
    bool m_catchUpAgain = false;
    // Its read may have begun before the link was back.
    bool m_catchUpAfterLoad = false;
};

}  // namespace lumeno
