#pragma once

#include "data/operator.h"
#include "data/widget_parts.h"
#include "ui/utils/core/document_uploads.h"

#include <QList>
#include <optional>
#include <variant>

namespace lumeno {

struct AsignScreenInitial {};

struct AsignScreenLoaded {
    QList<Asign> asigns;
    QList<Di> dis;
    // How the last save or delete whose answer came back ended; set only on
    // the state that answers it, so a view reports each failure once. Refused
    // or not answered, the rules are back to what the server holds.
    std::optional<UploadEnd> outcome;
};

// The widget's memberships could not be read; the screen offers a retry.
struct AsignScreenLoadFailed {};

using AsignScreenState = std::variant<AsignScreenInitial, AsignScreenLoaded, AsignScreenLoadFailed>;

}  // namespace lumeno
