#pragma once

#include "data/widget_parts.h"

#include <variant>

namespace lumeno {

struct AsignScreenLoadEvent {};
// A new or changed rule: it replaces the rules of its tag, or goes at the end.
struct AsignUpdateServer {
    Asign rule;
};
// Removes every rule of its tag.
struct AsignDelete {
    Asign rule;
};

using AsignScreenEvent = std::variant<AsignScreenLoadEvent, AsignUpdateServer, AsignDelete>;

}  // namespace lumeno
