#pragma once

#include "data/operator.h"
#include "data/widget_parts.h"

#include <QList>
#include <variant>

namespace lumeno {

struct AsignScreenInitial {};

// What became of the last save or delete whose answer came back. Set only on
// the state that answers it, so a view reports each failure once.
enum class AsignOutcome {
    None,
    Refused,  // the server answered no: the rules are back to what it holds
    Failed,   // no answer: the same
};

struct AsignScreenLoaded {
    QList<Asign> asigns;
    QList<Di> dis;
    AsignOutcome outcome = AsignOutcome::None;
};

// The widget's memberships could not be read; the screen offers a retry.
struct AsignScreenLoadFailed {};

using AsignScreenState = std::variant<AsignScreenInitial, AsignScreenLoaded, AsignScreenLoadFailed>;

}  // namespace lumeno
