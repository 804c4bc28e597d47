#pragma once

#include "data/widget_parts.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace lumeno {

struct FormInitial {};

// Why the last save did not close the screen; reported once, with the
// operator's edits kept on the form.
enum class FormSaveFailure {
    None,
    Refused,
    Connection,
};

// The form: its values as the configuration holds them.
struct FormShowData {
    std::optional<bool> showWidget;  // only the offline form has one
    bool showMessage = false;
    QString message;
    QList<MField> fields;
    bool saving = false;
    FormSaveFailure failure = FormSaveFailure::None;
};

// The field editor, on a field of the list or on a new one.
struct FormField {
    std::optional<MField> field;
};

// Saved: the screen closes.
struct FormClosePage {};

using FormState = std::variant<FormInitial, FormShowData, FormField, FormClosePage>;

}  // namespace lumeno
