#pragma once

#include "data/operator.h"

#include <QString>
#include <variant>

namespace lumeno {

struct WiOperatorsLoadPage {
    QString au;  // the widget's
};
// Takes the operator's access to the widget away.
struct WiOperatorsDeleteVi {
    Operator op;
};

using WiOperatorsEvent = std::variant<WiOperatorsLoadPage, WiOperatorsDeleteVi>;

}  // namespace lumeno
