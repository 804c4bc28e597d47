#pragma once

#include "data/operator.h"
#include "data/widget.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace lumeno {

// The navigation registry: a screen that must open one above it (or beside
// it) asks here instead of including that screen. Each entry is set by the
// area whose screen it builds; an empty entry means the screen is not there.

struct HomeShowApp;

// The screens of the panes and pages that other areas build. Until an area
// sets its builder the shell shows the empty view in its place.
struct HomePanes {
    // The conversation, reporting through onAction (action, argument): ""
    // closes it, "move" transfers it to a department, "noCharge" ends it.
    std::function<QWidget *(const HomeShowApp &state,
                            std::function<void(const QString &, const QString &)> onAction)>
        chat;
    std::function<QWidget *(const HomeShowApp &state)> info;
    // The editor of a new widget; it pops with QVariant::fromValue(MWidget) when it created one.
    std::function<QWidget *(bool dark)> newWidget;
    std::function<QWidget *(const MWidget &widget, bool dark)> installWidget;
    static HomePanes &instance();
};

// The screens the main menu opens that other areas build. Each area sets its
// opener when its screen exists; until then its entry is shown disabled.
struct MenuScreens {
    std::function<QWidget *(bool dark, const Operator &op, const QList<Di> &partners)> wallet;
    std::function<QWidget *(bool dark, const QList<Di> &di, std::shared_ptr<Operator> op,
                            const QList<MWidget> &widgets)>
        appSettings;
    std::function<QWidget *(const QString &widgetAu, bool dark, const QString &grade, const Operator &op)>
        widgetSettings;
    // The editor of a new widget ("new").
    std::function<QWidget *(bool dark)> newWidget;
    static MenuScreens &instance();
};

// Restarts the application in place from anywhere (controllers included).
void restartApp();

}  // namespace lumeno
