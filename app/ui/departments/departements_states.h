#pragma once

#include "data/operator.h"
#include "data/widget.h"
#include "ui/utils/core/document_uploads.h"

#include <QList>
#include <optional>
#include <variant>

namespace lumeno {

struct DepartementsInitial {};

// The widget's operators could not be read (no answer); a retry reloads.
struct DepartementsLoadFailed {};

struct DepartementsListOfDepartements {
    MWidget widget;  // its "departements" are the list shown
    QList<Di> dis;   // the widget's operators
    // How the latest change's save ended: refused, the list is the server's
    // again; not answered, it is still on screen. None while it is on its way.
    std::optional<UploadEnd> saved;
    bool saving = false;  // the latest change is on its way
};

using DepartementsState = std::variant<DepartementsInitial, DepartementsLoadFailed, DepartementsListOfDepartements>;

}  // namespace lumeno
