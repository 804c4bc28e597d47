#pragma once

#include <variant>

namespace lumeno {

struct WiDeleteInitial {};
// The deletion is under way.
struct WiDeleteRequested {};
// The server confirmed it; the application restarts.
struct WiDeleteDeleted {};

enum class WiDeleteFailure {
    Refused,     // refused at every attempt
    Connection,  // no answer: whether the widget went is not known
};
// The attempts stopped without a confirmation; nothing restarts.
struct WiDeleteGaveUp {
    WiDeleteFailure failure = WiDeleteFailure::Refused;
};

using WiDeleteState = std::variant<WiDeleteInitial, WiDeleteRequested, WiDeleteDeleted, WiDeleteGaveUp>;

}  // namespace lumeno
