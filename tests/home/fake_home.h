#pragma once

#include "ui/home/home_screen.h"

#include <QStringList>

namespace lumeno::test {

// The session controller's place in the shell's tests: it records the events
// and publishes what the test gives it.
class FakeHome : public HomeController {
public:
    explicit FakeHome(QObject *parent) : HomeController(HomeInitial{}, parent) {}
    QList<HomeEvent> events;
    void set(HomeState state) { publish(std::move(state)); }
    QStringList names() const
    {
        static const char *const kNames[] = {"HomeLoad",         "HomeVisitorSelected", "HomeOnChatClosed",
                                             "HomeOnChatMoved",  "HomeCancelMove",      "HomeDarkChanged",
                                             "HomeMakeWidgetButtonClicked", "HomeOnNeedUpdate"};
        QStringList out;
        for (const HomeEvent &e : events)
            out << QString::fromLatin1(kNames[e.index()]);
        return out;
    }

protected:
    QCoro::Task<> handle(HomeEvent event) override
    {
        events << std::move(event);
        co_return;
    }
};

}  // namespace lumeno::test
