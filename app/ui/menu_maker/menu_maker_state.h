#pragma once

#include "data/automation.h"
#include "data/operator.h"

#include <QList>
#include <variant>

namespace lumeno {

struct MenuMakerInitial {};

// The menu could not be read: nothing is shown that a save could upload
// over the stored menu.
struct MenuMakerLoadFailed {};

enum class MenuSaveOutcome {
    None,     // no save answered since the last change of outcome
    Saved,
    Refused,  // the server answered no
    Failed,   // no answer
};

struct MenuMakerItemLoaded {
    QList<MenuChat> data;
    QList<MenuChat> path;  // from the root to the open node
    bool dirty = false;
    bool notAtRoot = false;
    QList<Di> dis;
    MenuSaveOutcome saved = MenuSaveOutcome::None;
    bool saving = false;  // this very menu is on its way: Save waits
};

using MenuMakerState = std::variant<MenuMakerInitial, MenuMakerLoadFailed, MenuMakerItemLoaded>;

}  // namespace lumeno
