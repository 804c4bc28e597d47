/*
 * Carries the request that starts a deletion or repeats it.
 */
#pragma once

#include <variant>

namespace lumeno {

struct WiDeleteRequestToDeleteEvent {};

using WiDeleteEvent = std::variant<WiDeleteRequestToDeleteEvent>;

}  // namespace lumeno
