#pragma once

#include "data/automation.h"

#include <variant>

namespace lumeno {

struct WidgetHooksLoadEvent {};
// A new or changed hook: it replaces every hook of its code, or is appended.
struct WidgetHooksUpdateServer {
    Hook hook;
};
// Removes every hook of its code.
struct WidgetHooksDelete {
    Hook hook;
};

using WidgetHooksEvent = std::variant<WidgetHooksLoadEvent, WidgetHooksUpdateServer, WidgetHooksDelete>;

}  // namespace lumeno
