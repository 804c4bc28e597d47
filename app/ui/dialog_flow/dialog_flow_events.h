/*
 * Carries the requests to DialogFlowBloc as one variant; its handle() branches on the alternative
 * held, and one without a branch would be silently ignored.
 */
#pragma once

#include "data/automation.h"

#include <QString>
#include <variant>

namespace lumeno {

struct DialogFlowLoadAll {
    QString widgetAu;
};
struct DialogEdit {
    MDialog dialog;
};
struct DialogEditSave {
    MDialog dialog;
};
struct DialogDelete {
    QString code;
};
struct DialogBackTo {
    MDialog dialog;
};
struct DialogBackToList {};

using DialogFlowEvent =
    std::variant<DialogFlowLoadAll, DialogEdit, DialogEditSave, DialogDelete, DialogBackTo, DialogBackToList>;

}  // namespace lumeno
