#pragma once

#include "data/operator.h"
#include "data/widget.h"

#include <QList>
#include <variant>

namespace lumeno {

struct DepartementsInitial {};

// The widget's operators could not be read (no answer); a retry reloads.
struct DepartementsLoadFailed {};

enum class DepartementsSaveOutcome {
    None,     // nothing to tell: saved, or no change yet
    Saving,   // the latest change is on its way
    Refused,  // the server answered no to the latest change; the list is the server's again
    Failed,   // the latest change got no answer; it is still on screen
};

struct DepartementsListOfDepartements {
    MWidget widget;  // its "departements" are the list shown
    QList<Di> dis;   // the widget's operators
    DepartementsSaveOutcome saved = DepartementsSaveOutcome::None;
};

using DepartementsState = std::variant<DepartementsInitial, DepartementsLoadFailed, DepartementsListOfDepartements>;

}  // namespace lumeno
