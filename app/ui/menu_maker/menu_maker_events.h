/*
 * Carries the requests of the menu editor to its bloc as one variant, whose held alternative
 * decides which step runs.
 */
#pragma once

#include "data/automation.h"

#include <QString>
#include <variant>

namespace lumeno {

struct MenuMakerEventLoadAll {};
struct MenuMakerEventSaveAll {};
struct MenuMakerEventDeleteItem {
    QString code;
};
struct MenuMakerNewGroup {
    MenuChat node;
};
struct MenuMakerNewItem {
    MenuChat parent;  // its "showMenu" value already names the new node
    MenuChat node;
};
struct MenuMakerEventChangeItem {
    MenuChat node;
};
// Goes back to a node already on the path, or opens another one below the current.
struct MenuMakerEventChangePosition {
    QString code;
};

using MenuMakerEvent = std::variant<MenuMakerEventLoadAll, MenuMakerEventSaveAll, MenuMakerEventDeleteItem,
                                    MenuMakerNewGroup, MenuMakerNewItem, MenuMakerEventChangeItem,
                                    MenuMakerEventChangePosition>;

}  // namespace lumeno
