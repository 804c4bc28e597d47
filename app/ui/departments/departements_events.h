#pragma once

#include "data/widget_parts.h"

#include <QList>
#include <variant>

namespace lumeno {

struct DepartementsEventReload {};
// The whole new list, built apart from the widget's own.
struct DepartementsEventTeamsChanged {
    QList<Team> teams;
};

using DepartementsEvent = std::variant<DepartementsEventReload, DepartementsEventTeamsChanged>;

}  // namespace lumeno
