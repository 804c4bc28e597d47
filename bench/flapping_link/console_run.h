#pragma once

// The console, wide, on the stand-in (through the flaky link when a bench
// starts one), as the soak and the idle-reply runs drive it.

#include "session_bench.h"

#include "flaky_link.h"

#include "panel.h"
#include "ui/chat/chat_screen.h"
#include "ui/conv_screen/conv_screen.h"
#include "ui/conv_screen/conversation_rows.h"
#include "ui/home/home_screen.h"
#include "ui/utils/core/listerners_manager.h"
#include "ui/utils/core/page_stack.h"

#include <QListView>
#include <QTest>

namespace lumeno::test {

struct ConsoleRun {
    HomeFixture fixture;
    FlakyLink link;
    std::unique_ptr<RestartWrapper> window;

    HomeScreen *home() const { return qobject_cast<HomeScreen *>(window->panel()->pages()->widget(0)); }
    ConvScreen *list() const { return home() ? home()->convScreen() : nullptr; }
    ChatScreen *chat() const
    {
        return home() && home()->middlePane() ? home()->middlePane()->findChild<ChatScreen *>() : nullptr;
    }
    int rowOf(const QString &au) const
    {
        VisitorListModel *model = list()->visitorModel();
        for (int i = 0; i < model->rowCount(); ++i) {
            if (model->visitorAt(i)->au == au)
                return i;
        }
        return -1;
    }
    // The window, its list loaded with that conversation in it.
    bool openConsole(const QString &au)
    {
        HomeShell::instance().reset();
        window = std::make_unique<RestartWrapper>();
        window->resize(1300, 800);
        window->show();
        window->build(PanelArgs{std::nullopt, true});
        return QTest::qWaitFor([&] { return list() && !list()->showsSpinner() && rowOf(au) >= 0; }, 60000);
    }
    // A click on its row, and the chat pane showing it.
    bool openConversation(const QString &au)
    {
        QListView *view = list()->visitorView();
        const int row = rowOf(au);
        if (row >= 0)
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
        return QTest::qWaitFor([&] { return chat() && chat()->shown() && chat()->visitor()->au == au; }, 30000);
    }
};

}  // namespace lumeno::test
