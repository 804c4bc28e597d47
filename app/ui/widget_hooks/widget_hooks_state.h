#pragma once

#include "data/automation.h"

#include <QList>
#include <variant>

namespace lumeno {

struct WidgetHooksInitial {};

// The stored hooks could not be read: nothing is shown that an upload could
// replace them with.
struct WidgetHooksLoadFailed {};

enum class HooksUploadOutcome {
    None,
    Refused,  // the server answered no; the list is what it holds
    Failed,   // no answer; the list is what it held before
};

struct WidgetHooksAllLoaded {
    QList<Hook> hooks;  // as the server holds them
    bool saving = false;  // a change is on its way
    HooksUploadOutcome outcome = HooksUploadOutcome::None;  // of the last change answered
};

using WidgetHooksState = std::variant<WidgetHooksInitial, WidgetHooksLoadFailed, WidgetHooksAllLoaded>;

}  // namespace lumeno
