#pragma once

// The whole console against the stand-in, driven as the operator drives it:
// the root view as the program builds it, the list once loaded, a click on a
// conversation's row, and the wide layout's panes.

#include "home_session/home_fixture.h"

#include "app_main.h"
#include "panel.h"
#include "ui/chat/chat_screen.h"
#include "ui/chat_info_screen/chat_info_screen.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/conv_screen/conversation_rows.h"
#include "ui/home/home_bloc.h"
#include "ui/home/home_screen.h"
#include "ui/utils/core/listerners_manager.h"
#include "ui/utils/core/page_stack.h"
#include "ui/utils/widgets/isolated_widget.h"

#include <QElapsedTimer>
#include <QListView>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace lumeno::test {

// The root view as the program builds it: every restart decides again from the stored login.
inline std::unique_ptr<RestartWrapper> openConsole(int width, int height = 800)
{
    HomeShell::instance().reset();
    HomeBloc::restarter() = restartApp;
    auto window = std::make_unique<RestartWrapper>();
    window->setDecision([]() -> QCoro::Task<PanelArgs> {
        const bool signedIn = co_await isSignedIn();
        co_return PanelArgs{std::nullopt, signedIn};
    });
    window->resize(width, height);
    window->show();
    window->build(PanelArgs{std::nullopt, true});
    return window;
}

inline QWidget *firstScreen(RestartWrapper &window)
{
    return window.panel() ? window.panel()->pages()->widget(0) : nullptr;
}

inline HomeScreen *homeOf(RestartWrapper &window)
{
    return qobject_cast<HomeScreen *>(firstScreen(window));
}

// The list of a loaded console, once it shows Sara's conversations.
inline ConvScreen *loadedList(RestartWrapper &window)
{
    HomeScreen *home = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                home = homeOf(window);
                return home && home->convScreen() && !home->convScreen()->showsSpinner()
                       && !home->convScreen()->lists().chat[0].isEmpty();
            },
            15000))
        return nullptr;
    return home->convScreen();
}

// Clicks the row of that conversation in the list shown.
inline bool clickRow(ConvScreen *list, const QString &au)
{
    VisitorListModel *model = list->visitorModel();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->visitorAt(row)->au == au) {
            QListView *view = list->visitorView();
            const QRect rect = view->visualRect(model->index(row));
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
            return true;
        }
    }
    return false;
}

// The conversation the wide layout's middle pane shows, or none.
inline ChatScreen *wideChat(HomeScreen *home)
{
    auto *pane = qobject_cast<IsolatedWidget *>(home->middlePane());
    return pane ? pane->findChild<ChatScreen *>() : nullptr;
}

// The visitor panel the wide layout's right pane shows, or none.
inline ChatInfoScreen *widePanel(HomeScreen *home)
{
    QWidget *pane = home->rightPane();
    if (auto *panel = qobject_cast<ChatInfoScreen *>(pane))
        return panel;
    return pane ? pane->findChild<ChatInfoScreen *>() : nullptr;
}

// A click on the row opens the conversation in the middle pane.
inline bool opensWide(ConvScreen *list, HomeScreen *home, const QString &au)
{
    return clickRow(list, au)
           && QTest::qWaitFor([&] { return wideChat(home) && wideChat(home)->visitor()->au == au; }, 10000);
}

// The session's socket has joined its rooms and the list's refresh pause is over.
inline bool liveAndQuiet(StandIn &standIn)
{
    return QTest::qWaitFor([&] { return standIn.socketRooms().size() == 1 && !viListPaused(); }, 15000);
}

// The longest the event loop went without answering, while it runs: a
// timer that should fire every few milliseconds notes its longest wait.
class Heartbeat {
public:
    Heartbeat()
    {
        m_clock.start();
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_timer.start();
    }
    qint64 longestMs() const { return std::max(m_longest, m_clock.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

}  // namespace lumeno::test
