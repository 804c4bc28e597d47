#pragma once

#include "data/operator.h"
#include "data/visitor.h"

#include <QList>
#include <QString>

#include <variant>

namespace lumeno {

// What the conversation list and its registry job tell the list controller.
struct ConvScreenLoadAll {
    Operator op;
    QList<Di> di;
    QString filter = QStringLiteral("All");
};
// The visitors-box job: the filtered box visitors after a change.
struct ConvScreenNewChange {
    QList<VisitorPtr> visitors;
};
// The profile page closed: the operator is read again.
struct ConvScreenNewChangeOnOp {};
struct ConvScreenEnableCodeChanged {
    QString code;
};
// A conversation row was tapped.
struct ConvScreenNewChangeSeen {
    VisitorPtr visitor;
};
struct ConvScreenLoadVisits {
    QString filter;  // not read
};
struct ConvScreenChangeStatus {};
struct ConvScreenLogout {};
// "Close All": the conversations the shown list holds.
struct ConvScreenCloseList {
    QList<VisitorPtr> visitors;
};

using ConvScreenEvent =
    std::variant<ConvScreenLoadAll, ConvScreenNewChange, ConvScreenNewChangeOnOp, ConvScreenEnableCodeChanged,
                 ConvScreenNewChangeSeen, ConvScreenLoadVisits, ConvScreenChangeStatus, ConvScreenLogout,
                 ConvScreenCloseList>;

}  // namespace lumeno
