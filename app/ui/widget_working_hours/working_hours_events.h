#pragma once

#include "data/widget_parts.h"

#include <variant>

namespace lumeno {

struct WorkingHoursLoadAll {};
// The table after a change the screen made to it.
struct WorkingHoursEdited {
    WorkingHRange range;
};
struct WorkingHoursSave {};

using WorkingHoursEvent = std::variant<WorkingHoursLoadAll, WorkingHoursEdited, WorkingHoursSave>;

}  // namespace lumeno
