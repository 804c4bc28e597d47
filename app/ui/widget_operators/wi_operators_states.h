#pragma once

#include "data/operator.h"
#include "data/widget.h"

#include <QList>
#include <variant>

namespace lumeno {

struct WiOperatorsInitial {};

enum class WiOperatorsFailure {
    None,
    RemovalRefused,  // the list shown is the server's, the operator still in it
    Connection,      // no answer; the list shown is the last one
};

struct WiOperatorsShowList {
    QList<Di> dis;
    MWidget widget;
    WiOperatorsFailure failure = WiOperatorsFailure::None;
};

// The widget could not be loaded (refused, or no answer at all).
struct WiOperatorsClose {
    bool connection = false;
};

using WiOperatorsState = std::variant<WiOperatorsInitial, WiOperatorsShowList, WiOperatorsClose>;

}  // namespace lumeno
