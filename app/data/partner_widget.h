#pragma once

#include "data/invoice.h"

#include <QString>

#include <optional>

namespace lumeno {

// One widget of the operator with its creator and the creator's remaining credit.
struct PartnerWidget {
    QString widgetAu;
    QString creatorAu;
    std::optional<Invoice> remaning;  // null when refused
};

}  // namespace lumeno
