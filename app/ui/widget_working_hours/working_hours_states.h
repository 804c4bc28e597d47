#pragma once

#include "data/widget.h"
#include "ui/utils/core/document_uploads.h"

#include <optional>
#include <variant>

namespace lumeno {

struct WorkingHoursInitial {};

// The screen's copy of the widget and whether it holds changes not saved yet
// (then "OK" shows).
struct WorkingHoursShowData {
    MWidget widget;
    bool edited = false;
    bool saving = false;  // a save is on its way: "OK" waits for it
    // Set only on the state that answers a save not taken, so the screen tells it once.
    std::optional<UploadEnd> failure;
};

using WorkingHoursState = std::variant<WorkingHoursInitial, WorkingHoursShowData>;

}  // namespace lumeno
