#pragma once

#include "data/automation.h"
#include "data/operator.h"
#include "ui/utils/core/document_uploads.h"

#include <QList>
#include <optional>
#include <variant>

namespace lumeno {

struct MenuMakerInitial {};

// The menu could not be read: nothing is shown that a save could upload
// over the stored menu.
struct MenuMakerLoadFailed {};

struct MenuMakerItemLoaded {
    QList<MenuChat> data;
    QList<MenuChat> path;  // from the root to the open node
    bool dirty = false;
    bool notAtRoot = false;
    QList<Di> dis;
    std::optional<UploadEnd> saved;  // of the last save answered since the menu last changed
    bool saving = false;  // this very menu is on its way: Save waits
};

using MenuMakerState = std::variant<MenuMakerInitial, MenuMakerLoadFailed, MenuMakerItemLoaded>;

}  // namespace lumeno
