#pragma once

#include <QString>

#include <variant>

namespace lumeno {

// What the home screen and the session's own record handler tell the session controller.

// "All" or the au of the one widget whose new visitors the presence list admits.
struct HomeLoad {
    QString filter = QStringLiteral("All");
};
// A conversation or a partner operator picked in the list.
struct HomeVisitorSelected {
    QString au;
    QString widgetAu;
};
struct HomeOnChatClosed {};
struct HomeOnChatMoved {
    QString teamCode;
};
struct HomeCancelMove {};
struct HomeDarkChanged {
    bool dark = false;
};
struct HomeMakeWidgetButtonClicked {};
// After each message the record handler stored; no action.
struct HomeOnNeedUpdate {};

using HomeEvent = std::variant<HomeLoad, HomeVisitorSelected, HomeOnChatClosed, HomeOnChatMoved, HomeCancelMove,
                               HomeDarkChanged, HomeMakeWidgetButtonClicked, HomeOnNeedUpdate>;

}  // namespace lumeno
