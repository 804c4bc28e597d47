#pragma once

#include "data/widget.h"

#include <variant>

namespace lumeno {

struct WorkingHoursInitial {};

// The screen's copy of the widget and whether it holds changes not saved yet
// (then "OK" shows).
enum class WorkingHoursFailure {
    None,
    Refused,     // the server answered no
    Connection,  // no answer
};

struct WorkingHoursShowData {
    MWidget widget;
    bool edited = false;
    bool saving = false;  // a save is on its way: "OK" waits for it
    // Set only on the state that answers a save, so the screen tells it once.
    WorkingHoursFailure failure = WorkingHoursFailure::None;
};

using WorkingHoursState = std::variant<WorkingHoursInitial, WorkingHoursShowData>;

}  // namespace lumeno
