#include "ui/home/home_shell.h"

#include "ui/chat/chat_screen.h"
#include "ui/chat/chat_screen_bloc.h"

#include <utility>

namespace lumeno {

HomeShell &HomeShell::instance()
{
    static HomeShell shell;
    return shell;
}

void HomeShell::endNavigation()
{
    navigating = false;
    opened = Opened::Other;
    for (const auto &run : std::exchange(afterNavigation, {}))
        run();
}

void HomeShell::prepareRestart()
{
    sharedConvScreen.clear();
    const bool chatPopSet = bool(pendingChatPop);
    if (auto pop = std::exchange(pendingChatPop, nullptr))
        pop();
    if (chatPopSet)
        if (auto pop = std::exchange(pendingInfoPop, nullptr))
            pop();
    pendingInfoPop = nullptr;
    shownVisitorAu.reset();
    chatScreen.clear();
    infoScreen.clear();
}

void HomeShell::leavePanes()
{
    if (auto pop = std::exchange(pendingChatPop, nullptr))
        pop();
    if (auto pop = std::exchange(pendingInfoPop, nullptr))
        pop();
    if (chatScreen) {
        // Stopped now, not at the deferred delete: its visitors-box job would
        // mark the conversation read, and as the live chat controller it would
        // keep a new pane of the same conversation from loading.
        if (auto *chat = chatScreen->findChild<ChatScreen *>())
            chat->bloc()->close();
        chatScreen->hide();
        chatScreen->deleteLater();
    }
    if (infoScreen) {
        infoScreen->hide();
        infoScreen->deleteLater();
    }
    chatScreen.clear();
    infoScreen.clear();
    shownVisitorAu.reset();
}

}  // namespace lumeno
