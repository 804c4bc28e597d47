#pragma once

#include "data/widget.h"

#include <variant>

namespace lumeno {

struct WorkingHoursInitial {};

// The screen's copy of the widget and whether it holds changes not saved yet
// (then "OK" shows).
struct WorkingHoursShowData {
    MWidget widget;
    bool edited = false;
};

using WorkingHoursState = std::variant<WorkingHoursInitial, WorkingHoursShowData>;

}  // namespace lumeno
