/*
 * Requests of the add-operator form; only the mail check carries the widget, which the bloc keeps
 * for the create request.
 */
#pragma once

#include "data/widget.h"

#include <QString>
#include <variant>

namespace lumeno {

struct AddOperatorCheckMail {
    MWidget widget;
    QString mail;
};
struct AddOperatorCreateNew {
    QString mail;
    QString pass;
};

using AddOperatorEvent = std::variant<AddOperatorCheckMail, AddOperatorCreateNew>;

}  // namespace lumeno
