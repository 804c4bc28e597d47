#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace lumeno {

class ConvScreen;

// What the shell keeps outside the view tree; a restart clears most of it.
struct HomeShell {
    QPointer<QWidget> chatScreen;  // the chat pane of the wide layout
    QPointer<QWidget> infoScreen;  // the visitor-information pane
    QString layoutMode;            // "", "desk", "mobile" or "needToRefresh"
    bool navigating = false;       // a page or alert of the shell is open; see endNavigation
    // Which of the home screen's states the open page or alert shows, if one does.
    enum class Opened { Other, Profile, NoWidget, NewWidget } opened = Opened::Other;
    std::vector<std::function<void()>> afterNavigation;
    QPointer<ConvScreen> sharedConvScreen;
    std::optional<QString> shownVisitorAu;
    std::function<void()> pendingChatPop;
    std::function<void()> pendingInfoPop;

    static HomeShell &instance();
    void reset() { *this = HomeShell{}; }
    // The shell's page or alert has gone: what waited for it runs.
    void endNavigation();
    // Before every restart of the application, whoever asks for it: the panes
    // go with the view tree, so nothing may remember them.
    void prepareRestart();
    // The wide layout's panes of the conversation left: their controllers
    // stop, and the conversation opened next gets new panes.
    void leavePanes();
};

}  // namespace lumeno
