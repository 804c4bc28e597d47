#pragma once

#include "data/automation.h"
#include "ui/utils/core/document_uploads.h"

#include <QList>
#include <optional>
#include <variant>

namespace lumeno {

struct WidgetHooksInitial {};

// The stored hooks could not be read: nothing is shown that an upload could
// replace them with.
struct WidgetHooksLoadFailed {};

struct WidgetHooksAllLoaded {
    QList<Hook> hooks;  // as the server holds them
    bool saving = false;  // a change is on its way
    // Of the last change answered: refused, the list is what the server
    // holds; not answered, what it held before.
    std::optional<UploadEnd> outcome;
};

using WidgetHooksState = std::variant<WidgetHooksInitial, WidgetHooksLoadFailed, WidgetHooksAllLoaded>;

}  // namespace lumeno
