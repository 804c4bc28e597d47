#pragma once

#include "data/widget.h"

#include <QString>

#include <optional>
#include <variant>

// The events of a visitor form (the pre-chat form and the offline form),
// which share their controller.
namespace lumeno {

struct FormGetData {
    MWidget widget;
};
// The whole message text after a change.
struct FormMessageChanged {
    QString text;
};
// The show-widget value is the form's held one; only a form that has it
// writes it back.
struct FormBoolChanged {
    bool showWidget = false;
    bool showMessage = false;
};
// Opens the field editor on the field at that place of the list, or on a new
// field; carries the form's switch and message as they stand.
struct FormGoFieldScreen {
    std::optional<int> field;
    bool showMessage = false;
    QString message;
};
// `mode` is "new", "edit" or "delete".
struct FormFieldSave {
    MField field;
    QString mode;
};
struct FormFieldCanceled {};
struct FormSubmitData {};

using FormEvent = std::variant<FormGetData, FormMessageChanged, FormBoolChanged, FormGoFieldScreen, FormFieldSave,
                               FormFieldCanceled, FormSubmitData>;

}  // namespace lumeno
