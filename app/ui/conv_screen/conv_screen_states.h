#pragma once

#include "data/operator.h"
#include "data/visitor.h"
#include "data/widget.h"
#include "ui/utils/core/home_stream.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace lumeno {

struct ConvScreenInitial {};
struct ConvScreenValueUpdate {
    QList<VisitorPtr> visitors;
    std::optional<QList<VisitorPtr>> visits;  // only the answer of the visits request has them
    HomeStreamItem presence;
    std::optional<Operator> op;
    QList<MWidget> widgets;
    bool online = true;
    VisitorPtr selected;
    bool moveMode = false;
};
struct ConvScreenLogoutState {};
// The first load could not fetch what the list needs; a new ConvScreenLoadAll retries.
struct ConvScreenLoadFailed {};

using ConvScreenState = std::variant<ConvScreenInitial, ConvScreenValueUpdate, ConvScreenLogoutState,
                                     ConvScreenLoadFailed>;

}  // namespace lumeno
